// The diary: spreads built from the game state's pages and backgrounds, page numbers and arrows,
// turning (only what differs animates), the spread kept across a save and load, the map button and
// the back button while a travel map is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "game/cGameState.h"
#include "scene/cTextComponent.h"
#include "screens/cDiaryWindow.h"
#include "screens/cMapWindow.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// The tests open a cDiaryWindow on a small scene description and judge it by the object tree:
// which parent a page hangs under, what the number texts say, which arrows are visible and how
// often an animation was played. Each test fills the state's page and background lists before
// open(), because the spreads are built from them on opening. The state is never passed to the
// window, so the onLoaded() call on it has to come first. Turning a page writes the spread index
// back into that same state, which later openings read.
const char* kDiary = R"(<s>
  <object name="pages">
    <window_test_anim name="p1"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim><window_test_anim name="p2"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim><window_test_anim name="p3"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim><window_test_anim name="p4"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim>
  </object>
  <object name="left"><window_test_anim name="bl_a"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim><window_test_anim name="bl_b"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim></object>
  <object name="right"><window_test_anim name="br_a"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim><window_test_anim name="br_b"><animation name="show" speed="0.3"/><animation name="hide" speed="0.3"/></window_test_anim></object>
  <object name="nav_l"/><object name="nav_r"/>
  <object name="numbers"><text name="num_l" marker="page_left"/><text name="num_r" marker="page_right"/></object>
  <object name="map_button" marker="map"/>
  <object name="back_button" marker="back"/>
</s>)";

// A missing object or one without a text component gives a marker string, so it cannot be mistaken
// for a number that is present but empty, as on the right of "3||<".
std::string textOf(const cGameObject* object) {
    const auto* text = object ? dynamic_cast<const cTextComponent*>(object->renderComponent()) : nullptr;
    return text ? toUtf8(text->text()) : std::string("(no text object)");
}

class DiaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimatedType();
        clearScene();
        m_scenes.add("diary", kDiary);
        m_scenes.add("map", "<s><object name=\"buttons\" marker=\"buttons\"/></s>");
        m_state = std::make_unique<cGameState>();
        m_state->onLoaded();
    }
    // Runs before the fixture's members are destroyed, so the scene is cleared while the state and
    // the descriptions still exist.
    void TearDown() override { clearScene(); }

    // Built, shown and attached as the game's holder does it.
    cDiaryWindow* open() {
        // The window starts without a parent and joins the root only when the queue is worked off.
        // The update of 0.0 does that without moving any animation on, so play counts read
        // afterwards come from opening alone.
        auto* diary = new cDiaryWindow(cDiaryWindow::windowName(), nullptr);
        diary->show();
        cGameScene::instance()->queueAttach(diary, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        cGameScene::instance()->update(0.0f);
        return diary;
    }
    cGameObject* object(cDiaryWindow* diary, const char* name) {
        return findInTree(diary, NameId(name));
    }
    // Depth first from the window, returning the first match. Searching by name through the whole
    // tree matters because opening moves pages to other parents, so a fixed path to them would
    // stop working.
    static cGameObject* findInTree(cGameObject* root, const NameId& name) {
        if (root->name() == name) return root;
        for (cGameObject* child : root->children())
            if (cGameObject* found = findInTree(child, name)) return found;
        return nullptr;
    }
    // Gives -1 when the object is missing or is not an animated one, which keeps a wrong name
    // apart from an animation that was played 0 times.
    int plays(cDiaryWindow* diary, const char* name, const char* anim) {
        auto* animated = dynamic_cast<cAnimatedObject*>(object(diary, name));
        return animated ? animated->controller.plays[anim] : -1;
    }
    // "left number|right number|arrows" with the arrows as "<" and ">" when visible.
    std::string look(cDiaryWindow* diary) {
        return textOf(diary->pageLeftNumber()) + "|" + textOf(diary->pageRightNumber()) + "|" +
               (diary->navLeft()->isVisible() ? "<" : "") + (diary->navRight()->isVisible() ? ">" : "");
    }

    SceneDescriptions m_scenes;
    std::unique_ptr<cGameState> m_state;
};

