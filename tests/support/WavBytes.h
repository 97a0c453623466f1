// WAV bytes built in memory for the sound device's tests and benchmarks: little-endian writers and
// the headers of a 16-bit PCM file. Needs nothing from the test framework.
#pragma once

#include <vector>

#include "core/Types.h"

namespace soundtest {

inline void put16(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}
inline void put32(std::vector<u8>& out, u32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The "RIFF", "fmt " and "data" headers of a 16-bit PCM WAV of frames frames; the caller appends
// the frames' samples.
inline std::vector<u8> pcm16Header(u16 channels, u32 rate, u32 frames) {
    const u32 frameBytes = channels * 2u;
    const u32 dataBytes = frames * frameBytes;
    std::vector<u8> out = {'R', 'I', 'F', 'F'};
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * frameBytes);
    put16(out, frameBytes);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    return out;
}

}  // namespace soundtest
