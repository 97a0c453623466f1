// cDefaultTextRender: the text renderer's table of fonts by number and the drawing of laid-out
// text, one draw per font page through the shared quad index buffer.
#pragma once

#include <map>

#include "core/cNameRegistry.h"

class cFontResource;
class cResource;
class cTextLayout;

class cDefaultTextRender {
public:
    cDefaultTextRender() = default;
    virtual ~cDefaultTextRender();
    cDefaultTextRender(const cDefaultTextRender&) = delete;
    cDefaultTextRender& operator=(const cDefaultTextRender&) = delete;

    // Maps number to the live font resource of that name (replacing an earlier entry); nothing when
    // no font of that name is live.
    void addFont(int number, const NameId& name);
    // The font of that number; when there is none, logs "Font (%i) wasn't found\n" and answers the
    // font with the smallest number (null when the table is empty).
    cFontResource* getFont(int number) const;
    // Forgets the entry of that number (for an owner that removes the font's content).
    void removeFont(int number) { m_fonts.erase(number); }
    // Number to font; the pointers are not counted references.
    const std::map<int, cFontResource*>& fonts() const { return m_fonts; }

    // Draws the layout's glyph quads tinted with color (r, g, b, a) under the current world matrix;
    // the caller sets the world matrix (cTextLayout::applyTransform), blending and z states first.
    void drawLayout(const cTextLayout& layout, const float color[4]) const;

    // A "geffect" resource to draw text with (a counted reference; null: the fixed-function path).
    // Text draws through its set's current shader when that shader can draw.
    cResource* effectResource() const { return m_effectResource; }
    void setEffectResource(cResource* effect);

protected:
    std::map<int, cFontResource*> m_fonts;
    cResource* m_effectResource = nullptr;
};
