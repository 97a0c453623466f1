// Font resources: both file forms with their page textures, rejected damaged files, unload and
// reload of the pages, and the fonts baked by the font tool (against its FreeType table), from a
// folder and from a pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/cResourcesContainer.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cFontResource.h"
#include "graphics/cTextureResource.h"
#include "support/ResourceTestKit.h"

#ifndef VELMOR_FONT_DIR
// String literals placed side by side are joined, so VELMOR_BINARY_DIR has to expand to a literal
// itself. A build that defines this macro beforehand keeps its own folder.
#define VELMOR_FONT_DIR VELMOR_BINARY_DIR "/content/game_pack/fonts"
#endif
#ifndef VELMOR_FONT_TABLE_DIR
#define VELMOR_FONT_TABLE_DIR VELMOR_BINARY_DIR "/tools/fonttool"
#endif

namespace {

// ---- Writing font files ----------------------------------------------------------------------------

struct GlyphEntry {
    u16 code;
    // page reaches the file only through multiPage; singlePage drops it. before and after are the
    // blank columns at the sides of the glyph, and the tests expect the advance to be before +
    // (right - left) + after.
    u32 left, top, right, bottom, page, before, after;
};

// Writes the lowest byte first through shifts, so the bytes come out the same on a host of either
// byte order. 0x0102 becomes 02 01 00 00.
void put32(std::string& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
}
void put16(std::string& b, u16 v) {
    b.push_back(char(v));
    b.push_back(char(v >> 8));
}
// The length goes in front and no terminator follows, so "page" takes 4 + 4 = 8 bytes. The patch
// offsets in the damaged-file test are computed from this size.
void putName(std::string& b, const std::string& name) {
    put32(b, u32(name.size()));
    b += name;
}

// Builds a file as page name, glyph count, glyph records, line advance and space width. A record
// takes 2 + 6 * 4 = 26 bytes, a size the damaged-file test steps over by number; change both
// together.
std::string singlePage(const std::string& page, const std::vector<GlyphEntry>& glyphs, u32 lineAdvance,
                       u32 spaceWidth) {
    std::string b;
    putName(b, page);
    put32(b, u32(glyphs.size()));
    for (const GlyphEntry& g : glyphs) {
        put16(b, g.code);
        for (u32 v : {g.left, g.top, g.right, g.bottom, g.before, g.after}) put32(b, v);
    }
    put32(b, lineAdvance);
    put32(b, spaceWidth);
    return b;
}

// Builds the form with several pages. Twelve bytes come first (marker, reserved word, page count),
// then the names, the glyph count and records of 2 + 7 * 4 = 30 bytes. The page sits after the
// four edges, 18 bytes into a record.
std::string multiPage(const std::vector<std::string>& pages, const std::vector<GlyphEntry>& glyphs, u32 lineAdvance,
                      u32 spaceWidth) {
    std::string b;
    // This zero stands where singlePage writes the length of its page name, so the first word
    // tells the two forms apart as long as a single page has a name.
    put32(b, 0);
    put32(b, 0xDEADBEEF);  // reserved
    put32(b, u32(pages.size()));
    for (const std::string& page : pages) putName(b, page);
    put32(b, u32(glyphs.size()));
    for (const GlyphEntry& g : glyphs) {
        put16(b, g.code);
        for (u32 v : {g.left, g.top, g.right, g.bottom, g.page, g.before, g.after}) put32(b, v);
    }
    put32(b, lineAdvance);
    put32(b, spaceWidth);
    return b;
}

// Nothing is painted into the image: the tests that use these pages look at their size or at
// whether a texture exists, not at their pixels.
std::string pngOf(u32 width, u32 height) {
    cImage image;
    image.allocate(width, height, kPixelA8R8G8B8);
    std::vector<u8> out;
    EXPECT_TRUE(encodeImage(image, kImageFilePng, out));
    return std::string(out.begin(), out.end());
}

void expectGlyph(const cFontGlyph* g, u32 left, u32 top, u32 right, u32 bottom, u32 page, u32 before, u32 after) {
    // An ASSERT leaves only this helper. It keeps the lines below from dereferencing null, while
    // the calling test records the failure and runs on.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->left, left);
    EXPECT_EQ(g->top, top);
    EXPECT_EQ(g->right, right);
    EXPECT_EQ(g->bottom, bottom);
    EXPECT_EQ(g->page, page);
    EXPECT_EQ(g->before, before);
    EXPECT_EQ(g->after, after);
}

class FontResources : public MountingTest {
protected:
    // Several tests load broken files on purpose, so log output is kept off stderr. Texture types
    // are registered along with the font type because a font's pages are texture resources found
    // by name.
    void SetUp() override {
        cLog::setEchoToStderr(false);
        registerTextureTypes(*cResourceManager::instance());
        registerFontType(*cResourceManager::instance());
    }
    void TearDown() override {
        // The base class cleans up while the echo is still off, so whatever that logs stays quiet
        // too; only then is the echo turned back on for later tests.
        MountingTest::TearDown();
        cLog::setEchoToStderr(true);
    }
    // Takes the container out of the manager and out of the fixture's own list, so that the two
    // keep agreeing about what is mounted.
    void unmount(const std::string& path) {
        cResourceManager::instance()->removeContainer(path);
        mounted.erase(std::remove(mounted.begin(), mounted.end(), path), mounted.end());
    }
};

// ---- Both forms --------------------------------------------------------------------------------------

TEST_F(FontResources, SinglePageFormPutsEveryGlyphOnPageZeroAndTakesTheFirstEntryOfACode) {
    ContentFolder content("font_res/single");
    content.write("sheet.png", pngOf(64, 32));
    // 'b' comes before 'a' so that file order and code order differ, and the second 'b' has other
    // numbers in every field but top and page, so taking the wrong entry would show.
    content.write("small.font", singlePage("sheet",
                                           {{'b', 10, 2, 17, 14, 0, 1, 2},
                                            {'a', 0, 0, 6, 11, 0, 0, 1},
                                            {'b', 40, 0, 50, 20, 0, 9, 9}},  // repeated code: ignored
                                           30, 8));
    ASSERT_TRUE(mount(content.path()));
    EXPECT_EQ(cResourceManager::instance()->findExtensionType("font"), cFontResource::type());

    cResourceHandle<cFontResource> font;
    font.acquire(NameId("small"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->typeId(), NameId("font"));
    EXPECT_EQ(font->glyphs().size(), 2u);
    expectGlyph(font->findGlyph('a'), 0, 0, 6, 11, 0, 0, 1);
    expectGlyph(font->findGlyph('b'), 10, 2, 17, 14, 0, 1, 2);
    EXPECT_EQ(font->findGlyph('c'), nullptr);
    EXPECT_EQ(font->findGlyph('b')->advance(), 1u + 7u + 2u);
    EXPECT_EQ(font->lineAdvance(), 30u);
    EXPECT_EQ(font->spaceWidth(), 8u);
    // 'a' spans 11 - 0 = 11 rows; the entry written first, 'b', would have given 14 - 2 = 12.
    EXPECT_EQ(font->glyphHeight(), 11u);  // from 'a', the lowest code, not the first entry

    ASSERT_EQ(font->pageCount(), 1u);
    ASSERT_NE(font->pageResource(0), nullptr);
    EXPECT_EQ(font->pageResource(0)->name(), NameId("sheet"));
    ASSERT_NE(font->pageTexture(0), nullptr);
    EXPECT_EQ(font->pageTexture(0)->width(), 64u);
    EXPECT_EQ(font->pageTexture(0)->height(), 32u);
    // Page 1 is one past the end here; both accessors are expected to answer null for such an
    // index.
    EXPECT_EQ(font->pageResource(1), nullptr);
    EXPECT_EQ(font->pageTexture(1), nullptr);
}

TEST_F(FontResources, MultiPageFormKeepsPagesInFileOrderAndAMissingPageStaysNull) {
    ContentFolder content("font_res/multi");
    content.write("p0.png", pngOf(16, 16));
    content.write("p1.png", pngOf(32, 8));
    // 0xFFFF is the highest code a u16 can hold. Its rectangle is empty and its page is the one
    // without a texture, yet the entry is valid: page 2 is below the count of three names.
    content.write("big.font", multiPage({"p0", "p1", "nowhere"},
                                        {{0x20AC, 1, 2, 9, 20, 1, 0, 1},
                                         {'x', 0, 0, 4, 5, 0, 2, 0},
                                         {0x20AC, 0, 0, 1, 1, 0, 0, 0},  // repeated code: ignored
                                         {0xFFFF, 3, 3, 3, 3, 2, 0, 0}},
                                        25, 6));
    ASSERT_TRUE(mount(content.path()));

    cResourceHandle<cFontResource> font;
    font.acquire(NameId("big"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphs().size(), 3u);
    expectGlyph(font->findGlyph(0x20AC), 1, 2, 9, 20, 1, 0, 1);
    expectGlyph(font->findGlyph('x'), 0, 0, 4, 5, 0, 2, 0);
    expectGlyph(font->findGlyph(0xFFFF), 3, 3, 3, 3, 2, 0, 0);
    // 'x' (0x78) is the lowest code, so the height is 5 - 0 = 5; the entry written first, 0x20AC,
    // would have given 20 - 2 = 18.
    EXPECT_EQ(font->glyphHeight(), 5u);
    EXPECT_EQ(font->lineAdvance(), 25u);
    EXPECT_EQ(font->spaceWidth(), 6u);

    // A page that can't be found keeps its place in the list. Dropping it would shift the pages
    // after it and send glyphs to the wrong texture.
    ASSERT_EQ(font->pageCount(), 3u);
    ASSERT_NE(font->pageTexture(1), nullptr);
    EXPECT_EQ(font->pageTexture(font->findGlyph(0x20AC)->page)->width(), 32u);
    EXPECT_EQ(font->pageTexture(0)->width(), 16u);
    EXPECT_EQ(font->pageResource(2), nullptr);  // no texture resource of that name
    EXPECT_EQ(font->pageTexture(2), nullptr);
}

TEST_F(FontResources, UnloadReleasesThePagesAndTheNextReferenceTakesThemAgain) {
    ContentFolder content("font_res/cycle");
    content.write("page.png", pngOf(8, 8));
    content.write("cycle.font", singlePage("page", {{'a', 0, 0, 2, 3, 0, 0, 0}}, 4, 2));
    ASSERT_TRUE(mount(content.path()));
    // This lookup is not counted as a reference, so the counts of 1 and 0 below come from the font
    // alone.
    cTextureResource* page = cTextureResource::find(NameId("page"));
    ASSERT_NE(page, nullptr);

    // The second round shows that a font emptied by unloading can be loaded again, taking its page
    // and its glyph once more rather than adding to what was there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cResourceHandle<cFontResource> font;
        font.acquire(NameId("cycle"));
        ASSERT_TRUE(font);
        EXPECT_EQ(page->refCount(), 1);
        ASSERT_NE(page->getTexture(), nullptr);
        EXPECT_EQ(font->pageResource(0), page);
        EXPECT_EQ(font->glyphs().size(), 1u);

        // The pointer is taken before the handle lets go. Unloading is expected to empty the
        // resource but leave the object in place, so its members can still be asked afterwards.
        cFontResource* resource = font.get();
        font.release();
        EXPECT_EQ(page->refCount(), 0);
        EXPECT_EQ(page->getTexture(), nullptr);  // the page unloaded with the font
        EXPECT_EQ(resource->pageCount(), 0u);
        EXPECT_TRUE(resource->glyphs().empty());
        EXPECT_EQ(resource->glyphHeight(), 0u);
    }
}

// ---- Damaged files ---------------------------------------------------------------------------------

TEST_F(FontResources, DamagedFilesAreLoggedAndGiveAnEmptyFontHoldingNoPages) {
    // The single-page file is 8 + 4 + 2 * 26 + 8 = 72 bytes long, the other one 12 + 2 * 8 + 4 +
    // 30 + 8 = 70. Both are good as they stand; the cases below change copies of them.
    const std::string single = singlePage("page", {{'a', 0, 0, 4, 5, 0, 1, 1}, {'b', 4, 0, 8, 5, 0, 1, 1}}, 7, 3);
    const std::string multi = multiPage({"page", "page"}, {{'a', 0, 0, 4, 5, 1, 1, 1}}, 7, 3);
    // Takes the bytes by value, so the good file it is given stays unchanged, and overwrites four
    // of them in the order put32 uses. The offset must leave room for all four.
    auto withU32At = [](std::string bytes, size_t offset, u32 value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = char(value >> (8 * i));
        return bytes;
    };
    const size_t singleGlyphs = 4 + 4;      // after the name "page"
    const size_t multiPages = 8;            // page count
    const size_t multiGlyphs = 12 + 2 * 8;  // after two names "page"
    struct Case {
        const char* what;
        std::string bytes;
        // The cut files leave this at its default, because the place of the cut decides which
        // check fails first.
        const char* why = "";  // part of the logged reason
    };
    // Each offset is built field by field. Three glyphs need 78 bytes where 60 remain after the
    // count. The page of the multi-page glyph lies behind count, code and four edges (4 + 2 + 16)
    // and becomes 2 where only pages 0 and 1 exist. For 'b' the offset skips the count, the 26
    // bytes of 'a', its own code, left and top, and puts right at 3, below left at 4.
    std::vector<Case> cases = {
        {"name longer than the file", withU32At(single, 0, 1000), "a name is longer"},
        {"name length near 4 GiB", withU32At(single, 0, 0xFFFFFFF0u), "a name is longer"},
        {"glyph count past the end", withU32At(single, singleGlyphs, 3), "glyph count"},
        {"glyph count that overflows a product", withU32At(single, singleGlyphs, 0x0FFFFFFFu), "glyph count"},
        {"page count past the end", withU32At(multi, multiPages, 100), "page count"},
        {"page name longer than the file", withU32At(multi, multiPages + 4, 500), "a name is longer"},
        {"multi-page glyph count past the end", withU32At(multi, multiGlyphs, 2), "glyph count"},
        {"glyph on a page the file does not name", withU32At(multi, multiGlyphs + 4 + 2 + 16, 2), "names a page"},
        {"right left of left", withU32At(single, singleGlyphs + 4 + 26 + 2 + 8, 3), "inside out"},  // 'b': left 4
        {"bottom above top", withU32At(single, singleGlyphs + 4 + 2 + 4, 9), "inside out"},  // 'a': bottom 5
        {"glyph far beyond any page", withU32At(single, singleGlyphs + 4 + 2 + 8, 0x7FFFFFFF), "beyond any page"},
        {"multi-page form without pages but with a glyph", multiPage({}, {{'a', 0, 0, 1, 1, 0, 0, 0}}, 1, 1), "names a page"},
        {"a single byte", std::string(1, '\x04'), "ends inside a number"},
    };
    // Every cut of a good file of either form.
    for (const std::string* whole : {&single, &multi})
        for (size_t length = 1; length < whole->size(); length += 3)
            cases.push_back({"truncated", whole->substr(0, length)});

    ContentFolder content("font_res/damaged");
    content.write("page.png", pngOf(8, 8));
    // Resources are found by name, so each case gets a file of its own and one mount serves them
    // all.
    for (size_t i = 0; i < cases.size(); ++i) content.write("bad" + std::to_string(i) + ".font", cases[i].bytes);
    content.write("good.font", single);
    content.write("goodmulti.font", multi);
    ASSERT_TRUE(mount(content.path()));
    cTextureResource* page = cTextureResource::find(NameId("page"));
    ASSERT_NE(page, nullptr);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].what) + " #" + std::to_string(i));
        const std::string name = "bad" + std::to_string(i);
        // Made anew for each case and before the font loads, so that its entries belong to this
        // file alone.
        ResourceLogCapture log;
        cResourceHandle<cFontResource> font;
        font.acquire(NameId(name.c_str()));
        // Damage does not make the handle empty: the caller gets a font without glyphs or pages.
        // The page's count must be back at 0 even if the file named it before the damage was met.
        ASSERT_TRUE(font);
        EXPECT_TRUE(log.contains("Font '" + name + "' is damaged: ")) << (log.entries.empty() ? "" : log.entries[0]);
        EXPECT_TRUE(log.contains(cases[i].why)) << (log.entries.empty() ? "" : log.entries[0]);
        EXPECT_TRUE(font->glyphs().empty());
        EXPECT_EQ(font->pageCount(), 0u);
        EXPECT_EQ(font->glyphHeight(), 0u);
        EXPECT_EQ(page->refCount(), 0);
    }
    // The unpatched files must load without a message; otherwise the failures above could come
    // from the way the files are built instead of from the damage.
    for (const char* good : {"good", "goodmulti"}) {
        SCOPED_TRACE(good);
        ResourceLogCapture log;
        cResourceHandle<cFontResource> font;
        font.acquire(NameId(good));
        EXPECT_TRUE(log.entries.empty());
        EXPECT_FALSE(font->glyphs().empty());
        EXPECT_NE(font->pageTexture(0), nullptr);
    }
}

