// The engine's device on one hidden 1024 x 768 window (SDL's offscreen driver unless the environment
// names another), as the test and benchmark kits open it.
#pragma once

#include <cstdlib>

#include "graphics/cDirectGraphics.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"

// Opens the program's one window at 1024 x 768 unless it is open already; false when no window can
// be made. On the offscreen driver the OpenGL surface keeps the size the window was made with, so a
// test that makes the window some other way (the 100 x 100 start-up window) opens it here first:
// the device of a later test in the same process then still draws on the whole 1024 x 768.
inline bool openOffscreenWindow(const char* program, const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return platform::initWindowSystem(program) && platform::createMainWindow(title, 1024, 768);
}

// Opens the window and starts the device windowed at 1024 x 768; null when this machine gives no
// OpenGL 3.3 context or the device does not start.
inline cDirectGraphics* openOffscreenDevice(const char* program, const char* title) {
    if (!openOffscreenWindow(program, title) || !platform::mainGlContext()) return nullptr;
    cDirectGraphics* graphics = cDirectGraphics::instance();
    const i32 shaders[2] = {0, 0};
    if (!graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, shaders, sRect{}))
        return nullptr;
    return graphics;
}
