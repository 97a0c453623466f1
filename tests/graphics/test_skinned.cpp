// Skinned meshes: layered clips with fades land on their poses at given times, the bone palette and
// its hand-over to the device and to effects, and skeletons whose keys, frames or bones are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cGModel.h"
#include "graphics/cGSkinnedMesh.h"
#include "platform/PlatformGraphics.h"
#include "support/AnimationTestKit.h"
#include "support/GlTestKit.h"
#include "support/SkinVertexKit.h"

namespace {

using animtest::SceneFile;
namespace gfx = platform::gfx;

using animtest::SkinVertex;

cGSceneFrame frame(SceneFile& file, const std::string& name, u32 bone, cVec3 position, u32 firstChild, u32 endChild) {
    cGSceneFrame f{};
    f.name = file.name(name);
    f.bone = bone;
    f.scale[0] = f.scale[1] = f.scale[2] = 1.0f;
    f.rotation[3] = 1.0f;
    f.position[0] = position.x, f.position[1] = position.y, f.position[2] = position.z;
    f.firstChild = firstChild;
    f.endChild = endChild;
    return f;
}

cGSceneBone bone(SceneFile& file, const std::string& name, const cMatrix& offset) {
    cGSceneBone b{};
    b.name = file.name(name);
    std::memcpy(b.offset, offset.data(), sizeof b.offset);
    return b;
}

// "arm": a frame "root" (bone "root_bone") with a child "tip" one unit up (bone "tip_bone", whose offset
// takes model space to the tip) and a child "ghost" without a bone. Key times 0, 1, 2: the root moves
// along x to 0, 10, 20; the tip turns about z by 0 and 90 degrees at keys 0 and 1 only (its track is
// shorter than the keys). Clips "walk" (keys 0 to 1) and "run" (keys 1 to 2). A quad from (100, 100)
// to (200, 200) hangs on the root bone. "bare": the same skin without key times.
SceneFile skinScene() {
    SceneFile file;
    animtest::declareSkinVertices(file);
    auto corner = [](float x, float y) { return SkinVertex{x, y, 0, {1, 0, 0}, {0, 0, 0, 0}, 0, 0, -1, 0, 0}; };
    file.addVertices(std::vector<SkinVertex>{corner(100, 100), corner(100, 200), corner(200, 200), corner(200, 100)});
    file.indices = {0, 1, 2, 0, 2, 3};
    file.add(kGSceneMaterials, cGSceneMaterial{0, 2, 0, 0});

    file.add(kGSceneFrames, frame(file, "root", 0, cVec3(0, 0, 0), 1, 3));
    file.add(kGSceneFrames, frame(file, "tip", 1, cVec3(0, 1, 0), 0, 0));
    file.add(kGSceneFrames, frame(file, "ghost", 99, cVec3(0, 0, 5), 0, 0));
    file.add(kGSceneBones, bone(file, "root_bone", cMatrix::identity));
    file.add(kGSceneBones, bone(file, "tip_bone", matrixTranslation(0, -1, 0)));

    file.addAll(kGSceneKeyTimes, std::vector<float>{0.0f, 1.0f, 2.0f});
    file.addAll(kGSceneFloat3s, std::vector<cVec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    const float h = std::sqrt(0.5f);
    file.addAll(kGSceneFloat4s, std::vector<cQuat>{{0, 0, 0, 1}, {0, 0, h, h}});
    file.add(kGSceneSkeletonTracks, cGSceneSkeletonTrack{file.name("root"), 0, 0, 0, 0, 0, 3});
    file.add(kGSceneSkeletonTracks, cGSceneSkeletonTrack{file.name("tip"), 0, 0, 0, 2, 0, 0});
    file.add(kGSceneSkeletonTracks, cGSceneSkeletonTrack{file.name("nowhere"), 0, 0, 0, 0, 0, 3});
    file.add(kGSceneSkins, cGSceneSkin{0, 2, 0, 1, 0, 3});

    file.add(kGSceneClips, cGSceneClip{file.name("walk"), 0, 1, 5, 0});
    file.add(kGSceneClips, cGSceneClip{file.name("run"), 1, 2, 5, 0});

    cGSceneNode node{};
    node.name = file.name("arm");
    node.kind = kGSceneSkinned;
    node.firstClip = 0, node.endClip = 2;
    node.firstKeyTime = 0, node.endKeyTime = 3;
    node.endVertex = 4, node.endIndex = 6;
    node.firstMaterial = 0, node.endMaterial = 1;
    file.add(kGSceneNodes, node);
    node.name = file.name("bare");
    node.endKeyTime = 0;
    file.add(kGSceneNodes, node);
    return file;
}

// Where a palette matrix takes a model-space point.
cVec3 moved(const cMatrix& m, const cVec3& p) { return vec3TransformCoord(p, m); }

void expectNear(const cVec3& a, const cVec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class SkinnedMeshes : public ::testing::Test {
protected:
    SkinnedMeshes() : scene("skin_test_scene", skinScene()) {}
    void TearDown() override { cGSkinnedMesh::setEffectOps(cGSkinnedEffectOps()); }

    cGSkinnedMesh* skinned(const std::string& node = "arm", cGModel** modelOut = nullptr) {
        cGModel* model = scene.model(node);
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        if (modelOut) *modelOut = model;
        return dynamic_cast<cGSkinnedMesh*>(model->animation());
    }

    animtest::cAnimatedScene scene;
};

const NameId kWalk("walk"), kRun("run");
// The tip of the arm, two units up in model space.
const cVec3 kTipEnd(0, 2, 0);

}  // namespace

TEST_F(SkinnedMeshes, TheSkeletonIsBuiltFromTheSkin) {
    cGModel* model = nullptr;
    cGSkinnedMesh* mesh = skinned("arm", &model);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->needsPrivateVertices());
    EXPECT_EQ(model->privateVertices(), nullptr);
    EXPECT_EQ(mesh->boneCount(), 2u);
    ASSERT_EQ(mesh->roots().size(), 1u);
    ASSERT_EQ(mesh->roots()[0].children.size(), 2u);
    EXPECT_NE(mesh->findFrame(NameId("ghost")), nullptr);
    EXPECT_EQ(mesh->findFrame(NameId("nowhere")), nullptr);
    // The track of a frame the tree lacks is left out.
    ASSERT_NE(mesh->layer(kWalk), nullptr);
    EXPECT_EQ(mesh->layer(kWalk)->tracks.size(), 2u);
    EXPECT_EQ(mesh->layer(kRun)->firstKey, 1u);
    EXPECT_EQ(mesh->layer(kRun)->lastKey, 2u);
    EXPECT_EQ(mesh->layer(kWalk)->state, cGSkinnedMesh::kFinished);
    // Until the first update the palette is the identity.
    for (const cMatrix& m : mesh->palette()) EXPECT_EQ(m, cMatrix::identity);
    EXPECT_EQ(mesh->boneMatrix(NameId("tip_bone")), cMatrix::identity);
}

TEST_F(SkinnedMeshes, LayeredClipsLandOnTheirPoses) {
    struct Op {
        enum Kind { kPlay, kStop, kUpdate } kind;
        int channel = 0;
        const NameId* clip = nullptr;
        float params[4] = {1, 0, 0, 1};
        float dt = 0.0f;
    };
    auto play = [](int channel, const NameId& clip, float weight = 1, float in = 0, float out = 0) {
        Op op{Op::kPlay};
        op.channel = channel, op.clip = &clip;
        op.params[0] = weight, op.params[1] = in, op.params[2] = out;
        return op;
    };
    auto stop = [](int channel) {
        Op op{Op::kStop};
        op.channel = channel;
        return op;
    };
    auto update = [](float dt) {
        Op op{Op::kUpdate};
        op.dt = dt;
        return op;
    };
    const float s = std::sqrt(0.5f);
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<Op> ops;
        float rootX;       // where the root bone moved the origin
        cVec3 tipEnd;      // where the tip bone moved the arm's end (x NaN: not checked)
        size_t active;     // active layers
        bool playing;
    };
    const std::vector<Case> cases = {
        {"one clip reaches its weight on the first update", {play(0, kWalk), update(0.5f)}, 5.0f, {5 - s, 1 + s, 0}, 1, true},
        {"the clip's own pose at its start", {play(0, kWalk), update(0.0f)}, 0.0f, {0, 2, 0}, 1, true},
        // The tip's keys end at key 1: "run" (keys 1 to 2) leaves it in its bind pose.
        {"a second clip on the channel replaces the first", {play(0, kWalk), update(0.25f), play(0, kRun), update(0.5f)},
         15.0f, {15, 2, 0}, 1, true},
        {"two channels of weights 1 and 3 blend 0.25 and 0.75", {play(0, kWalk), play(1, kRun, 3), update(0.5f)},
         0.25f * 5 + 0.75f * 15, {nan, 0, 0}, 2, true},
        // Normalized blends: a layer alone poses fully while it fades in.
        {"fading in alone poses fully", {play(0, kWalk, 1, 1), update(0.5f)}, 5.0f, {5 - s, 1 + s, 0}, 1, true},
        {"layers repeat their clip: 1.2 s wraps to 0.2", {play(0, kWalk), update(0.6f), update(0.6f)}, 2.0f, {nan, 0, 0}, 1,
         true},
        {"exactly at its duration the clip starts again", {play(0, kWalk), update(1.0f)}, 0.0f, {0, 2, 0}, 1, true},
        // Walk at 0.75 s with weight 0.75 (fading out over 1 s), run at 0.25 s with weight 0.25 (fading in).
        {"a cross-fade on one channel", {play(0, kWalk, 1, 0, 1), update(0.5f), play(0, kRun, 1, 1), update(0.25f)},
         0.75f * 7.5f + 0.25f * 12.5f, {nan, 0, 0}, 2, true},
        {"a layer fades out and leaves", {play(0, kWalk, 1, 0, 0.5f), update(0.25f), stop(0), update(0.25f), update(0.25f)},
         5.0f, {nan, 0, 0}, 0, false},
        {"stopping with no fade-out ends at the next update", {play(0, kWalk), update(0.25f), stop(0), update(0.25f)}, 2.5f,
         {nan, 0, 0}, 0, false},
        {"a weight of nothing keeps the last pose", {play(0, kWalk), update(0.25f), play(1, kRun, 0), stop(0), update(0.25f)},
         2.5f, {nan, 0, 0}, 1, true},
        {"playing the active clip again does not restart it", {play(0, kWalk), update(0.25f), play(1, kWalk), update(0.25f)},
         5.0f, {nan, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cGSkinnedMesh* mesh = skinned();
        ASSERT_NE(mesh, nullptr);
        for (const Op& op : c.ops) {
            if (op.kind == Op::kPlay) mesh->playOnChannel(op.channel, *op.clip, op.params);
            else if (op.kind == Op::kStop) mesh->stopChannel(op.channel);
            else mesh->update(op.dt);
        }
        ASSERT_EQ(mesh->palette().size(), 2u);
        expectNear(moved(mesh->palette()[0], cVec3(0, 0, 0)), cVec3(c.rootX, 0, 0), "root");
        if (!std::isnan(c.tipEnd.x)) expectNear(moved(mesh->palette()[1], kTipEnd), c.tipEnd, "tip");
        EXPECT_EQ(mesh->activeLayers().size(), c.active);
        EXPECT_EQ(mesh->isPlaying(), c.playing);
    }
}

TEST_F(SkinnedMeshes, FadesChannelsAndStops) {
    cGSkinnedMesh* mesh = skinned();
    ASSERT_NE(mesh, nullptr);
    const float params[4] = {0.8f, 0.5f, 1.0f, 1.0f};
    mesh->playOnChannel(2, kWalk, params);
    const cGSkinnedMesh::Layer& walk = *mesh->layer(kWalk);
    EXPECT_EQ(walk.state, cGSkinnedMesh::kFadingIn);
    EXPECT_TRUE(mesh->isChannelActive(2));
    EXPECT_FALSE(mesh->isChannelActive(0));
    // The clip's own length does not count: layers last 1 s unless the controller sets a duration.
    EXPECT_FLOAT_EQ(mesh->channelDuration(2), 1.0f);
    EXPECT_FLOAT_EQ(mesh->channelDuration(0), 0.0f);

    struct Step {
        float dt;
        bool stop;
        float weight;
        int state;
    };
    const std::vector<Step> steps = {
        {0.25f, false, 0.5f, cGSkinnedMesh::kFadingIn},    // 0.25 / 0.5 of the way
        {0.25f, false, 0.8f, cGSkinnedMesh::kLayerPlaying}, // capped at the maximum weight
        {0.5f, false, 0.8f, cGSkinnedMesh::kLayerPlaying},
        {0.25f, true, 0.55f, cGSkinnedMesh::kFadingOut},   // 1 s fade-out from the stop
        {0.5f, true, 0.05f, cGSkinnedMesh::kFadingOut},    // the second stop changes nothing
    };
    for (const Step& s : steps) {
        if (s.stop) mesh->stopChannel(2);
        mesh->update(s.dt);
        EXPECT_NEAR(walk.weight, s.weight, 1e-5f);
        EXPECT_EQ(walk.state, s.state);
        EXPECT_FLOAT_EQ(walk.blend, 1.0f);
    }
    EXPECT_NEAR(walk.elapsed, 0.75f, 1e-5f);
    mesh->update(0.25f);
    EXPECT_FALSE(mesh->isChannelActive(2));
    EXPECT_FALSE(mesh->isPlaying());
    EXPECT_TRUE(mesh->activeLayers().empty());
    // Without layers an update changes nothing; the clip can be played again.
    const cMatrix last = mesh->palette()[0];
    mesh->update(0.5f);
    EXPECT_EQ(mesh->palette()[0], last);
    mesh->setClipDuration(kWalk, 2.5f);
    mesh->play(kWalk);
    EXPECT_TRUE(mesh->isPlaying());
    EXPECT_FLOAT_EQ(mesh->channelDuration(0), 2.5f);
    mesh->update(1.25f);  // half of 2.5 s: key time 0.5
    expectNear(moved(mesh->palette()[0], cVec3(0, 0, 0)), cVec3(5, 0, 0), "root at half the duration");
    // pause and resume do nothing to a skinned mesh; stop fades channel 0 out.
    mesh->pause();
    mesh->update(0.25f);
    expectNear(moved(mesh->palette()[0], cVec3(0, 0, 0)), cVec3(6, 0, 0), "root after pause");
    mesh->stop();
    EXPECT_EQ(mesh->layer(kWalk)->state, cGSkinnedMesh::kFadingOut);
    // Unknown clips play nothing.
    mesh->play(NameId("fly"));
    EXPECT_EQ(mesh->activeLayers().size(), 1u);
}

TEST_F(SkinnedMeshes, BoneMatricesByName) {
    cGSkinnedMesh* mesh = skinned();
    ASSERT_NE(mesh, nullptr);
    mesh->play(kWalk);
    mesh->update(0.5f);
    EXPECT_EQ(mesh->boneMatrix(NameId("root_bone")), mesh->palette()[0]);
    EXPECT_EQ(mesh->boneMatrix(NameId("tip_bone")), mesh->palette()[1]);
    EXPECT_EQ(mesh->boneMatrix(NameId("tip")), cMatrix::identity);  // a frame's name, not a bone's
    EXPECT_EQ(mesh->boneMatrix(NameId("no_such_bone")), cMatrix::identity);
    // The palette is offset x world: the tip bone's offset undoes the tip's bind position.
    const cGSkinnedMesh::Frame* tip = mesh->findFrame(NameId("tip"));
    ASSERT_NE(tip, nullptr);
    const cMatrix expected = matrixTranslation(0, -1, 0) * tip->world;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(mesh->palette()[1].data()[i], expected.data()[i], 1e-5f) << i;
}

// The node has no key times: clips play with their fades but nothing is sampled (no key is read).
TEST_F(SkinnedMeshes, SkinsWithoutKeysKeepTheirBindPose) {
    cGSkinnedMesh* mesh = skinned("bare");
    ASSERT_NE(mesh, nullptr);
    mesh->play(kRun);
    mesh->update(0.5f);
    EXPECT_TRUE(mesh->isPlaying());
    expectNear(moved(mesh->palette()[0], cVec3(0, 0, 0)), cVec3(0, 0, 0), "root");
    expectNear(moved(mesh->palette()[1], kTipEnd), kTipEnd, "tip");
}

TEST_F(SkinnedMeshes, EffectsReceiveThePaletteInOneCall) {
    static std::vector<std::string> calls;
    static int token = 0;
    static std::vector<cMatrix> sent;
    calls.clear();
    cGSkinnedEffectOps ops;
    ops.getParameter = [](cEffectSet*, const char* name) -> void* {
        calls.push_back(std::string("get ") + name);
        return &token;
    };
    ops.releaseParameter = [](void*) { calls.push_back("release"); };
    ops.setMatrixArray = [](cEffectSet*, void* parameter, const cMatrix* matrices, u32 count) {
        calls.push_back("set " + std::to_string(count));
        sent.assign(matrices, matrices + count);
        return parameter == &token;
    };
    cGSkinnedMesh::setEffectOps(ops);
    cGSkinnedMesh* mesh = skinned();
    ASSERT_NE(mesh, nullptr);
    mesh->play(kWalk);
    mesh->update(0.5f);
    int setA = 0, setB = 0;
    auto* a = reinterpret_cast<cEffectSet*>(&setA);
    auto* b = reinterpret_cast<cEffectSet*>(&setB);
    mesh->beforeDraw(a);
    mesh->beforeDraw(a);
    mesh->beforeDraw(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"get g_Bones", "set 2", "set 2", "release", "get g_Bones", "set 2"}));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], mesh->palette()[0]);
    EXPECT_EQ(sent[1], mesh->palette()[1]);
}

