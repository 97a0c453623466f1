// cCameraObject: the camera scene object's render context.
#include "scene/cCameraObject.h"

cCameraObject::cCameraObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {}

const NameId& cCameraObject::typeId() const {
    static const NameId type("camera");
    return type;
}

void cCameraObject::collectRenderables(renderList& list, RenderContext*& context) {
    m_context = context ? *context : RenderContext();
    m_context.camera = &m_camera;
    context = &m_context;
    cGameObject::collectRenderables(list, context);
}
