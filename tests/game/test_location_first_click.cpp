// Clicks reaching rooms in whole game frames. The first room of a new game behind the black screen
// and an opening movie: when it reports its show finished it takes clicks, and the first click after
// that counts. Two clicks made between two slow frames: each is taken where it was made.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
function go_a(h) game_location_run("loc_a") end
function go_b(h) game_location_run("loc_b") end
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
    // The game goes to the room NAME, as a script sends it ("go_a" or "go_b" of the rooms' script).
    void travel(const char* go) {
        if (cGameLocation* location = m_game->currentLocation()) location->callScript(go);
    }
    // The first room, shown.
    void startInA() {
        if (!m_game->currentLocation()) {
            m_game->setGameInProgress(true);
            state->currentLocationName = "loc_a";
            m_game->beginGame();
        } else {
            travel("go_a");
        }
        ASSERT_TRUE(shown("loc_a"));
    }
};

}  // namespace

// A slow frame: the player clicks the vase, moves to the door and clicks it before the game reads the
// first click's release, or before it reads the first click at all. Each click is taken where it
// was made: the vase, then the door; the door's room takes no click, though its own door stands
// where the pointer rests.
TEST_F(QuickClicksTest, TwoClicksBetweenTwoFramesAreTakenWhereTheyWereMade) {
    for (const bool frameBetween : {true, false}) {
        SCOPED_TRACE(frameBetween ? "a frame reads the first press before the second click"
                                  : "both clicks before a frame reads either");
        ASSERT_NO_FATAL_FAILURE(startInA());
        state->variables[NameId("global")]["clicks"] = "";
        inputtest::sendButton(SDL_BUTTON_LEFT, true, 0, 0);
        inputtest::sendButton(SDL_BUTTON_LEFT, false, 0, 0);
        if (frameBetween) frame();
        inputtest::sendMotion(500, 0);
        inputtest::sendButton(SDL_BUTTON_LEFT, true, 500, 0);
        inputtest::sendButton(SDL_BUTTON_LEFT, false, 500, 0);
        ASSERT_TRUE(shown("loc_b")) << clicks();
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(clicks(), "loc_a:vase,loc_a:door,");
    }
}

namespace {

// A window over the rooms that does what its owner gives it when the left button goes down, or
// when it is let go, and swallows every other input while it is up.
class cButtonWindow : public cModalWindow {
public:
    cButtonWindow(cGameObject* parent, std::function<void(cButtonWindow&)> onPress,
                  std::function<void(cButtonWindow&)> onRelease)
        : cModalWindow(NameId("test_window"), parent), m_onPress(std::move(onPress)), m_onRelease(std::move(onRelease)) {
        deleteAfterHide = true;
    }
    bool handleInput() override {
        const cWin32Input* input = cWin32Input::instance();
        if (state() == kShown && input->isPressed(kMousePrimary) && m_onPress) m_onPress(*this);
        if (state() == kShown && input->isReleased(kMousePrimary) && m_onRelease) m_onRelease(*this);
        return true;
    }

private:
    std::function<void(cButtonWindow&)> m_onPress;
    std::function<void(cButtonWindow&)> m_onRelease;
};

// Something over the room that opens a window when the left button goes down, once.
class cPressOpener : public cGameObject {
public:
    cPressOpener(cGameObject* parent, std::function<void()> open)
        : cGameObject(NameId("opener"), parent), m_open(std::move(open)) {}
    bool handleInput() override {
        if (hasFlags(kDeleteMe) || !cWin32Input::instance()->isPressed(kMousePrimary)) return false;
        m_open();
        setFlags(kDeleteMe, true, false);
        return true;
    }

private:
    std::function<void()> m_open;
};

class PointerHandOverTest : public QuickClicksTest {
protected:
    void SetUp() override {
        QuickClicksTest::SetUp();
    }
    // Where the rooms' door stands.
    static constexpr int kDoor = 500;
    static void press(int x) { inputtest::sendButton(SDL_BUTTON_LEFT, true, x, 0); }
    static void release(int x) { inputtest::sendButton(SDL_BUTTON_LEFT, false, x, 0); }
    // A window shown over the rooms, up once its show has ended.
    cButtonWindow* openWindow(std::function<void(cButtonWindow&)> onPress,
                              std::function<void(cButtonWindow&)> onRelease) {
        auto* window = new cButtonWindow(&cGameScene::instance()->root(), std::move(onPress), std::move(onRelease));
        window->show();
        return window;
    }
    bool windowShown(int frames) {
        for (int i = 0; i < frames; ++i) {
            const cGameObject* top = cGameScene::instance()->topModal();
            if (top && top->name() == NameId("test_window") &&
                static_cast<const cSceneWindow*>(top)->state() == cSceneWindow::kShown)
                return true;
            frame();
        }
        return false;
    }
    bool windowGone(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (!cGameScene::instance()->root().findChild(NameId("test_window"))) return true;
            frame();
        }
        return false;
    }
    std::vector<std::string> m_window;  // what the windows did
};

}  // namespace