// The fixed-function path: the device blends the quad's vertices with the root bone's palette entry
// times the world matrix, and the world matrix is the caller's again after the draw.
TEST_F(SkinnedMeshes, TheDeviceDrawsWithThePalette) {
    VELMOR_NEED_GL();
    cGModel* model = nullptr;
    cGSkinnedMesh* mesh = skinned("arm", &model);
    ASSERT_NE(mesh, nullptr);
    graphics->beginFrame();
    gltest::designCamera();
    graphics->setLighting(false);
    cDirectGraphics::setCullMode(gfx::kCullNone);
    gfx::setTexture(0, 0);
    cDirectGraphics::clear(0xFF000000u, false);

    mesh->play(kWalk);
    mesh->update(0.5f);  // the root moved 5 units right
    cDirectGraphics::setWorldMatrix(matrixTranslation(0, 300, 0));
    model->draw(cColor(1, 1, 1, 1));
    EXPECT_EQ(gfx::getRenderState(gfx::kRsIndexedVertexBlendEnable), 0u);
    EXPECT_EQ(gfx::getRenderState(gfx::kRsVertexBlend), u32(gfx::kVertexBlendDisable));
    // Quad (105..205, 400..500) in design units; rows count from the top of 768.
    auto lit = [](int x, int y) { return gltest::channel(gltest::pixel(x, 767 - y), 16) > 200; };
    EXPECT_TRUE(lit(204, 450));
    EXPECT_TRUE(lit(106, 450));
    EXPECT_FALSE(lit(103, 450));
    EXPECT_FALSE(lit(207, 450));
    EXPECT_FALSE(lit(150, 150));  // where the quad would be without the world matrix

    // Each draw combines the palette with the world matrix of the moment.
    cDirectGraphics::clear(0xFF000000u, false);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    model->draw(cColor(1, 1, 1, 1));
    EXPECT_TRUE(lit(150, 150));
    EXPECT_FALSE(lit(150, 450));
    graphics->endFrame();
}

