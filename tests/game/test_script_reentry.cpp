// Scripts that change where the player is from inside the engine's own step: every callback and
// event the game calls (in a room and in a close-up over it, and in the main, map and achievements
// scripts), crossed with every binding that moves the player (another room, the same room, the main
// menu, a close-up, a restart of the room, a minigame, a movie, a new game), played in whole game
// frames. Each case ends with the game running and the expected room or screen shown, the handler
// run once, and a save that a fresh game continues: the room comes back and plays. A search's end
// that moves the player on ends once, whatever its strategy.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "PlayedGameFixture.h"
#include "app/cScriptServer.h"
#include "core/cSharedPtr.h"
#include "game/BindingArgs.h"
#include "game/cFader.h"
#include "game/cFoundWindow.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cInventory.h"
#include "game/cInventoryStrip.h"
#include "game/cIspyController.h"
#include "minigames/cMinigame.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/cAchivementsManager.h"
#include "screens/cComicsWindow.h"
#include "screens/cDialogManager.h"
#include "screens/cDiaryWindow.h"
#include "screens/cExtraRoomWindow.h"
#include "screens/cMapWindow.h"
#include "screens/cMessageBox.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The script function case_ran(name): the runs of each handler, counted outside the game, whose
// state a new game resets, and outside every script state.
struct HandlerRuns {
    void ran(cScriptCall* call) { ++counts[bindings::text(call, 1)]; }
    std::map<std::string, int> counts;
};
HandlerRuns g_runs;

// The room under test. Every handler goes through act(), which counts its calls under the handler's
// name in the scope "case" and with the test (case_ran: a count that no reset of the game clears),
// then moves the player as the variable "case.how" says. The variable "case.on" names the one
// handler the set-up installs.
const char* const kActScript = R"(
function bump(name) game_set_var("case", name, game_get_var("case", name) .. "x") end
function act(h, who)
  h = h or game_get_location()
  case_ran(who)
  bump(who)
  local how = game_get_var("case", "how")
  if how == "run_other" then game_location_run("loc_b")
  elseif how == "run_same" then game_location_run("loc_a")
  elseif how == "menu" then game_to_main_menu()
  elseif how == "sub" then loc_sub_loc(h, closeup)
  elseif how == "restart" then game_restart_loc("loc_a")
  elseif how == "minigame" then loc_game(h, "mgame_t")
  elseif how == "movie" then game_movie("intro")
  elseif how == "new_game" then game_restart() game_new_game()
  end
end
)";

const char* const kRoomScript = R"(
closeup = "loc_c"
function onLoadLocation(h)
  loc_enable(h, true, "key", "lamp", "coin", "ring")
  loc_set_state(h, "", "", "h_picked", "")
  local on = game_get_var("case", "on")
  if on == "onLoadLocation" then act(h, on) end
  if on == "on_click" then loc_set_callback(h, "on_click", "h_click") end
  if on == "on_inventory" then loc_set_callback(h, "on_inventory", "h_inventory") end
  if on == "on_exit" then loc_set_callback(h, "on_exit", "h_exit") end
  if on == "on_timeout" then loc_set_delay(h, 0.2) loc_set_callback(h, "on_timeout", "h_timeout") end
  if on == "timer" then loc_timer_add(h, "t", "h_timer", 200, false) end
  if on == "on_ispy_end" then loc_set_callback(h, "on_ispy_end", "h_ispy_end") end
  if on == "on_mouse_up" or on == "on_mouse_up_at_leave" then loc_set_callback(h, "on_mouse_up", "h_up") end
  if on == "on_freeze" then loc_set_callback(h, "on_freeze", "h_freeze") end
end
function onRunLocation(h) if game_get_var("case", "on") == "onRunLocation" then act(h, "onRunLocation") end end
function onStopLocation(h) if game_get_var("case", "on") == "onStopLocation" then act(h, "onStopLocation") end end
function h_click(h, name) if name == "key" then act(h, "on_click") end end
function h_inventory(h, name, item) act(h, "on_inventory") end
function h_exit(h) act(h, "on_exit") end
function h_timeout(h) act(h, "on_timeout") end
function h_timer(h) act(h, "timer") end
function h_ispy_end(h) act(h, "on_ispy_end") end
function h_picked(h, name) if game_get_var("case", "on") == "picked" then act(h, "picked") end end
function h_up(h) act(h, game_get_var("case", "on")) end
function h_event(h) act(h, game_get_var("case", "on")) end
function hold_lamp(h) loc_attach_cursor(h, "lamp") end
function leave_for_d(h) game_location_run("loc_d") end
function queue_dialog(h) game_add_dialog("nowhere", "nothing") end
function talk(h) game_add_dialog("loc_a", "hello") end
function find_coin(h) game_items_found("coin") end
function open_c(h) loc_sub_loc(h, "loc_c") end
function onReleaseCursor(h, name)
  local on = game_get_var("case", "on")
  if name == "lamp" and (on == "onReleaseCursor_stop" or on == "onReleaseCursor_menu" or on == "onReleaseCursor_quit") then
    act(h, on)
  end
end
function h_freeze(h, frozen) if frozen == 1 then act(h, "on_freeze") end end
function start_sequence(h) loc_anim_sequence(h, "h_sequence", "no_such_animation") end
function h_sequence(h, finished) act(h, "sequence") end
function call_it(h) loc_call(h, "h_called") end
function h_called(h) act(h, "loc_call") end
function ask(h) game_message_box("question", "really", true) end
function comics_without_pages(h) game_comics_run("loc_a.h_event") end
function comics_with_a_page(h) game_comics_run("loc_a.h_event", "comics_page") end
function ask_name(h) game_ask_text("title", "prompt", "loc_a.h_answer") end
function h_answer(name) act(nil, "game_ask_text") end
function abort_sequence(h)
  loc_anim_sequence(h, "h_aborted", "no_such_animation")
  loc_anim_sequence_abort(h)
