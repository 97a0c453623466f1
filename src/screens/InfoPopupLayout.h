// The sizing shared by the collection screens' hover popups: the description measured 300 units
// wide, its hit box widened by 20, both texts set by id, and the frame sized to cover them all.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "core/cNameRegistry.h"

class cGameObject;

struct InfoPopupParts {
    cGameObject* frame = nullptr;
    cGameObject* text = nullptr;
    cGameObject* caption = nullptr;
    // Objects whose world boxes the frame covers as well (the icon, a hint line).
    std::vector<cGameObject*> extras;
};

// Lays the popup out for the description and caption ids with the text width as the right edge
// of the measuring rectangle. Missing parts are skipped.
void layoutInfoPopup(const InfoPopupParts& parts, const NamePath& descriptionId, const NamePath& captionId,
                     int textWidth);
// The same for the texts section\group\key (the description) and section\caption\key.
void layoutInfoPopup(const InfoPopupParts& parts, const char* section, const char* group, const std::string& key,
                     int textWidth);

// The popup's position for the pointer: x kept within [0, W - w], y within [h, H] (W, H the design
// size, w, h the frame's size), each raised first and then lowered.
void clampInfoPopupPosition(float& x, float& y, float frameWidth, float frameHeight);
// The popup's translation to position (x, y, z), x and y first clamped as above for the frame's
// reach right of and below the popup's origin, its borders included (none when the object is no
// frame); position keeps the clamped values.
cMatrix infoPopupPlacement(cGameObject* frame, float position[3]);

// Shows, of the children of icons, only the one of that name and returns it (null when none).
cGameObject* showOnlyIcon(cGameObject* icons, const std::string& name);
