// cMinigameL04Island ("mgame_l04"): a small tower defence. Warships sail in by a schedule from the
// tuning values; the tower the player switches on sinks the ships that cross its target spot, and a
// ship that arrives breaks one of the island's hearts. The last heart broken restarts the wave.
#pragma once

#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Math.h"
#include "minigames/cMinigame.h"
#include "scene/cSceneResource.h"
#include "sound/cSoundResource.h"

class cMinigameSettings;

class cMinigameL04Island : public cMinigame {
public:
    // Game states.
    enum : i32 {
        kBuilding = 0,
        kBuilt = 1,
        kPlaying = 2,
        kWon = 3,
        kCompleted = 4,
        kDefeated = 5,
        kDefeatPause = 6,
        kDefeatAnimation = 7,
    };

    // One ship of the schedule: it sails this long after the one before it (after the start for
    // the first), built from the named ship scene.
    struct Spawn {
        float delay = 0.0f;
        NameId scene;
    };

    // A shot in flight from a ship to a heart.
    struct Shot {
        cGameObject* ship = nullptr;
        cGameObject* projectile = nullptr;
        cGameObject* heart = nullptr;
        float elapsed = 0.0f;
        float flightTime = 0.0f;
        cVec3 start{0.0f, 0.0f, 0.0f};
        cVec3 end{0.0f, 0.0f, 0.0f};
        cVec3 delta{0.0f, 0.0f, 0.0f};
        cVec3 direction{0.0f, 0.0f, 0.0f};
        cMatrix frame = cMatrix::identity;
    };

    cMinigameL04Island(const NameId& name, cGameObject* parent);
    ~cMinigameL04Island() override;

    void start() override;
    void stop() override;
    void complete() override;
    bool handleInput() override;
    bool shownStep(float dt) override;

    // Whether the island cannot be played: no towers, no hearts or no ship to come. It can then only
    // be skipped; it never counts as won by itself.
    bool isBroken() const override { return m_broken; }

    i32 gameState() const { return m_gameState; }
    const std::vector<Spawn>& wave() const { return m_wave; }
    const std::vector<Spawn>& queue() const { return m_queue; }
    const std::vector<cGameObject*>& towers() const { return m_towers; }
    const std::vector<cGameObject*>& hearts() const { return m_hearts; }
    const std::vector<cGameObject*>& intactHearts() const { return m_intactHearts; }
    const std::vector<cGameObject*>& sailingShips() const { return m_sailing; }
    const std::vector<cGameObject*>& dyingShips() const { return m_dying; }
    const std::vector<Shot>& shots() const { return m_shots; }
    cGameObject* activeTower() const { return m_activeTower; }
    bool isCharging() const { return m_charging; }
    float spawnCountdown() const { return m_countdown; }
    float attackTime() const { return m_attackTime; }
    float attackArc() const { return m_attackArc; }
    float defeatTime() const { return m_defeatTime; }

    // Where a shot's projectile stands at elapsed seconds of its flight: along the straight line,
    // bulged sideways by the arc in the middle, to the side of the sign of its y movement.
    static cVec3 shotPosition(const Shot& shot, float arc);

private:
    void readSettings(cMinigameSettings& settings);
    void playSound(const cResourceHandle<cSoundResource>& sound, bool loop);
    void fadeSound(const cResourceHandle<cSoundResource>& sound);
    // Switches the active tower off (its switch-on runs backwards); the active tower stays set.
    void switchOffActiveTower();
    void removeDeadShips();
    void stepShots(float dt);
    void stepShips();
    void spawn(const Spawn& record);
    void defeat();
    // The minigame's own actions of one shown frame, by game state.
    void stepGame(float dt);
    void showCount(i64 count);

    i32 m_gameState = kBuilding;
    cGameObject* m_counterText = nullptr;
    cGameObject* m_activeTower = nullptr;
    cGameObject* m_activeTarget = nullptr;
    std::vector<cGameObject*> m_towers;
    std::vector<cGameObject*> m_hearts;
    std::vector<cGameObject*> m_intactHearts;
    std::vector<cGameObject*> m_sailing;
    std::vector<cGameObject*> m_dying;
    std::vector<Shot> m_shots;
    std::vector<Spawn> m_wave;
    std::vector<Spawn> m_queue;
    float m_countdown = -1.0f;
    float m_attackTime = 1.5f;
    float m_attackArc = 55.0f;
    float m_defeatTime = 2.5f;
    bool m_charging = false;
    bool m_broken = false;

    cResourceHandle<cSceneResource> m_shipScenes[4];
    cResourceHandle<cSoundResource> m_ambient;
    cResourceHandle<cSoundResource> m_shipMove;
    cResourceHandle<cSoundResource> m_towerOn;
    cResourceHandle<cSoundResource> m_towerUse;
    cResourceHandle<cSoundResource> m_shipDie;
    cResourceHandle<cSoundResource> m_lifeLost;
    cResourceHandle<cSoundResource> m_defeat;
    cResourceHandle<cSoundResource> m_win;
};