end
function h_aborted(h) act(h, "sequence_abort") end
function edit_d(h) game_enable_object("loc_d", true, "background") end
function award(h) achivement_add("first") end
function specials(h) game_special_handlers("gem") end
function to_menu(h) game_to_main_menu() end
function tick(h) bump("ticked") end
function give_ring(h) game_update_inventory("gem", 1) end
function last_bonus(h)
  game_bonus_max(1)
  game_bonus_found()
end
)";

// The game's main script: the start of a new game (into loc_n unless a case says otherwise) and the
// functions the panel and the collectibles call; the same act(), with the current room's handle.
const char* const kMainScript = R"(
closeup = "loc_c"
function on_start_game()
  local on = game_get_var("case", "on")
  if on == "on_start_game" then
    game_location_run("loc_a")
    act(nil, on)
  elseif on == "" or on == "onExtraGame" then
    game_location_run("loc_n")
  end
end
-- The extra game's start clears the game state before it calls onExtraGame: the case is kept here.
function keep_case() kept = {on = game_get_var("case", "on"), how = game_get_var("case", "how")} end
function onExtraGame()
  if kept and kept.on == "onExtraGame" then
    game_set_var("case", "on", kept.on)
    game_set_var("case", "how", kept.how)
    act(nil, "onExtraGame")
  end
end
function onCollectAll() if game_get_var("case", "on") == "onCollectAll" then act(nil, "onCollectAll") end end
function onGameSpecial(name) if game_get_var("case", "on") == "onGameSpecial" then act(nil, "onGameSpecial") end end
)";

// The travel map's script: the place pressed is travelled to once the case's handler has run.
const char* const kMapScript = R"(
closeup = "loc_c"
function onElementPressed(place)
  if game_get_var("case", "on") == "onElementPressed" then act(nil, "onElementPressed") return true end
end
)";

// The achievements script: it writes a game variable on every value, as a real one counts its
// progress there, and acts on the value or award of the case.
const char* const kAchievementsScript = R"(
closeup = "loc_c"
function onApplyAchivement(achievement, key, value)
  game_set_var("achievements", achievement, key)
  local on = game_get_var("case", "on")
  -- Once: the movie a handler asks for ends too.
  if ((on == "onApplyAchivement_search" and achievement == "ispy") or
      (on == "onApplyAchivement_movie" and achievement == "all_movies") or
      (on == "no_help" and achievement == "no_help")) and game_get_var("case", on) == "" then
    act(nil, on)
  end
  -- An award at a search's or a movie's end.
  if ((on == "onAddAchivement_search" and achievement == "ispy") or
      (on == "onAddAchivement_movie" and achievement == "all_movies")) and game_get_var("case", on) == "" then
    achivement_add("first")
  end
end
function onAddAchivement(name, count)
  game_set_var("achievements", name, tostring(count))
  local on = game_get_var("case", "on")
  if on == "onAddAchivement" or on == "onAddAchivement_search" or on == "onAddAchivement_movie" then act(nil, on) end
end
)";

// The close-up over it: the same act(); its own close-up is loc_e.
const char* const kCloseUpScript = R"(
closeup = "loc_e"
function onLoadLocation(h)
  loc_enable(h, true, "knob")
  if game_get_var("case", "on") == "closeup_click" then loc_set_callback(h, "on_click", "h_click") end
end
function onStopLocation(h) if game_get_var("case", "on") == "closeup_stop" then act(h, "closeup_stop") end end
function h_click(h, name) if name == "knob" then act(h, "closeup_click") end end
)";

// Four things side by side on x; "coin" and "ring" are what a search asks for.
const char* const kRoomScene = R"(<s>
    <object name="background"/>
    <object name="key" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
    <object name="lamp" local="1 0 0 0 1 0 0 0 1 100 0 5"/>
    <object name="coin" group="things" local="1 0 0 0 1 0 0 0 1 200 0 5"/>
    <object name="ring" group="things" local="1 0 0 0 1 0 0 0 1 300 0 5"/>
</s>)";

// What the player should see once things settle.
struct Outcome {
    const char* room;           // null: the main menu
    const char* closeUps = "";  // the close-ups shown over the room, outermost first
    bool minigame = false;
    bool movie = false;
};

class cPlainMinigame : public cMinigame {
public:
    using cMinigame::cMinigame;
};

