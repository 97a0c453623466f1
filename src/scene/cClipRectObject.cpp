// cClipRect: the clip rectangle object's camera, box from a model node and render context.
#include "scene/cClipRectObject.h"

#include "graphics/cGModel.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"

cClipRect::cClipRect(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    registerResourceProperty(properties(), "model", this, nullptr, &cClipRect::setModel);
}

const NameId& cClipRect::typeId() const {
    static const NameId type("clip_rect");
    return type;
}

void cClipRect::setModel(const NamePair& ref) {
    cGModel model;
    model.setModel(ref);
    if (model.empty()) {
        reportMissingResource("model", ref);
        return;
    }
    transform().collision().setLocalBox(model.boundingBox());
    transform().setDirty(cTransform::kDirtyWorldBox);
}

void cClipRect::collectRenderables(renderList& list, RenderContext*& context) {
    // The scene camera is the main thread's (a change of video mode sets it again): it is copied
    // here rather than where the object is built, which may be a loader thread.
    if (!m_cameraTaken && cGameScene::isAlive() && cGameScene::instance()->camera()) {
        m_camera = cGameScene::instance()->camera()->camera();
        m_cameraTaken = true;
    }
    cCollisionShape& shape = transform().collision();
    shape.updateWorldBounds();
    m_camera.setClipBox(true, shape.worldBox());
    // Only the subtree is clipped: the objects collected after it get the caller's context back.
    RenderContext* const caller = context;
    m_context = context ? *context : RenderContext();
    m_context.camera = &m_camera;
    context = &m_context;
    cGameObject::collectRenderables(list, context);
    context = caller;
}
