// The movie render node's model part: the picture drawn through a converting effect from raw
// Y'CbCr or with the RGB tables otherwise, its edges when drawn scaled, and the model's own mesh
// animation driven with the movie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MovieWriter.h"
#include "app/cResourceManager.h"
#include "graphics/cEffectResource.h"
#include "graphics/cGMeshAnimation.h"
#include "graphics/cGScene.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "scene/cMovieRenderNode.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/ResourceTestKit.h"
#include "support/SceneTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;

namespace {

// A movie's soundtrack makes the sound manager: on the dummy driver, so that the sound tests that
// share this process find a device that plays.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A picture-only clip of 150 x 90 at offset 6, 4 (the frame clock alone drives it).
std::vector<u8> clipBytes() {
    return writeMovieClip({.width = 150, .height = 90, .offsetX = 6, .offsetY = 4, .frames = 25, .audioRate = 0});
}

// Converts the raw Y'CbCr texels (R = Y, G = Cb, B = Cr) to RGB with the BT.601 studio-range matrix.
const char* kYuvEffect = "#version 330 core\n" VELMOR_TEST_TEXTURED_VERTEX_STAGE R"(#ifdef FRAGMENT
in vec2 v_tex0;
uniform sampler2D g_sampler0;
out vec4 o_color;
void main() {
    vec3 s = texture(g_sampler0, v_tex0).rgb * 255.0;
    float y = 1.164383 * (s.r - 16.0);
    float cb = s.g - 128.0;
    float cr = s.b - 128.0;
    vec3 rgb = vec3(y + 1.596027 * cr, y - 0.391762 * cb - 0.812968 * cr, y + 2.017232 * cb);
    o_color = vec4(clamp(rgb / 255.0, 0.0, 1.0), 1.0);
}
#endif
)";

// The movie as "node_movie", a screen quad twice the picture's size at (100, 100) in the design
// space, and the conversion effect as "node_yuv_fx" ("default" technique) and "node_other_fx"
// (only "other").
class MovieNodeDraw : public MountingTest {
protected:
    void SetUp() override {
        cGameScene::instance();
        registerMovieSupport();
        movie = std::make_unique<cMovieResource>(NameId("node_movie"), new scenetest::cMemoryAccessor(clipBytes()));
        modeltest::cSceneWriter writer;
        writer.addQuads("screen", 100, 100, 300, 180, 1, {modeltest::MaterialSpec{0, 2, {"node_black"}}});
        scene = modeltest::sceneResource("node_quad", writer);
    }
    void TearDown() override {
        owner.reset();
        MountingTest::TearDown();
        scene.reset();
        movie.reset();
    }
    // An object drawing the movie on the quad, its "movie" animation playing.
    cMovieRenderNode& makeNode() {
        owner = std::make_unique<cGameObject>(NameId("node_owner"), nullptr);
        auto* node = new cMovieRenderNode(owner.get());
        owner->setRenderComponent(node);
        owner->properties().find("model")->setString("node_quad.screen");
        node->setMovie(NameId("node_movie"));
        node->setSpeed(NameId("movie"), 1.0f);
        node->play(NameId("movie"));
        return *node;
    }
    // The node drawn over black with the design camera, unlit, after three updates of its movie.
    static void drawOverBlack(cMovieRenderNode& node) {
        cDirectGraphics* graphics = gltest::device();
        cDirectGraphics::clear(0xFF000000u, false);
        gltest::designCamera();
        graphics->setLighting(false);
        graphics->setZEnable(false);
        for (int i = 0; i < 3; ++i) node.update(0.04f);
        node.render();
    }
    // The screen pixel of picture pixel (x, y): the quad's top edge is the picture's first row.
    static u32 screenPixel(u32 x, u32 y) { return gltest::pixel(int(100 + 2 * x + 1), int(488 + 2 * y + 1)); }

