// cAnimObject: the animated-texture object, and the registration of the small scene objects.
#include "scene/cAnimObject.h"

#include "scene/cAnimTextureComponent.h"
#include "scene/cEControl.h"
#include "scene/cGameScene.h"
#include "scene/cInteractiveGeometry.h"
#include "scene/cParticlesObject.h"

// Builds an object whose drawing and playback are done by a cAnimTextureComponent, and registers
// the creators of four object types with the scene. The constructor installs the component before
// "source" is registered, because setting that property goes straight to the component.
cAnimObject::cAnimObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setRenderComponent(new cAnimTextureComponent(this));
    registerStringProperty(properties(), "source", this, nullptr, &cAnimObject::setSourceText);
}

const NameId& cAnimObject::key() {
    static const NameId k("anim_object");
    return k;
}

const NameId& cAnimObject::typeId() const { return key(); }

cAnimTextureComponent* cAnimObject::animTexture() const {
    // The cast is unchecked: it relies on the render component still being the one the constructor
    // installed, or another cAnimTextureComponent.
    return static_cast<cAnimTextureComponent*>(renderComponent());
}

void cAnimObject::setSourceText(const std::string& text) { animTexture()->setSource(NameId(text)); }

void registerSmallObjectTypes(cGameScene& scene) {
    registerAnimTextureResource();
    scene.registerCreator(cEControl::key(), &createObject<cEControl>);
    scene.registerCreator(cInteractiveGeometry::key(), &createObject<cInteractiveGeometry>);
    scene.registerCreator(cAnimObject::key(), &createObject<cAnimObject>);
    scene.registerCreator(cParticlesObject::key(), &createObject<cParticlesObject>);
}
