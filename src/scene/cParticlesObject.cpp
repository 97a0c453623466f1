// cParticlesObject: the particle scene object.
#include "scene/cParticlesObject.h"

#include "scene/cParticleComponent.h"

cParticlesObject::cParticlesObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setRenderComponent(new cParticleComponent(this));
}

const NameId& cParticlesObject::key() {
    static const NameId k("particles");
    return k;
}

const NameId& cParticlesObject::typeId() const { return key(); }

cParticleComponent* cParticlesObject::particles() const {
    // The cast is unchecked and relies on the constructor having installed a cParticleComponent; a
    // render component of another class put in its place would break it.
    return static_cast<cParticleComponent*>(renderComponent());
}
