// Device tests on OpenGL, read back from the back buffer: cleared frames, a tinted textured quad
// at an exact place, blending, pillar boxes, the render-target stack, the lost and reset passes of
// a mode change, depth clears.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;
using gltest::pixel;

namespace {

struct QuadVertex {
    float x, y, z, u, v;
};

// A quad of the design space (y up) with the screen quad's corner order and texture coordinates.
class cQuad {
public:
    cQuad(float left, float bottom, float width, float height) : m_buffer(kFvfXyz | kFvfTex1, nullptr, 0) {
        const QuadVertex v[4] = {{left, bottom, 0, 0, 1},
                                 {left, bottom + height, 0, 0, 0},
                                 {left + width, bottom + height, 0, 1, 0},
                                 {left + width, bottom, 0, 1, 1}};
        m_buffer.write(0, v, 4);
    }
    void draw(cDirectGraphics* graphics, const cColor& color) {
        graphics->screenQuad().indices().bind();
        m_buffer.bind();
        cDirectGraphics::drawIndexedTFactor(0, 4, 2, color);
    }

private:
    cVertexBuffer m_buffer;
};

using gltest::makeTexture;
using gltest::startFrame;

void expectNear(u32 actual, int a, int r, int g, int b, const char* where) {
    EXPECT_NEAR(channel(actual, 24), a, 1) << where;
    EXPECT_NEAR(channel(actual, 16), r, 1) << where;
    EXPECT_NEAR(channel(actual, 8), g, 1) << where;
    EXPECT_NEAR(channel(actual, 0), b, 1) << where;
}

class cRecordingResource : public cDeviceResource {
public:
    explicit cRecordingResource(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void onLostDevice() override { m_log.push_back("lost " + m_name); }
    void onResetDevice() override { m_log.push_back("reset " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

}  // namespace

TEST(GraphicsDevice, FramesStartOpaqueBlackAndClearTakesTheColour) {
    VELMOR_NEED_GL();
    EXPECT_EQ(graphics->fullViewport().width, 1024u);
    EXPECT_EQ(graphics->fullViewport().height, 768u);
    cDirectGraphics::clear(0xFF336699u, false);
    EXPECT_EQ(pixel(10, 10), 0xFF336699u);
    startFrame(graphics);
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {512, 384}, {0, 767}, {1023, 767}}) EXPECT_EQ(pixel(x, y), 0xFF000000u);
    graphics->endFrame();
}

TEST(GraphicsDevice, TintedTexturedQuadLandsTexelForTexelAtItsPlace) {
    VELMOR_NEED_GL();
    // Every texel differs from its neighbours, so any shift or flip shows.
    std::vector<u32> texels(64 * 64);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x) texels[y * 64 + x] = 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x * 7 + y * 3) & 255);
    const u32 texture = makeTexture(64, 64, texels);

    graphics->setDefaultFilter(gfx::kFilterPoint);
    startFrame(graphics);
    gfx::setTexture(0, texture);
    // Left 100, bottom 200 in the design space: the top row lands on screen row 768 - 264 = 504.
    cQuad quad(100, 200, 64, 64);
    quad.draw(graphics, cColor(1.0f, 0.5f, 1.0f, 1.0f));
    const std::vector<u32> shown = gltest::readPixels(99, 503, 66, 66);
    const float green = float(cColor(1.0f, 0.5f, 1.0f, 1.0f).toArgb() >> 8 & 255) / 255.0f;
    int wrong = 0;
    for (int row = 0; row < 66; ++row) {
        for (int col = 0; col < 66; ++col) {
            const u32 got = shown[size_t(row) * 66 + size_t(col)];
            const int x = col - 1, y = row - 1;
            if (x < 0 || y < 0 || x >= 64 || y >= 64) {
                wrong += got != 0xFF000000u;
                continue;
            }
            const u32 t = texels[size_t(y) * 64 + size_t(x)];
            const int g = int(std::lround(float(t >> 8 & 255) * green));
            wrong += channel(got, 16) != channel(t, 16) || std::abs(channel(got, 8) - g) > 1 || channel(got, 0) != channel(t, 0);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels differing from their texel (or drawn outside the quad)";
    gfx::setTexture(0, 0);
    gfx::destroyObject(texture);
    graphics->endFrame();
}

TEST(GraphicsDevice, AlphaBlendingAndSeparateMaxAlpha) {
    VELMOR_NEED_GL();
    startFrame(graphics);
    cQuad quad(0, 0, 32, 32);
    // Transparent red over opaque white: the device blends source alpha over inverse source alpha.
    quad.draw(graphics, cColor(1, 1, 1, 1));
    quad.draw(graphics, cColor(1, 0, 0, 0.5f));
    expectNear(pixel(5, 760) | 0xFF000000u, 255, 255, 128, 128, "half red over white");

    // Destination alpha (in a render target, which always has an alpha channel): blended as
    // colour, or the larger of the two with the separate max.
    graphics->pushRenderTarget(0x40000000u);
    gltest::designCamera();
    quad.draw(graphics, cColor(1, 1, 1, 0.5f));
    EXPECT_NEAR(channel(pixel(5, 760), 24), 0x60, 1) << "0.5 * 0x80 + 0.5 * 0x40";
    cDirectGraphics::clear(0x40000000u, false);
    cDirectGraphics::setSeparateAlphaBlend(true, gfx::kBlendOpMax);
    quad.draw(graphics, cColor(1, 1, 1, 0.5f));
    cDirectGraphics::setSeparateAlphaBlend(false, gfx::kBlendOpAdd);
    EXPECT_NEAR(channel(pixel(5, 760), 24), 0x80, 1);
    graphics->popRenderTarget();

    // Additive blending adds the colour and drops fully transparent pixels by the alpha test.
    cDirectGraphics::clear(0xFF202020u, false);
    cDirectGraphics::setAdditiveBlend(true);
    quad.draw(graphics, cColor(0.5f, 0, 0, 1));
    quad.draw(graphics, cColor(0, 1, 0, 0));
    cDirectGraphics::setAdditiveBlend(false);
    expectNear(pixel(5, 760) | 0xFF000000u, 255, 0x20 + 127, 0x20, 0x20, "additive, the transparent quad tested away");
    graphics->endFrame();
}

TEST(GraphicsDevice, ClipPlanesAndScissorCutDraws) {
    VELMOR_NEED_GL();
    startFrame(graphics);
    // Keep x <= 50: the plane -x + 50 >= 0.
    const float plane[4] = {-1, 0, 0, 50};
    graphics->setClipPlane(0, plane, true);
    graphics->setClipPlane(0, plane, true);
    EXPECT_EQ(gfx::getRenderState(gfx::kRsClipPlaneEnable), 1u);
    cQuad quad(0, 0, 100, 10);
    quad.draw(graphics, cColor(1, 1, 1, 1));
    graphics->setClipPlane(0, plane, false);
    EXPECT_EQ(pixel(49, 763), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(51, 763), 0xFF000000u);

    const float box[6] = {200, 700, 0, 210, 710, 0};
    const float none[6] = {};
    graphics->setScissor(false, none);  // off and staying off: nothing changes
    EXPECT_EQ(gfx::getRenderState(gfx::kRsScissorTestEnable), 0u);
    graphics->setScissor(true, box);
    cQuad wide(0, 0, 1024, 768);
    wide.draw(graphics, cColor(0, 0, 1, 1));
    graphics->setScissor(false, none);
    EXPECT_EQ(pixel(205, 705), 0xFF0000FFu);
    EXPECT_EQ(pixel(199, 705), 0xFF000000u);
    EXPECT_EQ(pixel(205, 711), 0xFF000000u);
    graphics->endFrame();
}

TEST(GraphicsDevice, TheBackBufferIsTheDesignAloneOrTheWholeScreenAtTheDesignsScale) {
    VELMOR_NEED_GL();
    struct Case {
        int width, height;
        bool wholeScreen;
        int backWidth, backHeight;
    };
    const Case cases[] = {
        // A layout over the whole screen: the mode's aspect at the design's scale.
        {1024, 768, true, 1024, 768},   // the design size as it is
        {2048, 1536, true, 1024, 768},  // larger and smaller modes of its aspect: the design size
        {800, 600, true, 1024, 768},
        {1920, 1080, true, 1365, 768},  // wider: the design's height
        {960, 540, true, 1365, 768},
        {1366, 768, true, 1366, 768},
        {1280, 1024, true, 1024, 819},  // taller: the design's width
        // The design alone, with bars around it in the window: the design's own size.
        {1920, 1080, false, 1024, 768},
        {1366, 768, false, 1024, 768},
        {1280, 1024, false, 1024, 768},
        {800, 600, false, 1024, 768},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        graphics->backBufferSizeFor(c.width, c.height, c.wholeScreen, &w, &h);
        EXPECT_EQ(w, c.backWidth) << c.width << "x" << c.height << (c.wholeScreen ? " whole screen" : "");
        EXPECT_EQ(h, c.backHeight) << c.width << "x" << c.height << (c.wholeScreen ? " whole screen" : "");
    }
}

TEST(GraphicsDevice, WideModePillarBoxesTheDesignAspect) {
    VELMOR_NEED_GL();
    const float desktopAspect = graphics->desktopAspect();
    graphics->setDesktopAspect(16.0f / 9.0f);
    // A wide window of the desktop's aspect that fits this display (full screen would pick among
    // the display's modes). Without an alternate rectangle the design shows alone: its back buffer
    // is the design's size, the presentation adds the bars, and the viewport is the whole of it.
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{960, 540, 32, false, true}));
    EXPECT_EQ(graphics->mode().width, 960);
    EXPECT_EQ(graphics->fullViewport().width, 1024u);
    EXPECT_EQ(graphics->fullViewport().height, 768u);
    EXPECT_TRUE(graphics->wideLayout());
    const DeviceViewport boxed = cDirectGraphics::currentViewport();
    EXPECT_EQ(boxed.x, 0u);
    EXPECT_EQ(boxed.width, 1024u);
    EXPECT_EQ(boxed.height, 768u);

    startFrame(graphics);
    graphics->screenQuad().fillScreen(cColor(1, 1, 1, 1));
    EXPECT_EQ(pixel(0, 384), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(1023, 384), 0xFFFFFFFFu);

    // A render target covers the whole back buffer, the design's size; popping the last one
    // restores the viewport.
    graphics->pushRenderTarget(0xFF00FF00u);
    EXPECT_EQ(graphics->renderTargetDepth(), 1);
    EXPECT_EQ(graphics->getViewport().width, 1024u);
    EXPECT_NE(graphics->popRenderTarget(), nullptr);
    EXPECT_EQ(graphics->popRenderTarget(), nullptr);
    EXPECT_EQ(cDirectGraphics::currentViewport().width, 1024u);
    EXPECT_EQ(gfx::getViewport().width, 1024u);
    graphics->endFrame();

    // Not wide on the same desktop: the design alone as well, and not laid out wide.
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{960, 540, 32, false, false}));
    EXPECT_FALSE(graphics->wideLayout());
    EXPECT_EQ(cDirectGraphics::currentViewport().x, 0u);
    EXPECT_EQ(cDirectGraphics::currentViewport().width, 1024u);

    // With an alternate rectangle the game lays itself out over the whole wide back buffer.
    graphics->screenQuad().setAlternateRect(sRect{0, 0, 1365, 768});
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{960, 540, 32, false, true}));
    EXPECT_TRUE(graphics->wideLayout());
    EXPECT_EQ(graphics->fullViewport().width, 1365u);
    EXPECT_EQ(cDirectGraphics::currentViewport().x, 0u);
    EXPECT_EQ(cDirectGraphics::currentViewport().width, 1365u);
    graphics->screenQuad().setAlternateRect(graphics->screenQuad().normalRect());

    graphics->setDesktopAspect(desktopAspect);
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{1024, 768, 32, false, false}));
    EXPECT_EQ(cDirectGraphics::currentViewport().x, 0u);
    EXPECT_EQ(cDirectGraphics::currentViewport().width, 1024u);
}

