// The game's script functions and its flow: one-shot events (fired once, kept in the saved body),
// what each function does with no panel, no location or arguments that do not fit, the inventory
// update with and without the panel, object edits on an open location, the movie's end report and
// the way back to the main menu.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cStream.h"
#include "game/GameBindings.h"
#include "game/cFader.h"
#include "game/cFoundWindow.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cSceneWindow.h"
#include "screens/cGameMenuWindow.h"
#include "support/GameTestKit.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"
#include "GamePanelFixture.h"

namespace {

// Runs short Lua probes against a started game and checks what the script functions leave in the
// game state, the open locations, the windows and the log. The scripts written by the fixture
// mostly append an 'x' to a variable in the scope "events", so the length of that text is a call
// count. The game starts without a panel, and tests that need one build it; the last test uses a
// panel fixture to compare strip and state. The audio driver is chosen during static
// initialisation, before a test can start SDL, and a value already in the environment is kept.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A script whose functions count their calls in the variables of the scope "events".
const char* const kEventsScript = R"(
function bump(name) game_set_var("events", name, game_get_var("events", name) .. "x") end
function played() bump("played") end
function menu() bump("menu") end
function yes() bump("yes") end
)";

// Runs probe() of a script made of body and gives its first result as text ("none" without one).
std::string probe(const std::string& body) {
    // The body has to define a function called probe, since that is the one called below.
    cMemoryStream source = scenetest::streamOf(body);
    cScriptState script(NameId("binding_probe"), source);
    script.call("probe");
    // Starting from "none" keeps a function that returns nothing apart from one that returns the
    // empty text.
    std::string out = "none";
    if (script.getArgCount() >= 1) script.getString(1, out);
    script.clearStack();
    return out;
}

// A started game with two small locations, "loc_room" and "loc_hall", and no panel. Neither
// location is open until a test attaches one, which lets the tests check the script functions with
// and without a current location.
class GameBindingsTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        // This one assigns instead of appending, so it tells that the function ran but not how
        // often.
        write("game_pack/scripts/main.lua", "function on_start_game() game_set_var('events', 'start', 'x') end\n");
        write("game_pack/scripts/events.lua", kEventsScript);
        // Loading the room leaves three traces: an enabled door, a click callback and one more 'x'
        // in room_loads. Tests use them to tell whether the set-up ran, how often, and whether a
        // later edit won over it.
        write("game_pack/scripts/loc_room.lua", "function onLoadLocation(h) loc_enable(h, true, 'door') "
                                                "loc_set_callback(h, 'on_click', 'on_room_click') "
                                                "game_set_var('events', 'room_loads', game_get_var('events', 'room_loads') .. 'x') end\n");
        write("game_pack/scripts/loc_hall.lua", "function onLoadLocation(h) end\n");
        windowtest::registerAnimatedType();
        m_scenes.add("loc_room", R"(<s><object name="background"/><object name="door"/></s>)");
        m_scenes.add("loc_hall", R"(<s><object name="background"/></s>)");
        // A stand-in movie object whose "movie" animation runs half a second.
        cGameScene::instance()->registerCreator(NameId("movie_player"), &createObject<windowtest::cAnimatedObject>);
        m_scenes.add("movie_player", R"(<s>
            <movie_player name="movie" marker="movie"><animation name="movie" speed="0.5"/></movie_player></s>)");
        // This comes last, so that the scripts and scene descriptions are in place when the game
        // starts.
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    // The [] lookups insert what is missing, so an event that never happened reads as "" and
    // leaves an empty entry in the state.
    std::string events(const char* name) { return state->variables[NameId("events")][name]; }
};