class ReentryFixture : public PlayedGameFixture {
protected:
    void SetUp() override {
        PlayedGameFixture::SetUp();
        g_runs.counts.clear();
        cScriptServer::instance()->registerFunctionByText("case_ran",
                                                          cSharedPtr<cDelegate>(makeDelegate(&g_runs, &HandlerRuns::ran)));
        write("game_pack/scripts/main.lua", std::string(kActScript) + kMainScript);
        write("game_pack/scripts/achivements.lua", std::string(kActScript) + kAchievementsScript);
        write("game_pack/scripts/map.lua", std::string(kActScript) + kMapScript);
        write("game_pack/scripts/loc_a.lua", std::string(kActScript) + kRoomScript);
        write("game_pack/scripts/loc_c.lua", std::string(kActScript) + kCloseUpScript);
        for (const char* other : {"loc_b", "loc_e", "loc_n"})
            write((std::string("game_pack/scripts/") + other + ".lua").c_str(),
                  std::string(kActScript) + "function onLoadLocation(h) end\nfunction tick(h) bump('ticked') end\n");
        // loc_d's set-up acts too when the case asks: a script's edit of its objects builds it for that alone.
        write("game_pack/scripts/loc_d.lua", std::string(kActScript) + R"(
function onLoadLocation(h) if game_get_var("case", "on") == "setup_onLoadLocation" then act(h, "setup_onLoadLocation") end end
function tick(h) bump('ticked') end
)");
        windowtest::registerAnimatedType();
        registerGeometryType(*cGameScene::instance());
        m_scenes.add("loc_a", kRoomScene);
        for (const char* other : {"loc_b", "loc_d", "loc_e", "loc_n"})
            m_scenes.add(other, R"(<s><object name="background"/></s>)");
        m_scenes.add("loc_c",
                     R"(<s><object name="background"/><object name="knob" local="1 0 0 0 1 0 0 0 1 0 0 5"/></s>)");
        registerInventoryType(*cGameScene::instance());
        // The strip holds one place, far right of the room's things.
        m_scenes.add("games_panel", R"(<s>
            <object name="inv_panel"><clip_rect name="clip_rect"/>
              <inventory name="place_1" local="1 0 0 0 1 0 0 0 1 600 0 5"><text name="text"/><object name="selection"/></inventory>
            </object>
            <hint_actor name="hint_button" marker="hint_region"/>
            <window_test_anim name="ispy_panel">
              <animation name="show_ispy_panel" speed="0.5"/><animation name="hide_ispy_panel" speed="0.5"/>
              <animation name="new_ispy_panel" speed="0.5"/><animation name="complete" speed="0.5"/>
            </window_test_anim>
            <object name="freeze" marker="freeze"/>
            <object name="map" marker="map"/>
            <object name="gem" marker="gem" local="1 0 0 0 1 0 0 0 1 400 0 5"/>
            </s>)");
        // The travel map with one place, loc_b, at x 500; the diary with its way back.
        m_scenes.add("map", R"(<s><object name="holder" marker="buttons">
            <window_test_anim name="loc_b" local="1 0 0 0 1 0 0 0 1 500 0 0">
              <animation name="show" speed="0.2"/><animation name="enabled" speed="0.2"/>
              <animation name="current" speed="0.2"/><animation name="activate" speed="0.2"/>
            </window_test_anim></object><object name="x" marker="close"/></s>)");
        // The popup of a bonus item found: it shows for a moment, then goes.
        m_scenes.add("bonus_items", R"(<s><window_test_anim name="look">
            <animation name="appear" speed="0.5"/><animation name="working" speed="0.5"/>
            <animation name="disappear" speed="0.5"/></window_test_anim></s>)");
        m_scenes.add("extra_room", R"(<s><object name="playextra" marker="playextra"/></s>)");
        m_scenes.add("diary", R"(<s><object name="pages"><object name="page_1"/></object>
            <object name="left"/><object name="right"/><object name="back" marker="back"/></s>)");
        // The yes/no question a script asks, answered by its buttons.
        m_scenes.add("window_yn", R"(<s><text name="t" marker="title"/><text name="m" marker="message"/>
            <button name="y" marker="yes"/><button name="n" marker="no"/></s>)");
        m_scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/></s>)");
        m_scenes.add("field_3", R"(<s>
            <window_test_anim name="groups"><animation name="things" speed="1"/></window_test_anim>
            <window_test_anim name="e_c" marker="coin"><animation name="found" speed="1"/></window_test_anim>
            <text name="ispy_text_1"/><text name="ispy_text_2"/>
            </s>)");
        m_scenes.add("field_4",
                     R"(<s><object name="holder" marker="root"/><clip_rect name="clip" marker="clip_rect"/></s>)");
        m_scenes.add("main_menu", R"(<s><text name="w" marker="welcome"/><button name="start" marker="start"/></s>)");
        m_scenes.add("mgame_t", R"(<s><object name="frame"/></s>)");
        // The name box a script asks with, and a comics of one page.
        m_scenes.add("window_create", R"(<s><text name="t" marker="title"/><text name="m" marker="message"/>
            <text name="edit_field" marker="edit_field"/><button name="ok" marker="ok"/>
            <button name="cancel" marker="cancel"/></s>)");
        m_scenes.add("comics", R"(<s><object name="frame"/></s>)");
        m_scenes.add("comics_page", R"(<s><object name="picture"/></s>)");
        m_scenes.add("window_found",
                     R"(<s><object name="back" marker="back"/><object name="text" marker="message" font_id="0"/></s>)");
        // One line said by a speaker who moves in and out.
        write(
            "game_pack/dialogues.xml",
            R"(<d><location name="loc_a"><dialog name="hello"><line name="Hero" text="Hello."/></dialog></location></d>)");
        m_scenes.add("dialog_window_hero", R"(<s><window_test_anim name="look">
            <animation name="move_in" speed="0.5"/><animation name="move_out" speed="0.5"/>
            </window_test_anim><object name="cloud"><text name="text"/></object></s>)");
        // A stand-in movie whose "movie" animation runs half a second.
        cGameScene::instance()->registerCreator(NameId("movie_player"), &createObject<windowtest::cAnimatedObject>);
        m_scenes.add("movie_player", R"(<s>
            <movie_player name="movie" marker="movie"><animation name="movie" speed="0.5"/></movie_player></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        prepareGame();
        state->panelShown = true;
    }
    // What a test game needs beside its content.
    void prepareGame() {
        registerHintActorType(*cGameScene::instance());
        m_game->minigameCreators()[NameId("mgame_t")] = [](const NameId& name, cGameObject* parent) {
            return new cPlainMinigame(name, parent);
        };
        cMessageBox::createWindows();
        cAchivementsManager::instance()->reloadScript();
        aimStraightDown();
    }

    // The game starts at loc_a behind the black screen, as a new game does.
    void begin() {
        state->currentLocationName = "loc_a";
        m_game->setGameInProgress(true);
        m_game->beginGame();
    }

    // One game frame; the panel's gem and the map's places get a box to be clicked by too.
    void frame() override {
        PlayedGameFixture::frame();
        const cBox box({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f});
        if (cGamePanel* panel = m_game->panel())
            if (cGameObject* gem = panel->findByMarker(std::string("gem"))) gem->transform().collision().setLocalBox(box);
        if (cMapWindow* map = cMapWindow::openWindow())
            if (cGameObject* places = map->findByMarker(std::string("buttons")))
                for (cGameObject* place : places->children()) place->transform().collision().setLocalBox(box);
        if (!state->pendingMovie.empty()) m_movieAsked = true;
    }
    // Runs a function of the room's script with its handle, as a game event addressed to it does.
    void poke(const char* function, const std::string& room = "loc_a") {
        state->gameEvents["test_poke"] = room + "." + function;
        m_game->fireGameEvent("test_poke");
    }

