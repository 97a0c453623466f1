// Skulls and bonus items: finds announced one skull per popup (later finds handed on as a popup
// hides), "gambler" for the five special skulls, the one report that every bonus item was found,
// and the skulls room with its slots, "new" marks, count line and hover popup.
#include <gtest/gtest.h>

#include "AchievementsFixture.h"
#include "app/cScriptState.h"
#include "game/cGame.h"
#include "scene/cCameraObject.h"
#include "screens/cBonusItemsPopup.h"
#include "screens/cSkullsRoom.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "support/SceneTestKit.h"

namespace {

// Makes finds through small Lua scripts, whose "probe" function calls game_add_skull,
// game_bonus_found and game_bonus_max. The finds land in the lists of the shared state and show as
// cBonusItemsPopup objects under the scene's camera, where popups() gathers them after some frames
// have run. What was reported is read back with logged(). The room tests skip the scripts: they
// fill foundSkulls and newSkulls themselves and must do so before building the room, because its
// constructor reads both.
void runScript(const std::string& body) {
    cMemoryStream source = scenetest::streamOf(body);
    cScriptState script(NameId("skull_probe"), source);
    script.call("probe");
}

// Every popup under the camera, oldest first.
std::vector<cBonusItemsPopup*> popups() {
    // The pointers go into a vector of their own, so a caller can delete the popups while looping
    // over the result without walking the camera's child list at the same time.
    std::vector<cBonusItemsPopup*> out;
    for (cGameObject* child : cGameScene::instance()->camera()->children())
        if (auto* popup = dynamic_cast<cBonusItemsPopup*>(child)) out.push_back(popup);
    return out;
}

}  // namespace

class CollectiblesTest : public AchievementsFixture {
protected:
    void SetUp() override {
        AchievementsFixture::SetUp();
        // Skulls 1 to 3 each have an icon under the "icons" marker, so a test can check which one
        // a popup makes visible.
        m_scenes.add("bonus_items", std::string("<s>") + ACHV_TEST_WINDOW_ANIMS +
                                        R"(<object name="icons" marker="icons"><object name="skull_1"/><object name="skull_2"/>
                                           <object name="skull_3"/></object>
                                           <object name="label" marker="text"/><object name="room" marker="skulls"/></s>)");
    }
    // The skull each popup shows, oldest first.
    std::string shownSkulls() {
        // Every name is followed by a space, the last one too, so a single popup gives "skull_1 "
        // and the expected strings end in a space.
        std::string out;
        for (const cBonusItemsPopup* popup : popups()) out += popup->shownName() + " ";
        return out;
    }
};

TEST_F(CollectiblesTest, SkullsFoundWhileAPopupShowsComeOneByOneInTheFollowingPopups) {
    // All three finds happen in one script call, before any frame runs, so the first gets the
    // popup and the other two must wait in its pending list in the order found.
    runScript("function probe() game_add_skull('skull_1') game_add_skull('skull_2') game_add_skull('skull_3') end");
    run(0.1f);
    EXPECT_EQ(shownSkulls(), "skull_1 ");
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]->pendingNames(), (std::vector<std::string>{"skull_2", "skull_3"}));
    cGameObject* icons = popups()[0]->findByMarker(std::string("icons"));
    EXPECT_TRUE(icons->findChild(std::string("skull_1"))->isVisible());
    EXPECT_FALSE(icons->findChild(std::string("skull_2"))->isVisible());

    run(1.6f);  // the first starts hiding: the second takes over
    EXPECT_EQ(shownSkulls(), "skull_1 skull_2 ");
    run(2.0f);
    EXPECT_EQ(shownSkulls(), "skull_1 skull_2 skull_3 ") << "hidden popups stay under their parent";

    runScript("function probe() game_add_skull('skull_2') end");
    run(2.0f);
    EXPECT_EQ(popups().size(), 3u) << "a skull found again shows nothing";
    EXPECT_EQ(state->foundSkulls, (std::vector<std::string>{"skull_1", "skull_2", "skull_3"}));
    // Both lists hold each skull once, although skull_2 was found twice. No room has been built
    // here, which would have emptied newSkulls.
    EXPECT_EQ(state->newSkulls, state->foundSkulls);
}

