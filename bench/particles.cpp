// Particle effects through the engine beside a bare OpenGL program: 20 looping emitters holding
// 2,000 live particles between them (and 2,000 each), updated and drawn every frame, against the same
// number of 16 x 16 textured quads drawn in one call by the bare side. Prints medians of ms per
// frame and the ratio.
// Also the worst of the first frames that show the first effect (drawn first of all), against the steady frame.
#include <cstdio>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "BenchParticleKit.h"
#include "support/SceneTestKit.h"
#include "app/cResourceManager.h"
#include "core/Random.h"
#include "core/cByteWriter.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cTextureResource.h"
#include "scene/cParticleEffect.h"
#include "scene/cParticleResource.h"

namespace {

constexpr baregl::FrameCounts kCounts{10, 30};
constexpr int kTrials = 7;
constexpr int kEmitters = 20;
constexpr float kStep = 1.0f / 60.0f;

// A 64 x 64 texture made in memory, found by name as every texture is.
class cBenchTexture : public cTextureResource {
public:
    explicit cBenchTexture(const std::vector<u32>& texels) : cTextureResource(NameId("bench_particle"), nullptr) {
        cImage image;
        image.width = image.height = 64;
        image.format = kPixelA8R8G8B8;
        image.pitch = 64 * 4;
        image.pixels.resize(texels.size() * 4);
        std::memcpy(image.pixels.data(), texels.data(), image.pixels.size());
        m_own.setImage(std::move(image), kPoolManaged);
    }
    bool load() override { return true; }
    bool unload() override { return true; }
    cDirectGraphicsTexture* getTexture() override { return &m_own; }
    const NameId& typeId() const override { return type(); }
    static const NameId& type() {
        static const NameId id("texture");
        return id;
    }

private:
    cDirectGraphicsTexture m_own;
};

// The bytes of one effect of kEmitters box emitters over the window: lives of 1 s, emission of
// perEmitter particles a second, a slow drift, size 8 (16 x 16 pixels), a fixed tint.
std::vector<u8> effectFile(u32 perEmitter) {
    cByteWriter out;
    out.u32le(1).string("field").string("run").floatle(0.0f).u32le(1);
    out.u32le(3);
    for (float v : {0.0f, 0.0f, 0.0f, 1008.0f, 752.0f, 0.0f, 0.0f}) out.floatle(v);
    out.u32le(kEmitters);
    for (int e = 0; e < kEmitters; ++e) {
        benchparticles::writeEmitter(out, {.life = 1.0f, .perSecond = u32(perEmitter), .drift = 20.0f, .size = 8.0f,
                                           .colour = {0.9f, 0.6f, 0.3f, 1.0f}, .uv = {0.0f, 0.0f, 0.25f, 0.25f},
                                           .texture = "bench_particle"});
    }
    return std::move(out.data());
}


}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("particles", false, false);
    if (!device.graphics) return device.exitCode;
    cDirectGraphics* graphics = device.graphics;
    cResourceManager::instance();  // resources are found by name through it
    std::vector<u32> texels(64 * 64);
    for (u32 i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((i * 2654435761u) & 0xFFFFFF);
    cBenchTexture texture(texels);

    baregl::printRenderer();
    std::printf("%-22s %-5s %12s %12s %8s\n", "live particles", "clock", "bare GL ms", "engine ms", "ratio");
    // Window pixels with depth room for the half-unit z step each particle of an emitter takes.
    const cMatrix projection = baregl::screenProjection(-1, 4096);
    for (u32 perEmitter : {100u, 2000u}) {
        const std::string name = "bench_particles_" + std::to_string(perEmitter);
        cParticleResource resource(NameId(name), new scenetest::cMemoryAccessor(effectFile(perEmitter)));
        randomSeed(99);
        cParticleEffect effect;
        effect.setEffect(NamePair(NameId(name), NameId("field")));
        effect.play(NameId("run"));
        for (int i = 0; i < 90; ++i) effect.update(kStep);  // into the steady state
        const u32 live = benchparticles::liveParticles(effect);

        // The bare side: as many quads of the same size and texture rectangle, tinted alike.
        std::vector<baregl::ColouredVertex> vertices;
        std::vector<u32> indices;
        u32 seed = 4321;
        for (u32 i = 0; i < live; ++i) {
            const float x = float(baregl::nextRandom(seed) % 1008), y = float(baregl::nextRandom(seed) % 752);
            baregl::pushQuad(vertices, indices, x, y, 16.0f, 16.0f, 0xFFE5994Cu, 0.25f);
        }
        baregl::cBareBatch bare;
        bare.addTexture(64, 64, texels.data(), GL_LINEAR);
        bare.setQuads(vertices, indices);
        auto bareFrame = [&] { bare.frame(device.window); };
        auto engineFrame = [&] {
            baregl::beginScreenFrame(*graphics, projection, true);
            effect.update(kStep);
            effect.render();
            graphics->endFrame();
        };

        auto engineDraw = [&] {
            baregl::beginScreenFrame(*graphics, projection, true);
            effect.render();
        };
        // The first frames that show particles: nothing has been drawn before those of the first
        // effect.
        const baregl::FirstFrames first = baregl::timeFirstFrames(engineFrame);
        const size_t engineLit = baregl::litPixels(baregl::captureEngine(*graphics, engineDraw));
        const size_t bareLit = baregl::litPixels(bare.capture());

        baregl::cFrameTrials bareMs, engineMs;
        for (int trial = 0; trial < kTrials; ++trial) {
            bareMs.add(baregl::timeFrames(bareFrame, kCounts, trial > 0));
            engineMs.add(baregl::timeFrames(engineFrame, kCounts, trial > 0));
        }
        char label[48];
        std::snprintf(label, sizeof label, "%u (%d x %u)", live, kEmitters, perEmitter);
        std::printf("%-22s %-5s %12.3f %12.3f %8.2f\n", label, "wall", bareMs.wall.median(), engineMs.wall.median(),
                    engineMs.wall.median() / bareMs.wall.median());
        std::printf("%-22s %-5s %12.3f %12.3f %8.2f\n", label, "CPU", bareMs.cpu.median(), engineMs.cpu.median(),
                    engineMs.cpu.median() / bareMs.cpu.median());
        std::printf("%-22s lit pixels: bare %zu, engine %zu\n", label, bareLit, engineLit);
        baregl::printFirstFrames(label, first, engineMs.wall.median());
    }
    return 0;
}
