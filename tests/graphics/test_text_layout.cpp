// Text layout: line breaks, word gaps and missing glyphs, wrapping, cut words, alignment with the
// gaps counted, justification, pages, bounds, placement in a box; the renderer's font table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Math.h"
#include "graphics/cDirectGraphicsText.h"
#include "support/TextTestKit.h"

using namespace texttest;

namespace {

// Where a quad of page 0 starts: its left edge and its top.
struct At {
    float x, y;
};

struct LayoutCase {
    const char* name;
    std::u16string text;
    i32 boxWidth;
    u32 flags;
    std::vector<At> quads;  // page 0, in order (line feeds write a quad of zero width)
    float bounds[4];        // min x, min y, max x, max y
};

}  // namespace

class TextLayout : public ::testing::Test {
protected:
    TestFontContent content{"layout"};
};

TEST_F(TextLayout, LinesGapsWrappingAlignmentAndJustification) {
    ASSERT_TRUE(content.font);
    const float L = float(kLineAdvance), H = float(kGlyphHeight);
    const std::vector<LayoutCase> cases = {
        // Line feeds: one ending a line moves by the line advance, one before a line's first glyph
        // by the glyph height; the line feed itself is a quad of no width.
        {"line feed", u"ab\ncd", 1000, 0, {{1, 0}, {11, 0}, {20, 0}, {1, -L}, {11, -L}}, {0, -2 * L, 20, 0}},
        {"leading line feed", u"\nab", 1000, 0, {{1, -H}, {11, -H}}, {0, -H - L, 20, 0}},
        {"two line feeds", u"ab\n\ncd", 1000, 0, {{1, 0}, {11, 0}, {20, 0}, {1, -L - H}, {11, -L - H}}, {0, -2 * L - H, 20, 0}},
        // Characters without a glyph: a run of them is one gap; leading ones add nothing.
        {"two spaces", u"a  b", 1000, 0, {{1, 0}, {16, 0}}, {0, -L, 25, 0}},
        {"tab and return", u"a\t\rb", 1000, 0, {{1, 0}, {16, 0}}, {0, -L, 25, 0}},
        {"leading spaces", u"  ab", 1000, 0, {{1, 0}, {11, 0}}, {0, -L, 20, 0}},
        {"surrogate pair", u"a\U0001F600b", 1000, 0, {{1, 0}, {16, 0}}, {0, -L, 25, 0}},
        {"blank before line feed", u"ab \ncd", 1000, 0, {{1, 0}, {11, 0}, {25, 0}, {1, -L}, {11, -L}}, {0, -2 * L, 25, 0}},
        {"only blanks", u"   ", 1000, 0, {}, {0, -L, 0, 0}},
        // Wrapping: gaps count towards the box width; a line must stay narrower than the box.
        {"wrap", u"ab cd ab", 50, 0, {{1, 0}, {11, 0}, {26, 0}, {36, 0}, {1, -L}, {11, -L}}, {0, -2 * L, 45, 0}},
        {"exactly the box width wraps", u"ab cd", 45, 0, {{1, 0}, {11, 0}, {1, -L}, {11, -L}}, {0, -2 * L, 20, 0}},
        {"one pixel more fits", u"ab cd", 46, 0, {{1, 0}, {11, 0}, {26, 0}, {36, 0}}, {0, -L, 45, 0}},
        // Words wider than the box are cut; no glyph is lost.
        {"cut word keeps the crossing glyph", u"abcd", 25, 0, {{1, 0}, {11, 0}, {21, 0}, {1, -L}}, {0, -2 * L, 30, 0}},
        {"cut word of the box width", u"abcd", 20, 0, {{1, 0}, {11, 0}, {1, -L}, {11, -L}}, {0, -2 * L, 20, 0}},
        {"glyph wider than the box", u"Wa", 20, 0, {{1, 0}, {1, -L}}, {0, -2 * L, 30, 0}},
        // Right and centre alignment count the gaps between words: lines end at the box's edge.
        {"right", u"ab cd", 100, cTextLayout::kAlignRight, {{56, 0}, {66, 0}, {81, 0}, {91, 0}}, {55, -L, 100, 0}},
        {"right, wrapped", u"ab cd ab", 50, cTextLayout::kAlignRight,
         {{6, 0}, {16, 0}, {31, 0}, {41, 0}, {31, -L}, {41, -L}}, {5, -2 * L, 50, 0}},
        {"right, three words", u"a b c", 100, cTextLayout::kAlignRight, {{61, 0}, {76, 0}, {91, 0}}, {60, -L, 100, 0}},
        {"right and centre bits: right wins", u"ab cd", 100, cTextLayout::kAlignRight | cTextLayout::kAlignCentre,
         {{56, 0}, {66, 0}, {81, 0}, {91, 0}}, {55, -L, 100, 0}},
        {"centre", u"ab cd", 100, cTextLayout::kAlignCentre, {{28.5f, 0}, {38.5f, 0}, {53.5f, 0}, {63.5f, 0}}, {27.5f, -L, 72.5f, 0}},
        {"centre, two lines", u"ab\nabcd", 100, cTextLayout::kAlignCentre,
         {{41, 0}, {51, 0}, {60, 0}, {31, -L}, {41, -L}, {51, -L}, {61, -L}}, {30, -2 * L, 70, 0}},
        // Justification: gaps stretch to (box - words) / (words - 1) in integers, except on a line
        // that follows a line ended by a line feed.
        {"justified", u"a b c d", 44, cTextLayout::kJustify, {{1, 0}, {18, 0}, {35, 0}, {1, -L}}, {0, -2 * L, 44, 0}},
        {"justified paragraphs", u"ab cd ab cd\nab cd ab cd", 60, cTextLayout::kJustify,
         {{1, 0}, {11, 0}, {41, 0}, {51, 0},
          {1, -L}, {11, -L}, {41, -L}, {51, -L}, {60, -L},
          {1, -2 * L}, {11, -2 * L}, {26, -2 * L}, {36, -2 * L},
          {1, -3 * L}, {11, -3 * L}, {41, -3 * L}, {51, -3 * L}},
         {0, -4 * L, 60, 0}},
        {"justified single word", u"ab", 60, cTextLayout::kJustify, {{1, 0}, {11, 0}}, {0, -L, 20, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTextLayout layout;
        layout.setFont(content.font);
        layout.setFlags(c.flags);
        layout.layout(sRect{10, 0, 10 + c.boxWidth, 100}, c.text);
        const std::vector<Quad> got = quads(layout, 0);
        ASSERT_EQ(got.size(), c.quads.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].xl, c.quads[i].x) << "quad " << i;
            EXPECT_FLOAT_EQ(got[i].top, c.quads[i].y) << "quad " << i;
            EXPECT_FLOAT_EQ(got[i].top - got[i].bottom, H) << "quad " << i;
        }
        EXPECT_EQ(layout.triangleCount(), u32(2 * got.size()));
        const float* b = layout.bounds();
        EXPECT_FLOAT_EQ(b[0], c.bounds[0]);
        EXPECT_FLOAT_EQ(b[1], c.bounds[1]);
        EXPECT_FLOAT_EQ(b[3], c.bounds[2]);
        EXPECT_FLOAT_EQ(b[4], c.bounds[3]);
        EXPECT_EQ(b[2], 0.0f);
        EXPECT_EQ(b[5], 0.0f);
    }
}