TEST_F(FontResources, AnEmptyFileLoadsNothingWithoutAMessage) {
    ContentFolder content("font_res/empty");
    content.write("empty.font", "");
    ASSERT_TRUE(mount(content.path()));
    // A file of no bytes is treated apart from a damaged one: the single byte in the test above is
    // logged, while here the log must stay empty.
    ResourceLogCapture log;
    cResourceHandle<cFontResource> font;
    font.acquire(NameId("empty"));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->glyphs().empty());
    EXPECT_EQ(font->pageCount(), 0u);
    EXPECT_TRUE(log.entries.empty());
}

// ---- The baked sample fonts ----------------------------------------------------------------------------

// What the font tool reported of FreeType's metrics for one baked size.
struct ToolTable {
    u32 lineHeight = 0, spaceAdvance = 0, ascent = 0, cellHeight = 0, pages = 0;
    struct Glyph {
        int advance;
        // In 16.16 fixed point 65536 is one pixel, so an advance of 9.5 pixels is stored as
        // 622592.
        long linearAdvance;  // 16.16
        int bitmapLeft, bitmapTop, width, rows;
    };
    std::map<u16, Glyph> glyphs;
};

// The first word of a line picks its meaning, and lines with another first word are skipped. A
// file that can't be opened gives a table without glyphs, which checkBakedFont refuses at once.
ToolTable readTable(const std::string& path) {
    ToolTable table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "font") {
            words >> table.lineHeight >> table.spaceAdvance >> table.ascent >> table.cellHeight >> table.pages;
        } else if (kind == "glyph") {
            u32 code;
            ToolTable::Glyph g;
            words >> code >> g.advance >> g.linearAdvance >> g.bitmapLeft >> g.bitmapTop >> g.width >> g.rows;
            table.glyphs[u16(code)] = g;
        }
    }
    return table;
}

