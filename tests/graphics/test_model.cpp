// Model tests: building models from scene nodes (materials, textures, animation kinds, private
// vertices, references), texture offsets, vertex element offsets, and draws read back from OpenGL
// (place, textures, tint, lighting, camera projection, stage unbinding, the effect path).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGCamera.h"
#include "graphics/cGLightSet.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;
using gltest::pixel;
using modeltest::MaterialSpec;

namespace {

constexpr u32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Textures "red", "green", "blue", "white" (1 x 1) and "quads" (2 x 2: red, green over blue, white);
// scene "models" with
//   "quad":   one 64 x 64 quad at (100, 200) textured with "quads";
//   "strip":  three quads at (300, 200), one material each (red, green, blue);
//   "stages": a quad with a two-stage material (white, red) and a stage whose texture is missing;
//   "frames": a quad of kind 2; "morph": a quad of kind 1.
struct ModelScene {
    std::unique_ptr<modeltest::cPixelTextureResource> red = modeltest::solidTexture("red", kRed);
    std::unique_ptr<modeltest::cPixelTextureResource> green = modeltest::solidTexture("green", kGreen);
    std::unique_ptr<modeltest::cPixelTextureResource> blue = modeltest::solidTexture("blue", kBlue);
    std::unique_ptr<modeltest::cPixelTextureResource> white = modeltest::solidTexture("white", kWhite);
    std::unique_ptr<modeltest::cPixelTextureResource> quads = std::make_unique<modeltest::cPixelTextureResource>(
        "quads", 2, 2, std::vector<u32>{kRed, kGreen, kBlue, kWhite});
    std::unique_ptr<cGSceneResource> scene;

    ModelScene() {
        modeltest::cSceneWriter writer;
        writer.addQuads("quad", 100, 200, 64, 64, 1, {MaterialSpec{0, 2, {"quads"}}});
        writer.addQuads("strip", 300, 200, 32, 32, 3,
                        {MaterialSpec{0, 2, {"red"}}, MaterialSpec{2, 2, {"green"}}, MaterialSpec{4, 2, {"blue"}}});
        writer.addQuads("stages", 500, 200, 32, 32, 1, {MaterialSpec{0, 2, {"white", "red", "missing"}}});
        writer.addQuads("frames", 0, 0, 8, 8, 1, {MaterialSpec{0, 2, {"red"}}}, kGSceneFrameAnimation);
        writer.addQuads("morph", 0, 0, 8, 8, 1, {MaterialSpec{0, 2, {"red"}}}, kGSceneVertexAnimation);
        scene = modeltest::sceneResource("models", writer);
    }
};

NamePair modelId(const char* node) { return NamePair(NameId("models"), NameId(node)); }

// Animation hooks that record what the model asks; kind 1 wants private vertices.
struct FakeAnimation {
    u32 kind;
    std::vector<std::string>* log;
};
std::vector<std::string> g_animationLog;

void installFakeAnimations() {
    cGModelAnimationOps ops;
    ops.create = [](cGModel&, u32 kind) -> cGMeshAnimation* {
        if (kind != 1 && kind != 2) return nullptr;
        g_animationLog.push_back("create " + std::to_string(kind));
        return reinterpret_cast<cGMeshAnimation*>(new FakeAnimation{kind, &g_animationLog});
    };
    ops.destroy = [](cGMeshAnimation* a) {
        auto* fake = reinterpret_cast<FakeAnimation*>(a);
        g_animationLog.push_back("destroy " + std::to_string(fake->kind));
        delete fake;
    };
    ops.needsPrivateVertices = [](const cGMeshAnimation* a) { return reinterpret_cast<const FakeAnimation*>(a)->kind == 1; };
    ops.beforeDraw = [](cGMeshAnimation*, cEffectSet* effects) {
        g_animationLog.push_back(effects ? "before draw with effects" : "before draw");
    };
    ops.afterDraw = [](cGMeshAnimation*) { g_animationLog.push_back("after draw"); };
    cGModel::setAnimationOps(ops);
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { g_animationLog.clear(); }
    void TearDown() override {
        cGModel::setAnimationOps(cGModelAnimationOps());
        cGModel::setEffectOps(cGModelEffectOps());
    }
};

// Starts a frame in the design camera (x right, y up, origin bottom left) with point sampling.
void startFrame(cDirectGraphics* graphics) {
    graphics->setDefaultFilter(gfx::kFilterPoint);
    graphics->beginFrame();
    gltest::designCamera();
    graphics->setTextureFilter(gfx::kFilterPoint);
    graphics->setLighting(false);
    gfx::setTexture(0, 0);
    gfx::setTexture(1, 0);
}

void expectColor(u32 actual, u32 expected, const char* where, int tolerance = 1) {
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(channel(actual, shift), channel(expected, shift), tolerance) << where << std::hex << " got 0x" << actual;
}

}  // namespace

