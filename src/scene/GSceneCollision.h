// The "collision" loader of scene objects: the collision mesh of a graphics scene, held with a counted
// reference on its "gscene" resource.
#pragma once

#include "core/NamePair.h"
#include "scene/cGameObject.h"

// The holder of ref's collision mesh (first name: the "gscene" resource, second: the collision mesh
// in it); null when no "gscene" resource of that name is live or its scene has no such mesh.
cCollisionHolder* loadGSceneCollision(const NamePair& ref);
// Installs loadGSceneCollision as the scene objects' collision loader.
void installGSceneCollisionLoader();
