// Presentation and device life-cycle tests: where the back buffer shows in a window of another size
// (the design exactly in its place, bars in whole pixels) and how window points map back, the full-screen mode choice on a desktop that offers one mode,
// modes that cannot be set, and a device that cannot be created at all (through a failing backend).
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cVideoMode.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"
#include "support/GlTestKit.h"
#include "support/QuietLogCapture.h"

namespace gfx = platform::gfx;

namespace {

class cRecordingResource : public cDeviceResource {
public:
    explicit cRecordingResource(std::vector<std::string>& log) : m_log(log) {}
    void onLostDevice() override { m_log.push_back("lost"); }
    void onResetDevice() override { m_log.push_back("reset"); }

private:
    std::vector<std::string>& m_log;
};

// A backend whose calls are counted and which refuses what the test says.
struct FailingBackend {
    static inline int creates = 0, resets = 0;
    static inline int refuseWidth = -1;  // resets to this width fail; -2: every reset fails
    static inline std::vector<std::string> boxes;
    static inline size_t logEntriesAtBox = 0;
    static inline QuietLogCapture* log = nullptr;

    static bool create(int, int, std::string* why) {
        ++creates;
        *why = "refused by the test";
        return false;
    }
    static bool reset(int width, int height) {
        ++resets;
        if (refuseWidth == -2 || width == refuseWidth) return false;
        return gfx::resetDevice(width, height);
    }
    static void errorBox(const char* caption, const char* text) {
        boxes.push_back(std::string(caption) + "|" + text);
        logEntriesAtBox = log ? log->entries.size() : 0;
    }
    static void clear() {
        creates = resets = 0;
        refuseWidth = -1;
        boxes.clear();
        logEntriesAtBox = 0;
    }
};

// Resets through FailingBackend refusing the width refuseWidth, a quiet log, and a registered
// resource that records the device's lost and reset passes (the test unregisters it).
struct RefusedResets {
    QuietLogCapture log;
    std::vector<std::string> passes;
    cRecordingResource resource{passes};
    explicit RefusedResets(int refuseWidth) {
        cDirectGraphics::addDeviceResource(&resource);
        FailingBackend::clear();
        FailingBackend::refuseWidth = refuseWidth;
        cDirectGraphics::setBackend(sDeviceBackend{nullptr, &FailingBackend::reset, nullptr});
    }
};

// Puts the design-size window mode back, with the default backend.
void restoreDevice(cDirectGraphics* graphics) {
    cDirectGraphics::setBackend(sDeviceBackend{});
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{1024, 768, 32, false, false}));
}

}  // namespace

TEST(Presentation, FitRectKeepsTheAspectWithBarsOnTheLongSide) {
    struct Case {
        int outerW, outerH, innerW, innerH;
        gfx::PresentRect expected;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},    // same size: 1:1
        {1280, 1024, 1024, 768, {0, 32, 1280, 960}},  // a taller screen: letter boxes
        {1920, 1080, 1024, 768, {240, 0, 1440, 1080}},  // a wider screen: pillar boxes
        {800, 600, 1024, 768, {0, 0, 800, 600}},      // smaller, same aspect
        {1366, 768, 1024, 768, {171, 0, 1024, 768}},  // odd bar width: the picture starts a pixel left of centre
        {0, 0, 1024, 768, {0, 0, 0, 0}},              // no window: nothing to fit
    };
    for (const Case& c : cases) {
        const gfx::PresentRect r = gfx::fitRect(c.outerW, c.outerH, c.innerW, c.innerH);
        EXPECT_EQ(r.x, c.expected.x) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(r.y, c.expected.y) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(r.width, c.expected.width) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(r.height, c.expected.height) << c.outerW << "x" << c.outerH;
    }
}

TEST(Presentation, WindowPointsMapIntoTheScaledBackBuffer) {
    VELMOR_NEED_GL();
    // A window of another size than the back buffer (the design size for this mode): the layer
    // draws into its own back buffer and scales it into the window at present.
    ASSERT_TRUE(graphics->applyVideoMode(cVideoMode{800, 600, 32, false, false}));
    EXPECT_EQ(graphics->fullViewport().width, 1024u);
    struct Case {
        int windowW, windowH;
        int x, y, backX, backY;
    };
    const Case cases[] = {
        {1280, 768, 128, 0, 0, 0},          // pillar boxes of 128: the picture's corner
        {1280, 768, 1151, 767, 1023, 767},  // its last pixel
        {1280, 768, 64, 10, -64, 10},       // in the left bar: outside the back buffer
        {2048, 1536, 2047, 1535, 1023, 767},  // twice the size
        {2048, 1536, 1025, 513, 512, 256},
        {800, 600, 400, 300, 512, 384},     // the mode's own window: scaled down
        {1024, 968, 0, 100, 0, 0},          // letter boxes of 100
        {1024, 968, 10, 99, 10, -1},        // the last row of the top bar
    };
    for (const Case& c : cases) {
        platform::setWindowWindowed(0, 0, c.windowW, c.windowH);
        int x = c.x, y = c.y;
        gfx::windowToBackBuffer(&x, &y);
        EXPECT_EQ(x, c.backX) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.backY) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
    }
    restoreDevice(graphics);
}

