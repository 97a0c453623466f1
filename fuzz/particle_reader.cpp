// Fuzz target of the particle-effect file reader: a file is read inside its bytes or refused with a
// reason and nothing kept, no effect read has more systems or emitters than the limits, what is read
// writes back into bytes that read the same, and the first effects play a few frames whole, every
// emitter within its own limit and all of them within the effect's share.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/cByteWriter.h"
#include "scene/cParticleEffect.h"
#include "scene/cParticleResource.h"
#include "scene/cParticleSystem.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void writeRange(cByteWriter& out, const std::vector<sParticleRangeKey>& keys) {
    out.u32le(u32(keys.size()));
    for (const sParticleRangeKey& k : keys) out.u32le(u32(k.key)).floatle(k.min).floatle(k.max);
}

// The file layout again (the tools' writer is not part of the fuzz build).
std::vector<u8> write(const std::vector<sParticleEffectDesc>& effects) {
    cByteWriter out;
    out.u32le(u32(effects.size()));
    for (const sParticleEffectDesc& effect : effects) {
        out.string(effect.name).string(effect.animation).floatle(effect.startDelay).u32le(u32(effect.systems.size()));
        for (const sParticleSystemDesc& s : effect.systems) {
            out.u32le(s.shape);
            for (float v : s.a) out.floatle(v);
            for (float v : s.b) out.floatle(v);
            out.floatle(s.c).u32le(u32(s.emitters.size()));
            for (const sParticleEmitterDesc& e : s.emitters) {
                out.u32le(e.keyCount).floatle(e.duration).u8le(e.loop).u8le(e.sharedRandom).u32le(e.blend);
                out.floatle(e.unused).floatle(e.lifeMin).floatle(e.lifeMax).u32le(u32(e.emission.size()));
                for (const auto& k : e.emission) out.u32le(u32(k.key)).u32le(u32(k.minCount)).u32le(u32(k.maxCount));
                for (const auto& axis : e.velocity) writeRange(out, axis);
                writeRange(out, e.size);
                writeRange(out, e.spin);
                out.u32le(u32(e.alpha.size()));
                for (const auto& k : e.alpha) out.u32le(u32(k.key)).floatle(k.alpha);
                out.u32le(u32(e.color.size()));
                for (const auto& k : e.color) out.u32le(u32(k.key)).floatle(k.r).floatle(k.g).floatle(k.b).floatle(k.a);
                out.floatle(e.u0).floatle(e.v0).floatle(e.u1).floatle(e.v1);
                out.string(e.textureName).string(e.effectName).string(e.thirdName).u32le(e.tail);
            }
        }
    }
    return std::move(out.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sParticleEffectDesc> effects;
    std::string why;
    if (!readParticleFile(data, size, effects, &why)) {
        check(!why.empty() && effects.empty());
        return 0;
    }
    for (const sParticleEffectDesc& effect : effects) {
        check(effect.systems.size() <= kMaxParticleSystemsPerEffect);
        for (const sParticleSystemDesc& s : effect.systems) check(s.emitters.size() <= kMaxParticleEmittersPerSystem);
    }
    for (const sParticleEffectDesc& effect : effects)
        for (const sParticleSystemDesc& s : effect.systems)
            for (const sParticleEmitterDesc& e : s.emitters)
                check(e.keyCount > 0 && e.keyCount <= kMaxParticleKeyCount && e.duration >= 0.0f && e.lifeMin >= 0.0f &&
                      e.lifeMax >= 0.0f);
    const std::vector<u8> again = write(effects);
    check(again.size() <= size);
    std::vector<sParticleEffectDesc> reread;
    check(readParticleFile(again.data(), again.size(), reread, &why));
    check(write(reread) == again);

    // Play the first effects whole, every system and emitter of each: between them they keep no
    // more particles and samples than one effect may, and each gives them back when it goes.
    for (size_t e = 0; e < effects.size() && e < 4; ++e) {
        cParticleEffect owner;
        owner.position = cVec3(10.0f, 20.0f, 0.0f);
        {
            std::vector<std::unique_ptr<cParticleSystem>> systems;
            for (const sParticleSystemDesc& desc : effects[e].systems) systems.push_back(std::make_unique<cParticleSystem>(owner, desc));
            for (auto& system : systems) system->start();
            for (int frame = 0; frame < 4; ++frame) {
                owner.position.x += 1.0f;
                for (auto& system : systems) system->update(0.1f);
                if (frame == 2)
                    for (auto& system : systems) system->stop();
            }
            u64 particles = 0, samples = 0;
            for (const auto& system : systems) {
                for (const auto& emitter : system->emitters()) {
                    check(emitter->particles().size() <= cParticleEmitter::maxParticles(emitter->desc()));
                    check(emitter->vertexCount() == 4 * emitter->liveCount());
                    particles += emitter->particles().size();
                    samples += emitter->particles().size() * emitter->desc().keyCount;
                }
            }
            check(particles == owner.particlesHeld());
            check(particles <= kMaxParticlesPerEffect && samples <= kMaxParticleSamplesPerEffect);
        }
        check(owner.particlesHeld() == 0);
    }
    return 0;
}
