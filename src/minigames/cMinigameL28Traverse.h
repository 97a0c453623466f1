// cMinigameL28Traverse ("mgame_l28"): units are dragged along one-way links between places; past a
// set part of the way a unit slides on to a free place or back from a taken one, and the board is
// solved when every home place holds its own unit.
#pragma once

#include <map>

#include "core/Math.h"
#include "minigames/cMinigame.h"

class cMinigameL28Traverse : public cMinigame {
public:
    // One link from a place: the world positions at both ends and the area the pointer must stay in
    // while dragging along it.
    struct TraverseLink {
        bool vertical = false;  // the drag follows y (else x)
        cVec3 from;
        cVec3 to;
        cVec3 delta;
        cBox corridor;
    };
    struct TraversePlace {
        cGameObject* place = nullptr;
        cGameObject* unit = nullptr;
        cGameObject* homeUnit = nullptr;
        std::map<cGameObject*, TraverseLink> links;
    };
    enum State : u32 { kHolding = 1, kDragging = 2, kSliding = 3, kTesting = 4 };

    // Reads the tuning values and the board from the tuning section.
    cMinigameL28Traverse(const NameId& name, cGameObject* parent);
    ~cMinigameL28Traverse() override;

    bool handleInput() override;
    bool shownStep(float dt) override;
    void start() override;

    // The held unit goes on to the target place.
    void commit();
    // The held unit slides back to its place.
    void bounce();

    // Whether the board's data was unusable (a unit or link leading to a place that heads no link
    // entry, two units on one place, a unit named twice, or no unit at all); such a minigame takes no
    // drags and can only be skipped.
    bool isBroken() const override { return m_broken; }
    u32 moveState() const { return m_state; }
    cGameObject* heldUnit() const { return m_heldUnit; }
    const TraverseLink* link() const { return m_link; }
    float progress() const { return m_progress; }
    float traverseTime() const { return m_traverseTime; }
    float traverseDist() const { return m_traverseDist; }
    float gestureDist() const { return m_gestureDist; }
    const std::map<cGameObject*, cGameObject*>& unitPlaces() const { return m_unitPlaces; }
    const std::map<cGameObject*, TraversePlace>& places() const { return m_places; }

private:
    void readBoard();
    // The pointer in world coordinates: the origin of the scene's pick ray.
    cVec3 mouse() const;
    // Among the source's links whose corridor holds the pointer, the one whose line passes nearest.
    const TraverseLink* chooseLink(const cVec3& point, cGameObject*& linked) const;
    // Puts the unit's origin at the world position.
    static void placeAt(cGameObject* unit, const cVec3& position);
    void clearMove();
    // One frame of the drag along the link: the pointer's move along it, then commit or bounce past
    // the traverse distance, the slide back on a release, or the link dropped when the pointer has
    // gone back past its start.
    void dragStep(const cVec3& point, bool down);

    u32 m_state = kHolding;
    float m_traverseTime = 0.5f;
    float m_traverseDist = 0.5f;
    float m_gestureDist = 16.0f;
    cGameObject* m_heldUnit = nullptr;
    const TraverseLink* m_link = nullptr;
    TraversePlace* m_source = nullptr;
    TraversePlace* m_target = nullptr;
    float m_progress = 0.0f;
    float m_velocity = 0.0f;
    cVec3 m_lastMouse;
    std::map<cGameObject*, cGameObject*> m_unitPlaces;
    std::map<cGameObject*, TraversePlace> m_places;
    bool m_broken = false;
};
