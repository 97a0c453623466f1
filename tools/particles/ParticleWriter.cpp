// ParticleWriter: the ".ee" byte layout written through the byte writer, and the sample effects.
#include "ParticleWriter.h"

#include <cstdio>

#include "core/cByteWriter.h"

namespace {

// Writes effect descriptions as little-endian bytes, field by field, and builds the sample
// descriptions. Variable-length lists carry a u32 count in front and nothing is tagged, so a
// reader finds its place only by reading the same fields in the same order; a change of order or
// width here must be matched there. writeParticleFile walks effects, systems and emitters, with
// writeEmitter and writeRange doing the inner levels, and writeParticleFileTo stores the result.
void writeRange(cByteWriter& out, const std::vector<sParticleRangeKey>& keys) {
    out.u32le(u32(keys.size()));
    for (const sParticleRangeKey& k : keys) out.u32le(u32(k.key)).floatle(k.min).floatle(k.max);
}

// The two flags take one byte each, so the fields after them are not 4-byte aligned: blend starts
// at offset 10 of the emitter.
void writeEmitter(cByteWriter& out, const sParticleEmitterDesc& e) {
    out.u32le(e.keyCount).floatle(e.duration).u8le(e.loop ? 1 : 0).u8le(e.sharedRandom ? 1 : 0).u32le(e.blend);
    out.floatle(e.unused).floatle(e.lifeMin).floatle(e.lifeMax);
    out.u32le(u32(e.emission.size()));
    for (const sParticleEmissionKey& k : e.emission) out.u32le(u32(k.key)).u32le(u32(k.minCount)).u32le(u32(k.maxCount));
    // The number of axes is not written; each axis has its own key count, and one without keys is
    // just a zero count.
    for (const auto& axis : e.velocity) writeRange(out, axis);
    writeRange(out, e.size);
    writeRange(out, e.spin);
    out.u32le(u32(e.alpha.size()));
    for (const sParticleAlphaKey& k : e.alpha) out.u32le(u32(k.key)).floatle(k.alpha);
    out.u32le(u32(e.color.size()));
    for (const sParticleColorKey& k : e.color) out.u32le(u32(k.key)).floatle(k.r).floatle(k.g).floatle(k.b).floatle(k.a);
    out.floatle(e.u0).floatle(e.v0).floatle(e.u1).floatle(e.v1);
    out.string(e.textureName).string(e.effectName).string(e.thirdName);
    out.u32le(e.tail);
}

}  // namespace

std::vector<u8> writeParticleFile(const std::vector<sParticleEffectDesc>& effects) {
    cByteWriter out;
    out.u32le(u32(effects.size()));
    for (const sParticleEffectDesc& effect : effects) {
        out.string(effect.name).string(effect.animation).floatle(effect.startDelay);
        out.u32le(u32(effect.systems.size()));
        for (const sParticleSystemDesc& s : effect.systems) {
            out.u32le(s.shape);
            // Unlike the lists, these arrays have no count in front, so changing their length
            // changes the format.
            for (float v : s.a) out.floatle(v);
            for (float v : s.b) out.floatle(v);
            out.floatle(s.c);
            out.u32le(u32(s.emitters.size()));
            for (const sParticleEmitterDesc& e : s.emitters) writeEmitter(out, e);
        }
    }
    return std::move(out.data());
}

