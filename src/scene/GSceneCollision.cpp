// The "collision" loader of scene objects: a graphics scene's collision mesh as picking sees it.
#include "scene/GSceneCollision.h"

#include "app/cResource.h"
#include "graphics/cGScene.h"
#include "scene/cCollisionShape.h"

namespace {

// Finds a named collision record in a live graphics scene and presents it to scene objects as a
// mesh view. The loader acquires the scene's resource, looks the record up and moves its counted
// reference into the new holder. The view borrows the record's vertex and index arrays instead of
// copying them, so they must stay loaded as long as the holder lives.
class cGSceneCollisionHolder : public cCollisionHolder {
public:
    cGSceneCollisionHolder(cResourceHandle<cGSceneResource>&& resource, const cGSceneCollision& record)
        : m_resource(std::move(resource)) {
        m_mesh.bounds = record.boundingBox();
        // Any other shape passes on its bounds alone; the mesh's remaining fields keep their
        // defaults.
        if (record.shape == kGSceneShapeMesh) {
            const cVec3* vertices = record.vertices();
            m_mesh.kind = cCollisionMesh::kIndexedList;
            m_mesh.positions = vertices ? &vertices->x : nullptr;
            m_mesh.vertexCount = record.vertexCount();
            m_mesh.indices = record.indices();
            m_mesh.indexCount = record.indexCount();
        }
    }

    const cCollisionMesh* mesh() const override { return &m_mesh; }

private:
    cResourceHandle<cGSceneResource> m_resource;  // keeps the scene, and so the record, loaded
    cCollisionMesh m_mesh;
};

}  // namespace

cCollisionHolder* loadGSceneCollision(const NamePair& ref) {
    cResourceHandle<cGSceneResource> resource;
    resource.acquire(ref.first);
    cGScene* scene = resource ? resource->scene() : nullptr;
    const cGSceneCollision* record = scene ? scene->findCollision(ref.second) : nullptr;
    if (!record) return nullptr;
    return new cGSceneCollisionHolder(std::move(resource), *record);
}

void installGSceneCollisionLoader() { cGameObject::setCollisionLoader(&loadGSceneCollision); }
