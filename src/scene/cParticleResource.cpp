// cParticleResource: the bounded reader of ".ee" particle-effect files, loading and unloading of the
// "particles" resource, and the type's registration.
#include "scene/cParticleResource.h"

#include <cmath>

#include "app/cResourceManager.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cEffectResource.h"
#include "graphics/cTextureResource.h"

namespace {

// A time in seconds: finite and not negative.
bool readTime(cByteReader& in, float& out, const char* what) {
    // A failed read returns at once, so the range test below never judges a value that was not
    // read.
    if (!in.readFloat(out, what)) return false;
    // The finite test catches NaN and infinity, which the comparison alone would let through: NaN
    // < 0 is false. Zero is accepted, so 0 and 2.5 pass while -0.5 fails the reader under the
    // field's own name.
    if (!std::isfinite(out) || out < 0.0f) return in.fail(what);
    return true;
}

// A track is a count followed by that many 12-byte keys: an i32 index and two floats. readCount
// weighs the count against the bytes left before the resize, so a damaged count cannot ask for
// more keys than the file could hold.
bool readRangeTrack(cByteReader& in, std::vector<sParticleRangeKey>& keys, const char* what) {
    u32 count = 0;
    if (!in.readCount(count, 12, what)) return false;
    keys.resize(count);
    // The single reads are not tested here; the reader remembers a failure, and the ok() below
    // reports it for the whole track.
    for (sParticleRangeKey& k : keys) in.readI32(k.key, what), in.readFloat(k.min, what), in.readFloat(k.max, what);
    return in.ok();
}

// The order of the reads is the file layout, so a field moved here shifts everything after it.
// Most reads go untested one by one and rely on the reader keeping its failure until the next ok()
// or readCount.
bool readEmitter(cByteReader& in, sParticleEmitterDesc& e) {
    u8 loop = 0, shared = 0;
    in.readU32(e.keyCount, "key count");
    // The range is judged only after a good read, so a short file is reported as such and not as a
    // bad key count. 1 to 4096 pass; 0 and 4097 are refused.
    if (in.ok() && (e.keyCount == 0 || e.keyCount > kMaxParticleKeyCount)) return in.fail("key count");
    readTime(in, e.duration, "duration");
    in.readU8(loop, "loop flag");
    in.readU8(shared, "shared-random flag");
    in.readU32(e.blend, "blend mode");
    in.readFloat(e.unused, "emitter value");
    readTime(in, e.lifeMin, "life minimum");
    readTime(in, e.lifeMax, "life maximum");
    // One test covers the 26 bytes of fixed values above, before the flags are used and the first
    // track is sized.
    if (!in.ok()) return false;
    // A flag byte other than 0 counts as true, not only 1.
    e.loop = loop != 0;
    e.sharedRandom = shared != 0;

    u32 count = 0;
    if (!in.readCount(count, 12, "emission keys")) return false;
    e.emission.resize(count);
    for (sParticleEmissionKey& k : e.emission)
        in.readI32(k.key, "emission key"), in.readI32(k.minCount, "emission key"), in.readI32(k.maxCount, "emission key");
    // These five results are dropped on purpose: after a failed track the reader stays failed, and
    // the alpha count below returns false.
    readRangeTrack(in, e.velocity[0], "velocity X keys");
    readRangeTrack(in, e.velocity[1], "velocity Y keys");
    readRangeTrack(in, e.velocity[2], "velocity Z keys");
    readRangeTrack(in, e.size, "size keys");
    readRangeTrack(in, e.spin, "spin keys");
    // Alpha keys take 8 bytes, an index and one float; colour keys further down take 20, an index
    // and four floats. These sizes must follow the reads in the loops, or the count check measures
    // the wrong length.
    if (!in.readCount(count, 8, "alpha keys")) return false;
    e.alpha.resize(count);
    for (sParticleAlphaKey& k : e.alpha) in.readI32(k.key, "alpha key"), in.readFloat(k.alpha, "alpha key");
    if (!in.readCount(count, 20, "colour keys")) return false;
    e.color.resize(count);
    for (sParticleColorKey& k : e.color)
        in.readI32(k.key, "colour key"), in.readFloat(k.r, "colour key"), in.readFloat(k.g, "colour key"),
            in.readFloat(k.b, "colour key"), in.readFloat(k.a, "colour key");
    in.readFloat(e.u0, "texture rectangle"), in.readFloat(e.v0, "texture rectangle");
    in.readFloat(e.u1, "texture rectangle"), in.readFloat(e.v1, "texture rectangle");
    in.readString(e.textureName, "texture name");
    in.readString(e.effectName, "effect name");
    in.readString(e.thirdName, "third name");
    in.readU32(e.tail, "emitter tail");
    return in.ok();
}

// The shape takes 32 bytes: the u32 kind, two triples and one float. The caller's minimum of 36
// adds the emitter count to that.
bool readSystem(cByteReader& in, sParticleSystemDesc& s) {
    in.readU32(s.shape, "shape");
    for (float& v : s.a) in.readFloat(v, "shape A");
    for (float& v : s.b) in.readFloat(v, "shape B");
    in.readFloat(s.c, "shape C");
    u32 count = 0;
    // The smallest emitter: 26 bytes of values, eight empty tracks, the rectangle, three empty
    // names and the tail.
    if (!in.readCount(count, 26 + 8 * 4 + 16 + 3 * 4 + 4, "emitter count")) return false;
    // The byte check alone is not enough. The smallest emitter takes 90 bytes, so 33 of them fit
    // into 3000 bytes and pass it, yet exceed the limit of 32. Both tests come before the resize.
    if (count > kMaxParticleEmittersPerSystem) return in.fail("emitter count above the limit");
    s.emitters.resize(count);
    for (sParticleEmitterDesc& e : s.emitters)
        if (!readEmitter(in, e)) return false;
    return true;
}

}  // namespace

