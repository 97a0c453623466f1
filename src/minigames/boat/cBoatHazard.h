// cBoatHazard ("mg03b_hazard"): a plain hazard of the boat minigame, which wrecks the boat that
// touches it; the base of the shelf, shark, whirlpool and octopus. Not drawn itself: its children
// show it; its "model" gives it a collision shape.
#pragma once

#include "core/NamePair.h"
#include "graphics/cGModel.h"
#include "minigames/boat/BoatControls.h"
#include "scene/cGameObject.h"

class cBoatHazard : public cGameObject {
public:
    cBoatHazard(const NameId& name, cGameObject* parent);
    ~cBoatHazard() override;

    const NameId& typeId() const override;

    // Whether the boat touches the hazard (the contact test at the boat's position).
    virtual bool collides(cBoatControl* boat);
    // The boat hit the hazard: it crashes with this hazard's kind.
    virtual void onHit(cBoatControl* boat);
    // Back to the state of a level start.
    virtual void reset() {}
    virtual void setLevel(cBoatLevelControl* level) { m_level = level; }

    cBoatLevelControl* level() const { return m_level; }

    // "mg03b_hazard"
    static const NameId& key();
    // Whether an object of that type id is one of the five hazard types.
    static bool isHazardType(const NameId& type);

protected:
    // The boat and the game of the linked level, when both exist.
    cBoatControl* levelBoat() const { return m_level ? m_level->getBoat() : nullptr; }
    cBoatGameControl* levelGame() const { return m_level ? m_level->getController() : nullptr; }

    cBoatLevelControl* m_level = nullptr;

private:
    void setModel(const NamePair& ref);

    cGModel m_model;
};
