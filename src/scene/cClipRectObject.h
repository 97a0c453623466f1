// cClipRect: the "clip_rect" scene object, a copy of the scene camera whose scissor rectangle is the
// object's box on screen, for the objects of its subtree.
#pragma once

#include "graphics/cGCamera.h"
#include "scene/cGameObject.h"

class cClipRect : public cGameObject {
public:
    // Copies the scene camera when the scene exists.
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
    RenderContext m_context;
};
