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

// The same through the platform's input, as the window's events come (the replay follows the
// input's pointer): any number of pointer moves between two frames, each press and release at its
// own point.
namespace events {

inline void moveTo(int x, int y) { inputtest::sendMotion(x, y); }
inline void pressAt(int x, int y) { inputtest::sendButton(SDL_BUTTON_LEFT, true, x, y); }
inline void releaseAt(int x, int y) { inputtest::sendButton(SDL_BUTTON_LEFT, false, x, y); }

// The pointer rests on (x, y) for a frame, then the button goes down there in the next.
inline void press(cInputReplay& replay, int x, int y) {
    moveTo(x, y);
    replay.frame();
    pressAt(x, y);
    replay.frame();
}

// A quick drag from one point to the other: moves evenly spaced along the way, movesPerFrame of them
// before each of the frames, the last on the end point; with releaseThere, the button comes up there
// before the last frame too.
inline void sweep(cInputReplay& replay, int fromX, int fromY, int toX, int toY, int frames, int movesPerFrame,
                  bool releaseThere = false) {
    const int moves = frames * movesPerFrame;
    for (int frame = 0; frame < frames; ++frame) {
        for (int move = 1; move <= movesPerFrame; ++move) {
            const int done = frame * movesPerFrame + move;
            moveTo(fromX + (toX - fromX) * done / moves, fromY + (toY - fromY) * done / moves);
        }
        if (releaseThere && frame + 1 == frames) releaseAt(toX, toY);
        replay.frame();
    }
}

}  // namespace events

}  // namespace minigametest
