// The device's draw batching: the pixels of separate draws in fewer OpenGL draws, batches ended by
// state changes, and clear, read-back and texture uploads that see every draw before them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"

namespace gfx = platform::gfx;

namespace {

struct QuadVertex {
    float x, y, z, u, v;
};

// A quad of the design space (y up) at the origin, placed by the world matrix.
class cQuad {
public:
    explicit cQuad(float size) : m_buffer(kFvfXyz | kFvfTex1, nullptr, 0) {
        const QuadVertex v[4] = {{0, 0, 0, 0, 1}, {0, size, 0, 0, 0}, {size, size, 0, 1, 0}, {size, 0, 0, 1, 1}};
        m_buffer.write(0, v, 4);
    }
    void draw(cDirectGraphics* graphics, const cMatrix& world, const cColor& tint) {
        graphics->screenQuad().indices().bind();
        m_buffer.bind();
        cDirectGraphics::setWorldMatrix(world);
        cDirectGraphics::drawIndexedTFactor(0, 4, 2, tint);
    }

private:
    cVertexBuffer m_buffer;
};

// A size x size texture whose texels differ from their neighbours and from those of other seeds.
u32 makeTexture(u32 size, u32 seed) {
    std::vector<u32> texels(size_t(size) * size);
    for (u32 i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((i * 2654435761u + seed * 977u) & 0xFFFFFF);
    return gltest::makeTexture(size, size, texels);
}

using gltest::startFrame;

// The frame's pixels and the OpenGL draws it took, drawn with batching on or off.
struct Drawn {
    std::vector<u32> pixels;
    uint64_t draws = 0;
};
Drawn drawFrame(cDirectGraphics* graphics, bool batching, const std::function<void()>& scene) {
    gfx::setDrawBatching(batching);
    startFrame(graphics);
    const uint64_t before = gfx::deviceDrawCalls();
    scene();
    Drawn drawn;
    drawn.pixels = gltest::readPixels(0, 0, 1024, 768);
    drawn.draws = gfx::deviceDrawCalls() - before;
    graphics->endFrame();
    gfx::setDrawBatching(true);
    return drawn;
}

size_t differing(const std::vector<u32>& a, const std::vector<u32>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
}

// A tint that varies from quad to quad, half transparent so that the order of overlaps shows.
cColor tintOf(int i) { return cColor(float((i * 37) % 256) / 255.0f, float((i * 91) % 256) / 255.0f, float((i * 53) % 256) / 255.0f, 0.5f); }

// Blending as the device sets it up, which the tests after these expect to find.
void blendOn() {
    gfx::setRenderState(gfx::kRsAlphaBlendEnable, 1);
    gfx::setRenderState(gfx::kRsSrcBlend, gfx::kBlendSrcAlpha);
    gfx::setRenderState(gfx::kRsDestBlend, gfx::kBlendInvSrcAlpha);
}

}  // namespace

TEST(DrawBatch, BatchedDrawsGiveThePixelsOfSeparateDrawsInFewerDraws) {
    VELMOR_NEED_GL();
    graphics->setDefaultFilter(gfx::kFilterPoint);
    std::vector<u32> textures;
    for (u32 t = 0; t < 20; ++t) textures.push_back(makeTexture(8, t));
    cQuad small(4), large(64);

    struct Case {
        const char* name;
        cQuad* quad;
        int count;
        int textureCount;  // 0: untextured; the quads take them in turn
        bool rotated;
        uint64_t mostBatchedDraws;  // a batch holds 32 world matrices or more, and 14 textures or more
    };
    // Overlapping quads, each with its own place and tint: one texture, textures in turn (more
    // than a batch can choose among), large quads with textures in turn (one draw per run of a
    // texture), rotated and scaled places, and so many quads that the batches' vertices, per-vertex
    // slots and indices fill the buffers they stream through several times over.
    const Case cases[] = {
        {"small, one texture", &small, 400, 1, false, 13},
        {"small, past the stream buffers' size", &small, 45000, 1, false, 45000 / 32 + 1},
        {"small, untextured", &small, 400, 0, false, 13},
        {"small, 20 textures in turn", &small, 400, 20, false, 50},
        {"large, 3 textures in turn", &large, 60, 3, false, 60},
        {"small, rotated and scaled", &small, 300, 2, true, 10},
    };
    for (const Case& c : cases) {
        auto scene = [&] {
            blendOn();
            for (int i = 0; i < c.count; ++i) {
                gfx::setTexture(0, c.textureCount ? textures[size_t(i % c.textureCount)] : 0);
                cMatrix world = matrixTranslation(float(100 + (i * 7) % 300), float(100 + (i * 13) % 200), 0);
                if (c.rotated) world = matrixRotationZ(0.1f * float(i)) * matrixScaling(1.0f + float(i % 5), 1.0f, 1.0f) * world;
                c.quad->draw(graphics, world, tintOf(i));
            }
            gfx::setTexture(0, 0);
        };
        const Drawn separate = drawFrame(graphics, false, scene);
        const Drawn batched = drawFrame(graphics, true, scene);
        EXPECT_EQ(differing(separate.pixels, batched.pixels), 0u) << c.name;
        EXPECT_EQ(separate.draws, uint64_t(c.count)) << c.name;
        EXPECT_LE(batched.draws, c.mostBatchedDraws) << c.name;
    }
    for (u32 t : textures) gfx::destroyObject(t);
}

TEST(DrawBatch, AStateChangeBetweenDrawsEndsTheBatchAndKeepsTheOrder) {
    VELMOR_NEED_GL();
    graphics->setDefaultFilter(gfx::kFilterPoint);
    const u32 texture = makeTexture(8, 1), other = makeTexture(8, 2);
    // Small quads, so that a batch may choose its texture per draw.
    cQuad quad(8);
    struct Case {
        const char* name;
        std::function<void()> change;
        uint64_t draws;
    };
    const float plane[4] = {1, 0, 0, -130};
    const cMatrix view = matrixTranslation(3, 2, 0);
    const Case cases[] = {
        {"blending off", [] { gfx::setRenderState(gfx::kRsAlphaBlendEnable, 0); }, 2},
        {"stage operation", [] { gfx::setStageState(0, gfx::kTssColorOp, gfx::kTopSelectArg1); }, 2},
        {"sampler filter", [] { gfx::setSamplerState(0, gfx::kSampMagFilter, gfx::kFilterLinear); }, 2},
        {"scissor", [] {
             gfx::setScissorRect(0, 0, 1024, 630);
             gfx::setRenderState(gfx::kRsScissorTestEnable, 1);
         }, 2},
        {"view", [&] { gfx::setTransform(gfx::kTsView, &view.m[0][0]); }, 2},
        {"clip plane", [&] {
             gfx::setClipPlane(0, plane);
             gfx::setRenderState(gfx::kRsClipPlaneEnable, 1);
         }, 2},
        {"stage 1 texture", [&] { gfx::setTexture(1, other); }, 2},
        // What each batched draw carries itself, and states set to what they are.
        {"stage 0 texture", [&] { gfx::setTexture(0, other); }, 1},
        {"the same blend", [] { gfx::setRenderState(gfx::kRsAlphaBlendEnable, 1); }, 1},
        {"the same view", [] { gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]); }, 1},
    };
    for (const Case& c : cases) {
        auto scene = [&] {
            blendOn();
            gfx::setTexture(0, texture);
            for (int i = 0; i < 4; ++i) {
                if (i == 2) c.change();
                quad.draw(graphics, matrixTranslation(float(120 + i * 3), float(120 + i * 2), 0), tintOf(i));
            }
            // Back to the frame's defaults for the next case.
            gfx::setTexture(0, 0);
            gfx::setTexture(1, 0);
            blendOn();
            gfx::setRenderState(gfx::kRsScissorTestEnable, 0);
            gfx::setRenderState(gfx::kRsClipPlaneEnable, 0);
            gfx::setStageState(0, gfx::kTssColorOp, gfx::kTopModulate);
            gfx::setSamplerState(0, gfx::kSampMagFilter, gfx::kFilterPoint);
            gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]);
        };
        const Drawn separate = drawFrame(graphics, false, scene);
        const Drawn batched = drawFrame(graphics, true, scene);
        EXPECT_EQ(differing(separate.pixels, batched.pixels), 0u) << c.name;
        EXPECT_EQ(batched.draws, c.draws) << c.name;
    }
    gfx::destroyObject(texture);
    gfx::destroyObject(other);
}

