// cParticleEmitter: one emitter of a particle system: emits particles at its emission track's rate,
// moves, sizes, spins and colours them by their tracks, and writes and draws their quads.
#pragma once

#include <vector>

#include "core/Math.h"
#include "graphics/cVertexBuffer.h"
#include "scene/cParticleResource.h"

class cParticleSystem;

// The largest number of particles one emitter keeps: the shared quad buffer holds no more quads.
constexpr u32 kMaxParticlesPerEmitter = 30000;
// The most track samples (particles x key count) one emitter keeps: an emitter of many keys keeps
// fewer particles, so that a file cannot ask for gigabytes of tracks.
constexpr u32 kMaxParticleSamples = 1u << 20;
// What all the emitters of one playing effect keep between them, in particles and in track
// samples: an effect of many emitters shares the memory one emitter may have (some 50 MB at most)
// instead of multiplying it. Emitters take their share as they grow, in the order they grow.
constexpr u32 kMaxParticlesPerEffect = kMaxParticlesPerEmitter;
constexpr u64 kMaxParticleSamplesPerEffect = kMaxParticleSamples;
// Quads one draw takes from the shared 16-bit quad indices: their pattern starts again at vertex 0
// after 65536 vertices, so larger emitters draw in pieces of this many quads.
constexpr u32 kParticleQuadsPerDraw = 16384;

// One vertex of a particle quad: position, diffuse ARGB colour, texture coordinate.
struct sParticleVertex {
    float x, y, z;
    u32 color;
    float u, v;
};

class cParticleEmitter {
public:
    struct Particle {
        cVec3 position{0.0f, 0.0f, 0.0f};
        cVec3 baseVelocity{0.0f, 0.0f, 0.0f};
        float keysPerSecond = 0.0f;
        float age = 0.0f, life = 0.0f;
        float spin = 0.0f;
        std::vector<cVec3> velocity;
        std::vector<float> size, spinSpeed;
        std::vector<cColor> color;
        bool alive() const { return age < life; }
    };

    cParticleEmitter(const sParticleEmitterDesc& desc, cParticleSystem& system);
    // Gives the particles it held back to the effect's share.
    ~cParticleEmitter();
    cParticleEmitter(const cParticleEmitter&) = delete;
    cParticleEmitter& operator=(const cParticleEmitter&) = delete;

    // Resets the emission and makes the pool of dead particles the emission rate needs.
    void start();
    // Ends the emission; the particles live out.
    void stop();
    void update(float dt);
    void render();

    bool isAlive() const { return m_alive; }
    bool isLooping() const { return m_loop; }
    bool isEmitting() const { return m_emissionTime <= m_desc.duration; }
    const sParticleEmitterDesc& desc() const { return m_desc; }
    const std::vector<Particle>& particles() const { return m_particles; }
    u32 liveCount() const;
    // The quads of the live particles as the last update wrote them (vertexCount() of them).
    const sParticleVertex* vertexData() const { return m_staging.data(); }
    u32 vertexCount() const { return m_vertexCount; }

    // The pool start() makes: the particles alive at once at the busiest emission, capped.
    static u32 poolSize(const sParticleEmitterDesc& desc);
    // The most particles the emitter keeps: kMaxParticlesPerEmitter, fewer for many keys.
    static u32 maxParticles(const sParticleEmitterDesc& desc);

private:
    void spawn(Particle& p);
    void emit(u32 n);
    // Grows the particle array by up to n slots, within this emitter's cap and the effect's share;
    // returns the index of the first new slot.
    size_t grow(size_t n);

    const sParticleEmitterDesc& m_desc;
    cParticleSystem& m_system;
    cVertexBuffer m_vertices;
    // The quads written each update, copied into the vertex buffer in one piece.
    std::vector<sParticleVertex> m_staging;
    u32 m_vertexCount = 0;
    std::vector<Particle> m_particles;
    float m_corners[4][2];
    cVec3 m_ownerPosition{0.0f, 0.0f, 0.0f};
    cVec3 m_ownerDirection{0.0f, 0.0f, 0.0f};
    i32 m_rate = 0;
    float m_accumulator = 0.0f;
    float m_emissionTime = 0.0f;
    float m_keysPerSecond = 0.0f;
    i64 m_lastKey = -1;
    bool m_loop = false;
    bool m_alive = false;
    bool m_ownerKnown = false;  // the owner position is remembered since start
};
