// Game panel benchmark: the panel with a full inventory strip (eight places, six in view behind the
// strip's clip rectangle, each item its own 64 x 64 picture) under the scene camera, with the pointer
// sweeping along the strip (hover growth, tooltips asked for) and taking and dropping an item now
// and then. The panel sits under the scene root, as in the game. Per frame the input pass, the panel's and the scene's update and the draw through the
// scene, beside the same six item quads drawn by a bare OpenGL program (one draw per quad, and all in
// one draw). Prints medians of ms per frame and the ratios; goal: within 1.5x the bare draw.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchSceneKit.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "support/InputEventKit.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"
#include "support/SceneTestKit.h"

namespace {

constexpr int kPlaces = 8;
constexpr float kItem = 64.0f, kFirstX = 250.0f, kStep = 90.0f, kStripY = 55.0f;
const char* const kItems[kPlaces] = {"key", "rope", "lamp", "coin", "gem", "map_piece", "feather", "candle"};

std::string panelXml() {
    std::string places;
    for (int i = 0; i < kPlaces; ++i)
        places += "<inventory name=\"place_" + std::to_string(i + 1) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
                  std::to_string(kFirstX + kStep * float(i)) + " " + std::to_string(kStripY) +
                  " 0\"><object name=\"selection\"/></inventory>";
    return "<s><object name=\"inv_panel\"><clip_rect name=\"clip_rect\" model=\"inventory.clip\" "
           "local=\"1 0 0 0 1 0 0 0 1 475 55 0\"><object name=\"strip\" local=\"1 0 0 0 1 0 0 0 1 -475 -55 0\">" +
           places + "</object></clip_rect></object></s>";
}

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());
    registerInventoryType(*cGameScene::instance());

    // One 32 x 32 texture of its own colour per item, and the graphics scene "inventory" with one
    // 64 x 64 quad per item around its centre, and the strip's 540 x 100 window.
    std::vector<std::unique_ptr<modeltest::cPixelTextureResource>> textures;
    std::vector<std::vector<u32>> pixels;
    modeltest::cSceneWriter writer;
    for (int i = 0; i < kPlaces; ++i) {
        const u32 argb = 0xFF000000u | (u32(40 + 25 * i) << 16) | (u32(200 - 20 * i) << 8) | u32(60 + 20 * i);
        pixels.emplace_back(32 * 32, argb);
        const std::string texture = std::string("bench_item_") + kItems[i];
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>(texture, 32, 32, pixels.back()));
        writer.addQuads(kItems[i], -kItem / 2, -kItem / 2, kItem, kItem, 1, {modeltest::MaterialSpec{0, 2, {texture}}});
    }
    writer.addQuads("clip", -270.0f, -50.0f, 540.0f, 100.0f, 1, {});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("inventory", writer);

    auto* description = new cSceneResource(NameId("bench_games_panel"), nullptr);
    description->setRoot(std::make_unique<SceneNodeDesc>(scenetest::fromXml(panelXml())));

    cGameState state;
    state.onLoaded();
    for (const char* item : kItems) state.inventory.push_back({item, 1});

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    auto* panel = new cGamePanel(NameId("bench_games_panel"), &scene->root());
    panel->show();
    const size_t shown = panel->strip().items().size();

    // The pointer walks along the six visible places, a few frames each; every eighth place it takes
    // the item, and a right click drops it again.
    int step = 0;
    auto inputPass = [&] {
        const int place = (step / 4) % 6;
        const int x = int(kFirstX + kStep * float(place)), y = 768 - int(kStripY);
        inputtest::sendMotion(x, y);
        if (step % 32 == 1) inputtest::sendButton(SDL_BUTTON_LEFT, true, x, y);
        if (step % 32 == 2) inputtest::sendButton(SDL_BUTTON_LEFT, false, x, y);
        if (step % 32 == 17) inputtest::sendButton(SDL_BUTTON_RIGHT, true, x, y);
        if (step % 32 == 18) inputtest::sendButton(SDL_BUTTON_RIGHT, false, x, y);
        benchscene::dispatchInput();
        ++step;
    };
    auto engineFrame = [&] {
        inputPass();
        benchscene::drawEngineFrame(*graphics);
    };

    // The bare side: the six item pictures in view, one draw each, and all in one draw.
    std::vector<baregl::Quad> quads;
    benchscene::BareSides bare;
    for (int i = 0; i < 6; ++i) {
        bare.addTexture(32, 32, pixels[size_t(i)].data());
        quads.push_back({kFirstX + kStep * float(i) - kItem / 2, kStripY - kItem / 2, kItem, kItem, 0xFFFFFFFFu, i});
    }
    bare.setQuads(quads);

    // New items fade in over half a second: a second of frames first, the pointer kept away.
    for (int i = 0; i < 60; ++i) benchscene::drawEngineFrame(*graphics);
    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    baregl::printRenderer();
    std::printf("strip: %zu items shown of %d stored, %zu in the pool\n", shown, kPlaces, panel->strip().pool().size());
    benchscene::printComparison(lit, times);

    delete panel;
    delete description;
    return 0;
}
