// Button window benchmark: a window of 50 buttons (5 rows of 10, 80 x 32 each, a 2 x 2 sprite sheet)
// under the scene camera, with the pointer sweeping over them and clicking now and then. Per frame
// the input pass (SDL events, the input object, the camera's pick ray, every button's hit test and
// state step), the scene update and the draw through the scene, beside the same 50 quads drawn by a
// bare OpenGL program (one draw per quad, and all in one draw). Prints medians of ms per frame and
// the ratios; goal: input + update + draw within 1.5x the bare draw.
// Also the worst of the first frames that show the window (drawn first of all), against the steady frame.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchSceneKit.h"
#include "platform/PlatformInput.h"
#include "scene/cButton.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"

namespace {

// 10 columns of 5 rows, 90 and 60 apart, the first centre at (112, 200).
constexpr benchscene::Grid kGrid{10, 5, 112.0f, 90.0f, 200.0f, 60.0f};
constexpr float kButtonW = 80.0f, kButtonH = 32.0f;

// The window's description: 50 "button" nodes, each placed at its cell and drawn by the sheet node.
SceneNodeDesc windowDescription() {
    return kGrid.nodes([](int i) {
        SceneNodeDesc b;
        b.type = NameId("button");
        b.name = NameId("button_" + std::to_string(i));
        b.resources.push_back({NameId("model"), NamePair(NameId("bench_buttons"), NameId("sheet"))});
        return b;
    });
}

// Counts the clicks the buttons report.
struct ClickCounter {
    int clicks = 0;
    static void onClick(ClickCounter* c, cGameObject*) { ++c->clicks; }
};

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());

    // A 64 x 32 sheet of four coloured cells and a graphics scene with one 80 x 32 quad around
    // its centre that shows one cell of it.
    std::vector<u32> sheet(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            static const u32 cells[4] = {0xFF3060A0u, 0xFF50A0F0u, 0xFFF0C040u, 0xFF808080u};
            sheet[size_t(y) * 64 + size_t(x)] = cells[(y / 16) * 2 + x / 32];
        }
    auto texture = std::make_unique<modeltest::cPixelTextureResource>("bench_button_sheet", 64, 32, sheet);
    modeltest::cSceneWriter writer;
    writer.addQuads("sheet", -kButtonW / 2, -kButtonH / 2, kButtonW, kButtonH, 1,
                    {modeltest::MaterialSpec{0, 2, {"bench_button_sheet"}}});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_buttons", writer);

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    auto window = std::make_unique<cGameObject>(NameId("bench_window"), scene->camera());
    window->initFromDescription(windowDescription());
    ClickCounter counter;
    const cSharedPtr<cDelegateBase> onClick(new cFunctionDelegate(&ClickCounter::onClick, &counter));
    int buttons = 0;
    for (cGameObject* child : window->children())
        if (dynamic_cast<cButton*>(child)) {
            child->setEventHandler(cButtonBase::onClickName(), onClick);
            ++buttons;
        }

    // The pointer visits the buttons in turn, a few frames each, pressing on the second frame and
    // releasing on the fourth, then moves over the gap between rows.
    int step = 0;
    auto inputPass = [&] {
        kGrid.sweep(step, 0, -30);
        ++step;
    };
    auto engineFrame = [&] {
        inputPass();
        benchscene::drawEngineFrame(*graphics);
    };

    // The bare side: the same 50 quads with the sheet, one draw each, and all in one draw.
    benchscene::BareSides bare;
    bare.addTexture(64, 32, sheet.data());
    bare.setQuads(kGrid.quads(kButtonW, kButtonH));

    // The first frames that show the window: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
    // Both sides cover the same pixels (the cells differ by state, so only coverage is compared).
    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    // The input pass alone (no GL), timed over many frames.
    const double inputUs = benchscene::cpuUsPerCall(inputPass, 20000);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    baregl::printRenderer();
    std::printf("window: %d buttons, %d clicks seen; input pass alone: %.2f us per frame (CPU)\n", buttons,
                counter.clicks, inputUs);
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the window", first, times.engine.wall.median());

    window.reset();
    return 0;
}