u32 alphaAt(const std::vector<u32>& argb, u32 width, u32 x, u32 y) { return argb[size_t(y) * width + x] >> 24; }

// Checks a loaded baked font against the tool's table: metrics, every glyph's rectangle and spacing,
// and where its ink sits on the page.
void checkBakedFont(cFontResource& font, const ToolTable& table) {
    // With an empty table the loop over the glyphs would run zero times and check nothing, so this
    // stops first.
    ASSERT_FALSE(table.glyphs.empty());
    EXPECT_EQ(font.lineAdvance(), table.lineHeight);
    EXPECT_EQ(font.spaceWidth(), table.spaceAdvance);
    EXPECT_EQ(font.glyphHeight(), table.cellHeight);
    ASSERT_EQ(font.pageCount(), table.pages);
    // Every page is converted once, up front, and stored under its page number, so that a glyph's
    // page can index this list directly.
    std::vector<std::vector<u32>> pixels;
    for (u32 i = 0; i < font.pageCount(); ++i) {
        cDirectGraphicsTexture* texture = font.pageTexture(i);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->hasTexture());
        EXPECT_EQ(texture->width(), 256u);
        EXPECT_EQ(texture->height(), 256u);
        pixels.push_back(imageToArgb(texture->image()));
    }
    EXPECT_EQ(font.glyphs().size(), table.glyphs.size());
    EXPECT_EQ(font.findGlyph(' '), nullptr);  // the word gap comes from the space width
    for (const auto& [code, t] : table.glyphs) {
        SCOPED_TRACE(code);
        const cFontGlyph* g = font.findGlyph(code);
        ASSERT_NE(g, nullptr);
        // FreeType's hinted advance stays within a pixel of the unhinted one.
        EXPECT_LE(std::abs(long(t.advance) * 65536 - t.linearAdvance), 65536);
        EXPECT_EQ(g->width(), u32(t.width));
        EXPECT_EQ(g->bottom - g->top, table.cellHeight);
        // Ink that fits inside the advance must be reproduced exactly: left 1, width 7 and advance
        // 9 give before 1 and advance 9. before is unsigned and can't express ink starting left of
        // the pen, so otherwise only a lower bound is checked: left -1, width 5 and advance 4 need
        // at least 5.
        if (t.bitmapLeft >= 0 && t.bitmapLeft + t.width <= t.advance) {
            EXPECT_EQ(g->before, u32(t.bitmapLeft));
            EXPECT_EQ(g->advance(), u32(t.advance));
        } else {
            EXPECT_GE(g->advance(), u32(std::max(t.advance, t.width)) - u32(std::max(t.bitmapLeft, 0)));
        }
        ASSERT_LT(g->page, pixels.size());
        const std::vector<u32>& page = pixels[g->page];
        // The ink runs from row ascent - bitmap top for the bitmap's rows; the rest of the cell, its
        // last row included, is clear.
        int firstInk = -1, lastInk = -1;
        // bottom is read as well, one row beyond the cell's height, while right is left out. Ink
        // of a neighbour in that extra row would raise lastInk and fail the comparison below.
        for (u32 y = g->top; y <= g->bottom; ++y)
            for (u32 x = g->left; x < g->right; ++x)
                if (alphaAt(page, 256, x, y)) {
                    if (firstInk < 0) firstInk = int(y - g->top);
                    lastInk = int(y - g->top);
                }
        if (t.rows > 0 && t.width > 0) {
            // With an ascent of 15, a bitmap top of 12 and 12 rows, ink is expected from row 15 -
            // 12 = 3 to row 3 + 12 - 1 = 14 of the cell.
            EXPECT_EQ(firstInk, int(table.ascent) - t.bitmapTop);
            EXPECT_EQ(lastInk, int(table.ascent) - t.bitmapTop + t.rows - 1);
        } else {
            EXPECT_EQ(firstInk, -1);
        }
    }
}

