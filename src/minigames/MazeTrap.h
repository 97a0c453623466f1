// MazeTrap: one trap of the maze (a fixed obstacle, a fire jet or crushing plates) with its cycle
// driven by its animations, the hit test against the hero and the strike sound, louder when near.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Types.h"

class cGameObject;
class cMinigameL08Maze;
class cSndInstance;
struct MazeHero;

struct MazeTrap {
    enum Kind : u32 { kFixed = 0, kFire = 1, kPlates = 2 };
    enum State : u32 { kOff = 0, kCooldown = 1, kIgniting = 2, kStriking = 3, kExtinguishing = 4 };

    // The record of the trap object: its kind ("trap_type": "fire", "plates", anything else fixed),
    // its burn time ("fire_time", fire jets only), world position and world box; state 0.
    static MazeTrap build(cMinigameL08Maze* owner, cGameObject* object);
    // "main" again; jets and plates start cooling down, a fixed obstacle is dangerous from now on.
    void reset();
    // The handler of the current state.
    void step(float dt);
    bool isDangerous() const { return state >= kIgniting && state <= kExtinguishing; }
    // Whether the figure's world box touches this trap's box in x and y.
    bool touches(const cBox& figureBox) const;
    // Volume of a strike heard by a hero at heroPosition: 1 at the trap, 0 from distVolume on
    // (distances in the x-y plane).
    static float strikeVolume(const cVec3& trapPosition, const cVec3& heroPosition, float distVolume);

    cMinigameL08Maze* owner = nullptr;
    cGameObject* object = nullptr;
    u32 kind = kFixed;
    u32 state = kOff;
    float fireTime = 0.0f;  // seconds a fire jet burns
    float timer = 0.0f;     // seconds burnt so far
    cVec3 position{0.0f, 0.0f, 0.0f};
    cBox box;

private:
    // Starts the shared strike sound when the hero can hear it and it does not play yet.
    void strikeSound(cSndInstance* sound, bool loop);
};

// Runs every trap's handler, then the hit test: while the hero can be hit, the first dangerous
// trap that touches its figure hits it, and no other trap is tested in that frame.
void stepMazeTraps(MazeTrap* traps, size_t count, MazeHero& hero, float dt);
