// cParticleResource: the "particles" resource (named particle-effect descriptions read from ".ee"
// files), the description structures the particle runtime plays, and the bounded file reader.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/cNameRegistry.h"

class cTextureResource;
class cEffectResource;

// A track key with a random range: {key index, minimum, maximum}.
struct sParticleRangeKey {
    i32 key = 0;
    float min = 0.0f, max = 0.0f;
};
// An emission key: particles emitted per key interval, between two counts.
struct sParticleEmissionKey {
    i32 key = 0;
    i32 minCount = 0, maxCount = 0;
};
struct sParticleAlphaKey {
    i32 key = 0;
    float alpha = 1.0f;
};
struct sParticleColorKey {
    i32 key = 0;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// One emitter: its timing, the tracks that drive each particle over its life, and what it draws with.
struct sParticleEmitterDesc {
    u32 keyCount = 1;          // samples taken from every track over a life
    float duration = 1.0f;     // emission time in seconds; 0 is a single burst
    bool loop = false;
    bool sharedRandom = false; // one random factor per particle for every key
    u32 blend = 0;             // 0 normal, 1 additive
    float unused = 0.0f;
    float lifeMin = 1.0f, lifeMax = 1.0f;
    std::vector<sParticleEmissionKey> emission;
    std::vector<sParticleRangeKey> velocity[3];
    std::vector<sParticleRangeKey> size, spin;
    std::vector<sParticleAlphaKey> alpha;
    std::vector<sParticleColorKey> color;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // the texture rectangle's two corners
    std::string textureName, effectName, thirdName;
    u32 tail = 0;
    // Resolved by the resource when it loads: referenced while it is loaded; null for a name
    // that no live resource bears.
    cTextureResource* texture = nullptr;
    cEffectResource* effect = nullptr;
};

// A spawn shape (0 offset, 1 ring, 2 segment, 3 box) and its emitters.
struct sParticleSystemDesc {
    u32 shape = 0;
    float a[3] = {0.0f, 0.0f, 0.0f};
    float b[3] = {0.0f, 0.0f, 0.0f};
    float c = 0.0f;
    std::vector<sParticleEmitterDesc> emitters;
};

struct sParticleEffectDesc {
    std::string name;
    std::string animation;  // the animation name that plays the effect
    float startDelay = 0.0f;
    std::vector<sParticleSystemDesc> systems;
};

// The largest key count an emitter may have: every particle keeps one sample per key and track.
constexpr u32 kMaxParticleKeyCount = 4096;

// The most systems one effect and emitters one system may have. Every emitter of a playing effect
// keeps its own buffers and takes from the effect's share of particles: a file beyond these is
// refused as a whole.
constexpr u32 kMaxParticleSystemsPerEffect = 16;
constexpr u32 kMaxParticleEmittersPerSystem = 32;

// Reads an ".ee" file: false, with why set (and out empty), when a count does not fit the bytes
// left, a read runs past the end, a key count is 0 or above kMaxParticleKeyCount, an effect has
// more than kMaxParticleSystemsPerEffect systems or a system more than kMaxParticleEmittersPerSystem
// emitters, or a time is negative or not a number. Bytes after the last effect are ignored.
bool readParticleFile(const u8* data, size_t size, std::vector<sParticleEffectDesc>& out, std::string* why);

class cParticleResource : public cRegisteredResource<cParticleResource> {
public:
    cParticleResource(const NameId& name, cDataAccessor* accessor);
    ~cParticleResource() override;

    // Reads the effects and references the textures and effects they name. A damaged file is logged
    // and loads nothing (false).
    bool load() override;
    // Empties the map and drops the references.
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The effect description of that name, or null.
    const sParticleEffectDesc* effect(const NameId& name) const;
    const std::map<NameId, sParticleEffectDesc>& effects() const { return m_effects; }

private:
    std::map<NameId, sParticleEffectDesc> m_effects;
    std::vector<cResourceHandle<cTextureResource>> m_textures;
    std::vector<cResourceHandle<cEffectResource>> m_shaders;
};

// Registers the "particles" creator and maps the extension "ee" to it.
void registerParticlesResource();