// Records damaged after loading (the loader checks them; the mesh checks again as it builds): frames,
// bones, keys and clips outside their tables are left out, and nothing is read outside a table.
TEST_F(SkinnedMeshes, DamagedSkinsLeaveOutWhatLiesOutsideTheirTables) {
    ASSERT_NE(skinned(), nullptr);  // keeps the scene loaded while its records change
    cGScene* loaded = scene.scene();
    ASSERT_NE(loaded, nullptr);
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        void (*damage)(cGScene&);
        u32 bones;
        float rootX;
        cVec3 tipEnd;
    };
    const std::vector<Case> cases = {
        {"a frame listing itself as its child",
         [](cGScene& g) { animtest::mutableRecord<cGSceneFrame>(g, kGSceneFrames, 0)->firstChild = 0; }, 2, 5.0f, kTipEnd},
        {"roots past the frame table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneSkin>(g, kGSceneSkins, 0)->endRootFrame = 1000; }, 2, 0.0f, kTipEnd},
        {"bones past the bone table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneSkin>(g, kGSceneSkins, 0)->endBone = 50; }, 0, 0.0f, kTipEnd},
        {"tracks past the track table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneSkin>(g, kGSceneSkins, 0)->endTrack = 7; }, 2, 0.0f, kTipEnd},
        {"position keys past their table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneSkeletonTrack>(g, kGSceneSkeletonTracks, 0)->endPosition = 1000; }, 2,
         0.0f, {-s, 1 + s, 0}},
        {"clips past the clip table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneNode>(g, kGSceneNodes, 0)->endClip = 100; }, 2, 5.0f,
         {5 - s, 1 + s, 0}},
        {"key times past their table",
         [](cGScene& g) { animtest::mutableRecord<cGSceneNode>(g, kGSceneNodes, 0)->endKeyTime = 100; }, 2, 0.0f, kTipEnd},
    };
    std::vector<std::vector<u8>> original;
    for (u32 k = 0; k < kGSceneTableCount; ++k) original.emplace_back(loaded->table(k).begin, loaded->table(k).end);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(*loaded);
        cGSkinnedMesh* mesh = skinned();
        ASSERT_NE(mesh, nullptr);
        mesh->play(kWalk);
        mesh->update(0.5f);
        ASSERT_EQ(mesh->boneCount(), c.bones);
        EXPECT_EQ(mesh->boneMatrix(NameId("no_such_bone")), cMatrix::identity);
        if (c.bones) {
            expectNear(moved(mesh->palette()[0], cVec3(0, 0, 0)), cVec3(c.rootX, 0, 0), "root");
            expectNear(moved(mesh->palette()[1], kTipEnd), c.tipEnd, "tip");
        }
        for (u32 k = 0; k < kGSceneTableCount; ++k)
            if (!original[k].empty()) std::memcpy(const_cast<u8*>(loaded->table(k).begin), original[k].data(), original[k].size());
    }
}
