// The first room of a new game behind the black screen and an opening movie, played in whole game
// frames: when it reports its show finished it takes clicks, and the first click after that counts.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The hall counts its clicks and its one-shot button-up; its arrival plays the opening movie, as
// the sample's first arrival does.
const char* const kHallScript = R"(
function onLoadLocation(h)
  loc_enable(h, true, "key")
  loc_set_callback(h, "on_click", "on_click")
  loc_set_callback(h, "on_mouse_up", "on_up")
end
function on_click(h, name) loc_set_var(h, "clicked", loc_get_var(h, "clicked") .. name .. ",") end
function on_up(h) loc_set_var(h, "ups", loc_get_var(h, "ups") .. "up,") end
)";

class FirstClickTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "function arrive() game_movie('intro') end\n");
        write("game_pack/scripts/loc_hall.lua", kHallScript);
        m_scenes.add("loc_hall", R"(<s><object name="background"/><object name="key"/></s>)");
        m_scenes.add("games_panel", R"(<s><object name="inv_panel"/><object name="ispy_panel"/></s>)");
        m_scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/></s>)");
        // A stand-in movie whose "movie" animation runs half a second.
        cGameScene::instance()->registerCreator(NameId("movie_player"), &createObject<windowtest::cAnimatedObject>);
        m_scenes.add("movie_player", R"(<s>
            <movie_player name="movie" marker="movie"><animation name="movie" speed="0.5"/></movie_player></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    void TearDown() override {
        // A test that stopped early lets the hall's loader finish before the game goes.
        cSceneLoaderBase::waitForAll(60000);
        cGameScene::instance()->camera()->setEnabled(true);
        GameFolderFixture::TearDown();
    }

    void frame() { m_game->update(0.05f); }
    cGameLocation* hall() const {
        cGameLocation* location = m_game->currentLocation();
        return location && location->name() == NameId("loc_hall") ? location : nullptr;
    }
    bool hallShown() const { return hall() && hall()->state() == cSceneWindow::kShown; }
    std::string var(const char* key) { return state->variables[NameId("loc_hall")][key]; }
};

}  // namespace

// The new game's road: the black screen comes up, the hall is built behind it, its arrival starts
// the movie and the hall runs under it. The first frame after which the hall reports itself shown
// is the first at which a player sees it: no movie or black screen is left over it, and a click
// (button down in one frame, up in the next) reaches its key.
TEST_F(FirstClickTest, TheFirstClickAfterTheHallReportsItselfShownTakesTheKey) {
    state->gameEvents["on_location_loaded"] = "main.arrive";
    m_game->setGameInProgress(true);
    state->currentLocationName = "loc_hall";
    m_game->beginGame();
    // Without a graphics device the camera has no pick ray to give: the pointer points straight down.
    cGameScene::instance()->camera()->setEnabled(false);
    cGameScene::instance()->pickRay() = {{0.0f, 0.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
    const cSceneWindow* movie = m_game->moviePlayer();
    ASSERT_NE(movie, nullptr);
    bool movieSeen = false;
    // The hall is built on a loader thread: frames run until its show ends, within a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!hallShown() && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        movieSeen = movieSeen || movie->isVisible();
        if (cGameLocation* location = hall()) {
            cGameObject* key = location->findObject("key");
            ASSERT_NE(key, nullptr);
            key->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        }
    }
    ASSERT_TRUE(hallShown()) << "the hall never finished its show";
    EXPECT_TRUE(movieSeen) << "the arrival played the movie";
    EXPECT_FALSE(movie->isVisible()) << "the hall reported itself shown under the movie";
    EXPECT_FALSE(m_game->fader()->isVisible()) << "the hall reported itself shown under the black screen";

    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    frame();
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    frame();
    frame();
    EXPECT_EQ(var("clicked"), "key,") << "the first click after the show counts";
    EXPECT_EQ(var("ups"), "up,");
}
