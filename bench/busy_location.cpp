// Busy location frame benchmark: everything a hidden-object location can have going on at once. A
// 1024 x 768 background, 60 hidden items (12 columns of 5, 40 x 40) searched through the game
// panel's text list, the panel's full inventory strip (six of eight 64 x 64 items in view), a
// particle effect of four emitters over the room, and 20 found items flying to the strip with their
// trails (a flight that has landed and faded is replaced by a new one). Per frame the input pass
// (the pointer over the gaps between the items, pressing now and then: a miss each), the scene
// update and the draw, beside the same quads (the background, the items, the strip, the live
// particles and the flights with their trails where they are) drawn by a bare OpenGL program (one
// draw per quad, and all in one draw per texture), in the same run. Prints medians of ms per frame
// and the ratios; goal: within 1.5x the bare draw. Also the worst of the room's first frames
// against the median.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchParticleKit.h"
#include "BenchGameKit.h"
#include "BenchSceneKit.h"
#include "app/cScriptServer.h"
#include "core/FileSystem.h"
#include "core/Random.h"
#include "core/cByteWriter.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "game/FlyingItem.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "game/cProfileManager.h"
#include "scene/cGameScene.h"
#include "scene/cParticleComponent.h"
#include "scene/cParticleResource.h"
#include "scene/cParticlesObject.h"
#include "scene/cSceneResource.h"
#include "scene/SceneNodeDesc.h"
#include "support/ModelTestKit.h"
#include "support/SampleScreen.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