// Three pages pair up as (p1, p2) and (p3, nothing), which makes two spreads. The page on the
// right of the second one is absent, so its number is empty.
TEST_F(DiaryTest, SpreadsNumbersAndTurnsSurviveASaveAndLoad) {
    m_state->diaryPages = {"p1", "p2", "p3"};
    m_state->diaryBackgrounds = {{"bl_a", "br_a"}, {"bl_b", "br_a"}};
    cDiaryWindow* diary = open();
    ASSERT_EQ(diary->spreads().size(), 2u);
    EXPECT_EQ(look(diary), "1|2|>");
    // Listed pages leave "pages" for a side, alternating left and right in list order. p4 is not
    // in the list and therefore stays where the description put it.
    EXPECT_EQ(object(diary, "p1")->parent(), object(diary, "left"));
    EXPECT_EQ(object(diary, "p2")->parent(), object(diary, "right"));
    EXPECT_EQ(object(diary, "p3")->parent(), object(diary, "left"));
    EXPECT_EQ(object(diary, "p4")->parent(), object(diary, "pages"));

    // Opening may already have played some of these, so the counts are taken first and only the
    // difference made by the turn is checked.
    const int sharedShows = plays(diary, "br_a", "show"), sharedHides = plays(diary, "br_a", "hide");
    const int p3Shows = plays(diary, "p3", "show"), p1Hides = plays(diary, "p1", "hide");
    diary->onNext(nullptr);
    // The index is stored by the turn itself, not when the window closes.
    EXPECT_EQ(m_state->diaryPageIndex, 1u);
    EXPECT_EQ(look(diary), "3||<");
    EXPECT_EQ(plays(diary, "p3", "show"), p3Shows + 1);
    EXPECT_EQ(plays(diary, "p1", "hide"), p1Hides + 1);
    // The right background is the same on both spreads: left alone.
    EXPECT_EQ(plays(diary, "br_a", "show"), sharedShows);
    EXPECT_EQ(plays(diary, "br_a", "hide"), sharedHides);

    // Turning to the spread on show, or past the end, animates nothing.
    const int before = plays(diary, "p3", "show") + plays(diary, "p3", "hide");
    // Spread 1 is the last, so onNext() has nowhere to go, and showSpread(1) asks for the one
    // already on show.
    diary->onNext(nullptr);
    diary->showSpread(1);
    EXPECT_EQ(plays(diary, "p3", "show") + plays(diary, "p3", "hide"), before);
    // The window goes before its state is replaced below, so it never outlives the state it was
    // opened on.
    delete diary;

    cByteWriter out;
    m_state->write(out);
    auto loaded = std::make_unique<cGameState>();
    cByteReader in(out.data());
    ASSERT_TRUE(loaded->read(in));
    loaded->onLoaded();
    // This destroys the old state after the loaded one has had its onLoaded(). The diary opened
    // next must still work with the loaded one.
    m_state = std::move(loaded);

    diary = open();
    EXPECT_EQ(m_state->diaryPageIndex, 1u);
    EXPECT_EQ(look(diary), "3||<");
    diary->onPrevious(nullptr);
    EXPECT_EQ(look(diary), "1|2|>");
}

// The pairs are (p1, lost), (gone, away) and (p3, nothing). The middle one has no page at all and
// is dropped, while the first stays with an empty right side. p3 is thus on built spread 1 and
// takes background entry 1, although its pair was third in the list.
TEST_F(DiaryTest, MissingPagesDropTheirPairAndBackgroundsFollowTheBuiltSpreads) {
    m_state->diaryPages = {"p1", "lost", "gone", "away", "p3"};
    m_state->diaryBackgrounds = {{"bl_a", "br_a"}, {"bl_b", "br_b"}};
    m_state->diaryPageIndex = 5;
    cDiaryWindow* diary = open();
    ASSERT_EQ(diary->spreads().size(), 2u);
    const cDiaryWindow::DiarySpread& first = diary->spreads()[0];
    const cDiaryWindow::DiarySpread& second = diary->spreads()[1];
    EXPECT_EQ(first.leftPage, object(diary, "p1"));
    EXPECT_EQ(first.rightPage, nullptr);
    EXPECT_EQ(second.leftPage, object(diary, "p3"));
    EXPECT_EQ(second.leftBackground, object(diary, "bl_b"));
    EXPECT_EQ(second.rightBackground, object(diary, "br_b"));
    // A stored spread beyond the last opens at the last and is stored back.
    EXPECT_EQ(m_state->diaryPageIndex, 1u);
    // The number comes from the built spread, 2 * 1 + 1 = 3, not from p3's fifth place in the
    // list.
    EXPECT_EQ(look(diary), "3||<");
}

