// cScroller: the "scroller" scene object, a clipped area whose children the player drags freely,
// each kept covering the area across and inside it along y.
#pragma once

#include "core/Math.h"
#include "scene/cClipRectObject.h"

class cScroller : public cClipRect {
public:
    // Movements of the pointer up to this far after the press are no drag.
    static constexpr float kDragThreshold = 10.0f;

    cScroller(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // True while a drag is in progress and on the release that ends it.
    bool handleInput() override;

    // One frame of pointer input in world units: whether the left button went down, is held or went
    // up this frame; the same result as handleInput.
    bool handlePointer(const cVec3& point, bool pressed, bool held, bool released);

    bool dragging() const { return m_dragging; }

private:
    // Moves every child by d, limited per child by the area's box.
    void moveChildren(cVec3 d);

    cVec3 m_start{0.0f, 0.0f, 0.0f};
    bool m_dragging = false;
};
