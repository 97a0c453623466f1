// Shared by the benchmarks with particle effects: one emitter record of a made-up "ee" file, and the
// count of an effect's live particles.
#pragma once

#include <array>

#include "core/cByteWriter.h"
#include "scene/cParticleEffect.h"

namespace benchparticles {

// A looping emitter: particles living `life` seconds, `perSecond` of them a second, drifting by up to
// `drift` units a second on x and y, of the given size and colour, drawn with the texture's part uv.
struct Emitter {
    float life = 1.0f;
    u32 perSecond = 10;
    float drift = 0.0f;
    float size = 8.0f;
    bool sharedRandom = false;
    std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> uv = {0.0f, 0.0f, 1.0f, 1.0f};
    const char* texture = "";
};

inline void writeEmitter(cByteWriter& out, const Emitter& e) {
    out.u32le(10).floatle(1.0f).u8le(1).u8le(e.sharedRandom ? 1 : 0).u32le(0).floatle(0.0f).floatle(e.life).floatle(e.life);
    out.u32le(1).u32le(0).u32le(e.perSecond / 10).u32le(e.perSecond / 10);  // emission
    out.u32le(1).u32le(0).floatle(-e.drift).floatle(e.drift);                // velocity X
    out.u32le(1).u32le(0).floatle(-e.drift).floatle(e.drift);                // velocity Y
    out.u32le(0);                                                            // velocity Z
    out.u32le(1).u32le(0).floatle(e.size).floatle(e.size);                   // size
    out.u32le(0);                                                            // spin
    out.u32le(0);                                                            // alpha
    out.u32le(1).u32le(0);                                                   // colour
    for (float v : e.colour) out.floatle(v);
    for (float v : e.uv) out.floatle(v);
    out.string(e.texture).string("").string("").u32le(0);
}

inline u32 liveParticles(const cParticleEffect& effect) {
    u32 n = 0;
    for (const auto& system : effect.systems())
        for (const auto& emitter : system->emitters()) n += emitter->liveCount();
    return n;
}

}  // namespace benchparticles
