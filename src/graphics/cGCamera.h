// cGCamera: a graphics camera: projection and view, the matrices and frustum derived from them, the
// screen rectangle that clips drawing to a box, pick rays, and making the camera current.
#pragma once

#include "core/Math.h"
#include "core/cSharedPtr.h"
#include "graphics/cDeviceResource.h"

class cGCamera : public cObject, public cDeviceResource {
public:
    // Identity projection and view, no clip box.
    cGCamera();
    cGCamera(const cGCamera&) = default;
    cGCamera& operator=(const cGCamera&) = default;

    // Left-handed perspective projection: fovY in radians, aspect = width / height.
    void setPerspective(float fovY, float aspect, float zNear, float zFar);
    // Orthographic projection of [x, x + width] x [y, y + height] (y upward).
    void setOrthoOffCenter(float x, float y, float width, float height, float zNear, float zFar);
    // The camera's placement in the world; the view becomes its inverse.
    void setTransform(const cMatrix& cameraWorld);
    // The view matrix; the placement becomes its inverse.
    void setView(const cMatrix& view);
    // Clips drawing to the projection of a world box while enabled. Disabling keeps the last screen
    // rectangle but the next apply turns scissoring off.
    void setClipBox(bool enable, const cBox& box);

    // The ray through a point of the current viewport (pixels, z 0 for the near plane) toward the far
    // plane; the direction runs from the near point to the far point and is not normalised.
    cRay pickRay(const cVec3& screenPoint) const;

    // Makes the camera current on the device: its matrices, the scissor of the clip box.
    void apply();

    const cMatrix& projection() const { return m_projection; }
    const cMatrix& view() const { return m_view; }
    const cMatrix& world() const { return m_world; }
    const cMatrix& viewProjection() const { return m_viewProjection; }
    const cMatrix& inverseViewProjection() const { return m_inverseViewProjection; }
    const cBox& clipBox() const { return m_clipBox; }
    // The clip box's projection in viewport pixels: left, top in min; right, bottom in max.
    const cBox& screenClip() const { return m_screenClip; }
    bool clipEnabled() const { return m_clipEnabled; }
    // The frustum of view x projection, for culling.
    const cFrustum& frustum() const { return m_frustum; }

private:
    void recompute();

    cMatrix m_projection;
    cMatrix m_view;
    cMatrix m_world;
    cMatrix m_viewProjection;
    cMatrix m_inverseViewProjection;
    cBox m_clipBox;
    cBox m_screenClip;
    bool m_clipEnabled = false;
    cFrustum m_frustum;
};
