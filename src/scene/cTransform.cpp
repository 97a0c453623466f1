// cTransform: lazy world matrix and colour updates, placement in world space and the local pick ray.
#include "scene/cTransform.h"

namespace {
// One pointer shared by all transforms. The ray is not copied, so it must stay alive for as long
// as it is set here.
const cRay* g_scenePickRay = nullptr;
}

cTransform::cTransform()
    : m_collision(this), m_world(cMatrix::identity), m_local(cMatrix::identity), m_inverseWorld(cMatrix::identity) {}

cTransform::~cTransform() = default;

void cTransform::setScenePickRay(const cRay* ray) { g_scenePickRay = ray; }
const cRay* cTransform::scenePickRay() { return g_scenePickRay; }

void cTransform::setLocalMatrix(const cMatrix& m) {
    m_local = m;
    m_dirty |= kDirtyWorld;
}

void cTransform::setLocalColor(const cColor& c) {
    m_localColor = c;
    m_dirty |= kDirtyColor;
}

// The parent must have been updated before this call, since its m_world is read as it stands.
// parentChanged is only ever raised here, so passing the same flag on makes the next transform
// recompute too.
bool cTransform::updateWorld(bool& parentChanged) {
    if (!(m_dirty & kDirtyWorld) && !parentChanged) return false;
    m_dirty &= ~kDirtyWorld;
    parentChanged = true;
    if (m_parent) {
        matrixMultiply(m_world, m_local, m_parent->m_world);
    } else {
        m_world = m_local;
    }
    // Both are derived from the world matrix; they are only marked here, and the inverse is worked
    // out when something asks for it.
    m_dirty |= kDirtyWorldBox | kDirtyInverse;
    return true;
}

bool cTransform::updateColor(bool& parentChanged) {
    if (!(m_dirty & kDirtyColor) && !parentChanged) return false;
    parentChanged = true;
    m_dirty &= ~kDirtyColor;
    if (m_parent) {
        const cColor& p = m_parent->m_worldColor;
        // Colours multiply down the tree: an alpha of 0.5 under a parent at 0.5 becomes 0.25.
        m_worldColor = {m_localColor.r * p.r, m_localColor.g * p.g, m_localColor.b * p.b, m_localColor.a * p.a};
    } else {
        m_worldColor = m_localColor;
    }
    return true;
}

void cTransform::setWorldMatrix(const cMatrix& m) {
    m_world = m;
    if (m_parent) {
        // The local matrix is derived from the parent's inverse, so a stale one would put the
        // object in the wrong place.
        if (m_parent->m_dirty & kDirtyInverse) m_parent->updateInverseWorld();
        matrixMultiply(m_local, m, m_parent->m_inverseWorld);
    } else {
        m_local = m;
    }
    // kDirtyWorld is set although m_world is already written: the next updateWorld() then raises
    // parentChanged and the children follow.
    m_dirty |= kDirtyWorldBox | kDirtyInverse | kDirtyWorld | kDirtyColor;
}

void cTransform::updateInverseWorld() {
    // A singular world (a zero scale) keeps the last inverse.
    matrixInverse(m_inverseWorld, m_world);
    m_dirty &= ~kDirtyInverse;
}

void cTransform::getLocalPickRay(cRay& out) {
    if (!g_scenePickRay) {
        out = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        return;
    }
    getLocalPickRay(*g_scenePickRay, out);
}

void cTransform::getLocalPickRay(const cRay& worldRay, cRay& out) {
    if (m_dirty & kDirtyInverse) updateInverseWorld();
    const cVec3 origin = vec3TransformPoint(worldRay.origin, m_inverseWorld);
    // Transforming both ends and subtracting cancels the translation. The result is not
    // normalized: under a world scale of 2, a length of 10 becomes 5.
    const cVec3 end = vec3TransformPoint(worldRay.origin + worldRay.direction, m_inverseWorld);
    out = {origin, end - origin};
}
