// The shared side of the scene frame benchmarks (a scene's input, update and draw against the same
// quads drawn bare): the grid of cells and the pointer's sweep over it, the pair of bare batches,
// the input pass, the engine frame and its coverage, the trials and the table of medians and ratios.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "BareGlKit.h"
#include "app/cWin32Input.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cGameScene.h"
#include "support/InputEventKit.h"
#include "support/SampleScreen.h"

namespace benchscene {

constexpr baregl::FrameCounts kCounts{20, 120};
constexpr int kTrials = 7;
constexpr float kFrameDt = 1.0f / 60.0f;

// The bare side: the same quads drawn one draw each, in order, and all in one draw, by texture.
struct BareSides {
    baregl::cBareBatch each, batch;

    // filter: the one the engine samples that texture with.
    void addTexture(int width, int height, const u32* pixels, GLint filter = GL_NEAREST) {
        each.addTexture(width, height, pixels, filter);
        batch.addTexture(width, height, pixels, filter);
    }
    void setQuads(const std::vector<baregl::Quad>& quads) {
        each.setQuadsInOrder(quads);
        batch.setQuadsByTexture(quads);
    }
};

// The end of an input pass, once the frame's SDL events are queued: the input object steps a
// frame and the scene hands the input out.
inline void dispatchInput() {
    cWin32Input::instance()->update(kFrameDt);
    cGameScene::instance()->dispatchInput();
}

// One input pass of a sweep: the pointer moved to (x, y) (window pixels, y down), the left button
// pressed there on phase 1 and released on phase 3.
inline void sweepStep(int x, int y, int phase) {
    inputtest::sendMotion(x, y);
    if (phase == 1) inputtest::sendButton(SDL_BUTTON_LEFT, true, x, y);
    if (phase == 3) inputtest::sendButton(SDL_BUTTON_LEFT, false, x, y);
    dispatchInput();
}

// A grid of cells numbered along the rows from the bottom left: cell i sits in column i % columns
// and row i / columns, its centre at (firstX + stepX * column, firstY + stepY * row), window pixels
// with y up.
struct Grid {
    int columns, rows;
    float firstX, stepX, firstY, stepY;

    int cells() const { return columns * rows; }
    float x(int cell) const { return firstX + stepX * float(cell % columns); }
    float y(int cell) const { return firstY + stepY * float(cell / columns); }

    // A description with one child a cell, made by node(cell) and then placed at the cell's centre.
    template <class MakeNode>
    SceneNodeDesc nodes(MakeNode&& node) const {
        SceneNodeDesc parent;
        for (int i = 0; i < cells(); ++i) {
            SceneNodeDesc child = node(i);
            child.local.m[3][0] = x(i);
            child.local.m[3][1] = y(i);
            parent.children.push_back(std::move(child));
        }
        return parent;
    }
    // A white width x height quad of texture 0 around each cell's centre.
    std::vector<baregl::Quad> quads(float width, float height) const {
        std::vector<baregl::Quad> out;
        for (int i = 0; i < cells(); ++i) out.push_back({x(i) - width / 2, y(i) - height / 2, width, height, 0xFFFFFFFFu, 0});
        return out;
    }
    // Input pass `step` of the sweep: the pointer visits the cells in turn, six passes each, pressing
    // on the second and releasing on the fourth; on the sixth it stands off the centre by (offX,
    // offY) window pixels, y down.
    void sweep(int step, int offX, int offY) const {
        const int target = (step / 6) % cells();
        const int phase = step % 6;
        const int x0 = int(x(target)) + (phase == 5 ? offX : 0);
        const int y0 = baregl::kHeight - int(y(target)) + (phase == 5 ? offY : 0);
        sweepStep(x0, y0, phase);
    }
};

// One engine frame after the input pass: the scene updated, drawn and presented.
inline void drawEngineFrame(cDirectGraphics& graphics) {
    samplescreen::drawFrame(&graphics, kFrameDt);
    graphics.endFrame();
}

// Microseconds of process CPU per call of fn, over `times` calls.
template <class Fn>
double cpuUsPerCall(Fn&& fn, int times) {
    const double start = baregl::processCpuMs();
    for (int i = 0; i < times; ++i) fn();
    return (baregl::processCpuMs() - start) * 1000.0 / times;
}

// The pixels each side lights: the bare batch, and one engine frame drawn without a step of time.
struct Coverage {
    size_t bare = 0;
    size_t engine = 0;
};
inline Coverage coverage(BareSides& bare, cDirectGraphics& graphics) {
    Coverage lit;
    lit.bare = baregl::litPixels(bare.batch.capture());
    lit.engine = baregl::litPixels(baregl::captureEngine(graphics, [&] { samplescreen::drawFrame(&graphics, 0.0f); }));
    return lit;
}

// The three ways of drawing, timed in turn trial by trial.
struct Comparison {
    baregl::cFrameTrials each, batch, engine;
};
template <class EngineFrame>
Comparison compare(BareSides& bare, EngineFrame&& engineFrame) {
    SDL_Window* window = baregl::mainWindow();
    auto bareEachFrame = [&] { bare.each.frame(window); };
    auto bareBatchFrame = [&] { bare.batch.frame(window); };
    Comparison c;
    for (int trial = 0; trial < kTrials; ++trial) {
        c.each.add(baregl::timeFrames(bareEachFrame, kCounts, trial > 0));
        c.batch.add(baregl::timeFrames(bareBatchFrame, kCounts, trial > 0));
        c.engine.add(baregl::timeFrames(engineFrame, kCounts, trial > 0));
    }
    return c;
}

// The lit pixels of both sides, then the medians of the engine frame against both bare ways and
// their ratios, by wall clock and by CPU.
inline void printComparison(const Coverage& lit, const Comparison& c) {
    std::printf("lit pixels: bare %zu, engine %zu\n", lit.bare, lit.engine);
    std::printf("%-34s %-5s %12s %12s %8s\n", "frame", "clock", "bare GL ms", "engine ms", "ratio");
    auto row = [](const char* label, const char* clock, const baregl::cTrials& bare, const baregl::cTrials& eng) {
        std::printf("%-34s %-5s %12.3f %12.3f %8.2f\n", label, clock, bare.median(), eng.median(),
                    eng.median() / bare.median());
    };
    row("input+update+draw vs bare one draw", "wall", c.batch.wall, c.engine.wall);
    row("input+update+draw vs bare one draw", "CPU", c.batch.cpu, c.engine.cpu);
    row("input+update+draw vs bare each", "wall", c.each.wall, c.engine.wall);
    row("input+update+draw vs bare each", "CPU", c.each.cpu, c.engine.cpu);
}

}  // namespace benchscene
