// Island benchmark: the island minigame with 20 warships under sail (sea, island, two towers, three
// hearts, each ship a hull, a sail and a cannonball; tower 1 switched on, so every ship is tested
// against its spot each frame), per frame the input pass, the minigame's step and the draw through
// the scene, beside the same quads drawn by a bare OpenGL program (one draw per quad, and all in one
// draw) in the same run. Prints medians of ms per frame and the ratios; goal: within 1.5x the bare draw.
// Also the worst of the first frames that show the minigame (drawn first of all), against the steady frame.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchSceneKit.h"
#include "app/cDataResource.h"
#include "minigames/cMinigameL04Island.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "support/BytesAccessor.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"
#include "support/WindowTestKit.h"

namespace {

constexpr int kShips = 20;

// The quads of the island's graphics: name, width, height.
struct Model {
    const char* name;
    float width, height;
};
constexpr Model kModels[] = {{"sea", 1024, 768}, {"island", 360, 240}, {"tower", 50, 80}, {"heart", 34, 30},
                             {"hull", 96, 40},   {"sail", 30, 46},     {"ball", 14, 14}};

const Model& model(const std::string& name) {
    for (const Model& m : kModels)
        if (name == m.name) return m;
    return kModels[0];
}

// One drawn part: its model, its centre and its colour (ARGB).
struct Part {
    const char* model;
    float x, y, z;
    u32 argb;
};

SceneNodeDesc geometry(const std::string& name, const Part& part) {
    SceneNodeDesc node;
    node.type = NameId("geometry");
    node.name = NameId(name);
    node.local.m[3][0] = part.x;
    node.local.m[3][1] = part.y;
    node.local.m[3][2] = part.z;
    for (int c = 0; c < 4; ++c) node.color[c] = float(part.argb >> (c == 3 ? 24 : 16 - 8 * c) & 255) / 255.0f;
    node.resources.push_back({NameId("model"), NamePair(NameId("bench_island"), NameId(part.model))});
    return node;
}

SceneNodeDesc plain(const std::string& name, float x, float y, float z) {
    SceneNodeDesc node;
    node.type = NameId("object");
    node.name = NameId(name);
    node.local.m[3][0] = x;
    node.local.m[3][1] = y;
    node.local.m[3][2] = z;
    return node;
}

const Part kSea{"sea", 512, 384, 100, 0xFF1A4D8Cu};
const Part kIsland{"island", 512, 384, 90, 0xFF4D8C40u};
const Part kTowers[2] = {{"tower", 600, 440, 50, 0xFF9999A6u}, {"tower", 424, 328, 50, 0xFF9999A6u}};
const Part kHearts[3] = {{"heart", 462, 400, 40, 0xFFE62633u}, {"heart", 512, 400, 40, 0xFFE62633u},
                         {"heart", 562, 400, 40, 0xFFE62633u}};
// A ship's parts around its own origin.
const Part kHull{"hull", 0, 0, 40, 0xFF8C5933u};
const Part kSail{"sail", 0, 28, 39, 0xFFF2F2E6u};
const Part kBall{"ball", 36, 14, 45, 0xFF262626u};

SceneNodeDesc islandDescription() {
    SceneNodeDesc root;
    root.children.push_back(geometry("sea", kSea));
    root.children.push_back(geometry("island", kIsland));
    const float spots[2][2] = {{335, 179}, {-274, -143}};
    for (int t = 0; t < 2; ++t) {
        SceneNodeDesc tower = geometry("tower_" + std::to_string(t + 1), kTowers[t]);
        tower.children.push_back(plain("hitbox", spots[t][0], spots[t][1], -20));
        root.children.push_back(tower);
    }
    for (int h = 0; h < 3; ++h) root.children.push_back(geometry("heart_" + std::to_string(h + 1), kHearts[h]));
    return root;
}

// A ship whose course never ends (a long "ship" on an animated part), so it keeps sailing.
SceneNodeDesc shipDescription() {
    SceneNodeDesc root;
    SceneNodeDesc course = plain("course", 0, 0, 0);
    course.type = NameId("window_test_anim");
    course.speeds.push_back({NameId("ship"), 1.0e6f});
    root.children.push_back(course);
    SceneNodeDesc hull = geometry("hull", kHull);
    hull.marker = NameId("zorvi");
    SceneNodeDesc sail = geometry("sail", kSail);
    sail.local.m[3][2] = -1.0f;
    hull.children.push_back(sail);
    root.children.push_back(hull);
    root.children.push_back(plain("ship_cont", kBall.x, kBall.y, 40));
    root.children.push_back(geometry("ship_smoke", kBall));
    return root;
}

// Ship i's place: five columns of four rows over the sea around the island.
float shipX(int i) { return 110.0f + 200.0f * float(i % 5); }
float shipY(int i) { return 140.0f + 170.0f * float(i / 5); }

// The same quads for the bare side, in the order the engine draws them (back to front).
std::vector<baregl::Quad> bareQuads() {
    std::vector<baregl::Quad> quads;
    auto add = [&quads](const Part& part, float dx, float dy) {
        const Model& m = model(part.model);
        quads.push_back({part.x + dx - m.width / 2, part.y + dy - m.height / 2, m.width, m.height, part.argb, 0});
    };
    add(kSea, 0, 0);
    add(kIsland, 0, 0);
    for (const Part& tower : kTowers) add(tower, 0, 0);
    for (int i = 0; i < kShips; ++i) add(kBall, shipX(i), shipY(i));
    for (const Part& heart : kHearts) add(heart, 0, 0);
    for (int i = 0; i < kShips; ++i) {
        add(kHull, shipX(i), shipY(i));
        add(kSail, shipX(i), shipY(i));
    }
    return quads;
}

std::vector<u8> tuning() {
    std::string text = "[mgame_l04]\n";
    const char* const directions[4] = {"ne", "se", "nw", "sw"};
    for (int i = 0; i < kShips; ++i)
        text += "spawn_" + std::to_string(i + 1) + " = 0, " + directions[i % 4] + "\n";
    return std::vector<u8>(text.begin(), text.end());
}

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    registerTextureTypes(*cResourceManager::instance());
    windowtest::registerAnimatedType();