// The roads on which a press hands the pointer to something new before its release. The release is
// a click only for whoever took the press: a room handed over, or a window shown or gone, between the
// two takes no click from it, though the thing under the pointer would take one. A click of its own
// it takes: after each road a whole click is made where the pointer rests.
TEST_F(PointerHandOverTest, AReleaseIsAClickOnlyForWhoeverTookItsPress) {
    struct Road {
        const char* what;
        std::function<void()> pressAndHandOver;  // ends with the button down and the pointer handed over
        const char* clicks;                      // the rooms' clicks after the release
        std::vector<std::string> window;         // what the windows did by then
        const char* afterOwnClick;               // the rooms' clicks after a whole click of their own
        std::vector<std::string> windowAfterOwnClick;
    };
    const Road roads[] = {
        {"a window acts on the press: it closes and sends the player on, as the travel map does",
         [this] {
             openWindow([this](cButtonWindow& window) {
                 m_window.push_back("travel");
                 window.close();
                 travel("go_b");
             }, nullptr);
             ASSERT_TRUE(windowShown(20));
             press(kDoor);
             ASSERT_TRUE(shown("loc_b")) << clicks();
         },
         "", {"travel"}, "loc_b:door,", {"travel"}},
        {"a door clicked twice: the second press goes to the room being left, its room comes",
         [this] {
             press(kDoor);
             frame();
             release(kDoor);
             frame();
             press(kDoor);
             ASSERT_TRUE(shown("loc_b")) << clicks();
         },
         "loc_a:door,", {}, "loc_a:door,loc_b:door,", {}},
        {"a thing in the room opens a window on the press; the window closes on a click",
         [this] {
             new cPressOpener(&cGameScene::instance()->root(), [this] {
                 openWindow(nullptr, [this](cButtonWindow& window) {
                     m_window.push_back("closed");
                     window.close();
                 });
             });
             press(kDoor);
             ASSERT_TRUE(windowShown(20));
         },
         "", {}, "", {"closed"}},
        {"a window over the room closes on a press, as a comics page does",
         [this] {
             openWindow([this](cButtonWindow& window) {
                 m_window.push_back("closed");
                 window.close();
             }, nullptr);
             ASSERT_TRUE(windowShown(20));
             press(kDoor);
             ASSERT_TRUE(windowGone(20));
         },
         "", {"closed"}, "loc_a:door,", {"closed"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        ASSERT_NO_FATAL_FAILURE(startInA());
        for (int i = 0; i < 3; ++i) frame();
        state->variables[NameId("global")]["clicks"] = "";
        m_window.clear();
        inputtest::sendMotion(kDoor, 0);
        road.pressAndHandOver();
        if (HasFatalFailure()) return;
        release(kDoor);
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(clicks(), road.clicks) << "the release was taken as a click by someone who did not take its press";
        EXPECT_EQ(m_window, road.window);
        press(kDoor);
        frame();
        release(kDoor);
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_TRUE(windowGone(20));
        EXPECT_EQ(clicks(), road.afterOwnClick) << "a click of one's own";
        EXPECT_EQ(m_window, road.windowAfterOwnClick);
    }
}