TEST(GraphicsDevice, RenderTargetKeepsTheScreenOrientation) {
    VELMOR_NEED_GL();
    startFrame(graphics);
    graphics->pushRenderTarget(0xFF0000FFu);
    gltest::designCamera();
    // Red in the top-left corner of the layer.
    cQuad corner(0, 668, 100, 100);
    corner.draw(graphics, cColor(1, 0, 0, 1));
    cDirectGraphicsTexture* layer = graphics->popRenderTarget();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(graphics->renderTarget(), nullptr);
    // The layer drawn over the whole back buffer.
    const auto showLayer = [&] {
        gfx::setTexture(0, layer->deviceTexture());
        graphics->screenQuad().fillScreen(cColor(1, 1, 1, 1));
        gfx::setTexture(0, 0);
    };
    showLayer();
    EXPECT_EQ(pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(pixel(50, 718), 0xFF0000FFu);
    EXPECT_EQ(pixel(974, 50), 0xFF0000FFu);

    // The same target pushed again starts from its new colour alone, whatever was drawn in it.
    graphics->pushRenderTarget(0xFF00FF00u);
    EXPECT_EQ(graphics->popRenderTarget(), layer);
    showLayer();
    EXPECT_EQ(pixel(50, 50), 0xFF00FF00u);
    EXPECT_EQ(pixel(974, 718), 0xFF00FF00u);
    graphics->endFrame();
}

TEST(GraphicsDevice, ModeChangeRunsLostThenResetPassesInListOrder) {
    VELMOR_NEED_GL();
    std::vector<std::string> log;
    cRecordingResource first(log, "first"), second(log, "second");
    cDirectGraphics::addDeviceResource(&first);
    cDirectGraphics::addDeviceResource(&second);

    // A dynamic buffer is re-made, flagged, and keeps the vertices it held.
    cVertexBuffer dynamic(kFvfXyz | kFvfTex1, nullptr, 0);
    dynamic.setFlags(cVertexBuffer::kDynamic, true);
    const QuadVertex v[2] = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    dynamic.write(0, v, 2);

    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{800, 600, 32, true, false}));
    EXPECT_EQ(graphics->mode().width, 800);
    EXPECT_EQ(graphics->fullViewport().width, 1024u) << "the back buffer has the design's scale";
    EXPECT_EQ(log, (std::vector<std::string>{"lost first", "lost second", "reset first", "reset second"}));
    EXPECT_TRUE(dynamic.flags() & cVertexBuffer::kContentsLost);
    EXPECT_TRUE(dynamic.hasBuffer());
    EXPECT_EQ(dynamic.count(), 2u);
    EXPECT_EQ(0, std::memcmp(dynamic.data(), v, sizeof v));

    log.clear();
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{1024, 768, 32, false, false}));
    EXPECT_EQ(log.size(), 4u);
    cDirectGraphics::removeDeviceResource(&first);
    cDirectGraphics::removeDeviceResource(&second);

    // The quad drawn after the change shows the kept vertices reached the device again.
    startFrame(graphics);
    cQuad quad(10, 10, 10, 10);
    quad.draw(graphics, cColor(0, 1, 0, 1));
    EXPECT_EQ(pixel(15, 752), 0xFF00FF00u);
    graphics->endFrame();
}

