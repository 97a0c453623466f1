// Animated-texture frame decoding at 256 x 256: frames per second of the skip-coded decoder on a
// mostly transparent frame and on a fully opaque one, beside a plain copy of a raw frame of the
// same size (what showing an uncompressed frame would cost at least).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "AnimTexWriter.h"
#include "scene/cAnimTextureResource.h"

namespace {

constexpr u16 kSize = 256;

// The sample's ring animation (a dot on a thin ring: mostly transparent) or opaque noise.
AnimTexFile makeFile(bool opaque) {
    if (!opaque) return makeSampleAnimTexture(kSize, 8);
    AnimTexFile file;
    file.width = file.height = kSize;
    u32 noise = 12345;
    for (int f = 0; f < 8; ++f) {
        std::vector<u32> pixels(size_t(kSize) * kSize);
        for (u32& p : pixels) {
            noise = noise * 1103515245 + 12345;
            p = 0xFF000000u | (noise >> 8);
        }
        file.frames.push_back(std::move(pixels));
    }
    file.animations.push_back({"main", true, 0, 7, 1.0f});
    return file;
}

const cAnimTextureData& data(bool opaque) {
    static cAnimTextureData parsed[2];
    static bool ready[2] = {false, false};
    cAnimTextureData& d = parsed[opaque ? 1 : 0];
    if (!ready[opaque ? 1 : 0]) {
        std::vector<u8> bytes;
        std::string error;
        writeAnimTexture(makeFile(opaque), bytes, error);
        d.parse(bytes.data(), bytes.size());
        ready[opaque ? 1 : 0] = true;
    }
    return d;
}

void decode(benchmark::State& state, bool opaque) {
    const cAnimTextureData& d = data(opaque);
    std::vector<u32> pixels(size_t(kSize) * kSize);
    u32 frame = 0;
    for (auto _ : state) {
        d.decodeFrame(frame, pixels.data());
        frame = (frame + 1) % d.frameCount();
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["file_bytes_per_frame"] = double(d.bytes().size()) / d.frameCount();
}

void AnimDecodeTransparent(benchmark::State& state) { decode(state, false); }
void AnimDecodeOpaque(benchmark::State& state) { decode(state, true); }

// Reference: copying a raw 256 x 256 frame.
void RawFrameCopy(benchmark::State& state) {
    const std::vector<u32> source = makeFile(true).frames[0];
    std::vector<u32> pixels(source.size());
    for (auto _ : state) {
        std::memcpy(pixels.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(AnimDecodeTransparent);
BENCHMARK(AnimDecodeOpaque);
BENCHMARK(RawFrameCopy);
BENCHMARK_MAIN();
