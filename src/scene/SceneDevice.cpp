// The scene's device operations on the graphics device: depth clears, the camera's matrices and the
// view the scene camera is fitted to. Lights are left to the light set's own module.
#include "graphics/cDirectGraphics.h"
#include "graphics/cGCamera.h"
#include "scene/cGameScene.h"

namespace {

void clearDepth() {
    if (cDirectGraphics::device()) cDirectGraphics::clear(0, true);
}

void applyCamera(cGCamera* camera) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device || !camera) return;
    cDirectGraphics::viewMatrix() = camera->view();
    cDirectGraphics::projectionMatrix() = camera->projection();
    cDirectGraphics::viewProjectionMatrix() = camera->view() * camera->projection();
    cDirectGraphics::worldViewProjectionMatrix() = cDirectGraphics::worldMatrix() * cDirectGraphics::viewProjectionMatrix();
    device->setCamera(camera);
}

void viewInfo(cSceneDeviceHooks::ViewInfo& out) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    if (viewport.width == 0 || viewport.height == 0) return;
    out.viewportWidth = static_cast<float>(viewport.width);
    out.viewportHeight = static_cast<float>(viewport.height);
}

}  // namespace

void useGraphicsDeviceForScene() {
    cSceneDeviceHooks hooks;
    hooks.clearDepth = &clearDepth;
    hooks.applyCamera = &applyCamera;
    hooks.viewInfo = &viewInfo;
    cGameScene::setDeviceHooks(hooks);
    if (cGameScene::isAlive()) cGameScene::instance()->resetCamera();
}
