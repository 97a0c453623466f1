// Shared by the minigame tests: a game over a temporary folder with a recorder script that hears the
// minigame events, and a replay of scripted pointer, button and key input at a fixed frame step,
// driven through the minigame's input pass and the scene's update as the frame loop drives them.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "app/cScriptResource.h"
#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "minigames/cMinigame.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

namespace minigametest {

// The events a minigame reports to the scripts.
inline const char* const kEvents[] = {"on_minigame_start", "on_minigame_complete", "on_minigame_won",
                                      "on_minigame_stop", "on_skip_mg"};

// The script "rec": each event appends its name to the list and arms itself again (game events fire
// once). get_events returns the list.
inline const char* const kRecorderScript = R"(
events = ""
function note(name) events = events .. name .. "," game_set_event(name, "rec." .. name) end
function on_minigame_start() note("on_minigame_start") end
function on_minigame_complete() note("on_minigame_complete") end
function on_minigame_won() note("on_minigame_won") end
function on_minigame_stop() note("on_minigame_stop") end
function on_skip_mg() note("on_skip_mg") end
function get_events() return events end
function reset_events() events = "" end
)";

// Scripted input at a fixed step. Each frame: the input devices read what was sent, the pointer ray
// goes straight down onto the pointer's point, the target's subtree gets its input pass, then the
// scene updates. The pointer's point is the one set with pointAt, or, once the replay follows the
// input's pointer, the mouse position the input read in that frame from the events sent before it
// (as the scene's camera turns that position into its pick ray, which needs a graphics device).
class cInputReplay {
public:
    explicit cInputReplay(float dt = 1.0f / 60.0f) : m_dt(dt) {}
    ~cInputReplay() {
        if (m_followInput) platform::resetInput();
    }
    cInputReplay(const cInputReplay&) = delete;
    cInputReplay& operator=(const cInputReplay&) = delete;

    // The object whose subtree gets the input passes (the live minigame when none is set).
    void setTarget(cGameObject* target) { m_target = target; }
    void pointAt(float x, float y) {
        m_x = x;
        m_y = y;
    }
    // From the next frame on, the ray goes down onto the input's mouse position, which only pointer
    // and button events move (inputtest::sendMotion, sendButton with its point); pointAt is then
    // unused. Starts from input with no button down and the pointer at (0, 0).
    void followInputPointer() {
        platform::resetInput();
        m_followInput = true;
    }
    // One frame with the left button going down at (x, y), one with it coming up.
    void click(float x, float y) {
        pointAt(x, y);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        frame();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        frame();
    }
    // One frame with the key down, one with it up.
    void key(SDL_Scancode scancode) {
        inputtest::sendKey(scancode, true);
        frame();
        inputtest::sendKey(scancode, false);
        frame();
    }
    void frames(int count) {
        for (int index = 0; index < count; ++index) frame();
    }
    // Frames until the test holds (true) or the limit passes (false).
    bool until(const std::function<bool()>& done, int limit = 600) {
        for (int index = 0; index < limit; ++index) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void frame() {
        cWin32Input* input = cWin32Input::instance();
        input->update(m_dt);
        cVec3 pointer(m_x, m_y, 0.0f);
        if (m_followInput) pointer = *input->positions()[kInputMouse];
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{pointer.x, pointer.y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
        if (cGameObject* target = m_target ? m_target : cMinigame::current) target->dispatchInput(true);
        cGameScene::instance()->update(m_dt);
    }
    float dt() const { return m_dt; }

private:
    float m_dt;
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_followInput = false;
    cGameObject* m_target = nullptr;
};

// A game with the recorder script "rec" armed for every minigame event.
class MinigameFixture : public GameFolderFixture {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "\n");
        write("game_pack/scripts/rec.lua", kRecorderScript);
        windowtest::registerAnimatedType();
    }
    void TearDown() override {
        m_recorder.release();
        GameFolderFixture::TearDown();
    }
    // Starts the game and arms the recorder.
    void startRecordingGame() {
        ASSERT_NO_FATAL_FAILURE(startGame());
        m_recorder.acquireByName("rec");
        ASSERT_TRUE(m_recorder);
        for (const char* event : kEvents) state->gameEvents[event] = std::string("rec.") + event;
    }
    // The events heard so far, comma-terminated in order.
    std::string events() {
        cScriptState* script = m_recorder ? m_recorder->getState() : nullptr;
        if (!script) return "<no recorder>";
        script->call("get_events");
        std::string out;
        script->getString(1, out);
        script->clearStack();
        return out;
    }

    void resetEvents() {
        if (cScriptState* script = m_recorder ? m_recorder->getState() : nullptr) script->call("reset_events");
    }

    // Opens the keys as minigames of class Minigame (their scenes are added apart).
    template <typename Minigame>
    void registerMinigame(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            m_game->minigameCreators()[NameId(key)] = [](const NameId& name, cGameObject* parent) -> cMinigame* {
                return new Minigame(name, parent);
            };
    }
    // Opens the minigame of that key, lets prepare give its objects their hit boxes, and waits for
    // its shown state; null when the open gives no Minigame.
    template <typename Minigame>
    Minigame* openShown(const char* key, const std::function<void(Minigame*)>& prepare) {
        m_game->openMinigame(nullptr, key);
        auto* minigame = dynamic_cast<Minigame*>(cMinigame::current);
        if (!minigame) return nullptr;
        prepare(minigame);
        EXPECT_TRUE(replay.until([&] { return minigame->state() == cSceneWindow::kShown; }));
        return minigame;
    }
    // A hit box reaching halfX and halfY from the object's centre, and 1 in depth.
    static void setHitBox(cGameObject* object, float halfX, float halfY) {
        if (object) object->transform().collision().setLocalBox(cBox({-halfX, -halfY, -1.0f}, {halfX, halfY, 1.0f}));
    }
    // The same hit box for every child.
    static void setChildHitBoxes(cGameObject* parent, float half) {
        for (cGameObject* object : parent->children()) setHitBox(object, half, half);
    }

    cResourceHandle<cScriptResource> m_recorder;
    cInputReplay replay;
};

}  // namespace minigametest
