// cCollisionShape: the picking shape of a scene object (a local box, refined by the triangles of a
// collision mesh or of the object's model), and cCollisionMesh, the view of a mesh node it tests.
#pragma once

#include "core/Math.h"
#include "core/Types.h"

class cGModel;
class cTransform;

// A mesh node of a graphics scene as picking sees it: bounds, kind, positions (three floats, 12 bytes
// apart) and 16-bit indices (three per triangle). The memory belongs to the mesh's resource.
struct cCollisionMesh {
    enum Kind : u32 {
        kNoTriangles = 0,
        kTriangleList = 1,   // three consecutive positions per triangle
        kIndexedList = 2,    // three indices per triangle
    };
    cBox bounds;
    u32 kind = kNoTriangles;
    const float* positions = nullptr;
    u32 vertexCount = 0;
    const u16* indices = nullptr;
    u32 indexCount = 0;
};

class cCollisionShape {
public:
    explicit cCollisionShape(cTransform* owner) : m_owner(owner) {}

    cTransform* owner() const { return m_owner; }
    const cCollisionMesh* mesh() const { return m_mesh; }
    cGModel* model() const { return m_model; }
    const cBox& localBox() const { return m_localBox; }
    const cBox& worldBox() const { return m_worldBox; }
    void setLocalBox(const cBox& box) { m_localBox = box; }

    // World box = local box transformed by the owner's world matrix; clears the world-box dirty bit.
    void updateWorldBounds();
    // Picking uses the model's own triangles; local box = the model's bounds; no collision mesh.
    void setModel(cGModel* model);
    // Picking uses the mesh's triangles; local box = its bounds; no model. Null drops the mesh.
    void setCollisionMesh(const cCollisionMesh* mesh);

    // Whether the segment (object space) meets the shape.
    bool hitTest(const cRay& segment) const;
    // Nearest hit along the ray; *t receives the distance (10000 when only the box decides for a mesh
    // without triangles).
    bool intersectRay(const cRay& ray, float* t) const;
    // The point of the indexed triangles closest to p within radius.
    bool findClosestPoint(const cVec3& p, float radius, cVec3* out) const;

    // Ray against one triangle (not clipped at the ray's end); t receives the hit distance.
    static bool rayTriangle(const cRay& ray, const cVec3& a, const cVec3& b, const cVec3& c, float& t);
    // Closest point of triangle abc to p.
    static cVec3 closestPointOnTriangle(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c);

private:
    cTransform* m_owner;
    const cCollisionMesh* m_mesh = nullptr;
    cGModel* m_model = nullptr;
    cBox m_localBox;
    cBox m_worldBox;
};