TEST(GraphicsDevice, VertexColourDrawsAndLitDrawsUseTheMaterialColour) {
    VELMOR_NEED_GL();
    struct ColouredVertex {
        float x, y, z;
        u32 argb;
    };
    cVertexBuffer buffer(kFvfXyz | kFvfDiffuse, nullptr, 0);
    const ColouredVertex v[4] = {{0, 0, 0, 0xFFFF8000u}, {0, 20, 0, 0xFFFF8000u}, {20, 20, 0, 0xFFFF8000u}, {20, 0, 0, 0xFFFF8000u}};
    buffer.write(0, v, 4);
    startFrame(graphics);
    graphics->screenQuad().indices().bind();
    buffer.bind();
    cDirectGraphics::drawIndexedVertexColor(4, 2);
    EXPECT_EQ(pixel(10, 758), 0xFFFF8000u);

    // Lighting with only ambient light: the vertex colour is the material colour times the ambient.
    graphics->setLighting(true);
    cDirectGraphics::setAmbient(cColor(0.5f, 0.5f, 0.5f, 1));
    gfx::Material material;
    gfx::setMaterial(material);
    cDirectGraphics::drawIndexedVertexColor(4, 2);
    graphics->setLighting(false);
    cDirectGraphics::setAmbient(cColor(0, 0, 0, 0));
    expectNear(pixel(10, 758), 255, 127, 127, 127, "ambient 0.5 on a white material");
    graphics->endFrame();
}

