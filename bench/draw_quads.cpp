// Quad drawing through the engine's device beside a bare OpenGL program: 1,000 and 5,000 textured,
// tinted 64 x 64 quads a frame at 1024 x 768, and 5,000 quads of 2 x 2 pixels (where the cost of
// each draw call, not filling, decides), on the same context. The bare side always draws all quads
// in one call; the engine draws them in one call, and one call per quad as a scene issues them.
// Checks that the ways give the same pixels, then prints medians of ms per frame and ratios.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BareGlKit.h"
#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cVertexBuffer.h"
#include "platform/PlatformGraphics.h"

namespace gfx = platform::gfx;

namespace {

constexpr baregl::FrameCounts kCounts{10, 20};
constexpr int kTrials = 7;  // the three ways take turns; each reports its median trial

struct Sprite {
    float x, y;
    cColor tint;
};

std::vector<Sprite> makeSprites(int n, u32 size) {
    std::vector<Sprite> sprites(static_cast<size_t>(n));
    u32 seed = 12345;
    auto next = [&] { return baregl::nextRandom(seed); };
    for (Sprite& s : sprites) {
        s.x = float(next() % (1024 - size));
        s.y = float(next() % (768 - size));
        s.tint = cColor(float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, 1.0f);
    }
    return sprites;
}

struct TexturedVertex {
    float x, y, z, u, v;
};
}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("draw quads", true, true);
    if (!device.graphics) return device.exitCode;
    cDirectGraphics* graphics = device.graphics;

    std::vector<u32> texels(64 * 64);
    for (u32 i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((i * 2654435761u) & 0xFFFFFF);
    const u32 texture = gfx::createTexture();
    gfx::defineTexture(texture, 64, 64, 1, gfx::TexFormat::kBGRA8);
    gfx::uploadTexture(texture, 0, texels.data(), 64 * 4);

    baregl::printRenderer();
    std::printf("%-11s %-5s %12s %14s %14s %10s %10s %s\n", "quads", "clock", "bare GL ms", "engine batch", "engine each", "batch/GL",
                "each/GL", "  pixels differing (batch, each)");
    const cMatrix projection = baregl::screenProjection();
    struct Case {
        int count;
        u32 size;
    };
    for (const Case c : {Case{1000, 64}, Case{5000, 64}, Case{1000, 64}, Case{5000, 2}}) {
        const int n = c.count;
        const float size = float(c.size);
        // One texel a pixel on small quads, so that every pixel samples a texel centre; a 64 x 64
        // quad shows the whole texture.
        const float uv = size / 64.0f;
        const std::vector<Sprite> sprites = makeSprites(n, c.size);

        // All quads in one vertex buffer, tinted by vertex colour, one draw over the shared indices.
        std::vector<baregl::ColouredVertex> coloured;
        std::vector<u16> indices;
        for (const Sprite& s : sprites) baregl::pushQuad(coloured, indices, s.x, s.y, size, size, s.tint.toArgb(), uv);
        cVertexBuffer batch(kFvfXyz | kFvfDiffuse | kFvfTex1, nullptr, 0);
        batch.write(0, coloured.data(), u32(coloured.size()));

        // One four-vertex buffer per sprite, tinted through the texture factor, one draw each.
        std::vector<cVertexBuffer*> singles;
        for (const Sprite& s : sprites) {
            auto* vb = new cVertexBuffer(kFvfXyz | kFvfTex1, nullptr, 0);
            const TexturedVertex v[4] = {{s.x, s.y, 0, 0, uv}, {s.x, s.y + size, 0, 0, 0}, {s.x + size, s.y + size, 0, uv, 0},
                                         {s.x + size, s.y, 0, uv, uv}};
            vb->write(0, v, 4);
            singles.push_back(vb);
        }

        auto engineStart = [&] {
            baregl::beginScreenFrame(*graphics, projection, false);
            cDirectGraphics::setWorldMatrix(cMatrix::identity);
            gfx::setTexture(0, texture);
            graphics->screenQuad().indices().bind();
        };
        auto batchDraw = [&] {
            engineStart();
            batch.bind();
            cDirectGraphics::drawIndexedVertexColor(u32(coloured.size()), u32(n * 2));
        };
        auto eachDraw = [&] {
            engineStart();
            for (size_t i = 0; i < singles.size(); ++i) {
                singles[i]->bind();
                cDirectGraphics::drawIndexedTFactor(0, 4, 2, sprites[i].tint);
            }
        };
        auto batchFrame = [&] {
            batchDraw();
            graphics->endFrame();
        };
        auto eachFrame = [&] {
            eachDraw();
            graphics->endFrame();
        };
        baregl::cBareBatch bare;
        bare.addTexture(64, 64, texels.data());
        bare.setQuads(coloured, indices);
        auto bareFrame = [&] { bare.frame(device.window); };

        const std::vector<u32> barePixels = bare.capture();
        const baregl::PixelDifference batchDifference = baregl::comparePixels(baregl::captureEngine(*graphics, batchDraw), barePixels);
        const baregl::PixelDifference eachDifference = baregl::comparePixels(baregl::captureEngine(*graphics, eachDraw), barePixels);
        if (!baregl::samePicture("quads in one batch", batchDifference) || !baregl::samePicture("quads one by one", eachDifference))
            return 1;
        const size_t batchDiffers = batchDifference.beyondTolerance, eachDiffers = eachDifference.beyondTolerance;

        baregl::cFrameTrials bareMs, engineBatch, engineEach;
        for (int trial = 0; trial < kTrials; ++trial) {
            bareMs.add(baregl::timeFrames(bareFrame, kCounts, trial > 0));
            engineBatch.add(baregl::timeFrames(batchFrame, kCounts, trial > 0));
            engineEach.add(baregl::timeFrames(eachFrame, kCounts, trial > 0));
        }
        char label[32];
        std::snprintf(label, sizeof label, "%d %ux%u", n, c.size, c.size);
        auto row = [&](const char* clock, const baregl::cTrials& bareT, const baregl::cTrials& batchT, const baregl::cTrials& eachT) {
            std::printf("%-11s %-5s %12.3f %14.3f %14.3f %10.2f %10.2f", label, clock, bareT.median(), batchT.median(),
                        eachT.median(), batchT.median() / bareT.median(), eachT.median() / bareT.median());
        };
        row("wall", bareMs.wall, engineBatch.wall, engineEach.wall);
        std::printf("   %zu, %zu of %zu lit\n", batchDiffers, eachDiffers, baregl::litPixels(barePixels));
        row("CPU", bareMs.cpu, engineBatch.cpu, engineEach.cpu);
        std::printf("\n");
        for (cVertexBuffer* vb : singles) delete vb;
    }
    gfx::setTexture(0, 0);
    gfx::destroyObject(texture);
    return 0;
}
