// cFontResource: a bitmap font ("font" files): the glyph table keyed by UTF-16 code unit, the line
// metrics and the page textures the glyphs are cut from.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Types.h"

class cDirectGraphicsTexture;
class cResourceManager;
class cTextureResource;

// One glyph: a rectangle of pixels on one page texture and its horizontal spacing.
struct cFontGlyph {
    u32 left = 0;    // x of the first column on the page
    u32 top = 0;     // y of the first row
    u32 right = 0;   // x one past the last column (the glyph is right - left wide)
    u32 bottom = 0;  // y of the last row (rows top..bottom inclusive are used)
    u32 page = 0;    // index into the font's pages
    u32 before = 0;  // space added before the glyph
    u32 after = 0;   // space added after the glyph

    u32 width() const { return right - left; }
    // before + width + after: how far the pen moves over this glyph.
    u32 advance() const { return before + (right - left) + after; }
};

class cFontResource : public cRegisteredResource<cFontResource> {
public:
    using GlyphMap = std::map<u16, cFontGlyph>;

    cFontResource(const NameId& name, cDataAccessor* accessor);
    // Leaves the registry and unloads.
    ~cFontResource() override;

    // Reads the font file: its glyphs and metrics, and takes a reference on each page texture.
    // A file that cannot be read leaves the font as it was (empty after an unload; true). A damaged
    // file (a count, length or glyph rectangle that does not fit the data, a glyph on a page the
    // file does not name) is logged and leaves the font empty (false).
    bool load() override;
    // Releases the page textures and clears the glyphs.
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    // "font"
    static const NameId& type();

    // The glyph of a UTF-16 code unit, or null when the font has none.
    const cFontGlyph* findGlyph(u16 code) const {
        auto it = m_glyphs.find(code);
        return it == m_glyphs.end() ? nullptr : &it->second;
    }
    const GlyphMap& glyphs() const { return m_glyphs; }

    // How far the baseline moves down from one line to the next (pixels).
    u32 lineAdvance() const { return m_lineAdvance; }
    // The height of the glyph with the smallest code (bottom - top): every glyph quad and an empty
    // line are this tall. 0 without glyphs.
    u32 glyphHeight() const { return m_glyphHeight; }
    // The gap between two words (pixels).
    u32 spaceWidth() const { return m_spaceWidth; }

    // The number of pages (page textures named by the file, null ones included).
    u32 pageCount() const { return static_cast<u32>(m_pages.size()); }
    // The texture resource of page i; null when no texture resource of its name was live, or i is
    // out of range.
    cTextureResource* pageResource(u32 i) const { return i < m_pages.size() ? m_pages[i] : nullptr; }
    // The texture of page i (the page resource's texture); null when the page has none. Glyph
    // rectangles are in pixels of its image (width(), height()).
    cDirectGraphicsTexture* pageTexture(u32 i) const;

    // Reads a font file from data[0, size) into the out parameters, checking every count, length and
    // rectangle against the bytes there: false on a damaged file, with the reason in error when given
    // (the out parameters are then unspecified). Glyphs keep the first entry of a code; the page
    // names are those of the file, page 0 first.
    static bool parse(const u8* data, size_t size, std::vector<std::string>& pageNames, GlyphMap& glyphs,
                      u32& lineAdvance, u32& spaceWidth, std::string* error = nullptr);

private:
    std::vector<cTextureResource*> m_pages;  // one counted reference each (null entries hold none)
    GlyphMap m_glyphs;
    u32 m_lineAdvance = 0;
    u32 m_glyphHeight = 0;
    u32 m_spaceWidth = 0;
};

// Registers the "font" creator and maps the extension "font" to it.
void registerFontType(cResourceManager& manager);
