// The maze hero's states: appearing, arriving, turning, walking through corridors and pass-through
// points, the exit, and the death with the ring's glide back to the spawn point.
#include "minigames/MazeHero.h"

#include <cmath>

#include "core/cLog.h"
#include "game/GameUtilities.h"
#include "minigames/cMinigameL08Maze.h"
#include "scene/cGameObject.h"

namespace {

// Moves the maze's figure by a state machine: step runs one handler per call, and the handler
// picks the next state. An ordinary move goes turnStart, turn, depart, walk, arrive, and walk
// leads straight back to turnStart at a pass-through point. The handlers share link and target for
// the corridor, timer and duration for progress, and matrix, whose first row is the heading and
// row 3 the position. A trap's hit leads through the death animation and the ring's glide to
// placeAt, which starts over. Whoever sets kTurnStart must have set link and target first.
constexpr float kSmallAngle = 0.0001f;
constexpr float kSmallLength = 0.0001f;

struct Names {
    NameId start{"start"}, idle{"idle"}, go{"go"}, go2{"go2"}, end{"end"}, death{"death"}, showUi{"show_ui"};
};
const Names& names() {
    static const Names kNames;
    return kNames;
}

// Expects unit vectors. The clamp catches a dot product that rounding pushed just past 1 or -1,
// where acos would give NaN. The result lies in 0 to pi and has no sign, so the turning sense must
// come from the axis.
float angleBetween(const cVec3& a, const cVec3& b) { return std::acos(clampFloat(-1.0f, 1.0f, vec3Dot(a, b))); }

cVec3 firstRow(const cMatrix& m) { return {m[0][0], m[0][1], m[0][2]}; }

void setRow3(cMatrix& m, const cVec3& p) {
    m[3][0] = p.x;
    m[3][1] = p.y;
    m[3][2] = p.z;
}

// v rotated about the unit axis k by angle (Rodrigues' rotation).
cVec3 rotateAbout(const cVec3& v, const cVec3& k, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + vec3Cross(k, v) * s + k * (vec3Dot(k, v) * (1.0f - c));
}

}  // namespace

void MazeHero::placeAt(MazePoint* point, bool atEnd) {
    current = point;
    state = kAppearing;
    target = nullptr;
    link = nullptr;
    facing = {1.0f, 0.0f, 0.0f};
    // The working matrix is read afresh from the figure, because after a glide it still holds the
    // ring's.
    matrix = figure->transform().world();
    const cVec3 row = firstRow(matrix);
    cVec3 axis;
    vec3Normalized(axis, vec3Cross(row, facing));
    const float angle = angleBetween(row, facing);
    // A figure facing exactly away from +x turns half round about the vertical.
    if (vec3Length(axis) < kSmallLength && angle > kSmallAngle) axis = {0.0f, 0.0f, 1.0f};
    matrix = matrixRotationAxis(axis, angle) * matrix;
    setRow3(matrix, point->position);
    setFigureMatrix();
    cAnimationSet& set = figure->animations();
    set.applyMotion(true);
    set.play(names().start);
    if (atEnd) set.setProgress(names().start, 1.0f);
}

void MazeHero::step(float dt) {
    switch (state) {
    case kAppearing:
        if (!figure->animations().isPlaying(names().start)) state = kArriving;
        break;
    case kArriving:
        arrive();
        break;
    case kTurnStart:
        turnStart();
        break;
    case kDeparting:
        depart();
        break;
    case kTurning:
        turn(dt);
        break;
    case kWalking:
        walk(dt);
        break;
    case kHit:
        hit();
        break;
    case kDying:
        if (!figure->animations().isPlaying(names().death)) glideStart();
        break;
    case kReturning:
        glide(dt);
        break;
    case kExiting:
        if (!figure->animations().isPlaying(names().end)) exitDone();
        break;
    // An idle hero leaves this state only when something outside step changes it.
    default:  // none, idle
        break;
    }
}

// The ring is moved here and not at pass-through points that lead on, so it marks the last point
// where the hero came to rest; glideStart begins from there. Only row 3 is replaced, which keeps
// the ring's own rotation and scale. In a won maze the method returns before any arrow is shown.
void MazeHero::arrive() {
    state = kIdle;
    figure->animations().play(names().idle);
    cMatrix world = ring->transform().world();
    setRow3(world, current->position);
    ring->transform().setWorldMatrix(world);
    target = nullptr;
    link = nullptr;
    VLOG(kLogPlain, "Maze: the hero stands at point_%d\n", owner->pointNumber(current));
    if (owner->mazeState() == cMinigameL08Maze::kWon) return;
    for (u32 direction : {MazePoint::kLeft, MazePoint::kRight, MazePoint::kUp, MazePoint::kDown}) {
        cGameObject* arrow = owner->arrow(direction);
        if (!arrow || !current->links[direction].neighbour) continue;
        arrow->setEnabled(true);
        arrow->animations().play(names().showUi);
    }
}