    // Charges the panel's hint button and presses it, as a player does once it lights up.
    void pressChargedHint() {
        auto* button = dynamic_cast<cHintActor*>(m_game->panel()->findByMarker(std::string("hint_region")));
        ASSERT_NE(button, nullptr);
        state->hintClock = 1.0f;
        button->reevaluate();
        ASSERT_EQ(button->state(), cHintInterface::kCharged);
        button->press();
    }

    // The room's search runs, built since the room last ran (a click before that rebuild is no find).
    bool searchBuilt() const {
        return m_game->panel() && m_game->panel()->ispySearch()->isRunning() && !state->hiddenObjectsChanged;
    }
    // What the player sees, for the failure messages.
    std::string seen() const {
        std::string out = "game " + std::string(m_game->gameInProgress() ? "on" : "off");
        if (const cGameLocation* location = current()) {
            out += ", room " + location->name().toString() + " state " + std::to_string(location->state()) +
                   (location->isVisible() ? " visible" : " hidden");
            if (const cGameLocation* sub = location->subLocation())
                out += ", close-up " + sub->name().toString() + " state " + std::to_string(sub->state()) +
                       (sub->isVisible() ? " visible" : " hidden");
        } else {
            out += ", no room";
        }
        if (m_game->fader()->isVisible()) out += ", black screen";
        if (m_game->runningMinigame()) out += ", minigame";
        const cSceneWindow* menu = m_game->holder(cGame::kMainMenu).window();
        if (menu && menu->isVisible()) out += ", menu state " + std::to_string(menu->state());
        return out + ", want " + state->currentLocationName;
    }
    // The close-ups over the current room, outermost first; one not shown carries its state.
    std::string closeUps() const {
        std::string out;
        const cGameLocation* location = current();
        for (const cGameLocation* sub = location ? location->subLocation() : nullptr; sub; sub = sub->subLocation()) {
            if (!out.empty()) out += ">";
            out += sub->name().toString();
            if (sub->state() != cSceneWindow::kShown || !sub->isVisible())
                out += "(" + std::to_string(sub->state()) + ")";
        }
        return out;
    }
    std::string caseVar(const std::string& key) { return state->variables[NameId("case")][key]; }
    static int runs(const std::string& handler) { return g_runs.counts[handler]; }
    // The slot written now is what a fresh game continues from: the program ends, starts again on
    // the same profile, and the main menu's play takes the player back to the room saved, which
    // shows (with its minigame, when one was open) and answers its script.
    void continueFromSave(const Outcome& want, bool minigameBack = true, bool running = true) {
        // A game sent to the main menu continues in the room it left.
        const std::string room = want.room ? want.room : state->currentLocationName;
        if (running) {
            ASSERT_TRUE(state->save());
        }
        startAgain(running);
        ASSERT_NE(state, nullptr) << "no profile after the restart";
        ASSERT_NO_FATAL_FAILURE(prepareGame());
        EXPECT_EQ(state->currentLocationName, room) << "the save names another room";
        // The handlers stay as they were saved, but move the player no more.
        state->variables[NameId("case")]["how"] = "";
        m_game->startNewGame();
        EXPECT_TRUE(until([&] {
            if (!cSceneLoaderBase::waitForAll(0) || !shown(room.c_str())) return false;
            const bool minigameUp =
                m_game->runningMinigame() && cMinigame::current && cMinigame::current->state() == cSceneWindow::kShown;
            return minigameUp == (want.minigame && minigameBack);
        })) << "the saved room does not come back: " << seen();
        state->variables[NameId("case")]["ticked"] = "";
        poke("tick", room);
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(caseVar("ticked"), "x") << "the room continued does not play";
        EXPECT_TRUE(shown(room.c_str())) << seen();
    }

    // Whether a script asked for a movie (game_movie names it until it has played).
    bool m_movieAsked = false;
};

// ---- The table ----

enum class How { kRunOther, kRunSame, kMenu, kSub, kRestart, kMinigame, kMovie, kNewGame };

struct Binding {
    How how;
    const char* name;  // the value of "case.how" and the case's name
};
const Binding kBindings[] = {
    {How::kRunOther, "run_other"}, {How::kRunSame, "run_same"},  {How::kMenu, "menu"},   {How::kSub, "sub"},
    {How::kRestart, "restart"},    {How::kMinigame, "minigame"}, {How::kMovie, "movie"},
    {How::kNewGame, "new_game"},  // game_restart, then game_new_game
};

// How the engine comes to call the handler; each starts from loc_a shown.
enum class Provoke {
    kArrival,       // the room's own arrival (set-up, run, the arrival event)
    kLeave,         // the player leaves for loc_d
    kClickKey,      // a click on the key
    kHoldAndUse,    // the lamp held and used on the key
    kWait,          // frames pass
    kFindCoin,      // a click on the coin of the search
    kMinigameWon,   // a minigame of the room is won
    kMinigameSkip,  // the hint button skips a minigame of the room
    kMovie,         // a movie plays to its end
    kDialog,        // a dialog that does not exist ends at once
    kTalk,          // a dialog of one line is clicked through
    kItemsFound,    // the found window is confirmed with a click
    kItemsOwed,     // the room finds a confirmation still owed (the found window went unconfirmed)
    kCloseUpClick,  // a close-up opened over the room, and a click on its knob
    kCloseUpClose,  // a close-up opened over the room, and a press outside it closes it
    kPoke,          // the room's function named by the case runs, then frames pass
    kHoldAndLeave,  // the lamp held, and the player leaves for loc_d
    kHoldAndMenu,   // the lamp held, and the player goes back to the main menu
    kHoldAndQuit,   // the lamp held, and the program ends (the room is destroyed holding it)
    kFreeze,        // the panel's freeze box is ticked
    kMinigameOpen,  // a minigame of the room opens
    kAnswerYes,     // the room asks a yes/no question, answered yes
    kAnswerNo,      // the same, answered no
    kStandby,       // the search runs untouched until its standby
    kSpecialClick,  // a click on the panel's special object
    kNewGame,       // a new game starts from the main menu
    kDiaryOpen,     // the panel's diary button opens the diary
    kDiaryClose,    // the diary, opened, is left by its way back
    kMapOpen,       // the panel's map button opens the travel map
    kMapClose,      // the map, opened, is closed by its button
    kMapPress,      // the map, opened, and a click on its place loc_b
    kBonusAndLeave,  // the last bonus item found, and the player leaves for loc_d (its popup goes with the room)
    kTakeItem,       // an item given to the strip is taken in hand there
    kExtraGame,      // the game completed, the extras room's extra game is played
    kHint,           // the hint button, charged, pressed in the room (no minigame runs)
    kAskText,        // the room asks for a text, and the name box is cancelled
    kComics,         // a comics of one page opens, and a click turns it
};