    std::unique_ptr<cMovieResource> movie;
    std::unique_ptr<modeltest::cPixelTextureResource> black = modeltest::solidTexture("node_black", 0xFF000000u);
    std::unique_ptr<cGSceneResource> scene;
    std::unique_ptr<cGameObject> owner;
};

void expectNear(u32 actual, u32 expected, int tolerance, const std::string& where) {
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(channel(actual, shift), channel(expected, shift), tolerance)
            << where << std::hex << ": got 0x" << actual << ", expected 0x" << expected;
}

u32 rgbOf(const u8 rgb[3]) { return 0xFF000000u | u32(rgb[0]) << 16 | u32(rgb[1]) << 8 | rgb[2]; }

}  // namespace

TEST_F(MovieNodeDraw, AConvertingEffectGetsRawYuvAndEverythingElseTheRgbTables) {
    VELMOR_NEED_GL();
    cResourceManager* manager = cResourceManager::instance();
    registerShaderPlaceholderTypes(*manager);
    registerEffectType(*manager);
    graphics->enableShaders(0x0300, 0x0300);
    ASSERT_TRUE(cDirectGraphics::shadersEnabled());
    ContentFolder effects("movie/node_effects");
    effects.write("node_yuv.glsl", kYuvEffect);
    effects.write("yuv_fx.resource", "<effects><resource name=\"node_yuv_fx\" type=\"geffect\">"
                                     "<t tech=\"default\" shader=\"node_yuv\"/></resource></effects>\n");
    effects.write("other_fx.resource", "<effects><resource name=\"node_other_fx\" type=\"geffect\">"
                                       "<t tech=\"other\" shader=\"node_yuv\"/></resource></effects>\n");
    ASSERT_TRUE(mount(effects.path()));

    // Probes well inside each quadrant and clear of the moving white square (lower band).
    const u32 probes[4][2] = {{37, 22}, {112, 22}, {37, 50}, {112, 50}};
    struct Case {
        const char* shader;  // null: no effect
        bool yuv;
        bool throughEffect;  // an effect without "default" still draws, from the RGB texture
    };
    for (const Case& c : {Case{"node_yuv_fx", true, true}, Case{nullptr, false, false},
                          Case{"node_other_fx", false, true}}) {
        const std::string where = c.shader ? c.shader : "no effect";
        cMovieRenderNode& node = makeNode();
        if (c.shader) owner->properties().find("shader")->setString(c.shader);
        ASSERT_EQ(node.modelPart().effectResource() != nullptr, c.shader != nullptr) << where;

        graphics->beginFrame();
        drawOverBlack(node);
        ASSERT_GE(node.uploadedFrames(), 1u) << where;
        EXPECT_EQ(node.uploadedYuv(), c.yuv) << where;
        for (u32 q = 0; q < 4; ++q) {
            const u32 x = probes[q][0], y = probes[q][1];
            const u32 texel = node.frameBuffer()[size_t(y) * 150 + x];
            const u32 clipColour = rgbOf(MovieClipColours::kQuadrants[q]);
            if (!c.yuv) expectNear(texel, clipColour, 30, where + " RGB tables");
            if (c.throughEffect && !c.yuv) continue;
            // The screen shows the clip's colour either way (within the codec's loss).
            expectNear(screenPixel(x, y), clipColour, 30, where + " quadrant colour");
            if (c.yuv) {
                // The texture holds Y, Cb, Cr; the effect's float conversion matches the tables.
                const u32 converted = movieYuvToArgb(u8(texel >> 16), u8(texel >> 8), u8(texel));
                expectNear(screenPixel(x, y), converted, 3, where + " effect conversion");
                EXPECT_GT(std::abs(channel(texel, 16) - channel(converted, 16)) +
                              std::abs(channel(texel, 0) - channel(converted, 0)),
                          60)
                    << where << ": the texture is not RGB already";
            } else {
                expectNear(screenPixel(x, y), texel, 3, where + " RGB texture drawn as it is");
            }
        }
        graphics->endFrame();
        owner.reset();
    }
}

