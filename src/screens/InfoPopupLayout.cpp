// Layout and placement of the collection screens' hover popups.
#include "screens/InfoPopupLayout.h"

#include <algorithm>

#include "app/cTextManager.h"
#include "core/DesignSize.h"
#include "graphics/cScreenQuad.h"
#include "scene/cFrame.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"

namespace {

// The object's matrix in the space of its topmost ancestor, from the local matrices alone: a popup
// is laid out before the scene has worked out its world matrices.
cMatrix treeMatrix(const cGameObject& object) {
    cMatrix m = object.transform().local();
    for (const cGameObject* p = object.parent(); p; p = p->parent()) m = m * p->transform().local();
    return m;
}

cBox boxIn(const cBox& local, const cMatrix& m) {
    cBox box = local;
    if (!box.isEmpty()) box.transform(m);
    return box;
}

cBox layoutBox(const cTextLayout& layout) {
    const float* b = layout.bounds();
    return cBox(cVec3(b[0], b[1], b[2]), cVec3(b[3], b[4], b[5]));
}

// Where the object shows, in its tree's space: a text's laid-out glyphs, anything else's box.
cBox shownBox(const cGameObject& object) {
    const cMatrix m = treeMatrix(object);
    if (auto* text = dynamic_cast<const cTextObject*>(&object)) return text->text()->drawnBox(m);
    return boxIn(object.transform().collision().localBox(), m);
}

}  // namespace

void layoutInfoPopup(const InfoPopupParts& parts, const NamePath& descriptionId, const NamePath& captionId,
                     int textWidth) {
    cBox cover;
    if (auto* text = dynamic_cast<cTextObject*>(parts.text)) {
        cTextLayout& layout = text->text()->layout();
        const u32 flags = layout.flags();
        layout.setFlags(4);
        sRect rect;
        rect.left = 0;
        rect.top = 0;
        rect.right = textWidth;
        rect.bottom = kDesignHeight;
        cTextManager* texts = cTextManager::instance();
        layout.layout(rect, texts ? texts->getText(descriptionId) : std::u16string());
        layout.setFlags(flags);
        cBox box = layoutBox(layout);
        box.expand(cVec3(box.max.x + 20.0f, box.max.y, box.max.z));
        text->transform().collision().setLocalBox(box);
        cover.expand(boxIn(box, treeMatrix(*text)));
    }
    if (parts.text) {
        parts.text->properties().find("text_id")->setString(descriptionId.toString());
        // Laid out again in that box, its glyphs may reach a little past it.
        cover.expand(shownBox(*parts.text));
    }
    if (parts.caption) {
        parts.caption->properties().find("text_id")->setString(captionId.toString());
        cover.expand(shownBox(*parts.caption));
    }
    for (cGameObject* extra : parts.extras) {
        if (extra) cover.expand(shownBox(*extra));
    }
    auto* frame = dynamic_cast<cFrame*>(parts.frame);
    if (!frame || cover.isEmpty()) return;
    // The frame hangs right and down from its corner: it reaches past the far edges of what it
    // covers by as much as its corner lies before the near ones, so that the parts sit inside it
    // with the same margin all round.
    const cMatrix corner = treeMatrix(*frame);
    const float x = corner.m[3][0];
    const float y = corner.m[3][1];
    const float left = std::max(0.0f, cover.min.x - x);
    const float top = std::max(0.0f, y - cover.max.y);
    frame->setSize(cVec2(cover.max.x - x + left, y - cover.min.y + top));
}

void clampInfoPopupPosition(float& x, float& y, float frameWidth, float frameHeight) {
    if (x < 0.0f) x = 0.0f;
    if (x + frameWidth > float(kDesignWidth)) x = float(kDesignWidth) - frameWidth;
    if (y - frameHeight < 0.0f) y = frameHeight;
    if (y > float(kDesignHeight)) y = float(kDesignHeight);
}

void layoutInfoPopup(const InfoPopupParts& parts, const char* section, const char* group, const std::string& key,
                     int textWidth) {
    NamePath description;
    description.section = NameId(section);
    description.group = NameId(group);
    description.key = NameId(key);
    NamePath caption = description;
    caption.group = NameId("caption");
    layoutInfoPopup(parts, description, caption, textWidth);
}

cMatrix infoPopupPlacement(cGameObject* frame, float position[3]) {
    // The frame's reach from the popup's origin: its size right and down, or, once it has a mesh,
    // the box it is drawn in, its borders included.
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    if (auto* f = dynamic_cast<cFrame*>(frame)) {
        right = f->size().x;
        bottom = -f->size().y;
        const cBox& drawn = f->transform().collision().localBox();
        if (!drawn.isEmpty()) {
            const cVec3 at = f->transform().local().row3();
            left = std::min(left, at.x + drawn.min.x);
            right = std::max(right, at.x + drawn.max.x);
            bottom = std::min(bottom, at.y + drawn.min.y);
            top = std::max(top, at.y + drawn.max.y);
        }
    }
    // Clamped as the frame's top-left corner, then back to the origin.
    float x = position[0] + left;
    float y = position[1] + top;
    clampInfoPopupPosition(x, y, right - left, top - bottom);
    position[0] = x - left;
    position[1] = y - top;
    cMatrix m;
    m.makeTranslation(cVec3(position[0], position[1], position[2]));
    return m;
}

cGameObject* showOnlyIcon(cGameObject* icons, const std::string& name) {
    if (!icons) return nullptr;
    cGameObject* shown = nullptr;
    for (cGameObject* child : icons->children()) {
        const bool mine = child->name().toString() == name;
        child->setVisible(mine);
        if (mine) shown = child;
    }
    return shown;
}