TEST(DrawBatch, ClearReadBackAndUploadsSeeTheDrawsBeforeThem) {
    VELMOR_NEED_GL();
    graphics->setDefaultFilter(gfx::kFilterPoint);
    cQuad quad(16);
    const cColor white(1.0f, 1.0f, 1.0f, 1.0f);
    // Quads at design (100, 100) and (200, 100) land on screen rows 652..667.
    const cMatrix left = matrixTranslation(100, 100, 0), right = matrixTranslation(200, 100, 0);

    startFrame(graphics);
    quad.draw(graphics, left, white);
    EXPECT_EQ(gltest::pixel(108, 660), 0xFFFFFFFFu) << "read-back after a draw";
    quad.draw(graphics, right, white);
    cDirectGraphics::clear(0xFF0000FFu, false);
    EXPECT_EQ(gltest::pixel(208, 660), 0xFF0000FFu) << "a clear after a draw covers it";
    graphics->endFrame();

    // A texture filled again between two draws: the first keeps the old texels.
    const std::vector<u32> red(16 * 16, 0xFFFF0000u), green(16 * 16, 0xFF00FF00u);
    const u32 texture = gltest::makeTexture(16, 16, red);
    startFrame(graphics);
    gfx::setTexture(0, texture);
    quad.draw(graphics, left, white);
    gfx::uploadTexture(texture, 0, green.data(), 16 * 4);
    quad.draw(graphics, right, white);
    EXPECT_EQ(gltest::pixel(108, 660), 0xFFFF0000u);
    EXPECT_EQ(gltest::pixel(208, 660), 0xFF00FF00u);
    gfx::setTexture(0, 0);
    graphics->endFrame();
    gfx::destroyObject(texture);
}