TEST_F(FontResources, BakedFontsMatchTheToolsFreeTypeTableFromAFolderAndFromAPack) {
    const std::string fonts = VELMOR_FONT_DIR;
    ASSERT_TRUE(std::filesystem::exists(fonts + "/dejavu16.font")) << "the font tool's output is missing: " << fonts;
    const ToolTable table16 = readTable(std::string(VELMOR_FONT_TABLE_DIR) + "/dejavu16.metrics.txt");
    const ToolTable table24 = readTable(std::string(VELMOR_FONT_TABLE_DIR) + "/dejavu24.metrics.txt");
    EXPECT_EQ(table16.pages, 1u);  // the single-page form
    EXPECT_GT(table24.pages, 1u);  // the multi-page form
    // The sample texts' characters are there.
    for (u16 code : {u16('A'), u16(0xE9), u16(0xFC), u16(0xDF), u16(0x20AC), u16(0x2026)})
        EXPECT_TRUE(table16.glyphs.count(code) && table24.glyphs.count(code)) << code;

    ASSERT_TRUE(mount(fonts));
    const ContentFolder out("font_res/packed");
    const std::string pack = out.path("fonts.rpfe");
    // The pack is made from the very folder that is mounted first, so both rounds can be held
    // against the same tables.
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(fonts, pack));

    for (const char* where : {"folder", "pack"}) {
        SCOPED_TRACE(where);
        ResourceLogCapture log;
        for (const auto& [name, table] : {std::pair{"dejavu16", &table16}, std::pair{"dejavu24", &table24}}) {
            SCOPED_TRACE(name);
            cResourceHandle<cFontResource> font;
            font.acquire(NameId(name));
            ASSERT_TRUE(font);
            checkBakedFont(*font.get(), *table);
        }
        EXPECT_TRUE(log.entries.empty()) << log.entries[0];
        // The handles of this round are already gone when the folder is unmounted. The null lookup
        // then proves that the second round gets its fonts from the pack and not from leftovers of
        // the folder.
        if (std::string(where) == "folder") {
            unmount(fonts);
            ASSERT_EQ(cFontResource::find(NameId("dejavu16")), nullptr);
            ASSERT_TRUE(mount(pack));
        }
    }

    // A few glyphs by hand, as a reader of the 16 px table sees them.
    cResourceHandle<cFontResource> font;
    // The pack is still mounted after the loop, so this font comes from it.
    font.acquire(NameId("dejavu16"));
    ASSERT_TRUE(font);
    for (u16 code : {u16('H'), u16('o'), u16(0xFC), u16(0x20AC)}) {
        SCOPED_TRACE(code);
        const ToolTable::Glyph& t = table16.glyphs.at(code);
        ASSERT_NE(font->findGlyph(code), nullptr);
        EXPECT_EQ(font->findGlyph(code)->advance(), u32(t.advance));
        EXPECT_EQ(font->findGlyph(code)->width(), u32(t.width));
    }
    EXPECT_GT(font->findGlyph('W')->advance(), font->findGlyph('i')->advance());
}

}  // namespace
