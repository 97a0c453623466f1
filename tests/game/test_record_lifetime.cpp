// A location's saved record dropped by the game while something still works on it: the paths that
// drop records (a restart of the place, a slot read into the game state, a new game) against what
// holds one (the current room, a close-up over the room, a close-up on its way out, a running search,
// a running minigame), and a room built on a loader thread before its hand-over, which holds none
// yet. The holder goes on with a record of its own, the game's record of that place is no longer the
// one it holds (after a restart the next visit is a first one); the room handed over afterwards
// takes the game's record as it is then; and the slot, loaded by a fresh game, holds what the row
// left in the game's records. The same drops made by a script on the way to the main menu (a handler of the minigame's
// stop, of the main menu, of the room's close) leave the place dropped. Played in whole game frames;
// under the address sanitizer a holder still working on a freed record would be reported.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "PlayedGameFixture.h"
#include "app/cScriptState.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "game/cLocationState.h"
#include "minigames/cMinigame.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneLoaderBase.h"
#include "support/GameTestKit.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Every room counts its set-ups under "setups", answers a click (which disables its key, so that the
// save tells which record took the click) and a search's end through callbacks kept in its record,
// and drops the place the test names when it is asked to.
std::string roomScript(const std::string& name, const std::string& extra) {
    return "local name = '" + name + "'\n" + R"(
function onLoadLocation(h)
  game_set_var("setups", name, game_get_var("setups", name) .. "x")
  loc_enable(h, true, "key", "coin", "knob")
  loc_set_callback(h, "on_click", "clicked")
  loc_set_callback(h, "on_ispy_end", "ended")
end
function clicked(h)
  game_set_var("clicks", name, game_get_var("clicks", name) .. "x")
  loc_enable(h, false, "key")
end
function ended(h) game_set_var("global", "ended", "x") end
function drop_place(h) game_restart_loc(game_get_var("test", "place")) end
)" + extra;
}

struct Row {
    const char* drop;  // restart: game_restart_loc; slot: a slot read; new_game: game_restart, game_new_game
    const char* held;  // room, arrival, closeup, leaving, search, minigame
    // When set, the drop is made on the way to the main menu, by a handler of this event (on_exit:
    // the room's callback as it closes), over a record of the place that only the game holds.
    const char* handler = nullptr;
};
void PrintTo(const Row& r, std::ostream* out) {
    *out << r.drop << " x " << r.held;
    if (r.handler) *out << " from " << r.handler;
}

const Row kRows[] = {
    {"restart", "room"},  {"restart", "arrival"},  {"restart", "closeup"},  {"restart", "leaving"},
    {"restart", "search"}, {"slot", "room"},       {"slot", "arrival"},     {"slot", "closeup"},
    {"slot", "leaving"},  {"slot", "search"},      {"new_game", "room"},    {"new_game", "arrival"},
    {"new_game", "closeup"}, {"new_game", "leaving"}, {"new_game", "search"},
    {"restart", "minigame"}, {"slot", "minigame"}, {"new_game", "minigame"},
    {"restart", "minigame", "on_minigame_stop"}, {"new_game", "minigame", "on_minigame_stop"},
    {"restart", "minigame", "on_main_menu"},     {"restart", "closeup", "on_main_menu"},
    {"restart", "minigame", "on_exit"},
};

// What the save holds of a place: visited (a record with its objects stored) or not, and of a
// visited one whether its key is enabled and which minigame is left open there.
struct Saved {
    const char* place;
    bool visited;
    bool keyEnabled = true;
    const char* minigame = "";
};

bool keyEnabled(const cLocationState& record) {
    ObjectStateTables tables;
    cByteReader in(record.objectStates.data(), record.objectStates.size());
    if (!tables.decode(in) || tables.records.empty()) return false;
    const ObjectRecord* key = findObjectRecord(tables, tables.records[0], ObjectPath("key"));
    return key && (key->flags & ObjectRecord::kEnabled);
}

class cPlainMinigame : public cMinigame {
public:
    using cMinigame::cMinigame;
};

// Runs a script made of body through its function run().
void runScript(const std::string& body) {
    cMemoryStream source = scenetest::streamOf("function run()\n" + body + "\nend\n");
    cScriptState script(NameId("record_lifetime_test"), source);
    script.call("run");
    script.clearStack();
}

