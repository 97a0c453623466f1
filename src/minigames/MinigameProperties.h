// Numbers the minigames take from the properties their scene descriptions give their objects. A
// text that gives no number ("-", "", "nan") or a float beyond the float range ("inf", "1e40") would
// stall or scatter whatever the number times or moves: it is logged with the minigame, the object
// and the property, and the default is used in its place.
#pragma once

#include <string>

#include "core/Types.h"
#include "core/cNameRegistry.h"

class cGameObject;

// The property of object read as a float: the leading decimal number of its text, as the property
// set reads a float. Without the property: the fallback, and false. A text that gives no finite
// float: the fallback, logged, and true.
bool scenePropertyNumber(const cGameObject& object, const NameId& property, float& out, float fallback);
// The property of object read as an unsigned 32-bit value: the hexadecimal digits of its text, as
// the property set reads that type. Without the property: the fallback, and false. A text without
// a digit: the fallback, logged, and true.
bool scenePropertyNumber(const cGameObject& object, const NameId& property, u32& out, u32 fallback);

// The float property of owner bound to variable, its value at binding being the default: every
// write (the scene description's text, or a script's number or text) goes through the check above,
// so a write that gives no finite float is logged the same way and leaves the default. Reads are
// those of a plain float binding.
void bindScenePropertyFloat(cGameObject& owner, const char* property, float* variable);
