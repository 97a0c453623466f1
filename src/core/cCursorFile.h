// Reader of cursor files: ".cur" and ".ico" image directories and ".ani" animated cursors (RIFF
// "ACON" with its frames, rates and sequence), decoded into colour images; and the cursor it makes.
#pragma once

#include <cstddef>
#include <string>

#include "core/Types.h"
#include "platform/PlatformCursor.h"

class cCursorFile {
public:
    // Limits of what a cursor file may ask for.
    static constexpr u32 kMaxSize = 256;          // pixels per side of one image
    static constexpr u32 kMaxFrames = 1024;       // images of an animation
    static constexpr u32 kMaxSteps = 65536;       // steps of an animation
    static constexpr u64 kMaxPixels = 4u << 20;   // pixels of all images together

    // Decodes data into out (replaced). A still cursor gives one image and one step of 0 jiffies.
    // Bad or truncated data logs "Bad cursor data: <reason>\n" at level 1 and returns false; nothing
    // outside [data, data + size) is read.
    static bool read(const u8* data, size_t size, platform::CursorData& out);
    // As read, without logging; the reason of a failure goes to error.
    static bool decode(const u8* data, size_t size, platform::CursorData& out, std::string& error);

    // A colour cursor made from cursor file bytes (platform::createColourCursor); null when they
    // cannot be read (logged as in read).
    static void* createCursor(const u8* data, size_t size);
};
