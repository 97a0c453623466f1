// Shared by the tests that play a started game in whole game frames: the pointer aimed straight
// down at a chosen x, frames that give every object of the open rooms a box to be clicked by, waits
// counted in frames, a click, the room shown, and the rooms staying in the scene. The loaders are
// let finish before the game goes.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

// A room's scene with "key" and "coin" side by side on x, for a search that asks for the coin.
inline const char* const kKeyAndCoinRoom = R"(<s>
    <object name="background"/>
    <object name="key" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
    <object name="coin" local="1 0 0 0 1 0 0 0 1 200 0 5"/>
</s>)";

// The game panel's scene for tests that run a search: the inventory panel and a search panel that
// plays its show, hide, new-list and completion animations.
inline const char* const kSearchPanelScene = R"(<s>
    <object name="inv_panel"/>
    <window_test_anim name="ispy_panel">
      <animation name="show_ispy_panel" speed="0.5"/><animation name="hide_ispy_panel" speed="0.5"/>
      <animation name="new_ispy_panel" speed="0.5"/><animation name="complete" speed="0.5"/>
    </window_test_anim>
    </s>)";

class PlayedGameFixture : public GameFolderFixture {
protected:
    void TearDown() override {
        cSceneLoaderBase::waitForAll(60000);
        cGameScene::instance()->camera()->setEnabled(true);
        GameFolderFixture::TearDown();
    }

    // Without a graphics device the camera has no pick ray to give: the pointer points straight down,
    // away from every object until a test aims it.
    static void aimStraightDown() {
        cGameScene::instance()->camera()->setEnabled(false);
        pointAt(-500.0f);
    }
    static void pointAt(float x) { cGameScene::instance()->pickRay() = {{x, 0.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}}; }

    // One game frame; every object of the current room and its close-ups gets a box to be clicked by.
    virtual void frame() {
        m_game->update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const cBox box({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f});
        for (cGameLocation* location = m_game->currentLocation(); location; location = location->subLocation())
            for (cGameObject* child : location->children()) child->transform().collision().setLocalBox(box);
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
    // A left click at x, over three frames; the pointer is aimed away after it.
    void click(float x) {
        pointAt(x);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        frame();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        frame();
        frame();
        pointAt(-500.0f);
    }

    // The program ends (a game still running is shut down first, its profile saved) and starts again
    // on the same profile: a fresh game over what was saved; state is its game state.
    void startAgain(bool running = true) {
        if (running) m_game->shutdown();
        m_game.reset();
        windowtest::clearScene();
        m_game = std::make_unique<cGame>();
        state = cGameState::current();
    }

    cGameLocation* current() const { return m_game->currentLocation(); }
    // The room is the current one, shown and visible, with no black screen over it.
    bool shown(const char* name) const {
        const cGameLocation* location = current();
        return location && location->name() == NameId(name) && location->state() == cSceneWindow::kShown &&
               location->isVisible() && !m_game->fader()->isVisible();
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
};
