// Device tests of repeated and undone state between draws: textures emptied and refilled, a bound
// texture deleted and its name given to another, and matrices set again to the same value before
// a new one. Every draw must still show the state in force when it was made.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"

namespace gfx = platform::gfx;
using gltest::pixel;

namespace {

struct QuadVertex {
    float x, y, z, u, v;
};

// A 64 x 64 quad at the origin of the design space (y up), texture coordinates 0 to 1 left to right.
class cUnitQuad {
public:
    cUnitQuad() : m_buffer(kFvfXyz | kFvfTex1, nullptr, 0) {
        const QuadVertex v[4] = {{0, 0, 0, 0, 1}, {0, 64, 0, 0, 0}, {64, 64, 0, 1, 0}, {64, 0, 0, 1, 1}};
        m_buffer.write(0, v, 4);
    }
    void draw(cDirectGraphics* graphics, const cColor& tint) {
        graphics->screenQuad().indices().bind();
        m_buffer.bind();
        cDirectGraphics::drawIndexedTFactor(0, 4, 2, tint);
    }

private:
    cVertexBuffer m_buffer;
};

u32 makeTexture(const std::vector<u32>& argb) {
    return gltest::makeTexture(u32(argb.size()), 1, argb);
}

// The screen pixel inside a quad placed at design (x, y), at column offset dx.
u32 shownAt(float x, float y, int dx = 10) { return pixel(int(x) + dx, 768 - int(y) - 32); }

void startFrame(cDirectGraphics* graphics) {
    graphics->setDefaultFilter(gfx::kFilterPoint);
    gltest::startFrame(graphics);
}

constexpr u32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

}  // namespace

TEST(GraphicsDeviceRepeats, EachDrawReadsTheTextureBoundAtItsTime) {
    VELMOR_NEED_GL();
    const u32 red = makeTexture({kRed}), green = makeTexture({kGreen});
    startFrame(graphics);
    cUnitQuad quad;
    struct Step {
        const char* what;
        std::vector<u32> binds;  // stage 0 textures set in turn before the draw
        u32 expected;
    };
    const Step steps[] = {
        {"first texture", {red}, kRed},
        {"emptied, then the other", {0, green}, kGreen},
        {"emptied, then the same again", {0, green}, kGreen},
        {"set, then emptied", {red, 0}, kWhite},
        {"back after an empty draw", {red}, kRed},
        {"switched twice before the draw", {green, red, green}, kGreen},
    };
    float x = 0;
    for (const Step& step : steps) {
        for (u32 texture : step.binds) gfx::setTexture(0, texture);
        cDirectGraphics::setWorldMatrix(matrixTranslation(x, 100, 0));
        quad.draw(graphics, cColor(1, 1, 1, 1));
        EXPECT_EQ(shownAt(x, 100), step.expected) << step.what;
        x += 80;
    }

    // A bound texture deleted before the next draw: a texture made after it, which may get the
    // same OpenGL name, is what the next draw reads once bound; left empty, the stage reads white.
    gfx::setTexture(0, red);
    quad.draw(graphics, cColor(1, 1, 1, 1));
    gfx::destroyObject(red);
    const u32 blue = makeTexture({kBlue});
    gfx::setTexture(0, blue);
    cDirectGraphics::setWorldMatrix(matrixTranslation(0, 300, 0));
    quad.draw(graphics, cColor(1, 1, 1, 1));
    EXPECT_EQ(shownAt(0, 300), kBlue) << "texture made after the bound one was deleted";
    gfx::destroyObject(blue);
    cDirectGraphics::setWorldMatrix(matrixTranslation(80, 300, 0));
    quad.draw(graphics, cColor(1, 1, 1, 1));
    EXPECT_EQ(shownAt(80, 300), kWhite) << "bound texture deleted, nothing bound after";

    gfx::setTexture(0, 0);
    gfx::destroyObject(green);
    graphics->endFrame();
}

TEST(GraphicsDeviceRepeats, MatrixSetAgainThenChangedMovesTheNextDraw) {
    VELMOR_NEED_GL();
    const u32 halves = makeTexture({kRed, kGreen});
    startFrame(graphics);
    gfx::setTexture(0, halves);
    cUnitQuad quad;

    // World: the same placement twice, then a new one; each draw lands where its matrix says.
    cDirectGraphics::setWorldMatrix(matrixTranslation(100, 200, 0));
    quad.draw(graphics, cColor(1, 1, 1, 1));
    cDirectGraphics::setWorldMatrix(matrixTranslation(100, 200, 0));
    quad.draw(graphics, cColor(1, 1, 1, 1));
    cDirectGraphics::setWorldMatrix(matrixTranslation(300, 200, 0));
    quad.draw(graphics, cColor(1, 1, 1, 1));
    EXPECT_EQ(shownAt(100, 200), kRed);
    EXPECT_EQ(shownAt(300, 200), kRed);
    EXPECT_EQ(shownAt(200, 200), 0xFF000000u) << "nothing drawn between the two places";

    // Texture matrix: identity set again, then half a texture to the right, then identity again.
    cMatrix shifted = cMatrix::identity;
    shifted.m[2][0] = 0.5f;
    struct Step {
        const cMatrix* matrix;
        u32 left;  // the colour the quad's left half shows
    };
    const Step steps[] = {{&cMatrix::identity, kRed}, {&cMatrix::identity, kRed}, {&shifted, kGreen},
                          {&shifted, kGreen},          {&cMatrix::identity, kRed}};
    float x = 0;
    for (const Step& step : steps) {
        gfx::setTransform(gfx::kTsTexture0, &step.matrix->m[0][0]);
        cDirectGraphics::setWorldMatrix(matrixTranslation(x, 400, 0));
        quad.draw(graphics, cColor(1, 1, 1, 1));
        EXPECT_EQ(shownAt(x, 400), step.left) << "draw at " << x;
        x += 80;
    }

    gfx::setTransform(gfx::kTsTexture0, &cMatrix::identity.m[0][0]);
    gfx::setTexture(0, 0);
    gfx::destroyObject(halves);
    graphics->endFrame();
}
