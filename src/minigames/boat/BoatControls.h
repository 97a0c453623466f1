// The three small interfaces through which the boat minigame, its levels and its boat reach one
// another (cBoatGameControl, cBoatLevelControl, cBoatControl), and the contact test that the
// checkpoint and the hazards share.
#pragma once

#include "core/Math.h"
#include "core/Types.h"

class cBoatControl;
class cGameObject;

// The minigame as its levels, its boat and its checkpoints see it.
class cBoatGameControl {
public:
    // Game states.
    enum : i32 {
        kBroken = -1,     // the scene has no level or no boat
        kReady = 0,       // constructed, or stopped
        kLevelStart = 1,  // the current level is entered at the next update
        kPlaying = 2,     // the boat is steerable; hazards and checkpoint are live
        kCrashed = 3,     // the boat is wrecked; the respawn timer runs
        kRespawn = 4,     // the level has been reset; waiting until the boat is ready
        kLevelWon = 5,    // the checkpoint was reached; waiting for its animation
        kLevelChange = 6, // the previous level fades out, the current one is shown
        kNextLevel = 7,   // the boat was taken away and the next level chosen
        kFinished = 8,    // all levels are done
    };

    virtual ~cBoatGameControl() = default;
    // The rectangle the boat may not leave.
    virtual const cBox& getWorkArea() const = 0;
    virtual i32 gameState() const = 0;
    // True in the states kPlaying to kLevelWon.
    virtual bool isPlaying() const = 0;
    // False when the state is already s; otherwise runs the entry action of s, stores it, true.
    virtual bool setGameState(i32 s) = 0;
};

// A level as the boat, the checkpoint and the hazards see it.
class cBoatLevelControl {
public:
    // Level states.
    enum : i32 { kHidden = 0, kAppearing = 1, kActive = 2, kDisappearing = 3 };

    virtual ~cBoatLevelControl() = default;
    // Finds the spawn point when not yet found and links the boat.
    virtual void attachBoat(cBoatControl* boat) = 0;
    virtual void detachBoat() = 0;
    // Places the linked boat at the spawn point.
    virtual void spawnBoat() = 0;
    virtual cBoatGameControl* getController() const = 0;
    virtual cBoatControl* getBoat() const = 0;
    virtual i32 levelState() const = 0;
};

// The boat as the minigame, the levels and the hazards see it.
class cBoatControl {
public:
    // Boat modes.
    enum : i32 {
        kSpawning = 0,  // just placed; "init" plays
        kStopping = 1,  // not steerable; coasts to a halt
        kIdle = 2,      // at rest, waiting for the mouse button
        kDriven = 3,    // the button is held
        kDrifting = 4,  // the button was released; slowing down
        kCrashing = 5,  // a hazard was hit; the crash animation plays
        kWrecked = 6,   // the crash animation has ended; waiting for the respawn
    };
    // Crash kinds, one per kind of hazard.
    enum : i32 { kCrashRock = 1, kCrashShark = 2, kCrashWhirlpool = 3, kCrashOctopus = 4 };

    virtual ~cBoatControl() = default;
    // Links the boat with a level and has the level place it.
    virtual void attachLevel(cBoatLevelControl* level) = 0;
    // Unlinks the boat and hides it.
    virtual void detach() = 0;
    // Places and shows the boat; mode kSpawning.
    virtual void spawnAt(const cVec3& position) = 0;
    virtual i32 getMode() const = 0;
    // Mode kStopping also fades the boat's sounds out.
    virtual void setMode(i32 mode) = 0;
    // The translation of the world matrix.
    virtual cVec3 getPosition() const = 0;
    virtual void setPosition(const cVec3& position) = 0;
    virtual void translate(const cVec3& offset) = 0;
    // Starts the crash of a hazard kind; false for an unknown kind.
    virtual bool crash(i32 kind) = 0;
    // True while idle, driven or drifting.
    virtual bool isMoving() const = 0;
};

// Whether the object lies under the point, seen along the scene's pick ray: a segment from (x, y of
// the point, z of the pick ray's origin) along the pick ray's direction, taken into the object's
// space and tested against its collision shape.
bool boatContact(cGameObject& object, const cVec3& point);
// Distance of two points in the x-y plane.
float boatDistanceXY(const cVec3& a, const cVec3& b);
// The translation of the object's world matrix replaced (its rotation kept).
void boatPlaceAt(cGameObject& object, const cVec3& position);
