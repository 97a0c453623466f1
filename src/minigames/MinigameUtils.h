// Small helpers the minigames share: an object's world translation read and set.
#pragma once

#include "core/Math.h"

class cGameObject;

// The translation row of the object's world matrix.
cVec3 worldTranslation(const cGameObject& object);
// Moves the object's world matrix to the position, its rotation and scale kept.
void setWorldTranslation(cGameObject& object, const cVec3& position);
