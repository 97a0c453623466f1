// Transform and collision shape tests: world matrices and colours through the tree, placement in
// world space, picking through a rotated parent, meshes, models and nearest points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/cGModel.h"
#include "scene/cGameObject.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

void expectNear(const cMatrix& a, const cMatrix& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], 1e-4f) << "element " << i;
}

// A quad of two triangles at z = 0 spanning [-1, 1] in x and y, indexed.
struct Quad {
    float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    u16 indices[6] = {0, 1, 2, 0, 2, 3};
    cCollisionMesh mesh;
    Quad() {
        mesh.bounds = cBox({-1.0f, -1.0f, -0.1f}, {1.0f, 1.0f, 0.1f});
        mesh.kind = cCollisionMesh::kIndexedList;
        mesh.positions = positions;
        mesh.vertexCount = 4;
        mesh.indices = indices;
        mesh.indexCount = 6;
    }
};

cRay down(float x, float y) { return {{x, y, -5.0f}, {0.0f, 0.0f, 10.0f}}; }

}  // namespace

TEST(Transform, WorldFollowsTheParentChainAndColoursMultiply) {
    cGameObject root(NameId("root"), nullptr);
    auto* child = new cGameObject(NameId("child"), &root);
    auto* grandchild = new cGameObject(NameId("grandchild"), child);
    root.transform().setLocalMatrix(matrixTranslation(10.0f, 0.0f, 0.0f));
    root.transform().setLocalColor({0.5f, 1.0f, 1.0f, 0.5f});
    child->transform().setLocalMatrix(matrixTranslation(0.0f, 3.0f, 0.0f));
    grandchild->transform().setLocalColor({1.0f, 0.5f, 1.0f, 0.5f});
    root.refresh(false, false);

    // Without a parent, world = local.
    EXPECT_EQ(root.transform().world(), matrixTranslation(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(root.transform().worldColor(), (cColor{0.5f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(grandchild->transform().world(), matrixTranslation(10.0f, 3.0f, 0.0f));
    EXPECT_EQ(grandchild->transform().worldColor(), (cColor{0.5f, 0.5f, 1.0f, 0.25f}));
    EXPECT_FALSE(grandchild->transform().isDirty(cTransform::kDirtyWorld | cTransform::kDirtyColor));

    // Moving the parent reaches the whole subtree even though the children's bits are clear.
    root.transform().localMatrix() = matrixTranslation(-1.0f, 0.0f, 0.0f);
    root.transform().setDirty(cTransform::kDirtyWorld);
    root.refresh(false, false);
    EXPECT_EQ(grandchild->transform().world(), matrixTranslation(-1.0f, 3.0f, 0.0f));
    EXPECT_TRUE(grandchild->transform().isDirty(cTransform::kDirtyWorldBox | cTransform::kDirtyInverse));

    // A clean tree is left alone.
    grandchild->transform().localMatrix() = matrixTranslation(100.0f, 0.0f, 0.0f);
    root.refresh(false, false);
    EXPECT_EQ(grandchild->transform().world(), matrixTranslation(-1.0f, 3.0f, 0.0f));
}

TEST(Transform, SetWorldMatrixUnderARotatedParentPlacesTheChildThere) {
    cGameObject root(NameId("root"), nullptr);
    auto* child = new cGameObject(NameId("child"), &root);
    root.transform().setLocalMatrix(matrixRotationZ(kHalfPi) * matrixScaling(2.0f, 2.0f, 2.0f) *
                                    matrixTranslation(4.0f, -2.0f, 1.0f));
    root.refresh(false, false);

    const cMatrix target = matrixRotationY(0.3f) * matrixTranslation(7.0f, 8.0f, 9.0f);
    child->transform().setWorldMatrix(target);
    expectNear(child->transform().world(), target);
    root.refresh(false, false);
    expectNear(child->transform().world(), target);
    expectNear(child->transform().local() * root.transform().world(), target);
}

TEST(Transform, PickingThroughARotatedParent) {
    cGameObject root(NameId("root"), nullptr);
    auto* child = new cGameObject(NameId("child"), &root);
    // The parent turns a quarter about z and moves to (10, 0, 0); the child is a 2 x 1 box.
    root.transform().setLocalMatrix(matrixRotationZ(kHalfPi) * matrixTranslation(10.0f, 0.0f, 0.0f));
    child->transform().collision().setLocalBox(cBox({-1.0f, -0.5f, -0.1f}, {1.0f, 0.5f, 0.1f}));
    root.refresh(false, false);

    // The child's long side now runs along world y, around x = 10.
    const cRay* saved = cTransform::scenePickRay();
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {{10.0f, 0.0f, true}, {10.0f, 0.9f, true}, {10.4f, -0.9f, true},
                          {10.9f, 0.0f, false}, {11.0f, 0.0f, false}, {10.0f, 1.2f, false}};
    for (const Case& c : cases) {
        const cRay ray = down(c.x, c.y);
        cTransform::setScenePickRay(&ray);
        EXPECT_EQ(child->hitTestPointer(), c.hit) << c.x << ", " << c.y;
    }
    cTransform::setScenePickRay(saved);

    // The world box is the axis-aligned box of the turned corners.
    child->transform().collision().updateWorldBounds();
    const cBox& box = child->transform().collision().worldBox();
    EXPECT_NEAR(box.min.x, 9.5f, 1e-4f);
    EXPECT_NEAR(box.max.y, 1.0f, 1e-4f);
    EXPECT_FALSE(child->transform().isDirty(cTransform::kDirtyWorldBox));
}

TEST(CollisionShape, BoxOnlyAnswersByTheBoxAndAMeshRefinesIt) {
    cTransform transform;
    cCollisionShape& shape = transform.collision();
    cRay nothing = down(0.0f, 0.0f);
    EXPECT_FALSE(shape.hitTest(nothing));  // the empty box holds nothing

    // A triangle covering only the lower-left half of the quad's box.
    float positions[9] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
    cCollisionMesh mesh;
    mesh.bounds = cBox({-1.0f, -1.0f, -0.1f}, {1.0f, 1.0f, 0.1f});
    mesh.kind = cCollisionMesh::kTriangleList;
    mesh.positions = positions;
    mesh.vertexCount = 3;

    shape.setLocalBox(mesh.bounds);
    EXPECT_TRUE(shape.hitTest(down(0.8f, 0.8f)));
    shape.setCollisionMesh(&mesh);
    EXPECT_TRUE(shape.hitTest(down(-0.5f, -0.5f)));
    EXPECT_FALSE(shape.hitTest(down(0.8f, 0.8f)));  // in the box, off the triangle
    EXPECT_FALSE(shape.hitTest(down(3.0f, 0.0f)));  // outside the box

    // A node without triangles, or of another kind, lets the box decide.
    mesh.kind = cCollisionMesh::kNoTriangles;
    EXPECT_TRUE(shape.hitTest(down(0.8f, 0.8f)));
    mesh.kind = 7;
    float t = 0.0f;
    EXPECT_TRUE(shape.intersectRay(down(0.8f, 0.8f), &t));
    EXPECT_EQ(t, 10000.0f);
}

TEST(CollisionShape, IntersectRayKeepsTheNearestTriangleAndIgnoresEdgeOnOnes) {
    // Two overlapping triangles at z = 2 and z = 1, and one seen edge-on (in the plane x = 0).
    float positions[27] = {-1, -1, 2, 1, -1, 2, -1, 1, 2,  //
                           -1, -1, 1, 1, -1, 1, -1, 1, 1,  //
                           0,  -1, 0, 0, 1,  0, 0,  0, 3};
    cCollisionMesh mesh;
    mesh.bounds = cBox({-1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 3.0f});
    mesh.kind = cCollisionMesh::kTriangleList;
    mesh.positions = positions;
    mesh.vertexCount = 9;
    cTransform transform;
    transform.collision().setCollisionMesh(&mesh);

    float t = 0.0f;
    const cRay ray{{-0.5f, -0.5f, -4.0f}, {0.0f, 0.0f, 1.0f}};
    ASSERT_TRUE(transform.collision().intersectRay(ray, &t));
    EXPECT_NEAR(t, 5.0f, 1e-4f);

    float edgeOnT = 0.0f;
    EXPECT_FALSE(cCollisionShape::rayTriangle({{0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f}}, {0, -1, 0}, {0, 1, 0},
                                              {0, 0, 3}, edgeOnT));
    // A triangle behind the origin is no hit; one beyond the segment's end still is.
    EXPECT_FALSE(cCollisionShape::rayTriangle({{-0.5f, -0.5f, 5.0f}, {0.0f, 0.0f, 1.0f}}, {-1, -1, 2}, {1, -1, 2},
                                              {-1, 1, 2}, edgeOnT));
    EXPECT_TRUE(cCollisionShape::rayTriangle({{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 0.5f}}, {-1, -1, 2}, {1, -1, 2},
                                             {-1, 1, 2}, edgeOnT));
    EXPECT_NEAR(edgeOnT, 4.0f, 1e-4f);

    // A ray that meets the box but no triangle.
    EXPECT_FALSE(transform.collision().intersectRay({{0.9f, 0.9f, -4.0f}, {0.0f, 0.0f, 1.0f}}, &t));
}

TEST(CollisionShape, IndexedMeshesModelsAndDamagedIndices) {
    Quad quad;
    cTransform transform;
    cCollisionShape& shape = transform.collision();
    shape.setCollisionMesh(&quad.mesh);
    EXPECT_TRUE(shape.hitTest(down(0.9f, 0.9f)));
    EXPECT_TRUE(shape.hitTest(down(-0.9f, 0.9f)));

    // An index past the positions ends the walk without reading beyond them.
    quad.indices[4] = 40;
    EXPECT_TRUE(shape.hitTest(down(0.5f, -0.9f)));   // first triangle still tested
    EXPECT_FALSE(shape.hitTest(down(-0.9f, 0.9f)));  // second one is not
    quad.indices[4] = 2;

    // A model: vertices of 20 bytes (position then two more floats), its own bounds.
    std::vector<u8> vertices(4 * 20);
    for (int v = 0; v < 4; ++v) std::memcpy(vertices.data() + v * 20, quad.positions + v * 3, 12);
    cGModel model;
    model.setMesh(cBox({-1.0f, -1.0f, -0.1f}, {1.0f, 1.0f, 0.1f}), vertices, 20, {0, 1, 2});
    shape.setModel(&model);
    EXPECT_EQ(shape.mesh(), nullptr);
    EXPECT_TRUE(shape.hitTest(down(0.9f, -0.5f)));
    EXPECT_FALSE(shape.hitTest(down(-0.9f, 0.9f)));
    float t = 0.0f;
    EXPECT_TRUE(shape.intersectRay(down(0.9f, -0.5f), &t));
    EXPECT_NEAR(t, 0.5f, 1e-4f);
}

TEST(CollisionShape, FindClosestPointShrinksTheRadius) {
    Quad quad;
    cTransform transform;
    cCollisionShape& shape = transform.collision();
    shape.setCollisionMesh(&quad.mesh);

    struct Case {
        cVec3 p;
        float radius;
        bool found;
        cVec3 expected;
    };
    const Case cases[] = {
        {{0.2f, 0.3f, 2.0f}, 5.0f, true, {0.2f, 0.3f, 0.0f}},    // face region
        {{3.0f, 0.5f, 0.0f}, 5.0f, true, {1.0f, 0.5f, 0.0f}},    // edge region
        {{-3.0f, -3.0f, 0.0f}, 5.0f, true, {-1.0f, -1.0f, 0.0f}}, // vertex region
        {{0.0f, 0.0f, 2.0f}, 1.5f, false, {0.0f, 0.0f, 0.0f}},   // beyond the radius
    };
    for (const Case& c : cases) {
        cVec3 out{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(shape.findClosestPoint(c.p, c.radius, &out), c.found);
        if (c.found) {
            EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
            EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
        }
    }
    // A plain triangle list gives no closest point.
    quad.mesh.kind = cCollisionMesh::kTriangleList;
    cVec3 out;
    EXPECT_FALSE(shape.findClosestPoint({0.0f, 0.0f, 1.0f}, 5.0f, &out));
}
