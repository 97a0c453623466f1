// The font resource: reading "font" files (single-page and multi-page forms) with every count,
// length and rectangle checked against the bytes there, page texture references, registration.
#include "graphics/cFontResource.h"

#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cTextureResource.h"

namespace {

// Coordinates, spacings and metrics above this are not of a real font: a page texture is at most
// 16384 pixels wide, and sums of advances along a line must stay far from u32 overflow.
constexpr u32 kMaxPixels = 65536;

// Little-endian reads that refuse to pass the end of the data.
class cFontReader {
public:
    cFontReader(const u8* data, size_t size) : m_data(data), m_size(size) {}

    size_t remaining() const { return m_size - m_position; }

    bool u32le(u32& out) {
        if (remaining() < 4) return fail("the file ends inside a number");
        const u8* p = m_data + m_position;
        out = u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
        m_position += 4;
        return true;
    }
    bool u16le(u16& out) {
        if (remaining() < 2) return fail("the file ends inside a number");
        const u8* p = m_data + m_position;
        out = u16(p[0] | (p[1] << 8));
        m_position += 2;
        return true;
    }
    // A u32 length and that many bytes.
    bool string(std::string& out) {
        u32 length = 0;
        if (!u32le(length)) return false;
        if (length > remaining()) return fail("a name is longer than the rest of the file");
        out.assign(reinterpret_cast<const char*>(m_data + m_position), length);
        m_position += length;
        return true;
    }
    // A count of records of recordSize bytes that must still fit before tail more bytes.
    bool count(u32& out, size_t recordSize, size_t tail, const char* what) {
        if (!u32le(out)) return false;
        if (remaining() < tail || (remaining() - tail) / recordSize < out) return fail(what);
        return true;
    }
    bool fail(const char* why) {
        if (!m_error) m_error = why;
        return false;
    }
    const char* error() const { return m_error ? m_error : ""; }

private:
    const u8* m_data;
    size_t m_size;
    size_t m_position = 0;
    const char* m_error = nullptr;
};

// The six or seven u32 of a glyph entry after its code; page stays 0 in the single-page form.
bool readGlyph(cFontReader& in, bool withPage, u32 pageCount, cFontGlyph& glyph) {
    if (!in.u32le(glyph.left) || !in.u32le(glyph.top) || !in.u32le(glyph.right) || !in.u32le(glyph.bottom))
        return false;
    if (withPage && !in.u32le(glyph.page)) return false;
    if (!in.u32le(glyph.before) || !in.u32le(glyph.after)) return false;
    if (glyph.right < glyph.left || glyph.bottom < glyph.top)
        return in.fail("a glyph's rectangle is turned inside out");
    if (glyph.right > kMaxPixels || glyph.bottom > kMaxPixels || glyph.before > kMaxPixels ||
        glyph.after > kMaxPixels)
        return in.fail("a glyph lies beyond any page");
    if (glyph.page >= pageCount) return in.fail("a glyph names a page the font does not have");
    return true;
}

bool parseFont(cFontReader& in, std::vector<std::string>& pageNames, cFontResource::GlyphMap& glyphs,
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
    cFontReader in(data, size);
    const bool ok = parseFont(in, pageNames, glyphs, lineAdvance, spaceWidth);
    if (!ok && error) *error = in.error();
    return ok;
}

namespace {

bool parseFont(cFontReader& in, std::vector<std::string>& pageNames, cFontResource::GlyphMap& glyphs,
               u32& lineAdvance, u32& spaceWidth) {
    std::string first;
    if (!in.string(first)) return false;

    bool withPage = false;
    u32 pageCount = 1;
    if (!first.empty()) {
        pageNames.push_back(first);
    } else {
        withPage = true;
        u32 reserved = 0;
        // Each page name takes at least its u32 length; the glyph count and both metrics follow.
        if (!in.u32le(reserved) || !in.count(pageCount, 4, 12, "the page count passes the end of the file"))
            return false;
        pageNames.reserve(pageCount);
        for (u32 i = 0; i < pageCount; ++i) {
            std::string name;
            if (!in.string(name)) return false;
            pageNames.push_back(std::move(name));
        }
    }

    u32 glyphCount = 0;
    const size_t entrySize = withPage ? 30 : 26;
    if (!in.count(glyphCount, entrySize, 8, "the glyph count passes the end of the file")) return false;
    for (u32 i = 0; i < glyphCount; ++i) {
        u16 code = 0;
        cFontGlyph glyph;
        if (!in.u16le(code) || !readGlyph(in, withPage, pageCount, glyph)) return false;
        glyphs.emplace(code, glyph);  // the first entry of a code stays
    }
    if (!in.u32le(lineAdvance) || !in.u32le(spaceWidth)) return false;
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
        VLOG(2, "Font '%s' is damaged: %s\n", m_name.toString().c_str(), why.c_str());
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
