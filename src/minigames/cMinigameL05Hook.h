// cMinigameL05Hook ("mgame_l05"): a carriage with a hook moved sideways inside a work area by held
// "left" and "right" buttons; "down" drops the hook, and touching the destination objective wins.
#pragma once

#include <vector>

#include "app/cResource.h"
#include "minigames/cMinigame.h"
#include "sound/cSoundResource.h"

class cMinigameL05Hook : public cMinigame {
public:
    // Game states.
    enum : i32 { kNotStarted = 0, kReady = 1, kMoving = 2, kDropping = 3, kRising = 4, kSolved = 5 };
    // Carriage speed when it has no "force".
    static constexpr float kDefaultSpeed = 96.0f;

    cMinigameL05Hook(const NameId& name, cGameObject* parent);
    ~cMinigameL05Hook() override;

    bool shownStep(float dt) override;
    void start() override;
    void stop() override;

    // Button handlers.
    void onLeftDown(cGameObject* sender = nullptr);
    void onRightDown(cGameObject* sender = nullptr);
    void onSideUp(cGameObject* sender = nullptr);
    void onDown(cGameObject* sender = nullptr);
    void onReset(cGameObject* sender = nullptr);

    // Whether the scene lacked the carriage, the work area or the hook; then it can only be skipped.
    bool isBroken() const override { return !m_carriage || !m_workArea || !m_hook; }
    i32 gameState() const { return m_gameState; }
    float speed() const { return m_speed; }
    cGameObject* carriage() const { return m_carriage; }
    cGameObject* destination() const { return m_destination; }
    const std::vector<cGameObject*>& objectives() const { return m_objectives; }

private:
    void moveCarriage(float dt);
    void checkTouches();

    cGameObject* m_carriage = nullptr;
    cGameObject* m_hook = nullptr;
    cGameObject* m_destination = nullptr;
    cGameObject* m_workArea = nullptr;
    i32 m_gameState = kNotStarted;
    float m_speed = kDefaultSpeed;
    float m_velocity = 0.0f;
    std::vector<cGameObject*> m_objectives;
    cResourceHandle<cSoundResource> m_ambient;
};
