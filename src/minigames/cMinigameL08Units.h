// cMinigameL08Units ("mgame_l08"): units stand on places joined by one-way links; a click moves a
// unit along its place's first link to an empty place, and the board is solved when every place
// holds exactly the unit whose home it is.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "app/cResource.h"
#include "sound/cSoundResource.h"
#include "minigames/cMinigame.h"

class cMinigameL08Units : public cMinigame {
public:
    // Where a unit stands, which unit belongs there, and where it may go (with the animation that
    // carries it along each link), in the order of the link entries.
    struct UnitPlace {
        cGameObject* place = nullptr;
        cGameObject* unit = nullptr;
        cGameObject* homeUnit = nullptr;
        std::vector<std::pair<cGameObject*, NameId>> links;
    };
    enum State : u32 { kIdle = 0, kWaiting = 1, kMoving = 2, kMoved = 3 };

    // Collects the places and reads the links and units of the board from the tuning section.
    cMinigameL08Units(const NameId& name, cGameObject* parent);
    ~cMinigameL08Units() override;

    bool handleInput() override;
    bool shownStep(float dt) override;
    void start() override;
    void complete() override;

    // Moves the unit along the first link of its place that leads to an empty place.
    void onUnitClicked(cGameObject* unit);

    // Whether the board's data was unusable (a unit or link off the collected places, two units on one
    // place, a unit named twice, or no unit at all); such a minigame takes no clicks and can only be
    // skipped.
    bool isBroken() const override { return m_broken; }
    u32 moveState() const { return m_state; }
    const std::map<cGameObject*, UnitPlace>& places() const { return m_places; }
    const std::vector<cGameObject*>& units() const { return m_units; }

private:
    void readBoard();
    // Every place holds its home unit, and nobody's home is empty.
    bool isSolved();

    u32 m_state = kIdle;
    cGameObject* m_movingUnit = nullptr;
    cGameObject* m_sourcePlace = nullptr;
    cGameObject* m_targetPlace = nullptr;
    NameId m_moveAnimation;
    std::map<cGameObject*, UnitPlace> m_places;
    std::vector<cGameObject*> m_units;
    cResourceHandle<cSoundResource> m_moveSound;
    cResourceHandle<cSoundResource> m_winSound;
    bool m_broken = false;
};
