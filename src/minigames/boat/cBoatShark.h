// cBoatShark ("mg03b_shark"): a hazard whose animation swims it about; the boat it touches is
// taken down ("vortex").
#pragma once

#include "minigames/boat/cBoatHazard.h"

class cBoatShark : public cBoatHazard {
public:
    cBoatShark(const NameId& name, cGameObject* parent);
    ~cBoatShark() override;

    const NameId& typeId() const override;
    void onHit(cBoatControl* boat) override;
    // Every animation of the subtree stops and "main" starts again.
    void reset() override;

    // "mg03b_shark"
    static const NameId& key();
};
