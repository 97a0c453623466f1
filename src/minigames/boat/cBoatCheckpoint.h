// cBoatCheckpoint ("mg03b_checkpoint"): the buoy that ends a level of the boat minigame when the
// steerable boat reaches it.
#pragma once

#include "minigames/boat/BoatControls.h"
#include "minigames/boat/cBoatSound.h"
#include "scene/cGeometryObject.h"

class cBoatCheckpoint : public cGeometry {
public:
    cBoatCheckpoint(const NameId& name, cGameObject* parent);
    ~cBoatCheckpoint() override;

    const NameId& typeId() const override;
    void update(float dt) override;

    void setLevel(cBoatLevelControl* level) { m_level = level; }
    cBoatLevelControl* level() const { return m_level; }

    // "mg03b_checkpoint"
    static const NameId& key();

private:
    cBoatLevelControl* m_level = nullptr;
    cBoatSound m_winSound{"win_round"};
};
