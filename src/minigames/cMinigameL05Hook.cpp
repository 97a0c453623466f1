// The hook minigame: the carriage's movement clamped to the work area, the hook's drop and rise, the
// touches of the objectives in order with their effects, and the ambient loop.
#include "minigames/cMinigameL05Hook.h"

#include <string>

#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "minigames/MinigameProperties.h"
#include "screens/ScreenUtilities.h"
#include "sound/cSnd.h"

namespace {

// Built on the first call and shared afterwards, so the drop, the reversal and the checks for its
// end all use the same name.
const NameId& downAnimation() {
    static const NameId kName("down");
    return kName;
}

// Refreshes the world box when the object moved since it was last computed.
const cBox& worldBox(cGameObject* object) {
    cCollisionShape& shape = object->transform().collision();
    if (object->transform().isDirty(cTransform::kDirtyWorldBox)) shape.updateWorldBounds();
    return shape.worldBox();
}

// Only x and y are compared, so depth plays no part. The bounds are inclusive: a box ending at x =
// 10 touches one that starts at x = 10.
bool boxesOverlap2d(const cBox& a, const cBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

}  // namespace

cMinigameL05Hook::cMinigameL05Hook(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_carriage = findChild(std::string("hook_cont"));
    m_workArea = findChild(std::string("hook_workarea"));
    m_hook = findByMarker(std::string("hook"));
    if (m_carriage) {
        // "force" is a speed in units per second, because moveCarriage multiplies it by the frame
        // time.
        scenePropertyNumber(*m_carriage, NameId("force"), m_speed, kDefaultSpeed);
        const std::string destination = propertyText(m_carriage, "destination");
        // The destination must also be one of the numbered objectives, since checkTouches tests
        // that list alone. If this stays null, every touch sends the hook back up.
        if (!destination.empty()) m_destination = findChild(destination);
    }
    m_ambient.acquireByName("mg05_ambient");
    collectNumbered(m_objectives, "objective_", 1);
    auto bind = [this](const char* marker, const char* event, void (cMinigameL05Hook::*handler)(cGameObject*)) {
        setChildEventHandler(NameId(marker), NameId(event), cSharedPtr<cDelegateBase>(makeDelegate(this, handler)));
    };
    // Both side buttons share one release handler, because letting go ends the movement whichever
    // way it went.
    bind("left", "on_mouse_down", &cMinigameL05Hook::onLeftDown);
    bind("left", "on_mouse_up", &cMinigameL05Hook::onSideUp);
    bind("right", "on_mouse_down", &cMinigameL05Hook::onRightDown);
    bind("right", "on_mouse_up", &cMinigameL05Hook::onSideUp);
    bind("down", "on_click", &cMinigameL05Hook::onDown);
    bind("reset", "on_click", &cMinigameL05Hook::onReset);
    // The movement and every touch go through these three.
    if (isBroken())
        VLOG(kLogError, "Minigame %s: the scene has no \"hook_cont\", \"hook_workarea\" or \"hook\"\n",
             name.toString().c_str());
}

cMinigameL05Hook::~cMinigameL05Hook() = default;

// A broken scene stays in kNotStarted, so the handlers that require kReady ignore their buttons.
// The base start still runs.
void cMinigameL05Hook::start() {
    cMinigame::start();
    if (isBroken()) return;
    m_gameState = kReady;
    if (m_ambient) cSnd::instance()->soundChannel().play(m_ambient.get(), true);
}

void cMinigameL05Hook::stop() {
    cMinigame::stop();
    if (m_ambient) cSnd::instance()->soundChannel().fadeOut(m_ambient.get());
}

// A press counts only in kReady, so it cannot move the carriage during a drop or a rise. Left is
// towards smaller x, hence the negative velocity.
void cMinigameL05Hook::onLeftDown(cGameObject* /*sender*/) {
    if (m_gameState != kReady) return;
    m_velocity = -m_speed;
    m_gameState = kMoving;
}

void cMinigameL05Hook::onRightDown(cGameObject* /*sender*/) {
    if (m_gameState != kReady) return;
    m_velocity = m_speed;
    m_gameState = kMoving;
}

// There is no kReady test here, so the broken check has to stand on its own. Without it a release
// would set kReady, and a click on "down" would then use a null carriage.
void cMinigameL05Hook::onSideUp(cGameObject* /*sender*/) {
    if (isBroken()) return;
    m_gameState = kReady;
}

void cMinigameL05Hook::onDown(cGameObject* /*sender*/) {
    if (m_gameState != kReady) return;
    m_carriage->animations().play(downAnimation());
    m_gameState = kDropping;
}

void cMinigameL05Hook::onReset(cGameObject* /*sender*/) {}

// Proposes a new x from velocity and frame time, then lets the work area correct it. At speed 96
// and dt 0.25 the proposal is 24 units to the side. Only the translation's x and y are written
// back, so depth, rotation and scale stay.
void cMinigameL05Hook::moveCarriage(float dt) {
    cMatrix world = m_carriage->transform().world();
    cVec2 offset(world.m[3][0] + m_velocity * dt, world.m[3][1]);
    // The local box is passed together with the proposed offset, so the limit applies to where the
    // carriage is about to be, not where it was.
    worldBox(m_workArea).clampOffset(m_carriage->transform().collision().localBox(), offset);
    world.m[3][0] = offset.x;
    world.m[3][1] = offset.y;
    m_carriage->transform().setWorldMatrix(world);
}

void cMinigameL05Hook::checkTouches() {
    // The drop ended without touching an objective, so the buttons are accepted again.
    if (!m_carriage->animations().isPlaying(downAnimation())) {
        m_gameState = kReady;
        return;
    }
    m_hook->transform().collision().updateWorldBounds();
    // A copy, so the whole loop tests against one fixed hook box.
    const cBox hookBox = m_hook->transform().collision().worldBox();
    // The loop goes on after a hit, so two objectives touched in the same frame both play their
    // effects. A hit leaves kDropping, which ends the testing for this drop.
    for (cGameObject* objective : m_objectives) {
        objective->transform().collision().updateWorldBounds();
        if (!boxesOverlap2d(hookBox, objective->transform().collision().worldBox())) continue;
        if (objective == m_destination) {
            // Stopping comes before the effects below are started; the other way round it would
            // cut them off.
            m_carriage->animations().stopAll();
            m_destination->animations().stopAll();
            complete();
            m_gameState = kSolved;
        } else {
            // Turning the running drop backwards raises the hook from the point of contact.
            // shownStep waits for this same animation to end before it returns to kReady.
            m_carriage->animations().setReversed(downAnimation(), true);
            m_gameState = kRising;
        }
        // All three effects are optional properties of the touched objective: the rod effect plays
        // on the carriage, the damage effect on the objective itself.
        const std::string rodEffect = propertyText(objective, "rod_effect");
        if (!rodEffect.empty()) m_carriage->animations().play(NameId(rodEffect));
        const std::string damageEffect = propertyText(objective, "dmg_effect");
        if (!damageEffect.empty()) objective->animations().play(NameId(damageEffect));
        const std::string sound = propertyText(objective, "rod_effect_snd");
        if (!sound.empty()) {
            cResourceHandle<cSoundResource> effect;
            effect.acquireByName(sound.c_str());
            if (effect) cSnd::instance()->soundChannel().play(effect.get(), false);
        }
    }
}

bool cMinigameL05Hook::shownStep(float dt) {
    if (!isCompleted() && !isBroken()) {
        if (m_gameState == kMoving) {
            moveCarriage(dt);
        } else if (m_gameState == kDropping) {
            checkTouches();
        } else if (m_gameState == kRising && !m_carriage->animations().isPlaying(downAnimation())) {
            // The reversed drop has run out, so the hook is back up and can be used again.
            m_gameState = kReady;
        }
    }
    return cMinigame::shownStep(dt);
}