// The second show() builds the spreads again when the pages already hang under "left" and "right"
// instead of "pages". Looking only in "pages" would find none of them. The stored index 1
// survives, so the book reopens at 3 and 4.
TEST_F(DiaryTest, OpeningAgainWhileOpenFindsThePagesOnTheSides) {
    m_state->diaryPages = {"p1", "p2", "p3", "p4"};
    cDiaryWindow* diary = open();
    ASSERT_EQ(diary->spreads().size(), 2u);
    diary->onNext(nullptr);
    diary->show();
    cGameScene::instance()->update(0.0f);
    ASSERT_EQ(diary->spreads().size(), 2u);
    EXPECT_EQ(look(diary), "3|4|<");
    EXPECT_EQ(object(diary, "p4")->parent(), object(diary, "right"));
}

// With no spread there is nothing to limit the index to, so 3 is kept instead of being cut to 0,
// and neither arrow shows.
TEST_F(DiaryTest, NoMatchingPageShowsAnEmptyBookAndKeepsTheStoredSpread) {
    m_state->diaryPages = {"lost"};
    m_state->diaryPageIndex = 3;
    cDiaryWindow* diary = open();
    EXPECT_TRUE(diary->spreads().empty());
    EXPECT_EQ(look(diary), "||");
    diary->onNext(nullptr);
    EXPECT_EQ(m_state->diaryPageIndex, 3u);
}

TEST_F(DiaryTest, MapButtonFollowsTheStateAndBackWaitsForTheMap) {
    m_state->diaryPages = {"p1"};
    cDiaryWindow* diary = open();
    EXPECT_FALSE(diary->mapButton()->isVisible());
    // The button's visibility is checked on a fresh window each time, since the flag is changed
    // between the two openings.
    delete diary;

    m_state->mapButtonVisible = true;
    diary = open();
    EXPECT_TRUE(diary->mapButton()->isVisible());
    // Hidden by hand so that its being visible further down can only come from the map going away.
    diary->mapButton()->setVisible(false);
    auto* map = new cMapWindow(cMapWindow::windowName(), diary, diary);
    // Constructing the map is enough to make it the open window, before any update or show().
    EXPECT_EQ(cMapWindow::openWindow(), map);
    diary->onBack(nullptr);
    EXPECT_EQ(diary->state(), cSceneWindow::kShown);
    // Lets the map join its parent before it is deleted, so that no queued attachment is left for
    // it.
    cGameScene::instance()->update(0.0f);
    delete map;
    EXPECT_EQ(cMapWindow::openWindow(), nullptr);
    EXPECT_TRUE(diary->mapButton()->isVisible());
    diary->onBack(nullptr);
    EXPECT_EQ(diary->state(), cSceneWindow::kHiding);
}

// Deleting a map normally makes the diary's button visible again, as the test above shows. Here
// the map is destroyed from the diary's base class destructor, when the diary's own members no
// longer exist, so it must not reach back to them.
TEST_F(DiaryTest, ADiaryDeletedWithItsMapLeavesTheMapNothingToCall) {
    m_state->diaryPages = {"p1"};
    m_state->mapButtonVisible = true;
    cDiaryWindow* diary = open();
    auto* map = new cMapWindow(cMapWindow::windowName(), diary, diary);
    // Without this update the map would still be waiting to be attached, and deleting the diary
    // would not take it along.
    cGameScene::instance()->update(0.0f);
    ASSERT_EQ(map->parent(), diary);
    // The map goes with the diary's children, after the diary's own part has gone.
    delete diary;
    EXPECT_EQ(cMapWindow::openWindow(), nullptr);
}

}  // namespace