TEST_F(MovieNodeDraw, ThePictureDrawnScaledKeepsItsOwnColoursUpToItsEdges) {
    VELMOR_NEED_GL();
    cMovieRenderNode& node = makeNode();
    graphics->beginFrame();
    drawOverBlack(node);
    ASSERT_GE(node.uploadedFrames(), 1u);
    // Each screen pixel on the quad's edge shows the picture's edge texel, not a blend with the
    // opposite edge (the picture is twice its size on the screen, filtered linearly): the upper
    // quadrants' colours meet the lower ones', the left ones' the right ones'.
    struct Case {
        const char* edge;
        int screenX, screenY;  // the screen pixel on the edge
        u32 x, y;              // the picture's texel there
    };
    const Case cases[] = {
        {"first row", 100 + 2 * 37, 488, 37, 0},
        {"last row", 100 + 2 * 37, 667, 37, 89},
        {"first column", 100, 488 + 2 * 22, 0, 22},
        {"last column", 399, 488 + 2 * 22, 149, 22},
    };
    for (const Case& c : cases) {
        const u32 texel = node.frameBuffer()[size_t(c.y) * 150 + c.x];
        expectNear(gltest::pixel(c.screenX, c.screenY), texel, 3, c.edge);
    }
    graphics->endFrame();
    // Other draws keep the device's standing address mode, which tiling textures need.
    EXPECT_EQ(gfx::getSamplerState(0, gfx::kSampAddressU), gfx::kAddressWrap);
    EXPECT_EQ(gfx::getSamplerState(0, gfx::kSampAddressV), gfx::kAddressWrap);
}

TEST_F(MovieNodeDraw, TheModelNeverKeepsADestroyedFrameTexture) {
    cMovieRenderNode& node = makeNode();
    std::vector<cGMaterial>& materials = node.modelPart().materials();
    ASSERT_FALSE(materials.empty());
    ASSERT_NE(node.frameTexture(), nullptr);
    EXPECT_EQ(materials[0].textures[0], node.frameTexture()) << "the frame replaces the model's texture";
    // A name without a movie destroys the frame texture: the model lets go of it too.
    node.setMovie(NameId("node_no_such_movie"));
    EXPECT_EQ(node.frameTexture(), nullptr);
    EXPECT_EQ(materials[0].textures[0], nullptr);
    // The movie again, then the model set again: the new frame texture is on the new model.
    node.setMovie(NameId("node_movie"));
    owner->properties().find("model")->setString("node_quad.screen");
    ASSERT_NE(node.frameTexture(), nullptr);
    EXPECT_EQ(node.modelPart().materials()[0].textures[0], node.frameTexture());
}