TEST_F(TextLayout, QuadsTakeTheirPagesRectanglesAndTheGlyphHeight) {
    ASSERT_TRUE(content.font);
    cFontResource* font = content.font.get();
    EXPECT_EQ(font->glyphHeight(), kGlyphHeight);
    cTextLayout layout;
    layout.setFont(content.font);
    ASSERT_EQ(layout.pageCount(), 3u);
    // 'z' is on page 1; 'q' is on page 2, which has no texture: it takes room but writes no quad.
    layout.layout(sRect{0, 0, 1000, 0}, u"azTqb\n");
    const std::vector<Quad> page0 = quads(layout, 0), page1 = quads(layout, 1);
    ASSERT_EQ(page0.size(), 4u);  // a, T, b and the line feed
    ASSERT_EQ(page1.size(), 1u);
    EXPECT_EQ(layout.page(2)->count(), 0u);
    EXPECT_EQ(layout.triangleCount(), 10u);

    // 'a': the first entry of its code counts; u from left / 64 to right / 64, v from top / 32 to
    // (bottom + 1) / 32.
    EXPECT_FLOAT_EQ(page0[0].xl, 1);
    EXPECT_FLOAT_EQ(page0[0].xr, 9);
    EXPECT_FLOAT_EQ(page0[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(page0[0].u1, 8.0f / 64);
    EXPECT_FLOAT_EQ(page0[0].v0, 0.0f);
    EXPECT_FLOAT_EQ(page0[0].v1, 11.0f / 32);
    // 'z' on page 1 after 'a'.
    EXPECT_FLOAT_EQ(page1[0].xl, 11);
    EXPECT_FLOAT_EQ(page1[0].u1, 8.0f / 64);
    // 'T' is 14 rows on the page but its quad is the glyph height tall.
    EXPECT_FLOAT_EQ(page0[1].xl, 21);
    EXPECT_FLOAT_EQ(page0[1].top - page0[1].bottom, float(kGlyphHeight));
    EXPECT_FLOAT_EQ(page0[1].v0, 16.0f / 32);
    EXPECT_FLOAT_EQ(page0[1].v1, 31.0f / 32);
    // 'b' after the room of 'q'; then the line feed, a quad without width or texture extent.
    EXPECT_FLOAT_EQ(page0[2].xl, 41);
    EXPECT_FLOAT_EQ(page0[3].xl, 50);
    EXPECT_FLOAT_EQ(page0[3].xr, 50);
    EXPECT_FLOAT_EQ(page0[3].u0, 0.0f);
    EXPECT_FLOAT_EQ(page0[3].u1, 0.0f);
}

TEST_F(TextLayout, EmptyTextOrNoFontLaysOutNothingAndLayingOutAgainReplaces) {
    ASSERT_TRUE(content.font);
    cTextLayout layout;
    layout.layout(sRect{0, 0, 100, 0}, u"ab");  // no font
    EXPECT_EQ(layout.triangleCount(), 0u);
    EXPECT_EQ(layout.pageCount(), 0u);

    layout.setFont(content.font);
    layout.layout(sRect{0, 0, 100, 0}, u"ab cd");
    EXPECT_EQ(layout.triangleCount(), 8u);
    layout.layout(sRect{0, 0, 100, 0}, u"a");
    EXPECT_EQ(layout.triangleCount(), 2u);
    EXPECT_EQ(layout.page(0)->count(), 4u);
    layout.layout(sRect{0, 0, 100, 0}, u"");
    EXPECT_EQ(layout.triangleCount(), 0u);
    for (u32 i = 0; i < layout.pageCount(); ++i) EXPECT_EQ(layout.page(i)->count(), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layout.bounds()[i], 0.0f);

    // A device reset marks the buffers; laying out again clears the mark.
    layout.layout(sRect{0, 0, 100, 0}, u"ab");
    layout.page(0)->onResetDevice();
    EXPECT_TRUE(layout.contentsLost());
    layout.layout(sRect{0, 0, 100, 0}, u"ab");
    EXPECT_FALSE(layout.contentsLost());
}

TEST_F(TextLayout, LayoutsHoldAReferenceOnTheirFont) {
    ASSERT_TRUE(content.font);
    cFontResource* font = content.font.get();
    const int held = font->refCount();
    {
        cTextLayout layout;
        layout.setFont(font);
        EXPECT_EQ(font->refCount(), held + 1);
        layout.setFont(font);  // the same font again changes nothing
        EXPECT_EQ(font->refCount(), held + 1);
    }
    EXPECT_EQ(font->refCount(), held);

    // The last reference gone, the font unloads; a layout's reference loads it again.
    content.font.release();
    EXPECT_EQ(font->refCount(), 0);
    EXPECT_TRUE(font->glyphs().empty());
    cTextLayout layout;
    layout.setFont(font);
    EXPECT_FALSE(font->glyphs().empty());
    EXPECT_EQ(layout.pageCount(), 3u);
    layout.setFont(nullptr);
    EXPECT_EQ(font->refCount(), 0);
}

TEST_F(TextLayout, PlacementInTheBoxByAlignmentFlags) {
    ASSERT_TRUE(content.font);
    // "ab" is 20 wide and one line (12) tall; the box is 200 wide from x 10, 100 tall.
    const sRect box{10, 0, 210, 100};
    struct Case {
        const char* name;
        u32 flags;
        float scale;  // of base
        float tx, ty;
    };
    const u32 right = cTextLayout::kAlignRight, centre = cTextLayout::kAlignCentre, mirror = cTextLayout::kMirrorAnchor;
    const Case cases[] = {
        {"left bottom", 0, 1, 0, 12},
        {"left bottom, base scaled", 0, 2, 0, 24},
        {"right bottom", right, 1, 10, 12},
        {"centre bottom", centre, 1, 0, 12},
        {"left top", cTextLayout::kPlaceTop, 1, 0, 100},
        {"left middle", cTextLayout::kPlaceMiddle, 1, 0, 56},
        {"bottom 8", 8, 1, 0, 12},
        {"right top, mirrored", right | cTextLayout::kPlaceTop | mirror, 1, 0, 100},
        {"left top, mirrored", cTextLayout::kPlaceTop | mirror, 1, 190, 100},
        {"left top, base scaled", cTextLayout::kPlaceTop, 2, 0, 100},
        {"centre middle, base scaled", centre | cTextLayout::kPlaceMiddle, 2, 0, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTextLayout layout;
        layout.setFont(content.font);
        layout.setFlags(c.flags);
        layout.layout(box, u"ab");
        const cMatrix base = matrixScaling(c.scale, c.scale, 1.0f) * matrixTranslation(0, 0, 0);
        const cMatrix world = layout.placement(box, base);
        EXPECT_FLOAT_EQ(world.m[0][0], c.scale);
        EXPECT_FLOAT_EQ(world.m[3][0], c.tx * c.scale);
        EXPECT_FLOAT_EQ(world.m[3][1], c.flags == 0 ? c.ty : c.ty * c.scale);
    }
}

TEST_F(TextLayout, RendererFontTableFallsBackToTheLowestNumber) {
    ASSERT_TRUE(content.font);
    cDirectGraphicsText* renderer = cDirectGraphicsText::existing();
    if (!renderer) renderer = cDirectGraphicsText::create();
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(renderer->className(), "cDirectGraphicsText");

    // An empty table: logged, and no font.
    cDefaultTextRender table;
    {
        ResourceLogCapture log;
        EXPECT_EQ(table.getFont(3), nullptr);
        EXPECT_TRUE(log.contains("Font (3) wasn't found"));
    }
    // Only live fonts enter; a missing number logs once and answers the lowest-numbered font.
    table.addFont(5, NameId("no_such_font"));
    EXPECT_TRUE(table.fonts().empty());
    table.addFont(5, NameId("tfont"));
    table.addFont(2, NameId("tfont"));
    EXPECT_EQ(table.getFont(5), content.font.get());
    {
        ResourceLogCapture log;
        EXPECT_EQ(table.getFont(9), content.font.get());
        EXPECT_EQ(table.fonts().begin()->first, 2);
        EXPECT_TRUE(log.contains("Font (9) wasn't found"));
        EXPECT_EQ(log.entries.size(), 1u);
    }

    // setFontById asks the singleton's table.
    renderer->addFont(40, NameId("tfont"));
    cTextLayout layout;
    layout.setFontById(40);
    EXPECT_EQ(layout.font(), content.font.get());
    layout.setFont(nullptr);
    renderer->removeFont(40);  // the font goes with this test's content
    EXPECT_EQ(renderer->fonts().count(40), 0u);
}
