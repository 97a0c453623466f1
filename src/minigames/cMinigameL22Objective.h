// cMinigameL22Objective ("mgame_l22"): a column of linked places, one object on each; a selected
// object swaps with a neighbour's, and the puzzle is solved when every place holds the object it wants.
#pragma once

#include <vector>

#include "minigames/cMinigame.h"

class cMinigameL22Objective : public cMinigame {
public:
    // Game states.
    enum : i32 { kStarting = 0, kWaiting = 1, kSwapping = 2, kSelected = 3, kChecking = 5, kBuilt = 6 };

    // A place with the object on it now, the object it wants and its neighbours.
    struct Slot {
        cGameObject* place = nullptr;
        cGameObject* current = nullptr;
        cGameObject* wanted = nullptr;
        Slot* up = nullptr;
        Slot* down = nullptr;
        i32 pickLeft = 0, pickTop = 0, pickRight = 0, pickBottom = 0;
        cVec3 rest{0.0f, 0.0f, 0.0f};
        NameId moveAnimation;
    };

    cMinigameL22Objective(const NameId& name, cGameObject* parent);
    ~cMinigameL22Objective() override;

    bool handleInput() override;
    bool shownStep(float dt) override;
    void start() override;

    // Whether the scene lacked places or left a place without an object; then it can only be skipped.
    bool isBroken() const override { return m_broken; }
    i32 gameState() const { return m_gameState; }
    const std::vector<Slot>& slots() const { return m_slots; }
    // Index of the selected slot, or -1.
    int selectedIndex() const;

private:
    // Builds the slots from the places and puts each object on the place it lies within 10 units of.
    void buildSlots();
    // The first slot whose current object the pointer hits, or null.
    Slot* slotUnderPointer();
    void placeObjectsAtRest();
    void playOnNeighbours(const Slot& slot, const NameId& anim);

    i32 m_gameState = kBuilt;
    std::vector<Slot> m_slots;
    Slot* m_selected = nullptr;
    Slot* m_target = nullptr;
    bool m_broken = false;
};
