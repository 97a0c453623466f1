// Script functions that only edit the saved game state, those that steer the game panel, and the
// event report, each called from a Lua script as the game's scripts call it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cStream.h"
#include "game/GameBindings.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cTextFrame.h"
#include "game/cWindowHolder.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"
#include "screens/cEventReporter.h"
#include "support/GameTestKit.h"
#include "support/SceneTestKit.h"
#include "GamePanelFixture.h"

namespace {

// Runs short Lua scripts against a started game or a panel fixture and checks what the bound
// functions changed. runScript() wraps a body in a function and calls it; the tests then read the
// game state, the location, the windows or the report sink. Several effects show only after scene
// updates or running time, so those tests step the scene or panel before looking. The variable
// below is initialised before the tests run and picks SDL's dummy audio driver, but the 0 keeps a
// driver already set in the environment.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Runs a script made of body through its function run().
void runScript(const std::string& body) {
    // The newlines keep body on lines of its own, so a trailing Lua comment in it can't swallow
    // the closing end.
    cMemoryStream source = scenetest::streamOf("function run()\n" + body + "\nend\n");
    cScriptState script(NameId("more_bindings"), source);
    script.call("run");
    script.clearStack();
}

using MoreBindingsTest = GameFolderFixture;

// A state-only function: the script, then a check of what it left in the running game's state.
struct StateCase {
    const char* script;
    // A plain function pointer, so the lambdas in the table must capture nothing. It gets the game
    // as well as the state because the click lock is read from the game.
    bool (*holds)(const cGameState& s, const cGame& g);
};

TEST_F(MoreBindingsTest, StateFunctionsLeaveTheirEditInTheGameState) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    const StateCase cases[] = {
        {"game_restart()", [](const cGameState& s, const cGame&) { return s.restartRequested; }},
        {"game_mouse_lock()", [](const cGameState&, const cGame& g) { return g.clickLock(); }},
        {"game_set_item_count('coin', 7) game_set_item_count('coin', 3)",
         [](const cGameState& s, const cGame&) { return s.itemCounts.at("coin") == 3; }},
        {"game_minigame_panel('mg_panel')",
         [](const cGameState& s, const cGame&) { return s.minigamePanel == "mg_panel"; }},
        {"game_replace_cursor('hand', 'hand_gold') game_replace_cursor('eye', 'eye_red') "
         "game_replace_cursor('eye', '')",
         [](const cGameState& s, const cGame&) {
             // The empty replacement for 'eye' takes its entry out again, which leaves only
             // 'hand'.
             return s.cursorReplacements == std::map<std::string, std::string>{{"hand", "hand_gold"}};
         }},
        {"game_add_messages('m1', 'm2') game_add_messages('m1')",
         [](const cGameState& s, const cGame&) {
             // Messages keep their order and their duplicates: m1 and m2, then m1 again, make
             // three entries.
             return s.messages == std::vector<std::string>{"m1", "m2", "m1"};
         }},
        {"game_special_handlers('bell', 'lamp') game_special_handlers('bell')",
         [](const cGameState& s, const cGame&) {
             // Unlike messages, a handler named twice is kept once.
             return s.specialHandlers == std::vector<std::string>{"bell", "lamp"};
         }},
        {"game_panel_special('bell') game_panel_special('lamp', 'add') game_panel_special('lamp', 'remove') "
         "game_panel_special('horn', 'toggle')",
         [](const cGameState& s, const cGame&) {
             // With no mode given, 'bell' is added. 'lamp' is added and removed again, and the
             // unknown mode 'toggle' leaves no entry for 'horn'.
             return s.specialPanelModes == std::map<std::string, bool>{{"bell", true}};
         }},
        {"game_panel(false)", [](const cGameState& s, const cGame&) { return !s.panelShown; }},
        {"game_hints_show(false)", [](const cGameState& s, const cGame&) { return !s.hintButtonShown; }},
        {"game_add_hint('loc_room', 1, 'pick', 'key') game_add_hint('loc_room', 2, 'pick', 'rope') "
         "game_remove_hint('loc_room', 1) game_remove_hint('loc_room', 9)",
         [](const cGameState& s, const cGame&) {
             // Hints are removed by id within their location: id 1 goes, id 2 stays, and id 9,
             // which matches nothing, changes nothing.
             const std::vector<HintEntry>& left = s.hints.at("loc_room");
             return left.size() == 1 && left[0].id == 2 && left[0].object == "rope";
         }},
        {"game_set_interactives('loc_room', 'a', 'b', 'c') game_remove_interactives('loc_room', 'b', 'x')",
         [](const cGameState& s, const cGame&) {
             // 'b' is removed and the unlisted 'x' is ignored, so a and c remain in their order.
             return s.hiddenObjectScenes.at("loc_room").interactives == std::vector<std::string>{"a", "c"} &&
                    s.hiddenObjectsChanged;
         }},
    };
    // The cases share one running game and their edits pile up, so a new case must not count on a
    // fresh state or reuse keys that another case checks.
    for (const StateCase& c : cases) {
        runScript(c.script);
        EXPECT_TRUE(c.holds(*state, *m_game)) << c.script;
    }
}

