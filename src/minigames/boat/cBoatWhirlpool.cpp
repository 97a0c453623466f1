// cBoatWhirlpool: capture at the first contact, the growing pull towards the centre, the release
// when the boat escapes, and the crash at the centre.
#include "minigames/boat/cBoatWhirlpool.h"

#include <algorithm>

#include "minigames/MinigameProperties.h"

// Holds a captured boat across frames instead of crashing it on contact. collides starts the
// capture, and update drags the boat inward or lets it go once contact is lost. On arrival update
// makes m_pullSpeed negative, which the next collides turns into a hit for the level to pass to
// onHit. release clears m_captured and m_pullSpeed together whenever the hold ends.
cBoatWhirlpool::cBoatWhirlpool(const NameId& name, cGameObject* parent) : cBoatHazard(name, parent) {
    bindScenePropertyFloat(*this, "force", &m_force);
    bindScenePropertyFloat(*this, "acceleration", &m_acceleration);
    bindScenePropertyFloat(*this, "min_distance", &m_minDistance);
}

cBoatWhirlpool::~cBoatWhirlpool() = default;

const NameId& cBoatWhirlpool::key() {
    static const NameId k("mg03b_whirlpool");
    return k;
}

const NameId& cBoatWhirlpool::typeId() const { return key(); }

void cBoatWhirlpool::release() {
    m_captured = nullptr;
    m_pullSpeed = 0.0f;
}

bool cBoatWhirlpool::collides(cBoatControl* boat) {
    if (m_captured) {
        // The pull marks the arrival at the centre with a negative speed.
        if (m_pullSpeed < 0.0f) {
            // Released before reporting, so one arrival gives one hit and a later contact starts a
            // new capture.
            release();
            return true;
        }
        return false;
    }
    if (boat && boatContact(*this, boat->getPosition())) {
        m_captured = boat;
        m_pullSpeed = m_force;
    }
    return false;
}

void cBoatWhirlpool::update(float dt) {
    cGameObject::update(dt);
    if (!m_captured) return;
    const cVec3 boat = m_captured->getPosition();
    if (!boatContact(*this, boat)) {
        release();
        return;
    }
    const cVec3 centre = transform().world().row3();
    const float distance = boatDistanceXY(boat, centre);
    if (distance < m_minDistance) {
        m_pullSpeed = -1.0f;
        return;
    }
    // The cap at distance stops a long frame from overshooting the centre. With the default values
    // and a dt of 0.1 the first step is 1.6 and the speed for the next one 16.83.
    const float step = std::min(m_pullSpeed * dt, distance);
    m_pullSpeed += m_acceleration * dt;
    cVec3 toCentre;
    vec3Normalized(toCentre, cVec3(centre.x - boat.x, centre.y - boat.y, 0.0f));
    m_captured->translate(toCentre * step);
}

void cBoatWhirlpool::onHit(cBoatControl* boat) {
    if (boat) boat->crash(cBoatControl::kCrashWhirlpool);
}

void cBoatWhirlpool::reset() { release(); }