    std::vector<u32> white(4 * 4, 0xFFFFFFFFu);
    auto texture = std::make_unique<modeltest::cPixelTextureResource>("bench_island_tex", 4, 4, white);
    modeltest::cSceneWriter writer;
    for (const Model& m : kModels)
        writer.addQuads(m.name, -m.width / 2, -m.height / 2, m.width, m.height, 1,
                        {modeltest::MaterialSpec{0, 2, {"bench_island_tex"}}});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_island", writer);
    auto islandScene = std::make_unique<cSceneResource>(NameId("mgame_l04"), nullptr);
    islandScene->setRoot(std::make_unique<SceneNodeDesc>(islandDescription()));
    std::vector<std::unique_ptr<cSceneResource>> shipScenes;
    for (const char* direction : {"ne", "se", "nw", "sw"}) {
        shipScenes.push_back(std::make_unique<cSceneResource>(NameId(std::string("mg04island_ship_") + direction), nullptr));
        shipScenes.back()->setRoot(std::make_unique<SceneNodeDesc>(shipDescription()));
    }
    auto settings = std::make_unique<cIniResource>(NameId("minigames"), new cBytesAccessor(tuning()));

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    auto* island = new cMinigameL04Island(NameId("mgame_l04"), scene->camera());
    island->start();
    // Shown after its fade; then one ship a frame until all have sailed out, each moved to its place.
    for (int i = 0; i < 4; ++i) scene->update(0.25f);
    for (int i = 0; i < 2 * kShips && island->sailingShips().size() < size_t(kShips); ++i) scene->update(benchscene::kFrameDt);
    for (size_t i = 0; i < island->sailingShips().size(); ++i) {
        cMatrix place = cMatrix::identity;
        island->sailingShips()[i]->transform().setLocalMatrix(place.makeTranslation({shipX(int(i)), shipY(int(i)), 0}));
    }
    // Tower 1 switched on with a click.
    const int towerX = int(kTowers[0].x), towerY = baregl::kHeight - int(kTowers[0].y);
    benchscene::sweepStep(towerX, towerY, 1);
    scene->update(benchscene::kFrameDt);
    benchscene::sweepStep(towerX, towerY, 3);
    scene->update(benchscene::kFrameDt);

    auto engineFrame = [&] {
        benchscene::dispatchInput();
        benchscene::drawEngineFrame(*graphics);
    };
    benchscene::BareSides bare;
    bare.addTexture(4, 4, white.data());
    bare.setQuads(bareQuads());

    // The first frames that show the minigame: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    baregl::printRenderer();
    std::printf("island: %zu ships sailing, %zu sunk, tower on: %s, state %d; %zu quads a frame\n",
                island->sailingShips().size(), island->dyingShips().size(), island->activeTower() ? "yes" : "no",
                int(island->gameState()), bareQuads().size());
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the minigame", first, times.engine.wall.median());

    delete island;
    return 0;
}
