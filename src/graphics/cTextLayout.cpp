// cTextLayout: line breaking, alignment and justification of one block of text, its glyph quads,
// and its placement in the owner's box.
#include "graphics/cTextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graphics/cDefaultTextRender.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cFontResource.h"

namespace {

// The line feed's entry: a glyph of zero size on page 0 (it writes a quad without area).
const cFontGlyph kLineBreak{};
// Marks a code whose glyph has not been looked up yet.
const cFontGlyph kNotLookedUp{};

struct Vertex {
    float x, y, z, u, v;
};

// Per page: where its quads go and how pixels become texture coordinates.
struct PageCursor {
    Vertex* begin = nullptr;
    Vertex* at = nullptr;
    float invWidth = 0.0f;
    float invHeight = 0.0f;
};

inline bool isGlyph(const cFontGlyph* entry) { return entry && entry != &kLineBreak; }

}  // namespace

cTextLayout::~cTextLayout() {
    m_pages.clear();
    setFont(nullptr);
}

void cTextLayout::setFont(cFontResource* font) {
    if (font) font->addRef();
    if (m_font && resourceManagerAlive()) m_font->safeRelease();
    m_font = font;
    if (!m_font) return;
    const size_t pages = m_font->pageCount();
    if (m_pages.size() > pages) m_pages.resize(pages);
    while (m_pages.size() < pages) m_pages.push_back(std::make_unique<cVertexBuffer>(kFvfXyz | kFvfTex1, nullptr, 0));
}

void cTextLayout::setFontById(int number) {
    cDirectGraphicsText* renderer = cDirectGraphicsText::existing();
    if (!renderer) renderer = cDirectGraphicsText::create();
    setFont(renderer->getFont(number));
}

