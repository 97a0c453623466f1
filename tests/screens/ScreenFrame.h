// The frame the screen tests step a game through (a key pressed around it, the input read and
// dispatched, the scene updated) and the input cleared between tests.
#pragma once

#include <SDL.h>

#include "app/cWin32Input.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "support/InputEventKit.h"

namespace screentest {

// One frame of 0.1 s: the key, when one is given, goes down before it and up after it.
inline void keyFrame(SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
    if (key != SDL_SCANCODE_UNKNOWN) inputtest::sendKey(key, true);
    cWin32Input::instance()->update(0.1f);
    cGameScene::instance()->dispatchInput();
    cGameScene::instance()->update(0.1f);
    if (key != SDL_SCANCODE_UNKNOWN) inputtest::sendKey(key, false);
    cWin32Input::instance()->update(0.0f);
}

// No key or button held, in the platform and in both states the input keeps.
inline void clearInput() {
    platform::resetInput();
    cWin32Input::instance()->update(0.0f);
    cWin32Input::instance()->update(0.0f);
}

}  // namespace screentest