class RecordLifetime : public PlayedGameFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        PlayedGameFixture::SetUp();
        write("game_pack/scripts/main.lua",
              "function on_start_game()\n"
              "  game_set_var('global', 'begun', game_get_var('global', 'begun') .. 'x')\n"
              "  game_location_run('loc_a')\nend\n"
              "function drop_place() game_restart_loc(game_get_var('test', 'place')) end\n");
        write("game_pack/scripts/loc_a.lua", roomScript("loc_a", "function open_c(h) loc_sub_loc(h, 'loc_c') end\n"));
        write("game_pack/scripts/loc_b.lua", roomScript("loc_b", ""));
        write("game_pack/scripts/loc_c.lua", roomScript("loc_c", ""));
        windowtest::registerAnimatedType();
        registerGeometryType(*cGameScene::instance());
        m_scenes.add("loc_a", kKeyAndCoinRoom);
        m_scenes.add("loc_b", kKeyAndCoinRoom);
        m_scenes.add("loc_c", kKeyAndCoinRoom);
        m_scenes.add("games_panel", kSearchPanelScene);
        m_scenes.add("mgame_t", R"(<s><object name="frame"/></s>)");
        m_scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/></s>)");
        m_scenes.add("main_menu", R"(<s><text name="w" marker="welcome"/><button name="start" marker="start"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        m_game->minigameCreators()[NameId("mgame_t")] = [](const NameId& name, cGameObject* parent) {
            return new cPlainMinigame(name, parent);
        };
        state->panelShown = true;
        state->difficulty = 1;
        aimStraightDown();
    }

    std::string var(const char* scope, const std::string& key) { return state->variables[NameId(scope)][key]; }
    cGameLocation* closeUp() const { return current() ? current()->subLocation() : nullptr; }
    bool closeUpShown() const { return closeUp() && closeUp()->state() == cSceneWindow::kShown; }
    // No close-up left over the room, not even one fading out.
    bool closeUpsGone() const {
        if (!current()) return false;
        for (const cGameObject* child : current()->children())
            if (dynamic_cast<const cGameLocation*>(child)) return false;
        return true;
    }
    void openCloseUp() {
        state->gameEvents["test_open"] = "loc_a.open_c";
        m_game->fireGameEvent("test_open");
    }
    bool travelTo(const char* name) {
        runScript(std::string("game_location_run('") + name + "')");
        return until([&] { return cSceneLoaderBase::waitForAll(0) && shown(name); });
    }
    // Whether the game's record of that place is the one given.
    bool gamesRecordIs(const char* name, const cLocationState* record) const {
        return state->locationStates.find(NameId(name)).get() == record;
    }
    bool atTheMainMenu() const {
        const cSceneWindow* menu = m_game->holder(cGame::kMainMenu).window();
        return cSceneLoaderBase::waitForAll(0) && !m_game->gameInProgress() && !current() && menu &&
               menu->isVisible() && menu->state() == cSceneWindow::kShown;
    }
    // The slot written now is loaded by a fresh game (the program ends and starts again on the same
    // profile), whose records hold of each place what the row left in the game's: a row fails when a
    // holder's record is saved in place of the game's, or when the room the player arrived in works
    // on a record the game no longer saves.
    void expectSaveReadsBack(std::initializer_list<Saved> places) {
        const std::string room = state->currentLocationName;
        ASSERT_TRUE(state->save());
        startAgain();
        ASSERT_NE(state, nullptr) << "no profile after the restart";
        EXPECT_EQ(state->currentLocationName, room);
        for (const Saved& want : places) {
            const std::shared_ptr<cLocationState> record = state->locationStates.find(NameId(want.place));
            const bool visited = record && !record->objectStates.empty();
            EXPECT_EQ(visited, want.visited) << want.place << (want.visited ? " is not" : " is") << " saved as visited";
            if (!visited || !want.visited) continue;
            EXPECT_EQ(keyEnabled(*record), want.keyEnabled) << want.place << "'s key in the save";
            EXPECT_EQ(record->pendingMinigame, want.minigame) << want.place << "'s minigame in the save";
        }
    }
    // The drop made on the way to the main menu by a handler of the row's event.
    void dropOnTheWayToTheMenu(const std::string& drop, const char* place, cGameLocation* holder);
};