void cTextLayout::layout(const sRect& box, const std::u16string& text) {
    m_triangleCount = 0;
    if (!m_font || text.empty()) {
        for (auto& page : m_pages) page->resize(0);
        std::fill(std::begin(m_bounds), std::end(m_bounds), 0.0f);
        return;
    }
    const cFontResource& font = *m_font;

    // One entry per code unit: a glyph, the line-break marker, or null for a character the font
    // does not have (blanks included, when the font has no glyph for them).
    const size_t count = text.size();
    m_entries.resize(count);
    // Latin text repeats few codes: those below 256 are looked up once per layout.
    const cFontGlyph* latin[256];
    std::fill(std::begin(latin), std::end(latin), &kNotLookedUp);
    for (size_t i = 0; i < count; ++i) {
        const char16_t code = text[i];
        if (code == u'\n') {
            m_entries[i] = &kLineBreak;
        } else if (code < 256) {
            const cFontGlyph*& cached = latin[code];
            if (cached == &kNotLookedUp) cached = font.findGlyph(u16(code));
            m_entries[i] = cached;
        } else {
            m_entries[i] = font.findGlyph(u16(code));
        }
    }
    const cFontGlyph* const* entries = m_entries.data();

    // Four vertices per character at most: the buffers never grow while they are written.
    std::vector<PageCursor> cursors(m_pages.size());
    const u32 reserved = u32(std::min<size_t>(count * 4, 0xFFFFFFFFu));
    for (size_t i = 0; i < m_pages.size(); ++i) {
        cDirectGraphicsTexture* texture = font.pageTexture(u32(i));
        PageCursor& cursor = cursors[i];
        // A page without a texture (or with an empty one) gives no quads: its glyphs only take room.
        if (!texture || texture->width() == 0 || texture->height() == 0) continue;
        cursor.invWidth = 1.0f / float(texture->width());
        cursor.invHeight = 1.0f / float(texture->height());
        m_pages[i]->resize(reserved);
        cursor.begin = cursor.at = static_cast<Vertex*>(m_pages[i]->lock(0, 0));
    }
    auto emit = [&](const cFontGlyph& glyph, float x, float y, float height) {
        if (glyph.page >= cursors.size()) return;
        PageCursor& cursor = cursors[glyph.page];
        if (!cursor.at) return;
        const float xl = x + float(glyph.before), xr = xl + float(glyph.right - glyph.left);
        const float u0 = float(glyph.left) * cursor.invWidth, u1 = float(glyph.right) * cursor.invWidth;
        const float v0 = float(glyph.top) * cursor.invHeight, v1 = float(glyph.bottom + 1) * cursor.invHeight;
        Vertex* v = cursor.at;
        v[0] = {xl, y, 0.0f, u0, v0};
        v[1] = {xr, y, 0.0f, u1, v0};
        v[2] = {xr, y - height, 0.0f, u1, v1};
        v[3] = {xl, y - height, 0.0f, u0, v1};
        cursor.at += 4;
    };

    const i64 boxWidth = i64(box.right) - i64(box.left);
    const i64 space = font.spaceWidth();
    const float lineHeight = float(font.glyphHeight());
    const float advance = float(font.lineAdvance());
    const bool justify = (m_flags & kJustify) != 0;
    float y = 0.0f;
    float minX = FLT_MAX, maxX = 0.0f;
    bool previousEndedByBreak = false;  // the first line counts as following a wrapped one

    size_t p = 0;
    while (p < count) {
        // Line feeds before the line's first glyph move down by the glyph height; characters
        // without a glyph are passed over.
        while (p < count && !isGlyph(entries[p])) {
            if (entries[p] == &kLineBreak) y -= lineHeight;
            ++p;
        }
        const size_t lineStart = p;
        size_t lineEnd = p;
        i64 words = 0, sumWords = 0;
        bool endedByBreak = false;

        // Words: runs of glyphs between characters without a glyph. A word wider than the box is
        // cut before the glyph that would make it wider (its first glyph always stays).
        size_t q = p;
        while (q < count) {
            size_t s = q;
            while (s < count && !entries[s]) ++s;
            const size_t wordStart = s;
            i64 width = 0;
            bool cut = false;
            size_t r = s;
            while (r < count && isGlyph(entries[r])) {
                const i64 glyphAdvance = entries[r]->advance();
                if (r > wordStart && width + glyphAdvance > boxWidth) {
                    cut = true;
                    break;
                }
                width += glyphAdvance;
                ++r;
            }
            if (words * space + sumWords + width >= boxWidth) {
                if (words > 0) {
                    // The word starts the next line.
                    lineEnd = q;
                    p = q;
                } else {
                    // Alone, it stays on this line as far as it was measured.
                    words = 1;
                    sumWords = width;
                    lineEnd = p = r;
                }
                break;
            }
            ++words;
            sumWords += width;
            if (r < count && (cut || entries[r] == &kLineBreak)) {
                // The line feed, or the glyph at the cut, ends this line.
                lineEnd = p = r + 1;
                endedByBreak = true;
                break;
            }
            if (r >= count) {
                lineEnd = p = count;
                break;
            }
            q = r;
        }

        // The line's start and its word gap. The gaps between words count in the width of right-
        // and centre-aligned lines, so that those lines end at the box's right edge or centre.
        i64 gap = space;
        float x0 = 0.0f;
        const i64 gaps = words > 1 ? (words - 1) * space : 0;
        if (justify) {
            if (words > 1 && !previousEndedByBreak) gap = (boxWidth - sumWords) / (words - 1);
        } else if (m_flags & kAlignRight) {
            x0 = float(boxWidth - sumWords - gaps);
        } else if (m_flags & kAlignCentre) {
            x0 = float(boxWidth - sumWords - gaps) * 0.5f;
        }
        minX = std::min(minX, x0);

        float x = x0;
        bool started = false, inGap = false;
        for (size_t i = lineStart; i < lineEnd; ++i) {
            const cFontGlyph* entry = entries[i];
            if (!entry) {
                // A run of characters without a glyph is one word gap (none before the first glyph).
                if (started && !inGap) x += float(gap);
                inGap = true;
                continue;
            }
            inGap = false;
            started = true;
            emit(*entry, x, y, lineHeight);
            x += float(entry->advance());
        }
        maxX = std::max(maxX, x);
        y -= advance;
        previousEndedByBreak = endedByBreak;
    }

    u32 vertices = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        cVertexBuffer& page = *m_pages[i];
        const PageCursor& cursor = cursors[i];
        u32 written = 0;
        if (cursor.begin) {
            page.unlock();
            written = u32(cursor.at - cursor.begin);
        }
        page.resize(written);
        page.setFlags(cVertexBuffer::kContentsLost, false);
        vertices += written;
    }
    m_triangleCount = vertices / 2;
    m_bounds[0] = minX;
    m_bounds[1] = y;
    m_bounds[2] = 0.0f;
    m_bounds[3] = maxX;
    m_bounds[4] = 0.0f;
    m_bounds[5] = 0.0f;
}

cMatrix cTextLayout::placement(const sRect& box, const cMatrix& base) const {
    const float width = m_bounds[3] - m_bounds[0];
    const float height = m_bounds[4] - m_bounds[1];
    const float scaleY = vec3Length(cVec3{base.m[1][0], base.m[1][1], base.m[1][2]});
    if ((m_flags & (kAlignMask | kPlaceMask)) == 0) {
        cMatrix world = base;
        world.m[3][1] += scaleY * height;
        return world;
    }
    const bool mirrored = (m_flags & kMirrorAnchor) != 0;
    float tx = 0.0f, ty = 0.0f;
    switch (m_flags & kAlignMask) {
        case kAlignRight: tx = mirrored ? 0.0f : float(box.right) - m_bounds[3]; break;
        case kAlignCentre: tx = (float(box.right - box.left) - width) * 0.5f - m_bounds[0]; break;
        default: tx = mirrored ? float(box.right) - m_bounds[3] : 0.0f; break;
    }
    switch (m_flags & kPlaceMask) {
        case kPlaceTop: ty = float(box.bottom); break;
        case kPlaceMiddle: ty = (float(box.bottom - box.top) + height) * 0.5f; break;
        default: ty = scaleY * height; break;
    }
    return matrixTranslation(tx, ty, 0.0f) * base;
}

void cTextLayout::applyTransform(const sRect& box, const cMatrix& base) const {
    cDirectGraphics::setWorldMatrix(placement(box, base));
}
