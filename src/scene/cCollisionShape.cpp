// cCollisionShape: picking against the local box and the triangles of a collision mesh or a model.
#include "scene/cCollisionShape.h"

#include <cmath>
#include <cstring>

#include "graphics/cGModel.h"
#include "scene/cTransform.h"

namespace {

// Answers picking queries in the owner's object space, using a local box that mesh or model
// triangles can refine. Segment and ray tests try the cheap box first and walk triangles only when
// it is met, while the closest-point query goes straight to the triangles. Both walkers hand
// triangles to a callback, whose true result ends the walk early. Setting a mesh or model replaces
// the other and marks the world box dirty, which stays stale until updateWorldBounds runs.
constexpr float kEpsilon = 0.0001f;
constexpr float kFar = 10000.0f;

cVec3 positionAt(const float* positions, u32 index) {
    const float* p = positions + static_cast<size_t>(index) * 3;
    return {p[0], p[1], p[2]};
}

// The position is read from the first 12 bytes of a vertex; memcpy avoids assuming that the bytes
// are aligned for floats.
cVec3 vertexAt(const u8* vertices, u32 stride, u32 index) {
    float p[3];
    std::memcpy(p, vertices + static_cast<size_t>(index) * stride, sizeof(p));
    return {p[0], p[1], p[2]};
}

// Calls f(a, b, c) for each triangle of the mesh until it returns true; indices beyond the
// positions end the walk. Returns whether f returned true.
template <class F>
bool forEachMeshTriangle(const cCollisionMesh& mesh, F&& f) {
    if (!mesh.positions) return false;
    if (mesh.kind == cCollisionMesh::kTriangleList) {
        // An incomplete last triangle is skipped: 7 vertices give two triangles and the seventh is
        // ignored.
        for (u32 i = 0; i + 3 <= mesh.vertexCount; i += 3) {
            if (f(positionAt(mesh.positions, i), positionAt(mesh.positions, i + 1), positionAt(mesh.positions, i + 2)))
                return true;
        }
    } else if (mesh.kind == cCollisionMesh::kIndexedList && mesh.indices) {
        for (u32 i = 0; i + 3 <= mesh.indexCount; i += 3) {
            const u16 a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            if (a >= mesh.vertexCount || b >= mesh.vertexCount || c >= mesh.vertexCount) return false;
            if (f(positionAt(mesh.positions, a), positionAt(mesh.positions, b), positionAt(mesh.positions, c)))
                return true;
        }
    }
    return false;
}

// The same over a model's indexed triangles, with the buffers locked around the walk.
template <class F>
bool forEachModelTriangle(cGModel& model, F&& f) {
    const u8* vertices = model.lockVertices();
    const u16* indices = model.lockIndices();
    const u32 stride = model.vertexStride();
    const u32 vertexCount = model.vertexCount();
    const u32 indexCount = model.indexCount();
    bool stopped = false;
    // A vertex needs at least 12 bytes to hold its three position floats.
    if (vertices && indices && stride >= 12) {
        for (u32 i = 0; i + 3 <= indexCount; i += 3) {
            const u16 a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) break;
            if (f(vertexAt(vertices, stride, a), vertexAt(vertices, stride, b), vertexAt(vertices, stride, c))) {
                // Leaving by break rather than return lets the unlocks below run after a hit too.
                stopped = true;
                break;
            }
        }
    }
    model.unlockIndices();
    model.unlockVertices();
    return stopped;
}

bool hasTriangleKind(const cCollisionMesh& mesh) {
    return mesh.kind == cCollisionMesh::kTriangleList || mesh.kind == cCollisionMesh::kIndexedList;
}

}  // namespace

void cCollisionShape::updateWorldBounds() {
    m_worldBox = m_localBox;
    // An empty box is kept as it is, since it has no corners worth transforming.
    if (!m_localBox.isEmpty()) m_worldBox.transform(m_owner->world());
    m_owner->clearDirty(cTransform::kDirtyWorldBox);
}

void cCollisionShape::setModel(cGModel* model) {
    m_model = model;
    m_mesh = nullptr;
    // A null model leaves the previous local box in place, so picking then falls back to that box
    // alone.
    if (model) m_localBox = model->boundingBox();
    m_owner->setDirty(cTransform::kDirtyWorldBox);
}

void cCollisionShape::setCollisionMesh(const cCollisionMesh* mesh) {
    m_mesh = mesh;
    if (mesh) {
        m_model = nullptr;
        m_localBox = mesh->bounds;
    }
    m_owner->setDirty(cTransform::kDirtyWorldBox);
}

