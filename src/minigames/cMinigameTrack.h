// cMinigameTrack: a maze-tracing game; the player drags a trigger through walled track in horizontal
// and vertical steps, collecting the elements along the way, until it reaches the finish.
#pragma once

#include <vector>

#include "minigames/cMinigame.h"

class cMinigameTrack : public cMinigame {
public:
    // The trigger stops chasing the pointer this close to it.
    static constexpr float kChaseStop = 9.0f;
    static constexpr float kStep = 0.5f;
    // The unit direction's y beyond which the trigger moves vertically.
    static constexpr float kAxisThreshold = 0.5f;
    // A wall this close stops the trigger, which is set back this far from the contact.
    static constexpr float kWallRadius = 1.0f;
    static constexpr float kWallPushBack = 1.1f;

    cMinigameTrack(const NameId& name, cGameObject* parent);
    ~cMinigameTrack() override;

    void start() override;
    bool handleInput() override;
    void update(float dt) override;

    // Collects the element under the trigger, restores those collected after an element it is back
    // on, and completes on the finish.
    void trackUpdate();

    // Whether the scene gave the trigger and the finish; without them it can only be skipped.
    bool isBroken() const override { return !m_trigger || !m_finish; }
    bool isDragging() const { return m_dragging; }
    const std::vector<cGameObject*>& remaining() const { return m_remaining; }
    const std::vector<cGameObject*>& path() const { return m_path; }

private:
    cGameObject* m_trigger = nullptr;
    cGameObject* m_finish = nullptr;
    cGameObject* m_walls = nullptr;
    std::vector<cGameObject*> m_remaining;
    std::vector<cGameObject*> m_path;
    cVec3 m_pointer{0.0f, 0.0f, 0.0f};
    bool m_dragging = false;
};