TEST_F(GameBindingsTest, AOneShotEventFiresOnceIsSavedAndFiresAgainOnlyWhenSetAgain) {
    // A target is written as script and function: "events.yes" is yes() in events.lua. The second
    // target names a script that does not exist.
    probe(R"(function probe()
        game_set_event("on_mb_yes", "events.yes")
        game_set_event("on_lost", "nowhere.at_all")
    end)");

    // The registration travels with the saved game.
    cByteWriter out;
    // Saving has to come before the first firing, because firing empties the entry that the copy
    // is expected to contain.
    state->write(out);
    GameStateMembers copy;
    cByteReader in(out.data().data(), out.size());
    ASSERT_TRUE(readSlotBody(copy, in));
    EXPECT_EQ(copy.gameEvents["on_mb_yes"], "events.yes");

    m_game->onMessageBoxYes();
    m_game->onMessageBoxYes();
    m_game->fireGameEvent("on_never_set");
    EXPECT_EQ(events("yes"), "x") << "fired once, however often the event happens";
    // The count is taken first because the [] on the next line would itself insert a missing entry
    // and hide that it had been erased.
    EXPECT_EQ(state->gameEvents.count("on_mb_yes"), 1u) << "the entry stays, emptied";
    EXPECT_EQ(state->gameEvents["on_mb_yes"], "");

    m_game->fireGameEvent("on_lost");
    EXPECT_EQ(state->gameEvents["on_lost"], "") << "an unknown target is consumed all the same";

    probe(R"(function probe() game_set_event("on_mb_yes", "events.yes") end)");
    m_game->onMessageBoxYes();
    // The first 'x' is from the earlier firing; setting the event again allowed exactly one more.
    EXPECT_EQ(events("yes"), "xx");
}

TEST_F(GameBindingsTest, AnEventAddressedToAnOpenLocationCallsItsScriptWithItsHandle) {
    // The replacement script has to be on disk before the room is made. Its on_event compares the
    // handle it receives with the one looked up by name and stores the answer as text, so "true"
    // proves both the call and the right argument.
    write("game_pack/scripts/loc_room.lua",
          "function onLoadLocation(h) end\n"
          "function on_event(h) game_set_var('events', 'room', tostring(h == game_get_location('loc_room'))) end\n");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    // The part before the dot is the name of the open location here, which is why the function
    // gets that location's handle.
    probe(R"(function probe() game_set_event("on_location_loaded", "loc_room.on_event") end)");
    m_game->fireGameEvent("on_location_loaded");
    EXPECT_EQ(events("room"), "true");
}

