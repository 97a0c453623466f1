// cParticleComponent: the render component and animation controller of particle scene objects: owns
// a particle effect, binds the owner's "effect" and "shader" and follows the owner's world placement.
#pragma once

#include <string>

#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"
#include "scene/cParticleEffect.h"

class cParticleComponent : public cRenderComponent, public cAnimationController {
public:
    // Sets the owner's always-collected flag, joins its animation set and registers "effect" and
    // "shader" on it.
    explicit cParticleComponent(cGameObject* owner);
    ~cParticleComponent() override;

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return nullptr; }
    void render() override { m_effect.render(); }
    void setShader(const NameId& name) { m_effect.setShader(name); }

    // ---- Animation controller ----
    const NameId& currentAnimation() const override;
    bool hasFlags(u32 mask) const override;
    float time() const override { return 0.0f; }
    float lengthOf(const NameId& anim) const override;
    float length() const override { return m_effect.length(); }
    void setSpeed(const NameId&, float) override {}
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    void play(const NameId& anim) override { m_effect.play(anim); }
    void resume() override {}
    void stop() override { m_effect.stop(); }
    // Copies the owner's world colour and translation into the effect, then updates it.
    void update(float dt) override;

    cParticleEffect& effect() { return m_effect; }

private:
    void setEffectRef(const NamePair& ref) { m_effect.setEffect(ref); updateAnimationName(); }
    void setShaderText(const std::string& text) { setShader(NameId(text)); }
    void updateAnimationName();

    cGameObject* m_owner;
    cParticleEffect m_effect;
    NameId m_animation;
};
