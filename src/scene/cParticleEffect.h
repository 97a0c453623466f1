// cParticleEffect: plays one named effect of a "particles" resource: its systems, the start delay,
// the base position and the colour limit its holder writes each frame.
#pragma once

#include <memory>
#include <vector>

#include "app/cResource.h"
#include "core/Math.h"
#include "core/NamePair.h"
#include "scene/cParticleResource.h"
#include "scene/cParticleSystem.h"

class cEffectResource;

class cParticleEffect {
public:
    cParticleEffect();
    virtual ~cParticleEffect();
    cParticleEffect(const cParticleEffect&) = delete;
    cParticleEffect& operator=(const cParticleEffect&) = delete;

    // Takes the "particles" resource id.first and makes one system per system description of its
    // effect id.second (none when there is no such effect); inactive.
    void setEffect(const NamePair& id);
    // The "geffect" used by emitters without their own.
    void setShader(const NameId& name);
    // Starts the systems when name is the effect's animation name.
    void play(const NameId& name);
    void update(float dt);
    void render();
    // Ends the emission; live particles go on until they die.
    void stop();
    bool isAlive() const;
    bool isEmitting() const;
    float length() const;

    const sParticleEffectDesc* desc() const { return m_desc; }
    bool active() const { return m_active; }
    bool started() const { return m_desc && m_playTime >= m_desc->startDelay; }
    const std::vector<std::unique_ptr<cParticleSystem>>& systems() const { return m_systems; }

    // The share of particles every emitter of the effect takes from (kMaxParticlesPerEffect
    // particles, kMaxParticleSamplesPerEffect samples): grants up to n particles of keyCount
    // samples each and returns how many; an emitter gives its particles back when it goes.
    u32 takeParticles(u32 n, u32 keyCount);
    void returnParticles(u32 n, u32 keyCount);
    u32 particlesHeld() const { return m_heldParticles; }
    cEffectResource* shader() const { return m_shader.get(); }

    cVec3 position{0.0f, 0.0f, 0.0f};
    cColor color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    float m_playTime = 0.0f;
    cResourceHandle<cParticleResource> m_resource;
    cResourceHandle<cEffectResource> m_shader;
    std::vector<std::unique_ptr<cParticleSystem>> m_systems;
    const sParticleEffectDesc* m_desc = nullptr;
    bool m_active = false;
    u32 m_heldParticles = 0;
    u64 m_heldSamples = 0;
};
