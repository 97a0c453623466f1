// cMaterialComponent: draws the owner's model with its filter, colour operation and alpha, takes the
// model's collision shape, and forwards the controller operations to the model's mesh animation.
#include "scene/cMaterialComponent.h"

#include <algorithm>

#include "graphics/cDirectGraphics.h"
#include "graphics/cEffectResource.h"
#include "graphics/cGMeshAnimation.h"

// Draws a model for its owner and lets the owner's animation list drive that model. The
// constructor registers the properties on the owner, and setting the model also hooks the
// component into the owner's collision shape and animation list; the destructor undoes both.
// Drawing changes shared device state and then puts back the blending that other objects expect.
// The controller methods forward to the mesh animation and do nothing, or return an empty value,
// when the model has none.
cMaterialComponent::cMaterialComponent(cGameObject* owner) : m_owner(owner) {
    cPropertySet& set = owner->properties();
    registerStringProperty(set, "filter", this, nullptr, &cMaterialComponent::setFilterText);
    registerResourceProperty(set, "model", this, nullptr, &cMaterialComponent::setModel);
    registerStringProperty(set, "shader", this, nullptr, &cMaterialComponent::setShaderText);
    registerStringProperty(set, "color_op", this, nullptr, &cMaterialComponent::setColorOpText);
    set.addBool(NameId("alpha"), this, &cMaterialComponent::getAlphaProperty, &cMaterialComponent::setAlphaProperty);
}

cMaterialComponent::~cMaterialComponent() {
    // The list and the collision shape hold plain pointers to this component and its model, so
    // they must be cleared while the owner's parts still exist.
    if (animated()) m_owner->animations().remove(this);
    // A shape that came from elsewhere is left in place.
    if (m_owner->transform().collision().model() == &m_model) m_owner->transform().collision().setModel(nullptr);
}

bool cMaterialComponent::animated() const { return m_model.node() && m_model.animation(); }

void cMaterialComponent::setFilterText(const std::string& text) {
    if (text == "true" || text == "linear") m_filter = kFilterLinear;
    else if (text == "anisotropic") m_filter = kFilterAnisotropic;
    else m_filter = kFilterPoint;
}

void cMaterialComponent::setColorOpText(const std::string& text) { m_colorOp = text == "add" ? kColorOpAdd : kColorOpNormal; }

void cMaterialComponent::setShader(const NameId& name) {
    // With shaders switched off the model keeps the effect it has.
    if (!cDirectGraphics::shadersEnabled()) return;
    m_model.setEffectResource(cEffectResource::find(name));
}

void cMaterialComponent::setModel(const NamePair& ref) {
    // Read before the model is replaced. Comparing it with the state afterwards keeps the
    // component in the list at most once: going from one animated model to another calls neither
    // add nor remove.
    const bool wasAnimated = animated();
    m_model.setModel(ref);
    if (m_model.node()) {
        // An owner with a collision holder keeps its own shape instead of taking the drawn
        // model's.
        if (!m_owner->collisionHolder()) m_owner->transform().collision().setModel(&m_model);
        // The offset may have been set before this model came, so the remembered values are
        // applied again.
        m_model.setTextureOffset(m_offsetU, m_offsetV);
    } else {
        m_owner->reportMissingResource("model", ref);
    }
    const bool nowAnimated = animated();
    if (nowAnimated && !wasAnimated) m_owner->animations().add(this);
    else if (!nowAnimated && wasAnimated) m_owner->animations().remove(this);
}

void cMaterialComponent::setTextureOffset(float u, float v) {
    m_offsetU = u;
    m_offsetV = v;
    m_model.setTextureOffset(u, v);
}

void cMaterialComponent::setTexture(u32 stage, cDirectGraphicsTexture* texture) {
    std::vector<cGMaterial>& materials = m_model.materials();
    // Only the first material is changed; a stage at or beyond its stage count is ignored.
    if (materials.empty() || stage >= materials[0].stageCount()) return;
    materials[0].textures[stage] = texture;
}

void cMaterialComponent::render() {
    if (!m_model.node()) return;
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    // The default filter asks for point sampling only where the device samples by point (the back
    // buffer has the design size); otherwise it keeps whatever the previous draw left.
    if (m_filter != kFilterPoint) device->setTextureFilter(m_filter);
    else if (device->defaultFilter() == platform::gfx::kFilterPoint) device->setTextureFilter(kFilterPoint);
    if (m_colorOp == kColorOpAdd) cDirectGraphics::setAdditiveBlend(true);
    // Alpha blending is taken to be on between draws, so it is switched off only for this draw and
    // on again after it.
    if (!m_alpha) cDirectGraphics::setAlphaBlend(false);
    const bool opaque = m_owner->hasFlags(cGameObject::kOpaque);
    const bool depthBefore = device->zEnable();
    // Only opaque objects write depth, so a blended one does not hide what is drawn behind it
    // later. Depth testing is forced on for opaque objects alone, and its earlier value is put
    // back.
    device->setZWriteEnable(opaque);
    if (opaque) device->setZEnable(true);
    m_model.draw(m_owner->transform().worldColor());
    if (!m_alpha) cDirectGraphics::setAlphaBlend(true);
    if (m_colorOp == kColorOpAdd) cDirectGraphics::setAdditiveBlend(false);
    if (opaque) device->setZEnable(depthBefore);
    // Depth writing is left off whatever it was before, so a later draw that needs it must switch
    // it on.
    device->setZWriteEnable(false);
}

// ---- Animation controller ----

const NameId& cMaterialComponent::currentAnimation() const {
    // Static, because the method returns a reference that must outlive the call.
    static const NameId none;
    return m_model.animation() ? m_model.animation()->current() : none;
}

bool cMaterialComponent::hasFlags(u32 mask) const {
    // Every bit of the mask must be set: flags 1 with mask 3 gives 1, which is not 3, so the
    // answer is false.
    return m_model.animation() && (m_model.animation()->flags() & mask) == mask;
}

float cMaterialComponent::time() const { return m_model.animation() ? m_model.animation()->time() : 0.0f; }

float cMaterialComponent::lengthOf(const NameId& anim) const {
    return m_model.animation() ? m_model.animation()->clipDuration(anim) : 0.0f;
}

float cMaterialComponent::length() const { return m_model.animation() ? m_model.animation()->duration() : 0.0f; }

// The value is the clip's duration in seconds, not a rate, so a larger one plays the clip more
// slowly.
void cMaterialComponent::setSpeed(const NameId& anim, float seconds) {
    if (m_model.animation()) m_model.animation()->setClipDuration(anim, seconds);
}

void cMaterialComponent::setLoop(const NameId& anim, bool loop) {
    if (m_model.animation()) m_model.animation()->setClipLoop(anim, loop);
}

void cMaterialComponent::setTime(float t) {
    if (m_model.animation()) m_model.animation()->setTime(t);
}

void cMaterialComponent::setProgress(float p) {
    if (m_model.animation()) m_model.animation()->setProgress(p);
}

void cMaterialComponent::setReversed(bool reversed) {
    if (m_model.animation()) m_model.animation()->setReversed(reversed);
}

void cMaterialComponent::play(const NameId& anim) {
    if (m_model.animation()) m_model.animation()->play(anim);
}

void cMaterialComponent::resume() {
    if (m_model.animation()) m_model.animation()->resume();
}

void cMaterialComponent::stop() {
    if (m_model.animation()) m_model.animation()->stop();
}

void cMaterialComponent::update(float dt) {
    // The animation is looked up at each call because setModel may have replaced the model since
    // the last one.
    if (m_model.animation()) m_model.animation()->advance(dt);
}
