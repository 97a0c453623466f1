// cBoatShelf ("mg03b_shelf"): a hazard drawn by a material component of its own (a reef or a sand
// bank); it wrecks the boat like the plain hazard.
#pragma once

#include "minigames/boat/cBoatHazard.h"

class cBoatShelf : public cBoatHazard {
public:
    cBoatShelf(const NameId& name, cGameObject* parent);
    ~cBoatShelf() override;

    const NameId& typeId() const override;

    // "mg03b_shelf"
    static const NameId& key();
};