namespace {

// Counts the owner's "onStartPlay" events.
struct StartCounter {
    int heard = 0;
    void onStart(cGameObject*) { ++heard; }
};

std::vector<u8> sampleSceneBytes() {
    const std::string path = std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes/sample.gscene";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is written by the sample_gscenes target";
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(MovieRenderNode, TheModelsMeshAnimationPlaysResumesStopsAndStepsWithTheMovie) {
    cGameScene::instance();
    registerMovieSupport();
    installMeshAnimations();
    auto sheet = modeltest::solidTexture("coin_sheet", 0xFFFF0000u);
    cGSceneResource sample(NameId("node_sample"), new scenetest::cMemoryAccessor(sampleSceneBytes()));
    cMovieResource clip(NameId("node_anim_movie"), new scenetest::cMemoryAccessor(clipBytes()));
    StartCounter starts;
    {
        cGameObject owner(NameId("node_anim_owner"), nullptr);
        owner.setEventHandler(NameId("onStartPlay"),
                              cSharedPtr<cDelegateBase>(makeDelegate(&starts, &StartCounter::onStart)));
        auto* node = new cMovieRenderNode(&owner);
        owner.setRenderComponent(node);
        owner.properties().find("model")->setString("node_sample.coin");
        cGMeshAnimation* spin = node->modelPart().animation();
        ASSERT_NE(spin, nullptr) << "the sample coin carries a frame animation";
        const NameId name("spin");

        // No movie yet: the mesh animation still plays the name, and the owner hears of it.
        node->play(name);
        EXPECT_FALSE(node->playing());
        EXPECT_TRUE(spin->isPlaying());
        EXPECT_EQ(spin->current(), name);
        EXPECT_EQ(starts.heard, 1);
        node->stop();
        EXPECT_FALSE(spin->isPlaying());

        // With the movie both start together, heard once.
        node->setMovie(NameId("node_anim_movie"));
        node->setSpeed(name, 1.0f);
        node->play(name);
        EXPECT_TRUE(node->playing());
        EXPECT_TRUE(spin->isPlaying());
        EXPECT_EQ(starts.heard, 2);
        node->update(0.3f);
        EXPECT_FLOAT_EQ(spin->time(), 0.3f) << "the node's update steps the mesh animation by dt";

        // Stop halts both; a stopped animation keeps its time through updates.
        node->stop();
        EXPECT_FALSE(node->playing());
        EXPECT_FALSE(spin->isPlaying());
        node->update(0.2f);
        EXPECT_FLOAT_EQ(spin->time(), 0.3f);

        // Resume continues the mesh animation only: a movie always starts from its beginning.
        node->resume();
        EXPECT_TRUE(spin->isPlaying());
        EXPECT_FALSE(node->playing());
        node->update(0.1f);
        EXPECT_FLOAT_EQ(spin->time(), 0.4f);
    }
}

TEST(MovieRenderNode, OnlyAModelsMeshAnimationTellsTheOwnerOfAStart) {
    cGameScene::instance();
    registerMovieSupport();
    installMeshAnimations();
    auto sheet = modeltest::solidTexture("coin_sheet", 0xFFFF0000u);
    cGSceneResource sample(NameId("node_start_sample"), new scenetest::cMemoryAccessor(sampleSceneBytes()));
    cMovieResource clip(NameId("node_start_movie"), new scenetest::cMemoryAccessor(clipBytes()));
    {
        // A movie alone starts without telling the owner.
        StartCounter starts;
        cGameObject owner(NameId("node_start_owner"), nullptr);
        owner.setEventHandler(NameId("onStartPlay"),
                              cSharedPtr<cDelegateBase>(makeDelegate(&starts, &StartCounter::onStart)));
        auto* node = new cMovieRenderNode(&owner);
        owner.setRenderComponent(node);
        node->setMovie(NameId("node_start_movie"));
        node->setSpeed(NameId("movie"), 1.0f);
        node->play(NameId("movie"));
        EXPECT_TRUE(node->playing());
        EXPECT_EQ(starts.heard, 0);
    }
    {
        // A movie player over a model with a mesh animation: its skip reset and reveal play "show"
        // on the player's subtree but not on the movie node (so not on its mesh animation either):
        // the movie goes on under "movie", and the skip control shows after 3 s.
        cMoviePlayer player(NameId("node_start_player"), nullptr);
        player.properties().find("model")->setString("node_start_sample.coin");
        ASSERT_NE(player.renderNode()->modelPart().animation(), nullptr);
        player.setVideo("node_start_movie");
        player.renderNode()->setSpeed(NameId("movie"), 1.0f);
        player.animations().play(NameId("movie"));
        EXPECT_TRUE(player.renderNode()->playing());
        EXPECT_FALSE(player.skipShown());
        for (int i = 0; i < 80; ++i) player.update(0.04f);  // 3.2 s
        EXPECT_TRUE(player.skipShown());
        EXPECT_EQ(player.renderNode()->currentAnimation(), NameId("movie"));
    }
}
