// cCameraObject: the "camera" scene object, a graphics camera that the objects of its subtree (and
// those collected after it) are drawn with.
#pragma once

#include "graphics/cGCamera.h"
#include "scene/cGameObject.h"

class cCameraObject : public cGameObject {
public:
    cCameraObject(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Passes down a render context whose camera is this object's camera.
    void collectRenderables(renderList& list, RenderContext*& context) override;

    cGCamera& camera() { return m_camera; }

private:
    cGCamera m_camera;
    RenderContext m_context;
};
