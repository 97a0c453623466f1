// cParticleSystem: the emitters of one system description and the spawn positions of its shape.
#include "scene/cParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "scene/cParticleEffect.h"

namespace {
// Both values become floats before the division; dividing them as integers would lose the
// fraction.
float uniformFactor() { return float(randomNext()) / float(kRandomMax); }
}  // namespace

// The owner and the description are kept by reference and must outlive the system. Each emitter is
// handed this system in turn.
cParticleSystem::cParticleSystem(cParticleEffect& owner, const sParticleSystemDesc& desc) : m_owner(owner), m_desc(desc) {
    for (const sParticleEmitterDesc& emitter : desc.emitters) m_emitters.push_back(std::make_unique<cParticleEmitter>(emitter, *this));
}

cParticleSystem::~cParticleSystem() = default;

void cParticleSystem::render() {
    for (auto& e : m_emitters) e->render();
}

void cParticleSystem::update(float dt) {
    for (auto& e : m_emitters) e->update(dt);
}

void cParticleSystem::start() {
    for (auto& e : m_emitters) e->start();
}

void cParticleSystem::stop() {
    for (auto& e : m_emitters) e->stop();
}

bool cParticleSystem::isAlive() const {
    return std::any_of(m_emitters.begin(), m_emitters.end(), [](const auto& e) { return e->isAlive(); });
}

bool cParticleSystem::isEmitting() const {
    return std::any_of(m_emitters.begin(), m_emitters.end(), [](const auto& e) { return e->isLooping(); });
}

float cParticleSystem::length() const {
    // Without emitters the length stays 0. An emitter with a duration of 2 s and a life maximum of
    // 1.5 s gives 3.5 s, since a particle born at the end of emission may still live its full
    // life. Looping is not taken into account.
    float longest = 0.0f;
    for (const auto& e : m_emitters) longest = std::max(longest, e->desc().lifeMax + e->desc().duration);
    return longest;
}

cVec3 cParticleSystem::spawnPosition() const {
    const cVec3 p = m_owner.position;
    const cVec3 a(m_desc.a[0], m_desc.a[1], m_desc.a[2]);
    const cVec3 b(m_desc.b[0], m_desc.b[1], m_desc.b[2]);
    switch (m_desc.shape) {
        case 1: {
            // For the ring, b.x and b.y bound the radius, and b.z and c bound the angle in
            // radians; a is not used. With radii 10 and 20, angles 0 and 3.14 and both factors
            // 0.5, the offset is about (0, 15).
            const float r = b.x + (b.y - b.x) * uniformFactor();
            const float angle = b.z + (m_desc.c - b.z) * uniformFactor();
            return p + cVec3(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
        }
        case 2:
            // One factor for all three axes keeps the point on the line from a to b.
            return p + a + (b - a) * uniformFactor();
        case 3: {
            // A separate factor for each axis spreads the points through the whole box; a shared
            // one would put them on its diagonal.
            const float tx = uniformFactor(), ty = uniformFactor(), tz = uniformFactor();
            return p + cVec3(a.x + tx * (b.x - a.x), a.y + ty * (b.y - a.y), a.z + tz * (b.z - a.z));
        }
        // Shape 0 and values without a case of their own spawn at the fixed offset a.
        default:
            return p + a;
    }
}