TEST(Presentation, FullScreenOnADesktopWithOneModeKeepsTheRequestedSize) {
    // The desktop's only real mode is 1280 x 1024; full screen scales, so the usual smaller sizes
    // are offered besides it and the configured 1024 x 768 is found as it is.
    DisplayModeList modes = {{1280, 1024, 60, kFormatX8R8G8B8}};
    for (const gfx::DisplayMode& m : gfx::scaledModes(1280, 1024, 60)) modes.push_back({m.width, m.height, m.refreshRate, m.format});
    struct Case {
        cVideoMode request;
        float aspect;
        cVideoMode expected;
    };
    const Case cases[] = {
        {{1024, 768, 32, true, false}, 0.0f, {1024, 768, 32, true, false}},
        {{800, 600, 16, true, false}, 0.0f, {800, 600, 32, true, false}},
        {{1280, 1024, 32, true, false}, 0.0f, {1280, 1024, 32, true, false}},
        // Larger than the desktop: the desktop's own size.
        {{1920, 1080, 32, true, true}, 0.0f, {1280, 720, 32, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseMode(modes, c.request, c.aspect), c.expected) << c.request.width;
    for (const gfx::DisplayMode& m : gfx::scaledModes(1280, 1024, 60)) {
        EXPECT_LE(m.width, 1280u);
        EXPECT_LE(m.height, 1024u);
    }
}

TEST(Presentation, AModeThatCannotBeSetFallsBackToTheDesignSize) {
    VELMOR_NEED_GL();
    RefusedResets device(1365);
    // A layout over the whole wide screen, whose back buffer is wider than the design.
    graphics->screenQuad().setAlternateRect(sRect{0, 0, 1365, 768});

    struct Case {
        cVideoMode request;
    };
    const Case cases[] = {
        {{100000, -5, 32, false, false}},  // an impossible size never reaches the window system
        {{0, 0, 32, false, false}},
        {{1600, 900, 32, false, true}},  // a plausible size whose back buffer the device refuses
    };
    for (const Case& c : cases) {
        device.passes.clear();
        EXPECT_FALSE(graphics->applyVideoMode(c.request)) << c.request.width;
        EXPECT_TRUE(graphics->resetSucceeded()) << c.request.width;
        EXPECT_EQ(graphics->mode(), (cVideoMode{1024, 768, 32, false, false})) << "never the mode that failed";
        EXPECT_EQ(graphics->fullViewport().width, 1024u);
        EXPECT_EQ(device.passes, (std::vector<std::string>{"lost", "reset"}));
        EXPECT_TRUE(device.log.contains("Reset of the device failed")) << c.request.width;
    }
    graphics->screenQuad().setAlternateRect(graphics->screenQuad().normalRect());
    // The game's start-up with such a mode goes on in the fallback mode.
    const i32 noShaders[2] = {0, 0};
    EXPECT_TRUE(graphics->init(cVideoMode{100000, -5, 32, false, false}, sRect{0, 0, 1024, 768}, noShaders, sRect{}));
    EXPECT_EQ(graphics->mode(), (cVideoMode{1024, 768, 32, false, false}));

    // A frame draws after the fallback.
    graphics->beginFrame();
    cDirectGraphics::clear(0xFF336699u, false);
    EXPECT_EQ(gltest::pixel(1023, 767), 0xFF336699u);
    graphics->endFrame();
    cDirectGraphics::removeDeviceResource(&device.resource);
    restoreDevice(graphics);
}

TEST(Presentation, WhenEvenTheFallbackFailsTheDeviceStaysLostUntilAnActivationSucceeds) {
    VELMOR_NEED_GL();
    RefusedResets device(-2);

    EXPECT_FALSE(graphics->applyVideoMode(cVideoMode{800, 600, 32, false, false}));
    EXPECT_FALSE(graphics->resetSucceeded());
    EXPECT_EQ(FailingBackend::resets, 2) << "the mode, then the fallback";
    EXPECT_EQ(device.passes, (std::vector<std::string>{"lost"})) << "no reset pass while lost";
    EXPECT_EQ(graphics->mode(), (cVideoMode{1024, 768, 32, false, false}));
    // Frames do nothing while the device is lost; activation tries again.
    graphics->beginFrame();
    graphics->endFrame();
    graphics->onWindowActivate(true);
    EXPECT_FALSE(graphics->resetSucceeded());
    EXPECT_EQ(FailingBackend::resets, 3);

    device.passes.clear();
    FailingBackend::refuseWidth = -1;
    graphics->onWindowActivate(true);
    EXPECT_TRUE(graphics->resetSucceeded());
    EXPECT_EQ(device.passes, (std::vector<std::string>{"lost", "reset"}));
    cDirectGraphics::removeDeviceResource(&device.resource);
    restoreDevice(graphics);
}

TEST(Presentation, ADeviceThatCannotBeCreatedIsTriedTwiceThenReportedInABoxAndTheLog) {
    VELMOR_NEED_GL();
    QuietLogCapture log;
    FailingBackend::clear();
    FailingBackend::log = &log;
    cDirectGraphics::setBackend(sDeviceBackend{&FailingBackend::create, nullptr, &FailingBackend::errorBox});

    const i32 noShaders[2] = {0, 0};
    EXPECT_FALSE(graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, noShaders, sRect{}));
    FailingBackend::log = nullptr;
    EXPECT_EQ(FailingBackend::creates, 2) << "the first request and the retry with the smaller formats";
    EXPECT_EQ(FailingBackend::boxes, (std::vector<std::string>{"Error|Unable to create D3D Device. Now exiting..."}));

    // The log lines in order, the box before the last one.
    const std::vector<std::string> expected = {
        "Tried create device: ( 1024, 768, 0 )", "Unable create 3d device: refused by the test",
        "Tried D3DFMT_D16 create device: ( 1024, 768, 0 )", "Unable create 3d device: refused by the test",
        "Hasn't suitable D3D Device. Unable to continue..."};
    ASSERT_EQ(log.entries.size(), expected.size()) << log.text();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(log.entries[i].find(expected[i]), std::string::npos) << log.entries[i];
        EXPECT_NE(log.entries[i].find("Error"), std::string::npos) << "level 2: " << log.entries[i];
    }
    EXPECT_EQ(FailingBackend::logEntriesAtBox, 4u);

    // The device made before is untouched; a start-up with the platform's device works again.
    cDirectGraphics::setBackend(sDeviceBackend{});
    EXPECT_TRUE(graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, noShaders, sRect{}));
    graphics->beginFrame();
    EXPECT_EQ(gltest::pixel(512, 384), 0xFF000000u);
    graphics->endFrame();
}

