// Hand-made SDL input events for tests and benchmarks: keys, typed text, mouse buttons, motion and
// wheel, each handed straight to the platform's input handler as the event loop would.
#pragma once

#include <SDL.h>

#include <cstring>

#include "platform/PlatformInput.h"

namespace inputtest {

// Only the scancode identifies the key: keysym.sym and the modifiers stay 0, so a handler reading
// those sees no key and no Shift or Ctrl.
inline void sendKey(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    platform::onInputEvent(event);
}

inline void sendText(const char* utf8) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    // Copying one byte less than the array holds keeps the last zero from the memset as
    // terminator. Longer text is cut at that byte count, which can split a multi-byte UTF-8
    // character.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    platform::onInputEvent(event);
}

// The click count stays 0, even for a press.
inline void sendButton(Uint8 button, bool down, int x = 0, int y = 0) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    platform::onInputEvent(event);
}

// The position is absolute; xrel, yrel and the held-button mask stay 0, even between two calls at
// different points.
inline void sendMotion(int x, int y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    platform::onInputEvent(event);
}

// Positive notches scroll away from the user, negative ones towards; -2 is one event with y = -2,
// not two events.
inline void sendWheel(int notches) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    platform::onInputEvent(event);
}

}  // namespace inputtest
