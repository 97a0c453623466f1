// The frame statistics overlay: the figure once a second has gathered, its line, and its drawing.
#include <gtest/gtest.h>

#include <vector>

#include "core/StringUtils.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cFpsOverlay.h"
#include "support/GlTestKit.h"
#include "support/TextTestKit.h"

TEST(FpsOverlay, FigureComesOnceASecondHasGatheredAndTheCountRestarts) {
    struct Step {
        float dt;
        i32 frames;  // afterwards
        float fps;
        const char* line;
    };
    const std::vector<Step> steps = {
        {0.25f, 1, 0.0f, "FPS: 0.000000, tri: 0, dip: 0"},
        {0.25f, 2, 0.0f, "FPS: 0.000000, tri: 0, dip: 0"},
        {0.25f, 3, 0.0f, "FPS: 0.000000, tri: 0, dip: 0"},
        {0.25f, 0, 4.0f, "FPS: 4.000000, tri: 0, dip: 0"},  // exactly one second
        {0.5f, 1, 4.0f, "FPS: 4.000000, tri: 0, dip: 0"},   // the figure stays until the next second
        {0.7f, 0, 2.0f / 1.2f, "FPS: 1.666667, tri: 0, dip: 0"},
        {0.0f, 1, 2.0f / 1.2f, "FPS: 1.666667, tri: 0, dip: 0"},
    };
    cFpsOverlay overlay{cGCamera()};
    EXPECT_EQ(overlay.fps(), 0.0f);
    for (size_t i = 0; i < steps.size(); ++i) {
        overlay.update(steps[i].dt);
        EXPECT_EQ(overlay.frames(), steps[i].frames) << "step " << i;
        EXPECT_FLOAT_EQ(overlay.fps(), steps[i].fps) << "step " << i;
        EXPECT_EQ(toUtf8(overlay.line()), steps[i].line) << "step " << i;
    }
    EXPECT_EQ(overlay.time(), 0.0f);
}

// Drawing: the line in opaque white at the bottom left of the screen through the overlay's own
// camera, in the renderer's lowest-numbered font, leaving the z-test state as it found it.
TEST(FpsOverlay, DrawsTheLineThroughItsOwnCameraAndRestoresZTesting) {
    VELMOR_NEED_GL();
    texttest::TestFontContent content("fps_overlay");
    ASSERT_TRUE(content.font);
    cDirectGraphicsText* renderer = cDirectGraphicsText::existing();
    if (!renderer) renderer = cDirectGraphicsText::create();
    renderer->addFont(-1000, NameId("tfont"));

    cGCamera sceneCamera;
    sceneCamera.setOrthoOffCenter(0.0f, 0.0f, 1024.0f, 768.0f, -1.0f, 1.0f);
    cFpsOverlay overlay(sceneCamera);
    EXPECT_EQ(overlay.projection(), sceneCamera.projection());
    overlay.update(0.25f);
    EXPECT_EQ(overlay.text().font(), content.font.get());
    EXPECT_GT(overlay.text().triangleCount(), 0u);

    for (bool zEnable : {true, false}) {
        SCOPED_TRACE(zEnable);
        graphics->beginFrame();
        // Another camera was current: the overlay's own replaces it.
        gltest::designCamera(2048.0f, 1536.0f);
        cDirectGraphics::clear(0xFF000000u, false);
        graphics->setZEnable(zEnable);
        overlay.draw();
        EXPECT_EQ(graphics->zEnable(), zEnable);
        EXPECT_EQ(graphics->camera(), &overlay);
        // 'F' covers columns 1..8 of the bottom line's rows 756..765; the gap after "FPS:" is dark.
        EXPECT_EQ(gltest::pixel(5, 760) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(gltest::pixel(5, 754) & 0xFFFFFFu, 0u);
        EXPECT_EQ(gltest::pixel(42, 760) & 0xFFFFFFu, 0u);
        EXPECT_EQ(gltest::pixel(5, 5) & 0xFFFFFFu, 0u);
        graphics->endFrame();
    }
    graphics->setZEnable(true);
    renderer->removeFont(-1000);
}
