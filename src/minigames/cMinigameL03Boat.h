// cMinigameL03Boat ("mgame_l03"): the boat minigame. The player steers a boat through levels played
// in stage order; a hazard wrecks it and the level starts again, the checkpoint moves on to the next
// level, and the last checkpoint completes the minigame. Also registers the boat's object types.
#pragma once

#include <vector>

#include "minigames/boat/BoatControls.h"
#include "minigames/boat/cBoatSound.h"
#include "minigames/cMinigame.h"

class cBoat;
class cBoatLevel;
class cGameScene;

class cMinigameL03Boat : public cMinigame, public cBoatGameControl {
public:
    // Seconds from the end of the crash animation to the respawn.
    static constexpr float kRespawnDelay = 1.5f;

    cMinigameL03Boat(const NameId& name, cGameObject* parent);
    ~cMinigameL03Boat() override;

    void update(float dt) override;
    void start() override;
    void stop() override;
    void complete() override;

    // ---- cBoatGameControl ----
    const cBox& getWorkArea() const override { return m_workArea; }
    i32 gameState() const override { return m_gameState; }
    bool isPlaying() const override;
    bool setGameState(i32 s) override;

    // The current level's restart button: back to the spawn point while playing or wrecked.
    void onRestart(cGameObject* sender);

    cBoat* boat() const { return m_boat; }
    cBoatLevel* currentLevel() const { return m_currentLevel; }
    cBoatLevel* previousLevel() const { return m_previousLevel; }
    const std::vector<cBoatLevel*>& levels() const { return m_levels; }
    u32 levelIndex() const { return m_levelIndex; }
    float respawnTimer() const { return m_respawnTimer; }

private:
    i32 m_gameState = kBroken;
    cBoatLevel* m_currentLevel = nullptr;
    cBoatLevel* m_previousLevel = nullptr;
    cBoat* m_boat = nullptr;
    cBox m_workArea;
    std::vector<cBoatLevel*> m_levels;
    u32 m_levelIndex = 0;
    float m_respawnTimer = 0.0f;
    cBoatSound m_restartSound{"hint2"};
};

// Enters the boat minigame's eight object types into the scene's object factory.
void registerBoatObjectTypes(cGameScene& scene);
