// Hidden-object search benchmark: a location holding 60 hidden items (12 columns of 5, 40 x 40 each,
// one texture) searched through the game panel's text list, with the pointer moving over the
// gaps between the items and pressing there now and then, so that every press runs the search's
// hit test of all 60 items and counts a miss. Per frame the input pass (the location's pick and
// the search's click test), the scene update (the panel, the search and its strategy) and the draw,
// beside the same 60 quads drawn by a bare OpenGL program (one draw per quad, and all in one draw).
// Prints medians of ms per frame and the ratios; goal: within 1.5x the bare draw.
// Also the worst of the first frames that show the room (drawn first of all), against the steady frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchGameKit.h"
#include "BenchSceneKit.h"
#include "app/cScriptServer.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "game/cProfileManager.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "scene/SceneNodeDesc.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"
#include "support/WindowTestKit.h"

namespace {

// 12 columns of 5 rows, 80 apart, the first centre at (72, 200).
constexpr benchscene::Grid kGrid{12, 5, 72.0f, 80.0f, 200.0f, 80.0f};
constexpr float kSize = 40.0f;

// The location's description: 60 "geometry" items drawn by the one quad of the bench scene, six
// kinds of ten (their names give the list's kinds).
SceneNodeDesc locationDescription() {
    return kGrid.nodes([](int i) {
        SceneNodeDesc node;
        node.type = NameId("geometry");
        node.name = NameId("kind" + std::to_string(i % 6) + "_" + std::to_string(i));
        node.local.m[3][2] = 50.0f;
        node.resources.push_back({NameId("model"), NamePair(NameId("bench_hidden"), NameId("quad"))});
        return node;
    });
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());

    // The game over a scratch folder, with a profile whose state holds the search's record.
    benchgame::ScratchGame scratch;
    cGameState* state = scratch.state();
    if (!state) return 1;

    std::vector<u32> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[size_t(y) * 32 + size_t(x)] = ((x / 8 + y / 8) % 2) ? 0xFF3060A0u : 0xFFF0C040u;
    auto texture = std::make_unique<modeltest::cPixelTextureResource>("bench_hidden_tex", 32, 32, pixels);
    modeltest::cSceneWriter writer;
    writer.addQuads("quad", -kSize / 2, -kSize / 2, kSize, kSize, 1, {modeltest::MaterialSpec{0, 2, {"bench_hidden_tex"}}});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_hidden", writer);
    windowtest::SceneDescriptions scenes;
    scenes.add("games_panel", R"(<s><object name="inv_panel"/><object name="ispy_panel"/></s>)");
    scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/>
        <text name="ispy_text_4"/><text name="ispy_text_5"/><text name="ispy_text_6"/></s>)");
    auto description = std::make_unique<cSceneResource>(NameId("bench_hidden_room"), nullptr);
    description->setRoot(std::make_unique<SceneNodeDesc>(locationDescription()));

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    state->panelShown = true;
    auto* panel = new cGamePanel(NameId("games_panel"), &scene->root());
    panel->show();
    auto* location = new cGameLocation(NameId("bench_hidden_room"), nullptr);
    location->setParent(scene->camera());
    cIspyState& record = state->hiddenObjectScenes["bench_hidden_room"];
    for (cGameObject* child : location->children()) {
        child->setEnabled(true);
        child->transform().collision().setLocalBox(cBox({-kSize / 2, -kSize / 2, -1.0f}, {kSize / 2, kSize / 2, 1.0f}));
        record.itemPaths.push_back(child->name().toString());
    }
    location->run();
    for (int i = 0; i < 4; ++i) scene->update(0.25f);
    cIspyController* search = panel->ispySearch();
    if (location->state() != cSceneWindow::kShown || !search->isRunning())
        std::printf("the location is not shown or its search does not run\n");

    // Found items flying to the panel with their trails are measured by bench/item_flights.cpp, not here.

    // The pointer visits the gaps beside the items in turn, pressing on the second pass and
    // releasing on the fourth: every press tests all items and finds none.
    int step = 0;
    int pressed = 0;
    auto inputPass = [&] {
        const int target = (step / 6) % kGrid.cells();
        benchscene::sweepStep(int(kGrid.x(target) + kGrid.stepX / 2), baregl::kHeight - int(kGrid.y(target)), step % 6);
        pressed += (step % 6) == 1;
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
    std::printf("search: %zu items to find, %d presses, %d misses counted, %zu still to find; input pass alone: %.2f us (CPU)\n",
                record.itemPaths.size(), pressed, search->missCount(), search->items().size(), inputUs);
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the room", first, times.engine.wall.median());

    search->reset();
    delete location;
    // The panel goes before the scene resources above it draws from; left to the scene's own end at
    // exit, its strip would release models of resources freed by then.
    delete panel;
    return 0;
}
