// Colour cursors on SDL2 made from decoded cursor images: still or animated (a sequence of steps,
// each showing one image for a number of 1/60 s jiffies), created lazily and animated by the loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// One cursor image: width x height pixels, top row first, each 0xAARRGGBB (straight alpha).
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

// One step of an animation: the image it shows and for how long (1/60 s units; 0 counts as 1).
struct CursorStep {
    uint32_t image = 0;
    uint32_t jiffies = 0;
};

// A decoded cursor: at least one image and one step, every step's image index below images.size().
// A still cursor has one step.
struct CursorData {
    std::vector<CursorImage> images;
    std::vector<CursorStep> steps;
};

// Makes a cursor object from decoded data (the data is taken over); null when the data breaks the
// rules above. The SDL cursors are made when the cursor is first shown, on the calling (main) thread.
void* createColourCursor(CursorData&& data);
// Frees a cursor made by createColourCursor; anything else is ignored (false).
bool destroyColourCursor(void* cursor);
// Whether cursor is a live cursor made by createColourCursor.
bool isColourCursor(const void* cursor);
// For a cursor made here: shows it from its first step and animates it from now on (the cursor
// already shown keeps its step); true. For any other value (an SDL cursor, the arrow, null): stops
// animating, shows nothing, false.
bool selectColourCursor(void* cursor);
// Advances the shown animated cursor to the step the clock has reached; call once per loop pass.
void animateColourCursor();

// The step an animated cursor shows after elapsedMs milliseconds (the sequence repeats); -1 when
// cursor is not one made here.
int colourCursorStepAt(const void* cursor, uint64_t elapsedMs);
// The decoded data of a cursor made here (null otherwise).
const CursorData* colourCursorData(const void* cursor);

}  // namespace platform
