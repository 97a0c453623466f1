// cGeometry: the "geometry" scene object and its factory registration.
#include "scene/cGeometryObject.h"

#include "scene/cGameScene.h"
#include "scene/cMaterialComponent.h"

// Gives a scene object its material component at construction, so the material's properties are
// registered before a description is applied, and supplies the creator by which the scene's
// factory builds such objects.
cGeometry::cGeometry(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setRenderComponent(new cMaterialComponent(this));
}

const NameId& cGeometry::key() {
    static const NameId k("geometry");
    return k;
}

const NameId& cGeometry::typeId() const { return key(); }

// The unchecked cast holds as long as the render component is the one set in the constructor.
cMaterialComponent* cGeometry::material() const { return static_cast<cMaterialComponent*>(renderComponent()); }

void registerGeometryType(cGameScene& scene) { scene.registerCreator(cGeometry::key(), &createObject<cGeometry>); }
