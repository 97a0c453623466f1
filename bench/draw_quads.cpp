// Quad drawing through the engine's device beside a bare OpenGL program: 1,000 and 5,000 textured,
// tinted 64 x 64 quads a frame at 1024 x 768, on the same context; prints ms per frame and ratios.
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
constexpr int kTrials = 7;  // the three ways take turns; each keeps its best trial (the machine is shared)

struct Sprite {
    float x, y;
    cColor tint;
};

std::vector<Sprite> makeSprites(int n) {
    std::vector<Sprite> sprites(static_cast<size_t>(n));
    u32 seed = 12345;
    auto next = [&] { return baregl::nextRandom(seed); };
    for (Sprite& s : sprites) {
        s.x = float(next() % (1024 - 64));
        s.y = float(next() % (768 - 64));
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
    std::printf("%-7s %14s %14s %14s %10s %10s\n", "quads", "bare GL ms", "engine batch", "engine each", "batch/GL", "each/GL");
    const cMatrix projection = baregl::screenProjection();
    for (int n : {1000, 5000, 1000}) {
        const std::vector<Sprite> sprites = makeSprites(n);

        // All quads in one vertex buffer, tinted by vertex colour, one draw over the shared indices.
        std::vector<baregl::ColouredVertex> coloured;
        std::vector<u16> indices;
        for (const Sprite& s : sprites) baregl::pushQuad(coloured, indices, s.x, s.y, 64, 64, s.tint.toArgb());
        cVertexBuffer batch(kFvfXyz | kFvfDiffuse | kFvfTex1, nullptr, 0);
        batch.write(0, coloured.data(), u32(coloured.size()));

        // One four-vertex buffer per sprite, tinted through the texture factor, one draw each.
        std::vector<cVertexBuffer*> singles;
        for (const Sprite& s : sprites) {
            auto* vb = new cVertexBuffer(kFvfXyz | kFvfTex1, nullptr, 0);
            const TexturedVertex v[4] = {{s.x, s.y, 0, 0, 1}, {s.x, s.y + 64, 0, 0, 0}, {s.x + 64, s.y + 64, 0, 1, 0}, {s.x + 64, s.y, 0, 1, 1}};
            vb->write(0, v, 4);
            singles.push_back(vb);
        }

        auto engineStart = [&] {
            baregl::beginScreenFrame(*graphics, projection, false);
            cDirectGraphics::setWorldMatrix(cMatrix::identity);
            gfx::setTexture(0, texture);
            graphics->screenQuad().indices().bind();
        };
        auto batchFrame = [&] {
            engineStart();
            batch.bind();
            cDirectGraphics::drawIndexedVertexColor(u32(coloured.size()), u32(n * 2));
            graphics->endFrame();
        };
        auto eachFrame = [&] {
            engineStart();
            for (size_t i = 0; i < singles.size(); ++i) {
                singles[i]->bind();
                cDirectGraphics::drawIndexedTFactor(0, 4, 2, sprites[i].tint);
            }
            graphics->endFrame();
        };
        baregl::cBareBatch bare;
        bare.addTexture(64, 64, texels.data());
        bare.setQuads(coloured, indices);
        auto bareFrame = [&] { bare.frame(device.window); };
        double bareMs = 1e9, engineBatch = 1e9, engineEach = 1e9;
        for (int trial = 0; trial < kTrials; ++trial) {
            bareMs = std::min(bareMs, baregl::msPerFrame(bareFrame, kCounts, trial > 0));
            engineBatch = std::min(engineBatch, baregl::msPerFrame(batchFrame, kCounts, trial > 0));
            engineEach = std::min(engineEach, baregl::msPerFrame(eachFrame, kCounts, trial > 0));
        }
        std::printf("%-7d %14.3f %14.3f %14.3f %10.2f %10.2f\n", n, bareMs, engineBatch, engineEach, engineBatch / bareMs,
                    engineEach / bareMs);
        for (cVertexBuffer* vb : singles) delete vb;
    }
    gfx::setTexture(0, 0);
    gfx::destroyObject(texture);
    return 0;
}
