// Scene and device services used by scene objects, and the scene layer's start-up wiring.
#include "scene/SceneServices.h"

#include <algorithm>

#include "app/cApplication.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGCamera.h"
#include "scene/GSceneCollision.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cCursor.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"
#include "scene/cParticleResource.h"

namespace scene_services {

// Free functions that let scene objects and the application reach the scene, the cursor and the
// graphics device. Object creation is a lookup of the creator by type. The modal calls work on the
// scene's one stack, and those that can run while no scene exists test for it first. At start-up,
// installSceneServices hands the lower layers plain function pointers, some of them to the small
// wrappers near the end.
cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent) {
    const cObjectCreator creator = cGameScene::instance()->findCreator(desc.type);
    return creator ? creator(desc, parent) : nullptr;
}

bool isModalTop(const cGameObject* object) {
    const cGameScene* scene = cGameScene::existing();
    return scene && scene->topModal() == object;
}

// The answer comes from searching the whole stack after the push, so it reports whether the object
// is on it, not whether it is the top; isModalTop answers that.
bool enterModal(cGameObject* object) {
    cGameScene* scene = cGameScene::instance();
    scene->pushModal(object);
    const auto& stack = scene->modalStack();
    return std::find(stack.begin(), stack.end(), object) != stack.end();
}

void objectDeleted(const cGameObject* object) {
    if (!cGameScene::isAlive()) return;
    if (cGameScene* scene = cGameScene::existing()) scene->forgetObject(object);
}

bool leaveModal(cGameObject* object) {
    // An object deleted after the scene has gone has no stack to leave.
    cGameScene* scene = cGameScene::existing();
    if (!scene || !cGameScene::isAlive()) return false;
    const auto& stack = scene->modalStack();
    // Membership has to be read before removeModal, since afterwards the search could no longer
    // tell whether the object had been there.
    const bool was = std::find(stack.begin(), stack.end(), object) != stack.end();
    scene->removeModal(object);
    return was;
}

bool inView(const RenderContext* context, const cBox& worldBox) {
    // With no camera there is no frustum to test against, so the box counts as visible and nothing
    // is culled.
    if (!context || !context->camera) return true;
    return context->camera->frustum().intersects(worldBox);
}

void setWorldMatrix(const cMatrix& world) {
    if (cDirectGraphics::device()) cDirectGraphics::setWorldMatrix(world);
}

}  // namespace scene_services

namespace {

void loadCursors(const NameId& scene) { cCursor::instance()->loadCursors(scene); }
void addCursor(const NameId& name, const NameId& animation, const NameId& resId, float speed) {
    cCursor::instance()->addCursor(name, animation, resId, speed);
}
void deleteCameraChildren() { cGameScene::instance()->deleteCameraChildren(); }

}  // namespace

void installSceneServices() {
    addGraphicsRegistrationHook(&registerParticlesResource);
    useGraphicsDeviceForScene();
    installGSceneCollisionLoader();
    // The current table is copied, three entries are replaced and the whole is set again, so
    // services installed by others keep their values.
    cApplicationServices services = cApplication::services();
    services.loadCursors = &loadCursors;
    services.addCursor = &addCursor;
    services.deleteCameraChildren = &deleteCameraChildren;
    cApplication::setServices(services);
    cCursor::registerConfigKeys();
    cGameScene::registerConfigKeys();
}
