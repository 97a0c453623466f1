// The font resource: reading "font" files (single-page and multi-page forms) with every count,
// length and rectangle checked against the bytes there, page texture references, registration.
#include "graphics/cFontResource.h"

#include "app/cResourceManager.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cTextureResource.h"

namespace {

// Coordinates, spacings and metrics above this are not of a real font: a page texture is at most
// 16384 pixels wide, and sums of advances along a line must stay far from u32 overflow.
constexpr u32 kMaxPixels = 65536;

// Font numbers and names: a short read is named by what it cuts.
constexpr const char* kCutNumber = "the file ends inside a number";
constexpr const char* kCutName = "a name is longer than the rest of the file";

bool readNumber(cByteReader& in, u32& out) { return in.readU32(out, kCutNumber); }

// A u32 length and that many bytes: a missing length is a cut number, a missing text a cut name.
bool readName(cByteReader& in, std::string& out) {
    if (in.left() < 4) return in.fail(kCutNumber);
    return in.readString(out, kCutName);
}

// A count of records of recordSize bytes that must still fit before tail more bytes.
bool readCount(cByteReader& in, u32& out, size_t recordSize, size_t tail, const char* what) {
    if (in.left() < 4) return in.fail(kCutNumber);
    return in.readCount(out, recordSize, what, tail);
}

// The six or seven u32 of a glyph entry after its code; page stays 0 in the single-page form.
bool readGlyph(cByteReader& in, bool withPage, u32 pageCount, cFontGlyph& glyph) {
    if (!readNumber(in, glyph.left) || !readNumber(in, glyph.top) || !readNumber(in, glyph.right) ||
        !readNumber(in, glyph.bottom))
        return false;
    if (withPage && !readNumber(in, glyph.page)) return false;
    if (!readNumber(in, glyph.before) || !readNumber(in, glyph.after)) return false;
    if (glyph.right < glyph.left || glyph.bottom < glyph.top)
        return in.fail("a glyph's rectangle is turned inside out");
    if (glyph.right > kMaxPixels || glyph.bottom > kMaxPixels || glyph.before > kMaxPixels ||
        glyph.after > kMaxPixels)
        return in.fail("a glyph lies beyond any page");
    if (glyph.page >= pageCount) return in.fail("a glyph names a page the font does not have");
    return true;
}

bool parseFont(cByteReader& in, std::vector<std::string>& pageNames, cFontResource::GlyphMap& glyphs,
               u32& lineAdvance, u32& spaceWidth);

}  // namespace

const NameId& cFontResource::type() {
    static const NameId id("font");
    return id;
}

cFontResource::cFontResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cFontResource>(name, accessor) {}

cFontResource::~cFontResource() {
    leaveResourceRegistry(registry(), this);
    unload();
}

cDirectGraphicsTexture* cFontResource::pageTexture(u32 i) const {
    cTextureResource* page = pageResource(i);
    return page ? page->getTexture() : nullptr;
}

bool cFontResource::parse(const u8* data, size_t size, std::vector<std::string>& pageNames, GlyphMap& glyphs,
                          u32& lineAdvance, u32& spaceWidth, std::string* error) {
    pageNames.clear();
    glyphs.clear();
    cByteReader in(data, size);
    const bool ok = parseFont(in, pageNames, glyphs, lineAdvance, spaceWidth);
    if (!ok && error) *error = in.failure();
    return ok;
}

namespace {

bool parseFont(cByteReader& in, std::vector<std::string>& pageNames, cFontResource::GlyphMap& glyphs,
               u32& lineAdvance, u32& spaceWidth) {
    std::string first;
    if (!readName(in, first)) return false;

    bool withPage = false;
    u32 pageCount = 1;
    if (!first.empty()) {
        pageNames.push_back(first);
    } else {
        withPage = true;
        u32 reserved = 0;
        // Each page name takes at least its u32 length; the glyph count and both metrics follow.
        if (!readNumber(in, reserved) || !readCount(in, pageCount, 4, 12, "the page count passes the end of the file"))
            return false;
        pageNames.reserve(pageCount);
        for (u32 i = 0; i < pageCount; ++i) {
            std::string name;
            if (!readName(in, name)) return false;
            pageNames.push_back(std::move(name));
        }
    }

    u32 glyphCount = 0;
    const size_t entrySize = withPage ? 30 : 26;
    if (!readCount(in, glyphCount, entrySize, 8, "the glyph count passes the end of the file")) return false;
    for (u32 i = 0; i < glyphCount; ++i) {
        u16 code = 0;
        cFontGlyph glyph;
        if (!in.readU16(code, kCutNumber) || !readGlyph(in, withPage, pageCount, glyph)) return false;
        glyphs.emplace(code, glyph);  // the first entry of a code stays
    }
    if (!readNumber(in, lineAdvance) || !readNumber(in, spaceWidth)) return false;
    if (lineAdvance > kMaxPixels || spaceWidth > kMaxPixels) return in.fail("the line metrics are out of range");
    return true;
}

}  // namespace

bool cFontResource::load() {
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return true;
    unload();

    std::vector<std::string> pageNames;
    GlyphMap glyphs;
    u32 lineAdvance = 0, spaceWidth = 0;
    std::string why;
    if (!parse(bytes.data(), bytes.size(), pageNames, glyphs, lineAdvance, spaceWidth, &why)) {
        VLOG(kLogError, "Font '%s' is damaged: %s\n", m_name.toString().c_str(), why.c_str());
        return false;
    }

    m_glyphs = std::move(glyphs);
    m_lineAdvance = lineAdvance;
    m_spaceWidth = spaceWidth;
    m_glyphHeight = m_glyphs.empty() ? 0 : m_glyphs.begin()->second.bottom - m_glyphs.begin()->second.top;
    m_pages.reserve(pageNames.size());
    for (const std::string& pageName : pageNames) {
        cTextureResource* page = resourceManagerAlive() ? cTextureResource::find(NameId(pageName.c_str())) : nullptr;
        if (page) page->addRef();
        m_pages.push_back(page);
    }
    return true;
}

bool cFontResource::unload() {
    for (cTextureResource* page : m_pages)
        if (page) page->safeRelease();
    m_pages.clear();
    m_glyphs.clear();
    m_lineAdvance = 0;
    m_glyphHeight = 0;
    m_spaceWidth = 0;
    return true;
}

void registerFontType(cResourceManager& manager) {
    manager.registerCreator(cFontResource::type(), &createResource<cFontResource>);
    manager.registerExtension("font", cFontResource::type());
}
