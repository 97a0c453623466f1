// The inventory strip: adding, removing, the pool and the places, a full strip that keeps every
// item stored, scrolling, the held item, the count text, sliding and the rebuild from the store.
#include "GamePanelFixture.h"

#include <memory>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "scene/cCollisionShape.h"
#include "scene/cGameScene.h"
#include "support/InputEventKit.h"
#include "support/ModelTestKit.h"
#include "scene/cTextComponent.h"

namespace {

using Names = std::vector<std::string>;

// Each test gets its own panel from the fixture. The helper asks m_panel for the strip on each
// call, so it can't be used once a test has set m_panel to null.
class InventoryStripTest : public GamePanelFixture {
protected:
    cInventoryStrip& strip() { return m_panel->strip(); }
};

// A strip with nothing in it has its four places in the pool; each shown item takes one out, which
// is what the pool sizes in the later tests count.
TEST_F(InventoryStripTest, SlotsAreTheDescribedPlaces) {
    ASSERT_EQ(strip().slots().size(), 4u);
    EXPECT_FLOAT_EQ(strip().slots()[0].x, 100.0f);
    EXPECT_FLOAT_EQ(strip().slots()[3].x, 400.0f);
    EXPECT_EQ(strip().pool().size(), 4u);
    EXPECT_TRUE(strip().items().empty());
}

// The steps build on one another in one strip, so their order matters. The rope goes 2, 1, 0: at 0
// its row leaves the store at once, while its name stays among the shown items until the fade is
// over.
TEST_F(InventoryStripTest, AddAndRemoveTable) {
    struct Step {
        const char* name;
        int delta;
        Names shown;
        Names stored;
    };
    const Step steps[] = {
        {"key", 1, {"key"}, {"key:1"}},
        {"rope", 2, {"key", "rope"}, {"key:1", "rope:2"}},
        {"key", 2, {"key", "rope"}, {"key:3", "rope:2"}},    // an item already shown takes no place
        {"rope", -1, {"key", "rope"}, {"key:3", "rope:1"}},
        {"lamp", 1, {"key", "rope", "lamp"}, {"key:3", "rope:1", "lamp:1"}},
        {"rope", -1, {"key", "rope", "lamp"}, {"key:3", "lamp:1"}},  // fades out before it leaves
    };
    for (const Step& step : steps) {
        strip().changeCount(step.name, step.delta);
        EXPECT_EQ(shown(), step.shown) << step.name << " " << step.delta;
        EXPECT_EQ(stored(), step.stored) << step.name << " " << step.delta;
    }
    // Key, lamp and the fading rope hold three of the four places, so one is left. After the 0.6 s
    // below, longer than the half-second fade, the rope's place makes it two.
    EXPECT_EQ(strip().pool().size(), 1u);
    run(0.6f);
    EXPECT_EQ(shown(), (Names{"key", "lamp"})) << "the emptied place went back to the pool";
    EXPECT_EQ(strip().pool().size(), 2u);
    // The lamp was third, at x 300, and has 100 units to go. At 300 units a second that takes a
    // third of a second, well inside this run.
    run(2.0f);
    // The lamp slid into the second place.
    EXPECT_FLOAT_EQ(strip().items()[1]->transform().local().row3().x, 200.0f);
}

TEST_F(InventoryStripTest, AFullStripKeepsEveryItemStored) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) strip().changeCount(name, 1);
    // The strip has no place for "f", so this change reaches only the stored count: 1 + 2 = 3.
    strip().changeCount("f", 2);
    EXPECT_EQ(shown(), (Names{"a", "b", "c", "d"})) << "four places";
    EXPECT_EQ(stored(), (Names{"a:1", "b:1", "c:1", "d:1", "e:1", "f:3"})) << "nothing vanished";
    // The store holds one "e", yet has() says no: it answers for the items in the strip, not for
    // the store.
    EXPECT_FALSE(strip().has("e", 1)) << "not shown yet";

    // A freed place shows the next stored item.
    strip().changeCount("b", -1);
    // The place of "b" is free only after its fade. "e" then takes it because it is stored before
    // "f", and it joins at the end of the shown order, not where "b" stood.
    run(0.6f);
    EXPECT_EQ(shown(), (Names{"a", "c", "d", "e"}));
    EXPECT_TRUE(strip().has("e", 1));
    EXPECT_EQ(stored(), (Names{"a:1", "c:1", "d:1", "e:1", "f:3"}));

    // Taking an item the strip cannot show takes it from the store.
    strip().changeCount("f", -3);
    // 3 - 3 leaves nothing, so the row is dropped from the store at once. No fade is involved,
    // because "f" never had a place.
    EXPECT_EQ(stored(), (Names{"a:1", "c:1", "d:1", "e:1"}));

    // A rebuild with more stored items than places keeps them all.
    m_state.inventory.push_back({"g", 4});
    // Writing to the state directly goes past changeCount, so the strip learns of "g" and "h" only
    // through rebuild. The four shown items keep their places, and the two new rows wait in the
    // store.
    m_state.inventory.push_back({"h", 5});
    strip().rebuild();
    EXPECT_EQ(shown(), (Names{"a", "c", "d", "e"}));
    EXPECT_EQ(stored(), (Names{"a:1", "c:1", "d:1", "e:1", "g:4", "h:5"}));
}

