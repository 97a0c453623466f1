// A new game asked for by the room the player is in (game_restart, then game_new_game) while the
// room runs: from a click, a timer, a search's end and a click in a close-up over the room, with the
// new game beginning in another room and in the same one. The reset clears the records the room
// worked on, so the room is left first: the new game's first room comes up afresh, the room that
// asked writes nothing into the new game, and the save reads back. A new game asked for while the
// old game's next room is being built lets that room go. Played in whole game frames; under the
// address sanitizer a room that still ran on its freed record would be reported.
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
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneLoaderBase.h"
#include "support/GameTestKit.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The room: "case.on" names the one way its h_new is called. A new game's first visit finds no
// case and installs nothing.
const char* const kRoomScript = R"(
function onLoadLocation(h)
  loc_enable(h, true, "key", "coin")
  loc_ambient(h, "hum")
  loc_set_var(h, "visits", "1")
  local on = game_get_var("case", "on")
  if on == "click" then loc_set_callback(h, "on_click", "h_new") end
  if on == "timer" then loc_timer_add(h, "t", "h_new", 200, false) end
  if on == "search" then loc_set_callback(h, "on_ispy_end", "h_new") end
end
function h_new(h)
  game_set_var("global", "asked", game_get_var("global", "asked") .. "x")
  game_restart()
  game_new_game()
end
function open_c(h) loc_sub_loc(h, "loc_c") end
)";

// The close-up over the room asks for the new game when its knob is clicked.
const char* const kCloseUpScript = R"(
function onLoadLocation(h)
  loc_enable(h, true, "knob")
  loc_set_callback(h, "on_click", "h_new")
end
function h_new(h)
  game_restart()
  game_new_game()
end
)";

struct Case {
    const char* on;     // how the room's h_new is called
    const char* first;  // the new game's first room
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.on << " -> " << c.first; }

const Case kCases[] = {
    {"click", "loc_a"},  {"click", "loc_b"},  {"timer", "loc_a"},   {"timer", "loc_b"},
    {"search", "loc_a"}, {"search", "loc_b"}, {"closeup", "loc_a"}, {"closeup", "loc_b"},
};

// Runs a script made of body through its function run().
void runScript(const std::string& body) {
    cMemoryStream source = scenetest::streamOf("function run()\n" + body + "\nend\n");
    cScriptState script(NameId("new_game_test"), source);
    script.call("run");
    script.clearStack();
}

class NewGameFixture : public PlayedGameFixture {
protected:
    void SetUp() override {
        PlayedGameFixture::SetUp();
        // The new game counts its starts in the fresh state and begins in m_first.
        write("game_pack/scripts/main.lua",
              "function on_start_game()\n"
              "  game_set_var('global', 'begun', game_get_var('global', 'begun') .. 'x')\n"
              "  game_location_run('" +
                  m_first + "')\nend\n");
        write("game_pack/scripts/loc_a.lua", kRoomScript);
        write("game_pack/scripts/loc_b.lua", "function onLoadLocation(h) end\n");
        write("game_pack/scripts/loc_c.lua", kCloseUpScript);
        windowtest::registerAnimatedType();
        registerGeometryType(*cGameScene::instance());
        m_scenes.add("loc_a", kKeyAndCoinRoom);
        m_scenes.add("loc_b", R"(<s><object name="background"/></s>)");
        m_scenes.add("loc_c",
                     R"(<s><object name="background"/><object name="knob" local="1 0 0 0 1 0 0 0 1 0 0 5"/></s>)");
        m_scenes.add("games_panel", kSearchPanelScene);
        m_scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        state->panelShown = true;
        state->difficulty = 1;
        aimStraightDown();
    }

    // The game starts at loc_a behind the black screen; false when the room never shows.
    bool beginAtA() {
        state->currentLocationName = "loc_a";
        m_game->setGameInProgress(true);
        m_game->beginGame();
        return until([&] { return shown("loc_a"); });
    }
    std::string var(const char* scope, const char* key) { return state->variables[NameId(scope)][key]; }
    // The save written now reads back whole, at the room the new game began in.
    void expectSaveAt(const std::string& room) {
        ASSERT_TRUE(state->save());
        GameStateMembers saved;
        ASSERT_TRUE(readBackSlot(saved));
        EXPECT_EQ(saved.currentLocationName, room);
        EXPECT_EQ(saved.variables[NameId("global")]["begun"], "x");
    }

