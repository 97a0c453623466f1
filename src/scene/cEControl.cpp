// cEControl: the quality-mode switch of a subtree.
#include "scene/cEControl.h"

#include "scene/cGameScene.h"

// Gates a subtree by quality mode: update and collectRenderables each ask active() on every call,
// so a changed flag or property counts from the next call.
cEControl::cEControl(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    properties().addBool(NameId("low_quality"), this, &cEControl::getLowQuality, &cEControl::setLowQuality);
}

const NameId& cEControl::key() {
    static const NameId k("econtrol");
    return k;
}

const NameId& cEControl::classKey() const { return key(); }

// Property true: active while the global flag is false; property false: active while it is true.
bool cEControl::active() const { return cGameScene::lowQuality() != m_lowQuality; }

void cEControl::update(float dt) {
    if (active()) cGameObject::update(dt);
}

void cEControl::collectRenderables(renderList& list, RenderContext*& context) {
    // While inactive, list and context stay as the caller passed them.
    if (active()) cGameObject::collectRenderables(list, context);
}
