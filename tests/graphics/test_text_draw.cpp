// Drawing laid-out text: glyphs land where the layout put them, in their texels tinted by the draw
// colour, from every page; the filter flag; more quads on a page than one draw of the shared pattern;
// the effect path; an untextured draw after text.
#include <gtest/gtest.h>

#include <string>

#include "graphics/cDirectGraphicsText.h"
#include "graphics/cEffectResource.h"
#include "graphics/cGModel.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/TextTestKit.h"

using namespace texttest;
using gltest::channel;
using gltest::pixel;
namespace gfx = platform::gfx;

namespace {

const sRect kScreen{0, 0, 1024, 768};

cDirectGraphicsText* renderer() {
    cDirectGraphicsText* r = cDirectGraphicsText::existing();
    return r ? r : cDirectGraphicsText::create();
}

void startFrame(cDirectGraphics* graphics) {
    graphics->beginFrame();
    gltest::designCamera();
    cDirectGraphics::clear(0xFF000000u, false);
}

// Lays text out at the top of the screen (the first line's top on screen row 0 when the box's upper
// edge is 768) and draws it.
void drawAt(cTextLayout& layout, const std::u16string& text, i32 upperEdge, const float color[4], u32 flags = 0) {
    layout.setFlags(flags | cTextLayout::kPlaceTop);
    layout.layout(kScreen, text);
    layout.applyTransform(sRect{0, 0, 1024, upperEdge}, cMatrix::identity);
    renderer()->drawLayout(layout, color);
}

void expectColour(u32 argb, int r, int g, int b, const char* where) {
    EXPECT_NEAR(channel(argb, 16), r, 2) << where;
    EXPECT_NEAR(channel(argb, 8), g, 2) << where;
    EXPECT_NEAR(channel(argb, 0), b, 2) << where;
}

}  // namespace

TEST(TextDraw, GlyphsLandWhereTheLayoutSaysInTheirTexelsTimesTheColour) {
    VELMOR_NEED_GL();
    TestFontContent content("draw_place");
    ASSERT_TRUE(content.font);
    startFrame(graphics);
    const float white[4] = {1, 1, 1, 1}, orange[4] = {1, 0.5f, 0, 1};
    cTextLayout first, second;
    first.setFont(content.font);
    second.setFont(content.font);
    // "abz": 'a' red and 'b' green from page 0, 'z' blue from page 1; quads 8 wide from x 1, 11, 21
    // and 10 tall from the top row.
    drawAt(first, u"abz", 768, white);
    // "c c" on the line whose top is 100 rows down, tinted orange: 'c' is white on the page.
    drawAt(second, u"c c", 668, orange);

    expectColour(pixel(5, 5), 255, 0, 0, "a");
    expectColour(pixel(15, 5), 0, 255, 0, "b");
    expectColour(pixel(25, 5), 0, 0, 255, "z");
    expectColour(pixel(105, 105), 0, 0, 0, "beyond the line");
    expectColour(pixel(5, 105), 255, 127, 0, "first c");
    expectColour(pixel(20, 105), 255, 127, 0, "second c after one gap");
    // Between the glyphs (a's right edge is 9, b's left edge 11), above and below the quads.
    for (auto [x, y, where] : {std::tuple{9, 5, "between a and b"}, {5, 10, "below a"}, {13, 105, "in the gap"},
                               {5, 95, "above c"}, {5, 110, "below c"}})
        expectColour(pixel(x, y), 0, 0, 0, where);
    // A filled quad covers its whole rectangle: columns 1..8, rows 0..9.
    const std::vector<u32> block = gltest::readPixels(1, 100, 8, 10);
    int unlit = 0;
    for (u32 p : block) unlit += channel(p, 16) < 200;
    EXPECT_EQ(unlit, 0);
    graphics->endFrame();
}

TEST(TextDraw, FilterFlagAndEmptyLayouts) {
    VELMOR_NEED_GL();
    TestFontContent content("draw_filter");
    ASSERT_TRUE(content.font);
    startFrame(graphics);
    const float white[4] = {1, 1, 1, 1};
    cTextLayout layout;
    layout.setFont(content.font);
    drawAt(layout, u"cc", 768, white, cTextLayout::kPointFilter);
    EXPECT_EQ(graphics->currentFilter(), u32(gfx::kFilterPoint));
    drawAt(layout, u"cc", 768, white);
    EXPECT_EQ(graphics->currentFilter(), u32(gfx::kFilterLinear));

    // Nothing laid out: nothing drawn, and the filter is left alone.
    cDirectGraphics::clear(0xFF000000u, false);
    drawAt(layout, u"", 768, white, cTextLayout::kPointFilter);
    EXPECT_EQ(layout.triangleCount(), 0u);
    EXPECT_EQ(graphics->currentFilter(), u32(gfx::kFilterLinear));
    cTextLayout noFont;
    renderer()->drawLayout(noFont, white);
    const std::vector<u32> frame = gltest::readPixels(0, 0, 64, 16);
    int lit = 0;
    for (u32 p : frame) lit += (p & 0xFFFFFFu) != 0;
    EXPECT_EQ(lit, 0);
    graphics->endFrame();
}

