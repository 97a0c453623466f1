// AnimTexWriter: builds ".anim" animated-texture files from whole frames of ARGB pixels and named
// frame ranges, coding each row's opaque span as a block of pixels and zero-run skips.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct AnimTexAnimation {
    std::string name;  // at most 255 bytes
    bool loop = false;
    u16 first = 0;
    u16 last = 0;
    float length = 1.0f;  // seconds
};

struct AnimTexFile {
    u16 width = 0;
    u16 height = 0;
    std::vector<AnimTexAnimation> animations;   // at most 255
    std::vector<std::vector<u32>> frames;       // width * height pixels each, 0 = transparent
};

// The values of one run of pixels: non-zero pixels as they are, one zero as 0, a run of n >= 2
// zeros as 0, 0, n - 2.
std::vector<u32> encodeAnimTexRun(const u32* pixels, size_t count);

// The file's bytes; false with a reason when the description does not fit the format.
bool writeAnimTexture(const AnimTexFile& file, std::vector<u8>& out, std::string& error);
bool writeAnimTextureFile(const AnimTexFile& file, const std::string& path, std::string& error);

// The sample content's animation: a glowing dot circling a ring, frames frames of size x size,
// played by a looping "main" over all frames and a one-shot "flash" over the first half.
AnimTexFile makeSampleAnimTexture(u16 size, u16 frames);
