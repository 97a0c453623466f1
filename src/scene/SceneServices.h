// What scene objects ask of the scene and the graphics device: object creation through the
// factory, the modal stack, frustum culling and the world matrix of the next draw; and what the scene
// layer installs at start-up into the layers below it.
#pragma once

#include "core/Math.h"

class cGameObject;
struct RenderContext;
struct SceneNodeDesc;

namespace scene_services {

// Calls the factory's creator of desc.type with the node and the parent; null when none is
// registered or the creator returns null.
cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent);

// Whether the object is the top of the modal stack.
bool isModalTop(const cGameObject* object);
// Puts the object on the modal stack; true when it is on it afterwards.
bool enterModal(cGameObject* object);
// Takes the object off the modal stack; true when it was on it.
bool leaveModal(cGameObject* object);

// An object is being deleted: the scene forgets its queued hand-overs and those under it.
void objectDeleted(const cGameObject* object);

// Whether a world box meets the view frustum of the context's camera (true without a camera).
bool inView(const RenderContext* context, const cBox& worldBox);

// The world transform of the following draws.
void setWorldMatrix(const cMatrix& world);

}  // namespace scene_services

// Installs every scene hook: the particle resource type with the graphics device's registrations,
// the graphics device's operations as the scene's device hooks, the graphics-scene collision loader,
// the application's cursor and camera services, and the configuration keys of the cursor
// ("system_cursor") and the scene ("low_quality"). The game's main calls it once, before the
// configuration is read and before the device starts.
void installSceneServices();
