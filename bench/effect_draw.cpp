// The effect path on the sample content: a device started with shader versions draws the splash
// picture of the sample's graphics scene through the sample effect "lantern_fx" (a GLSL effect) and,
// in the same run, through the fixed-function path. Prints ms per frame of both, and a probe pixel of
// each so that the effect is seen to have drawn. It needs the build's content (graphics scenes).
#include <algorithm>
#include <cstdio>
#include <string>

#include "BareGlKit.h"
#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"
#include "graphics/cGModel.h"

namespace {

constexpr baregl::FrameCounts kCounts{10, 60};
constexpr int kTrials = 3;
constexpr int kDrawsPerFrame = 20;

}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("effect draw", false, true);
    if (!device.graphics) return device.exitCode;
    baregl::installGameHooks();
    cDirectGraphics* graphics = device.graphics;
    // A start-up that asks for shader model 2.0: shaders on and GLSL files become effects.
    const i32 shaderVersions[2] = {0x0200, 0x0200};
    if (!graphics->init(cVideoMode{baregl::kWidth, baregl::kHeight, 32, false, false},
                        sRect{0, 0, baregl::kWidth, baregl::kHeight}, shaderVersions, sRect{}) ||
        !cDirectGraphics::shadersEnabled()) {
        std::printf("the device did not enable shaders\n");
        return 1;
    }

    const std::string binary = baregl::buildFolder();
    cResourceManager* manager = cResourceManager::instance();
    // The scene and script types are not registered here: their files are refused, quietly.
    cLog::setEchoToStderr(false);
    const bool mounted = manager->addContainer(binary + "/content/game_pack") && manager->addContainer(binary + "/content/splash");
    cLog::setEchoToStderr(true);
    if (!mounted) {
        std::printf("the sample content is missing in %s/content\n", binary.c_str());
        return 1;
    }
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("lantern_fx"));
    if (!fx || !fx->effectSet() || !fx->effectSet()->shaderForDraw()) {
        std::printf("the sample effect lantern_fx did not compile\n");
        return 1;
    }
    cGModel picture;
    picture.setModel(NamePair(NameId("splash"), NameId("picture")));
    if (!picture.node()) {
        std::printf("the sample scene's picture did not load\n");
        return 1;
    }

    const cMatrix projection = baregl::screenProjection();
    const cColor white(1, 1, 1, 1);
    auto frame = [&] {
        baregl::beginScreenFrame(*graphics, projection, false);
        cDirectGraphics::setWorldMatrix(cMatrix::identity);
        for (int i = 0; i < kDrawsPerFrame; ++i) picture.draw(white);
    };
    auto timed = [&] {
        frame();
        graphics->endFrame();
    };
    // One frame each way, read back before it is presented.
    auto probe = [&](cResource* effect) {
        picture.setEffectResource(effect);
        frame();
        u32 argb = 0;
        platform::gfx::readPixels(300, 420, 1, 1, &argb);
        graphics->endFrame();
        return argb;
    };
    const u32 fixedPixel = probe(nullptr);
    const u32 effectPixel = probe(fx.get());

    double fixedMs = 1e9, effectMs = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        picture.setEffectResource(nullptr);
        fixedMs = std::min(fixedMs, baregl::msPerFrame(timed, kCounts));
        picture.setEffectResource(fx.get());
        effectMs = std::min(effectMs, baregl::msPerFrame(timed, kCounts));
    }
    picture.setEffectResource(nullptr);

    baregl::printRenderer();
    std::printf("%-34s %14s %14s %8s\n", "20 splash pictures a frame", "fixed ms", "lantern_fx ms", "ratio");
    std::printf("%-34s %14.3f %14.3f %8.2f\n", "whole frame", fixedMs, effectMs, effectMs / fixedMs);
    std::printf("probe pixel (300, 420): fixed-function 0x%08x, through the effect 0x%08x%s\n", fixedPixel, effectPixel,
                fixedPixel == effectPixel ? " (the effect did not draw)" : "");
    picture.setModel(NamePair());
    fx.release();
    return fixedPixel == effectPixel ? 1 : 0;
}