TEST(TextDraw, APageOfMoreQuadsThanTheSharedPatternHoldsDrawsThemAll) {
    VELMOR_NEED_GL();
    TestFontContent content("draw_many");
    ASSERT_TRUE(content.font);
    // 20 lines of 1,000 one-pixel glyphs: 20,019 quads on page 0, more than the 16,384 quads the
    // 16-bit pattern reaches from one base vertex.
    std::u16string text;
    for (int line = 0; line < 20; ++line) {
        if (line) text += u'\n';
        text.append(1000, u'i');
    }
    startFrame(graphics);
    const float white[4] = {1, 1, 1, 1};
    cTextLayout layout;
    layout.setFont(content.font);
    drawAt(layout, text, 768, white);
    EXPECT_EQ(layout.page(0)->count(), 4u * 20019u);
    for (int line : {0, 15, 16, 17, 19}) {
        SCOPED_TRACE(line);
        const int row = line * int(kLineAdvance) + 5;
        expectColour(pixel(2, row), 255, 255, 255, "line start");
        expectColour(pixel(999, row), 255, 255, 255, "line end");
        expectColour(pixel(1001, row), 0, 0, 0, "past the line");
        expectColour(pixel(500, line * int(kLineAdvance) + 11), 0, 0, 0, "between lines");
    }
    graphics->endFrame();
}

TEST(TextDraw, AnEffectResourceDrawsTheGlyphsThroughItsShader) {
    VELMOR_NEED_GL();
    TestFontContent content("draw_effect");
    ASSERT_TRUE(content.font);
    cResourceManager* manager = cResourceManager::instance();
    registerShaderPlaceholderTypes(*manager);
    registerEffectType(*manager);
    registerShaderType();
    ContentFolder effects("text/draw_effect_fx");
    // The swap effect ignores the texture: a glyph's pixel tells the paths apart.
    effects.write("text_swap.glsl", gltest::kSwapEffect);
    effects.write("fx.resource",
                  "<effects><resource name=\"text_swap_fx\" type=\"geffect\">"
                  "<t tech=\"default\" shader=\"text_swap\"/></resource></effects>\n");
    ASSERT_TRUE(manager->addContainer(effects.path()));
    {
        cResourceHandle<cEffectResource> fx;
        fx.acquire(NameId("text_swap_fx"));
        ASSERT_TRUE(fx);
        cDefaultTextRender renderer;
        renderer.setEffectResource(fx.get());
        EXPECT_EQ(fx->refCount(), 2);

        startFrame(graphics);
        const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        cTextLayout layout;
        layout.setFont(content.font);
        layout.setFlags(cTextLayout::kPlaceTop);
        layout.layout(kScreen, u"cz");
        layout.applyTransform(kScreen, cMatrix::identity);
        renderer.drawLayout(layout, colour);
        expectColour(pixel(5, 5), 64, 128, 255, "c through the effect");
        expectColour(pixel(15, 5), 64, 128, 255, "z (page 1) through the effect");
        expectColour(pixel(10, 5), 0, 0, 0, "between the glyphs");

        // Without the effect: the white glyph times the colour.
        renderer.setEffectResource(nullptr);
        EXPECT_EQ(fx->refCount(), 1);
        cDirectGraphics::clear(0xFF000000u, false);
        renderer.drawLayout(layout, colour);
        expectColour(pixel(5, 5), 255, 127, 63, "c on the fixed-function path");
        graphics->endFrame();
    }
    manager->removeContainer(effects.path());
}

TEST(TextDraw, AnUntexturedQuadAfterTextShowsOnlyItsOwnColour) {
    VELMOR_NEED_GL();
    TestFontContent content("draw_then_quad");
    ASSERT_TRUE(content.font);
    modeltest::cSceneWriter writer;
    writer.addQuads("plain", 100, 200, 64, 64, 1, {modeltest::MaterialSpec{0, 2, {}}});
    const std::unique_ptr<cGSceneResource> scene = modeltest::sceneResource("after_text", writer);
    cGModel plain;
    plain.setModel(NamePair(NameId("after_text"), NameId("plain")));
    startFrame(graphics);
    const float white[4] = {1, 1, 1, 1};
    cTextLayout text;
    text.setFont(content.font);
    drawAt(text, u"abz", 768, white);
    expectColour(pixel(5, 5), 255, 0, 0, "the text drew");

    // Screen columns 100-163, rows 504-567: the whole quad in the draw colour, no glyph texels.
    // The layout placed itself with the world matrix; a scene object sets its own before drawing.
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    plain.draw(cColor(0.0f, 0.5f, 1.0f, 1.0f));
    for (auto [x, y] : {std::pair{101, 505}, {131, 535}, {162, 566}}) expectColour(pixel(x, y), 0, 127, 255, "quad");
    graphics->endFrame();
}
