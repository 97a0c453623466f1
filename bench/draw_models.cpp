// Model drawing beside bare OpenGL: a frame of 500 textured, tinted quads as a busy location has
// them (50 models of one graphics scene over 20 textures, each instance placed by its world matrix
// and drawn through cGModel), and the same quads drawn by bare OpenGL from one buffer on the same
// context, two ways: in the models' order, one draw per run of quads sharing a texture (what a bare
// program must do to overlap them as the engine does), and grouped by texture (one draw per
// texture, which stacks overlapping quads in another order); 64 x 64 quads, and 2 x 2 ones where the
// cost of each draw decides. Checks that the engine and the bare side in order give the same pixels,
// then prints medians of ms per frame and the engine's ratio to each bare way.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "support/ModelTestKit.h"

namespace {

constexpr int kInstances = 500;
constexpr int kNodes = 50;
constexpr int kTextures = 20;
constexpr baregl::FrameCounts kCounts{10, 60};
constexpr int kTrials = 5;  // the ways take turns; each reports its median trial

struct Instance {
    int node;
    float x, y;
    cColor tint;
};

std::vector<Instance> makeInstances(u32 size) {
    std::vector<Instance> out(kInstances);
    u32 seed = 4242;
    auto next = [&] { return baregl::nextRandom(seed); };
    for (int i = 0; i < kInstances; ++i) {
        out[size_t(i)].node = i % kNodes;
        out[size_t(i)].x = float(next() % (1024 - size));
        out[size_t(i)].y = float(next() % (768 - size));
        out[size_t(i)].tint = cColor(float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, 1.0f);
    }
    return out;
}

// A size x size texture: each quad shows one texel a pixel, so both sides sample texel centres.
std::vector<u32> texels(int texture, u32 size) {
    std::vector<u32> out(size_t(size) * size);
    for (u32 i = 0; i < out.size(); ++i) out[i] = 0xFF000000u | ((i * 2654435761u + u32(texture) * 977u) & 0xFFFFFF);
    return out;
}

// The bare OpenGL side: one program, one buffer of all quads (placed and tinted), one draw per
// texture, or (inOrder) in the instances' order, one draw per run of quads sharing a texture.
void setBareQuads(baregl::cBareBatch& bare, const std::vector<Instance>& instances, u32 size, bool inOrder = false) {
    for (int t = 0; t < kTextures; ++t) {
        const std::vector<u32> pixels = texels(t, size);
        bare.addTexture(int(size), int(size), pixels.data());
    }
    const float side = float(size);
    std::vector<baregl::Quad> quads;
    for (const Instance& s : instances) quads.push_back({s.x, s.y, side, side, s.tint.toArgb(), s.node % kTextures});
    if (inOrder)
        bare.setQuadsInTextureRuns(quads);
    else
        bare.setQuadsByTexture(quads);
}

// One case: 500 models of size x size quads against the bare batch; false when the scene did not load.
bool runCase(const baregl::Device& device, u32 size) {
    cDirectGraphics* graphics = device.graphics;
    const std::string tag = std::to_string(size);
    const float side = float(size);

    // The location's scene: 50 quads at the origin, node i textured with texture i mod 20.
    std::vector<std::unique_ptr<modeltest::cPixelTextureResource>> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>("bench_tex" + tag + "_" + std::to_string(t), size,
                                                                              size, texels(t, size)));
    modeltest::cSceneWriter writer;
    for (int n = 0; n < kNodes; ++n)
        writer.addQuads("node" + std::to_string(n), 0, 0, side, side, 1,
                        {modeltest::MaterialSpec{0, 2, {"bench_tex" + tag + "_" + std::to_string(n % kTextures)}}});
    const std::string location = "bench_location" + tag;
    auto scene = modeltest::sceneResource(location, writer);

    const std::vector<Instance> instances = makeInstances(size);
    std::vector<std::unique_ptr<cGModel>> models;
    std::vector<cMatrix> placements;
    for (const Instance& s : instances) {
        models.push_back(std::make_unique<cGModel>());
        models.back()->setModel(NamePair(NameId(location), NameId("node" + std::to_string(s.node))));
        placements.push_back(matrixTranslation(s.x, s.y, 0));
    }
    if (!models.front()->node()) {
        std::printf("the benchmark's scene did not load\n");
        return false;
    }