TEST_F(ModelTest, NodesBecomeModelsWithTheirMaterialsTexturesAndVertexRange) {
    ModelScene fixture;
    cGModel model;
    model.setModel(modelId("strip"));
    ASSERT_NE(model.node(), nullptr);
    EXPECT_EQ(fixture.scene->refCount(), 1) << "the model holds the scene";
    const cGScene* scene = fixture.scene->scene();
    ASSERT_NE(scene, nullptr);

    // Three materials in record order over the node's one vertex range.
    ASSERT_EQ(model.materials().size(), 3u);
    const cDirectGraphicsTexture* expected[3] = {fixture.red->getTexture(), fixture.green->getTexture(),
                                                 fixture.blue->getTexture()};
    for (u32 i = 0; i < 3; ++i) {
        const cGMaterial& m = model.materials()[i];
        EXPECT_EQ(m.primitiveCount, 2u);
        EXPECT_EQ(m.startIndex, model.node()->firstIndex + 6 * i);
        ASSERT_EQ(m.stageCount(), 1u);
        EXPECT_EQ(m.textures[0], expected[i]);
        EXPECT_EQ(m.uOffset, 0.0f);
    }
    EXPECT_EQ(model.vertexBuffer(), scene->vertexBuffer(0));
    EXPECT_EQ(model.firstVertex(), model.node()->firstVertex);
    EXPECT_EQ(model.vertexEnd(), model.firstVertex() + 12);
    EXPECT_EQ(model.vertexCount(), 12u);
    EXPECT_EQ(model.indexCount(), 18u);
    EXPECT_EQ(model.vertexStride(), 32u);
    EXPECT_EQ(model.boundingBox(), cBox(cVec3(300, 200, 0), cVec3(396, 232, 0)));

    // Locks reach the node's own vertices and indices (indices count from its first vertex).
    const u8* vertices = model.lockVertices();
    const u16* indices = model.lockIndices();
    ASSERT_TRUE(vertices && indices);
    modeltest::Vertex v5;
    std::memcpy(&v5, vertices + 5 * 32, sizeof v5);
    EXPECT_EQ(v5.x, 300.0f + 32.0f);  // second quad, its top-left corner
    EXPECT_EQ(indices[6], 4);
    model.unlockIndices();
    model.unlockVertices();

    // A material whose texture is missing keeps a null entry on that stage.
    cGModel stages;
    stages.setModel(modelId("stages"));
    ASSERT_EQ(stages.materials().size(), 1u);
    const cGMaterial& m = stages.materials()[0];
    ASSERT_EQ(m.stageCount(), 3u);
    EXPECT_EQ(m.textures[0], fixture.white->getTexture());
    EXPECT_EQ(m.textures[1], fixture.red->getTexture());
    EXPECT_EQ(m.textures[2], nullptr);

    // assign shares the scene (one more reference) and rebuilds its own materials.
    model.setTextureOffset(0.5f, 0.5f);
    cGModel copy;
    copy.assign(model);
    EXPECT_EQ(fixture.scene->refCount(), 3);
    EXPECT_EQ(copy.node(), model.node());
    ASSERT_EQ(copy.materials().size(), 3u);
    EXPECT_EQ(copy.materials()[0].uOffset, 0.0f) << "offsets are not copied";
    EXPECT_EQ(model.materials()[2].vOffset, 0.5f);
    EXPECT_NE(&copy.materials()[0], &model.materials()[0]);
}