TEST_F(CollectiblesTest, TheFiveSpecialSkullsEarnGambler) {
    // Four of the five special skulls, 2, 18, 19 and 20, must not be enough.
    runScript(R"(function probe()
        for _, n in ipairs({2, 18, 19, 20}) do game_add_skull("skull_" .. n) end
    end)");
    EXPECT_TRUE(state->earnedAchievements.empty());
    // skull_25 completes the set and skull_4, which is not one of the five, follows it. The earned
    // list keeps a single entry while the log gets one for each of the two finds.
    runScript("function probe() game_add_skull('skull_25') game_add_skull('skull_4') end");
    EXPECT_EQ(state->earnedAchievements, std::vector<std::string>{"gambler"});
    EXPECT_EQ(logged("add"), "gambler1;gambler1;") << "every later skull awards it again";
}

TEST_F(CollectiblesTest, CollectAllIsReportedOnceAndOnlyWhenAMaximumIsReached) {
    // Clears the camera between the steps, so that a later count of popups covers that step alone.
    auto destroyPopups = [] {
        for (cBonusItemsPopup* popup : popups()) delete popup;
    };
    // No maximum set: finding items never reports.
    runScript("function probe() game_bonus_found() end");
    run(3.0f);
    destroyPopups();
    EXPECT_EQ(logged("all"), "");

    // The find made before any maximum was set still counts: with this one it makes two, and the
    // next find reaches three.
    runScript("function probe() game_bonus_max(3) game_bonus_found() end");
    run(3.0f);
    destroyPopups();
    EXPECT_EQ(logged("all"), "") << "two of three";

    runScript("function probe() game_bonus_found() end");
    run(3.0f);
    // A skull found after the maximum was reached adds a second popup, so two are present when the
    // single report is checked.
    runScript("function probe() game_add_skull('skull_1') end");
    run(3.0f);
    ASSERT_EQ(popups().size(), 2u);
    destroyPopups();
    EXPECT_EQ(logged("all"), "x") << "two popups go, one report";
    EXPECT_TRUE(cBonusItemsPopup::collectAllReported());

    // The mark travels with the saved game.
    cByteWriter out;
    // Writes the state to bytes and reads it into a fresh object, so the mark survives only if it
    // is part of the saved data. A further find must then leave the log at one "x".
    state->write(out);
    GameStateMembers loaded;
    cByteReader in(out.data().data(), out.size());
    ASSERT_TRUE(readSlotBody(loaded, in));
    // The cast limits the assignment to the GameStateMembers part; the state object itself stays
    // in place.
    static_cast<GameStateMembers&>(*state) = loaded;
    runScript("function probe() game_bonus_found() end");
    run(3.0f);
    destroyPopups();
    EXPECT_EQ(logged("all"), "x");
}

TEST_F(CollectiblesTest, TheSkullsButtonOpensTheRoomAndThePopupTakesNoMoreClicks) {
    // The room's scene is registered here because this fixture's SetUp has only the popup's.
    m_scenes.add("skulls_room", "<s><object name=\"skull_1\"/></s>");
    runScript("function probe() game_add_skull('skull_1') end");
    run(0.1f);
    ASSERT_EQ(popups().size(), 1u);
    popups()[0]->onSkulls(nullptr);
    run(0.1f);
    EXPECT_FALSE(popups()[0]->isEnabled());
    EXPECT_NE(cSkullsRoom::openRoom(), nullptr);
}

class SkullsRoomTest : public AchievementsFixture {
protected:
    void SetUp() override {
        AchievementsFixture::SetUp();
        // Four slots 100 wide along x, each with a skull that the pointer can hit and a "new" mark.
        std::string room = "<s>";
        for (int i = 1; i <= 4; ++i) {
            // The slot's number sets its place: slot i stands at x = 100 * i, y = 300, so slot 3
            // is at (300, 300), where the pointer test aims.
            const std::string x = std::to_string(100 * i);
            room += "<window_test_anim name=\"skull_" + std::to_string(i) +
                    "\" local=\"1 0 0  0 1 0  0 0 1  " + x + " 300 0\"><animation name=\"new\" speed=\"1\" loop=\"true\"/>"
                    "<object name=\"skull\"/><object name=\"shadow\"/></window_test_anim>";
        }
        // There is no skull_5, so skull_6 lies behind a gap and must not become a slot.
        room += "<object name=\"skull_6\"/><text name=\"statistics\"/><object name=\"exit\" marker=\"exit\"/></s>";
        m_scenes.add("skulls_room", room);
        m_scenes.add("sculls_icons", R"(<s><object name="icons" marker="icons"><object name="?"/><object name="skull_1"/></object>
            <object name="find" marker="find"/><object name="press" marker="press"/></s>)");
    }
};