// Failures at each level break out to the common end, where the reader's state alone decides the
// result. The caller therefore gets either the complete list or an empty one.
bool readParticleFile(const u8* data, size_t size, std::vector<sParticleEffectDesc>& out, std::string* why) {
    out.clear();
    cByteReader in(data, size);
    u32 effects = 0;
    // The smallest effect: two empty names, the delay and an empty system list.
    if (in.readCount(effects, 16, "effect count")) {
        // Each effect needs at least 16 bytes: two string lengths, the delay and the system count,
        // 4 bytes each.
        out.resize(effects);
        for (sParticleEffectDesc& effect : out) {
            in.readString(effect.name, "effect name");
            in.readString(effect.animation, "animation name");
            readTime(in, effect.startDelay, "start delay");
            u32 systems = 0;
            // The smallest system: 32 bytes of shape and an empty emitter list.
            if (!in.readCount(systems, 36, "system count")) break;
            if (systems > kMaxParticleSystemsPerEffect) {
                in.fail("system count above the limit");
                break;
            }
            effect.systems.resize(systems);
            for (sParticleSystemDesc& system : effect.systems)
                if (!readSystem(in, system)) break;
            // The break above leaves only the loop over systems; this test carries the failure out
            // of the loop over effects.
            if (!in.ok()) break;
        }
    }
    if (in.ok()) return true;
    // The reason is optional: a null pointer skips it.
    if (why) *why = in.describeFailure();
    // Effects read before the failure are dropped too, so a damaged file never yields part of its
    // content.
    out.clear();
    return false;
}

cParticleResource::cParticleResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cParticleResource>(name, accessor) {}

cParticleResource::~cParticleResource() = default;

const NameId& cParticleResource::type() {
    static const NameId id("particles");
    return id;
}

bool cParticleResource::load() {
    // Loading again starts from empty, and a load that fails leaves the resource empty and not
    // with its former effects.
    unload();
    cMemoryStream stream;
    if (!m_accessor || !m_accessor->readAll(stream)) {
        VLOG(1, "Particle file %s cannot be read\n", m_name.toString().c_str());
        return false;
    }
    // The file is parsed into a local list, so the members are filled only once the whole file has
    // proved readable.
    std::vector<sParticleEffectDesc> effects;
    std::string why;
    if (!readParticleFile(stream.data(), stream.size(), effects, &why)) {
        VLOG(1, "Particle file %s is damaged: %s\n", m_name.toString().c_str(), why.c_str());
        return false;
    }
    for (sParticleEffectDesc& effect : effects) {
        for (sParticleSystemDesc& system : effect.systems) {
            for (sParticleEmitterDesc& emitter : system.emitters) {
                cResourceHandle<cTextureResource> texture;
                texture.acquire(NameId(emitter.textureName));
                // The emitter keeps a plain pointer, while the handle that holds the reference
                // goes into m_textures. The pointer must be taken before the handle is moved away.
                // The shader below works the same way.
                emitter.texture = texture.get();
                // Empty handles are not kept; the emitter then simply has a null texture. Two
                // emitters naming one texture store two handles.
                if (texture) m_textures.push_back(std::move(texture));
                cResourceHandle<cEffectResource> shader;
                shader.acquire(NameId(emitter.effectName));
                emitter.effect = shader.get();
                if (shader) m_shaders.push_back(std::move(shader));
            }
        }
        // The key is built first because the next line moves the effect, its name included, into
        // the map.
        const NameId key(effect.name);
        // When two effects in a file share a name, the later one replaces the earlier.
        m_effects.insert_or_assign(key, std::move(effect));
    }
    return true;
}

// The descriptions hold plain pointers to the textures and shaders, so they go before the handles
// that keep those referenced. Pointers handed out by effect() are invalid afterwards.
bool cParticleResource::unload() {
    m_effects.clear();
    m_textures.clear();
    m_shaders.clear();
    return true;
}

// The pointer refers to the map's own entry and holds until the next load() or unload().
const sParticleEffectDesc* cParticleResource::effect(const NameId& name) const {
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : &it->second;
}

void registerParticlesResource() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cParticleResource::type(), &createResource<cParticleResource>);
    manager->registerExtension("ee", cParticleResource::type());
}
