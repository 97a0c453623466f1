// cGeometry: the "geometry" scene object, an object drawn by its own material component.
#pragma once

#include "scene/cGameObject.h"

class cMaterialComponent;

class cGeometry : public cGameObject {
public:
    cGeometry(const NameId& name, cGameObject* parent);
    const NameId& typeId() const override;
    cMaterialComponent* material() const;

    // "geometry"
    static const NameId& key();
};

class cGameScene;
// Registers "geometry" with the scene's factory.
void registerGeometryType(cGameScene& scene);
