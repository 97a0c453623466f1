// cTextComponent: text, text id, font, alignment, filter and model properties of the owner, the
// layout in the owner's box and the draw through the text renderer.
#include "scene/cTextComponent.h"

#include <algorithm>

#include "app/cTextManager.h"
#include "core/CheckedConversion.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cGModel.h"

namespace {
// The owner's box width and height, each grown by `margin` and truncated to an integer (a size
// beyond the int range is the largest int, one that is not a number is 0).
void boxSize(const cGameObject& owner, i32& width, i32& height, i32 margin = 0) {
    const cBox& box = owner.transform().collision().localBox();
    if (box.isEmpty()) {
        // An empty box still yields the margin, so relayout() works with 0 x 0 and drawMatrix()
        // with 4 x 4.
        width = height = margin;
        return;
    }
    width = clampToInt(double(box.max.x - box.min.x) + margin);
    height = clampToInt(double(box.max.y - box.min.y) + margin);
}
}  // namespace

cTextComponent::cTextComponent(cGameObject* owner) : m_owner(owner) {
    cPropertySet& props = owner->properties();
    // The colour is bound to the member itself because render() reads it at every draw; the other
    // properties go through setters, which have the layout, its flags or the owner's box to bring
    // up to date.
    props.addColor("text_color", &m_color);
    props.addInt("font_id", this, nullptr, &cTextComponent::setFont);
    props.addTextId("text_id", this, nullptr, &cTextComponent::setTextId);
    props.addWString("text", this, nullptr, &cTextComponent::setTextProperty);
    registerStringProperty(props, "alignment", this, nullptr, &cTextComponent::setAlignment);
    registerResourceProperty(props, "model", this, nullptr, &cTextComponent::setModel);
    registerStringProperty(props, "filter", this, nullptr, &cTextComponent::setFilter);
}

cTextComponent::~cTextComponent() = default;

void cTextComponent::relayout() {
    i32 width = 0, height = 0;
    boxSize(*m_owner, width, height);
    // Without a font the layout clears its glyphs; the text waits for the next font.
    m_layout.layout(sRect{0, 0, width, height}, m_text);
}

void cTextComponent::setText(const std::u16string& text) {
    // Kept so that relayout() can build the glyphs again after a font change or lost contents.
    m_text = text;
    relayout();
}

void cTextComponent::setTextId(const NamePath& id) { setText(cTextManager::instance()->getText(id)); }

void cTextComponent::setFont(const i32& id) {
    m_layout.setFont(cDirectGraphicsText::instance()->getFont(id));
    relayout();
}

void cTextComponent::setAlignment(const std::string& code) {
    u32 flags = 0;
    if (!code.empty()) {
        switch (code[0]) {
            case 'r': flags = cTextLayout::kAlignRight; break;
            case 'c': flags = cTextLayout::kAlignCentre; break;
            case 'a': flags = cTextLayout::kJustify; break;
            default: break;
        }
    }
    if (code.size() > 1) {
        if (code[1] == 't') flags |= cTextLayout::kPlaceTop;
        else if (code[1] == 'c') flags |= cTextLayout::kPlaceMiddle;
    }
    // The flags are built up from zero here, so the filter bit has to be put back from m_filter.
    // For example, "rc" gives kAlignRight with kPlaceMiddle; 'l', 'b' and unknown letters add no
    // bit.
    m_layout.setFlags(flags | m_filter);
}

void cTextComponent::setFilter(const std::string& mode) {
    const bool linear = mode == "true" || mode == "linear" || mode == "anisotropic";
    m_filter = linear ? 0u : u32(cTextLayout::kPointFilter);
    // Swaps the filter bit alone and keeps the alignment bits, so setFilter and setAlignment may
    // run in either order.
    m_layout.setFlags((m_layout.flags() & ~u32(cTextLayout::kPointFilter)) | m_filter);
}

void cTextComponent::setModel(const NamePair& ref) {
    cGModel model;
    model.setModel(ref);
    // The local model serves only to obtain the bounds; leaving before the box is written keeps
    // the owner's previous one.
    if (model.empty()) {
        m_owner->reportMissingResource("model", ref);
        return;
    }
    m_owner->transform().collision().setLocalBox(model.boundingBox());
    m_owner->transform().setDirty(cTransform::kDirtyWorldBox);
}

void cTextComponent::render() {
    if (m_layout.triangleCount() == 0) return;
    if (m_layout.contentsLost()) {
        relayout();
        // The new layout may come out without glyphs, so the count is tested a second time before
        // drawing.
        if (m_layout.triangleCount() == 0) return;
    }
    const cColor& tint = m_owner->transform().worldColor();
    // Each channel takes the smaller of the two values, not their product: 0.8 under a tint of 0.5
    // draws at 0.5, not 0.4.
    const float color[4] = {std::min(m_color.r, tint.r), std::min(m_color.g, tint.g), std::min(m_color.b, tint.b),
                            std::min(m_color.a, tint.a)};
    cDirectGraphics::setWorldMatrix(drawMatrix(m_owner->transform().world()));
    cDirectGraphicsText::instance()->drawLayout(m_layout, color);
}

cMatrix cTextComponent::drawMatrix(const cMatrix& world) const {
    const cBox& box = m_owner->transform().collision().localBox();
    // The layout starts at (0, 0), so it is first shifted to the box's minimum corner and then
    // taken through the owner's matrix.
    const cMatrix base = box.isEmpty() ? world : matrixTranslation(box.min.x, box.min.y, box.min.z) * world;
    i32 width = 0, height = 0;
    // The placement rectangle is 4 units larger each way than the one relayout() used: a box 100
    // wide is laid out in 100 and placed in 104.
    boxSize(*m_owner, width, height, 4);
    return m_layout.placement(sRect{0, 0, width, height}, base);
}

cBox cTextComponent::drawnBox(const cMatrix& world) const {
    if (m_layout.triangleCount() == 0) return cBox();
    // The bounds are six floats, the minimum corner and then the maximum. They go through the same
    // drawMatrix() as render(), so both agree on where the text lies.
    const float* b = m_layout.bounds();
    cBox box(cVec3(b[0], b[1], b[2]), cVec3(b[3], b[4], b[5]));
    box.transform(drawMatrix(world));
    return box;
}