TEST_F(ModelTest, UnknownScenesAndNodesLeaveAModelWithoutNode) {
    ModelScene fixture;
    struct Case {
        NamePair id;
        int sceneRefs;  // references on "models" while the model lives
    };
    const Case cases[] = {
        {NamePair(NameId("no_such_scene"), NameId("quad")), 0},
        {NamePair(NameId("models"), NameId("no_such_node")), 1},
    };
    for (const Case& c : cases) {
        cGModel model;
        model.setModel(modelId("quad"));
        ASSERT_NE(model.node(), nullptr);
        model.setModel(c.id);
        EXPECT_EQ(model.node(), nullptr) << c.id.toString();
        EXPECT_TRUE(model.materials().empty()) << "no material outlives its node";
        EXPECT_TRUE(model.empty());
        EXPECT_EQ(model.lockVertices(), nullptr);
        EXPECT_EQ(model.lockIndices(), nullptr);
        model.resetVertexRange();
        EXPECT_EQ(model.vertexBuffer(), nullptr);
        model.draw(cColor(1, 1, 1, 1));  // nothing to draw, nothing to fail
        EXPECT_EQ(fixture.scene->refCount(), c.sceneRefs) << c.id.toString();
    }
    EXPECT_EQ(fixture.scene->refCount(), 0) << "every reference given back";
    EXPECT_EQ(fixture.scene->scene(), nullptr) << "the scene unloads with its last model";
}

TEST_F(ModelTest, AnimationKindsAndPrivateVertices) {
    ModelScene fixture;
    installFakeAnimations();
    {
        cGModel frames;
        frames.setModel(modelId("frames"));
        EXPECT_NE(frames.animation(), nullptr);
        EXPECT_EQ(frames.privateVertices(), nullptr) << "a frame animation draws the shared vertices";

        cGModel morph;
        morph.setModel(modelId("morph"));
        ASSERT_NE(morph.privateVertices(), nullptr);
        EXPECT_EQ(morph.vertexBuffer(), morph.privateVertices());
        EXPECT_EQ(morph.firstVertex(), 0u);
        EXPECT_EQ(morph.vertexEnd(), 4u);
        // The private copy holds the node's vertices; writing it leaves the shared buffer alone.
        u8* copy = morph.lockVertices();
        ASSERT_NE(copy, nullptr);
        const u8* shared = static_cast<const u8*>(morph.node()->lockVertices());
        EXPECT_EQ(std::memcmp(copy, shared, 4 * 32), 0);
        copy[0] ^= 0xFF;
        EXPECT_NE(copy[0], shared[0]);
        morph.node()->unlockVertices();
        morph.unlockVertices();

        // The skinned mesh draws from the shared vertices again.
        morph.resetVertexRange();
        EXPECT_EQ(morph.vertexBuffer(), fixture.scene->scene()->vertexBuffer(0));
        EXPECT_EQ(morph.firstVertex(), morph.node()->firstVertex);

        cGModel plain;
        plain.setModel(modelId("quad"));
        EXPECT_EQ(plain.animation(), nullptr);
        morph.rebuild();
    }
    const std::vector<std::string> expected = {"create 2", "create 1", "destroy 1", "create 1", "destroy 1", "destroy 2"};
    EXPECT_EQ(g_animationLog, expected);
}

TEST_F(ModelTest, TextureOffsetMovesEachStageByItsOwnScale) {
    // 3 x 1 texels padded to 4 x 1: the texture matrix scales u by 0.75.
    modeltest::cPixelTextureResource padded("padded", 3, 1, {kRed, kGreen, kBlue}, true);
    modeltest::cPixelTextureResource plain("plain", 1, 1, {kWhite});
    padded.addRef();
    plain.addRef();
    ASSERT_FLOAT_EQ(padded.getTexture()->textureMatrix().m[0][0], 0.75f);

    cGMaterial material;
    material.textures = {padded.getTexture(), nullptr, plain.getTexture()};
    material.uOffset = 0.25f;
    material.vOffset = 0.5f;
    {
        modeltest::cRecordingTextureLayer layer;
        material.bind();
        ASSERT_EQ(layer.calls.size(), 4u) << "two stages with textures; the null stage is left alone";
        EXPECT_TRUE(layer.calls[0].transform);
        EXPECT_EQ(layer.calls[0].stage, 0u);
        EXPECT_FLOAT_EQ(layer.calls[0].matrix.m[2][0], 0.1875f);
        EXPECT_FLOAT_EQ(layer.calls[0].matrix.m[2][1], 0.5f);
        EXPECT_FLOAT_EQ(layer.calls[0].matrix.m[0][0], 0.75f);
        EXPECT_EQ(layer.calls[1].stage, 0u);
        EXPECT_EQ(layer.calls[2].stage, 2u);
        EXPECT_FLOAT_EQ(layer.calls[2].matrix.m[2][0], 0.25f);
        EXPECT_EQ(layer.binds(), (std::vector<std::string>{"bind 0", "bind 2"}));
    }
    // The texture's own matrix does not carry the offset to its other users.
    EXPECT_EQ(padded.getTexture()->textureMatrix().m[2][0], 0.0f);

    cGMaterial copy = material;
    EXPECT_EQ(copy.textures, material.textures);
    EXPECT_EQ(copy.stageCount(), 3u);
    padded.release();
    plain.release();
}

