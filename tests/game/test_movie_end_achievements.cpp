// A movie's end reports it to the achievements script with the movie lock let go: the script's
// handler takes the game-state lock (game_set_var), and the game-state lock nests outside the movie
// lock, never inside it. The game here loads the sample's own achievements script, with a probe in
// front of its handler that asks another thread to take the movie lock.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cScriptServer.h"
#include "core/cSharedPtr.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "screens/cAchivementsManager.h"
#include "support/AchievementsGameKit.h"
#include "support/GameTestKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The script function t_movie_lock_free: whether another thread takes the game's movie lock at
// once, at each call.
struct MovieLockProbe {
    void check(cScriptCall*) {
        cGame* game = cGame::instance();
        bool taken = false;
        std::thread other([&] {
            if (game && game->lock().try_lock()) {
                taken = true;
                game->lock().unlock();
            }
        });
        other.join();
        seen.push_back(taken);
    }
    std::vector<bool> seen;
};
MovieLockProbe g_probe;

std::string sampleAchievementsScript() {
    std::ifstream in(std::string(VELMOR_SOURCE_DIR) + "/content/game_pack/scripts/achivements.lua", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MovieEndAchievements : public AchievementsGameFixture {
protected:
    void SetUp() override {
        AchievementsGameFixture::SetUp();
        cScriptServer::instance()->registerFunctionByText(
            "t_movie_lock_free", cSharedPtr<cDelegate>(makeDelegate(&g_probe, &MovieLockProbe::check)));
        g_probe.seen.clear();
        const std::string sample = sampleAchievementsScript();
        ASSERT_NE(sample.find("function onApplyAchivement"), std::string::npos);
        write("game_pack/scripts/main.lua", "function on_start_game() end\n");
        write("game_pack/scripts/achivements.lua",
              sample +
                  "\nlocal sampleApply = onApplyAchivement\n"
                  "function onApplyAchivement(a, k, v) t_movie_lock_free() sampleApply(a, k, v) end\n");
        windowtest::registerAnimatedType();
        // A stand-in movie whose "movie" animation runs half a second.
        cGameScene::instance()->registerCreator(NameId("movie_player"), &createObject<windowtest::cAnimatedObject>);
        m_scenes.add("movie_player", R"(<s>
            <movie_player name="movie" marker="movie"><animation name="movie" speed="0.5"/></movie_player></s>)");
        ASSERT_NO_FATAL_FAILURE(startWithAchievements());
    }
    std::string var(const char* scope, const char* key) { return state->variables[NameId(scope)][key]; }
};

}  // namespace

TEST_F(MovieEndAchievements, TheScriptHearsOfTheEndWithTheMovieLockFree) {
    state->pendingMovie = "intro";
    m_game->playMovie("intro");
    cSceneWindow* player = m_game->moviePlayer();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 200 && (player->isVisible() || !state->pendingMovie.empty()); ++i) m_game->update(0.05f);
    EXPECT_FALSE(player->isVisible()) << "the movie never ended";
    EXPECT_TRUE(state->pendingMovie.empty());

    ASSERT_EQ(g_probe.seen.size(), 1u) << "the end is reported once";
    EXPECT_TRUE(g_probe.seen[0]) << "the movie lock was held while the achievements script ran";
    // What the sample's handler does with a movie seen to its end landed in the game state.
    EXPECT_EQ(var("achivements", "movie_intro"), "1");
    EXPECT_EQ(var("history", "flower_1"), "piece_1") << "the award reached onAddAchivement";
}