// The depth tests' scissor box (the bottom left 20 x 8 pixels of the window), and no box.
constexpr float kCornerBox[6] = {0, 760, 0, 20, 768, 0};
constexpr float kNoBox[6] = {};

// Clears depth to 1 in the corner box only.
void clearDepthInCornerBox(cDirectGraphics* graphics) {
    graphics->setScissor(true, kCornerBox);
    cDirectGraphics::clear(0, true);
    graphics->setScissor(false, kNoBox);
}

// A near red quad over the bottom left 100 x 10 pixels, writing depth.
void drawNearQuadWritingDepth(cDirectGraphics* graphics) {
    graphics->setZWriteEnable(true);
    cQuad near(0, 0, 100, 10);
    cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, -0.5f));
    near.draw(graphics, cColor(1, 0, 0, 1));
}

// A depth-only clear that would change no pixel of the depth buffer is left out; these are the
// sequences where leaving it out would show: each ends with a far quad that must be seen.
TEST(GraphicsDevice, DepthClearsTakeEffectWheneverTheDepthBufferChanged) {
    VELMOR_NEED_GL();
    struct Case {
        const char* what;
        void (*between)(cDirectGraphics* graphics);
    };
    const Case cases[] = {
        {"a near quad wrote depth", [](cDirectGraphics*) {}},
        {"a scissored clear first", clearDepthInCornerBox},
        {"a clear to another depth first", [](cDirectGraphics*) {
             cDirectGraphics::clear(0, true);
             gfx::clear(false, true, false, 0, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFrame(graphics);
        graphics->setZEnable(true);
        drawNearQuadWritingDepth(graphics);
        c.between(graphics);
        cDirectGraphics::clear(0, true);
        cQuad far(0, 0, 100, 10);
        cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, 0.5f));
        far.draw(graphics, cColor(0, 1, 0, 1));
        cDirectGraphics::setWorldMatrix(cMatrix::identity);
        EXPECT_EQ(pixel(5, 763), 0xFF00FF00u) << "inside the scissor box";
        EXPECT_EQ(pixel(50, 763), 0xFF00FF00u) << "outside it";
        graphics->endFrame();
    }

    // With depth writes off nothing reaches the depth buffer: the far quad shows through the near one.
    startFrame(graphics);
    cDirectGraphics::clear(0, true);
    graphics->setZWriteEnable(false);
    cQuad quad(0, 0, 100, 10);
    cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, -0.5f));
    quad.draw(graphics, cColor(1, 0, 0, 1));
    cDirectGraphics::clear(0, true);
    cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, 0.5f));
    quad.draw(graphics, cColor(0, 0, 1, 1));
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    graphics->setZWriteEnable(true);
    EXPECT_EQ(pixel(50, 763), 0xFF0000FFu);
    graphics->endFrame();

    // A clear to another depth value right after one to 1 is not the same clear: nothing passes.
    startFrame(graphics);
    cDirectGraphics::clear(0, true);
    gfx::clear(false, true, false, 0, 0.0f);
    quad.draw(graphics, cColor(0, 1, 0, 1));
    EXPECT_EQ(pixel(50, 763), 0xFF000000u);
    cDirectGraphics::clear(0, true);
    graphics->endFrame();
}