TEST(VertexElementOffset, FvfCodesAndDeclarations) {
    struct Case {
        u8 usage;
        u16 index;
        u32 fvfOffset;   // in XYZ | NORMAL | TEX2
        u32 declOffset;  // in FLOAT3 position, D3DCOLOR colour, FLOAT2 texture coordinates
    };
    const Case cases[] = {
        {kUsagePosition, 0, 0, 0},
        {kUsageNormal, 0, 12, 24},    // no normal in the declaration: the size of all elements
        {kUsageColor, 0, 24, 12},     // no colour in the FVF: the offset after the normal
        {kUsageTexCoord, 0, 24, 16},
        {kUsageTexCoord, 1, 32, 24},
        {kUsageTexCoord, 2, 24, 24},  // past the FVF's two sets
    };
    const u32 fvf = kFvfXyz | kFvfNormal | kFvfTex2;
    const sVertexElement decl[] = {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                   {0, 12, kDeclColor, 0, kUsageColor, 0},
                                   {0, 16, kDeclFloat2, 0, kUsageTexCoord, 0},
                                   {0xFF, 0, kDeclUnused, 0, 0, 0}};
    cVertexBuffer fvfBuffer(fvf, nullptr, 0);
    cVertexBuffer declBuffer(kFvfDeclaration, decl, 4);
    for (const Case& c : cases) {
        const std::string what = "usage " + std::to_string(c.usage) + " index " + std::to_string(c.index);
        EXPECT_EQ(vertexElementOffset(fvf, c.usage, c.index), c.fvfOffset) << what;
        EXPECT_EQ(vertexElementOffset(fvfBuffer, c.usage, c.index), c.fvfOffset) << what;
        EXPECT_EQ(vertexElementOffset(decl, 4, c.usage, c.index), c.declOffset) << what;
        EXPECT_EQ(vertexElementOffset(declBuffer, c.usage, c.index), c.declOffset) << what;
    }
    EXPECT_EQ(vertexElementOffset(static_cast<const sVertexElement*>(nullptr), 0, kUsagePosition, 0), 0u);
}

// ---- Draws read back from OpenGL ------------------------------------------------------------------------

TEST_F(ModelTest, ModelDrawsAtItsPlaceWithItsTextureTintedByTheColour) {
    VELMOR_NEED_GL();
    ModelScene fixture;
    cGModel model;
    model.setModel(modelId("quad"));
    startFrame(graphics);

    // Left 100, bottom 200, 64 x 64 in design space: screen columns 100-163, rows 504-567.
    model.draw(cColor(1.0f, 0.5f, 1.0f, 1.0f));
    struct Probe {
        int x, y;
        u32 color;
        const char* where;
    };
    const Probe probes[] = {
        {116, 520, 0xFFFF0000u, "top left: red"},       {148, 520, 0xFF008000u, "top right: green at half"},
        {116, 552, 0xFF0000FFu, "bottom left: blue"},   {148, 552, 0xFFFF80FFu, "bottom right: white tinted"},
        {99, 520, 0xFF000000u, "left of the quad"},     {164, 520, 0xFF000000u, "right of the quad"},
        {116, 503, 0xFF000000u, "above the quad"},      {116, 568, 0xFF000000u, "below the quad"},
    };
    for (const Probe& p : probes) expectColor(pixel(p.x, p.y), p.color, p.where);

    // The world matrix moves it; the texture offset (half the texture) shifts its texels.
    cDirectGraphics::setWorldMatrix(matrixTranslation(200, 0, 0));
    model.setTextureOffset(0.5f, 0.0f);
    model.draw(cColor(1, 1, 1, 1));
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    // The shift stays in the device's texture matrix until the next bind: later tests bind their own
    // device textures, which carry none.
    gfx::setTransform(gfx::kTsTexture0, &cMatrix::identity.m[0][0]);
    expectColor(pixel(316, 520), kGreen, "moved by 200, left half now shows the right texels");
    expectColor(pixel(316, 552), kWhite, "moved by 200, bottom left shows white");
    graphics->endFrame();
}

