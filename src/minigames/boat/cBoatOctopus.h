// cBoatOctopus ("mg03b_octopus"): a hazard that rests at its home until the boat comes within
// reach, then chases it along the trail of the boat's positions, ever faster; it drags the boat it
// touches under.
#pragma once

#include <deque>

#include "minigames/boat/cBoatHazard.h"
#include "minigames/boat/cBoatSound.h"

class cBoatOctopus : public cBoatHazard {
public:
    enum : i32 { kResting = 1, kChasing = 2 };

    cBoatOctopus(const NameId& name, cGameObject* parent);
    ~cBoatOctopus() override;

    const NameId& typeId() const override;
    void update(float dt) override;
    void onHit(cBoatControl* boat) override;
    // Back home, resting, its trail forgotten.
    void reset() override;
    // Also takes the present place as home.
    void setLevel(cBoatLevelControl* level) override;

    i32 mode() const { return m_mode; }
    float speed() const { return m_speed; }
    const cVec3& heading() const { return m_heading; }
    const cVec3& home() const { return m_home; }
    const std::deque<cVec3>& trail() const { return m_trail; }

    // "mg03b_octopus"
    static const NameId& key();

private:
    cVec3 position() const { return transform().world().row3(); }
    void scan(cBoatControl& boat);
    void chaseStep(cBoatControl& boat, float dt);
    void updateHeading();

    i32 m_mode = kResting;
    float m_speed = 0.0f;
    cVec3 m_heading{0, 0, 0};
    cVec3 m_home{0, 0, 0};
    std::deque<cVec3> m_trail;  // front: the next point to reach
    cBoatSound m_sound{"ktulhu"};
    // Tuning values, bound as properties.
    float m_scanDistance = 128.0f;
    float m_acceleration = 8.0f;
    float m_topVelocity = 50.0f;
    float m_trackingStep = 32.0f;
};
