// cParticleSystem: one instance of a particle system description: its spawn shape and its emitters.
#pragma once

#include <memory>
#include <vector>

#include "core/Math.h"
#include "scene/cParticleEmitter.h"

class cParticleEffect;

class cParticleSystem {
public:
    // One emitter per emitter description.
    cParticleSystem(cParticleEffect& owner, const sParticleSystemDesc& desc);
    virtual ~cParticleSystem();

    void render();
    void update(float dt);
    void start();
    void stop();
    // An emitter still emits or has a live particle.
    bool isAlive() const;
    // An emitter loops.
    bool isEmitting() const;
    // The largest life maximum + duration of the emitters.
    float length() const;

    // A spawn position of the shape around the owner's position.
    cVec3 spawnPosition() const;
    cParticleEffect& owner() const { return m_owner; }
    const std::vector<std::unique_ptr<cParticleEmitter>>& emitters() const { return m_emitters; }

private:
    cParticleEffect& m_owner;
    const sParticleSystemDesc& m_desc;
    std::vector<std::unique_ptr<cParticleEmitter>> m_emitters;
};
