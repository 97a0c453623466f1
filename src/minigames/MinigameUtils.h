// Small helpers the minigames share: an object's world translation read and set, and the text of a
// property.
#pragma once

#include <string>

#include "core/Math.h"

class cGameObject;

// The translation row of the object's world matrix.
cVec3 worldTranslation(const cGameObject& object);
// Moves the object's world matrix to the position, its rotation and scale kept.
void setWorldTranslation(cGameObject& object, const cVec3& position);
// The text of the object's property of that name, empty when the object has none.
std::string textProperty(const cGameObject& object, const char* key);
