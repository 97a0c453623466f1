// cGCamera: a graphics camera's view and projection matrices and the view frustum they give.
#pragma once

#include "core/Math.h"

class cGCamera {
public:
    cGCamera();

    // The camera's world matrix; the view is its inverse.
    void setTransform(const cMatrix& world);
    // Left-handed perspective projection.
    void setPerspective(float fov, float aspect, float zNear, float zFar);
    // Orthographic projection from left to left + width and bottom to bottom + height.
    void setOrthoOffCenter(float left, float bottom, float width, float height, float zNear, float zFar);

    const cMatrix& world() const { return m_world; }
    const cMatrix& view() const { return m_view; }
    const cMatrix& projection() const { return m_projection; }
    // The frustum of view x projection.
    const cFrustum& frustum() const { return m_frustum; }

private:
    void updateFrustum();

    cMatrix m_world;
    cMatrix m_view;
    cMatrix m_projection;
    cFrustum m_frustum;
};
