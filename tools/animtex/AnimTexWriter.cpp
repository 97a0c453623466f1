// AnimTexWriter: the ".anim" encoder (header, animation table, frames of row blocks) and the
// sample animation.
#include "AnimTexWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "core/cByteWriter.h"

namespace {
// Turns whole frames of pixels into the bytes of an animated texture, and draws a sample one.
// writeAnimTexture checks the description against the widths of the file's fields, then writes the
// header, the animation records and the frames, each frame as a block count and its row blocks.
// The values of a block come from encodeAnimTexRun, whose result can be longer than its input, so
// the writer shortens a span until it fits. makeSampleAnimTexture only fills an AnimTexFile;
// nothing is encoded until a write function gets it.
constexpr u32 kMagic = 0x4D494E41;
// Counts every header byte from the magic through the frame count: 4 + 2 + 2 + 1 + 1 + 4 * 2 = 18.
constexpr u16 kHeaderSize = 18;
constexpr u16 kFrameMagic = 0x4B50;
constexpr u16 kBlockMagic = 0x4E4C;
// Values per block, so that a block's byte length fits its u16 field.
constexpr size_t kMaxBlockValues = 0xFFFF / 4;
}  // namespace

std::vector<u32> encodeAnimTexRun(const u32* pixels, size_t count) {
    std::vector<u32> values;
    size_t i = 0;
    while (i < count) {
        if (pixels[i] != 0) {
            values.push_back(pixels[i++]);
            continue;
        }
        size_t zeros = 0;
        while (i + zeros < count && pixels[i + zeros] == 0) ++zeros;
        if (zeros == 1) {
            values.push_back(0);
        } else {
            // The second 0 tells a reader that a count follows, so pixels A, 0, B, 0, 0, 0 become
            // A, 0, B, 0, 0, 1. Exactly two zeros cost three values, which is how a run can grow.
            values.push_back(0);
            values.push_back(0);
            values.push_back(u32(zeros - 2));
        }
        i += zeros;
    }
    return values;
}

bool writeAnimTexture(const AnimTexFile& file, std::vector<u8>& out, std::string& error) {
    // Widened before multiplying, since 65535 * 65535 does not fit an int.
    const size_t pixels = size_t(file.width) * file.height;
    // These checks come first because the casts below would silently cut larger counts and
    // lengths.
    if (file.animations.size() > 255) return error = "more than 255 animations", false;
    if (file.frames.size() > 0xFFFF) return error = "more than 65535 frames", false;
    for (const AnimTexAnimation& a : file.animations)
        if (a.name.size() > 255) return error = "animation name longer than 255 bytes: " + a.name, false;
    for (const std::vector<u32>& frame : file.frames)
        if (frame.size() != pixels) return error = "a frame is not width x height pixels", false;

    cByteWriter w;
    w.u32le(kMagic).u16le(kHeaderSize).u16le(0).u8le(u8(file.animations.size())).u8le(0);
    w.u16le(file.width).u16le(file.height).u16le(0).u16le(u16(file.frames.size()));
    for (const AnimTexAnimation& a : file.animations) {
        w.u8le(u8(a.name.size())).bytes(a.name.data(), a.name.size());
        w.u8le(a.loop ? 1 : 0).u16le(a.first).u16le(a.last).floatle(a.length);
    }
    for (const std::vector<u32>& frame : file.frames) {
        struct Block {
            u16 row, column;
            std::vector<u32> values;
        };
        // Collected before anything of the frame is written, because the block count precedes the
        // blocks.
        std::vector<Block> blocks;
        for (u32 row = 0; row < file.height; ++row) {
            const u32* line = frame.data() + size_t(row) * file.width;
            // Trims the transparent ends: with only columns 2 to 4 set in a row of 8, first is 2
            // and end is 5. A blank row ends with first == end and gets no block.
            u32 first = 0, end = file.width;
            while (first < end && line[first] == 0) ++first;
            while (end > first && line[end - 1] == 0) --end;
            // Split long spans so that every block's bytes fit; each piece starts where it lies.
            for (u32 at = first; at < end;) {
                u32 stop = std::min<u32>(end, at + u32(kMaxBlockValues));
                std::vector<u32> values = encodeAnimTexRun(line + at, stop - at);
                // Pixels repeating 0, 0, X turn 3 into 4 values, so 16383 of them give 21844, over
                // the limit of 16383. Halving the piece to 8192 pixels brings it under; the rest
                // goes into the next block.
                while (values.size() > kMaxBlockValues) {
                    stop -= (stop - at) / 2;
                    values = encodeAnimTexRun(line + at, stop - at);
                }
                blocks.push_back({u16(row), u16(at), std::move(values)});
                at = stop;
            }
        }
        if (blocks.size() > 0xFFFF) return error = "a frame needs more than 65535 blocks", false;
        w.u16le(kFrameMagic).u16le(0).u16le(0).u16le(u16(blocks.size()));
        for (const Block& b : blocks) {
            w.u16le(kBlockMagic).u16le(b.row).u16le(b.column).u16le(u16(b.values.size() * 4));
            for (u32 v : b.values) w.u32le(v);
        }
    }
    // Assigned only here, so a false return leaves the caller's bytes as they were.
    out = std::move(w.data());
    return true;
}

bool writeAnimTextureFile(const AnimTexFile& file, const std::string& path, std::string& error) {
    std::vector<u8> bytes;
    // Encoding before opening keeps an existing file intact when the description is refused.
    if (!writeAnimTexture(file, bytes, error)) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that did not open stays failed through the write, so this also catches a bad path.
    if (!f) return error = "cannot write " + path, false;
    return true;
}

AnimTexFile makeSampleAnimTexture(u16 size, u16 frames) {
    AnimTexFile file;
    file.width = size;
    file.height = size;
    // For size 64 the centre is 32, the ring's radius 20.48 and the dot's 7.68; together 28.16, so
    // the dot stays inside the image.
    const float centre = float(size) / 2.0f;
    const float ring = float(size) * 0.32f;
    const float dot = float(size) * 0.12f;
    for (u16 f = 0; f < frames; ++f) {
        std::vector<u32> pixels(size_t(size) * size, 0);
        // Dividing by frames, not frames - 1, keeps the last frame one step short of the first, so
        // the loop does not show one position twice.
        const float angle = 6.2831853f * float(f) / float(frames);
        const float dx = centre + ring * std::cos(angle), dy = centre + ring * std::sin(angle);
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float r = std::hypot(px - centre, py - centre);
                const float d = std::hypot(px - dx, py - dy);
                u32& p = pixels[size_t(y) * size + x];
                // Tested before the ring, so the dot covers it.
                if (d < dot) {
                    const u32 glow = u32(255.0f * (1.0f - d / dot));
                    p = 0xFF000000u | 0xFF0000u | (glow << 8) | (glow / 2);
                } else if (std::fabs(r - ring) < 1.5f) {
                    p = 0xC0406080u;
                }
            }
        file.frames.push_back(std::move(pixels));
    }
    // For 16 frames last is 15 and "flash" ends at 7. Zero frames would wrap to 65535 without the
    // test.
    const u16 last = frames ? u16(frames - 1) : 0;
    file.animations.push_back({"main", true, 0, last, 1.0f});
    file.animations.push_back({"flash", false, 0, u16(last / 2), 0.5f});
    return file;
}