struct Trigger {
    const char* name;  // the value of "case.on"
    Provoke provoke;
    const char* event;           // a game event that calls h_event, or null
    const char* poke = nullptr;  // the room's function that kPoke runs
};
const Trigger kTriggers[] = {
    {"onLoadLocation", Provoke::kArrival, nullptr},
    {"onRunLocation", Provoke::kArrival, nullptr},
    {"onStopLocation", Provoke::kLeave, nullptr},
    {"on_click", Provoke::kClickKey, nullptr},
    {"on_inventory", Provoke::kHoldAndUse, nullptr},
    {"on_exit", Provoke::kLeave, nullptr},
    {"on_timeout", Provoke::kWait, nullptr},
    {"timer", Provoke::kWait, nullptr},
    {"on_ispy_end", Provoke::kFindCoin, nullptr},
    {"picked", Provoke::kFindCoin, nullptr},  // the hidden-object click callback
    {"on_mouse_up", Provoke::kClickKey, nullptr},
    {"on_mouse_up_at_leave", Provoke::kLeave, nullptr},  // left unanswered, it is called as the room goes
    {"on_location_loaded", Provoke::kArrival, "on_location_loaded"},
    {"on_dialog_end", Provoke::kTalk, "on_dialog_end"},
    {"on_dialog_end_unknown", Provoke::kDialog, "on_dialog_end"},
    {"on_minigame_won", Provoke::kMinigameWon, "on_minigame_won"},
    {"on_skip_mg", Provoke::kMinigameSkip, "on_skip_mg"},
    {"on_movie_played", Provoke::kMovie, "on_movie_played"},
    {"on_items_acquired", Provoke::kItemsFound, "on_items_acquired"},
    {"on_items_acquired_owed", Provoke::kItemsOwed, "on_items_acquired"},
    {"closeup_click", Provoke::kCloseUpClick, nullptr},  // "on_click" of a close-up
    {"closeup_stop", Provoke::kCloseUpClose, nullptr},   // "onStopLocation" of a close-up
    {"onReleaseCursor_stop", Provoke::kHoldAndLeave, nullptr},
    {"onReleaseCursor_menu", Provoke::kHoldAndMenu, nullptr},
    {"onReleaseCursor_quit", Provoke::kHoldAndQuit, nullptr},
    {"on_freeze", Provoke::kFreeze, nullptr},
    {"sequence", Provoke::kPoke, nullptr, "start_sequence"},  // the animation sequence's callback
    {"loc_call", Provoke::kPoke, nullptr, "call_it"},
    {"on_main_menu", Provoke::kPoke, "on_main_menu", "to_menu"},
    {"on_minigame_start", Provoke::kMinigameOpen, "on_minigame_start"},
    {"on_minigame_complete", Provoke::kMinigameWon, "on_minigame_complete"},
    {"on_minigame_stop", Provoke::kMinigameWon, "on_minigame_stop"},
    {"on_end_comics", Provoke::kPoke, nullptr, "comics_without_pages"},
    {"on_mb_yes", Provoke::kAnswerYes, "on_mb_yes"},
    {"on_mb_no", Provoke::kAnswerNo, "on_mb_no"},
    {"onIspyStandby", Provoke::kStandby, "onIspyStandby"},
    {"onApplyAchivement_search", Provoke::kFindCoin, nullptr},  // the value a search's end reports
    {"onApplyAchivement_movie", Provoke::kMovie, nullptr},      // the value a movie's end reports
    {"onAddAchivement", Provoke::kPoke, nullptr, "award"},
    {"onGameSpecial", Provoke::kSpecialClick, nullptr},
    {"on_start_game", Provoke::kNewGame, nullptr},
    {"on_diary_open", Provoke::kDiaryOpen, "on_diary_open"},
    {"on_diary_close", Provoke::kDiaryClose, "on_diary_close"},
    {"on_map_open", Provoke::kMapOpen, "on_map_open"},
    {"on_map_close", Provoke::kMapClose, "on_map_close"},
    {"onElementPressed", Provoke::kMapPress, nullptr},
    {"onCollectAll", Provoke::kBonusAndLeave, nullptr},
    {"on_change_item", Provoke::kTakeItem, "on_change_item"},
    {"onExtraGame", Provoke::kExtraGame, nullptr},
    {"game_ask_text", Provoke::kAskText, nullptr},                           // the answer's function
    {"sequence_abort", Provoke::kPoke, nullptr, "abort_sequence"},           // the callback of an aborted sequence
    {"no_help", Provoke::kHint, nullptr},                                    // the value a hint reports
    {"on_minigame_won_hint", Provoke::kHint, "on_minigame_won"},             // the event a hint fires
    {"setup_onLoadLocation", Provoke::kPoke, nullptr, "edit_d"},             // loc_d built for its set-up alone
    {"on_end_comics_pages", Provoke::kComics, "on_end_comics"},              // comics with a page, to their end
    {"onAddAchivement_search", Provoke::kFindCoin, nullptr},                 // an award at a search's end
    {"onAddAchivement_movie", Provoke::kMovie, nullptr},                     // an award at a movie's end
};

