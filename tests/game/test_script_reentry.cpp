// Scripts that change where the player is from inside the engine's own step: every callback and
// event the game calls (in a room and in a close-up over it), crossed with every binding that moves
// the player (another room, the same room, the main menu, a close-up, a restart of the room, a
// minigame, a movie), played in whole game frames. Each case ends with the game running and the
// expected room or screen shown, the handler run once and a save that reads back. A search's end
// that moves the player on ends once, whatever its strategy.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/cByteReader.h"
#include "game/cFader.h"
#include "game/cFoundWindow.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cIspyController.h"
#include "minigames/cMinigame.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/cDialogManager.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The room under test. Every handler goes through act(), which counts its calls under the handler's
// name in the scope "case" and then moves the player as the variable "case.how" says. The variable
// "case.on" names the one handler the set-up installs.
const char* const kActScript = R"(
function bump(name) game_set_var("case", name, game_get_var("case", name) .. "x") end
function act(h, who)
  bump(who)
  local how = game_get_var("case", "how")
  if how == "run_other" then game_location_run("loc_b")
  elseif how == "run_same" then game_location_run("loc_a")
  elseif how == "menu" then game_to_main_menu()
  elseif how == "sub" then loc_sub_loc(h, closeup)
  elseif how == "restart" then game_restart_loc("loc_a")
  elseif how == "minigame" then loc_game(h, "mgame_t")
  elseif how == "movie" then game_movie("intro")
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

class cPlainMinigame : public cMinigame {
public:
    using cMinigame::cMinigame;
};

class ReentryFixture : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "function on_start_game() end\n");
        write("game_pack/scripts/loc_a.lua", std::string(kActScript) + kRoomScript);
        write("game_pack/scripts/loc_c.lua", std::string(kActScript) + kCloseUpScript);
        for (const char* other : {"loc_b", "loc_d", "loc_e"})
            write((std::string("game_pack/scripts/") + other + ".lua").c_str(), "function onLoadLocation(h) end\n");
        windowtest::registerAnimatedType();
        registerGeometryType(*cGameScene::instance());
        m_scenes.add("loc_a", kRoomScene);
        for (const char* other : {"loc_b", "loc_d", "loc_e"})
            m_scenes.add(other, R"(<s><object name="background"/></s>)");
        m_scenes.add("loc_c",
                     R"(<s><object name="background"/><object name="knob" local="1 0 0 0 1 0 0 0 1 0 0 5"/></s>)");
        m_scenes.add("games_panel", R"(<s>
            <object name="inv_panel"/>
            <hint_actor name="hint_button" marker="hint_region"/>
            <window_test_anim name="ispy_panel">
              <animation name="show_ispy_panel" speed="0.5"/><animation name="hide_ispy_panel" speed="0.5"/>
              <animation name="new_ispy_panel" speed="0.5"/><animation name="complete" speed="0.5"/>
            </window_test_anim>
            </s>)");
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
        registerHintActorType(*cGameScene::instance());
        m_game->minigameCreators()[NameId("mgame_t")] = [](const NameId& name, cGameObject* parent) {
            return new cPlainMinigame(name, parent);
        };
        state->panelShown = true;
        // Without a graphics device the camera has no pick ray to give: the pointer points straight down.
        cGameScene::instance()->camera()->setEnabled(false);
        pointAt(-500.0f);
    }
    void TearDown() override {
        cSceneLoaderBase::waitForAll(60000);
        cGameScene::instance()->camera()->setEnabled(true);
        GameFolderFixture::TearDown();
    }

    // The game starts at loc_a behind the black screen, as a new game does.
    void begin() {
        state->currentLocationName = "loc_a";
        m_game->setGameInProgress(true);
        m_game->beginGame();
    }
    static void pointAt(float x) { cGameScene::instance()->pickRay() = {{x, 0.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}}; }

    // One game frame; every object of the open rooms gets a box to be clicked by.
    void frame() {
        m_game->update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (cGameLocation* location = m_game->currentLocation(); location; location = location->subLocation())
            for (cGameObject* child : location->children())
                child->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        if (!state->pendingMovie.empty()) m_movieAsked = true;
    }
    // Frames until the condition holds (true) or a generous deadline passes (false).
    bool until(const std::function<bool()>& done, int maxFrames = 1200) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void click(float x) {
        pointAt(x);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        frame();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        frame();
        frame();
        pointAt(-500.0f);
    }
    // Runs a function of the room's script with its handle, as a game event addressed to it does.
    void poke(const char* function) {
        state->gameEvents["test_poke"] = std::string("loc_a.") + function;
        m_game->fireGameEvent("test_poke");
    }

    // The room's search runs, built since the room last ran (a click before that rebuild is no find).
    bool searchBuilt() const {
        return m_game->panel() && m_game->panel()->ispySearch()->isRunning() && !state->hiddenObjectsChanged;
    }
    cGameLocation* current() const { return m_game->currentLocation(); }
    bool shown(const char* name) const {
        const cGameLocation* location = current();
        return location && location->name() == NameId(name) && location->state() == cSceneWindow::kShown &&
               location->isVisible() && !m_game->fader()->isVisible();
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
        if (menu && menu->isVisible()) out += ", menu";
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
    // The slot written now reads back whole.
    bool saveReadsBack() {
        if (!state->save()) return false;
        std::ifstream in(state->slotPath(), std::ios::binary);
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GameStateMembers saved;
        cByteReader reader(bytes.data(), bytes.size());
        return readSlotBody(saved, reader);
    }
    // The main rooms in the scene (close-ups and rooms on their way out not counted).
    static int roomsStaying() {
        int count = 0;
        for (cGameObject* child : cGameScene::instance()->root().children()) {
            const auto* location = dynamic_cast<const cGameLocation*>(child);
            if (location && !location->isLeaving() && !(child->flags() & cGameObject::kDeleteMe)) ++count;
        }
        return count;
    }

    // Whether a script asked for a movie (game_movie names it until it has played).
    bool m_movieAsked = false;
};

