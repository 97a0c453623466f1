// cBoatShelf: the drawn hazard; its material component's properties take the place of the plain
// hazard's "model".
#include "minigames/boat/cBoatShelf.h"

#include "scene/cMaterialComponent.h"

cBoatShelf::cBoatShelf(const NameId& name, cGameObject* parent) : cBoatHazard(name, parent) {
    setRenderComponent(new cMaterialComponent(this));
}

cBoatShelf::~cBoatShelf() = default;

const NameId& cBoatShelf::key() {
    static const NameId k("mg03b_shelf");
    return k;
}

const NameId& cBoatShelf::typeId() const { return key(); }