void RecordLifetime::dropOnTheWayToTheMenu(const std::string& drop, const char* place, cGameLocation* holder) {
    const std::string handler = GetParam().handler;
    // The place gets a record that only the game holds (the room keeps its own): the handler's drop
    // frees it unless whoever still writes into it holds a share.
    runScript(std::string("game_restart_loc('") + place + "') game_enable_object('" + place + "', true, 'key')");
    ASSERT_EQ(state->locationStates.count(NameId(place)), 1u);
    ASSERT_FALSE(gamesRecordIs(place, holder->savedState()));
    state->variables[NameId("test")]["place"] = place;
    if (drop == "new_game") {
        runScript("game_restart() game_set_event('" + handler + "', 'main.game_new_game')");
    } else if (handler == "on_exit") {
        holder->savedState()->onExit = "drop_place";
    } else {
        runScript("game_set_event('" + handler + "', 'main.drop_place')");
    }
    runScript("game_to_main_menu()");

    // The player asked for the main menu, and gets it: a new game the handler began gives way to it
    // (as one begun by a handler of the menu itself does), its reset standing, its first room let go.
    EXPECT_TRUE(until([&] { return atTheMainMenu(); })) << "the game never reached the main menu";
    EXPECT_FALSE(m_game->fader()->isVisible()) << "a black screen stays over the main menu";
    if (drop == "new_game") {
        EXPECT_EQ(var("global", "begun"), "x") << "the handler's new game never began";
        expectSaveReadsBack({{"loc_a", false}, {"loc_b", false}, {"loc_c", false}});
        return;
    }
    EXPECT_EQ(state->locationStates.count(NameId(place)), 0u) << "the place the handler restarted has a record again";
    // The place stays restarted: the save holds nothing of it, and its next visit is a first one.
    if (std::string(place) == "loc_a") {
        expectSaveReadsBack({{"loc_a", false}, {"loc_b", false}, {"loc_c", false}});
    } else {
        expectSaveReadsBack({{"loc_a", true}, {place, false}});
    }
}

}  // namespace

