// cBoatWhirlpool ("mg03b_whirlpool"): a hazard that captures the boat at the first contact and
// pulls it towards its centre, ever faster; a boat pulled close enough goes down ("vortex").
#pragma once

#include "minigames/boat/cBoatHazard.h"

class cBoatWhirlpool : public cBoatHazard {
public:
    cBoatWhirlpool(const NameId& name, cGameObject* parent);
    ~cBoatWhirlpool() override;

    const NameId& typeId() const override;
    void update(float dt) override;
    // Captures a boat it touches (no hit yet); reports the hit once the pull has reached the centre.
    bool collides(cBoatControl* boat) override;
    void onHit(cBoatControl* boat) override;
    // Lets go of a captured boat.
    void reset() override;

    cBoatControl* captured() const { return m_captured; }
    float pullSpeed() const { return m_pullSpeed; }

    // "mg03b_whirlpool"
    static const NameId& key();

private:
    void release();

    cBoatControl* m_captured = nullptr;
    float m_pullSpeed = 0.0f;
    // Tuning values, bound as properties.
    float m_force = 16.0f;
    float m_acceleration = 8.3f;
    float m_minDistance = 10.0f;
};
