// The maze traps: the records built from the scene's obstacle objects, their cycles (fire jets,
// crushing plates, fixed obstacles), the strike sound by distance and the hit test against the hero.
#include "minigames/MazeTrap.h"

#include <cmath>

#include "core/cLog.h"
#include "game/GameUtilities.h"
#include "minigames/MazeHero.h"
#include "minigames/MinigameProperties.h"
#include "minigames/cMinigameL08Maze.h"
#include "scene/cGameObject.h"
#include "sound/cSnd.h"

namespace {

// Runs the maze's traps and reports their hits to the hero. build reads kind, box and position
// from the scene object, and reset must follow it, since step does nothing for the initial state.
// Plates alternate between cooling down and striking; a fire jet also passes through igniting and
// extinguishing, and the end of an animation drives these changes except for the burn, which is
// timed. stepMazeTraps advances every trap and then marks the hero as hit, leaving the death
// itself to the hero's own state machine.
struct Names {
    NameId main{"main"}, cooldown{"cooldown"}, damage{"damage"}, damageStart{"damage_start"}, damageEnd{"damage_end"},
        trapType{"trap_type"}, fireTime{"fire_time"};
};
const Names& names() {
    static const Names kNames;
    return kNames;
}

}  // namespace

MazeTrap MazeTrap::build(cMinigameL08Maze* owner, cGameObject* object) {
    const Names& n = names();
    MazeTrap trap;
    trap.owner = owner;
    trap.object = object;
    const cPropertySet::Entries& properties = object->properties().entries();
    // The entry is checked first because the result of find is dereferenced directly.
    if (properties.count(n.trapType)) {
        std::string type;
        object->properties().find(n.trapType)->getString(type);
        if (type == "fire") trap.kind = kFire;
        else if (type == "plates") trap.kind = kPlates;
    }
    cTransform& transform = object->transform();
    if (transform.isDirty(cTransform::kDirtyWorldBox)) transform.collision().updateWorldBounds();
    // The box is a copy taken once, after a pending update has been applied; touches compares
    // against it, so moving the object later does not move the danger area.
    trap.box = transform.collision().worldBox();
    trap.position = transform.world().row3();
    if (trap.kind == kFire) scenePropertyNumber(*object, n.fireTime, trap.fireTime, 0.0f);
    return trap;
}

void MazeTrap::reset() {
    const Names& n = names();
    cAnimationSet& set = object->animations();
    timer = 0.0f;
    set.stop(n.main);
    set.play(n.main);
    if (kind == kFire || kind == kPlates) {
        state = kCooldown;
        set.play(n.cooldown);
    } else {
        // A fixed obstacle stays in this state, because step returns at once for its kind.
        state = kStriking;
    }
}

// At most one change of state happens per call. The hero can be hurt from kIgniting to
// kExtinguishing, so for a jet the flaring up and dying down count as well as the burn.
void MazeTrap::step(float dt) {
    if (kind == kFixed) return;
    const Names& n = names();
    cAnimationSet& set = object->animations();
    switch (state) {
    case kCooldown:
        if (set.isPlaying(n.cooldown)) break;
        if (kind == kFire) {
            state = kIgniting;
            set.play(n.damageStart);
        } else {
            state = kStriking;
            set.play(n.damage);
            strikeSound(owner->wallsSound(), false);
        }
        break;
    case kIgniting:
        if (kind != kFire || set.isPlaying(n.damageStart)) break;
        timer = 0.0f;
        state = kStriking;
        set.play(n.damage);
        strikeSound(owner->fireSound(), true);
        break;
    case kStriking:
        if (kind == kFire) {
            timer += dt;
            // The burn ends once the timer exceeds fireTime: with 1.0 s and dt 0.25, the fourth
            // call (1.0) still burns and the fifth (1.25) starts the extinguishing.
            if (timer <= fireTime) break;
            set.stop(n.damage);
            set.play(n.damageEnd);
            state = kExtinguishing;
            cSndInstance* fire = owner->fireSound();
            if (fire && fire->isPlaying()) fire->startFadeOut();
        } else if (!set.isPlaying(n.damage)) {
            state = kCooldown;
            set.play(n.cooldown);
        }
        break;
    case kExtinguishing:
        if (kind != kFire || set.isPlaying(n.damageEnd)) break;
        state = kCooldown;
        set.play(n.cooldown);
        break;
    default:
        break;
    }
}

// Volume falls off linearly. With offsets 3 and 4 the distance is 5, and a distVolume of 8 gives 1
// - 0.625 = 0.375; at 8 or more it is 0.
float MazeTrap::strikeVolume(const cVec3& trapPosition, const cVec3& heroPosition, float distVolume) {
    const float dx = trapPosition.x - heroPosition.x;
    const float dy = trapPosition.y - heroPosition.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // No hearing distance: only a strike right at the hero is heard.
    if (!(distVolume > 0.0f)) return distance > 0.0f ? 0.0f : 1.0f;
    return 1.0f - clampFloat(0.0f, 1.0f, distance / distVolume);
}

// Called only at the moment a strike begins, so the volume is fixed by where the hero is then.
// Walking closer during a burn neither raises it nor starts a sound that was skipped as too faint.
void MazeTrap::strikeSound(cSndInstance* sound, bool loop) {
    MazeHero& hero = owner->hero();
    if (!sound || !hero.isActive()) return;
    const float volume = strikeVolume(position, hero.position(), hero.distVolume);
    if (volume <= 0.0001f || sound->isPlaying()) return;
    if (loop) sound->setLoop(true);
    sound->play();
    sound->setVolume(volume);
}

// Edges count as contact: a figure whose min.x equals the trap's max.x touches it, provided the y
// ranges meet too.
bool MazeTrap::touches(const cBox& figure) const {
    return figure.max.x >= box.min.x && figure.min.x <= box.max.x && figure.max.y >= box.min.y &&
           figure.min.y <= box.max.y;
}

void stepMazeTraps(MazeTrap* traps, size_t count, MazeHero& hero, float dt) {
    // Read once and cleared at the first hit, so the order of the array decides which trap strikes
    // when several overlap the figure. The remaining traps are still stepped, which keeps their
    // cycles running.
    bool active = hero.isActive();
    for (size_t index = 0; index < count; ++index) {
        MazeTrap& trap = traps[index];
        trap.step(dt);
        if (!active || !trap.isDangerous()) continue;
        cTransform& transform = hero.figure->transform();
        // The figure may have moved since its box was last computed, so a stale box is refreshed
        // before the test.
        if (transform.isDirty(cTransform::kDirtyWorldBox)) transform.collision().updateWorldBounds();
        if (!trap.touches(transform.collision().worldBox())) continue;
        hero.state = MazeHero::kHit;
        active = false;
        VLOG(kLogPlain, "Maze: the hero was hit by %s\n", trap.object->name().toString().c_str());
    }
}
