// cAnimationSet: an object's animation controllers and the subtree-wide play, stop and query
// operations on named animations.
#include "scene/cAnimationSet.h"

#include <algorithm>

#include "scene/cGameObject.h"

namespace {

// Spreads animation commands and queries over the controllers of an object and its descendants.
// Commands, progress() and length() pass a lambda to forSubtree(), which visits hidden objects
// too; the yes/no queries use anyInVisibleSubtree(), which stops at the first match. Both walks
// read the controller list of each object's own set, so the object tree and those lists are all
// the state involved. The lists hold plain pointers, so a controller has to be removed before it
// is deleted.
const NameId& defaultName() {
    static const NameId id("default");
    return id;
}

// Calls f on every controller of the subtree: the owner's first, then the children in list order,
// depth first.
template <class F>
void forSubtree(const cGameObject* object, F& f) {
    // The list is iterated directly, so f must not cause controllers to be added to or removed
    // from this set during the walk.
    for (cAnimationController* c : object->animations().controllers()) f(c);
    for (const cGameObject* child : object->children()) forSubtree(child, f);
}

// True as soon as f returns true for a controller of the visible subtree (children reached only
// through visible children; the owner's own flag is not tested).
template <class F>
bool anyInVisibleSubtree(const cGameObject* object, F& f) {
    for (cAnimationController* c : object->animations().controllers()) {
        if (f(c)) return true;
    }
    for (const cGameObject* child : object->children()) {
        // A hidden child cuts off its whole branch, even descendants that are themselves flagged
        // visible.
        if (child->isVisible() && anyInVisibleSubtree(child, f)) return true;
    }
    return false;
}

}  // namespace

cAnimationSet::cAnimationSet(cGameObject* owner) : m_owner(owner) { m_controllers.reserve(2); }

cAnimationSet::~cAnimationSet() = default;

// A second entry for the same controller would make each operation reach it twice, so duplicates
// are dropped, as is null.
void cAnimationSet::add(cAnimationController* controller) {
    if (!controller) return;
    if (std::find(m_controllers.begin(), m_controllers.end(), controller) != m_controllers.end()) return;
    m_controllers.push_back(controller);
}

void cAnimationSet::remove(cAnimationController* controller) {
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it == m_controllers.end()) return;
    *it = m_controllers.back();
    // The order can change: removing A from A, B, C leaves C, B. That matters to
    // currentAnimation(), which takes the first match.
    m_controllers.pop_back();
}

void cAnimationSet::clear() { m_controllers.clear(); }

void cAnimationSet::play(const NameId& anim) {
    auto f = [&anim](cAnimationController* c) { c->play(anim); };
    forSubtree(m_owner, f);
}

void cAnimationSet::stop(const NameId& anim) {
    auto f = [&anim](cAnimationController* c) {
        // A controller that has moved on to another animation is left alone, so a late stop does
        // not cut off its successor.
        if (c->currentAnimation() == anim) c->stop();
    };
    forSubtree(m_owner, f);
}

void cAnimationSet::stopAll() {
    auto f = [](cAnimationController* c) { c->stop(); };
    forSubtree(m_owner, f);
}

void cAnimationSet::resume(const NameId& anim) {
    auto f = [&anim](cAnimationController* c) {
        if (c->currentAnimation() == anim) c->resume();
    };
    forSubtree(m_owner, f);
}

void cAnimationSet::setProgress(const NameId& anim, float p) {
    auto f = [&anim, p](cAnimationController* c) {
        if (c->currentAnimation() == anim) c->setProgress(p);
    };
    forSubtree(m_owner, f);
}

void cAnimationSet::setReversed(const NameId& anim, bool reversed) {
    auto f = [&anim, reversed](cAnimationController* c) {
        if (c->currentAnimation() == anim) c->setReversed(reversed);
    };
    forSubtree(m_owner, f);
}

// The value is a length in seconds, not a rate. There is no test for the current animation,
// because controllers store lengths by name, also for animations to be played later.
void cAnimationSet::setSpeedAll(const NameId& anim, float seconds) {
    auto f = [&anim, seconds](cAnimationController* c) { c->setSpeed(anim, seconds); };
    forSubtree(m_owner, f);
}

void cAnimationSet::setLoopAll(const NameId& anim, bool loop) {
    auto f = [&anim, loop](cAnimationController* c) { c->setLoop(anim, loop); };
    forSubtree(m_owner, f);
}

// The slowest controller decides: 1 s into 4 s and 1 s into 2 s give 0.25 and 0.5, so the result
// is 0.25.
float cAnimationSet::progress(const NameId& anim) const {
    float smallest = 10.0f;
    bool any = false;
    auto f = [&](cAnimationController* c) {
        if (c->currentAnimation() != anim) return;
        // A zero-length animation counts as finished.
        const float len = c->length();
        const float p = len > 0.0f ? c->time() / len : 1.0f;
        // The any flag lets the first match replace the 10.0 placeholder whatever its value; a
        // plain minimum would lose a ratio above 10.
        if (!any || p < smallest) smallest = p;
        any = true;
    };
    forSubtree(m_owner, f);
    return smallest;
}

float cAnimationSet::length(const NameId& anim) const {
    float largest = 0.0f;
    bool any = false;
    auto f = [&](cAnimationController* c) {
        if (c->currentAnimation() != anim) return;
        const float l = c->length();
        if (!any || l > largest) largest = l;
        any = true;
    };
    forSubtree(m_owner, f);
    return largest;
}

bool cAnimationSet::isPlaying(const NameId& anim) const {
    auto f = [&anim](cAnimationController* c) {
        // Both conditions must hold for the same controller; one stopped on anim and another
        // playing something else do not add up to a match.
        return c->currentAnimation() == anim && c->hasFlags(cAnimationController::kPlaying);
    };
    return anyInVisibleSubtree(m_owner, f);
}

bool cAnimationSet::isAnyPlaying() const {
    auto f = [](cAnimationController* c) { return c->hasFlags(cAnimationController::kPlaying); };
    return anyInVisibleSubtree(m_owner, f);
}

// The playing flag is not tested, so a stopped controller that is still on anim counts.
bool cAnimationSet::hasCurrent(const NameId& anim) const {
    auto f = [&anim](cAnimationController* c) { return c->currentAnimation() == anim; };
    return anyInVisibleSubtree(m_owner, f);
}

// Children are not searched and the playing flag is ignored. A result of "default" can mean that
// no controller has an animation or that the first one with any is on "default".
const NameId& cAnimationSet::currentAnimation() const {
    for (cAnimationController* c : m_controllers) {
        if (c->currentAnimation().isValid()) return c->currentAnimation();
    }
    return defaultName();
}

void cAnimationSet::applyMotion(bool recursive) {
    const cMotionSupport& support = cGameObject::motionSupport();
    // Without a motion controller or an installed applyPose function the owner is passed over, but
    // its children are still visited.
    if (m_owner->motionController() && support.applyPose)
        support.applyPose(m_owner->motionController(), m_owner->transform());
    if (!recursive) return;
    // Parents are posed before their children, and hidden children are included.
    for (cGameObject* child : m_owner->children()) child->animations().applyMotion(true);
}
