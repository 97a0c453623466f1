// Scene and device services used by scene objects.
#include "scene/SceneServices.h"

#include <algorithm>

#include "graphics/cDirectGraphics.h"
#include "graphics/cGCamera.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"

namespace scene_services {

cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent) {
    const cObjectCreator creator = cGameScene::instance()->findCreator(desc.type);
    return creator ? creator(desc, parent) : nullptr;
}

bool isModalTop(const cGameObject* object) {
    const cGameScene* scene = cGameScene::existing();
    return scene && scene->topModal() == object;
}

bool enterModal(cGameObject* object) {
    cGameScene* scene = cGameScene::instance();
    scene->pushModal(object);
    const auto& stack = scene->modalStack();
    return std::find(stack.begin(), stack.end(), object) != stack.end();
}

void objectDeleted(const cGameObject* object) {
    if (!cGameScene::isAlive()) return;
    if (cGameScene* scene = cGameScene::existing()) scene->forgetParent(object);
}

bool leaveModal(cGameObject* object) {
    // An object deleted after the scene has gone has no stack to leave.
    cGameScene* scene = cGameScene::existing();
    if (!scene || !cGameScene::isAlive()) return false;
    const auto& stack = scene->modalStack();
    const bool was = std::find(stack.begin(), stack.end(), object) != stack.end();
    scene->removeModal(object);
    return was;
}

bool inView(const RenderContext* context, const cBox& worldBox) {
    if (!context || !context->camera) return true;
    return context->camera->frustum().intersects(worldBox);
}

void setWorldMatrix(const cMatrix& world) {
    if (cDirectGraphics::device()) cDirectGraphics::setWorldMatrix(world);
}

}  // namespace scene_services
