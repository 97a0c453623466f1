// Model drawing beside bare OpenGL: a frame of 500 textured, tinted 64 x 64 quads as a busy location
// has them (50 models of one graphics scene over 20 textures, each instance placed by its world
// matrix and drawn through cGModel), and the same quads as a bare OpenGL batch (one buffer, one draw
// per texture) on the same context. Prints ms per frame and the ratio.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/graphics/ModelTestKit.h"
#include "BareGlKit.h"
#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"

namespace {

constexpr int kInstances = 500;
constexpr int kNodes = 50;
constexpr int kTextures = 20;
constexpr baregl::FrameCounts kCounts{10, 60};
constexpr int kTrials = 3;

struct Instance {
    int node;
    float x, y;
    cColor tint;
};

std::vector<Instance> makeInstances() {
    std::vector<Instance> out(kInstances);
    u32 seed = 4242;
    auto next = [&] { return baregl::nextRandom(seed); };
    for (int i = 0; i < kInstances; ++i) {
        out[size_t(i)].node = i % kNodes;
        out[size_t(i)].x = float(next() % (1024 - 64));
        out[size_t(i)].y = float(next() % (768 - 64));
        out[size_t(i)].tint = cColor(float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, 1.0f);
    }
    return out;
}

std::vector<u32> texels(int texture) {
    std::vector<u32> out(64 * 64);
    for (u32 i = 0; i < out.size(); ++i) out[i] = 0xFF000000u | ((i * 2654435761u + u32(texture) * 977u) & 0xFFFFFF);
    return out;
}

// The bare OpenGL side: one program, one buffer of all quads (placed and tinted), one draw per texture.
void setBareQuads(baregl::cBareBatch& bare, const std::vector<Instance>& instances) {
    for (int t = 0; t < kTextures; ++t) {
        const std::vector<u32> pixels = texels(t);
        bare.addTexture(64, 64, pixels.data());
    }
    std::vector<baregl::Quad> quads;
    for (const Instance& s : instances) quads.push_back({s.x, s.y, 64, 64, s.tint.toArgb(), s.node % kTextures});
    bare.setQuadsByTexture(quads);
}

}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("draw models", true, true);
    if (!device.graphics) return device.exitCode;
    cDirectGraphics* graphics = device.graphics;

    // The location's scene: 50 quads at the origin, node i textured with texture i mod 20.
    std::vector<std::unique_ptr<modeltest::cPixelTextureResource>> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>("bench_tex" + std::to_string(t), 64, 64, texels(t)));
    modeltest::cSceneWriter writer;
    for (int n = 0; n < kNodes; ++n)
        writer.addQuads("node" + std::to_string(n), 0, 0, 64, 64, 1,
                        {modeltest::MaterialSpec{0, 2, {"bench_tex" + std::to_string(n % kTextures)}}});
    auto scene = modeltest::sceneResource("bench_location", writer);

    const std::vector<Instance> instances = makeInstances();
    std::vector<std::unique_ptr<cGModel>> models;
    std::vector<cMatrix> placements;
    for (const Instance& s : instances) {
        models.push_back(std::make_unique<cGModel>());
        models.back()->setModel(NamePair(NameId("bench_location"), NameId("node" + std::to_string(s.node))));
        placements.push_back(matrixTranslation(s.x, s.y, 0));
    }
    if (!models.front()->node()) {
        std::printf("the benchmark's scene did not load\n");
        return 1;
    }

    const cMatrix projection = baregl::screenProjection();
    bool drawModels = true;
    auto modelFrame = [&] {
        baregl::beginScreenFrame(*graphics, projection, false);
        for (size_t i = 0; drawModels && i < models.size(); ++i) {
            cDirectGraphics::setWorldMatrix(placements[i]);
            models[i]->draw(instances[i].tint);
        }
        graphics->endFrame();
    };
    baregl::cBareBatch bare;
    setBareQuads(bare, instances);
    bool drawBare = true;
    auto bareFrame = [&] { bare.frame(device.window, drawBare); };

    baregl::printRenderer();
    // Whole frames, and the same frames without the quads (clear and present only): the difference is
    // what drawing the 500 quads costs on each side.
    double bareMs = 1e9, modelMs = 1e9, bareEmpty = 1e9, modelEmpty = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        drawBare = drawModels = true;
        bareMs = std::min(bareMs, baregl::msPerFrame(bareFrame, kCounts));
        modelMs = std::min(modelMs, baregl::msPerFrame(modelFrame, kCounts));
        drawBare = drawModels = false;
        bareEmpty = std::min(bareEmpty, baregl::msPerFrame(bareFrame, kCounts));
        modelEmpty = std::min(modelEmpty, baregl::msPerFrame(modelFrame, kCounts));
    }
    baregl::printHeading(22, "500 models a frame", "cGModel ms");
    baregl::printRow(22, "whole frame", bareMs, modelMs);
    baregl::printRow(22, "frame without quads", bareEmpty, modelEmpty);
    baregl::printRow(22, "the quads alone", bareMs - bareEmpty, modelMs - modelEmpty);
    models.clear();
    return 0;
}
