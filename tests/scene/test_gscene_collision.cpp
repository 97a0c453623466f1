// Picking scene objects through the collision meshes of the sample graphics scene (written at build time
// by the gscenetool), set through their "collision" property.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/cGScene.h"
#include "scene/GSceneCollision.h"
#include "scene/cCollisionShape.h"
#include "scene/cGameObject.h"
#include "support/SceneTestKit.h"

namespace {

std::vector<u8> sampleScene() {
    const std::string path = std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes/sample.gscene";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is written by the sample_gscenes target";
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A ray straight into the screen through (x, y), long enough to cross the whole sample scene.
cRay into(float x, float y) { return {{x, y, -500.0f}, {0.0f, 0.0f, 1000.0f}}; }

}  // namespace

TEST(GSceneCollision, PickingThroughCollisionMeshesFindsTheRightObjects) {
    const std::vector<u8> bytes = sampleScene();
    ASSERT_FALSE(bytes.empty());
    // The resource enters the "gscene" registry under its name; nothing is loaded yet. The name is
    // its own: the sample content, which other tests of this program keep mounted, holds a "sample".
    auto* resource = new cGSceneResource(NameId("picking"), new scenetest::cMemoryAccessor(bytes));
    ASSERT_EQ(findGSceneResource(NameId("picking")), resource);
    // The scene's own pick ray and loader go back in place at the end: later tests pick through them.
    const cRay* savedRay = cTransform::scenePickRay();
    const cGameObject::CollisionLoader savedLoader = cGameObject::collisionLoader();
    installGSceneCollisionLoader();

    {
        cGameObject root(NameId("root"), nullptr);
        auto* board = new cGameObject(NameId("board"), &root);
        auto* coin = new cGameObject(NameId("coin"), &root);
        auto* crate = new cGameObject(NameId("crate"), &root);
        auto* nothing = new cGameObject(NameId("nothing"), &root);
        board->properties().find("collision")->setString("picking.board_hit");
        coin->properties().find("collision")->setString("picking.coin_hit");
        crate->properties().find("collision")->setString("picking.crate_hit");
        nothing->properties().find("collision")->setString("picking.no_such_mesh");
        EXPECT_EQ(resource->refCount(), 3);  // one per mesh held
        ASSERT_NE(resource->scene(), nullptr);
        EXPECT_EQ(nothing->collisionHolder(), nullptr);

        const cCollisionMesh* boardMesh = board->collisionHolder()->mesh();
        EXPECT_EQ(boardMesh->kind, u32(cCollisionMesh::kIndexedList));
        EXPECT_EQ(boardMesh->indexCount, 6u);
        EXPECT_EQ(coin->collisionHolder()->mesh()->kind, u32(cCollisionMesh::kNoTriangles));
        EXPECT_EQ(crate->collisionHolder()->mesh()->indexCount, 36u);
        root.refresh(false, false);

        auto picked = [&](float x, float y) {
            const cRay ray = into(x, y);
            cTransform::setScenePickRay(&ray);
            std::set<std::string> names;
            for (cGameObject* child : root.children())
                if (child->hitTestPointer()) names.insert(child->name().toString());
            cTransform::setScenePickRay(savedRay);
            return names;
        };
        using Names = std::set<std::string>;
        // The board is 400 x 300 about the origin, the coin a 64-unit box at (140, -90), the crate a
        // 60-unit cube at (-140, -90).
        EXPECT_EQ(picked(0, 0), (Names{"board"}));
        EXPECT_EQ(picked(199, 149), (Names{"board"}));
        EXPECT_EQ(picked(201, 0), Names{});
        EXPECT_EQ(picked(140, -90), (Names{"board", "coin"}));
        EXPECT_EQ(picked(173, -90), (Names{"board"}));
        EXPECT_EQ(picked(-140, -90), (Names{"board", "crate"}));
        EXPECT_EQ(picked(-105, -90), (Names{"board"}));

        // Moving the crate moves its mesh with it.
        crate->transform().setLocalMatrix(matrixTranslation(300.0f, 0.0f, 0.0f));
        root.refresh(false, false);
        EXPECT_EQ(picked(160, -90), (Names{"board", "coin", "crate"}));
        EXPECT_EQ(picked(-140, -90), (Names{"board"}));
    }
    // The objects released their meshes, and with the last one the scene.
    EXPECT_EQ(resource->refCount(), 0);
    EXPECT_EQ(resource->scene(), nullptr);
    cGameObject::setCollisionLoader(savedLoader);
    delete resource;
    EXPECT_EQ(findGSceneResource(NameId("picking")), nullptr);
}
