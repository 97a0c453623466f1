// cAnimationController, the interface every animating part of a scene object implements, and
// cAnimationSet, an object's list of controllers that plays and queries animations over a subtree.
#pragma once

#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"

class cGameObject;

// One animating part of an object (a motion, a material, a particle effect). A controller has one
// current animation at a time; an invalid NameId means none.
class cAnimationController {
public:
    enum : u32 {
        kLooped = 0x1,
        kPlaying = 0x4,
        kReversed = 0x8,
    };

    virtual const NameId& currentAnimation() const = 0;
    // True when every bit of mask is set.
    virtual bool hasFlags(u32 mask) const = 0;
    // Time in seconds within the current animation.
    virtual float time() const = 0;
    // The stored length of anim; 0 when none is stored.
    virtual float lengthOf(const NameId& anim) const = 0;
    // Length of the current animation in seconds.
    virtual float length() const = 0;
    virtual ~cAnimationController() = default;
    // Stores the length of anim; when anim is current its length changes at once.
    virtual void setSpeed(const NameId& anim, float seconds) = 0;
    // Stores whether anim loops; when anim is current the looped flag changes at once.
    virtual void setLoop(const NameId& anim, bool loop) = 0;
    virtual void setTime(float t) = 0;
    // setTime with p times the current length.
    virtual void setProgress(float p) = 0;
    virtual void setReversed(bool reversed) = 0;
    // Makes anim current and starts it when the controller has it; a looped animation that is already
    // current and playing is left alone.
    virtual void play(const NameId& anim) = 0;
    // Sets the playing flag when an animation is current.
    virtual void resume() = 0;
    // Clears the playing flag; the time stays.
    virtual void stop() = 0;
    virtual void update(float dt) = 0;
};

// The controllers of one object. The set does not own them: whoever creates a controller registers
// it with add and removes it before deleting it. Operations on a name reach the owner's subtree.
class cAnimationSet {
public:
    explicit cAnimationSet(cGameObject* owner);
    virtual ~cAnimationSet();
    cAnimationSet(const cAnimationSet&) = delete;
    cAnimationSet& operator=(const cAnimationSet&) = delete;

    cGameObject* owner() const { return m_owner; }
    const std::vector<cAnimationController*>& controllers() const { return m_controllers; }

    // Appends unless already present.
    void add(cAnimationController* controller);
    // Removes it; the last element takes its place.
    void remove(cAnimationController* controller);
    // Drops the whole list (the controllers themselves are left alone).
    void clear();

    // Subtree operations (the owner and all descendants, whatever their flags).
    void play(const NameId& anim);
    void stop(const NameId& anim);
    void stopAll();
    void resume(const NameId& anim);
    void setProgress(const NameId& anim, float p);
    void setReversed(const NameId& anim, bool reversed);
    void setSpeedAll(const NameId& anim, float seconds);
    void setLoopAll(const NameId& anim, bool loop);
    // The smallest time / length among the controllers on anim; 10.0 when there is none.
    float progress(const NameId& anim) const;
    // The largest length among the controllers on anim; 0 when there is none.
    float length(const NameId& anim) const;

    // Visible-subtree queries: the owner and the descendants reached through visible children.
    bool isPlaying(const NameId& anim) const;
    bool isAnyPlaying() const;
    bool hasCurrent(const NameId& anim) const;

    // The current animation of the first controller of this set that has one, else "default".
    const NameId& currentAnimation() const;

    // Lets the owner's motion controller write its current pose into the owner's local matrix;
    // with recursive, the same on every descendant.
    void applyMotion(bool recursive);

private:
    cGameObject* m_owner;
    std::vector<cAnimationController*> m_controllers;
};