TEST_F(MoreBindingsTest, RemovingNoInteractiveLeavesTheSearchUnchanged) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    runScript("game_set_interactives('loc_room', 'a')");
    // Lowered by hand so that the check below sees only what the removals do, whatever the setup
    // script left in the flag.
    state->hiddenObjectsChanged = false;
    // Covers two ways to remove nothing: an unlisted name in a known location, and a location for
    // which no interactives were set.
    runScript("game_remove_interactives('loc_room', 'x') game_remove_interactives('loc_hall', 'a')");
    EXPECT_FALSE(state->hiddenObjectsChanged);
    EXPECT_EQ(state->hiddenObjectScenes["loc_room"].interactives, std::vector<std::string>{"a"});
}

TEST_F(MoreBindingsTest, RestartingALocationForgetsOnlyItsSavedState) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    state->locationState(NameId("loc_room"))->musicTrack = "room_theme";
    state->locationState(NameId("loc_hall"))->musicTrack = "hall_theme";
    // 'loc_never' has no saved state, so the second call must pass without effect.
    runScript("game_restart_loc('loc_room') game_restart_loc('loc_never')");
    EXPECT_EQ(state->locationStates.count(NameId("loc_room")), 0u) << "the next visit is a first visit";
    ASSERT_EQ(state->locationStates.count(NameId("loc_hall")), 1u);
    EXPECT_EQ(state->locationStates.find(NameId("loc_hall"))->musicTrack, "hall_theme");
}

// Stands in for the diary's own window, so the test needs no diary scene.
cSceneWindow* makePlainWindow(const NameId& name) { return new cSceneWindow(name, nullptr); }

TEST_F(MoreBindingsTest, TheDiaryOpensByScriptOnlyOnceItHasAPage) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    cWindowHolder& diary = m_game->holder(cGame::kDiary);
    diary.setCreator(&makePlainWindow);
    // Both calls run while no diary window exists; closing the map must cope with that as well.
    runScript("diary_show() diary_map_close()");
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(diary.window(), nullptr) << "no page, no diary";
    runScript("diary_add_page('page_1') diary_show()");
    cGameScene::instance()->update(0.0f);
    cGameScene::instance()->update(0.0f);
    ASSERT_NE(diary.window(), nullptr);
    EXPECT_TRUE(diary.window()->isVisible());
}

// A sink that keeps what it is given.
class RecordingReporter : public cEventReporter {
public:
    void deliver(const std::string& event, const std::string& description) override {
        delivered.emplace_back(event, description);
    }
    std::vector<std::pair<std::string, std::string>> delivered;
};

TEST_F(MoreBindingsTest, AReportReachesTheRegisteredSinkAndIsDroppedWithoutOne) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    // Sent while no sink exists. The count of one further down also shows that this report was not
    // held back for the sink that comes later.
    runScript("game_report('tutorial', 'no_sink')");
    {
        // Constructing the sink makes it the active one and leaving this block clears that again,
        // so the block's end is part of the test.
        RecordingReporter sink;
        ASSERT_EQ(cEventReporter::activeSink, &sink);
        runScript("game_report('tutorial', 'first_click')");
        ASSERT_EQ(sink.delivered.size(), 1u);
        EXPECT_EQ(sink.delivered[0].first, "tutorial");
        EXPECT_EQ(sink.delivered[0].second, "first_click") << "a missing description falls back to its key";
    }
    EXPECT_EQ(cEventReporter::activeSink, nullptr);
}

// A game with the location "loc_room" open as its current location.
class MoreBindingsLocationTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        // The script and both scenes are put in place before startGame(), ready for when the
        // location and the tooltip frame are built.
        write("game_pack/scripts/loc_room.lua", "function onLoadLocation(h) end\n");
        m_scenes.add("loc_room", R"(<s><object name="background"/><object name="door"/></s>)");
        m_scenes.add("text_frame", R"(<s><object name="left" marker="*"><frame name="frame" marker="*"/></object></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        m_room = new cGameLocation(NameId("loc_room"), nullptr);
        cGameScene::instance()->queueAttach(m_room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        // Checked with no scene update in between: the room is already the current location once
        // queueAttach() returns.
        ASSERT_EQ(m_game->currentLocation(), m_room);
    }
    cGameLocation* m_room = nullptr;
};