// Every function that needs the panel or a current location, called while there is neither, and
// functions given arguments that do not fit: an argument that is missing or of the wrong type is
// logged and read as its default ("", 0, 0.0, false), and the function does its work with it and
// answers as it always does, so a script's comparison never meets a missing value.
TEST_F(GameBindingsTest, WithoutPanelOrLocationAndWithBadArgumentsTheDefaultsApply) {
    struct Case {
        const char* call;
        const char* result;
        const char* logged;  // the line the call logs, or "" for none
    };
    const Case cases[] = {
        {"game_in_inventory('key', 1)", "0", ""},
        {"game_inventory_item()", "", ""},
        {"game_release_inventory()", "none", ""},
        {"game_inv_panel(true)", "none", ""},
        {"game_disable(true)", "none", ""},
        {"game_add_dialog('hello')", "none", "game_add_dialog: no current location"},
        {"game_is_freezed()", "0", ""},
        {"game_get_location()", "0", ""},
        {"game_get_location('loc_room')", "0", ""},
        {"diary_map_open()", "none", ""},
        {"game_diary(false, 'blink')", "none", ""},
        {"game_in_inventory('key')", "0", "game_in_inventory: argument 2 (an integer) is missing"},
        {"game_in_inventory(nil, 1)", "0", "game_in_inventory: argument 1 should be a text, not nil"},
        {"game_get_var('global')", "", "game_get_var: argument 2 (a text) is missing"},
        {"achivement_exists()", "0", "achivement_exists: argument 1 (a text) is missing"},
        {"game_set_var('global', 'x')", "none", "game_set_var: argument 3 (a text) is missing"},
        {"game_update_inventory('key', 'two')", "none", "game_update_inventory: argument 2 should be an integer, not string"},
        {"game_update_inventory()", "none", "game_update_inventory: argument 1 (a text) is missing"},
        {"game_set_hint('soon')", "none", "game_set_hint: argument 1 should be a number, not string"},
        {"game_show_tooltip('door')", "none", "game_show_tooltip: argument 2 (a text) is missing"},
        {"diary_set_back(-1, 'a', 'b')", "none", "diary_set_back: negative page index -1"},
        {"diary_set_back(2000000000, 'a', 'b')", "none", "diary_set_back: page index 2000000000 is beyond"},
        {"achivement_progress('a', 'b', 'c', 'd')", "none", "achivement_progress: argument 5 (a number) is missing"},
        {"game_disable()", "none", "game_disable: argument 1 (a flag) is missing"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the log lines of one call from being counted for the
        // next.
        LogCapture log;
        EXPECT_EQ(probe(std::string("function probe() return ") + c.call + " end"), c.result) << c.call;
        // An expected line must appear exactly once, though other lines may stand beside it; a
        // case with no expected line must leave the log empty.
        if (*c.logged) EXPECT_EQ(log.count(c.logged), 1u) << c.call;
        else EXPECT_EQ(log.entries.size(), 0u) << c.call;
    }
    // The update with 'two' read its count as 0, and adding 0 of an absent item stores no entry.
    EXPECT_TRUE(state->inventory.empty());
    EXPECT_TRUE(state->dialogQueue.empty());
    // Neither the negative index nor the one of two thousand million may have made the list grow.
    EXPECT_TRUE(state->diaryBackgrounds.empty());
    // at() throws when the entry is absent, where [] would create it, so this proves that the call
    // really stored an empty text.
    EXPECT_EQ(state->variables[NameId("global")].at("x"), "") << "the missing value is the empty text";
    EXPECT_EQ(state->hintClock, 0.0f);
}

// What a script compares gets a value: an item asked for without a count is held with at least 0.
TEST_F(GameBindingsTest, AMissingArgumentStillAnswersWithThePanel) {
    // The <inventory> elements of the panel need their creator registered before the panel's scene
    // is built.
    registerInventoryType(*cGameScene::instance());
    m_scenes.add("games_panel", R"(<s><object name="inv_panel">
        <inventory name="place_1"><text name="text"/><object name="selection"/></inventory></object></s>)");
    state->inventory = {{"key", 1}};
    new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    // The item was put into the state directly, so the strip has to be rebuilt to show it.
    cGamePanel::instance()->strip().rebuild();
    ASSERT_TRUE(cGamePanel::instance()->strip().has("key", 1));
    // Lua never finds a number equal to nil or to a text, so "true" also shows that the answer is
    // a real number. The missing count is read as 0, and the one key held satisfies that.
    EXPECT_EQ(probe("function probe() return tostring(game_in_inventory('key') == 1) end"), "true");
    // An absent item answers 0 even when the count asked for is 0.
    EXPECT_EQ(probe("function probe() return tostring(game_in_inventory('rope') == 0) end"), "true");
}

TEST_F(GameBindingsTest, WithoutThePanelTheInventoryUpdateAddsAndANonPositiveCountRemoves) {
    probe(R"(function probe()
        game_update_inventory("key", 2)
        game_update_inventory("key", 2)
        game_update_inventory("rope", -3)
        game_update_inventory("coin", 1)
    end)");
    // The key goes to 2 + 2 = 4 and the coin to 1, while the rope would stand at -3 and gets no
    // entry, which leaves two.
    ASSERT_EQ(state->inventory.size(), 2u) << "a negative change of an absent item stores nothing";
    EXPECT_EQ(state->itemCount("key"), 4);
    // The key ends at 4 - 4 = 0 and the coin at 1 - 5 = -4; both zero and below zero take the
    // entry out.
    probe(R"(function probe() game_update_inventory("key", -4) game_update_inventory("coin", -5) end)");
    EXPECT_TRUE(state->inventory.empty());
}

TEST_F(GameBindingsTest, ObjectEditsReachTheOpenLocationAndItsNextStore) {
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    room->finishLoading();  // handed over: its set-up has run
    // A first store puts the door into the saved state as it was before the edit, so there is an
    // older snapshot that the edit has to replace.
    room->storeStates();
    probe(R"(function probe() game_enable_object("loc_room", false, "door") game_show_object("loc_room", false, "door") end)");
    cGameObject* door = room->findObject("door");
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->isEnabled());
    EXPECT_FALSE(door->isVisible());
    // The store that used to overwrite the edit now keeps it.
    room->storeStates();
    // The live door is turned back on and made visible by hand. The restore then has something to
    // undo, and finding the door off again can only come from the stored edit.
    door->setEnabled(true);
    door->setFlags(cGameObject::kVisible, true, false);
    ASSERT_TRUE(room->savedState()->restoreObjects(room));
    EXPECT_FALSE(door->isEnabled());
    EXPECT_FALSE(door->isVisible());
}

