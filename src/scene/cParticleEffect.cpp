// cParticleEffect: one named effect of a "particles" resource: its systems, the start delay, play,
// stop and the per-frame update and draw.
#include "scene/cParticleEffect.h"

#include <algorithm>

#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cEffectResource.h"

// Plays the particle systems of one effect description. setEffect builds them, play starts them,
// and update steps them once the start delay has passed, going inactive when no system is alive.
// The counters kept here limit what the emitters may hold together; emitters give their share back
// on destruction, so the systems must go before the counters do.
cParticleEffect::cParticleEffect() = default;

cParticleEffect::~cParticleEffect() {
    // The systems read the descriptions the resource owns: they go first.
    m_systems.clear();
}

void cParticleEffect::setEffect(const NamePair& id) {
    m_systems.clear();
    m_desc = nullptr;
    m_active = false;
    m_resource.acquire(id.first);
    if (!m_resource) {
        VLOG(1, "Particle effect %s: no particles resource\n", id.toString().c_str());
        return;
    }
    m_desc = m_resource->effect(id.second);
    if (!m_desc) {
        VLOG(1, "Particle effect %s: no such effect\n", id.toString().c_str());
        return;
    }
    for (const sParticleSystemDesc& system : m_desc->systems) m_systems.push_back(std::make_unique<cParticleSystem>(*this, system));
}

void cParticleEffect::setShader(const NameId& name) {
    if (!cDirectGraphics::shadersEnabled()) return;
    m_shader.acquire(name);
}

void cParticleEffect::play(const NameId& name) {
    if (!m_desc || name != NameId(m_desc->animation)) return;
    m_playTime = 0.0f;
    m_active = true;
    for (auto& s : m_systems) s->start();
}

void cParticleEffect::update(float dt) {
    if (!m_active) return;
    m_playTime += dt;
    // With a start delay of 0.5 and steps of 0.2, the third update is the first to pass, and it
    // hands the systems its whole 0.2.
    if (!started()) return;
    m_active = false;
    for (auto& s : m_systems) {
        s->update(dt);
        if (s->isAlive()) m_active = true;
    }
}

void cParticleEffect::render() {
    if (!started() || !m_active) return;
    for (auto& s : m_systems) s->render();
}

bool cParticleEffect::isAlive() const {
    return m_desc && m_active && std::any_of(m_systems.begin(), m_systems.end(), [](const auto& s) { return s->isAlive(); });
}

void cParticleEffect::stop() {
    // Read before the systems stop: while particles live, the effect stays active so that update
    // and render let them finish.
    m_active = isAlive();
    for (auto& s : m_systems) s->stop();
}

bool cParticleEffect::isEmitting() const {
    return std::any_of(m_systems.begin(), m_systems.end(), [](const auto& s) { return s->isEmitting(); });
}

float cParticleEffect::length() const {
    float longest = 0.0f;
    for (const auto& s : m_systems) longest = std::max(longest, s->length());
    return longest;
}

u32 cParticleEffect::takeParticles(u32 n, u32 keyCount) {
    const u64 samplesEach = std::max(keyCount, 1u);
    const u64 byCount = kMaxParticlesPerEffect - std::min(m_heldParticles, kMaxParticlesPerEffect);
    // Room for whole particles only: at 100 keys an untouched share of 1048576 samples grants
    // 10485 particles; the 76 samples left then grant nothing at 100 keys, but 7 particles at 10
    // keys.
    const u64 bySamples = (kMaxParticleSamplesPerEffect - std::min(m_heldSamples, kMaxParticleSamplesPerEffect)) / samplesEach;
    const u32 granted = u32(std::min<u64>(n, std::min(byCount, bySamples)));
    m_heldParticles += granted;
    m_heldSamples += granted * samplesEach;
    return granted;
}

void cParticleEffect::returnParticles(u32 n, u32 keyCount) {
    const u64 samplesEach = std::max(keyCount, 1u);
    m_heldParticles -= std::min(n, m_heldParticles);
    m_heldSamples -= std::min(n * samplesEach, m_heldSamples);
}