namespace {

// The hidden items: 12 columns of 5 rows, 80 apart, the first centre at (72, 200).
constexpr benchscene::Grid kGrid{12, 5, 72.0f, 80.0f, 200.0f, 80.0f};
constexpr float kSize = 40.0f;
// The strip: eight places 90 apart from x 250 at y 55, six of them in view.
constexpr int kPlaces = 8;
constexpr float kItem = 64.0f, kFirstX = 250.0f, kStep = 90.0f, kStripY = 55.0f;
const char* const kItems[kPlaces] = {"key", "rope", "lamp", "coin", "gem", "map_piece", "feather", "candle"};
constexpr int kFlights = 20;
constexpr int kEmitters = 4;

// Effect files of the "particles" resource format, as the particle tools write them.
// One emitter: particles living `life` seconds, `rate` a second, drifting by up to drift a second,
// of the given size, in one colour.
void writeEmitter(cByteWriter& out, float life, u32 rate, float drift, float size, const char* texture) {
    benchparticles::writeEmitter(out, {.life = life, .perSecond = rate, .drift = drift, .size = size, .sharedRandom = true,
                                       .colour = {1.0f, 0.9f, 0.5f, 1.0f}, .texture = texture});
}

// The trail of a flight: one emitter in a small box around the picture, size 6.
std::vector<u8> trailFile() {
    cByteWriter out;
    out.u32le(1).string("default").string("main").floatle(0.0f).u32le(1);
    out.u32le(3);
    for (float v : {-6.0f, -6.0f, 0.0f, 6.0f, 6.0f, 0.0f, 0.0f}) out.floatle(v);
    out.u32le(1);
    writeEmitter(out, 0.4f, 60, 15.0f, 6.0f, "bench_busy_spark");
    return std::move(out.data());
}

// The room's effect "dust": four emitters, each in a 200 x 150 box, 100 particles a second living
// a second, size 8.
std::vector<u8> dustFile() {
    cByteWriter out;
    out.u32le(1).string("dust").string("run").floatle(0.0f).u32le(1);
    out.u32le(3);
    for (float v : {-100.0f, -75.0f, 0.0f, 100.0f, 75.0f, 0.0f, 0.0f}) out.floatle(v);
    out.u32le(kEmitters);
    for (int e = 0; e < kEmitters; ++e) writeEmitter(out, 1.0f, 100, 20.0f, 8.0f, "bench_busy_spark");
    return std::move(out.data());
}

// The room: the background, the 60 items (six kinds of ten, their names give the list's kinds) and
// one particle object per emitter place.
SceneNodeDesc locationDescription() {
    SceneNodeDesc room = kGrid.nodes([](int i) {
        SceneNodeDesc node;
        node.type = NameId("geometry");
        node.name = NameId("kind" + std::to_string(i % 6) + "_" + std::to_string(i));
        node.local.m[3][2] = 50.0f;
        node.resources.push_back({NameId("model"), NamePair(NameId("bench_busy"), NameId("item"))});
        return node;
    });
    SceneNodeDesc background;
    background.type = NameId("geometry");
    background.name = NameId("background");
    background.local.m[3][0] = 512.0f;
    background.local.m[3][1] = 384.0f;
    background.local.m[3][2] = 100.0f;
    background.resources.push_back({NameId("model"), NamePair(NameId("bench_busy"), NameId("background"))});
    room.children.insert(room.children.begin(), std::move(background));
    const SceneNodeDesc dust = scenetest::fromXml(
        R"(<s><particles name="dust_1" effect="bench_busy_dust.dust" local="1 0 0 0 1 0 0 0 1 250 600 -20"/>
              <particles name="dust_2" effect="bench_busy_dust.dust" local="1 0 0 0 1 0 0 0 1 770 600 -20"/>
              <particles name="dust_3" effect="bench_busy_dust.dust" local="1 0 0 0 1 0 0 0 1 250 300 -20"/>
              <particles name="dust_4" effect="bench_busy_dust.dust" local="1 0 0 0 1 0 0 0 1 770 300 -20"/></s>)");
    for (const SceneNodeDesc& node : dust.children) room.children.push_back(node);
    return room;
}

// The panel: the strip of eight places behind its clip rectangle, and the search's list.
std::string panelXml() {
    std::string places;
    for (int i = 0; i < kPlaces; ++i)
        places += "<inventory name=\"place_" + std::to_string(i + 1) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
                  std::to_string(kFirstX + kStep * float(i)) + " " + std::to_string(kStripY) +
                  " 0\"><object name=\"selection\"/></inventory>";
    return "<s><object name=\"inv_panel\"><clip_rect name=\"clip_rect\" model=\"inventory.clip\" "
           "local=\"1 0 0 0 1 0 0 0 1 475 55 0\"><object name=\"strip\" local=\"1 0 0 0 1 0 0 0 1 -475 -55 0\">" +
           places + "</object></clip_rect></object><object name=\"ispy_panel\"/></s>";
}


// The bare batch's textures, in the order Quad::texture counts them; the strip's items follow.
enum BareTexture { kBackgroundTexture, kItemTexture, kSparkTexture, kFlightTexture, kFirstStripTexture };

// Adds a quad for every live particle of effect (size x size around each).
void addParticleQuads(const cParticleEffect& effect, float size, std::vector<baregl::Quad>& quads) {
    for (const auto& system : effect.systems())
        for (const auto& emitter : system->emitters())
            for (const auto& particle : emitter->particles())
                if (particle.alive())
                    quads.push_back({particle.position.x - size / 2, particle.position.y - size / 2, size, size,
                                     0xFFFFE680u, kSparkTexture});
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    // The window has the design size: the game samples by point then, as it does here.
    graphics->setDefaultFilter(platform::gfx::kFilterPoint);
    registerTextureTypes(*cResourceManager::instance());
    registerInventoryType(*cGameScene::instance());

    // The game over a scratch folder, with a profile whose state holds the search's record and the
    // strip's items.
    benchgame::ScratchGame scratch;
    cGameState* state = scratch.state();
    if (!state) return 1;
    for (const char* item : kItems) state->inventory.push_back({item, 1});

    // Textures: the background, the items, the sparks, the flying picture and one per strip item.
    auto checks = [](u32 a, u32 b) {
        std::vector<u32> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels[size_t(y) * 32 + size_t(x)] = ((x / 8 + y / 8) % 2) ? a : b;
        return pixels;
    };
    std::vector<std::vector<u32>> pixels = {checks(0xFF403020u, 0xFF504030u), checks(0xFF3060A0u, 0xFFF0C040u),
                                            std::vector<u32>(32 * 32, 0xFFFFFFFFu), checks(0xFFC04040u, 0xFF40C040u)};
    const char* const names[] = {"bench_busy_bg", "bench_busy_item", "bench_busy_spark", "bench_busy_flight"};
    std::vector<std::unique_ptr<modeltest::cPixelTextureResource>> textures;
    for (size_t t = 0; t < 4; ++t)
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>(names[t], 32, 32, pixels[t]));
    modeltest::cSceneWriter room, strip;
    room.addQuads("background", -512.0f, -384.0f, 1024.0f, 768.0f, 1, {modeltest::MaterialSpec{0, 2, {names[0]}}});
    room.addQuads("item", -kSize / 2, -kSize / 2, kSize, kSize, 1, {modeltest::MaterialSpec{0, 2, {names[1]}}});
    room.addQuads("flight", -kItem / 2, -kItem / 2, kItem, kItem, 1, {modeltest::MaterialSpec{0, 2, {names[3]}}});
    for (int i = 0; i < kPlaces; ++i) {
        const u32 argb = 0xFF000000u | (u32(40 + 25 * i) << 16) | (u32(200 - 20 * i) << 8) | u32(60 + 20 * i);
        pixels.emplace_back(32 * 32, argb);
        const std::string texture = std::string("bench_busy_strip_") + kItems[i];
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>(texture, 32, 32, pixels.back()));
        strip.addQuads(kItems[i], -kItem / 2, -kItem / 2, kItem, kItem, 1, {modeltest::MaterialSpec{0, 2, {texture}}});
    }
    strip.addQuads("clip", -270.0f, -50.0f, 540.0f, 100.0f, 1, {});
    std::unique_ptr<cGSceneResource> roomScene = modeltest::sceneResource("bench_busy", room);
    std::unique_ptr<cGSceneResource> stripScene = modeltest::sceneResource("inventory", strip);
    cParticleResource trail(NameId("object_trail"), new scenetest::cMemoryAccessor(trailFile()));
    cParticleResource dust(NameId("bench_busy_dust"), new scenetest::cMemoryAccessor(dustFile()));

    windowtest::SceneDescriptions scenes;
    scenes.add("games_panel", panelXml());
    scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/>
        <text name="ispy_text_4"/><text name="ispy_text_5"/><text name="ispy_text_6"/></s>)");
    auto description = std::make_unique<cSceneResource>(NameId("bench_busy_room"), nullptr);
    description->setRoot(std::make_unique<SceneNodeDesc>(locationDescription()));

    cGameScene* scene = cGameScene::instance();
    scene->resetCamera();
    state->panelShown = true;
    auto* panel = new cGamePanel(NameId("games_panel"), &scene->root());
    panel->show();
    auto* location = new cGameLocation(NameId("bench_busy_room"), nullptr);
    location->setParent(scene->camera());
    cIspyState& record = state->hiddenObjectScenes["bench_busy_room"];
    std::vector<cParticlesObject*> emitters;
    for (cGameObject* child : location->children()) {
        if (auto* particles = dynamic_cast<cParticlesObject*>(child)) {
            emitters.push_back(particles);
            particles->animations().play(NameId("run"));
            continue;
        }
        if (child->name() == NameId("background")) continue;
        child->setEnabled(true);
        child->transform().collision().setLocalBox(cBox({-kSize / 2, -kSize / 2, -1.0f}, {kSize / 2, kSize / 2, 1.0f}));
        record.itemPaths.push_back(child->name().toString());
    }
    location->run();
    for (int i = 0; i < 4; ++i) scene->update(0.25f);
    cIspyController* search = panel->ispySearch();
    if (location->state() != cSceneWindow::kShown || !search || !search->isRunning())
        std::printf("the location is not shown or its search does not run\n");

    // The flights: found items leaving their places in the room for the strip's first place; one
    // that has landed and faded is replaced at once, so kFlights are always under way.
    cGameObject* destination = panel;
    for (const char* part : {"inv_panel", "clip_rect", "strip", "place_1"})
        if (cGameObject* child = destination->findChild(std::string(part))) destination = child;
    randomSeed(7);
    int launched = 0;
    auto topUpFlights = [&] {
        while (panel->flyingItems().size() < size_t(kFlights)) {
            auto item = std::make_unique<FlyingItem>();
            item->picture.setModel(NamePair(NameId("bench_busy"), NameId("flight")));
            const int from = (launched * 7) % kGrid.cells();
            item->start = {kGrid.x(from), kGrid.y(from), 0.0f};
            item->matrix.makeTranslation(item->start);
            item->destination = destination;
            item->duration = Flight::durationFor(item->start, destination->transform().world().row3());
            // Spread over the flight so that they do not all land at once.
            item->elapsed = item->duration * float(launched % kFlights) / float(kFlights) * (launched < kFlights);
            panel->addFlyingItem(std::move(item));
            ++launched;
        }
    };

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
        topUpFlights();
        benchscene::drawEngineFrame(*graphics);
    };

    // Two seconds of frames: the strip's items fade in, the dust and the flights reach their steady
    // state. The first of them show the room for the first time.
    auto settlingFrame = [&] {
        topUpFlights();
        benchscene::drawEngineFrame(*graphics);
    };
    const baregl::FirstFrames first = baregl::timeFirstFrames(settlingFrame);
    for (int i = int(first.ms.size()); i < 120; ++i) settlingFrame();

    // The bare side: the same quads where they are now.
    std::vector<baregl::Quad> quads;
    quads.push_back({0.0f, 0.0f, 1024.0f, 768.0f, 0xFFFFFFFFu, kBackgroundTexture});
    for (const baregl::Quad& q : kGrid.quads(kSize, kSize)) quads.push_back({q.x, q.y, q.w, q.h, q.argb, kItemTexture});
    const size_t onStrip = panel->strip().items().size();
    for (int i = 0; i < 6; ++i)
        quads.push_back({kFirstX + kStep * float(i) - kItem / 2, kStripY - kItem / 2, kItem, kItem, 0xFFFFFFFFu,
                         kFirstStripTexture + i});
    u32 dustLive = 0, trailLive = 0;
    for (cParticlesObject* particles : emitters) {
        const cParticleEffect& effect = particles->particles()->effect();
        dustLive += benchparticles::liveParticles(effect);
        addParticleQuads(effect, 16.0f, quads);
    }
    for (const auto& item : panel->flyingItems()) {
        const cVec3 at = item->matrix.row3();
        quads.push_back({at.x - kItem / 2, at.y - kItem / 2, kItem, kItem, 0xFFFFFFFFu, kFlightTexture});
        trailLive += benchparticles::liveParticles(*item);
        addParticleQuads(*item, 12.0f, quads);
    }
    benchscene::BareSides bare;
    // The engine samples the room's pictures by point and the particles, flights and strip (drawn
    // with their own filter) linearly.
    for (int t = 0; t < kFirstStripTexture + 6; ++t)
        bare.addTexture(32, 32, pixels[size_t(t)].data(), t <= kItemTexture ? GL_NEAREST : GL_LINEAR);
    bare.setQuads(quads);

    const benchscene::Coverage lit = benchscene::coverage(bare, *graphics);
    const benchscene::Comparison times = benchscene::compare(bare, engineFrame);

    baregl::printRenderer();
    std::printf("room: %zu items to find, %d presses, %d misses; strip: %zu items (six in view); dust: %u live particles; "
                "%zu flights, %u live trail particles; bare side: %zu quads\n",
                search ? search->items().size() : size_t(0), pressed, search ? search->missCount() : 0, onStrip,
                dustLive, panel->flyingItems().size(), trailLive, quads.size());
    benchscene::printComparison(lit, times);
    baregl::printFirstFrames("the room", first, times.engine.wall.median());

    if (search) search->reset();
    panel->flushFlyingItems();
    delete location;
    // The panel goes before the scene resources above it draws from; left to the scene's own end at
    // exit, its strip would release models of resources freed by then.
    delete panel;
    return 0;
}
