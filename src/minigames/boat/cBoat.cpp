// cBoat: the steered boat of the boat minigame: aiming at the pointer, acceleration, turning,
// drifting, the clamp to the work area, spawning and the crash on a hazard.
#include "minigames/boat/cBoat.h"

#include <algorithm>
#include <cmath>

#include "app/cWin32Input.h"
#include "minigames/MinigameProperties.h"
#include "scene/cGameScene.h"

namespace {

// Steers a boat towards the pointer by modes that two methods share. handleInput reads the mouse
// button, aims and switches between idle, driven and drifting; update moves the boat by the
// heading, speed and limit left there, and ends spawning, coasting and crashing. Both do this only
// while a level is linked and its game is playing, so attachLevel must come first. When a crash
// animation ends, the boat passes control on by setting the game's state.
struct BoatNames {
    NameId init{"init"}, main{"main"}, move{"move"}, drift{"drift"}, fire{"fire"}, vortex{"vortex"},
        octopus{"octopus"}, waves{"waves"};
};
const BoatNames& names() {
    static const BoatNames kNames;
    return kNames;
}

// std::clamp needs its bounds in order, and a tuning value used as a bound may be negative: a
// top_vel of -10 gives the range -10 to 0.
float clampBetween(float value, float a, float b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

}  // namespace

cBoat::cBoat(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {
    // The member initializers have run by now, so their values become the defaults: an unusable
    // text for accel leaves 5.0.
    bindScenePropertyFloat(*this, "top_dist", &m_topDist);
    bindScenePropertyFloat(*this, "top_vel", &m_topVel);
    bindScenePropertyFloat(*this, "accel", &m_accel);
    bindScenePropertyFloat(*this, "breaking", &m_breaking);
    bindScenePropertyFloat(*this, "ang_top_vel", &m_angTopVel);
    bindScenePropertyFloat(*this, "ang_accel", &m_angAccel);
}

cBoat::~cBoat() = default;

const NameId& cBoat::key() {
    static const NameId k("mg03b_boat");
    return k;
}

const NameId& cBoat::typeId() const { return key(); }

// ---- Links and placement ----

void cBoat::attachLevel(cBoatLevelControl* level) {
    // A level left for another is told to drop the boat first; passing the same level again skips
    // this but still attaches and spawns.
    if (m_level && m_level != level) m_level->detachBoat();
    m_level = level;
    if (!level) return;
    level->attachBoat(this);
    level->spawnBoat();
}

void cBoat::detach() {
    if (m_level) m_level->detachBoat();
    m_level = nullptr;
    m_mode = kStopping;
    setVisible(false);
}

void cBoat::spawnAt(const cVec3& position) {
    setPosition(position);
    setVisible(true);
    animations().play(names().init);
    m_mode = kSpawning;
    m_waves = findByMarker(names().waves);
    fadeOutAll();
}

void cBoat::setMode(i32 mode) {
    m_mode = mode;
    if (mode == kStopping) fadeOutAll();
}

void cBoat::fadeOutAll() {
    m_engine.fadeOut();
    m_drift.fadeOut();
    m_crash.fadeOut();
    m_death.fadeOut();
}

cVec3 cBoat::getPosition() const { return transform().world().row3(); }

void cBoat::setPosition(const cVec3& position) { boatPlaceAt(*this, position); }

void cBoat::translate(const cVec3& offset) { setPosition(getPosition() + offset); }

bool cBoat::isMoving() const { return m_mode == kIdle || m_mode == kDriven || m_mode == kDrifting; }

bool cBoat::crash(i32 kind) {
    const BoatNames& n = names();
    NameId animation;
    cBoatSound* sound = nullptr;
    switch (kind) {
        case kCrashRock: animation = n.fire; sound = &m_crash; break;
        case kCrashShark:
        case kCrashWhirlpool: animation = n.vortex; sound = &m_death; break;
        case kCrashOctopus: animation = n.octopus; sound = &m_death; break;
        default: return false;
    }
    sound->play();
    m_engine.fadeOut();
    m_drift.fadeOut();
    // The speed is left as it was, but kCrashing moves nothing, and the press that leaves kIdle
    // sets it to zero.
    m_mode = kCrashing;
    m_crashAnimation = animation;
    animations().play(animation);
    return true;
}

// ---- Steering ----

bool cBoat::steerable() const {
    if (!m_level) return false;
    const cBoatGameControl* game = m_level->getController();
    return game && game->isPlaying();
}

void cBoat::aim() {
    const cRay* pick = cTransform::scenePickRay();
    const cVec3 position = getPosition();
    const cVec3 pointer = pick ? pick->origin : position;
    m_target = {pointer.x - position.x, pointer.y - position.y, 0.0f};
    const float distance = vec3Length(m_target);
    // The limit grows with the distance up to top_vel: with top_dist 92 and top_vel 64, a pointer
    // 46 away allows 32, and one 92 or more away allows 64. A top_dist of zero cannot be divided
    // by, so top_vel applies at any distance.
    m_speedLimit = clampBetween(m_topDist != 0.0f ? distance * m_topVel / m_topDist : m_topVel, 0.0f, m_topVel);
    // A pointer almost on the boat gives no direction, so the tiny vector stays unscaled.
    if (distance >= 0.0001f) m_target = m_target * (1.0f / distance);
}

bool cBoat::handleInput() {
    if (!steerable()) return false;
    const cWin32Input* input = cWin32Input::instance();
    const BoatNames& n = names();
    switch (m_mode) {
        case kIdle:
            if (input->isPressed(kMousePrimary)) {
                aim();
                // From rest the boat takes the pointer's direction at once; only turns made while
                // driving take time.
                m_heading = m_target;
                m_mode = kDriven;
                m_speed = m_turnRate = m_turnLeft = 0.0f;
                animations().play(n.move);
                m_engine.play(true);
            }
            break;
        case kDriven: {
            aim();
            vec3Normalized(m_turnAxis, vec3Cross(m_heading, m_target));
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // nan, hence the clamp.
            m_turnLeft = std::acos(std::clamp(vec3Dot(m_heading, m_target), -1.0f, 1.0f));
            if (m_turnLeft < 0.0001f) m_turnLeft = m_turnRate = 0.0f;
            if (!input->isDown(kMousePrimary)) {
                m_mode = kDrifting;
                animations().stop(n.move);
                animations().play(n.drift);
            }
            break;
        }
        case kDrifting:
            if (input->isPressed(kMousePrimary)) {
                aim();
                // Speed and heading carry over from the drift; the next call in kDriven works out
                // the angle left to the new target.
                m_mode = kDriven;
                animations().stop(n.drift);
                animations().resume(n.move);
            }
            break;
        default:
            break;
    }
    return false;
}

cVec3 cBoat::rotate(const cVec3& v, const cVec3& axis, float angle) {
    const float length = vec3Length(v);
    if (length == 0.0f) return v;
    const cVec3 u = v * (1.0f / length);
    const float c = std::cos(angle), s = std::sin(angle);
    const cVec3 turned = u * c + vec3Cross(axis, u) * s + axis * (vec3Dot(axis, u) * (1.0f - c));
    return turned * length;
}

cVec3 cBoat::clampToWorkArea(const cVec3& position) const {
    const cBoatGameControl* game = m_level ? m_level->getController() : nullptr;
    if (!game) return position;
    cVec2 offset(position.x, position.y);
    game->getWorkArea().clampOffset(transform().collision().localBox(), offset);
    return {offset.x, offset.y, position.z};
}

void cBoat::alignWaves() {
    if (!m_waves) return;
    cMatrix world = m_waves->transform().world();
    cVec3 x(world[0][0], world[0][1], world[0][2]);
    vec3Normalize(x);
    const float angle = std::acos(std::clamp(vec3Dot(x, m_heading), -1.0f, 1.0f));
    // Nearly parallel axes have a cross product near zero, which gives no usable axis to turn
    // about.
    if (angle < 0.0001f) return;
    cVec3 axis;
    vec3Normalized(axis, vec3Cross(x, m_heading));
    // The rotation turns the three axes; the place stays.
    for (int row = 0; row < 3; ++row) {
        // rotate keeps the length of each row, so the scale of the waves survives the turn.
        const cVec3 turned = rotate({world[row][0], world[row][1], world[row][2]}, axis, angle);
        world[row][0] = turned.x;
        world[row][1] = turned.y;
        world[row][2] = turned.z;
    }
    m_waves->transform().setWorldMatrix(world);
}

void cBoat::update(float dt) {
    // A true result also means that the level and its controller are not null, which the kCrashing
    // case relies on.
    if (steerable()) {
        const BoatNames& n = names();
        switch (m_mode) {
            case kSpawning:
                if (!animations().isPlaying(n.init)) {
                    m_mode = kIdle;
                    animations().play(n.main);
                }
                break;
            case kStopping:
            case kDrifting: {
                const cVec3 next = getPosition() + m_heading * (m_speed * dt);
                // The lower bound lies below zero so that braking can pass it: at speed 0.05,
                // breaking 6 and dt 0.02 the result is -0.07, which the test below turns into a
                // full stop.
                m_speed = clampBetween(m_speed - m_breaking * dt, -1.0f, m_speedLimit);
                setPosition(clampToWorkArea(next));
                if (m_speed < 0.0001f) {
                    m_speed = m_speedLimit = m_turnRate = 0.0f;
                    m_mode = kIdle;
                    animations().stop(n.drift);
                    animations().play(n.main);
                    m_engine.fadeOut();
                }
                break;
            }
            case kDriven: {
                const cVec3 next = getPosition() + m_heading * (m_speed * dt);
                // The limit follows the pointer, so bringing it closer can cut a speed of 50 to 32
                // in one update.
                m_speed = clampBetween(m_speed + m_accel * dt, 0.0f, m_speedLimit);
                if (m_turnLeft > 0.0001f) {
                    // The step cannot exceed the angle left, so the heading does not swing past
                    // the target. From rate 0, with ang_accel 1.4 and dt 0.1, the first step is 0
                    // and the second 0.014 radians.
                    const float step = clampBetween(m_turnRate * dt, 0.0f, m_turnLeft);
                    m_turnLeft -= step;
                    m_turnRate += m_angAccel * dt;
                    vec3Normalized(m_heading, rotate(m_heading, m_turnAxis, step));
                    alignWaves();
                }
                setPosition(clampToWorkArea(next));
                break;
            }
            case kCrashing:
                if (!animations().isPlaying(m_crashAnimation)) {
                    m_engine.fadeOut();
                    m_death.fadeOut();
                    m_crash.fadeOut();
                    m_level->getController()->setGameState(cBoatGameControl::kCrashed);
                    // Stored after the call, so kWrecked stands whatever mode the game's entry
                    // action may have set.
                    m_mode = kWrecked;
                }
                break;
            default:
                break;
        }
    }
    cGameObject::update(dt);
}