    std::string m_first = "loc_a";
};

class NewGameFromARoom : public NewGameFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        m_first = GetParam().first;
        NewGameFixture::SetUp();
    }
};

}  // namespace

TEST_P(NewGameFromARoom, TheRoomIsLeftAndTheNewGameBegins) {
    const Case& c = GetParam();
    const std::string on = c.on;
    state->variables[NameId("case")]["on"] = on;
    if (on == "search") {
        state->hiddenObjectScenes["loc_a"].itemPaths = {"coin"};
        state->hiddenObjectsChanged = true;
    }
    ASSERT_TRUE(beginAtA()) << "loc_a never came";
    const i32 oldHandle = m_game->currentLocation()->handle();

    if (on == "click") {
        click(0.0f);
    } else if (on == "search") {
        ASSERT_TRUE(until([&] {
            return m_game->panel() && m_game->panel()->ispySearch()->isRunning() && !state->hiddenObjectsChanged;
        })) << "the search never ran";
        click(200.0f);
    } else if (on == "closeup") {
        state->gameEvents["test_open"] = "loc_a.open_c";
        m_game->fireGameEvent("test_open");
        ASSERT_TRUE(until([&] {
            const cGameLocation* sub = m_game->currentLocation() ? m_game->currentLocation()->subLocation() : nullptr;
            return sub && sub->state() == cSceneWindow::kShown;
        })) << "the close-up never came";
        click(0.0f);
    }
    ASSERT_TRUE(until([&] { return var("global", "begun") != ""; })) << "no new game began";

    const auto arrived = [&] {
        const cGameLocation* location = m_game->currentLocation();
        return cSceneLoaderBase::waitForAll(0) && shown(c.first) && m_game->gameInProgress() &&
               location->handle() != oldHandle;
    };
    EXPECT_TRUE(until(arrived)) << "the new game's first room never came up afresh";
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_TRUE(arrived()) << "and did not stay";
    EXPECT_EQ(var("global", "begun"), "x") << "one new game";
    EXPECT_EQ(var("global", "asked"), "") << "the old game's variables went with the reset";
    EXPECT_EQ(var("case", "on"), "");
    EXPECT_FALSE(state->restartRequested);
    EXPECT_EQ(state->currentLocationName, c.first);
    EXPECT_TRUE(state->hiddenObjectScenes.empty()) << "the old game's search went with the reset";
    EXPECT_EQ(roomsStaying(), 1);
    EXPECT_EQ(m_game->currentLocation()->subLocation(), nullptr) << "a first visit opens no close-up";
    // The room that asked stored nothing into the new game: loc_a has a record only as the new
    // game's first room, built by its own first visit.
    if (std::string(c.first) == "loc_b") {
        EXPECT_EQ(state->locationStates.count(NameId("loc_a")), 0u);
    }

    expectSaveAt(c.first);
}

INSTANTIATE_TEST_SUITE_P(Ways, NewGameFromARoom, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.on) + "_into_" + info.param.first;
                         });

// The new game is asked for while the next room of the old one is being built: that room is let
// go when it arrives, and the new game's first room comes instead.
using NewGameWhileARoomIsBuilt = NewGameFixture;

TEST_F(NewGameWhileARoomIsBuilt, TheOldGamesRoomIsLetGo) {
    ASSERT_TRUE(beginAtA()) << "loc_a never came";
    runScript("game_location_run('loc_b')");
    frame();
    // Built, not handed over yet.
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(60000));
    ASSERT_EQ(m_game->currentLocation(), nullptr);
    runScript("game_restart() game_new_game()");
    const auto arrived = [&] { return cSceneLoaderBase::waitForAll(0) && shown("loc_a") && m_game->gameInProgress(); };
    EXPECT_TRUE(until(arrived)) << "the new game's first room never came";
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_TRUE(arrived()) << "and did not stay";
    EXPECT_EQ(state->currentLocationName, "loc_a");
    EXPECT_EQ(state->locationStates.count(NameId("loc_b")), 0u) << "the old game's room wrote into the new game";
    EXPECT_EQ(roomsStaying(), 1);
    expectSaveAt("loc_a");
}
