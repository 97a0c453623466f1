// cClipRect: the "clip_rect" scene object, a copy of the scene camera whose scissor rectangle is the
// object's box on screen, for the objects of its subtree.
#pragma once

#include "graphics/cGCamera.h"
#include "scene/cGameObject.h"

class cClipRect : public cGameObject {
public:
    // Touches nothing beyond the object: the scene camera is copied when the object is first
    // collected for drawing, on the main thread, while the scene has one.
    cClipRect(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Brings the world box up to date, clips its camera to it and passes the camera down to its
    // subtree; the objects collected after it keep the caller's context.
    void collectRenderables(renderList& list, RenderContext*& context) override;

    cGCamera& camera() { return m_camera; }

private:
    // The box of a graphics-scene node becomes the object's box; an unknown node changes nothing.
    void setModel(const NamePair& ref);

    cGCamera m_camera;
    bool m_cameraTaken = false;
    RenderContext m_context;
};
