// cParticleComponent: the particle effect as a scene object's render component and controller.
#include "scene/cParticleComponent.h"

// Ties a particle effect to a scene object: the constructor joins the owner's animation set and
// the destructor leaves it, so the owner must outlive the component, and each update copies the
// owner's colour and position into the effect before stepping it.
cParticleComponent::cParticleComponent(cGameObject* owner) : m_owner(owner) {
    owner->setFlags(cGameObject::kAlwaysCollect, true, false);
    owner->animations().add(this);
    cPropertySet& set = owner->properties();
    registerResourceProperty(set, "effect", this, nullptr, &cParticleComponent::setEffectRef);
    registerStringProperty(set, "shader", this, nullptr, &cParticleComponent::setShaderText);
}

cParticleComponent::~cParticleComponent() { m_owner->animations().remove(this); }

void cParticleComponent::updateAnimationName() {
    m_animation = m_effect.desc() ? NameId(m_effect.desc()->animation) : NameId();
}

const NameId& cParticleComponent::currentAnimation() const { return m_animation; }

// Every bit of the mask must hold: asking for kPlaying and kLooped together fails once emission
// has ended, even while particles still live.
bool cParticleComponent::hasFlags(u32 mask) const {
    if (mask == 0) return false;
    u32 flags = 0;
    if (m_effect.isAlive()) flags |= kPlaying;
    if (m_effect.isEmitting()) flags |= kLooped;
    return (flags & mask) == mask;
}

float cParticleComponent::lengthOf(const NameId& anim) const {
    return m_effect.desc() && anim == m_animation ? m_effect.length() : 0.0f;
}

void cParticleComponent::update(float dt) {
    m_effect.color = m_owner->transform().worldColor();
    m_effect.position = m_owner->transform().world().row3();
    m_effect.update(dt);
}
