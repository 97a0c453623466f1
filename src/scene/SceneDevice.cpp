// The scene's device operations on the graphics device: depth clears, making cameras and light sets
// current, and the view the scene camera is fitted to.
#include "graphics/cDirectGraphics.h"
#include "graphics/cGCamera.h"
#include "graphics/cGLightSet.h"
#include "scene/cGameScene.h"

namespace {

void clearDepth() {
    if (cDirectGraphics::device()) cDirectGraphics::clear(0, true);
}

void applyCamera(cGCamera* camera) {
    if (!cDirectGraphics::device() || !camera) return;
    camera->apply();
}

void applyLights(cGLightSet* lights) {
    if (!cDirectGraphics::device()) return;
    if (lights) lights->apply();
    else cGLightSet::disableAll();
}

void viewInfo(cSceneDeviceHooks::ViewInfo& out) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    if (viewport.width == 0 || viewport.height == 0) return;
    out.viewportWidth = static_cast<float>(viewport.width);
    out.viewportHeight = static_cast<float>(viewport.height);
    const sRect& design = device->screenQuad().normalRect();
    if (design.right > design.left && design.bottom > design.top) {
        out.designRight = design.right;
        out.designBottom = design.bottom;
    }
    // The output is the whole back buffer (the viewport is the part of it the design takes).
    const DeviceViewport& output = device->fullViewport();
    if (output.width > 0 && output.height > 0) {
        out.outputRight = i32(output.x + output.width);
        out.outputBottom = i32(output.y + output.height);
    }
    out.widescreen = device->wideLayout();
}

}  // namespace

void useGraphicsDeviceForScene() {
    cSceneDeviceHooks hooks;
    hooks.clearDepth = &clearDepth;
    hooks.applyCamera = &applyCamera;
    hooks.applyLights = &applyLights;
    hooks.viewInfo = &viewInfo;
    cGameScene::setDeviceHooks(hooks);
    if (cGameScene::isAlive()) cGameScene::instance()->resetCamera();
}
