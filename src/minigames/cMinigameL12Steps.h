// cMinigameL12Steps ("mgame_l12"): a row of objects, each at one of four heights; a click moves the
// clicked object, and mostly one other, one step along the cycle 0-1-2-3-2-1-0; all at height 2 wins.
#pragma once

#include <vector>

#include "minigames/cMinigame.h"

class cMinigameL12Steps : public cMinigame {
public:
    cMinigameL12Steps(const NameId& name, cGameObject* parent);
    ~cMinigameL12Steps() override;

    bool handleInput() override;
    void update(float dt) override;

    // One step of object index along its cycle, with its animation.
    void advance(size_t index);
    // Whether the scene gave the objects this minigame needs; without them it can only be skipped.
    bool isBroken() const override { return m_objects.empty(); }

    const std::vector<cGameObject*>& objects() const { return m_objects; }
    const std::vector<i32>& counters() const { return m_counters; }

private:
    std::vector<cGameObject*> m_objects;
    std::vector<i32> m_counters;
};
