// cBoat ("mg03b_boat"): the boat the player steers with the mouse through the boat minigame's
// levels: spawning, driving towards the pointer, drifting, the crash on a hazard, the work-area clamp.
#pragma once

#include "minigames/boat/BoatControls.h"
#include "minigames/boat/cBoatSound.h"
#include "scene/cGeometryObject.h"

class cBoat : public cGeometry, public cBoatControl {
public:
    cBoat(const NameId& name, cGameObject* parent);
    ~cBoat() override;

    const NameId& typeId() const override;
    bool handleInput() override;
    void update(float dt) override;

    // ---- cBoatControl ----
    void attachLevel(cBoatLevelControl* level) override;
    void detach() override;
    void spawnAt(const cVec3& position) override;
    i32 getMode() const override { return m_mode; }
    void setMode(i32 mode) override;
    cVec3 getPosition() const override;
    void setPosition(const cVec3& position) override;
    void translate(const cVec3& offset) override;
    bool crash(i32 kind) override;
    bool isMoving() const override;

    cBoatLevelControl* level() const { return m_level; }
    const cVec3& heading() const { return m_heading; }
    float speed() const { return m_speed; }
    float speedLimit() const { return m_speedLimit; }
    float turnRate() const { return m_turnRate; }
    float turnLeft() const { return m_turnLeft; }

    // "mg03b_boat"
    static const NameId& key();
    // v turned about the unit axis by angle (Rodrigues), its length kept.
    static cVec3 rotate(const cVec3& v, const cVec3& axis, float angle);

private:
    // Linked with a level whose minigame is playing.
    bool steerable() const;
    // Direction to the pointer and the speed limit from its distance.
    void aim();
    // The position limited so that the collision box moved there stays inside the work area.
    cVec3 clampToWorkArea(const cVec3& position) const;
    // Turns the waves' x axis along the heading.
    void alignWaves();
    void fadeOutAll();

    cBoatLevelControl* m_level = nullptr;
    cGameObject* m_waves = nullptr;
    i32 m_mode = kStopping;
    NameId m_crashAnimation;
    cBoatSound m_engine{"gurgling_water"};
    cBoatSound m_drift{"boat_drift"};
    cBoatSound m_crash{"boat_crash"};
    cBoatSound m_death{"animal_death"};
    cVec3 m_heading{0, 0, 0};
    cVec3 m_target{0, 0, 0};
    cVec3 m_turnAxis{0, 0, 0};
    float m_speedLimit = 0.0f;
    float m_speed = 0.0f;
    float m_turnRate = 0.0f;
    float m_turnLeft = 0.0f;
    // Tuning values, bound as properties.
    float m_topDist = 92.0f;
    float m_topVel = 64.0f;
    float m_accel = 5.0f;
    float m_breaking = 6.0f;
    float m_angTopVel = 6.8f;  // bound for the scenes that set it; the turn is limited by the angle left
    float m_angAccel = 1.4f;
};