// A draw with depth writes off whose depth test cannot fail (everything under it cleared to the far
// end for "less or equal", or the test "always") runs with OpenGL's depth test off; wherever depth
// may differ the test stays on and still hides the far quad.
TEST(GraphicsDevice, ADepthTestThatCannotFailIsLeftOutAndOneThatCanIsKept) {
    VELMOR_NEED_GL();
    struct Case {
        const char* what;
        void (*before)(cDirectGraphics* graphics);
        u32 insideBox, outsideBox;  // the pixels of the far green quad's row, in and beside the box
        bool depthTest;
    };
    constexpr u32 kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u, kBlack = 0xFF000000u;
    const Case cases[] = {
        {"cleared to 1 all over", [](cDirectGraphics*) { cDirectGraphics::clear(0, true); }, kGreen, kGreen, false},
        {"a near quad wrote depth since the clear",
         [](cDirectGraphics* graphics) {
             cDirectGraphics::clear(0, true);
             drawNearQuadWritingDepth(graphics);
         },
         kRed, kRed, true},
        {"cleared to 0, then to 1 only in a scissor box",
         [](cDirectGraphics* graphics) {
             gfx::clear(false, true, false, 0, 0.0f);
             clearDepthInCornerBox(graphics);
         },
         kGreen, kBlack, true},
        {"cleared to 0.75", [](cDirectGraphics*) { gfx::clear(false, true, false, 0, 0.75f); }, kGreen, kGreen, true},
        {"a near quad wrote depth, the test is \"always\"",
         [](cDirectGraphics* graphics) {
             cDirectGraphics::clear(0, true);
             drawNearQuadWritingDepth(graphics);
             gfx::setRenderState(gfx::kRsZFunc, gfx::kCmpAlways);
         },
         kGreen, kGreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFrame(graphics);
        cDirectGraphics::clear(0xFF000000u, false);
        graphics->setZEnable(true);
        c.before(graphics);
        graphics->setZWriteEnable(false);
        cQuad far(0, 0, 100, 10);
        cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, 0.5f));
        far.draw(graphics, cColor(0, 1, 0, 1));
        cDirectGraphics::setWorldMatrix(cMatrix::identity);
        EXPECT_EQ(pixel(5, 763), c.insideBox) << "inside the scissor box";
        EXPECT_EQ(pixel(50, 763), c.outsideBox) << "outside it";
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
        gfx::setRenderState(gfx::kRsZFunc, gfx::kCmpLessEqual);
        graphics->setZWriteEnable(true);
        graphics->endFrame();
    }
}

