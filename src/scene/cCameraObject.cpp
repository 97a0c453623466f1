// cCameraObject: the camera scene object's properties, projection, placement, picking and render
// context.
#include "scene/cCameraObject.h"

#include "app/cWin32Input.h"
#include "scene/cGameScene.h"

// Places a perspective camera from the object's transform and an extra offset matrix, and hands it
// to drawing and picking. Property setters only mark the projection dirty, and the next update
// rebuilds it once, however many values changed. During collection the object passes on its own
// render context, so what is collected later is drawn with this camera.
cCameraObject::cCameraObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    cPropertySet& props = properties();
    props.addMatrix4x3("offset", &m_offset);
    props.addFloatMi("aspect", this, nullptr, &cCameraObject::setAspect);
    props.addFloatMi("fov", this, nullptr, &cCameraObject::setFov);
    props.addFloatMi("znear", this, nullptr, &cCameraObject::setZNear);
    props.addFloatMi("zfar", this, nullptr, &cCameraObject::setZFar);
}

const NameId& cCameraObject::typeId() const {
    static const NameId type("camera");
    return type;
}

// The offset is the left factor, so it acts in the object's own space before the local matrix
// places the result.
void cCameraObject::setTransformFromLocal() { m_camera.setTransform(m_offset * transform().local()); }

void cCameraObject::setTransformFromWorld() { m_camera.setTransform(m_offset * transform().world()); }

void cCameraObject::onLoaded() {
    // World matrices of the whole tree, so that the objects under this camera start in place.
    cGameObject* top = this;
    while (top->parent()) top = top->parent();
    for (cGameObject* child : std::vector<cGameObject*>(top->children())) child->refresh(false, false);
    setTransformFromLocal();
    if (parent()) parent()->moveChild(this, true);
}

void cCameraObject::update(float dt) {
    cGameObject::update(dt);
    if (m_projectionDirty) {
        m_projectionDirty = false;
        cSceneDeviceHooks::ViewInfo view;
        if (cGameScene::deviceHooks().viewInfo) cGameScene::deviceHooks().viewInfo(view);
        const float width = float(i32(view.viewportWidth));
        const float height = float(i32(view.viewportHeight));
        // A 1280 by 720 viewport gives about 1.78; the aspect property counts only while the
        // viewport height is zero.
        const float aspect = height != 0.0f ? width / height : m_aspect;
        m_camera.setPerspective(m_fov, aspect, m_zNear, m_zFar);
        setTransformFromLocal();
    } else if (cAnimationController* motion = motionController();
               motion && motion->hasFlags(cAnimationController::kPlaying)) {
        setTransformFromLocal();
    }
}

void cCameraObject::preInput() {
    if (!cGameScene::isAlive()) return;
    cVec3 mouse{0, 0, 0};
    if (cWin32Input::isAlive()) {
        const cWin32Input* input = cWin32Input::existing();
        if (input && input->positions().size > 2 && input->positions()[2]) mouse = *input->positions()[2];
    }
    cGameScene::instance()->pickRay() = m_camera.pickRay(cVec3{mouse.x, mouse.y, 0.0f});
}

void cCameraObject::collectRenderables(renderList& list, RenderContext*& context) {
    // The copy changes the camera without touching the caller's context. It is a member because
    // the caller's pointer still refers to it after this returns.
    m_context = context ? *context : RenderContext();
    m_context.camera = &m_camera;
    context = &m_context;
    cGameObject::collectRenderables(list, context);
}
