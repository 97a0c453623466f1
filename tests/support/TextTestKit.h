// Shared by the text tests: a small font written in the font file format with its page images,
// mounted from a scratch folder, and the glyph quads a layout wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/ImageCodecs.h"
#include "graphics/cFontResource.h"
#include "graphics/cTextLayout.h"
#include "graphics/cTextureResource.h"
#include "support/ResourceTestKit.h"

namespace texttest {

using Bytes = std::vector<u8>;

struct GlyphSpec {
    char16_t code;
    u32 left, top, right, bottom, page, before, after;
};

inline void put32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

// The multi-page form of a font file.
inline Bytes fontFile(const std::vector<std::string>& pages, const std::vector<GlyphSpec>& glyphs, u32 lineAdvance,
                      u32 spaceWidth) {
    Bytes b;
    put32(b, 0);
    put32(b, 0);
    put32(b, u32(pages.size()));
    for (const std::string& name : pages) {
        put32(b, u32(name.size()));
        b.insert(b.end(), name.begin(), name.end());
    }
    put32(b, u32(glyphs.size()));
    for (const GlyphSpec& g : glyphs) {
        b.push_back(u8(g.code));
        b.push_back(u8(g.code >> 8));
        for (u32 v : {g.left, g.top, g.right, g.bottom, g.page, g.before, g.after}) put32(b, v);
    }
    put32(b, lineAdvance);
    put32(b, spaceWidth);
    return b;
}

// A PNG of width x height in one colour, with rectangles [x0, x1) x [y0, y1) in others.
struct Patch {
    u32 x0, y0, x1, y1, argb;
};
inline std::string pagePng(u32 width, u32 height, u32 argb, const std::vector<Patch>& patches = {}) {
    cImage image;
    image.allocate(width, height, kPixelA8R8G8B8);
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x) {
            u32 c = argb;
            for (const Patch& p : patches)
                if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) c = p.argb;
            std::memcpy(image.row(y) + x * 4, &c, 4);
        }
    Bytes out;
    EXPECT_TRUE(encodeImage(image, kImageFilePng, out));
    return std::string(out.begin(), out.end());
}

// The test font "tfont": letters a, b, c, d, T, z and q advance 10 (1 before, 8 wide, 1 after), W
// advances 30, '!' 4 and 'i' 1, the other characters of the frame statistics line 10; no space
// glyph; line advance 12, space width 5. '!' has the smallest code, so the glyph height is 10 ('T'
// is 14 rows tall and is squeezed into it). Page 0 "tpage0" (64 x 32) is opaque white with 'a' red
// and 'b' green; 'z' is on page 1 "tpage1" (opaque blue); 'q' is on page 2, whose texture "tnopage"
// does not exist.
constexpr u32 kLineAdvance = 12;
constexpr u32 kSpace = 5;
constexpr u32 kGlyphHeight = 10;
inline const std::vector<GlyphSpec>& testGlyphs() {
    static const std::vector<GlyphSpec> glyphs = {
        {u'a', 0, 0, 8, 10, 0, 1, 1},   {u'b', 8, 0, 16, 10, 0, 1, 1},  {u'c', 16, 0, 24, 10, 0, 1, 1},
        {u'd', 24, 0, 32, 10, 0, 1, 1}, {u'W', 32, 0, 60, 10, 0, 1, 1}, {u'!', 60, 0, 62, 10, 0, 1, 1},
        {u'T', 0, 16, 8, 30, 0, 1, 1},  {u'i', 40, 16, 41, 26, 0, 0, 0}, {u'z', 0, 0, 8, 10, 1, 1, 1},
        {u'q', 0, 0, 8, 10, 2, 1, 1},
        {u'a', 50, 20, 58, 30, 0, 5, 5},  // a second entry of 'a': the first one counts
        // What the frame statistics line needs, all cut from a white area.
        {u'F', 48, 16, 56, 26, 0, 1, 1}, {u'P', 48, 16, 56, 26, 0, 1, 1}, {u'S', 48, 16, 56, 26, 0, 1, 1},
        {u':', 48, 16, 56, 26, 0, 1, 1}, {u',', 48, 16, 56, 26, 0, 1, 1}, {u'.', 48, 16, 56, 26, 0, 1, 1},
        {u'0', 48, 16, 56, 26, 0, 1, 1}, {u'r', 48, 16, 56, 26, 0, 1, 1}, {u't', 48, 16, 56, 26, 0, 1, 1},
        {u'p', 48, 16, 56, 26, 0, 1, 1},
    };
    return glyphs;
}

// Mounts a folder with the test font and its pages; the font is acquired into `font`.
class TestFontContent {
public:
    explicit TestFontContent(const std::string& folder) : m_content("text/" + folder) {
        registerTextureTypes(*cResourceManager::instance());
        registerFontType(*cResourceManager::instance());
        m_content.write("tpage0.png", pagePng(64, 32, 0xFFFFFFFFu, {{0, 0, 8, 11, 0xFFFF0000u}, {8, 0, 16, 11, 0xFF00FF00u}}));
        m_content.write("tpage1.png", pagePng(64, 32, 0xFF0000FFu));
        const Bytes file = fontFile({"tpage0", "tpage1", "tnopage"}, testGlyphs(), kLineAdvance, kSpace);
        m_content.write("tfont.font", std::string(file.begin(), file.end()));
        m_mounted = cResourceManager::instance()->addContainer(m_content.path());
        EXPECT_TRUE(m_mounted);
        font.acquire(NameId("tfont"));
    }
    ~TestFontContent() {
        font.release();
        if (m_mounted) cResourceManager::instance()->removeContainer(m_content.path());
    }

    cResourceHandle<cFontResource> font;

private:
    ContentFolder m_content;
    bool m_mounted = false;
};

// One glyph quad as the layout wrote it.
struct Quad {
    float xl, xr, top, bottom, u0, v0, u1, v1;
};

inline std::vector<Quad> quads(const cTextLayout& layout, u32 page) {
    std::vector<Quad> out;
    const cVertexBuffer* buffer = layout.page(page);
    if (!buffer) return out;
    const float* v = reinterpret_cast<const float*>(buffer->data());
    for (u32 q = 0; q + 4 <= buffer->count(); q += 4) {
        const float* tl = v + 5 * q;
        const float* tr = tl + 5;
        const float* br = tl + 10;
        const float* bl = tl + 15;
        // The corners must form an axis-aligned rectangle in the documented order.
        EXPECT_EQ(tl[1], tr[1]);
        EXPECT_EQ(br[1], bl[1]);
        EXPECT_EQ(tl[0], bl[0]);
        EXPECT_EQ(tr[0], br[0]);
        EXPECT_EQ(tl[2], 0.0f);
        out.push_back({tl[0], tr[0], tl[1], bl[1], tl[3], tl[4], br[3], br[4]});
    }
    return out;
}

}  // namespace texttest