void MazeHero::turnStart() {
    cAnimationSet& set = figure->animations();
    set.stop(names().idle);
    set.setProgress(names().idle, 0.0f);
    const float angle = angleBetween(link->unit, facing);
    remainingAngle = angle;
    timer = 0.0f;
    // The cross product gives the axis of the shorter turn and carries its sense: from (1,0,0) to
    // (0,1,0) it is +z, to (0,-1,0) it is -z, both with an angle of pi/2. Equal or opposite
    // directions give no axis, so z is used, which makes a reversal a half turn in the board's
    // plane.
    vec3Normalized(turnAxis, vec3Cross(facing, link->unit));
    if (vec3Length(turnAxis) < kSmallLength) turnAxis = {0.0f, 0.0f, 1.0f};
    state = angle <= kSmallAngle ? kDeparting : kTurning;
}

void MazeHero::turn(float dt) {
    if (remainingAngle <= kSmallAngle) {
        state = kDeparting;
        return;
    }
    // The last step is cut to what remains, so the turn cannot overshoot; the change to kDeparting
    // follows on the next call.
    const float step = clampFloat(0.0f, remainingAngle, turnSpeed * dt);
    remainingAngle = std::max(remainingAngle - step, 0.0f);
    facing = rotateAbout(facing, turnAxis, step);
    vec3Normalize(facing);
    alignToFacing();
    setFigureMatrix();
}

void MazeHero::depart() {
    if (current->has(MazePoint::kExit)) {
        state = kExiting;
        figure->animations().play(names().end);
    } else {
        figure->animations().play(names().go);
        owner->playSound(cMinigameL08Maze::kSteps, true);
        state = kWalking;
    }
    // Taking the corridor's exact direction removes rounding left by the turn before walk uses it.
    // Timer and duration are set for the exit too, because exitDone switches to kWalking without
    // setting them.
    facing = link->unit;
    timer = 0.0f;
    duration = link->distance / walkSpeed;
    alignToFacing();
    setFigureMatrix();
}

// Arrival is decided by time, and the last step snaps to the target. With distance 3 and speed 2
// the duration is 1.5 s; at dt 0.4 three calls cover 2.4 units and the fourth, at 1.6 s, places
// the hero exactly on the point.
void MazeHero::walk(float dt) {
    timer += dt;
    if (timer < duration) {
        setRow3(matrix, position() + facing * (walkSpeed * dt));
        setFigureMatrix();
        return;
    }
    MazePoint* previous = current;
    current = target;
    setRow3(matrix, target->position);
    state = kArriving;
    owner->fadeOutSound(cMinigameL08Maze::kSteps);
    figure->animations().stop(names().go);
    setFigureMatrix();
    if (!current->has(MazePoint::kPassThrough)) return;
    // The first corridor in link order (up, down, left, right) that does not lead back is taken,
    // and kTurnStart replaces kArriving, so no arrows appear here. If the only way is back,
    // kArriving stands and the player chooses.
    for (MazeLink& next : current->links) {
        if (!next.neighbour || next.neighbour == previous) continue;
        link = &next;
        target = next.neighbour;
        state = kTurnStart;
        return;
    }
}

void MazeHero::hit() {
    cAnimationSet& set = figure->animations();
    set.stop(names().go);
    set.play(names().death);
    state = kDying;
    owner->playSound(cMinigameL08Maze::kDeath, false);
    owner->stopSound(cMinigameL08Maze::kSteps);
}

void MazeHero::glideStart() {
    timer = 0.0f;
    state = kReturning;
    // From here until placeAt the working matrix belongs to the ring, so position() follows the
    // ring and the dead figure stays where it fell. A distance of 6 with a respawn time of 2 s
    // gives a velocity of 3 units per second in facing.
    matrix = ring->transform().world();
    const cVec3 d = owner->spawnPoint()->position - position();
    const float distance = vec3Length(d);
    cVec3 direction;
    vec3Normalized(direction, d);
    // With no glide time the glide ends in its first frame and the velocity is never used.
    facing = respawnTime > 0.0f ? direction * (distance / respawnTime) : cVec3{0.0f, 0.0f, 0.0f};
}

void MazeHero::glide(float dt) {
    timer += dt;
    if (timer < respawnTime) {
        setRow3(matrix, position() + facing * dt);
        ring->transform().setWorldMatrix(matrix);
        return;
    }
    placeAt(owner->spawnPoint(), false);
    owner->playSound(cMinigameL08Maze::kSpawn, false);
    VLOG(kLogPlain, "Maze: the hero is back at the spawn point\n");
}

// The corridor chosen at the exit point is walked only now: link, target, facing and duration
// still hold what depart left, and its timer is still 0.
void MazeHero::exitDone() {
    figure->animations().play(names().go2);
    owner->playSound(cMinigameL08Maze::kSteps, true);
    state = kWalking;
    VLOG(kLogPlain, "Maze: the hero leaves by the exit\n");
    owner->complete();
}

// Measures from the matrix's current heading, so it also makes up small differences left by
// earlier steps. It relies on the turnAxis set by turnStart. The rotation is multiplied from the
// left, which leaves row 3, the position, unchanged.
void MazeHero::alignToFacing() {
    const float angle = angleBetween(firstRow(matrix), facing);
    matrix = matrixRotationAxis(turnAxis, angle) * matrix;
}

void MazeHero::setFigureMatrix() { figure->transform().setWorldMatrix(matrix); }
