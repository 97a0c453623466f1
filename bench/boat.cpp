// Boat minigame frame benchmark: the boat minigame with one stage of 20 live hazards (four each of
// the plain hazard, the shelf, the shark, the whirlpool and the octopus, 60 x 60 each), its buoy and
// the boat held in a whirlpool's pull while every octopus chases it, under the scene camera. Per frame
// the input pass (SDL events, the input object, the pick ray, the boat's input), the scene update
// (the level's hazard tests, the whirlpool's pull, the octopus chase, the checkpoint's contact test)
// and the draw through the scene, beside the same 23 quads drawn by a bare OpenGL program (one draw
// per quad, and all in one draw). Prints medians of ms per frame and the ratios; goal: within 1.5x the
// bare draw.
// Also the worst of the first frames that show the minigame (drawn first of all), against the steady frame.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchSceneKit.h"
#include "minigames/boat/cBoat.h"
#include "minigames/boat/cBoatLevel.h"
#include "minigames/boat/cBoatOctopus.h"
#include "minigames/boat/cBoatWhirlpool.h"
#include "minigames/cMinigameL03Boat.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "scene/SceneNodeDesc.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"

namespace {

// 5 columns of 4 rows, 180 and 150 apart, the first centre at (150, 150); the column is the kind.
constexpr benchscene::Grid kGrid{5, 4, 150.0f, 180.0f, 150.0f, 150.0f};
constexpr float kSize = 60.0f;
constexpr float kBoatW = 44.0f, kBoatH = 20.0f;
const char* const kKinds[5] = {"mg03b_hazard", "mg03b_shelf", "mg03b_shark", "mg03b_whirlpool", "mg03b_octopus"};
// The buoy stands between the rows, out of every hazard's way.
constexpr float kBuoyX = 960.0f, kBuoyY = 700.0f;

SceneNodeDesc node(const char* type, const std::string& name, float x, float y, float z, const char* model) {
    SceneNodeDesc n;
    n.type = NameId(type);
    n.name = NameId(name);
    n.local.m[3][0] = x;
    n.local.m[3][1] = y;
    n.local.m[3][2] = z;
    if (model) n.resources.push_back({NameId("model"), NamePair(NameId("bench_boat"), NameId(model))});
    return n;
}

// The minigame's description: one stage with the sea, the spawn, the buoy and the 20 hazards (each
// but the shelf shown by a child quad), and the boat.
SceneNodeDesc minigameDescription() {
    SceneNodeDesc level = node("mg03b_level", "stage", 0, 0, 0, nullptr);
    level.texts.push_back({NameId("stage"), "1"});
    level.children.push_back(node("geometry", "sea", 512, 384, 120, "sea"));
    level.children.push_back(node("object", "spawn", 0, 0, 0, nullptr));
    level.children.back().marker = NameId("spawn");
    level.children.push_back(node("mg03b_checkpoint", "buoy", kBuoyX, kBuoyY, 60, "thing"));
    SceneNodeDesc hazards = kGrid.nodes([](int i) {
        const int kind = i % 5;
        SceneNodeDesc hazard = node(kKinds[kind], "hazard_" + std::to_string(i), 0, 0, 60, kind == 1 ? "thing" : nullptr);
        if (kind != 1) hazard.children.push_back(node("geometry", "look", 0, 0, 0, "thing"));
        return hazard;
    });
    for (SceneNodeDesc& hazard : hazards.children) {
        hazard.local.m[3][2] = 60.0f;
        level.children.push_back(std::move(hazard));
    }
    SceneNodeDesc root;
    root.children.push_back(std::move(level));
    root.children.push_back(node("mg03b_boat", "boat", 0, 0, 20, "hull"));
    return root;
}

void setFloat(cGameObject* object, const char* key, float value) {
    object->properties().find(std::string(key))->setFloat(value);
}

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());
    registerBoatObjectTypes(*cGameScene::instance());

    std::vector<u32> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[size_t(y) * 32 + size_t(x)] = ((x / 8 + y / 8) % 2) ? 0xFF3060A0u : 0xFFF0C040u;
    auto texture = std::make_unique<modeltest::cPixelTextureResource>("bench_boat_tex", 32, 32, pixels);
    modeltest::cSceneWriter writer;
    const modeltest::MaterialSpec material{0, 2, {"bench_boat_tex"}};
    writer.addQuads("sea", -512.0f, -384.0f, 1024.0f, 768.0f, 1, {material});
    writer.addQuads("thing", -kSize / 2, -kSize / 2, kSize, kSize, 1, {material});
    writer.addQuads("hull", -kBoatW / 2, -kBoatH / 2, kBoatW, kBoatH, 1, {material});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_boat", writer);
    auto description = std::make_unique<cSceneResource>(NameId("mgame_bench_boat"), nullptr);
    description->setRoot(std::make_unique<SceneNodeDesc>(minigameDescription()));

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    auto* minigame = new cMinigameL03Boat(NameId("mgame_bench_boat"), scene->camera());
    cBoat* boat = minigame->boat();
    cBoatLevel* level = minigame->levels().empty() ? nullptr : minigame->levels().front();
    if (!boat || !level) {
        std::printf("the boat minigame did not build\n");
        return 1;
    }
    // Every hazard live and none ending the play: the whirlpools pull with no force, the octopuses
    // see the boat from anywhere and crawl after it.
    const cBox square({-kSize / 2, -kSize / 2, -1.0f}, {kSize / 2, kSize / 2, 1.0f});
    cGameObject* firstWhirlpool = nullptr;
    for (cGameObject* child : level->children()) {
        child->transform().collision().setLocalBox(square);
        if (dynamic_cast<cBoatWhirlpool*>(child)) {
            setFloat(child, "force", 0.0f);
            setFloat(child, "acceleration", 0.0f);
            if (!firstWhirlpool) firstWhirlpool = child;
        } else if (dynamic_cast<cBoatOctopus*>(child)) {
            setFloat(child, "scan_distance", 5000.0f);
            setFloat(child, "acceleration", 0.001f);
            setFloat(child, "top_velocity", 0.002f);
        }
    }
    // The spawn point inside the first whirlpool, a little off its centre.
    cGameObject* spawn = level->findChild(std::string("spawn"));
    const cVec3 pool = firstWhirlpool->transform().world().row3();
    spawn->transform().setWorldMatrix(cMatrix().makeTranslation({pool.x + 12.0f, pool.y, 0.0f}));
    minigame->start();
    for (int i = 0; i < 40; ++i) scene->update(0.05f);
    const bool playing = minigame->gameState() == cBoatGameControl::kPlaying && boat->isMoving();

    // The pointer circles over the sea; no button is pressed, so the boat stays in the pull.
    int step = 0;
    auto inputPass = [&] {
        benchscene::sweepStep(300 + (step % 200), 300 + (step % 120), 0);
        ++step;
    };
    auto engineFrame = [&] {
        inputPass();
        benchscene::drawEngineFrame(*graphics);
    };

    // The bare side: the sea, the 20 hazards, the buoy and the boat, farthest first.
    benchscene::BareSides bare;
    bare.addTexture(32, 32, pixels.data());
    std::vector<baregl::Quad> quads{{0.0f, 0.0f, 1024.0f, 768.0f, 0xFFFFFFFFu, 0}};
    for (const baregl::Quad& q : kGrid.quads(kSize, kSize)) quads.push_back(q);
    quads.push_back({kBuoyX - kSize / 2, kBuoyY - kSize / 2, kSize, kSize, 0xFFFFFFFFu, 0});
    const cVec3 at = boat->getPosition();
    quads.push_back({at.x - kBoatW / 2, at.y - kBoatH / 2, kBoatW, kBoatH, 0xFFFFFFFFu, 0});
    bare.setQuads(quads);

    // The first frames that show the minigame: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    const double inputUs = benchscene::cpuUsPerCall(inputPass, 5000);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    int chasing = 0, captured = 0;
    for (cGameObject* child : level->children()) {
        if (auto* octopus = dynamic_cast<cBoatOctopus*>(child)) chasing += octopus->mode() == cBoatOctopus::kChasing;
        if (auto* whirlpool = dynamic_cast<cBoatWhirlpool*>(child)) captured += whirlpool->captured() != nullptr;
    }
    baregl::printRenderer();
    std::printf("boat minigame: %s, %zu hazards live, %d octopuses chasing, %d whirlpool pulling; "
                "input pass alone: %.2f us (CPU)\n",
                playing && minigame->gameState() == cBoatGameControl::kPlaying ? "playing" : "NOT PLAYING",
                level->hazards().size(), chasing, captured, inputUs);
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the minigame", first, times.engine.wall.median());

    delete minigame;
    return 0;
}
