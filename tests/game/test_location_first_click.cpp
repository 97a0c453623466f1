// Clicks reaching rooms in whole game frames. The first room of a new game behind the black screen
// and an opening movie: when it reports its show finished it takes clicks, and the first click after
// that counts. Two clicks made between two slow frames: each is taken where it was made.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "app/cWin32Input.h"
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

namespace {

// The pointer straight down at the input's mouse position, set before the rooms read it (a stand-in
// for the camera's pick ray, which needs a graphics device).
class cPointerStandIn : public cGameObject {
public:
    explicit cPointerStandIn(cGameObject* parent) : cGameObject(NameId("pointer"), parent) {}
    void preInput() override {
        const cVec3 at = *cWin32Input::instance()->positions()[kInputMouse];
        cGameScene::instance()->pickRay() = {{at.x, at.y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
    }
};

// Two rooms whose doors stand at the same spot, as the sample's search rooms' do: the first room's
// door leads to the second. Each click a room takes is noted in the variable "clicks".
class QuickClicksTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        const std::string room = R"(
function onLoadLocation(h) loc_enable(h, true, "vase", "door") loc_set_callback(h, "on_click", "on_click") end
function on_click(h, name)
  game_set_var("global", "clicks", game_get_var("global", "clicks") .. here .. ":" .. name .. ",")
  if name == "door" and here == "loc_a" then game_location_run("loc_b") end
end
)";
        write("game_pack/scripts/loc_a.lua", "here = 'loc_a'" + room);
        write("game_pack/scripts/loc_b.lua", "here = 'loc_b'" + room);
        for (const char* name : {"loc_a", "loc_b"})
            m_scenes.add(name, R"(<s><object name="background"/><object name="vase"/><object name="door"/></s>)");
        m_scenes.add("games_panel", R"(<s><object name="inv_panel"/><object name="ispy_panel"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        cGameScene::instance()->camera()->setEnabled(false);
        new cPointerStandIn(&cGameScene::instance()->root());
    }
    void TearDown() override {
        cSceneLoaderBase::waitForAll(60000);
        cGameScene::instance()->camera()->setEnabled(true);
        GameFolderFixture::TearDown();
    }

    // A frame, the current room's vase and door given their places first: the vase about x = 0,
    // the door about x = 500.
    void frame() {
        if (cGameLocation* location = m_game->currentLocation()) {
            for (const auto& [name, x] : {std::pair{"vase", 0.0f}, std::pair{"door", 500.0f}})
                if (cGameObject* object = location->findObject(name))
                    object->transform().collision().setLocalBox(
                        cBox({x - 10.0f, -10.0f, -1.0f}, {x + 10.0f, 10.0f, 1.0f}));
        }
        m_game->update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until the room NAME is current and shown, within a generous deadline.
    bool shown(const char* name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const cGameLocation* location = m_game->currentLocation();
            if (location && location->name() == NameId(name) && location->state() == cSceneWindow::kShown) return true;
            frame();
        }
        return false;
    }
    std::string clicks() { return state->variables[NameId("global")]["clicks"]; }
};

}  // namespace

// A slow frame: the player clicks the vase, moves to the door and clicks it before the game reads the
// first click's release. Each click is taken where it was made: the vase, then the door; the
// door's room takes no click, though its own door stands where the pointer rests.
TEST_F(QuickClicksTest, TwoClicksBetweenTwoFramesAreTakenWhereTheyWereMade) {
    m_game->setGameInProgress(true);
    state->currentLocationName = "loc_a";
    m_game->beginGame();
    ASSERT_TRUE(shown("loc_a"));
    inputtest::sendButton(SDL_BUTTON_LEFT, true, 0, 0);
    inputtest::sendButton(SDL_BUTTON_LEFT, false, 0, 0);
    frame();
    inputtest::sendMotion(500, 0);
    inputtest::sendButton(SDL_BUTTON_LEFT, true, 500, 0);
    inputtest::sendButton(SDL_BUTTON_LEFT, false, 500, 0);
    ASSERT_TRUE(shown("loc_b")) << clicks();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(clicks(), "loc_a:vase,loc_a:door,");
}
