// The game core's shared small operations.
#include "game/GameUtilities.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "core/cNameRegistry.h"
#include "scene/cGameObject.h"
#include "scene/cSceneWindow.h"

u32 randomInRange(const u32& low, const u32& high) {
    // Equal bounds would make the modulo below divide by zero.
    if (low == high) return low;
    // With low below high, high itself is never returned: for 3 and 7, a draw of 10 gives 3 + 10 %
    // 4 = 5.
    return low + static_cast<u32>(randomNext()) % (high - low);
}

bool isMessageBoxOpen() {
    const cSceneWindow* box = messageBoxRecords().boxOnScreen;
    // A visible box in any other state counts as not open.
    return box && box->isVisible() && (box->state() == cSceneWindow::kShowing || box->state() == cSceneWindow::kShown);
}

cGameObject* findChildByPathText(cGameObject* object, const std::string& path) {
    return object ? object->findChildByPath(ObjectPath(path)) : nullptr;
}

cVec3 matrixAxisScale(const cMatrix& m) {
    auto rowLength = [&m](int row) {
        // Squaring drops the sign: a mirrored axis of -2 yields 2.
        return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
    };
    return {rowLength(0), rowLength(1), rowLength(2)};
}

float clampFloat(float lo, float hi, float value) {
    // The bounds may come in either order: 5, 1 and value 7 give max(1, min(5, 7)) = 5.
    return std::max(std::min(lo, hi), std::min(std::max(lo, hi), value));
}

cVec4 vec4Min(const cVec4& a, const cVec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