TEST_P(RecordLifetime, TheHolderGoesOnWithARecordOfItsOwn) {
    const std::string drop = GetParam().drop;
    const std::string held = GetParam().held;
    if (held == "search") {
        state->hiddenObjectScenes["loc_a"].itemPaths = {"coin"};
        state->hiddenObjectsChanged = true;
    }
    state->currentLocationName = "loc_a";
    m_game->setGameInProgress(true);
    m_game->beginGame();
    ASSERT_TRUE(until([&] { return shown("loc_a"); })) << "loc_a never came";

    // The holder, and the place whose record is dropped.
    const char* place = "loc_a";
    cGameLocation* holder = current();
    if (held == "arrival") {
        place = "loc_b";
        runScript("game_location_run('loc_b')");
        frame();
        ASSERT_TRUE(cSceneLoaderBase::waitForAll(60000));
        ASSERT_EQ(current(), nullptr) << "built, not handed over yet";
        holder = nullptr;
    } else if (held == "closeup" || held == "leaving") {
        place = "loc_c";
        openCloseUp();
        ASSERT_TRUE(until([&] { return closeUpShown(); })) << "the close-up never came";
        holder = closeUp();
        if (held == "leaving") {
            holder->close();
            frame();
            ASSERT_EQ(holder->state(), cSceneWindow::kHiding) << "the close-up fades out";
        }
    } else if (held == "minigame") {
        m_game->openMinigame(holder, "mgame_t");
        ASSERT_TRUE(until([&] { return cMinigame::current && cMinigame::current->state() == cSceneWindow::kShown; }))
            << "the minigame never came";
        ASSERT_EQ(holder->savedState()->pendingMinigame, "mgame_t");
    } else if (held == "search") {
        ASSERT_TRUE(until([&] {
            return m_game->panel() && m_game->panel()->ispySearch()->isRunning() && !state->hiddenObjectsChanged;
        })) << "the search never ran";
    }
    const cLocationState* record = holder ? holder->savedState() : state->locationStates.find(NameId(place)).get();
    if (held == "arrival") {
        // The loader reads and writes nothing of the game state: the room takes its record when it
        // is handed over.
        EXPECT_EQ(record, nullptr) << "a record made by the loader";
    } else {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(gamesRecordIs(place, record));
    }
    if (GetParam().handler) return dropOnTheWayToTheMenu(drop, place, holder);

    if (drop == "restart") {
        runScript(std::string("game_restart_loc('") + place + "')");
        EXPECT_EQ(state->locationStates.count(NameId(place)), 0u) << "the record is no longer the game's";
    } else if (drop == "slot") {
        ASSERT_TRUE(state->save());
        state->load();
        ASSERT_TRUE(state->loaded());
        if (record) {
            EXPECT_FALSE(gamesRecordIs(place, record)) << "the slot's record took the place of the held one";
        }
    } else {
        runScript("game_restart() game_new_game()");
        ASSERT_TRUE(until([&] { return var("global", "begun") != ""; })) << "no new game began";
    }

    if (drop == "new_game") {
        // Play in progress ended: the new game's first room comes up afresh, alone.
        const auto arrived = [&] { return cSceneLoaderBase::waitForAll(0) && shown("loc_a"); };
        EXPECT_TRUE(until(arrived)) << "the new game's first room never came";
        for (int i = 0; i < 20; ++i) frame();
        ASSERT_TRUE(arrived()) << "and did not stay";
        EXPECT_EQ(var("setups", "loc_a"), "x") << "a first visit in the new game";
        EXPECT_EQ(roomsStaying(), 1);
        EXPECT_EQ(closeUp(), nullptr);
        EXPECT_EQ(m_game->runningMinigame(), nullptr);
        expectSaveReadsBack({{"loc_a", true}, {"loc_b", false}, {"loc_c", false}});
        return;
    }

    // The holder goes on.
    if (held == "room") {
        click(0.0f);
        EXPECT_EQ(var("clicks", "loc_a"), "x") << "the room answers a click";
        EXPECT_TRUE(shown("loc_a"));
    } else if (held == "arrival") {
        const auto arrived = [&] { return cSceneLoaderBase::waitForAll(0) && shown("loc_b"); };
        ASSERT_TRUE(until(arrived)) << "the room being built never came";
        if (drop == "restart") {
            EXPECT_EQ(var("setups", "loc_b"), "x") << "it comes up as a first visit";
        }
        click(0.0f);
        EXPECT_EQ(var("clicks", "loc_b"), "x") << "the room answers a click";
        EXPECT_EQ(roomsStaying(), 1);
    } else if (held == "closeup") {
        click(0.0f);
        EXPECT_EQ(var("clicks", "loc_c"), "x") << "the close-up answers a click";
        EXPECT_TRUE(closeUpShown());
    } else if (held == "leaving") {
        EXPECT_TRUE(until([&] { return closeUpsGone(); })) << "the close-up never went";
    } else if (held == "search") {
        click(200.0f);
        EXPECT_TRUE(until([&] { return var("global", "ended") == "x"; })) << "the search never ended";
    } else if (held == "minigame") {
        cMinigame::current->complete();
        EXPECT_TRUE(until([&] { return cMinigame::current == nullptr && shown("loc_a"); })) << "the minigame never ended";
        const std::shared_ptr<cLocationState> kept = state->locationStates.find(NameId("loc_a"));
        EXPECT_TRUE(!kept || kept->pendingMinigame.empty()) << "the game's record forgets the won minigame";
    }

    if (drop == "restart") {
        // The next visit of the place is a first one.
        const std::string before = var("setups", place);
        if (held == "closeup" || held == "leaving") {
            if (held == "closeup") {
                closeUp()->close();
                ASSERT_TRUE(until([&] { return closeUpsGone(); }));
            }
            openCloseUp();
            ASSERT_TRUE(until([&] { return closeUpShown(); })) << "the close-up never came again";
        } else if (held == "arrival") {
            ASSERT_TRUE(travelTo("loc_a"));
            ASSERT_TRUE(travelTo("loc_b"));
            EXPECT_EQ(var("setups", place), before) << "the arrival's set-up is the game's, and its revisit no set-up";
        } else {
            ASSERT_TRUE(travelTo("loc_b"));
            ASSERT_TRUE(travelTo("loc_a"));
            EXPECT_EQ(m_game->runningMinigame(), nullptr) << "no minigame opens on a first visit";
        }
        if (held != "arrival") {
            EXPECT_EQ(var("setups", place), before + "x") << "the next visit is a first one";
        }
    }
    // Only the room the player arrived in took its clicks into the game's record; every other holder
    // went on with a record of its own, and the game kept (or, after a restart, made afresh) its own.
    const bool arrival = held == "arrival";
    const bool travelled = drop == "restart" && held != "closeup" && held != "leaving";
    const bool closeUpSeen = held == "closeup" || held == "leaving";
    expectSaveReadsBack({{"loc_a", true},
                         {"loc_b", arrival || travelled, !arrival},
                         {"loc_c", closeUpSeen}});
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordLifetime, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             const std::string name = std::string(info.param.drop) + "_" + info.param.held;
                             return info.param.handler ? name + "_from_" + info.param.handler : name;
                         });
