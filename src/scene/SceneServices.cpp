// Scene and device services used by scene objects.
#include "scene/SceneServices.h"

#include "graphics/cGCamera.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cGameObject.h"

namespace scene_services {

cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent) {
    if (desc.type == objectTypeId()) return new cGameObject(desc.name, parent);
    return nullptr;
}

bool isModalTop(const cGameObject*) { return false; }

bool enterModal(cGameObject*) { return false; }

bool leaveModal(cGameObject*) { return false; }

bool inView(const RenderContext* context, const cBox& worldBox) {
    if (!context || !context->camera) return true;
    return context->camera->frustum().intersects(worldBox);
}

void setWorldMatrix(const cMatrix&) {}

}  // namespace scene_services