// Finds where the ray meets the triangle's plane, then tests that point in two dimensions. With a
// (0,0,0), b (1,0,0), c (0,1,0), origin (0.25,0.25,-1) and direction (0,0,2), t is 0.5 and u and v
// are both 0.25, a hit. So t counts in lengths of the direction vector, and is a true distance
// only when that has length one.
bool cCollisionShape::rayTriangle(const cRay& ray, const cVec3& a, const cVec3& b, const cVec3& c, float& t) {
    cVec3 n = vec3Cross(c - a, b - a);
    if (vec3Length(n) > kEpsilon) vec3Normalize(n);
    const float denom = vec3Dot(n, ray.direction);
    // Rejects rays nearly parallel to the plane. Taking the absolute value accepts both faces, and
    // the negated comparison also rejects NaN.
    if (!(std::fabs(denom) >= kEpsilon)) return false;
    const float d = -vec3Dot(n, a);
    const float hit = -(vec3Dot(n, ray.origin) + d) / denom;
    if (!(hit > 0.0f)) return false;
    const cVec3 p = ray.origin + ray.direction * hit;

    // Project onto the coordinate plane that drops the normal's largest component.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // These defaults drop x; dropping the largest component keeps the projected triangle from
    // collapsing to a line.
    int i = 1, j = 2;
    if (ay >= ax && ay >= az) {
        i = 0;
        j = 2;
    } else if (az >= ax && az >= ay) {
        i = 0;
        j = 1;
    }
    auto comp = [](const cVec3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); };
    const cVec3 e1 = b - a, e2 = c - a, w = p - a;
    const float det = comp(e1, i) * comp(e2, j) - comp(e1, j) * comp(e2, i);
    if (det == 0.0f) return false;
    const float u = (comp(w, i) * comp(e2, j) - comp(w, j) * comp(e2, i)) / det;
    const float v = (comp(e1, i) * comp(w, j) - comp(e1, j) * comp(w, i)) / det;
    // u and v are the weights of b and c, so points on the edges count as hits.
    if (!(u >= 0.0f && v >= 0.0f && u <= 1.0f && u + v <= 1.0f)) return false;
    t = hit;
    return true;
}

// Any one triangle is enough, so the walk stops at the first hit. The box alone decides when there
// is no mesh or model, or the mesh has no triangle kind.
bool cCollisionShape::hitTest(const cRay& segment) const {
    if (!m_localBox.intersectsSegment(segment)) return false;
    auto hit = [&segment](const cVec3& a, const cVec3& b, const cVec3& c) {
        float t;
        return rayTriangle(segment, a, b, c, t);
    };
    if (m_mesh) {
        if (!hasTriangleKind(*m_mesh)) return true;
        return forEachMeshTriangle(*m_mesh, hit);
    }
    if (m_model) return forEachModelTriangle(*m_model, hit);
    return true;
}

bool cCollisionShape::intersectRay(const cRay& ray, float* t) const {
    float boxT = kFar;
    if (!m_localBox.intersectRay(ray, boxT)) return false;
    if (!m_mesh && !m_model) {
        if (t) *t = boxT;
        return true;
    }
    if (m_mesh && !hasTriangleKind(*m_mesh)) {
        if (t) *t = kFar;
        return true;
    }
    float nearest = kFar;
    bool found = false;
    auto keepNearest = [&](const cVec3& a, const cVec3& b, const cVec3& c) {
        float hit;
        // Testing found first lets a first hit beyond 10000 count as well.
        if (rayTriangle(ray, a, b, c, hit) && (!found || hit < nearest)) {
            nearest = hit;
            found = true;
        }
        // Returning false keeps the walk going, since a later triangle may be nearer.
        return false;
    };
    if (m_mesh) {
        forEachMeshTriangle(*m_mesh, keepNearest);
    } else {
        forEachModelTriangle(*m_model, keepNearest);
    }
    // After the box was met but no triangle was, t receives 10000 although the result is false; a
    // missed box leaves t untouched.
    if (t) *t = nearest;
    return found;
}

// Checks in turn whether p lies nearest to a corner, an edge or the inside. With a (0,0,0), b
// (1,0,0), c (0,1,0) and p (0.5,-1,0), d1 is 0.5, d3 is -0.5 and vc is -1, so edge ab gives
// (0.5,0,0).
cVec3 cCollisionShape::closestPointOnTriangle(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c) {
    const cVec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = vec3Dot(ab, ap), d2 = vec3Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;

    const cVec3 bp = p - b;
    const float d3 = vec3Dot(ab, bp), d4 = vec3Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;

    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));

    const cVec3 cp = p - c;
    const float d5 = vec3Dot(ab, cp), d6 = vec3Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));

    // Past the corner and edge cases p projects inside, and the three areas scaled to sum to one
    // weight the corners.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool cCollisionShape::findClosestPoint(const cVec3& p, float radius, cVec3* out) const {
    bool found = false;
    auto closest = [&](const cVec3& a, const cVec3& b, const cVec3& c) {
        const cVec3 q = closestPointOnTriangle(p, a, b, c);
        const float distance = vec3Length(q - p);
        // The radius shrinks to each accepted distance, so only a strictly closer point replaces
        // the last. A point exactly at the radius is not accepted, and out stays unwritten when
        // nothing is found.
        if (distance < radius) {
            if (out) *out = q;
            radius = distance;
            found = true;
        }
        return false;
    };
    if (m_mesh) {
        if (m_mesh->kind != cCollisionMesh::kIndexedList) return false;
        forEachMeshTriangle(*m_mesh, closest);
    } else if (m_model) {
        forEachModelTriangle(*m_model, closest);
    }
    return found;
}