// ---- The table ----

enum class How { kRunOther, kRunSame, kMenu, kSub, kRestart, kMinigame, kMovie };

struct Binding {
    How how;
    const char* name;  // the value of "case.how" and the case's name
};
const Binding kBindings[] = {
    {How::kRunOther, "run_other"}, {How::kRunSame, "run_same"},  {How::kMenu, "menu"},   {How::kSub, "sub"},
    {How::kRestart, "restart"},    {How::kMinigame, "minigame"}, {How::kMovie, "movie"},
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
};

struct Trigger {
    const char* name;  // the value of "case.on"
    Provoke provoke;
    const char* event;  // a game event that calls h_event, or null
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
};

void PrintTo(const Trigger& trigger, std::ostream* out) { *out << trigger.name; }
void PrintTo(const Binding& binding, std::ostream* out) { *out << binding.name; }

// What the player should see once things settle.
struct Outcome {
    const char* room;           // null: the main menu
    const char* closeUps = "";  // the close-ups shown over the room, outermost first
    bool minigame = false;
    bool movie = false;
};

Outcome expected(const Trigger& trigger, const Binding& binding) {
    const bool leaving = trigger.provoke == Provoke::kLeave;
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
    if (on == "on_ispy_end" || on == "picked") {
        cIspyState& record = state->hiddenObjectScenes["loc_a"];
        record.itemPaths = on == "picked" ? std::vector<std::string>{"coin", "ring"} : std::vector<std::string>{"coin"};
        state->hiddenObjectsChanged = true;
    }
    if (trigger.event) state->gameEvents[trigger.event] = "loc_a.h_event";
    // The handler moves the player only once it is reached: the arrival cases move at once.
    const bool atArrival = trigger.provoke == Provoke::kArrival;
    if (atArrival) state->variables[NameId("case")]["how"] = binding.name;

    begin();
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
                    auto* button = dynamic_cast<cHintActor*>(m_game->panel()->findByMarker(std::string("hint_region")));
                    ASSERT_NE(button, nullptr);
                    state->hintClock = 1.0f;
                    button->reevaluate();
                    ASSERT_EQ(button->state(), cHintInterface::kCharged);
                    button->press();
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
            case Provoke::kCloseUpClick:
            case Provoke::kCloseUpClose:
                state->variables[NameId("case")]["how"] = "";
                poke("open_c");
                ASSERT_TRUE(until([&] { return closeUps() == "loc_c"; })) << "the close-up never came";
                state->variables[NameId("case")]["how"] = binding.name;
                click(trigger.provoke == Provoke::kCloseUpClick ? 0.0f : -500.0f);
                break;
            case Provoke::kArrival:
            case Provoke::kWait: break;
        }
    }
    ASSERT_TRUE(until([&] { return caseVar(on) != ""; })) << "the handler never ran";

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
    EXPECT_EQ(caseVar(on), "x") << "the handler ran once";
    if (want.room) {
        EXPECT_EQ(state->currentLocationName, want.room);
        EXPECT_EQ(roomsStaying(), 1) << "one room in the scene";
    } else {
        EXPECT_EQ(roomsStaying(), 0);
    }
    EXPECT_TRUE(saveReadsBack());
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
    EXPECT_TRUE(saveReadsBack());
}

INSTANTIATE_TEST_SUITE_P(Strategies, SearchEndMovesOn,
                         ::testing::Values("ispy_field_text", "ispy_selection", "ispy_image", "ispy_collection"));
