// Small helpers of the hidden-object strategies: the numbered text lines of a field and the
// properties they write on text objects.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"

class cGameObject;

namespace ispyfield {

// The field's children "ispy_text_1", "ispy_text_2", ... up to the first missing number.
std::vector<cGameObject*> numberedLines(const cGameObject* field);
void setText(cGameObject* line, const std::u16string& text);
void setColor(cGameObject* line, const cColor& color);
void setFont(cGameObject* line, int fontId);
// Plays anim on object and sets it to its end.
void playToEnd(cGameObject* object, const char* anim);
// The first object in root's subtree, depth first, whose marker is marker.
cGameObject* findMarked(const cGameObject* root, const std::string& marker);
// The world bounding boxes of a and b overlap in x and y (touching counts).
bool boxesOverlap(cGameObject* a, cGameObject* b);

inline const cColor kLineColor{1.0f, 1.0f, 1.0f, 1.0f};
inline const cColor kFoundColor{1.0f, 1.0f, 1.0f, 0.4f};

}  // namespace ispyfield
