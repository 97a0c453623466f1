// cEffFly and cFlyComponent: the flight inside a collect effect's scene, and the factory registration.
#include "game/cEffFly.h"

#include <algorithm>
#include <cmath>

#include "game/cEffIspy.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cGameScene.h"

namespace {

const NameId& working() {
    static const NameId id("working");
    return id;
}

}  // namespace

// The component enters itself in the owner's animations and leaves them in the destructor, so the
// owner must outlive it.
cFlyComponent::cFlyComponent(cGameObject* owner) : m_owner(owner) {
    m_collectEffect = cEffIspy::above(owner);
    owner->animations().add(this);
    owner->properties().bindBool("scale", &shrink);
}

cFlyComponent::~cFlyComponent() { m_owner->animations().remove(this); }

const NameId& cFlyComponent::currentAnimation() const {
    static const NameId none;
    return m_flying ? working() : none;
}

bool cFlyComponent::hasFlags(u32 mask) const {
    // Without this test an empty mask would match, since 0 equals 0.
    if (mask == 0) return false;
    const u32 flags = m_active ? u32(kPlaying) : 0u;
    return (flags & mask) == mask;
}

float cFlyComponent::lengthOf(const NameId& anim) const { return anim == working() ? duration : 0.0f; }

void cFlyComponent::play(const NameId& anim) {
    if (anim != working() || !m_collectEffect) return;
    cGameObject* target = m_collectEffect->target();
    if (!target) return;
    cRenderComponent* source = target->renderComponent();
    cGModel* picture = source ? source->model() : nullptr;
    if (picture) m_picture.assign(*picture);
    matrix = target->transform().world();
    start = matrix.row3();
    fadeLeft = kFadeTime;
    elapsed = 0.0f;
    const cGameObject* destination = m_collectEffect->destination();
    // Without a destination the end is the start, so the distance and the duration are 0.
    const cVec3 there = destination ? destination->transform().world().row3() : start;
    // The z difference is 0, which keeps the flight at its starting depth.
    m_delta = {there.x - start.x, there.y - start.y, 0.0f};
    m_side = m_delta;
    // For a delta of (3, 4) the length is 5, the direction (0.6, 0.8) and the duration 5 / kSpeed.
    // Lengths under 0.0001 skip the division, which avoids dividing by zero.
    const float length = std::sqrt(m_delta.x * m_delta.x + m_delta.y * m_delta.y);
    if (length >= 0.0001f) m_side = m_delta * (1.0f / length);
    duration = length / kSpeed;
    delay = shrink ? 0.0f : kPulsePeriod;
    m_flying = true;
    m_active = true;
    m_collectEffect->transform().setWorldMatrix(matrix);
}

void cFlyComponent::resume() {
    // Resuming needs a picture and an earlier successful play; otherwise the component stays
    // inactive.
    if (m_picture.node() && m_flying) m_active = true;
}

void cFlyComponent::update(float dt) {
    if (!m_active) return;
    step(dt, m_delta, start.z);
    if (m_collectEffect) m_collectEffect->transform().setWorldMatrix(matrix);
    // Tested after the step, so the effect is still placed in the frame where the fade runs out.
    m_active = fadeLeft > 0.0f;
}

void cFlyComponent::render() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const bool depth = device->zEnable();
    // Depth is switched off for this draw only, and the previous setting is put back afterwards.
    device->setZEnable(false);
    // Opacity follows the fade time left: half of kFadeTime gives 0.5, and it does not fall below
    // 0.01.
    m_picture.draw(cColor{1.0f, 1.0f, 1.0f, std::max(0.01f, fadeLeft / kFadeTime)});
    device->setZEnable(depth);
}

cEffFly::cEffFly(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setRenderComponent(new cFlyComponent(this));
}

const NameId& cEffFly::key() {
    static const NameId k("eff_fly");
    return k;
}

const NameId& cEffFly::typeId() const { return key(); }

void registerEffFlyType(cGameScene& scene) { scene.registerCreator(cEffFly::key(), &createObject<cEffFly>); }