// The device leaves out clears that would change no pixel and holds a depth-only clear back until
// depth is used. Each case draws a near red quad that writes depth, does something, then draws a far
// green quad over half of it: the green must show (depth was cleared when asked), and the other
// half keeps what the last colour clear left there, or the red.
TEST(GraphicsDevice, ClearsLeftOutOrHeldBackStillTakeEffect) {
    VELMOR_NEED_GL();
    struct Case {
        const char* what;
        void (*between)(cDirectGraphics* graphics);
        u32 uncovered;
    };
    const Case cases[] = {
        {"the frame's clear again", [](cDirectGraphics*) { cDirectGraphics::clear(0xFF000000u, false); }, 0xFF000000u},
        {"another colour, then the frame's again",
         [](cDirectGraphics*) {
             cDirectGraphics::clear(0xFF0000FFu, false);
             cDirectGraphics::clear(0xFF000000u, false);
         },
         0xFF000000u},
        {"a depth-only clear, then the frame's clear",
         [](cDirectGraphics*) {
             cDirectGraphics::clear(0, true);
             cDirectGraphics::clear(0xFF000000u, false);
         },
         0xFF000000u},
        {"a depth-only clear, then a smaller target (its own depth) drawn into with depth",
         [](cDirectGraphics* graphics) {
             cDirectGraphics::clear(0, true);
             const u32 target = gltest::makeTexture(64, 64, std::vector<u32>(64 * 64));
             gfx::setRenderTarget(target);
             cQuad(0, 0, 100, 10).draw(graphics, cColor(1, 1, 1, 1));
             gfx::setRenderTarget(0);
             gfx::destroyObject(target);
             gltest::designCamera();
         },
         0xFFFF0000u},
        {"a depth-only clear, then foreign OpenGL work",
         [](cDirectGraphics*) {
             cDirectGraphics::clear(0, true);
             gfx::invalidateState();
         },
         0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFrame(graphics);
        graphics->setZEnable(true);
        graphics->setZWriteEnable(true);
        cQuad nearQuad(0, 0, 100, 10), farQuad(0, 0, 50, 10);
        cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, -0.5f));
        nearQuad.draw(graphics, cColor(1, 0, 0, 1));
        c.between(graphics);
        cDirectGraphics::setWorldMatrix(matrixTranslation(0, 0, 0.5f));
        farQuad.draw(graphics, cColor(0, 1, 0, 1));
        cDirectGraphics::setWorldMatrix(cMatrix::identity);
        EXPECT_EQ(pixel(25, 763), 0xFF00FF00u);
        EXPECT_EQ(pixel(75, 763), c.uncovered);
        graphics->endFrame();
    }
}