void PrintTo(const Trigger& trigger, std::ostream* out) { *out << trigger.name; }
void PrintTo(const Binding& binding, std::ostream* out) { *out << binding.name; }

Outcome expected(const Trigger& trigger, const Binding& binding) {
    // On the way back to the main menu the game leaves whatever the handler asks for: the menu
    // comes. The room stopped there lets go of its held object; a new game asked then begins instead.
    if (trigger.provoke == Provoke::kHoldAndMenu)
        return binding.how == How::kNewGame ? Outcome{"loc_n"} : Outcome{nullptr};
    if (std::string(trigger.name) == "on_main_menu") return {nullptr};
    // A new game has no room yet when it starts: nothing opens over one.
    if (trigger.provoke == Provoke::kNewGame && (binding.how == How::kSub || binding.how == How::kMinigame))
        return {"loc_a"};
    // A room built for its set-up alone is never shown: nothing opens over it.
    if (trigger.provoke == Provoke::kPoke && std::string(trigger.poke) == "edit_d" &&
        (binding.how == How::kSub || binding.how == How::kMinigame))
        return {"loc_a"};
    // The extra game begins in loc_n unless the handler chose a room.
    if (trigger.provoke == Provoke::kExtraGame) {
        if (binding.how == How::kRunOther) return {"loc_b"};
        if (binding.how == How::kRunSame) return {"loc_a"};
        return {"loc_n", "", false, binding.how == How::kMovie};
    }
    // A minigame that has just started stays open over its room, and opens again when the room runs
    // again; a close-up asked for opens beside it.
    if (trigger.provoke == Provoke::kMinigameOpen && binding.how != How::kRunOther && binding.how != How::kMenu &&
        binding.how != How::kNewGame)
        return {"loc_a", binding.how == How::kSub ? "loc_c" : "", true, binding.how == How::kMovie};
    // The main script answers the popup that goes with the room left, once the next room is current:
    // what it opens, it opens there.
    if (trigger.provoke == Provoke::kBonusAndLeave && (binding.how == How::kSub || binding.how == How::kMinigame))
        return {"loc_d", binding.how == How::kSub ? "loc_c" : "", binding.how == How::kMinigame};
    const bool leaving = trigger.provoke == Provoke::kLeave || trigger.provoke == Provoke::kHoldAndLeave ||
                         trigger.provoke == Provoke::kBonusAndLeave;
    // loc_game opens nothing while a minigame object exists, and the won or skipped one still does.
    const bool minigameOpen = trigger.provoke == Provoke::kMinigameWon || trigger.provoke == Provoke::kMinigameSkip;
    // A room that is being left stays left: only another change of room takes the player elsewhere.
    const char* here = leaving ? "loc_d" : "loc_a";
    // A close-up clicked in stays open; one that closed stays closed.
    const bool inCloseUp = trigger.provoke == Provoke::kCloseUpClick;
    const bool closing = trigger.provoke == Provoke::kCloseUpClose;
    const char* open = inCloseUp ? "loc_c" : "";
    switch (binding.how) {
        case How::kRunOther: return {"loc_b"};
        case How::kRunSame: return {"loc_a", open};
        case How::kMenu: return {nullptr};
        case How::kSub: return {here, leaving || closing ? "" : inCloseUp ? "loc_c>loc_e" : "loc_c"};
        case How::kRestart: return {here, open};
        case How::kMinigame: return {here, open, !leaving && !minigameOpen && !closing};
        case How::kMovie: return {here, open, false, true};
        case How::kNewGame: return {"loc_n"};
    }
    return {here};
}

class ScriptReentry : public ReentryFixture, public ::testing::WithParamInterface<std::tuple<Trigger, Binding>> {};

std::string caseName(const ::testing::TestParamInfo<std::tuple<Trigger, Binding>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

}  // namespace

