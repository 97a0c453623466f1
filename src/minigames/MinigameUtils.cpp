// Small helpers the minigames share: world translations.
#include "minigames/MinigameUtils.h"

#include "scene/cGameObject.h"

// Both helpers work on the fourth row of the world matrix; the setter changes a copy and hands the
// whole matrix back to the transform.
cVec3 worldTranslation(const cGameObject& object) { return object.transform().world().row3(); }

void setWorldTranslation(cGameObject& object, const cVec3& position) {
    cMatrix world = object.transform().world();
    world[3][0] = position.x;
    world[3][1] = position.y;
    world[3][2] = position.z;
    object.transform().setWorldMatrix(world);
}