TEST_F(ModelTest, MaterialsDrawInOrderAndFixedFunctionDrawsUnbindTheirStages) {
    VELMOR_NEED_GL();
    ModelScene fixture;
    installFakeAnimations();
    cGModel strip, stages;
    strip.setModel(modelId("strip"));
    stages.setModel(modelId("stages"));
    cGModel frames;
    frames.setModel(modelId("frames"));
    startFrame(graphics);
    {
        modeltest::cRecordingTextureLayer layer;
        strip.draw(cColor(1, 1, 1, 1));
        EXPECT_EQ(layer.binds(), (std::vector<std::string>{"bind 0", "unbind 0", "bind 0", "unbind 0", "bind 0", "unbind 0"}));
        layer.calls.clear();
        // Two stages with textures and a missing one: all three stages are unbound after the draw.
        stages.draw(cColor(1, 1, 1, 1));
        EXPECT_EQ(layer.binds(), (std::vector<std::string>{"bind 0", "bind 1", "unbind 0", "unbind 1", "unbind 2"}));
    }
    // Screen rows 536-567; quads at columns 300, 332 and 364.
    expectColor(pixel(310, 550), kRed, "first material");
    expectColor(pixel(342, 550), kGreen, "second material");
    expectColor(pixel(374, 550), kBlue, "third material");
    expectColor(pixel(396, 550), 0xFF000000u, "past the strip");

    // The animation hears of the draw on both sides.
    g_animationLog.clear();
    frames.draw(cColor(1, 1, 1, 1));
    EXPECT_EQ(g_animationLog, (std::vector<std::string>{"before draw", "after draw"}));
    graphics->endFrame();
}

TEST_F(ModelTest, WithLightingTheColourIsTheMaterialColour) {
    VELMOR_NEED_GL();
    ModelScene fixture;
    cGModel model;
    model.setModel(modelId("quad"));
    startFrame(graphics);
    cGLightSet::disableAll();
    graphics->setLighting(true);
    // No light on: the ambient colour times the material's ambient colour, which is the draw colour.
    cDirectGraphics::setAmbient(cColor(1, 1, 1, 1));
    model.draw(cColor(1.0f, 0.0f, 0.0f, 1.0f));
    expectColor(pixel(148, 552), kRed, "white texel, red material");
    expectColor(pixel(116, 552), 0xFF000000u, "blue texel, red material");
    cDirectGraphics::setAmbient(cColor(0, 0, 0, 1));
    model.draw(cColor(1, 1, 1, 1));
    expectColor(pixel(148, 552), 0xFF000000u, "no light, no ambient");
    graphics->setLighting(false);
    // Without lighting the colour is the texture factor again.
    model.draw(cColor(0.0f, 1.0f, 0.0f, 1.0f));
    expectColor(pixel(148, 552), kGreen, "texture factor");
    graphics->endFrame();
}

