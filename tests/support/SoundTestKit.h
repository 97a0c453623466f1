// Shared by the sound tests: WAV bytes built chunk by chunk and a sample content file's path.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

namespace soundtest {

inline void put16(std::string& out, u32 v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, u32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A chunk with its id, its size field and its bytes; pad adds the word-alignment byte.
inline std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
    std::string out = id;
    put32(out, static_cast<u32>(body.size()));
    out += body;
    if (pad && (body.size() & 1)) out += '\0';
    return out;
}

inline std::string fmtBody(u16 tag, u16 channels, u32 rate, u16 bits) {
    const u16 align = static_cast<u16>(channels * bits / 8);
    std::string out;
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * align);
    put16(out, align);
    put16(out, bits);
    return out;
}

inline std::string riff(const std::string& chunks) {
    std::string out = "RIFF";
    put32(out, static_cast<u32>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

// Bytes i * 3 + 1 (a pattern whose first bytes are easy to tell apart).
inline std::string pattern(size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i * 3 + 1);
    return out;
}

// A 16-bit mono PCM WAV of the given rate with a square wave of constant loudness.
inline std::string toneWav(u32 rate, double seconds) {
    std::string data;
    const u32 frames = static_cast<u32>(rate * seconds);
    for (u32 i = 0; i < frames; ++i) put16(data, (i / 20) % 2 ? 0x3000 : static_cast<u32>(0x10000 - 0x3000));
    return riff(chunk("fmt ", fmtBody(1, 1, rate, 16)) + chunk("data", data));
}

inline std::string samplePath(const std::string& name) {
    return std::string(VELMOR_SOURCE_DIR) + "/content/audio_pack/" + name;
}

}  // namespace soundtest
