// cParticleEmitter: emission by the emission track, particle tracks sampled per key, the per-frame
// move of every particle and its quad, and the draw with the description's texture and blend mode.
#include "scene/cParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Random.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"
#include "graphics/cTextureResource.h"
#include "scene/cParticleEffect.h"
#include "scene/cParticleSystem.h"

namespace {

// Simulates and draws the particles of one emitter as textured quads. start makes a pool of dead
// particles; each update works out how many to emit, revives dead slots before growing the array,
// then ages and moves the live ones and writes their quads to a staging array and on to the vertex
// buffer, which render draws. A particle's tracks are sampled into per-key arrays when it spawns,
// so update only interpolates between two neighbouring entries. Growth is bounded by the emitter's
// own cap and by the share the effect grants.
float uniformFactor() { return float(randomNext()) / float(kRandomMax); }
float uniform(float lo, float hi) { return lo + (hi - lo) * uniformFactor(); }

// The keys' values sampled at the key indices 0 .. count - 1: linear between the surrounding keys,
// the nearest key's value outside them. Keys are taken in file order.
template <class Key, class Value>
void sampleKeys(const std::vector<Key>& keys, const std::vector<Value>& values, u32 count, std::vector<Value>& out) {
    out.resize(count);
    if (keys.empty()) return;
    // The index of the first key beyond i; it only moves forward, so one pass over the keys serves
    // all samples. Of several keys with the same index, the last one supplies the value from there
    // on.
    size_t next = 0;
    for (u32 i = 0; i < count; ++i) {
        while (next < keys.size() && keys[next].key <= i64(i)) ++next;
        // Keys 2 and 6 with values 10 and 30 give 10 at indices 0 to 2, 20 at index 4 (half of the
        // span) and 30 from index 6 on.
        if (next == 0) {
            out[i] = values.front();
        } else if (next == keys.size()) {
            out[i] = values.back();
        } else {
            const Key& a = keys[next - 1];
            const Key& b = keys[next];
            const float span = float(i64(b.key) - i64(a.key));
            const float f = span > 0.0f ? float(i64(i) - i64(a.key)) / span : 0.0f;
            out[i] = values[next - 1] + (values[next] - values[next - 1]) * f;
        }
    }
}

// Per-key values of a range track: each drawn on its own, or all from one shared factor.
std::vector<float> drawRange(const std::vector<sParticleRangeKey>& keys, bool shared, float t) {
    std::vector<float> values;
    values.reserve(keys.size());
    // A shared factor keeps all keys at the same place in their ranges: with t = 0.25, the ranges
    // 0..4 and 10..20 give 1 and 12.5.
    for (const sParticleRangeKey& k : keys) values.push_back(k.min + (shared ? t : uniformFactor()) * (k.max - k.min));
    return values;
}

// A wrapper so that colours interpolate through the same sampler.
struct Rgba {
    float r, g, b, a;
    Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Rgba operator-(const Rgba& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
};

template <class T>
T at(const std::vector<T>& track, u32 i, u32 j, float fraction) {
    return track[i] + (track[j] - track[i]) * fraction;
}

cColor lerp(const cColor& a, const cColor& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace

// Keeps references to the description and the system, so both must outlive the emitter. The
// texture corners run in the same order as the corner offsets in update: lower left, upper left,
// upper right, lower right at spin 0.
cParticleEmitter::cParticleEmitter(const sParticleEmitterDesc& desc, cParticleSystem& system)
    : m_desc(desc), m_system(system), m_vertices(kFvfXyz | kFvfDiffuse | kFvfTex1, nullptr, 0) {
    const float c[4][2] = {{desc.u0, desc.v1}, {desc.u0, desc.v0}, {desc.u1, desc.v0}, {desc.u1, desc.v1}};
    std::memcpy(m_corners, c, sizeof m_corners);
    m_keysPerSecond = desc.duration > 0.0f ? float(desc.keyCount) / desc.duration : 0.0f;
}

cParticleEmitter::~cParticleEmitter() {
    // The particle array never shrinks and grows only by what was granted, so its size is exactly
    // what this emitter holds of the share.
    m_system.owner().returnParticles(u32(m_particles.size()), m_desc.keyCount);
}

size_t cParticleEmitter::grow(size_t n) {
    const size_t old = m_particles.size();
    const size_t most = maxParticles(m_desc);
    // The inner min keeps the unsigned subtraction from wrapping below zero.
    const u32 wanted = u32(std::min(n, most - std::min(old, most)));
    const u32 granted = m_system.owner().takeParticles(wanted, m_desc.keyCount);
    m_particles.resize(old + granted);
    // Four vertices for every particle, so update can write its quads without checking for room.
    // When nothing is granted, the returned index equals the size and the callers' spawn loops do
    // not run.
    m_staging.resize(m_particles.size() * 4);
    return old;
}

u32 cParticleEmitter::maxParticles(const sParticleEmitterDesc& desc) {
    // 100 keys allow 1048576 / 100 = 10485 particles; 30 keys would allow 34952, so the limit of
    // 30000 applies.
    return std::min(kMaxParticlesPerEmitter, kMaxParticleSamples / std::max(desc.keyCount, 1u));
}

u32 cParticleEmitter::poolSize(const sParticleEmitterDesc& desc) {
    double pool = 0.0;
    if (desc.duration > 0.0f) {
        double sum = 0.0;
        i64 previousKey = 0, previousCount = 0;
        for (const sParticleEmissionKey& k : desc.emission) {
            // Each count holds until the next key. With 30 keys in 3 seconds, counts 2 from key 0
            // and 5 from key 10, the sum is 10 * 2 + 20 * 5 = 120; a longest life of 2 then gives
            // 120 * 2 * 0.8 / 3 = 64 particles.
            sum += double(i64(k.key) - previousKey) * double(previousCount);
            previousKey = k.key;
            previousCount = k.maxCount;
        }
        sum += double(i64(desc.keyCount) - previousKey) * double(previousCount);
        pool = sum * double(desc.lifeMax) * 0.8 / double(desc.duration);
    } else if (!desc.emission.empty()) {
        // A single burst: the first key's largest count.
        pool = double(desc.emission.front().maxCount);
    }
    // Written as a negation so that NaN also ends here instead of reaching the integer conversion.
    if (!(pool > 0.0)) return 0;
    return u32(std::min(pool, double(maxParticles(desc))));
}

u32 cParticleEmitter::liveCount() const {
    return u32(std::count_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.alive(); }));
}

// Particles still alive from an earlier play are kept; only the emission state is reset, and the
// pool is topped up when it is too small.
void cParticleEmitter::start() {
    m_emissionTime = 0.0f;
    m_alive = false;
    m_loop = m_desc.loop;
    m_rate = 0;
    m_accumulator = 0.0f;
    // No key handled yet: this lets a burst fire and makes a timed emitter draw its first rate.
    m_lastKey = -1;
    m_ownerKnown = false;
    const u32 pool = poolSize(m_desc);
    if (m_particles.size() < pool) {
        const size_t old = grow(pool - m_particles.size());
        for (size_t i = old; i < m_particles.size(); ++i) {
            // Spawning fills the tracks ahead of time; the age set past the life then makes the
            // particle dead, a free slot for emit.
            spawn(m_particles[i]);
            m_particles[i].age = m_particles[i].life + 1.0f;
        }
    }
}

void cParticleEmitter::stop() {
    m_loop = false;
    // The next update that adds time goes past the duration, which closes timed emission and makes
    // isEmitting false.
    m_emissionTime = m_desc.duration;
    // A burst that has not fired yet does not fire any more.
    if (m_lastKey < 0) m_lastKey = 0;
}

void cParticleEmitter::spawn(Particle& p) {
    const sParticleEmitterDesc& d = m_desc;
    p.baseVelocity = m_ownerDirection;
    p.position = m_system.spawnPosition();
    p.age = 0.0f;
    p.spin = 0.0f;
    p.life = uniform(d.lifeMin, d.lifeMax);
    // The tracks are spread over the particle's own life: 30 keys and a life of 2 seconds pass 15
    // keys per second. With a life of 0 the particle is never alive.
    p.keysPerSecond = p.life > 0.0f ? float(d.keyCount) / p.life : 0.0f;
    const u32 n = d.keyCount;
    // One factor for the whole particle, so that its velocity, size and spin all sit at the same
    // place in their ranges.
    const float t = d.sharedRandom ? uniformFactor() : 0.0f;

    // A reused slot still holds its previous tracks. Clearing them matters because update takes an
    // empty track as the default: no velocity, size 1, no spin, white.
    p.velocity.clear();
    if (!d.velocity[0].empty() || !d.velocity[1].empty() || !d.velocity[2].empty()) {
        std::vector<float> axis[3];
        for (int a = 0; a < 3; ++a) {
            sampleKeys(d.velocity[a], drawRange(d.velocity[a], d.sharedRandom, t), n, axis[a]);
            if (d.velocity[a].empty()) axis[a].assign(n, 0.0f);
        }
        p.velocity.resize(n);
        for (u32 i = 0; i < n; ++i) p.velocity[i] = cVec3(axis[0][i], axis[1][i], axis[2][i]);
    }
    p.size.clear();
    if (!d.size.empty()) sampleKeys(d.size, drawRange(d.size, d.sharedRandom, t), n, p.size);
    p.spinSpeed.clear();
    if (!d.spin.empty()) sampleKeys(d.spin, drawRange(d.spin, d.sharedRandom, t), n, p.spinSpeed);

    p.color.clear();
    if (!d.color.empty() || !d.alpha.empty()) {
        std::vector<Rgba> colours;
        // Starts as opaque white, so a description with only alpha keys fades white, and one with
        // only colour keys stays opaque.
        std::vector<Rgba> sampled(n, Rgba{1.0f, 1.0f, 1.0f, 1.0f});
        if (!d.color.empty()) {
            for (const sParticleColorKey& k : d.color) colours.push_back({k.r, k.g, k.b, 1.0f});
            sampleKeys(d.color, colours, n, sampled);
        }
        if (!d.alpha.empty()) {
            std::vector<float> alphas, sampledAlpha;
            for (const sParticleAlphaKey& k : d.alpha) alphas.push_back(k.alpha);
            sampleKeys(d.alpha, alphas, n, sampledAlpha);
            for (u32 i = 0; i < n; ++i) sampled[i].a = sampledAlpha[i];
        }
        p.color.resize(n);
        for (u32 i = 0; i < n; ++i) p.color[i] = cColor(sampled[i].r, sampled[i].g, sampled[i].b, sampled[i].a);
    }
}

void cParticleEmitter::emit(u32 n) {
    const cVec3 owner = m_system.owner().position;
    // The first emission since start has no movement to go by (the dead pool does not count).
    if (!m_ownerKnown) m_ownerPosition = owner, m_ownerKnown = true;
    const cVec3 moved = owner - m_ownerPosition;
    const float length = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    // A unit vector, or zero when the owner has not moved: a move of (3, 4, 0) since the last
    // emission gives (0.6, 0.8, 0). It must be set before the spawns below, which copy it.
    m_ownerDirection = length > 0.0f ? moved * (1.0f / length) : cVec3(0.0f, 0.0f, 0.0f);
    m_ownerPosition = owner;
    for (Particle& p : m_particles) {
        if (n == 0) return;
        if (!p.alive()) spawn(p), --n;
    }
    // Grow by the rest, never past the caps.
    for (size_t i = grow(n); i < m_particles.size(); ++i) spawn(m_particles[i]);
}

void cParticleEmitter::update(float dt) {
    const sParticleEmitterDesc& d = m_desc;
    const bool burst = !(d.duration > 0.0f);
    m_emissionTime += dt;
    m_alive = false;
    // The remainder keeps the overshoot, so a loop of 2 seconds goes on from 2.1 at 0.1. A burst
    // has no duration to divide by and restarts at 0.
    if (m_emissionTime > d.duration && m_loop) m_emissionTime = burst ? 0.0f : std::fmod(m_emissionTime, d.duration);

    u32 n = 0;
    auto drawCount = [](const sParticleEmissionKey& key) {
        const i64 lo = key.minCount, hi = key.maxCount;
        // Equal bounds skip the remainder, which would otherwise divide by zero.
        return lo != hi ? lo + i64(randomNext()) % (hi - lo) : hi;
    };
    if (burst) {
        // Duration 0: the first key's count at once, once per start (again, when looping, once
        // every particle has died).
        if (!d.emission.empty() && (m_lastKey < 0 || (m_loop && liveCount() == 0))) {
            m_lastKey = 0;
            n = u32(std::clamp<i64>(drawCount(d.emission.front()), 0, kMaxParticlesPerEmitter));
        }
        // A looping burst counts as alive even in the gap between its last death and the next
        // burst.
        if (m_loop) m_alive = true;
    } else if (m_emissionTime <= d.duration && !d.emission.empty()) {
        m_alive = true;
        // At most the key count (a tiny duration can make the rate infinite).
        const float kf = m_keysPerSecond * m_emissionTime;
        // The emission key of this moment: 30 keys in 3 seconds pass 10 per second, so 1.25
        // seconds is key 12.
        const i64 k = kf >= 0.0f ? i64(std::min(kf, float(d.keyCount))) : 0;
        size_t key = 0;
        // Picks the last entry in file order that has been reached, or the first entry when none
        // has.
        for (size_t i = 0; i < d.emission.size(); ++i)
            if (d.emission[i].key <= k) key = i;
        if (k != m_lastKey) {
            // Counts are per key, the rate per second: a count of 4 at 10 keys per second is 40.
            // The cap keeps the value within i32.
            const double rate = double(drawCount(d.emission[key])) * double(m_keysPerSecond);
            m_rate = rate > 0.0 ? i32(std::min(rate, 1.0e9)) : 0;
        }
        // Carries the fraction over to later updates: at a rate of 40 and steps of 0.02, the first
        // adds 0.8 and emits none, the second reaches 1.6, emits one and keeps 0.6.
        m_accumulator += float(m_rate) * dt;
        const float whole = std::floor(m_accumulator);
        m_accumulator -= whole;
        n = u32(std::clamp(whole, 0.0f, float(kMaxParticlesPerEmitter)));
        // A key counts as handled only when particles came out; until then each update draws the
        // rate anew.
        if (n > 0) m_lastKey = k;
    }
    if (n > 0) emit(n);
    if (m_particles.empty()) return;

    const u32 keys = d.keyCount;
    // Taken after emit, since growth may move the staging array.
    sParticleVertex* out = m_staging.data();
    float z = 0.0f;
    for (Particle& p : m_particles) {
        // Particles emitted in this update age as well, so one whose life is no longer than dt is
        // never drawn.
        p.age += dt;
        if (!p.alive()) continue;
        m_alive = true;
        const float f = p.keysPerSecond * p.age;
        // With 5 keys and a life of 2, age 1 gives f = 2.5: entries 2 and 3, half way. At age 1.8,
        // f = 4.5 stays on entry 4 with j equal to i, so the fraction has no effect. The test for
        // 0 keys prevents keys - 1 from wrapping.
        const u32 i = keys == 0 || !(f >= 0.0f) ? 0 : u32(std::min(f, float(keys - 1)));
        const u32 j = i + 1 < keys ? i + 1 : i;
        const float fraction = f - float(i);
        const float spinSpeed = p.spinSpeed.empty() ? 0.0f : at(p.spinSpeed, i, j, fraction);
        const float size = p.size.empty() ? 1.0f : at(p.size, i, j, fraction);
        const cVec3 v = p.velocity.empty() ? cVec3(0.0f, 0.0f, 0.0f) : at(p.velocity, i, j, fraction);
        cColor colour = p.color.empty() ? cColor(1.0f, 1.0f, 1.0f, 1.0f) : lerp(p.color[i], p.color[j], fraction);
        p.spin += spinSpeed * dt;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Both directions have unit length and share the particle's speed: v = (0, 2, 0) with a
        // base of (1, 0, 0) and dt 0.1 moves it by (0.2, 0.2, 0). A particle of almost no speed
        // stays put, which also avoids dividing by zero.
        if (speed > 0.0001f) p.position += (p.baseVelocity + v * (1.0f / speed)) * (speed * dt);
        const cColor& limit = m_system.owner().color;
        // The holder's colour is a ceiling, not a factor: an alpha limit of 0.5 lowers 0.8 to 0.5
        // but leaves 0.3 alone.
        colour = cColor(std::min(colour.r, limit.r), std::min(colour.g, limit.g), std::min(colour.b, limit.b),
                        std::min(colour.a, limit.a));
        const u32 argb = colour.toArgb();
        const float c = std::cos(p.spin) * size, s = std::sin(p.spin) * size;
        // The corners of a square turned by the spin; size is half its edge, so size 1 without
        // spin spans -1 to 1 on both axes.
        const float corner[4][2] = {{-c - s, s - c}, {s - c, c + s}, {c + s, c - s}, {c - s, -s - c}};
        for (int q = 0; q < 4; ++q)
            *out++ = sParticleVertex{p.position.x + corner[q][0], p.position.y + corner[q][1], p.position.z + z, argb,
                                     m_corners[q][0], m_corners[q][1]};
        // Each live particle lies 0.5 further along z than the one before, so their quads do not
        // share a plane.
        z += 0.5f;
    }
    m_vertexCount = u32(out - m_staging.data());
    if (m_vertexCount > 0) m_vertices.write(0, m_staging.data(), m_vertexCount);
    m_vertices.resize(m_vertexCount);
}

void cParticleEmitter::render() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device || m_vertexCount == 0) return;
    cDirectGraphicsTexture* texture = m_desc.texture ? m_desc.texture->getTexture() : nullptr;
    if (!texture) return;
    // The emitter's own effect comes first, the one set on the whole particle effect is the
    // fallback; without a usable shader the quads are drawn through the plain vertex buffer
    // binding.
    cEffectResource* effect = m_desc.effect ? m_desc.effect : m_system.owner().shader();
    cEffectSet* set = cDirectGraphics::shadersEnabled() && effect ? effect->effectSet() : nullptr;
    cDirectGraphicsShader* shader = set ? set->shaderForDraw() : nullptr;
    // The vertices already hold the final positions, so no object transform may be added.
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    if (shader) {
        shader->begin();
        shader->getParameter("g_vb_color").setInt(1);
        shader->setColor(cColor(1.0f, 1.0f, 1.0f, 1.0f));
        device->screenQuad().indices().bind();
        m_vertices.bindWithEffect(shader, 0);
    } else {
        device->screenQuad().indices().bind();
        m_vertices.bind();
    }
    if (m_desc.blend == 1) cDirectGraphics::setAdditiveBlend(true);
    const bool depth = device->zEnable();
    device->setTextureFilter(platform::gfx::kFilterLinear);
    texture->bind(0);
    // Each piece starts its quads at a base vertex, so the 16-bit indices reach every particle.
    const u32 quads = m_vertexCount / 4;
    for (u32 first = 0; first < quads; first += kParticleQuadsPerDraw) {
        // 30000 quads take two draws: 16384 from base vertex 0, then 13616 from base vertex 65536.
        const u32 n = std::min(kParticleQuadsPerDraw, quads - first);
        cDirectGraphics::drawIndexedVertexColor(n * 4, n * 2, i32(first * 4));
    }
    device->setZEnable(depth);
    if (m_desc.blend == 1) cDirectGraphics::setAdditiveBlend(false);
    if (shader) {
        // Put back before end, so that the vertex colour switch does not outlast this draw.
        shader->getParameter("g_vb_color").setInt(0);
        shader->end();
    }
}
