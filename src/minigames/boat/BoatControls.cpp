// The contact test and the placement helpers shared by the boat minigame's objects.
#include "minigames/boat/BoatControls.h"

#include <cmath>

#include "scene/cGameObject.h"

// Tests whether a point touches an object as seen along the pick ray, and measures and places
// objects for the boat minigame. Without a pick ray there is no contact.
bool boatContact(cGameObject& object, const cVec3& point) {
    const cRay* pick = cTransform::scenePickRay();
    if (!pick) return false;
    const cRay world{{point.x, point.y, pick->origin.z}, pick->direction};
    cRay segment;
    object.transform().getLocalPickRay(world, segment);
    return object.transform().collision().hitTest(segment);
}

// The z values play no part: offsets of 3 in x and 4 in y give 5 at any depth.
float boatDistanceXY(const cVec3& a, const cVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void boatPlaceAt(cGameObject& object, const cVec3& position) {
    cMatrix world = object.transform().world();
    world[3][0] = position.x;
    world[3][1] = position.y;
    world[3][2] = position.z;
    object.transform().setWorldMatrix(world);
}