TEST_F(SkullsRoomTest, FoundSkullsShowInTheirSlotsMissingOnesAsShadowsWithTheCount) {
    state->foundSkulls = {"skull_1", "skull_3"};
    // skull_1 is found but not new, skull_3 is both, so the loop can tell the two marks apart.
    state->newSkulls = {"skull_3"};
    auto* room = new cSkullsRoom(NameId("skulls_room"), nullptr);
    ASSERT_EQ(room->skullSlots().size(), 4u) << "numbering stops at the first gap";
    for (cGameObject* slot : room->skullSlots()) {
        const bool found = slot->name() == NameId("skull_1") || slot->name() == NameId("skull_3");
        EXPECT_EQ(slot->isEnabled(), found) << slot->name().toString();
        EXPECT_EQ(slot->findChild(std::string("skull"))->isVisible(), found);
        EXPECT_EQ(slot->findChild(std::string("shadow"))->isVisible(), !found);
        EXPECT_EQ(slot->animations().isPlaying(NameId("new")), slot->name() == NameId("skull_3"));
    }
    // show() has not been called yet: building the room is enough to use up the list.
    EXPECT_TRUE(state->newSkulls.empty()) << "the next room plays no \"new\"";
    room->show();
    auto* statistics = dynamic_cast<cTextObject*>(room->findChild(std::string("statistics")));
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->text()->text(), u"2/4") << "no translation: the plain count";
    delete room;
    // A deleted room must not remain the open one, or openRoom() would hand out a dangling
    // pointer.
    EXPECT_EQ(cSkullsRoom::openRoom(), nullptr);
}

TEST_F(SkullsRoomTest, PointingOpensOnePopupPerSlotAndEndsTheNewMark) {
    state->foundSkulls = {"skull_1"};
    state->newSkulls = {"skull_1"};
    auto* room = new cSkullsRoom(NameId("skulls_room"), nullptr);
    // The pointer's ray needs a box to hit. Each is 80 wide around its slot, so slot 1 takes x
    // from 60 to 140 and slot 2 from 160 to 240, with no overlap.
    for (cGameObject* slot : room->skullSlots())
        slot->findChild(std::string("skull"))->transform().collision().setLocalBox(cBox(cVec3(-40, -40, -10), cVec3(40, 40, 10)));
    room->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(room, scene->camera(), cSharedPtr<cDelegateBase>());
    // The pick ray is shared by all transforms; the old pointer is kept here and put back in the
    // last line, so later tests do not pick with this scene's ray.
    const cRay* savedRay = cTransform::scenePickRay();
    cTransform::setScenePickRay(&scene->pickRay());
    // The ray runs straight along z, so x and y alone choose the slot.
    auto point = [scene](float x, float y) { scene->pickRay() = cRay{{x, y, -1799}, {0, 0, 1999}}; };
    auto input = [&] {
        room->handleInput();
        run(0.05f);
    };
    run(0.5f);
    ASSERT_EQ(room->state(), cSceneWindow::kShown);

    point(300, 300);  // slot 3: missing
    input();
    cSkullInfoPopup* first = room->popup();
    ASSERT_NE(first, nullptr);
    cGameObject* icons = first->findByMarker(std::string("icons"));
    EXPECT_TRUE(icons->findChild(std::string("?"))->isVisible()) << "a missing skull shows the \"?\" icon";
    EXPECT_FALSE(first->findByMarker(std::string("press"))->isVisible());
    EXPECT_TRUE(first->findByMarker(std::string("find"))->isVisible());
    input();
    EXPECT_EQ(room->popup(), first) << "the same slot keeps its popup";

    cGameObject* slot1 = room->skullSlots()[0];
    EXPECT_TRUE(slot1->animations().isPlaying(NameId("new")));
    point(100, 300);  // slot 1: found
    input();
    ASSERT_NE(room->popup(), nullptr);
    EXPECT_NE(room->popup(), first) << "another slot, a new popup";
    EXPECT_FALSE(slot1->animations().isPlaying(NameId("new"))) << "pointed at, it is new no more";
    EXPECT_TRUE(room->popup()->findByMarker(std::string("icons"))->findChild(std::string("skull_1"))->isVisible());
    EXPECT_FALSE(room->popup()->findByMarker(std::string("find"))->isVisible());

    // The boxes reach from x 60 to 440 and from y 260 to 340, so this point misses all four.
    point(900, 100);  // off every slot
    input();
    EXPECT_EQ(room->popup(), nullptr);
    EXPECT_EQ(room->hoveredSlot(), nullptr);
    cTransform::setScenePickRay(savedRay);
}
