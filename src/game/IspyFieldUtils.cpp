// Helpers of the hidden-object strategies: numbered text lines, text properties, boxes.
#include "game/IspyFieldUtils.h"

#include "core/StringUtils.h"
#include "scene/cGameObject.h"

namespace ispyfield {

// With children 1, 2 and 4 present the result holds two lines, since the search stops at 3. Line n
// sits at index n - 1. A null field gives an empty vector.
std::vector<cGameObject*> numberedLines(const cGameObject* field) {
    std::vector<cGameObject*> lines;
    if (!field) return lines;
    for (int i = 1;; ++i) {
        cGameObject* line = field->findChild("ispy_text_" + std::to_string(i));
        if (!line) break;
        lines.push_back(line);
    }
    return lines;
}

void setText(cGameObject* line, const std::u16string& text) {
    if (line) line->properties().find("text")->setString(toUtf8(text));
}

void setColor(cGameObject* line, const cColor& color) {
    if (line) line->properties().find("text_color")->setValue(&color);
}

void setFont(cGameObject* line, int fontId) {
    if (line) line->properties().find("font_id")->setInt32(fontId);
}

void playToEnd(cGameObject* object, const char* anim) {
    if (!object) return;
    const NameId id(anim);
    object->animations().play(id);
    object->animations().setProgress(id, 1.0f);
}

cGameObject* findMarked(const cGameObject* root, const std::string& marker) {
    return root ? root->findByMarker(marker) : nullptr;
}

// Both objects must exist: unlike the setters above, nothing here tests for null.
bool boxesOverlap(cGameObject* a, cGameObject* b) {
    // Both world boxes are brought up to date first, so that the comparison does not use bounds
    // from before a move.
    a->transform().collision().updateWorldBounds();
    b->transform().collision().updateWorldBounds();
    const cBox& p = a->transform().collision().worldBox();
    const cBox& q = b->transform().collision().worldBox();
    // The boxes are apart if one ends before the other begins on either axis. With p.max.x and
    // q.min.x both 10, the strict test fails, so they still overlap.
    return !(p.max.x < q.min.x || p.min.x > q.max.x || p.max.y < q.min.y || p.min.y > q.max.y);
}

}  // namespace ispyfield
