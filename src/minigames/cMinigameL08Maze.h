// cMinigameL08Maze ("mgame_l08_2"): the player leads a hero through a maze of points joined by
// corridors, one direction at a time, past traps that kill it on contact; leaving the exit point wins.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "minigames/MazeHero.h"
#include "minigames/MazePoint.h"
#include "minigames/MazeTrap.h"
#include "minigames/cMinigame.h"

class cMinigameSettings;
class cSettingsNode;
class cSndInstance;
class cSoundResource;

class cMinigameL08Maze : public cMinigame {
public:
    // The game-level states.
    enum MazeState : u32 { kOpening = 0, kChoosing = 1, kMoving = 2, kStruck = 3, kRespawning = 4, kWon = 5 };
    // The sounds, in the order of their names.
    enum Sound : u32 { kAmbient, kSteps, kWalls, kFire, kDeath, kSpawn, kWin, kSoundCount };

    // Defaults of the tuning values.
    static constexpr float kDefaultWalkSpeed = 40.0f;
    static constexpr float kDefaultTurnSpeed = 6.4f;
    static constexpr float kDefaultRespawnTime = 1.0f;
    static constexpr float kDefaultDistVolume = 180.0f;

    // Builds the board from the tuning section's corridors and marks over the "points" markers, the
    // traps from "obstacles", the hero ("hero", "ui") and the arrows under the ring.
    cMinigameL08Maze(const NameId& name, cGameObject* parent);
    // Releases the trap sound instances and the sounds.
    ~cMinigameL08Maze() override;

    bool handleInput() override;
    bool shownStep(float dt) override;
    void start() override;
    void stop() override;
    // The exit was taken (or the minigame skipped): the win sound plays; the minigame completes
    // once the hero stands still.
    void complete() override;

    // The arrow handlers: the directions left, right, up and down.
    void onArrowLeft(cGameObject* sender);
    void onArrowRight(cGameObject* sender);
    void onArrowUp(cGameObject* sender);
    void onArrowDown(cGameObject* sender);
    // Sends the hero along the link of that index of its point, when the player may choose now and
    // a corridor leads that way.
    void chooseDirection(u32 direction);

    // Whether the scene or the settings lack what the maze needs; it can then only be skipped.
    bool isBroken() const override { return m_broken; }
    u32 mazeState() const { return m_state; }
    MazePoint* spawnPoint() const { return m_spawnPoint; }
    const std::vector<MazePoint>& points() const { return m_points; }
    std::vector<MazeTrap>& traps() { return m_traps; }
    MazeHero& hero() { return m_hero; }
    // The arrow button for the link of that index (up, down, left, right), or null.
    cGameObject* arrow(u32 direction) const { return direction < m_arrows.size() ? m_arrows[direction] : nullptr; }
    // The number of the point (1 for the first), for the log.
    int pointNumber(const MazePoint* point) const;

    // The sounds on the effects channel; a missing sound is silent.
    cSoundResource* sound(Sound which) const { return m_sounds[which].get(); }
    void playSound(Sound which, bool loop);
    void fadeOutSound(Sound which);
    void stopSound(Sound which);
    cSndInstance* fireSound() const { return m_fireSound; }
    cSndInstance* wallsSound() const { return m_wallsSound; }

private:
    void readSettings(cMinigameSettings& settings, const std::vector<cGameObject*>& pointObjects);
    void readLinks(const cSettingsNode& node, const std::vector<cGameObject*>& pointObjects,
                   cMinigameSettings& settings);
    void readMarks(const cSettingsNode& node);
    // Joins the points a and b (0-based) by a vertical or horizontal corridor, unless a direction it
    // needs is taken.
    void link(size_t a, size_t b, const std::vector<cGameObject*>& pointObjects, cMinigameSettings& settings);
    void setArrowsEnabled(bool enabled);
    void stepState();
    void releaseTrapSounds();

    u32 m_state = kOpening;
    MazePoint* m_spawnPoint = nullptr;
    std::array<cGameObject*, MazePoint::kDirectionCount> m_arrows{};  // by link index
    std::vector<MazePoint> m_points;
    std::vector<MazeTrap> m_traps;
    MazeHero m_hero;
    std::array<cResourceHandle<cSoundResource>, kSoundCount> m_sounds;
    cSndInstance* m_fireSound = nullptr;
    cSndInstance* m_wallsSound = nullptr;
    bool m_broken = false;
};