// The state is replaced behind the strip's back to cover three cases in one rebuild: "a" has a new
// count, "c" is missing and "x" is new.
TEST_F(InventoryStripTest, RebuildKeepsShownOrderDropsVanishedAndAppendsNew) {
    for (const char* name : {"a", "b", "c"}) strip().changeCount(name, 1);
    m_state.inventory = {{"a", 2}, {"b", 1}, {"x", 7}};
    strip().rebuild();
    EXPECT_EQ(shown(), (Names{"a", "b", "x"}));
    EXPECT_EQ(stored(), (Names{"a:2", "b:1", "x:7"}));
    EXPECT_EQ(strip().find("a")->count(), 2) << "the stored count wins";
    EXPECT_EQ(strip().find("x")->count(), 7);
    // "a", "b" and "x" hold three of the four places. No time has passed since the rebuild, so a
    // vanished item gives its place back at once, without the fade that changeCount uses.
    EXPECT_EQ(strip().pool().size(), 1u) << "c went back to the pool";
    EXPECT_EQ(strip().find("c"), nullptr);
}

// The total is written only when more than one is needed: 2 coins of 3 give "2/3", while 2 gems of
// 1 give a plain "2". The stone has no entry in itemCounts, so its text stays empty and hidden.
TEST_F(InventoryStripTest, CountTextShowsTheNeededTotal) {
    struct Case {
        const char* name;
        int needed;  // 0: no total
        int count;
        const char* text;
        bool visible;
    };
    const Case cases[] = {{"coin", 3, 2, "2/3", true}, {"gem", 1, 2, "2", true}, {"stone", 0, 2, "", false}};
    for (const Case& c : cases) {
        // The needed total has to be in the state before changeCount, because the text is checked
        // right afterwards with no frame in between.
        if (c.needed) m_state.itemCounts[c.name] = c.needed;
        strip().changeCount(c.name, c.count);
        cInventory* item = strip().find(c.name);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->countText(), nullptr);
        auto* text = dynamic_cast<cTextComponent*>(item->countText()->renderComponent());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(toUtf8(text->text()), c.text) << c.name;
        EXPECT_EQ(item->countText()->isVisible(), c.visible) << c.name;
    }
}

TEST_F(InventoryStripTest, HoldingAndUsingUpAnItem) {
    strip().changeCount("key", 1);
    strip().changeCount("rope", 1);
    cInventory* key = strip().find("key");
    strip().select(key);
    EXPECT_EQ(strip().held(), key);
    EXPECT_EQ(strip().heldName(), "key");
    EXPECT_TRUE(strip().heldMarked());
    EXPECT_TRUE(key->selectionMark()->isVisible());
    // heldChanges() is a running counter, so the test notes its value after the first selection
    // and compares against that: the same item again adds 0, the release adds 1.
    const int changes = strip().heldChanges();
    strip().select(key);
    EXPECT_EQ(strip().heldChanges(), changes) << "selecting the held item again changes nothing";

    // The release comes with the change itself, before any frame runs. The key pointer can still
    // be read below because the item keeps its place until its fade ends.
    strip().changeCount("key", -1);
    EXPECT_EQ(strip().held(), nullptr) << "the last unit used up releases it";
    EXPECT_EQ(strip().heldName(), "");
    EXPECT_FALSE(key->selectionMark()->isVisible());
    EXPECT_EQ(strip().heldChanges(), changes + 1);
    EXPECT_EQ(shown(), (Names{"key", "rope"})) << "still fading";
    run(0.6f);
    EXPECT_EQ(shown(), (Names{"rope"}));
}

