// Layout and placement of the collection screens' hover popups.
#include "screens/InfoPopupLayout.h"

#include "app/cTextManager.h"
#include "core/DesignSize.h"
#include "graphics/cScreenQuad.h"
#include "scene/cFrame.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"

namespace {

cBox worldBoxOf(const cBox& local, const cGameObject& object) {
    cBox box = local;
    if (!box.isEmpty()) box.transform(object.transform().world());
    return box;
}

cBox layoutBox(const cTextLayout& layout) {
    const float* b = layout.bounds();
    return cBox(cVec3(b[0], b[1], b[2]), cVec3(b[3], b[4], b[5]));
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
        cover.expand(worldBoxOf(box, *text));
    }
    if (parts.text) parts.text->properties().find("text_id")->setString(descriptionId.toString());
    if (parts.caption) {
        parts.caption->properties().find("text_id")->setString(captionId.toString());
        if (auto* caption = dynamic_cast<cTextObject*>(parts.caption)) {
            cover.expand(worldBoxOf(layoutBox(caption->text()->layout()), *caption));
        }
    }
    for (cGameObject* extra : parts.extras) {
        if (extra) cover.expand(worldBoxOf(extra->transform().collision().localBox(), *extra));
    }
    if (auto* frame = dynamic_cast<cFrame*>(parts.frame)) {
        if (!cover.isEmpty()) frame->setSize(cVec2(cover.max.x - cover.min.x, cover.max.y - cover.min.y));
    }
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
    float width = 0.0f;
    float height = 0.0f;
    if (auto* f = dynamic_cast<cFrame*>(frame)) {
        width = f->size().x;
        height = f->size().y;
    }
    clampInfoPopupPosition(position[0], position[1], width, height);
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