TEST_F(ModelTest, PerspectiveCameraProjectsTheModel) {
    VELMOR_NEED_GL();
    modeltest::cPixelTextureResource white("white", 1, 1, {kWhite});
    modeltest::cSceneWriter writer;
    // A 10 x 10 quad centred on the origin, seen from 10 units in front with a 90 degree field.
    writer.addQuads("big", -5, -5, 10, 10, 1, {MaterialSpec{0, 2, {"white"}}});
    auto scene = modeltest::sceneResource("projected", writer);
    cGModel model;
    model.setModel(NamePair(NameId("projected"), NameId("big")));
    ASSERT_NE(model.node(), nullptr);

    startFrame(graphics);
    cGCamera camera;
    camera.setPerspective(std::numbers::pi_v<float> / 2, 4.0f / 3.0f, 1.0f, 100.0f);
    camera.setTransform(matrixTranslation(0, 0, -10));
    camera.apply();
    model.draw(cColor(1, 1, 1, 1));
    // Half the view's height at that distance is 10 units: the quad spans 512 +- 192, 384 +- 192.
    const cViewport viewport{0, 0, 1024, 768, 0, 1};
    const cVec3 corner = vec3Project(cVec3(5, 5, 0), viewport, camera.projection(), camera.view(), cMatrix::identity);
    EXPECT_NEAR(corner.x, 704.0f, 0.5f);
    EXPECT_NEAR(corner.y, 192.0f, 0.5f);
    expectColor(pixel(321, 193), kWhite, "inside the top-left corner");
    expectColor(pixel(702, 574), kWhite, "inside the bottom-right corner");
    expectColor(pixel(318, 300), 0xFF000000u, "left of the quad");
    expectColor(pixel(500, 189), 0xFF000000u, "above the quad");
    expectColor(pixel(706, 300), 0xFF000000u, "right of the quad");

    // A clip box around the quad's bottom-left quarter cuts the draw to its screen rectangle.
    cDirectGraphics::clear(0xFF000000u, false);
    camera.setClipBox(true, cBox(cVec3(-5, -5, 0), cVec3(0, 0, 0)));
    camera.apply();
    model.draw(cColor(1, 1, 1, 1));
    expectColor(pixel(330, 570), kWhite, "inside the clip rectangle");
    expectColor(pixel(510, 390), kWhite, "inside the clip rectangle's top-right corner");
    expectColor(pixel(600, 500), 0xFF000000u, "right of the clip rectangle");
    expectColor(pixel(330, 300), 0xFF000000u, "above the clip rectangle");
    // Disabled: the next apply turns scissoring off.
    camera.setClipBox(false, cBox());
    camera.apply();
    model.draw(cColor(1, 1, 1, 1));
    expectColor(pixel(600, 300), kWhite, "the whole quad again");
    EXPECT_EQ(gfx::getRenderState(gfx::kRsScissorTestEnable), 0u);
    graphics->setCamera(nullptr);
    graphics->endFrame();
    model.setModel(NamePair());
}

TEST_F(ModelTest, EffectPathDrawsInsideTheEffectAndKeepsTheStagesBound) {
    VELMOR_NEED_GL();
    ModelScene fixture;
    // Stand-ins for the effect module: the resource's set and a shader that records its calls.
    static std::vector<std::string> calls;
    calls.clear();
    static int shaderToken, setToken;
    cGModelEffectOps ops;
    ops.effectSet = [](cResource*) { return reinterpret_cast<cEffectSet*>(&setToken); };
    ops.currentShader = [](cEffectSet*) { return reinterpret_cast<cDirectGraphicsShader*>(&shaderToken); };
    ops.setColor = [](cDirectGraphicsShader*, const float rgba[4]) {
        calls.push_back("colour " + std::to_string(int(rgba[1] * 10)));
    };
    ops.begin = [](cDirectGraphicsShader*) {
        calls.push_back("begin");
        return false;  // the draws are issued all the same
    };
    ops.end = [](cDirectGraphicsShader*) { calls.push_back("end"); };
    cGModel::setEffectOps(ops);

    modeltest::cPixelTextureResource effect("effect_stand_in", 1, 1, {kWhite});
    cGModel model;
    model.setModel(modelId("strip"));
    model.setEffectResource(&effect);
    EXPECT_EQ(effect.refCount(), 1);
    startFrame(graphics);
    // What the stand-in shader would draw: the texture as it is.
    gfx::setRenderState(gfx::kRsTextureFactor, 0xFFFFFFFFu);
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
    gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaTFactor);
    {
        modeltest::cRecordingTextureLayer layer;
        model.draw(cColor(1.0f, 0.5f, 1.0f, 1.0f));
        EXPECT_EQ(layer.binds(), (std::vector<std::string>{"bind 0", "bind 0", "bind 0"})) << "no stage unbound";
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"colour 5", "begin", "end"}));
    expectColor(pixel(342, 550), kGreen, "drawn though begin failed");

    // Without a compiled shader for the technique the draw takes the fixed-function path.
    ops.currentShader = [](cEffectSet*) -> cDirectGraphicsShader* { return nullptr; };
    cGModel::setEffectOps(ops);
    calls.clear();
    {
        modeltest::cRecordingTextureLayer layer;
        model.draw(cColor(1, 1, 1, 1));
        EXPECT_EQ(layer.binds().size(), 6u);
    }
    EXPECT_TRUE(calls.empty());
    graphics->endFrame();
    model.setEffectResource(nullptr);
    EXPECT_EQ(effect.refCount(), 0);
}
