// A location's saved record dropped by the game while something still works on it: the paths that
// drop records (a restart of the place, a slot read into the game state, a new game) against what
// holds one (the current room, a room built on a loader thread before its hand-over, a close-up over
// the room, a close-up on its way out, a running search, a running minigame). The holder goes on with a record of its
// own, the game's record of that place is no longer the one it holds (after a restart the next visit
// is a first one), and the save reads back. Played in whole game frames; under the address sanitizer
// a holder still working on a freed record would be reported.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <ostream>
#include <string>

#include "PlayedGameFixture.h"
#include "app/cScriptState.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "minigames/cMinigame.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneLoaderBase.h"
#include "support/GameTestKit.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Every room counts its set-ups under "setups" and answers a click and a search's end through
// callbacks kept in its record.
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
end
function ended(h) game_set_var("global", "ended", "x") end
)" + extra;
}

struct Row {
    const char* drop;  // restart: game_restart_loc; slot: a slot read; new_game: game_restart, game_new_game
    const char* held;  // room, arrival, closeup, leaving, search, minigame
};
void PrintTo(const Row& r, std::ostream* out) { *out << r.drop << " x " << r.held; }

const Row kRows[] = {
    {"restart", "room"},  {"restart", "arrival"},  {"restart", "closeup"},  {"restart", "leaving"},
    {"restart", "search"}, {"slot", "room"},       {"slot", "arrival"},     {"slot", "closeup"},
    {"slot", "leaving"},  {"slot", "search"},      {"new_game", "room"},    {"new_game", "arrival"},
    {"new_game", "closeup"}, {"new_game", "leaving"}, {"new_game", "search"},
    {"restart", "minigame"}, {"slot", "minigame"}, {"new_game", "minigame"},
};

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
              "  game_location_run('loc_a')\nend\n");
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
        return state->locationStates.count(NameId(name)) && &state->locationStates.at(NameId(name)) == record;
    }
    void expectSaveReadsBack() {
        ASSERT_TRUE(state->save());
        GameStateMembers saved;
        ASSERT_TRUE(readBackSlot(saved));
        EXPECT_EQ(saved.currentLocationName, state->currentLocationName);
    }
};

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
    const cLocationState* record = holder ? holder->savedState() : &state->locationStates.at(NameId(place));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(gamesRecordIs(place, record));

    if (drop == "restart") {
        runScript(std::string("game_restart_loc('") + place + "')");
        EXPECT_EQ(state->locationStates.count(NameId(place)), 0u) << "the record is no longer the game's";
    } else if (drop == "slot") {
        ASSERT_TRUE(state->save());
        state->load();
        ASSERT_TRUE(state->loaded());
        EXPECT_FALSE(gamesRecordIs(place, record)) << "the slot's record took the place of the held one";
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
        expectSaveReadsBack();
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
        const bool kept = state->locationStates.count(NameId("loc_a")) != 0;
        EXPECT_TRUE(!kept || state->locationStates.at(NameId("loc_a")).pendingMinigame.empty())
            << "the game's record forgets the won minigame";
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
    expectSaveReadsBack();
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordLifetime, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.drop) + "_" + info.param.held;
                         });
