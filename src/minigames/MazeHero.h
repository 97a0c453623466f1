// MazeHero: the maze's walking figure and its state machine: it turns towards the chosen corridor,
// walks it (on through pass-through points), plays the exit, and after a trap's hit dies while the
// arrow ring glides back to the spawn point, where the figure appears again.
#pragma once

#include <array>

#include "core/Math.h"
#include "core/Types.h"
#include "minigames/MazePoint.h"

class cGameObject;
class cMinigameL08Maze;

struct MazeHero {
    enum State : u32 {
        kNone = 0,        // never placed
        kAppearing = 1,   // "start" plays
        kArriving = 2,    // reached a point: the arrows are offered
        kIdle = 3,        // waits for a choice
        kTurnStart = 4,   // a corridor was chosen
        kDeparting = 5,   // faces the corridor
        kTurning = 6,
        kWalking = 7,
        kHit = 8,         // a trap struck
        kDying = 9,       // "death" plays
        kReturning = 10,  // the ring glides back to the spawn point
        kExiting = 11,    // "end" plays at the exit point
        kStateCount = 12,
    };

    // Puts the figure on the point facing +x and plays "start"; atEnd shows it standing at once.
    void placeAt(MazePoint* point, bool atEnd);
    // The handler of the current state.
    void step(float dt);

    // Whether a trap can hit the hero now (it stands or moves on the board).
    bool isActive() const { return state < kStateCount && active[state]; }
    cVec3 position() const { return matrix.row3(); }

    cMinigameL08Maze* owner = nullptr;
    cGameObject* figure = nullptr;  // marker "hero"
    cGameObject* ring = nullptr;    // marker "ui": the arrow ring
    MazePoint* current = nullptr;   // the point the hero stands on or last left
    MazePoint* target = nullptr;    // the point walked to; null while standing
    MazeLink* link = nullptr;       // the corridor taken; null while standing
    u32 state = kNone;
    cVec3 facing{0.0f, 0.0f, 0.0f};  // while returning: the ring's glide velocity
    float walkSpeed = 0.0f;          // world units per second
    float turnSpeed = 0.0f;          // radians per second
    float respawnTime = 0.0f;        // seconds of the glide back
    float distVolume = 0.0f;         // distance at which a trap's strike falls silent
    float timer = 0.0f;
    float duration = 0.0f;
    float remainingAngle = 0.0f;
    cMatrix matrix = cMatrix::identity;  // working world matrix; row 3 is the hero's position
    cVec3 turnAxis{0.0f, 0.0f, 1.0f};
    std::array<bool, kStateCount> active{};

private:
    void arrive();
    void turnStart();
    void turn(float dt);
    void depart();
    void walk(float dt);
    void hit();
    void glideStart();
    void glide(float dt);
    void exitDone();
    // matrix = rotation(turnAxis, the angle between its first row and facing) x matrix.
    void alignToFacing();
    void setFigureMatrix();
};
