// Shared by the dragging minigames' tests: a press held over frames while the pointer moves, on top
// of the input replay.
#pragma once

#include "minigames/MinigameReplay.h"

namespace minigametest {

// The pointer rests on (x, y) for a frame, so that the press itself moves nothing.
inline void press(cInputReplay& replay, float x, float y) {
    replay.pointAt(x, y);
    replay.frame();
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    replay.frame();
}

// One frame with the button held and the pointer at (x, y).
inline void moveTo(cInputReplay& replay, float x, float y) {
    replay.pointAt(x, y);
    replay.frame();
}

inline void release(cInputReplay& replay) {
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    replay.frame();
}

// Press at one point, move to the other, release there.
inline void drag(cInputReplay& replay, float fromX, float fromY, float toX, float toY) {
    press(replay, fromX, fromY);
    moveTo(replay, toX, toY);
    release(replay);
}

}  // namespace minigametest