bool writeParticleFileTo(const std::string& path, const std::vector<sParticleEffectDesc>& effects) {
    const std::vector<u8> bytes = writeParticleFile(effects);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // A short write still reaches fclose, which is called first in the return. Its result counts
    // too, because buffered bytes may fail only when they are flushed there. A failure can leave a
    // partial file behind.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<sParticleEffectDesc> sampleParticleEffects(const std::string& texture) {
    // Sized up front, so the references to effects[0] and effects[1] stay valid while both are
    // filled.
    std::vector<sParticleEffectDesc> effects(2);

    sParticleEffectDesc& sparks = effects[0];
    sparks.name = "sparks";
    sparks.animation = "main";
    sParticleSystemDesc ring;
    ring.shape = 1;
    ring.b[0] = 4.0f, ring.b[1] = 12.0f, ring.b[2] = 0.0f;
    ring.c = 6.2831853f;
    sParticleEmitterDesc e;
    e.keyCount = 8;
    e.duration = 2.0f;
    e.loop = true;
    e.blend = 1;
    e.lifeMin = 0.6f, e.lifeMax = 1.2f;
    // Keys lie between 0 and keyCount - 1, so with 8 keys the tracks below end at key 7. Equal
    // minimum and maximum, as at key 4, leave no range to the count.
    e.emission = {{0, 20, 30}, {4, 40, 40}};
    e.velocity[0] = {{0, -30.0f, 30.0f}};
    e.velocity[1] = {{0, 40.0f, 60.0f}, {7, 10.0f, 20.0f}};
    e.size = {{0, 2.0f, 3.0f}, {7, 6.0f, 8.0f}};
    e.spin = {{0, -1.0f, 1.0f}};
    e.alpha = {{0, 1.0f}, {7, 0.0f}};
    e.color = {{0, 1.0f, 0.9f, 0.4f, 1.0f}, {7, 1.0f, 0.3f, 0.1f, 1.0f}};
    e.u0 = 0.0f, e.v0 = 0.0f, e.u1 = 1.0f, e.v1 = 1.0f;
    e.textureName = texture;
    // push_back copies, so the emitter must be complete before it enters ring, and ring before it
    // enters sparks.
    ring.emitters.push_back(e);
    sparks.systems.push_back(ring);

    sParticleEffectDesc& burst = effects[1];
    burst.name = "burst";
    burst.animation = "boom";
    burst.startDelay = 0.25f;
    sParticleSystemDesc box;
    box.shape = 3;
    box.a[0] = -10.0f, box.a[1] = -10.0f;
    box.b[0] = 10.0f, box.b[1] = 10.0f;
    sParticleEmitterDesc b;
    b.keyCount = 4;
    b.duration = 0.0f;
    b.lifeMin = 0.5f, b.lifeMax = 1.0f;
    // The only track set for this emitter; the others are left as constructed.
    b.emission = {{0, 50, 50}};
    b.textureName = texture;
    box.emitters.push_back(b);
    burst.systems.push_back(box);
    return effects;
}

std::vector<sParticleEffectDesc> trailParticleEffects(const std::string& texture) {
    std::vector<sParticleEffectDesc> effects(1);
    sParticleEffectDesc& trail = effects[0];
    trail.name = "default";
    trail.animation = "main";
    sParticleSystemDesc around;
    around.shape = 3;
    around.a[0] = -12.0f, around.a[1] = -12.0f;
    around.b[0] = 12.0f, around.b[1] = 12.0f;
    sParticleEmitterDesc e;
    e.keyCount = 8;
    e.duration = 1.0f;
    e.loop = true;
    e.blend = 1;
    e.lifeMin = 0.3f, e.lifeMax = 0.5f;
    e.emission = {{0, 60, 80}};
    // Both axes have ranges symmetric about zero, so the motion favours no direction, unlike
    // "sparks", whose second axis is positive throughout.
    e.velocity[0] = {{0, -20.0f, 20.0f}};
    e.velocity[1] = {{0, -20.0f, 20.0f}};
    // Size falls from 3-4 to 1-2 while alpha falls from 1 to 0 over the same keys, so particles
    // shrink as they fade.
    e.size = {{0, 3.0f, 4.0f}, {7, 1.0f, 2.0f}};
    e.alpha = {{0, 1.0f}, {7, 0.0f}};
    e.color = {{0, 1.0f, 0.95f, 0.6f, 1.0f}, {7, 1.0f, 0.6f, 0.2f, 1.0f}};
    e.u0 = 0.0f, e.v0 = 0.0f, e.u1 = 1.0f, e.v1 = 1.0f;
    e.textureName = texture;
    around.emitters.push_back(e);
    trail.systems.push_back(around);
    return effects;
}
