// cParticlesObject: the "particles" scene object, drawn by a particle component.
#pragma once

#include "scene/cGameObject.h"

class cParticleComponent;

class cParticlesObject : public cGameObject {
public:
    // Installs the particle component, which registers "effect" and "shader" on the object.
    cParticlesObject(const NameId& name, cGameObject* parent);
    const NameId& typeId() const override;
    cParticleComponent* particles() const;

    // "particles"
    static const NameId& key();
};