TEST(Presentation, ATextureDrawnOneToOneThroughTheSceneCameraMatchesItsTexelsEverywhere) {
    VELMOR_NEED_GL();
    // Every texel differs from its neighbours in each direction, so a shift by one shows anywhere.
    std::vector<u32> texels(1024 * 768);
    for (u32 y = 0; y < 768; ++y)
        for (u32 x = 0; x < 1024; ++x) texels[y * 1024 + x] = 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x >> 8) * 64 + (y >> 8) * 16 + 1);
    const u32 texture = gltest::makeTexture(1024, 768, texels);

    graphics->setDefaultFilter(gfx::kFilterPoint);
    graphics->beginFrame();
    // The scene camera's projection: the design rectangle from (0.5, -0.5), as the game sets it.
    cDirectGraphics::viewMatrix() = cMatrix::identity;
    cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, -1.0f, 1.0f);
    gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]);
    gfx::setTransform(gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    gfx::setTexture(0, texture);
    gltest::noTextureMatrix();
    graphics->screenQuad().fillScreen(cColor(1, 1, 1, 1));
    const std::vector<u32> shown = gltest::readPixels(0, 0, 1024, 768);
    size_t wrong = 0, firstWrong = 0;
    std::vector<int> wrongColumns(1024, 0);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == texels[i]) continue;
        if (!wrong++) firstWrong = i;
        ++wrongColumns[i % 1024];
    }
    EXPECT_EQ(wrong, 0u) << "first at x " << firstWrong % 1024 << ", y " << firstWrong / 1024 << std::hex << ": 0x"
                         << shown[firstWrong] << " for texel 0x" << texels[firstWrong];
    EXPECT_EQ(wrongColumns[1023], 0) << "the last column";
    EXPECT_EQ(wrongColumns[0], 0) << "the first column";
    gfx::setTexture(0, 0);
    gfx::destroyObject(texture);
    graphics->endFrame();
    graphics->setDefaultFilter(gfx::kFilterLinear);
}

