// cTextComponent: the render component that lays out and draws one block of localized or literal
// text inside its owner's box; its settings are properties of the owner.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/NamePair.h"
#include "core/cSharedPtr.h"
#include "graphics/cTextLayout.h"
#include "scene/cGameObject.h"

class cTextComponent : public cObject, public cRenderComponent {
public:
    // Binds "text_color", "font_id", "text_id", "text", "alignment", "filter" and "model" into the
    // owner's properties.
    explicit cTextComponent(cGameObject* owner);
    ~cTextComponent() override;

    // Stores the text and lays it out in (0, 0, W, H) of the owner's box; an empty text clears the
    // glyphs and the bounds.
    void setText(const std::u16string& text);
    // The localized text of the id (empty when the id has none).
    void setTextId(const NamePath& id);
    // The text renderer's font of that number (its first font when the number is unknown); lays the
    // text out again.
    void setFont(const i32& id);
    // Horizontal from the first letter (l, r, c, a), vertical from the second (t, c, b), combined
    // with the filter bit; takes effect at the next render.
    void setAlignment(const std::string& code);
    // "true", "linear" and "anisotropic" filter linearly; any other text selects point filtering.
    void setFilter(const std::string& mode);
    // The owner's box becomes the bounds of a graphics-scene node; an unknown node changes nothing.
    void setModel(const NamePair& ref);

    void render() override;
    // The box the laid-out glyphs cover where render() draws them with the owner at the matrix
    // `world` (its world matrix, or its placement in an ancestor's space); empty without glyphs.
    cBox drawnBox(const cMatrix& world) const;

    const std::u16string& text() const { return m_text; }
    const cColor& color() const { return m_color; }
    void setColor(const cColor& color) { m_color = color; }
    u32 filterFlag() const { return m_filter; }
    cTextLayout& layout() { return m_layout; }
    const cTextLayout& layout() const { return m_layout; }
    cGameObject* owner() const { return m_owner; }

private:
    void setTextProperty(const std::u16string& text) { setText(text); }
    void relayout();
    // The matrix render() draws the layout with, for the owner at `world`.
    cMatrix drawMatrix(const cMatrix& world) const;

    cGameObject* m_owner;
    cTextLayout m_layout;
    cColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::u16string m_text;
    u32 m_filter = 0;
};
