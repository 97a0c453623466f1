// cScroller: the drag threshold, the per-child limits and the world moves of the children.
#include "scene/cScroller.h"

#include <cmath>

#include "app/cWin32Input.h"

// Lets the pointer drag the children of a clipped area, each limited by its own box against the
// area's. Input is read once per call and handed to handlePointer, which waits for enough movement
// and then passes each further movement to moveChildren. The drag state outlasts the release, so
// that frame is still reported, and is cleared by the next call without press, hold or release.
cScroller::cScroller(const NameId& name, cGameObject* parent) : cClipRect(name, parent) {}

const NameId& cScroller::typeId() const {
    static const NameId type("scroller");
    return type;
}

bool cScroller::handlePointer(const cVec3& point, bool pressed, bool held, bool released) {
    if (pressed) {
        m_start = point;
        return m_dragging;
    }
    if (held) {
        const cVec3 d{point.x - m_start.x, point.y - m_start.y, 0.0f};
        // Measured from the press: (6, 8) is exactly 10 and no drag yet, while (9, 8) starts one
        // and moves the children by all of it.
        if (!m_dragging && std::sqrt(d.x * d.x + d.y * d.y) <= kDragThreshold) return false;
        m_dragging = true;
        m_start = point;
        moveChildren(d);
        return true;
    }
    if (released) return m_dragging;
    m_dragging = false;
    return false;
}

void cScroller::moveChildren(cVec3 d) {
    transform().collision().updateWorldBounds();
    const cBox view = transform().collision().worldBox();
    for (cGameObject* child : children()) {
        child->transform().collision().updateWorldBounds();
        const cBox& c = child->transform().collision().worldBox();
        cVec3 m = d;
        // Across, the child keeps covering the area; along y it stays inside it.
        if (view.min.x < c.min.x + m.x) m.x = view.min.x - c.min.x;
        // A child from -50 to 200 over an area from 0 to 100, dragged by -120, stops at -100.
        if (view.max.x > c.max.x + m.x) m.x = view.max.x - c.max.x;
        if (view.min.y > c.min.y + m.y) m.y = view.min.y - c.min.y;
        // Tested last, so a child taller than the area ends with its top at the area's top.
        if (view.max.y < c.max.y + m.y) m.y = view.max.y - c.max.y;
        cMatrix world = child->transform().world();
        world.m[3][0] += m.x;
        world.m[3][1] += m.y;
        child->transform().setWorldMatrix(world);
        child->refresh(false, false);
        child->transform().collision().updateWorldBounds();
    }
}

bool cScroller::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    cVec3 point{0.0f, 0.0f, 0.0f};
    if (const cRay* ray = cTransform::scenePickRay()) point = {ray->origin.x, ray->origin.y, 0.0f};
    return handlePointer(point, input->isPressed(kMousePrimary), input->isDown(kMousePrimary),
                         input->isReleased(kMousePrimary));
}