TEST_P(ScriptReentry, TheGameEndsWhereTheHandlerSentThePlayer) {
    const Trigger& trigger = std::get<0>(GetParam());
    const Binding& binding = std::get<1>(GetParam());
    const std::string on = trigger.name;

    state->variables[NameId("case")]["on"] = on;
    if (on == "on_ispy_end" || on == "picked" || on == "onApplyAchivement_search" || on == "onAddAchivement_search" ||
        on == "onIspyStandby") {
        cIspyState& record = state->hiddenObjectScenes["loc_a"];
        record.itemPaths = on == "picked" || on == "onIspyStandby" ? std::vector<std::string>{"coin", "ring"}
                                                                    : std::vector<std::string>{"coin"};
        state->hiddenObjectsChanged = true;
    }
    if (trigger.event) state->gameEvents[trigger.event] = "loc_a.h_event";
    // The handler moves the player only once it is reached: the arrival cases move at once.
    const bool atArrival = trigger.provoke == Provoke::kArrival || trigger.provoke == Provoke::kNewGame ||
                           trigger.provoke == Provoke::kExtraGame;
    if (atArrival) state->variables[NameId("case")]["how"] = binding.name;

    if (trigger.provoke == Provoke::kExtraGame) {
        // From the extras room, with the story completed: the extra game starts anew.
        state->variables[NameId("global")]["game_complete"] = "true";
        poke("keep_case", "main");
        auto* room = new cExtraRoomWindow(NameId("extra_room"), nullptr);
        room->show();
        cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        frame();
        room->findByMarker(std::string("playextra"))->fireEvent(NameId("on_click"));
    } else if (trigger.provoke == Provoke::kNewGame) {
        // The main menu's new game, with nothing saved yet: "on_start_game" takes the player in.
        state->currentLocationName.clear();
        m_game->startNewGame();
    } else {
        begin();
    }
    if (!atArrival) {
        ASSERT_TRUE(until([&] { return shown("loc_a"); })) << "loc_a never came";
        state->variables[NameId("case")]["how"] = binding.name;
        switch (trigger.provoke) {
            case Provoke::kLeave: poke("leave_for_d"); break;
            case Provoke::kClickKey: click(0.0f); break;
            case Provoke::kHoldAndUse:
                poke("hold_lamp");
                click(0.0f);
                break;
            case Provoke::kFindCoin:
                ASSERT_TRUE(until([&] { return searchBuilt(); }));
                click(200.0f);
                break;
            case Provoke::kMinigameWon:
            case Provoke::kMinigameSkip: {
                state->variables[NameId("case")]["how"] = "";
                m_game->openMinigame(current(), "mgame_t");
                cMinigame* minigame = cMinigame::current;
                ASSERT_NE(minigame, nullptr);
                ASSERT_TRUE(until([&] { return minigame->state() == cSceneWindow::kShown; }));
                state->variables[NameId("case")]["how"] = binding.name;
                if (trigger.provoke == Provoke::kMinigameWon) {
                    minigame->complete();
                } else {
                    // The hint button, charged, pressed while the minigame runs.
                    pressChargedHint();
                    if (HasFatalFailure()) return;
                }
                break;
            }
            case Provoke::kMovie: m_game->playMovie("intro"); break;
            case Provoke::kDialog: poke("queue_dialog"); break;
            case Provoke::kTalk: {
                poke("talk");
                const cDialogManager* dialogs = m_game->dialogManager();
                ASSERT_TRUE(until([&] { return dialogs->running() && dialogs->remainingLines() == 0; }))
                    << "the line never showed";
                click(-500.0f);
                break;
            }
            case Provoke::kItemsFound:
                poke("find_coin");
                ASSERT_TRUE(until([] {
                    return cFoundWindow::current() && cFoundWindow::current()->state() == cSceneWindow::kShown;
                })) << "the found window never showed";
                click(-500.0f);
                break;
            case Provoke::kItemsOwed: state->itemsAcquiredPending = true; break;
            case Provoke::kPoke: poke(trigger.poke); break;
            case Provoke::kHoldAndLeave:
                poke("hold_lamp");
                poke("leave_for_d");
                break;
            case Provoke::kHoldAndMenu:
                poke("hold_lamp");
                poke("to_menu");
                break;
            case Provoke::kHoldAndQuit: {
                // The quit saves, then the game goes down with the room and its held lamp: whatever the
                // handler asks then is not played, and the next start continues from the save.
                poke("hold_lamp");
                frame();
                ASSERT_TRUE(state->save());
                m_game->shutdown();
                EXPECT_EQ(runs(on), 1) << "the handler ran once, as the room went";
                ASSERT_NO_FATAL_FAILURE(continueFromSave({"loc_a"}, false, false));
                return;
            }
            case Provoke::kFreeze: {
                cGameObject* box = m_game->panel()->findByMarker(std::string("freeze"));
                ASSERT_NE(box, nullptr);
                box->fireEvent(NameId("on_check"));
                break;
            }
            case Provoke::kMinigameOpen: m_game->openMinigame(current(), "mgame_t"); break;
            case Provoke::kAnswerYes:
            case Provoke::kAnswerNo: {
                state->variables[NameId("case")]["how"] = "";
                poke("ask");
                ASSERT_TRUE(until([] {
                    return cMessageBox::yesNoBox() && cMessageBox::yesNoBox()->state() == cSceneWindow::kShown;
                })) << "the question never showed";
                state->variables[NameId("case")]["how"] = binding.name;
                // Enter answers yes, Escape no; the box is the camera's, which takes input again for it.
                const SDL_Scancode key = trigger.provoke == Provoke::kAnswerYes ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE;
                cGameScene::instance()->camera()->setEnabled(true);
                inputtest::sendKey(key, true);
                frame();
                inputtest::sendKey(key, false);
                frame();
                cGameScene::instance()->camera()->setEnabled(false);
                break;
            }
            case Provoke::kStandby: ASSERT_TRUE(until([&] { return searchBuilt(); })); break;
            case Provoke::kSpecialClick:
                state->variables[NameId("case")]["how"] = "";
                poke("specials");
                frame();
                state->variables[NameId("case")]["how"] = binding.name;
                click(400.0f);
                break;
            case Provoke::kTakeItem: {
                poke("give_ring");
                cInventoryStrip& strip = m_game->panel()->strip();
                ASSERT_TRUE(until([&] { return !strip.items().empty(); })) << "the item never reached the strip";
                strip.select(strip.items().front());
                break;
            }
            case Provoke::kBonusAndLeave:
                poke("last_bonus");
                frame();
                poke("leave_for_d");
                break;
            case Provoke::kDiaryOpen:
                state->diaryPages = {"page_1"};
                m_game->openDiary();
                break;
            case Provoke::kDiaryClose: {
                state->diaryPages = {"page_1"};
                state->variables[NameId("case")]["how"] = "";
                m_game->openDiary();
                ASSERT_TRUE(until([&] {
                    const cSceneWindow* diary = m_game->holder(cGame::kDiary).window();
                    return diary && diary->state() == cSceneWindow::kShown;
                })) << "the diary never showed";
                state->variables[NameId("case")]["how"] = binding.name;
                m_game->holder(cGame::kDiary).window()->findByMarker(std::string("back"))->fireEvent(NameId("on_click"));
                break;
            }
            case Provoke::kMapOpen:
                m_game->panel()->findByMarker(std::string("map"))->fireEvent(NameId("on_click"));
                break;
            case Provoke::kMapClose:
            case Provoke::kMapPress: {
                state->mapPlaces = {"loc_b"};
                state->variables[NameId("case")]["how"] = "";
                m_game->panel()->findByMarker(std::string("map"))->fireEvent(NameId("on_click"));
                ASSERT_TRUE(until([] { return cMapWindow::openWindow() && cMapWindow::openWindow()->state() == cSceneWindow::kShown; }))
                    << "the map never showed";
                state->variables[NameId("case")]["how"] = binding.name;
                if (trigger.provoke == Provoke::kMapClose) {
                    cMapWindow::openWindow()->findByMarker(std::string("close"))->fireEvent(NameId("on_click"));
                } else {
                    // The place is pointed at (it lights up), then pressed.
                    pointAt(500.0f);
                    frame();
                    frame();
                    click(500.0f);
                }
                break;
            }
            case Provoke::kCloseUpClick:
            case Provoke::kCloseUpClose:
                state->variables[NameId("case")]["how"] = "";
                poke("open_c");
                ASSERT_TRUE(until([&] { return closeUps() == "loc_c"; })) << "the close-up never came";
                state->variables[NameId("case")]["how"] = binding.name;
                click(trigger.provoke == Provoke::kCloseUpClick ? 0.0f : -500.0f);
                break;
            case Provoke::kHint:
                pressChargedHint();
                if (HasFatalFailure()) return;
                break;
            case Provoke::kAskText: {
                state->variables[NameId("case")]["how"] = "";
                poke("ask_name");
                ASSERT_TRUE(until([] {
                    return cMessageBox::textBox() && cMessageBox::textBox()->state() == cSceneWindow::kShown;
                })) << "the name box never showed";
                state->variables[NameId("case")]["how"] = binding.name;
                cMessageBox::textBox()->findByMarker(std::string("cancel"))->fireEvent(NameId("on_click"));
                break;
            }
            case Provoke::kComics:
                state->variables[NameId("case")]["how"] = "";
                poke("comics_with_a_page");
                ASSERT_TRUE(until([&] {
                    const auto* comics = dynamic_cast<const cComicsWindow*>(m_game->holder(cGame::kComics).window());
                    return comics && comics->page() && comics->page()->state() == cSceneWindow::kShown;
                })) << "the comics page never showed";
                state->variables[NameId("case")]["how"] = binding.name;
                ASSERT_TRUE(until([&] {
                    if (runs(on) > 0) return true;
                    click(-500.0f);
                    return false;
                })) << "the comics never ended";
                break;
            case Provoke::kArrival:
            case Provoke::kNewGame:
            case Provoke::kExtraGame:
            case Provoke::kWait: break;
        }
    }
    ASSERT_TRUE(until([&] { return runs(on) > 0; })) << "the handler never ran";

    // Time stands still in a frozen room (what opens over it waits too): the player lets it go on.
    if (trigger.provoke == Provoke::kFreeze) {
        for (int i = 0; i < 5; ++i) frame();
        if (current() && current()->isFrozen())
            m_game->panel()->findByMarker(std::string("freeze"))->fireEvent(NameId("on_check"));
    }

    const Outcome want = expected(trigger, binding);
    const auto settled = [&] {
        if (cSceneLoaderBase::waitForAll(0) == false) return false;
        // The movie asked for has played to its end.
        if (want.movie && (!m_movieAsked || !state->pendingMovie.empty() || m_game->moviePlayer()->isVisible()))
            return false;
        if (!want.room) {
            const cSceneWindow* menu = m_game->holder(cGame::kMainMenu).window();
            return !m_game->gameInProgress() && !current() && menu && menu->isVisible() &&
                   menu->state() == cSceneWindow::kShown;
        }
        if (!shown(want.room) || !m_game->gameInProgress()) return false;
        if (closeUps() != want.closeUps) return false;
        const bool minigameUp =
            m_game->runningMinigame() && cMinigame::current && cMinigame::current->state() == cSceneWindow::kShown;
        if (want.minigame != minigameUp) return false;
        return true;
    };
    EXPECT_TRUE(until(settled)) << "not where the handler sent the player: " << seen();
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_TRUE(settled()) << "and does not stay there: " << seen();
    EXPECT_EQ(runs(on), 1) << "the handler ran once";
    // A new game clears what the handler wrote into the game state; the count kept in it says the same otherwise.
    if (binding.how != How::kNewGame) {
        EXPECT_EQ(caseVar(on), "x");
    }
    if (want.room) {
        EXPECT_EQ(state->currentLocationName, want.room);
        EXPECT_EQ(roomsStaying(), 1) << "one room in the scene";
    } else {
        EXPECT_EQ(roomsStaying(), 0);
        EXPECT_FALSE(m_game->fader()->isVisible()) << "a black screen stays over the main menu";
    }
    // A room restarted keeps its visit, not its save: the next visit is a first one.
    EXPECT_NO_FATAL_FAILURE(continueFromSave(want, binding.how != How::kRestart));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptReentry,
                         ::testing::Combine(::testing::ValuesIn(kTriggers), ::testing::ValuesIn(kBindings)), caseName);