TEST_F(MoreBindingsLocationTest, RemovedItemsMoveToThePointerAndUnknownOnesAreSkipped) {
    // The pick ray's origin serves as the pointer position. The three values differ, so a swapped
    // axis would show.
    cGameScene::instance()->pickRay().origin = {120.0f, -40.0f, -1800.0f};
    runScript("loc_remove_items(game_get_location('loc_room'), 'door', 'nowhere')");
    cGameObject* door = m_room->findObject("door");
    ASSERT_NE(door, nullptr);
    // Row 3 of the local matrix holds the translation, so door must carry exactly the ray's origin
    // there.
    const cVec3 at = door->transform().local().row3();
    EXPECT_EQ(at.x, 120.0f);
    EXPECT_EQ(at.y, -40.0f);
    EXPECT_EQ(at.z, -1800.0f);
    const cVec3 still = m_room->findObject("background")->transform().local().row3();
    EXPECT_EQ(still.x, 0.0f) << "only the named items move";
}

TEST_F(MoreBindingsLocationTest, ATooltipShowsPlainTextLongerThanATextIdAtTheNamedObject) {
    runScript("game_show_tooltip('door', '#A brass key')");
    cTextFrame* frame = cTextFrame::current();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->hoverTarget(), m_room->findObject("door"));
    // Read before any update. The text starting with '#' begins with 10 left, the text id used
    // below with 5.
    EXPECT_EQ(frame->displayLeft(), 10.0f);
    cGameScene::instance()->update(0.0f);
    // The frame hangs on the camera when the scene has one, otherwise on the scene root.
    EXPECT_EQ(frame->parent(), cGameScene::instance()->camera() ? static_cast<cGameObject*>(cGameScene::instance()->camera())
                                                                 : &cGameScene::instance()->root());

    // The backslash is escaped twice: C++ turns the four into two, and Lua turns those into one,
    // so the function receives hints\door.
    runScript("game_show_tooltip('nowhere', 'hints\\\\door')");
    // Fetched again, because the second tooltip may be a different frame from the first.
    cTextFrame* next = cTextFrame::current();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->hoverTarget(), nullptr) << "an unknown object gives no target";
    EXPECT_EQ(next->displayLeft(), 5.0f);
    cGameScene::instance()->update(0.0f);
}

// The functions that steer the panel itself.
class MoreBindingsPanelTest : public GamePanelFixture {
protected:
    void SetUp() override {
        GamePanelFixture::SetUp();
        // Has to come after the base setup, and before a test runs a script that calls these
        // functions.
        registerGameBindings(*cScriptServer::instance(), kGameBindingsAfterLocationRun);
    }
};

TEST_F(MoreBindingsPanelTest, ThePanelClosesReopensAndIsDisabledByScript) {
    m_panel->show();
    // A step of no time is enough to bring the panel to kShown, which the checks below start from.
    m_panel->update(0.0f);
    ASSERT_EQ(m_panel->state(), cSceneWindow::kShown);
    runScript("game_panel_enable(false)");
    EXPECT_FALSE(m_panel->isEnabled());
    runScript("game_panel_enable(true)");
    EXPECT_TRUE(m_panel->isEnabled());

    runScript("game_panel(false)");
    EXPECT_FALSE(m_state.panelShown);
    // The saved flag changes at once, but the panel takes time to close, so two seconds run before
    // its visibility is checked.
    run(2.0f);
    EXPECT_FALSE(m_panel->isVisible()) << "the panel closed";
    runScript("game_panel(true)");
    EXPECT_TRUE(m_state.panelShown);
    EXPECT_TRUE(m_panel->isVisible());
}

TEST_F(MoreBindingsPanelTest, ASpecialElementShowsWhenItsModeIsAddedAndTheModeGoesWithRemove) {
    m_panel->show();
    m_panel->update(0.0f);
    runScript("game_panel_special('bell')");
    EXPECT_EQ(m_state.specialPanelModes.count("bell"), 1u);
    ASSERT_EQ(m_panel->specialElements().size(), 2u);
    // The element is held by pointer, so the same object is checked after its mode is removed.
    const cGameObject* bell = m_panel->specialElements()[0];
    EXPECT_TRUE(bell->isVisible());
    runScript("game_panel_special('bell', 'remove')");
    EXPECT_EQ(m_state.specialPanelModes.count("bell"), 0u);
    // The mode leaves the state immediately, while the element stays until its deactivation has
    // played.
    run(2.0f);
    EXPECT_FALSE(bell->isVisible()) << "hidden once its deactivation ran";
}

}  // namespace
