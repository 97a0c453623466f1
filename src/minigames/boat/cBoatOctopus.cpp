// cBoatOctopus: the scan for the boat, the chase along its trail with the shortcut straight at a
// boat that comes towards it, speeding up and slowing down, and the return home on a reset.
#include "minigames/boat/cBoatOctopus.h"

#include <algorithm>

#include "minigames/MinigameProperties.h"

namespace {

// Alternates between resting and chasing while the level is active, the game is playing and the
// boat moves. A resting octopus brakes and scans; once the boat is near, scan starts m_trail with
// its position, and chaseStep follows the points from front to back while adding new ones behind.
// updateHeading aims at the front point, so it has to run after the trail changes. A hit, a reset
// or an emptied trail returns the octopus to rest.
struct OctopusNames {
    NameId init{"init"}, idle{"idle"}, octopus{"octopus"};
};
const OctopusNames& names() {
    static const OctopusNames kNames;
    return kNames;
}

}  // namespace

cBoatOctopus::cBoatOctopus(const NameId& name, cGameObject* parent) : cBoatHazard(name, parent) {
    bindScenePropertyFloat(*this, "scan_distance", &m_scanDistance);
    bindScenePropertyFloat(*this, "acceleration", &m_acceleration);
    bindScenePropertyFloat(*this, "top_velocity", &m_topVelocity);
    bindScenePropertyFloat(*this, "tracking_step", &m_trackingStep);
}

cBoatOctopus::~cBoatOctopus() = default;

const NameId& cBoatOctopus::key() {
    static const NameId k("mg03b_octopus");
    return k;
}

const NameId& cBoatOctopus::typeId() const { return key(); }

void cBoatOctopus::setLevel(cBoatLevelControl* level) {
    m_level = level;
    m_home = position();
}

void cBoatOctopus::reset() {
    m_mode = kResting;
    m_trail.clear();
    boatPlaceAt(*this, m_home);
    animations().play(names().init);
    animations().play(names().idle);
    m_sound.stop();
}

void cBoatOctopus::onHit(cBoatControl* boat) {
    if (boat) boat->crash(cBoatControl::kCrashOctopus);
    m_mode = kResting;
    m_trail.clear();
    m_sound.fadeOut();
    m_sound.play();
    animations().play(names().octopus);
}

void cBoatOctopus::updateHeading() {
    if (m_trail.empty()) {
        m_heading = {0, 0, 0};
        return;
    }
    const cVec3 here = position();
    const cVec3& front = m_trail.front();
    // z is left out, so the chase keeps the octopus at its own height.
    vec3Normalized(m_heading, cVec3(front.x - here.x, front.y - here.y, 0.0f));
}

void cBoatOctopus::scan(cBoatControl& boat) {
    const cVec3 target = boat.getPosition();
    if (boatDistanceXY(position(), target) >= m_scanDistance) return;
    m_sound.play();
    m_mode = kChasing;
    m_trail.push_back(target);
    updateHeading();
}

void cBoatOctopus::chaseStep(cBoatControl& boat, float dt) {
    if (m_trail.empty()) {
        m_mode = kResting;
        return;
    }
    const cVec3 here = position();
    const cVec3 target = boat.getPosition();
    const float toFront = boatDistanceXY(here, m_trail.front());
    const float toBoat = boatDistanceXY(here, target);
    // With the front point 40 away the limit is 26: a boat at 25 replaces the whole trail, one at
    // 30 leaves the octopus following it.
    if (toBoat < 0.65f * toFront) {
        // The boat comes at it: straight for the boat.
        m_trail.assign(1, target);
    } else {
        if (boatDistanceXY(m_trail.front(), target) > m_trackingStep) m_trail.push_back(target);
        // Coming within 3 units counts as arrival; this can empty the trail, which ends the chase
        // below.
        if (toFront < 3.0f) m_trail.pop_front();
    }
    updateHeading();
    if (!m_trail.empty()) {
        boatPlaceAt(*this, here + m_heading * (m_speed * dt));
    } else {
        m_sound.fadeOut();
        m_mode = kResting;
    }
}

void cBoatOctopus::update(float dt) {
    cGameObject::update(dt);
    cBoatGameControl* game = levelGame();
    if (!game) return;
    cBoatControl* boat = levelBoat();
    if (game->gameState() == cBoatGameControl::kPlaying && m_level->levelState() == cBoatLevelControl::kActive &&
        boat && boat->isMoving()) {
        if (m_mode == kResting) {
            // Braking is three times as strong as speeding up: 24 per second at the default 8.
            // Speed left over when the boat is noticed again carries into the new chase.
            if (m_speed > 0.0f) m_speed = std::max(m_speed - m_acceleration * 3.0f * dt, 0.0f);
            scan(*boat);
        } else if (m_mode == kChasing) {
            chaseStep(*boat, dt);
            // Raised after the step, so a chase from standstill does not move in its first update;
            // the default top speed of 50 takes 6.25 seconds to reach.
            if (m_speed < m_topVelocity) m_speed = std::min(m_topVelocity, m_speed + m_acceleration * dt);
        }
    } else if (game->gameState() != cBoatGameControl::kPlaying) {
        m_sound.fadeOut();
    }
}