// An item a script removed down to nothing, or below it, fades out for half a second: a click on it
// then takes nothing on the pointer, and it goes back to the pool.
TEST_F(InventoryStripTest, AnItemRemovedToNothingOrBelowTakesNoClickWhileItFades) {
    modeltest::cSceneWriter writer;
    writer.addQuads("key", -32, -32, 64, 48, 1, {});
    const std::unique_ptr<cGSceneResource> pictures = modeltest::sceneResource("inventory", writer);
    ASSERT_NE(m_panel->clipRect(), nullptr);
    // The box reaches 1000 units each way in x and y, so the point the ray passes, (100, 50), lies
    // well inside the clip area.
    m_panel->clipRect()->transform().collision().setLocalBox(cBox({-1000.0f, -1000.0f, -1.0f}, {1000.0f, 1000.0f, 1.0f}));
    cRay& ray = cGameScene::instance()->pickRay();
    // The ray runs along z at x 100, the x of the first place, where the key will stand. It starts
    // at z -1000 and crosses z 0 on its way.
    ray = {{100.0f, 50.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
    // ray is a reference to the scene's own ray, so the address handed over here stays good after
    // this test body returns.
    cTransform::setScenePickRay(&ray);
    // One unit is added in each round, so the count ends at 1 - 1 = 0 and then at 1 - 3 = -2. Both
    // must count as nothing left.
    for (int removed : {1, 3}) {
        SCOPED_TRACE(removed);
        strip().changeCount("key", 1);
        cInventory* key = strip().find("key");
        ASSERT_NE(key, nullptr);
        m_panel->refresh(true, true);
        strip().changeCount("key", -removed);
        EXPECT_LT(key->count(), 1);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        cWin32Input::instance()->update(0.0f);
        // The input is updated first so that the press is there to be seen, then the item is asked
        // directly. The item is already fading at this point, as no time has passed.
        key->handleInput();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        cWin32Input::instance()->update(0.0f);
        // The release is worked off before the next round, so that its press counts as a new one.
        cWin32Input::instance()->update(0.0f);
        EXPECT_EQ(strip().held(), nullptr) << "nothing to take";
        // The fade must finish here, since the next round adds the key again and relies on an
        // empty strip.
        run(0.6f);
        EXPECT_TRUE(shown().empty());
        EXPECT_TRUE(stored().empty());
    }
    // The places keep their pictures' scene until they go.
    windowtest::clearScene();
    // The panel has to go inside the body: pictures is a local, destroyed when the body ends and
    // so before the fixture's TearDown runs.
    m_panel = nullptr;
}

// The strip has four places, but scrolling works on a window of two. The largest offset is
// therefore the item count less two: 0 for two items, 2 for four.
TEST_F(InventoryStripTest, ScrollingAndTheArrows) {
    cGameObject* left = m_panel->arrowLeft();
    cGameObject* right = m_panel->arrowRight();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (const char* name : {"a", "b"}) strip().changeCount(name, 1);
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(right->isEnabled()) << "two items fill the two places";
    strip().scrollRight();
    EXPECT_EQ(strip().scrollOffset(), 0);

    for (const char* name : {"c", "d"}) strip().changeCount(name, 1);
    EXPECT_TRUE(right->isEnabled());
    strip().scrollRight();
    // The offset changes as soon as the scroll starts, not when it ends. A second call during the
    // animation is ignored, so each step to the right needs a finished scroll before it.
    EXPECT_EQ(strip().scrollOffset(), 1);
    EXPECT_EQ(strip().scrollAnimation(), "move1");
    EXPECT_TRUE(strip().isScrolling());
    strip().scrollRight();
    EXPECT_EQ(strip().scrollOffset(), 1) << "not while the scroll plays";
    EXPECT_TRUE(left->isEnabled());
    run(0.3f);
    strip().scrollRight();
    EXPECT_EQ(strip().scrollOffset(), 2);
    EXPECT_FALSE(right->isEnabled()) << "the last two show";
    run(0.3f);

    // Two items gone: the strip scrolls back one place per finished scroll.
    strip().changeCount("c", -1);
    strip().changeCount("d", -1);
    run(0.6f);
    EXPECT_EQ(shown(), (Names{"a", "b"}));
    // With two items left the largest offset is 0, but the strip stands at 2. It needs two
    // scrolls, 2 to 1 and 1 to 0, and this second run gives them time to finish.
    run(0.6f);
    EXPECT_EQ(strip().scrollOffset(), 0);
    EXPECT_FALSE(left->isEnabled());
}

// The panel is updated with chosen steps so that each position can be worked out: 200 - 30 = 170,
// then 170 - 29.97 = 140.03.
TEST_F(InventoryStripTest, ItemsSlideAtThreeHundredUnitsASecond) {
    for (const char* name : {"a", "b", "c"}) strip().changeCount(name, 1);
    strip().changeCount("a", -1);
    run(0.5f, 0.5f);  // the fade ends: "a" leaves, "b" and "c" are one place off
    ASSERT_EQ(shown(), (Names{"b", "c"}));
    cInventory* b = strip().find("b");
    EXPECT_FLOAT_EQ(b->transform().local().row3().x, 200.0f);
    m_panel->update(0.1f);
    EXPECT_NEAR(b->transform().local().row3().x, 170.0f, 0.01f);
    m_panel->update(0.0999f);
    EXPECT_NEAR(b->transform().local().row3().x, 140.03f, 0.01f);
    m_panel->update(0.13f);
    // The step of 0.13 s moves 39 units, to 101.03. That is more than one unit from the place, so
    // this step still slides by 0.3, to 100.73.
    m_panel->update(0.001f);
    EXPECT_NEAR(b->transform().local().row3().x, 100.73f, 0.01f) << "not yet within one unit at the step's start";
    // Now 0.73 units remain at the start of the step, which is within one unit. The item snaps to
    // 100 even though no time passes.
    m_panel->update(0.0f);
    EXPECT_FLOAT_EQ(b->transform().local().row3().x, 100.0f) << "snapped on the place";
}

}  // namespace
