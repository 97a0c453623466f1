// Small operations the game core shares between its classes: a random number in a range, the
// message-box test, a child by path text, and three pieces of vector arithmetic.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Types.h"

class cGameObject;

// low + rand() % (high - low) with the game's 15-bit generator; low when both are equal.
u32 randomInRange(const u32& low, const u32& high);
// Whether the current message box exists, is visible and is showing or shown.
bool isMessageBoxOpen();
// Follows a backslash-separated path from object; null when it leads nowhere.
cGameObject* findChildByPathText(cGameObject* object, const std::string& path);

// The lengths of the matrix's first three rows: its scale along x, y and z.
cVec3 matrixAxisScale(const cMatrix& m);
// The median of the three values: for lo not above hi, value limited to [lo, hi].
float clampFloat(float lo, float hi, float value);
// The component-wise minimum.
cVec4 vec4Min(const cVec4& a, const cVec4& b);
