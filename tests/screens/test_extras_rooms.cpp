// The extras hub and the extras room: opening a room and coming back to the same hub, leaving the
// hub, the script function that opens them, and the start of the extra game before and after the
// game has been completed.
#include <gtest/gtest.h>

#include "ExtrasFixture.h"
#include "app/cScriptState.h"
#include "core/cStream.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cTextFrame.h"
#include "scene/cTransform.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cExtraRoomWindow.h"
#include "screens/cExtrasMenu.h"
#include "screens/cSkullsRoom.h"
#include "support/SceneTestKit.h"

namespace {

// Receives the hub's exit event through a delegate and counts the calls, so a test can tell both
// that the opener was called and that it was not.
struct ExitCounter {
    void onExit(cGameObject*) { ++count; }
    int count = 0;
};

// The script appends one "x" to a variable whenever onExtraGame runs, so the length of that text
// is the number of runs. Files and scenes are prepared before the game starts.
class ExtrasRoomsTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        write("game_pack/scripts/main.lua",
              "function onExtraGame() game_set_var('log', 'extra', game_get_var('log', 'extra') .. 'x') end\n");
        // The hub and the room get the same window animations, so hiding and showing take time and
        // the states in between can be checked; a run of 0.5 s is enough to finish them.
        const std::string anims = EXTRAS_TEST_WINDOW_ANIMS;
        m_scenes.add("menu_extra", "<s>" + anims +
                                       R"(<object name="skulls" marker="skulls"/><object name="achivs" marker="achivs"/>
                                          <object name="extras" marker="extras"/><object name="exit" marker="exit"/></s>)");
        m_scenes.add("extra_room", "<s>" + anims +
                                       R"(<object name="wallpaper" marker="wallpaper"/><object name="playextra" marker="playextra"/>
                                          <object name="sound" marker="sound"/><object name="exit" marker="exit"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    // The delegate keeps the address of this counter, so it is a member of the fixture and not a
    // local of openHub(), which returns while the hub is still in use.
    ExitCounter hubExits;

    // The exit handler is attached before any time passes, and the hub is returned once its
    // opening animation has ended.
    cExtrasMenu* openHub() {
        auto* hub = open(new cExtrasMenu(NameId("menu_extra"), nullptr));
        hub->setEventHandler(NameId("on_exit"), cSharedPtr<cDelegateBase>(makeDelegate(&hubExits, &ExitCounter::onExit)));
        run(0.5f);
        return hub;
    }
};

// The hub is hidden and shown again, never deleted, while its rooms come and go. The pointer taken
// at the start therefore stays valid through the whole test.
TEST_F(ExtrasRoomsTest, EachRoomHidesTheHubAndLeavingItBringsTheSameHubBack) {
    cExtrasMenu* hub = openHub();
    ASSERT_EQ(hub->state(), cSceneWindow::kShown);

    hub->openExtraRoom(nullptr);
    EXPECT_EQ(hub->state(), cSceneWindow::kHiding);
    run(0.5f);
    ASSERT_EQ(windowsOf<cExtraRoomWindow>().size(), 1u);
    cExtraRoomWindow* room = windowsOf<cExtraRoomWindow>()[0];
    EXPECT_EQ(room->state(), cSceneWindow::kShown);
    EXPECT_EQ(hub->state(), cSceneWindow::kHidden);
    EXPECT_FALSE(hub->deleteAfterHide) << "the hub waits, hidden, for the way back";

    room->onExit(nullptr);
    EXPECT_EQ(hub->state(), cSceneWindow::kShowing) << "the room's exit shows the hub at once";
    run(0.5f);
    EXPECT_EQ(windowsOf<cExtrasMenu>(), std::vector<cExtrasMenu*>{hub}) << "never rebuilt";
    // Going into a room and back is not leaving the extras, so the opener has not been called.
    EXPECT_EQ(hubExits.count, 0);

    // Every click builds a new room; the achievements screen comes from the hub's own scene name.
    hub->openExtraRoom(nullptr);
    run(0.5f);
    // The room left earlier is still among the windows, so two are found and the newer one is
    // last; that is the one to leave next.
    const std::vector<cExtraRoomWindow*> rooms = windowsOf<cExtraRoomWindow>();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_NE(rooms[0], rooms[1]);
    rooms[1]->onExit(nullptr);
    run(0.5f);
    hub->openAchievements(nullptr);
    run(0.5f);
    ASSERT_EQ(windowsOf<cAchievementsWindow>().size(), 1u);
    // The spelling is that of the scene name and has to be matched letter for letter.
    EXPECT_EQ(windowsOf<cAchievementsWindow>()[0]->name(), NameId("achivments"));
    EXPECT_EQ(hub->state(), cSceneWindow::kHidden);
    // The hub is brought back directly, without an exit from the achievements window, so that the
    // next room can be opened from it.
    hub->reopen(nullptr);
    run(0.5f);
    hub->openSkullsRoom(nullptr);
    run(0.5f);
    EXPECT_EQ(windowsOf<cSkullsRoom>().size(), 1u);
    EXPECT_EQ(hub->state(), cSceneWindow::kHidden);
}

// The script function opens the hub, or the extras room over a hidden hub; leaving the hub goes back
// to the main menu, which consumes its one-shot event.
TEST_F(ExtrasRoomsTest, AScriptOpensTheHubOrTheRoomAndLeavingTheHubEndsTheGame) {
    // The event is planted again in each pass because the return to the main menu uses it up.
    // While the text is still there, the main menu has not been reached.
    for (const bool intoRoom : {false, true}) {
        state->gameEvents["on_main_menu"] = "menu.back";
        cMemoryStream source = scenetest::streamOf(intoRoom ? "function run() game_open_extras('extras') end\n"
                                                            : "function run() game_open_extras() end\n");
        cScriptState script(NameId("extras_probe"), source);
        script.call("run");
        script.clearStack();
        run(0.5f);
        const std::vector<cExtrasMenu*> hubs = windowsOf<cExtrasMenu>();
        ASSERT_EQ(hubs.size(), 1u) << intoRoom;
        // With the argument 'extras' the script gets both windows, the room on top of a hub that
        // is already hidden; without it there is just the hub.
        EXPECT_EQ(windowsOf<cExtraRoomWindow>().size(), intoRoom ? 1u : 0u);
        EXPECT_EQ(hubs[0]->state(), intoRoom ? cSceneWindow::kHidden : cSceneWindow::kShown);
        if (intoRoom) {
            windowsOf<cExtraRoomWindow>()[0]->onExit(nullptr);
            run(0.5f);
        }
        // This is checked between the two exits: the room's must leave the event alone, and the
        // hub's below must consume it.
        EXPECT_EQ(state->gameEvents["on_main_menu"], "menu.back") << "the room's exit leads back to the hub only";
        hubs[0]->onExit(nullptr);
        run(0.5f);
        EXPECT_TRUE(windowsOf<cExtrasMenu>().empty());
        EXPECT_EQ(state->gameEvents["on_main_menu"], "") << "back to the main menu";
    }
}

// The opener hears of the exit before the hub's animation has run, so the count is read with no
// frame in between. The hub itself is deleted after it has hidden.
TEST_F(ExtrasRoomsTest, ExitCallsTheOpenerAtOnceAndTheHubGoes) {
    cExtrasMenu* hub = openHub();
    hub->onExit(nullptr);
    EXPECT_EQ(hubExits.count, 1) << "in the frame of the click";
    EXPECT_EQ(hub->state(), cSceneWindow::kHiding);
    run(0.5f);
    EXPECT_TRUE(windowsOf<cExtrasMenu>().empty());
}

TEST_F(ExtrasRoomsTest, TheExtraGameWaitsForTheCompletedGame) {
    cExtrasMenu* hub = openHub();
    hub->openExtraRoom(nullptr);
    run(0.5f);
    cExtraRoomWindow* room = windowsOf<cExtraRoomWindow>()[0];
    // A variable of the current run serves as a probe: starting the extra game for real would
    // reset it.
    state->variables[NameId("global")]["kept"] = "1";

    room->playExtraGame(nullptr);
    EXPECT_EQ(room->state(), cSceneWindow::kShown) << "not completed: the room stays";
    EXPECT_EQ(hub->state(), cSceneWindow::kHidden);
    EXPECT_EQ(state->variables[NameId("global")]["kept"], "1");
    // Reading a missing key of the map creates an empty text, so "" here means that onExtraGame
    // has not run.
    EXPECT_EQ(state->variables[NameId("log")]["extra"], "");
}

// The reset happens within playExtraGame() itself, so the variables are checked before any frame
// is run. Completion flags and diary pages are carried over, while the location and the other
// variables are cleared.
TEST_F(ExtrasRoomsTest, TheFirstExtraRunResetsAllButTheCompletionAndTheDiary) {
    cExtrasMenu* hub = openHub();
    hub->openExtraRoom(nullptr);
    run(0.5f);
    cExtraRoomWindow* room = windowsOf<cExtraRoomWindow>()[0];
    std::map<std::string, std::string>& global = state->variables[NameId("global")];
    global["game_complete"] = "true";
    global["extra_game_complete"] = "1";
    global["kept"] = "1";
    state->diaryPages = {"page_1", "page_2"};
    state->currentLocationName = "l01_station";

    room->playExtraGame(nullptr);
    // The map is looked up again after the reset, since the reference taken before it may no
    // longer belong to the current variables. Do not go on using the old one.
    std::map<std::string, std::string>& fresh = state->variables[NameId("global")];
    EXPECT_EQ(fresh["game_complete"], "true");
    EXPECT_EQ(fresh["extra_game_complete"], "1");
    EXPECT_EQ(fresh["extra_game"], "true");
    EXPECT_EQ(fresh["kept"], "") << "the rest of the run is reset";
    EXPECT_EQ(state->currentLocationName, "");
    EXPECT_EQ(state->diaryPages, (std::vector<std::string>{"page_1", "page_2"}));
    EXPECT_EQ(state->variables[NameId("log")]["extra"], "x") << "onExtraGame runs once";
    // The room and the hub both go away, but through the start of the game and not through the
    // hub's exit, which would have called the opener.
    EXPECT_EQ(room->state(), cSceneWindow::kHiding);
    EXPECT_EQ(hubExits.count, 0) << "the main menu is not called back";
    run(0.5f);
    EXPECT_TRUE(windowsOf<cExtrasMenu>().empty()) << "the hub has gone";

    // A later start goes on where the extra run stands.
    auto* again = open(new cExtraRoomWindow(NameId("extra_room"), nullptr));
    run(0.5f);
    // The "extra_game" mark is set by now, so the second start takes the other path: this value
    // survives and the log keeps its single "x".
    state->variables[NameId("global")]["kept"] = "2";
    again->playExtraGame(nullptr);
    EXPECT_EQ(state->variables[NameId("global")]["kept"], "2");
    EXPECT_EQ(state->variables[NameId("log")]["extra"], "x");
}

// The entries keep fixed places even when the scene lacks a button: the wallpaper button is entry
// 0 and the sound button entry 2, and users of the list have to allow for null.
TEST_F(ExtrasRoomsTest, PointingMovesTheHintFromButtonToButtonInOneFrame) {
    // Two buttons 300 apart that the pointer can hit; "diy" is missing from the room.
    m_scenes.add("hint_room", R"(<s><object name="wallpaper" marker="wallpaper" local="1 0 0  0 1 0  0 0 1  200 300 0"/>
                                  <object name="sound" marker="sound" local="1 0 0  0 1 0  0 0 1  500 300 0"/></s>)");
    m_scenes.add("text_frame", "<s><object name=\"frame\" marker=\"frame\"/></s>");
    auto* room = open(new cExtraRoomWindow(NameId("hint_room"), nullptr));
    ASSERT_EQ(room->hoverButtons().size(), 4u);
    EXPECT_EQ(room->hoverButtons()[3], nullptr) << "a missing button leaves its entry empty";
    // The boxes reach 50 to either side of the centre, so the buttons cover x from 150 to 250 and
    // from 450 to 550. Pointing at 200 and 500 hits the middles, with a gap in between.
    for (cGameObject* button : room->hoverButtons())
        if (button) button->transform().collision().setLocalBox(cBox(cVec3(-50, -50, -10), cVec3(50, 50, 10)));
    run(0.5f);
    cGameScene* scene = cGameScene::instance();
    // The pick ray is a pointer shared by all transforms, so the previous one is kept and put back
    // at the end of the test.
    const cRay* savedRay = cTransform::scenePickRay();
    cTransform::setScenePickRay(&scene->pickRay());
    // The ray starts at z = -1799 and runs straight along z through the plane of the buttons at
    // height 300, so x alone decides which button is hit. The ray has to be set before
    // handleInput() looks for a button.
    auto pointAt = [scene, room, this](float x) {
        scene->pickRay() = cRay{{x, 300, -1799}, {0, 0, 1999}};
        room->handleInput();
        run(0.05f);
    };

    pointAt(200);
    cTextFrame* frame = cTextFrame::current();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(room->hintTextId(), "hints\\premium_menu\\wallpaper");
    EXPECT_EQ(frame->hoverTarget(), room->hoverButtons()[0]);
    pointAt(200);
    EXPECT_EQ(cTextFrame::current(), frame) << "the same hint again builds nothing";
    pointAt(500);
    // The frame is the same object as before with a new text and target, so moving between buttons
    // does not close and reopen it.
    EXPECT_EQ(cTextFrame::current(), frame) << "the open frame takes the next hint";
    EXPECT_EQ(room->hintTextId(), "hints\\premium_menu\\sound");
    EXPECT_EQ(frame->hoverTarget(), room->hoverButtons()[2]);

    room->openWallpapers(nullptr);
    EXPECT_EQ(room->hintTextId(), "");
    // Both checks are made in the frame of the click: the hint's name is already cleared while the
    // text frame is still playing its hiding.
    EXPECT_EQ(frame->state(), cSceneWindow::kHiding) << "the hint closes before the window opens";
    cTransform::setScenePickRay(savedRay);
}

}  // namespace
