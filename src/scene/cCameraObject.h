// cCameraObject: the "camera" scene object, a perspective graphics camera placed by the object's own
// transform that the objects of its subtree (and those collected after it) are drawn and picked with.
#pragma once

#include "graphics/cGCamera.h"
#include "scene/cGameObject.h"

class cCameraObject : public cGameObject {
public:
    cCameraObject(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Refreshes the scene's world matrices, places the camera by offset x local and moves the object
    // to the front of its parent's children.
    void onLoaded() override;
    // The plain update; then rebuilds the projection when a property changed it (aspect from the
    // current viewport), or follows the local matrix while the motion controller plays.
    void update(float dt) override;
    // Makes the mouse's pick ray through this camera the scene's pick ray.
    void preInput() override;
    // Passes down a render context whose camera is this object's camera.
    void collectRenderables(renderList& list, RenderContext*& context) override;

    // Camera placement = offset x local matrix, or offset x world matrix.
    void setTransformFromLocal();
    void setTransformFromWorld();

    cGCamera& camera() { return m_camera; }
    const cMatrix& offset() const { return m_offset; }
    float fov() const { return m_fov; }
    float aspect() const { return m_aspect; }
    float zNear() const { return m_zNear; }
    float zFar() const { return m_zFar; }
    bool projectionDirty() const { return m_projectionDirty; }

private:
    void setAspect(const float& v) { m_aspect = v; m_projectionDirty = true; }
    void setFov(const float& v) { m_fov = v; m_projectionDirty = true; }
    void setZNear(const float& v) { m_zNear = v; m_projectionDirty = true; }
    void setZFar(const float& v) { m_zFar = v; m_projectionDirty = true; }

    cGCamera m_camera;
    cMatrix m_offset = cMatrix::identity;
    bool m_projectionDirty = false;
    float m_aspect = 1.3333334f;
    float m_fov = 1.5707964f;
    float m_zNear = 1.0f;
    float m_zFar = 1000.0f;
    RenderContext m_context;
};
