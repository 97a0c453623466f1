// The flight of a picked-up picture (a pulse on the spot, a sideways arc to its destination, a fade)
// shared by the found items flying to the panel's strip (FlyingItem) and the "eff_fly" object.
#pragma once

#include <string>

#include "core/Math.h"
#include "graphics/cGModel.h"
#include "scene/cParticleEffect.h"

class cGameObject;

// The moving part of a flight, in scene units and seconds.
struct Flight {
    static constexpr float kPulsePeriod = 0.8f;   // the start pulse, and the delay of a non-shrinking "eff_fly"
    static constexpr float kSpeed = 1000.0f;      // units per second in x and y
    static constexpr float kArcHeight = 100.0f;   // the sideways offset at the middle of the flight
    static constexpr float kFadeTime = 0.3f;      // after arrival
    static constexpr float kShrinkRate = 0.8f;    // scale lost per second while shrinking
    static constexpr float kSmallest = 0.3f;

    cVec3 start{0.0f, 0.0f, 0.0f};
    cMatrix matrix = cMatrix::identity;  // its translation is the current position
    float elapsed = 0.0f;
    float duration = 0.0f;
    float delay = 0.0f;
    float fadeLeft = kFadeTime;
    bool shrink = false;

    // The flight time of a distance in x and y.
    static float durationFor(const cVec3& from, const cVec3& to);
    // One frame: while the start delay lasts the picture pulses at the start (at z pulseZ); then it
    // travels start + delta * u plus the arc; when the time has run out it fades where it is.
    // Returns false during the start delay.
    bool step(float dt, const cVec3& delta, float pulseZ);
    bool delayOver() const { return delay < 0.0f; }
    // The flight time has run out (the fade may still run).
    bool arrived() const { return delay < 0.0f && elapsed >= duration; }
    // The sideways offset at progress u of a flight over delta.
    static cVec3 arcOffset(const cVec3& delta, float u);
};

// Scales the first three rows of m by the factors.
void matrixScaleAxes(cMatrix& m, float sx, float sy, float sz);

// A found item on its way to the panel: the trail follows the picture; on arrival the panel puts
// name and count into the strip.
class FlyingItem : public cParticleEffect, public Flight {
public:
    FlyingItem() = default;
    // Advances the flight (the destination's position is read every frame) and the trail; false
    // once it has faded and the trail has no live particle left.
    bool update(float dt);
    // Without depth test: the trail once the start delay is over, then the picture fading out.
    void draw();

    std::string name;
    i32 count = 0;
    cGModel picture;
    cGameObject* destination = nullptr;
};
