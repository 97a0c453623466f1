// Item flights: 20 found items flying at once, each a 64 x 64 picture with its particle trail, per
// frame advanced (arc, shrink, trail) and drawn, beside a bare OpenGL program drawing as many quads
// (the pictures and the trails' live particles) in one draw, in the same run. Prints medians of ms
// per frame and the ratios; goal: within 1.5x the bare draw.
// Also the worst of the first frames that show the flights (drawn first of all), against the steady frame.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchParticleKit.h"
#include "support/SceneTestKit.h"
#include "app/cResourceManager.h"
#include "core/Random.h"
#include "core/cByteWriter.h"
#include "core/cStream.h"
#include "game/FlyingItem.h"
#include "scene/cGameObject.h"
#include "scene/cParticleResource.h"
#include "support/ModelTestKit.h"

namespace {

constexpr baregl::FrameCounts kCounts{10, 40};
constexpr int kTrials = 7;
constexpr int kFlights = 20;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kItem = 64.0f;

// The trail: one emitter in a small box around the picture, 60 particles a second living 0.4 s,
// size 6, drifting a little, fading out.
std::vector<u8> trailFile() {
    cByteWriter out;
    out.u32le(1).string("default").string("main").floatle(0.0f).u32le(1);
    out.u32le(3);
    for (float v : {-6.0f, -6.0f, 0.0f, 6.0f, 6.0f, 0.0f, 0.0f}) out.floatle(v);
    out.u32le(1);
    benchparticles::writeEmitter(out, {.life = 0.4f, .perSecond = 60, .drift = 15.0f, .size = 6.0f, .sharedRandom = true,
                                       .colour = {1.0f, 0.9f, 0.5f, 1.0f}, .texture = "bench_trail"});
    return std::move(out.data());
}


// The flight of item i from its place on the left to its destination on the right (or back).
void launch(FlyingItem& item, const cGameObject& destination, int i, bool back) {
    const float y = 80.0f + 30.0f * float(i);
    item.start = {back ? 900.0f : 100.0f, y, 0.0f};
    item.matrix.makeTranslation(item.start);
    item.destination = const_cast<cGameObject*>(&destination);
    item.elapsed = 0.0f;
    item.delay = 0.0f;
    item.fadeLeft = Flight::kFadeTime;
    item.shrink = false;
    item.duration = Flight::durationFor(item.start, destination.transform().world().row3());
}

}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("item flights", false, false);
    if (!device.graphics) return device.exitCode;
    baregl::installGameHooks();
    cDirectGraphics* graphics = device.graphics;
    cResourceManager::instance();

    // The picture: a 64 x 64 quad of a 32 x 32 texture; the trail's particles: an 8 x 8 texture.
    std::vector<u32> itemPixels(32 * 32);
    for (u32 i = 0; i < itemPixels.size(); ++i) itemPixels[i] = 0xFF000000u | ((i * 2654435761u) & 0xFFFFFF);
    std::vector<u32> trailPixels(8 * 8, 0xFFFFFFFFu);
    modeltest::cPixelTextureResource itemTexture("bench_item", 32, 32, itemPixels);
    modeltest::cPixelTextureResource trailTexture("bench_trail", 8, 8, trailPixels);
    modeltest::cSceneWriter writer;
    writer.addQuads("item", -kItem / 2, -kItem / 2, kItem, kItem, 1, {modeltest::MaterialSpec{0, 2, {"bench_item"}}});
    std::unique_ptr<cGSceneResource> gscene = modeltest::sceneResource("bench_flights", writer);
    cParticleResource trail(NameId("object_trail"), new scenetest::cMemoryAccessor(trailFile()));

    // Two destinations, one on each side; each flight goes back and forth between them.
    cGameObject right(NameId("right"), nullptr), left(NameId("left"), nullptr);
    right.transform().setLocalMatrix(cMatrix().makeTranslation({900.0f, 400.0f, 0.0f}));
    left.transform().setLocalMatrix(cMatrix().makeTranslation({100.0f, 400.0f, 0.0f}));
    right.refresh(true, true);
    left.refresh(true, true);

    randomSeed(7);
    std::vector<std::unique_ptr<FlyingItem>> flights;
    std::vector<bool> back(kFlights, false);
    for (int i = 0; i < kFlights; ++i) {
        auto item = std::make_unique<FlyingItem>();
        item->picture.setModel(NamePair(NameId("bench_flights"), NameId("item")));
        item->setEffect(NamePair(std::string("object_trail")));
        item->play(NameId("main"));
        launch(*item, right, i, false);
        // Spread over the flight so that they do not all turn at once.
        item->update(float(i) * 0.04f);
        flights.push_back(std::move(item));
    }
    const cMatrix projection = baregl::screenProjection(-4096, 4096);
    auto advance = [&] {
        for (int i = 0; i < kFlights; ++i) {
            FlyingItem& item = *flights[size_t(i)];
            item.update(kStep);
            if (item.arrived()) {
                back[size_t(i)] = !back[size_t(i)];
                launch(item, back[size_t(i)] ? left : right, i, back[size_t(i)]);
            }
        }
    };
    auto draw = [&] {
        for (const auto& item : flights) item->draw();
    };
    for (int i = 0; i < 60; ++i) advance();  // the trails into their steady state
    u32 live = 0;
    for (const auto& item : flights) live += benchparticles::liveParticles(*item);

    // The bare side: the pictures where they are now and a quad for every live particle where it
    // is, in one draw.
    std::vector<baregl::ColouredVertex> vertices;
    std::vector<u32> indices;
    for (const auto& item : flights) {
        const cVec3 at = item->matrix.row3();
        baregl::pushQuad(vertices, indices, at.x - kItem / 2, at.y - kItem / 2, kItem, kItem, 0xFFFFFFFFu);
        for (const auto& system : item->systems())
            for (const auto& emitter : system->emitters())
                for (const auto& particle : emitter->particles())
                    if (particle.alive())
                        baregl::pushQuad(vertices, indices, particle.position.x - 6.0f, particle.position.y - 6.0f, 12.0f,
                                         12.0f, 0xFFFFE680u);
    }
    baregl::cBareBatch bare;
    bare.addTexture(32, 32, itemPixels.data(), GL_LINEAR);
    bare.setQuads(vertices, indices);
    auto bareFrame = [&] { bare.frame(device.window); };
    auto engineFrame = [&] {
        baregl::beginScreenFrame(*graphics, projection, true);
        advance();
        draw();
        graphics->endFrame();
    };
    // The first frames that show the flights: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
    const size_t engineLit = baregl::litPixels(baregl::captureEngine(*graphics, [&] {
        baregl::beginScreenFrame(*graphics, projection, true);
        draw();
    }));
    const size_t bareLit = baregl::litPixels(bare.capture());

    baregl::cFrameTrials bareMs, engineMs;
    for (int trial = 0; trial < kTrials; ++trial) {
        bareMs.add(baregl::timeFrames(bareFrame, kCounts, trial > 0));
        engineMs.add(baregl::timeFrames(engineFrame, kCounts, trial > 0));
    }
    baregl::printRenderer();
    std::printf("%d flights, %u live trail particles; lit pixels: bare %zu, engine %zu\n", kFlights, live, bareLit,
                engineLit);
    std::printf("%-34s %-5s %12s %12s %8s\n", "frame", "clock", "bare GL ms", "engine ms", "ratio");
    std::printf("%-34s %-5s %12.3f %12.3f %8.2f\n", "update+draw vs bare one draw", "wall", bareMs.wall.median(),
                engineMs.wall.median(), engineMs.wall.median() / bareMs.wall.median());
    std::printf("%-34s %-5s %12.3f %12.3f %8.2f\n", "update+draw vs bare one draw", "CPU", bareMs.cpu.median(),
                engineMs.cpu.median(), engineMs.cpu.median() / bareMs.cpu.median());
    baregl::printFirstFrames("the flights", first, engineMs.wall.median());
    return 0;
}