namespace {

// The scene camera of the device's layout as the game sets it: the design one unit to a pixel from
// the viewport's corner, centred in a back buffer of another size unless the device lays it out
// wide itself.
void layoutCamera(cDirectGraphics* graphics) {
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    const DeviceViewport& output = graphics->fullViewport();
    float left = 0.5f, bottom = -0.5f;
    if (!graphics->wideLayout()) {
        left += float(1024 - int(output.width)) / 2.0f;
        bottom += float(768 - int(output.height)) / 2.0f;
    }
    cDirectGraphics::viewMatrix() = cMatrix::identity;
    cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(left, left + float(viewport.width), bottom,
                                                                 bottom + float(viewport.height), -1.0f, 1.0f);
    cDirectGraphics::viewProjectionMatrix() = cDirectGraphics::projectionMatrix();
    gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]);
    gfx::setTransform(gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
}

// A row or a column of the window's own pixels as the last present left them (the offscreen
// driver's surface keeps them), ARGB; row 0 is the window's top.
std::vector<u32> windowLine(int windowHeight, bool row, int at, int length) {
    std::vector<u32> pixels(size_t(length), 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (row) {
        glReadPixels(0, windowHeight - 1 - at, length, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        glReadPixels(at, windowHeight - length, 1, length, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        std::reverse(pixels.begin(), pixels.end());
    }
    gfx::invalidateState();
    return pixels;
}

}  // namespace

TEST(Presentation, TheDesignCoversExactlyItsPlaceInTheWindowWithItsOwnEdgeColours) {
    VELMOR_NEED_GL();
    // The design: its upper half red, its lower half blue (a texture of two texels, point filtered).
    const u32 red = 0xFFFF0000u, blue = 0xFF0000FFu, black = 0xFF000000u;
    const u32 texture = gltest::makeTexture(1, 2, {red, blue});
    graphics->setDefaultFilter(gfx::kFilterPoint);
    const float desktopAspect = graphics->desktopAspect();
    graphics->setDesktopAspect(16.0f / 9.0f);
    struct Case {
        cVideoMode mode;
        const char* what;
    };
    const Case cases[] = {
        {{960, 540, 32, false, true}, "wide, pillar boxes"},
        {{960, 540, 32, false, false}, "not wide on a wide window"},
        {{800, 640, 32, false, false}, "a taller window: letter boxes"},
        {{1024, 576, 32, false, true}, "wide, bars of 128"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(graphics->applyVideoMode(c.mode)) << c.what;
        graphics->beginFrame();
        layoutCamera(graphics);
        gfx::setTexture(0, texture);
        gltest::noTextureMatrix();
        graphics->screenQuad().fillScreen(cColor(1, 1, 1, 1));
        gfx::setTexture(0, 0);
        graphics->endFrame();

        int w = 0, h = 0;
        gfx::windowClientSize(&w, &h);
        // Where the design belongs in the window: as large as it fits, centred, in whole pixels.
        const gfx::PresentRect r = gfx::fitRect(w, h, 1024, 768);
        // A row through the red half and a column through the middle: black outside the picture,
        // the picture's own colour on every pixel inside, its first and last rows included.
        const std::vector<u32> row = windowLine(h, true, r.y + r.height / 4, w);
        const std::vector<u32> column = windowLine(h, false, r.x + r.width / 2, h);
        std::string wrong;
        const auto rgb = [](u32 argb) {
            char text[8];
            std::snprintf(text, sizeof text, "%06x", argb & 0xFFFFFFu);
            return std::string(text);
        };
        for (int x = 0; x < w; ++x) {
            const u32 expected = x >= r.x && x < r.x + r.width ? red : black;
            if (row[size_t(x)] != expected && wrong.size() < 200)
                wrong += " column " + std::to_string(x) + ": " + rgb(row[size_t(x)]);
        }
        for (int y = 0; y < h; ++y) {
            const bool inside = y >= r.y && y < r.y + r.height;
            // The halves meet in the middle, where scaling may blend them.
            if (inside && std::abs(2 * (y - r.y) - r.height) <= 2) continue;
            const u32 expected = !inside ? black : 2 * (y - r.y) < r.height ? red : blue;
            if (column[size_t(y)] != expected && wrong.size() < 400)
                wrong += " row " + std::to_string(y) + ": " + rgb(column[size_t(y)]);
        }
        EXPECT_EQ(wrong, "") << c.what << ": the picture belongs at " << r.x << "," << r.y << " size " << r.width << "x"
                             << r.height << " in the " << w << "x" << h << " window";
    }
    gfx::destroyObject(texture);
    graphics->setDesktopAspect(desktopAspect);
    graphics->setDefaultFilter(gfx::kFilterLinear);
    restoreDevice(graphics);
}