// ---- A search's end that moves the player on ----

namespace {

class SearchEndMovesOn : public ReentryFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(SearchEndMovesOn, TheEndRunsOnceAndTheNextRoomShows) {
    state->variables[NameId("case")]["on"] = "on_ispy_end";
    cIspyState& record = state->hiddenObjectScenes["loc_a"];
    record.itemPaths = {"coin", "ring"};
    record.type = GetParam();
    state->hiddenObjectsChanged = true;
    begin();
    ASSERT_TRUE(until([&] { return shown("loc_a") && searchBuilt(); }));
    state->variables[NameId("case")]["how"] = "run_other";
    cIspyController* search = m_game->panel()->ispySearch();
    // Every item found once, whatever the strategy keeps in its list.
    const std::vector<cGameObject*> items = search->items();
    ASSERT_EQ(items.size(), 2u);
    for (cGameObject* item : items) search->collect(item);
    ASSERT_TRUE(search->completePending());
    EXPECT_TRUE(until([&] { return shown("loc_b"); })) << "the next room never showed";
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(caseVar("on_ispy_end"), "x") << "the end ran once";
    EXPECT_EQ(state->previousLocationName, "loc_a");
    EXPECT_EQ(state->hiddenObjectScenes.count("loc_a"), 0u);
    EXPECT_EQ(search->strategy(), nullptr);
    EXPECT_FALSE(search->completePending());
    EXPECT_NO_FATAL_FAILURE(continueFromSave({"loc_b"}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, SearchEndMovesOn,
                         ::testing::Values("ispy_field_text", "ispy_selection", "ispy_image", "ispy_collection"));
