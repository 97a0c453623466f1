// cMinigameL01Shuffle ("mgame_l01"): a pile of small objects on a background; the player drags them
// aside, a picked object always coming to the top, until the buried "keys" are picked up.
#pragma once

#include <vector>

#include "app/cResource.h"
#include "minigames/cMinigame.h"
#include "sound/cSoundResource.h"

class cMinigameL01Shuffle : public cMinigame {
public:
    // Game states.
    enum : i32 { kUnplayable = -1, kIdle = 0, kWaiting = 1, kDragging = 2, kFound = 3 };
    // The pile's depth range is cut in this many steps; 24 objects never reach the top.
    static constexpr float kDepthDivisor = 27.0f;
    // Time between picking the keys and the completion.
    static constexpr float kFoundDelay = 0.6f;

    cMinigameL01Shuffle(const NameId& name, cGameObject* parent);
    ~cMinigameL01Shuffle() override;

    bool handleInput() override;
    void update(float dt) override;
    void start() override;
    void stop() override;
    void complete() override;

    // Whether the scene lacked what the puzzle needs; such a minigame can only be skipped.
    bool isBroken() const override { return m_broken || m_pile.empty(); }
    i32 gameState() const { return m_gameState; }
    // Bottom first; the picked object is not in it while it is held.
    const std::vector<cGameObject*>& pile() const { return m_pile; }
    cGameObject* picked() const { return m_picked; }
    float topDepth() const { return m_topDepth; }
    float depthStep() const { return m_depthStep; }

private:
    // Stacks the pile from just above the background towards the cut object, first object lowest.
    void layOut();

    cGameObject* m_cut = nullptr;
    cGameObject* m_background = nullptr;
    cGameObject* m_picked = nullptr;
    i32 m_gameState = kUnplayable;
    std::vector<cGameObject*> m_pile;
    cVec3 m_pointer{0.0f, 0.0f, 0.0f};
    cVec3 m_motion{0.0f, 0.0f, 0.0f};
    float m_bottomDepth = 0.0f;
    float m_topDepth = 0.0f;
    float m_depthStep = 0.0f;
    float m_foundCountdown = 0.0f;
    bool m_broken = false;
    cResourceHandle<cSoundResource> m_foundSound;
    cResourceHandle<cSoundResource> m_pickSound;
};