    const cMatrix projection = baregl::screenProjection();
    bool drawModels = true;
    auto modelDraw = [&] {
        baregl::beginScreenFrame(*graphics, projection, false);
        for (size_t i = 0; drawModels && i < models.size(); ++i) {
            cDirectGraphics::setWorldMatrix(placements[i]);
            models[i]->draw(instances[i].tint);
        }
    };
    auto modelFrame = [&] {
        modelDraw();
        graphics->endFrame();
    };
    baregl::cBareBatch grouped, ordered;
    setBareQuads(grouped, instances, size);
    setBareQuads(ordered, instances, size, true);
    bool drawBare = true;
    auto groupedFrame = [&] { grouped.frame(device.window, drawBare); };
    auto orderedFrame = [&] { ordered.frame(device.window, drawBare); };

    // Grouped by texture, the bare side stacks overlapping quads in another order: the pixels are
    // compared with the bare side in the models' order.
    const std::vector<u32> barePixels = ordered.capture();
    const baregl::PixelDifference difference = baregl::comparePixels(baregl::captureEngine(*graphics, modelDraw), barePixels);
    if (!baregl::samePicture("models", difference)) return false;

    // Whole frames, and the same frames without the quads (clear and present only): the difference is
    // what drawing the 500 quads costs on each side.
    baregl::cFrameTrials groupedMs, orderedMs, modelMs, groupedEmpty, orderedEmpty, modelEmpty;
    for (int trial = 0; trial < kTrials; ++trial) {
        drawBare = drawModels = true;
        groupedMs.add(baregl::timeFrames(groupedFrame, kCounts));
        orderedMs.add(baregl::timeFrames(orderedFrame, kCounts));
        modelMs.add(baregl::timeFrames(modelFrame, kCounts));
        drawBare = drawModels = false;
        groupedEmpty.add(baregl::timeFrames(groupedFrame, kCounts));
        orderedEmpty.add(baregl::timeFrames(orderedFrame, kCounts));
        modelEmpty.add(baregl::timeFrames(modelFrame, kCounts));
    }
    const std::string title = "500 models, " + tag + "x" + tag;
    std::printf("%s: pixels differing by more than rounding %zu of %zu lit; bare GL draws a frame: %zu in order, %zu "
                "grouped by texture\n",
                title.c_str(), difference.beyondTolerance, baregl::litPixels(barePixels), ordered.drawCount(),
                grouped.drawCount());
    std::printf("%-26s %12s %12s %12s %10s %10s\n", title.c_str(), "in order ms", "grouped ms", "cGModel ms",
                "/in order", "/grouped");
    auto row = [](const std::string& label, double inOrder, double byTexture, double model) {
        std::printf("%-26s %12.3f %12.3f %12.3f %10.2f %10.2f\n", label.c_str(), inOrder, byTexture, model,
                    model / inOrder, model / byTexture);
    };
    auto rows = [&](const char* clock, const baregl::cTrials& inOrder, const baregl::cTrials& byTexture,
                    const baregl::cTrials& model, const baregl::cTrials& inOrderNone, const baregl::cTrials& byTextureNone,
                    const baregl::cTrials& modelNone) {
        row(std::string("whole frame, ") + clock, inOrder.median(), byTexture.median(), model.median());
        row(std::string("without quads, ") + clock, inOrderNone.median(), byTextureNone.median(), modelNone.median());
        row(std::string("the quads alone, ") + clock, inOrder.median() - inOrderNone.median(),
            byTexture.median() - byTextureNone.median(), model.median() - modelNone.median());
    };
    rows("wall", orderedMs.wall, groupedMs.wall, modelMs.wall, orderedEmpty.wall, groupedEmpty.wall, modelEmpty.wall);
    rows("CPU", orderedMs.cpu, groupedMs.cpu, modelMs.cpu, orderedEmpty.cpu, groupedEmpty.cpu, modelEmpty.cpu);
    models.clear();
    return true;
}

}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("draw models", true, true);
    if (!device.graphics) return device.exitCode;
    baregl::installGameHooks();
    baregl::printRenderer();
    for (u32 size : {64u, 2u})
        if (!runCase(device, size)) return 1;
    return 0;
}
