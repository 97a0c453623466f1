// The frame statistics overlay's counting: the figure once a second has gathered, and its line.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/cFpsOverlay.h"
#include "core/StringUtils.h"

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
