// Fuzz target of the font file reader: a font is read inside its bytes or rejected, what is read
// writes back into a file that reads the same, and loading through the resource holds no page it
// does not name.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/cResource.h"
#include "core/cStream.h"
#include "graphics/cFontResource.h"

using fuzzkit::check;

namespace {

void put32(std::string& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
}

// The multi-page form of what was read (it carries every field).
std::string write(const std::vector<std::string>& pages, const cFontResource::GlyphMap& glyphs, u32 lineAdvance,
                  u32 spaceWidth) {
    std::string b;
    put32(b, 0);
    put32(b, 0);
    put32(b, u32(pages.size()));
    for (const std::string& page : pages) {
        put32(b, u32(page.size()));
        b += page;
    }
    put32(b, u32(glyphs.size()));
    for (const auto& [code, g] : glyphs) {
        b.push_back(char(code));
        b.push_back(char(code >> 8));
        for (u32 v : {g.left, g.top, g.right, g.bottom, g.page, g.before, g.after}) put32(b, v);
    }
    put32(b, lineAdvance);
    put32(b, spaceWidth);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kNamingInputLimit) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);

    std::vector<std::string> pages;
    cFontResource::GlyphMap glyphs;
    u32 lineAdvance = 0, spaceWidth = 0;
    std::string why;
    if (cFontResource::parse(bytes.data(), bytes.size(), pages, glyphs, lineAdvance, spaceWidth, &why)) {
        for (const auto& [code, g] : glyphs) {
            check(g.page < pages.size());
            check(g.left <= g.right && g.top <= g.bottom);
        }
        const std::string again = write(pages, glyphs, lineAdvance, spaceWidth);
        std::vector<std::string> pages2;
        cFontResource::GlyphMap glyphs2;
        u32 lineAdvance2 = 0, spaceWidth2 = 0;
        check(cFontResource::parse(reinterpret_cast<const u8*>(again.data()), again.size(), pages2, glyphs2,
                                   lineAdvance2, spaceWidth2));
        check(pages2 == pages && glyphs2.size() == glyphs.size() && lineAdvance2 == lineAdvance &&
              spaceWidth2 == spaceWidth);
        for (const auto& [code, g] : glyphs) {
            const cFontGlyph& h = glyphs2.at(code);
            check(std::memcmp(&g, &h, sizeof g) == 0);
        }
    } else {
        check(!why.empty());
    }

    // Page names are interned for good by a load: only small inputs go through the resource.
    if (size <= 4096) {
        cFontResource font(NameId("fuzz_font"), new fuzzkit::InputAccessor(bytes));
        font.load();
        check(font.pageCount() == 0 || font.pageCount() == pages.size());
        for (const auto& [code, g] : font.glyphs()) check(g.page < font.pageCount());
        font.unload();
        check(font.glyphs().empty() && font.pageCount() == 0);
    }
    return 0;
}
