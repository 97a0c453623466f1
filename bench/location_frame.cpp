// Location frame benchmark: a location of 300 clickable quads (20 columns of 15, 40 x 40 each, one
// texture) under the scene camera, with the pointer sweeping over them and clicking now and then.
// Per frame the input pass (SDL events, the input object, the pick ray, the location's hover ray
// test of every clickable object), the scene update with the location's own steps, and the draw
// through the scene, beside the same 300 quads drawn by a bare OpenGL program (one draw per quad,
// and all in one draw). Prints medians of ms per frame and the ratios; goal: within 1.5x the bare draw.
// Also the worst of the first frames that show the room (drawn first of all), against the steady frame.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchSceneKit.h"
#include "game/cGameLocation.h"
#include "platform/PlatformInput.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "scene/SceneNodeDesc.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"

namespace {

// 20 columns of 15 rows, 50 apart, the first centre at (42, 40).
constexpr benchscene::Grid kGrid{20, 15, 42.0f, 50.0f, 40.0f, 50.0f};
constexpr float kSize = 40.0f;

// The location's description: 300 "geometry" nodes drawn by the one quad of the bench scene.
SceneNodeDesc locationDescription() {
    return kGrid.nodes([](int i) {
        SceneNodeDesc node;
        node.type = NameId("geometry");
        node.name = NameId("thing_" + std::to_string(i));
        node.local.m[3][2] = 50.0f;
        node.resources.push_back({NameId("model"), NamePair(NameId("bench_location"), NameId("quad"))});
        node.texts.push_back({NameId("cursor"), std::string("cursor")});
        return node;
    });
}

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());

    std::vector<u32> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[size_t(y) * 32 + size_t(x)] = ((x / 8 + y / 8) % 2) ? 0xFF3060A0u : 0xFFF0C040u;
    auto texture = std::make_unique<modeltest::cPixelTextureResource>("bench_location_tex", 32, 32, pixels);
    modeltest::cSceneWriter writer;
    writer.addQuads("quad", -kSize / 2, -kSize / 2, kSize, kSize, 1,
                    {modeltest::MaterialSpec{0, 2, {"bench_location_tex"}}});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_location", writer);
    auto description = std::make_unique<cSceneResource>(NameId("bench_location_room"), nullptr);
    description->setRoot(std::make_unique<SceneNodeDesc>(locationDescription()));

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    auto* location = new cGameLocation(NameId("bench_location_room"), nullptr);
    location->setParent(scene->camera());
    int clickable = 0;
    for (cGameObject* child : location->children()) {
        child->setEnabled(true);
        child->transform().collision().setLocalBox(cBox({-kSize / 2, -kSize / 2, -1.0f}, {kSize / 2, kSize / 2, 1.0f}));
        ++clickable;
    }
    // Without a game the location is no current one, so it fades in over half a second first.
    location->run();
    for (int i = 0; i < 4; ++i) scene->update(0.25f);
    if (location->state() != cSceneWindow::kShown) std::printf("the location is not shown\n");

    // The pointer visits the objects in turn, a few frames each, pressing on the second frame and
    // releasing on the fourth, then moves over the gap beside it.
    int step = 0;
    int hovered = 0;
    auto inputPass = [&] {
        kGrid.sweep(step, 24, 0);
        hovered += location->hoveredObject() != nullptr;
        ++step;
    };
    auto engineFrame = [&] {
        inputPass();
        benchscene::drawEngineFrame(*graphics);
    };

    benchscene::BareSides bare;
    bare.addTexture(32, 32, pixels.data());
    bare.setQuads(kGrid.quads(kSize, kSize));

    // The first frames that show the room: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    const double inputUs = benchscene::cpuUsPerCall(inputPass, 5000);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    baregl::printRenderer();
    std::printf("location: %d clickable objects, hovered in %d of %d input passes; input pass alone: %.2f us (CPU)\n",
                clickable, hovered, step, inputUs);
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the room", first, times.engine.wall.median());

    delete location;
    return 0;
}