// Editing a location never visited sets it up once (its onLoadLocation fills its saved state) and
// edits the stored snapshot; the location the player is in stays the current one and the only one
// open, and the first visit starts from the set-up and the edit.
TEST_F(GameBindingsTest, AnObjectEditOnANeverVisitedLocationSetsItUpOnceAndLeavesThePlayerWhereHeIs) {
    auto* hall = new cGameLocation(NameId("loc_hall"), nullptr);
    cGameScene::instance()->queueAttach(hall, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    // A step of zero seconds lets the scene do its queued work without moving time on.
    cGameScene::instance()->update(0.0f);
    ASSERT_EQ(m_game->currentLocation(), hall);
    ASSERT_EQ(m_game->openLocationCount(), 1u);

    probe(R"(function probe() game_enable_object("loc_room", false, "door") end)");
    EXPECT_EQ(m_game->currentLocation(), hall) << "the player is still in the hall";
    EXPECT_EQ(m_game->openLocationCount(), 1u) << "the room built for its set-up is gone";
    EXPECT_TRUE(m_game->gameInProgress());
    // Asking for a location's state can create it, so its mere existence proves nothing; the
    // checks look at its contents.
    const cLocationState& saved = *state->locationState(NameId("loc_room"));
    EXPECT_FALSE(saved.objectStates.empty());
    EXPECT_EQ(saved.onClick, "on_room_click") << "the room's onLoadLocation ran";
    // The single 'x' shows that building the room for the edit ran its onLoadLocation exactly
    // once.
    EXPECT_EQ(events("room_loads"), "x");

    // The hall is stopped before the room is opened, as on a change of location.
    hall->stop();
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    room->run();
    EXPECT_EQ(events("room_loads"), "x") << "set up once";
    cGameObject* door = room->findObject("door");
    ASSERT_NE(door, nullptr);
    // The room's onLoadLocation enables the door, so a second set-up, or a visit that ignored the
    // snapshot, would find it enabled.
    EXPECT_FALSE(door->isEnabled()) << "the visit starts from the edited snapshot";
    EXPECT_EQ(room->savedState()->onClick, "on_room_click");
}

// game_location_run closes the loading window that is up and forgets it.
TEST_F(GameBindingsTest, RunningALocationClosesTheLoadingWindow) {
    auto* loading = new cSceneWindow(NameId("loading"), &cGameScene::instance()->root());
    loading->show();
    cGameScene::instance()->update(0.0f);
    cSceneLoaderBase::setLoadingWindow(loading);
    probe(R"(function probe() game_location_run("loc_room") end)");
    EXPECT_EQ(cSceneLoaderBase::loadingWindow(), nullptr);
    // Both states are accepted because the test does not depend on whether hiding has already
    // finished.
    EXPECT_TRUE(loading->state() == cSceneWindow::kHiding || loading->state() == cSceneWindow::kHidden);
    EXPECT_EQ(state->currentLocationName, "loc_room");
    // The pointer is static and would outlast this test, so it is cleared even if the check above
    // failed.
    cSceneLoaderBase::setLoadingWindow(nullptr);
}

// Found items open over the game; an in-game menu that is open stays on top of them.
TEST_F(GameBindingsTest, FoundItemsLeaveTheInGameMenuOnTopOfTheModalStack) {
    m_scenes.add("window_game_menu", "<s/>");
    m_scenes.add("window_found", R"(<s><object name="back" marker="back"/></s>)");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    auto* menu = new cGameMenuWindow(NameId("window_game_menu"), &cGameScene::instance()->root());
    // The menu is shown before the items are found, so a window that simply went on top would
    // displace it.
    menu->show();
    ASSERT_EQ(cGameScene::instance()->topModal(), menu);
    probe(R"(function probe() game_items_found("coin") end)");
    // Without this check the next one would also pass if no window had been opened at all.
    ASSERT_NE(cFoundWindow::current(), nullptr);
    EXPECT_EQ(cGameScene::instance()->topModal(), menu);
}

TEST_F(GameBindingsTest, TheMovieRestsThePanelAndItsEndFiresOnMoviePlayedOnce) {
    // No location is open, so the movie is only noted in the state; the event is registered first
    // and waits for the movie's end.
    probe(R"(function probe() game_set_event("on_movie_played", "events.played") game_movie("intro") end)");
    EXPECT_EQ(state->pendingMovie, "intro") << "without a location the next location plays it";
    EXPECT_NE(m_game->moviePlayer()->state(), cSceneWindow::kShown);

    m_scenes.add("games_panel", R"(<s><object name="strip"/></s>)");
    auto* gamePanel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    // The test starts the noted movie itself instead of opening a location for it.
    m_game->playMovie(state->pendingMovie);
    EXPECT_FALSE(gamePanel->isEnabled()) << "the panel rests while the movie plays";
    // Ten steps of 0.1 make one second, twice the length of the half-second movie. The scene moves
    // the animation on, while the game's own update gets zero time and is there to notice the end.
    for (int frame = 0; frame < 10; ++frame) {
        cGameScene::instance()->update(0.1f);
        m_game->update(0.0f);
    }
    EXPECT_NE(m_game->moviePlayer()->state(), cSceneWindow::kShown);
    EXPECT_TRUE(gamePanel->isEnabled());
    // The frames go on after the movie has ended, so a single 'x' shows that its end is reported
    // once and not in every frame.
    EXPECT_EQ(events("played"), "x");
    EXPECT_EQ(state->pendingMovie, "");
}

TEST_F(GameBindingsTest, AMessageBoxWithoutALocationIsNotLeftPendingAndWithOneItWaitsAndIsSaved) {
    // With no location to show it over, the request is dropped and does not wait for the next
    // location to open.
    probe(R"(function probe() game_message_box("t", "m", true) end)");
    EXPECT_EQ(state->pendingMessageBox.message, "");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    // The same call now finds a current location and is kept in the state until it is answered.
    // The "no" event borrows the function that counts under "menu".
    probe(R"(function probe() game_message_box("t", "m", true) game_set_event("on_mb_no", "events.menu") end)");
    EXPECT_EQ(state->pendingMessageBox.message, "m");
    EXPECT_TRUE(state->pendingMessageBox.yesNo);
    m_game->onMessageBoxNo();
    EXPECT_EQ(events("menu"), "x");
    EXPECT_EQ(state->pendingMessageBox.message, "") << "answered, it is not shown again";
}

TEST_F(GameBindingsTest, ReturningToTheMainMenuFiresItsEventStoresTheLocationAndEndsTheGame) {
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    room->finishLoading();  // handed over: its set-up has run
    // The stored objects are emptied first, so that finding some at the end proves a store made on
    // the way to the menu.
    state->locationState(NameId("loc_room"))->objectStates.clear();
    probe(R"(function probe() game_set_event("on_main_menu", "events.menu") end)");
    ASSERT_TRUE(m_game->gameInProgress());
    probe(R"(function probe() game_to_main_menu() end)");
    EXPECT_EQ(events("menu"), "x");
    EXPECT_FALSE(m_game->gameInProgress());
    EXPECT_EQ(m_game->currentLocation(), nullptr);
    EXPECT_FALSE(state->locationState(NameId("loc_room"))->objectStates.empty()) << "the location stored its objects";
}

TEST_F(GameBindingsTest, ANewGameWithADifficultyBeginsAtOnceAndRunsOnStartGame) {
    // The difficulty is set beforehand; the test expects the game to be in progress as soon as
    // startNewGame() returns.
    state->difficulty = 1;
    state->variables[NameId("global")]["game_complete"] = "1";
    // This variable is the counterpart of game_complete: it sits in the same scope and must not
    // survive the restart.
    state->variables[NameId("global")]["other"] = "1";
    state->restartRequested = true;
    m_game->startNewGame();
    EXPECT_TRUE(m_game->gameInProgress());
    EXPECT_TRUE(m_game->fader()->isVisible());
    EXPECT_EQ(state->variables[NameId("global")]["game_complete"], "1") << "survives the restart";
    // count() is used because [] would insert the very entry whose absence is being checked.
    EXPECT_EQ(state->variables[NameId("global")].count("other"), 0u);
    EXPECT_EQ(events("start"), "x");
}

TEST_F(GameBindingsTest, DiaryListsGrowWithoutDuplicatesAndTheMapPlacesFollowTheirFlags) {
    // Asking for the yard's state creates it, and that is enough for the yard to count as visited
    // and stay out of newMapPlaces.
    state->locationState(NameId("loc_yard"));
    probe(R"(function probe()
        diary_add_page("p1") diary_add_page("p1")
        diary_set_back(3, "a", "b")
        diary_add_map("loc_hall") diary_add_map("loc_yard") diary_add_map("loc_hall")
        diary_enable_map(false)
        diary_enable_map(true, "loc_yard")
        diary_set_map_back("")
    end)");
    EXPECT_EQ(state->diaryPages, std::vector<std::string>{"p1"});
    // Setting page 3 makes the list four long; the pages skipped on the way get pairs of empty
    // texts.
    ASSERT_EQ(state->diaryBackgrounds.size(), 4u);
    EXPECT_EQ(state->diaryBackgrounds[0], StringPair("", ""));
    EXPECT_EQ(state->diaryBackgrounds[3], StringPair("a", "b"));
    // Places keep the order in which they were first added, and the second "loc_hall" changes
    // nothing.
    EXPECT_EQ(state->mapPlaces, (std::vector<std::string>{"loc_hall", "loc_yard"}));
    EXPECT_EQ(state->newMapPlaces, std::vector<std::string>{"loc_hall"}) << "the yard has been visited";
    // Without a name diary_enable_map(false) disables both places; the named call then takes the
    // yard off the list, leaving the hall.
    EXPECT_EQ(state->disabledMapPlaces, std::vector<std::string>{"loc_hall"});
    EXPECT_EQ(state->mapBackground, "region_1") << "an empty background is refused";
    // Called without a name, the removal clears every place from all three lists.
    probe(R"(function probe() diary_remove_map() end)");
    EXPECT_TRUE(state->mapPlaces.empty() && state->newMapPlaces.empty() && state->disabledMapPlaces.empty());
}

// The panel's strip: the update adds its change there too, so both ways agree.
class GameBindingsPanelTest : public GamePanelFixture {
protected:
    void SetUp() override {
        GamePanelFixture::SetUp();
        // The panel fixture is a different base from the one above, so the script functions are
        // registered here before a probe can call them.
        registerGameBindings(*cScriptServer::instance(), kGameBindingsAfterLocationRun);
    }
};

TEST_F(GameBindingsPanelTest, WithThePanelTheInventoryUpdateAddsTooAndTheStripAnswers) {
    probe(R"(function probe() game_update_inventory("key", 2) game_update_inventory("key", 2) end)");
    // The two updates give one entry of 2 + 2 = 4, not two entries of 2, and the strip shows one
    // key for it.
    EXPECT_EQ(stored(), std::vector<std::string>{"key:4"});
    EXPECT_EQ(shown(), std::vector<std::string>{"key"});
    EXPECT_EQ(probe(R"(function probe() return game_in_inventory("key", 4) end)"), "1");
    // The question is whether at least that many are held: 4 out of 4 gives 1, and 5 gives 0.
    EXPECT_EQ(probe(R"(function probe() return game_in_inventory("key", 5) end)"), "0");
    // Taking away all four brings the count to 0, which removes the entry just as it does without
    // a panel.
    probe(R"(function probe() game_update_inventory("key", -4) end)");
    EXPECT_TRUE(stored().empty());
}

}  // namespace
