// cTextLayout: one laid-out block of text: lines broken at word gaps and line feeds, aligned in a
// box, one glyph quad per character written into one vertex buffer per font page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Math.h"
#include "core/Types.h"
#include "graphics/cScreenQuad.h"
#include "graphics/cVertexBuffer.h"

class cFontResource;
struct cFontGlyph;

// Layout coordinates: x runs from 0 at the box's left edge to the right; y is 0 at the top of the
// first line and falls by the font's line advance per line. Each glyph quad is four vertices
// (x, y, z, u, v) in the order top-left, top-right, bottom-right, bottom-left.
class cTextLayout {
public:
    // Owner flags.
    enum : u32 {
        kAlignLeft = 0,
        kAlignRight = 1,
        kAlignCentre = 2,
        kAlignMask = 3,
        kPlaceBottom = 0,  // 8 is bottom too
        kPlaceTop = 4,
        kPlaceMiddle = 12,
        kPlaceMask = 12,
        kPointFilter = 0x40,   // sample the glyph pages with point filtering instead of linear
        kMirrorAnchor = 0x80,  // the horizontal anchor swaps sides when the block is placed
        kJustify = 0x200       // word gaps stretch so that lines fill the box's width
    };

    cTextLayout() = default;
    // Destroys the page buffers and releases the font.
    ~cTextLayout();
    cTextLayout(const cTextLayout&) = delete;
    cTextLayout& operator=(const cTextLayout&) = delete;

    // Takes a reference on the new font (loading it on its first reference) and releases the old
    // one; with a font, there is one vertex buffer per font page. Existing buffers keep their
    // content until the next layout.
    void setFont(cFontResource* font);
    void setFont(const cResourceHandle<cFontResource>& font) { setFont(font.get()); }
    // The text renderer's font of that number (creating the renderer when needed).
    void setFontById(int number);

    // Lays the text out for the box's width (right - left); only the width is used.
    void layout(const sRect& box, const std::u16string& text);

    // Places the laid-out block in the box by the alignment flags, then applies base. The box is in
    // the owner's units with y upward: its bottom field is its upper edge.
    cMatrix placement(const sRect& box, const cMatrix& base) const;
    // placement() made the device's world matrix.
    void applyTransform(const sRect& box, const cMatrix& base) const;

    cFontResource* font() const { return m_font; }
    u32 flags() const { return m_flags; }
    void setFlags(u32 flags) { m_flags = flags; }
    u32 pageCount() const { return u32(m_pages.size()); }
    cVertexBuffer* page(u32 i) const { return i < m_pages.size() ? m_pages[i].get() : nullptr; }
    // min x, min y, min z, max x, max y, max z of the block.
    const float* bounds() const { return m_bounds; }
    // Moves the block's right bound by dx (a caller that reserves room beside the text while it
    // draws, and takes it back after).
    void widenRight(float dx) { m_bounds[3] += dx; }
    // Two per glyph quad written; 0: nothing to draw.
    u32 triangleCount() const { return m_triangleCount; }
    // Whether the first page buffer lost its vertices (a device reset): lay the text out again.
    bool contentsLost() const { return !m_pages.empty() && (m_pages[0]->flags() & cVertexBuffer::kContentsLost); }

private:
    cFontResource* m_font = nullptr;  // one counted reference
    std::vector<std::unique_ptr<cVertexBuffer>> m_pages;
    float m_bounds[6] = {0, 0, 0, 0, 0, 0};
    u32 m_triangleCount = 0;
    u32 m_flags = 0;
    std::vector<const cFontGlyph*> m_entries;  // scratch of layout: one entry per code unit
};
