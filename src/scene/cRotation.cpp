// cRotation: grabbing, the pointing and ring turning modes, the release sound and the one grabbed
// object of the program.
#include "scene/cRotation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "scene/cMaterialComponent.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {
// Written by the main thread's input and by every constructor, which a loader thread may run while
// the player turns a knob on the main thread.
std::atomic<cRotation*> g_grabbed{nullptr};

constexpr float kDegrees = 57.29578f;

cVec3 flatNormalized(const cVec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero length gives the zero vector instead of a division by zero. The negated test also
    // catches NaN, which a plain "length <= 0" would miss.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, 0.0f};
}
}  // namespace

const NameId& cRotation::rotateName() {
    static const NameId n("rotate");
    return n;
}

cRotation* cRotation::grabbed() { return g_grabbed; }

cRotation::cRotation(const NameId& name, cGameObject* parent)
    : cGameObject(name, parent), m_material(new cMaterialComponent(this)) {
    setRenderComponent(m_material);
    cPropertySet& set = properties();
    set.addFloat("angle", this, &cRotation::getAngle, &cRotation::setAngle);
    set.bindBool("ring", &m_ring);
    registerStringProperty(set, "release_snd", this, nullptr, &cRotation::setReleaseSound);
    g_grabbed = nullptr;
}

cRotation::~cRotation() {
    // Only this object's own grab is cleared, so destroying another knob does not interrupt a
    // turn, and the global pointer never outlasts the object it names.
    if (g_grabbed == this) g_grabbed = nullptr;
    m_releaseSound.release();
}

const NameId& cRotation::typeId() const {
    static const NameId type("rotation");
    return type;
}

void cRotation::setReleaseSound(const std::string& name) { m_releaseSound.acquire(NameId(name)); }

float cRotation::wrapDegrees(float a) {
    if (a >= 0.0f) return std::fmod(a, 360.0f);
    // fmod keeps the sign of its argument, so negative angles are mirrored: -90 gives 360 - 90 =
    // 270.
    const float r = 360.0f - std::fmod(-a, 360.0f);
    // -360 gives 360 - 0 = 360, as does a tiny negative angle through rounding; both must become 0
    // to stay below 360.
    return r >= 360.0f ? 0.0f : r;
}

cAnimationController* cRotation::motion() {
    cAnimationController* m = motionController();
    // The flag limits the message to one per object, as this is asked on every frame of a turn.
    if (!m && !m_reportedNoMotion) {
        m_reportedNoMotion = true;
        VLOG(1, "Rotation object %s has no motion controller and cannot be turned\n", name().toString().c_str());
    }
    return m;
}

void cRotation::onLoaded() {
    animations().play(rotateName());
    animations().stop(rotateName());
    // The world matrices of the tree the object has just been built into.
    cGameObject* top = this;
    while (top->parent()) top = top->parent();
    top->refresh(false, false);
    // The box read below must match the matrices just refreshed, so it is brought up to date first
    // when marked dirty.
    if (transform().isDirty(cTransform::kDirtyWorldBox)) transform().collision().updateWorldBounds();
    const cBox& box = transform().collision().worldBox();
    const cVec3 centre = (box.min + box.max) * 0.5f;
    // The vector runs from the box centre to the object's position. Negated in handlePointer, it
    // gives the direction from the pivot to the centre, which is the zero direction when "ring" is
    // off.
    m_reference = transform().world().row3() - centre;
    m_grabAngle = 0.0f;
    properties().find("filter")->setString("true");
}

void cRotation::handlePointer(const cVec3& point, bool over, bool pressed, bool held, bool released) {
    const cVec3 position = transform().world().row3();
    if (pressed) {
        // Read once: a constructor elsewhere may let go of it meanwhile.
        const cRotation* other = g_grabbed;
        // A press can take over from another grabbed object only with a smaller z: at z 1 this one
        // wins against one at z 2, while at equal z it is blocked.
        const bool blocked = other && other != this && !(position.z < other->transform().world().row3().z);
        if (!over || blocked) {
            // A press elsewhere also ends a grab this object still had.
            if (g_grabbed == this) g_grabbed = nullptr;
            return;
        }
        cAnimationController* m = motion();
        if (!m) return;
        const float length = m->length();
        // The clip's time is read as a share of a full turn: 0.5 s into a 2 s clip is 90 degrees.
        // An empty clip counts as 0.
        m_grabAngle = length > 0.0f ? 360.0f * m->time() / length : 0.0f;
        m_lastPoint = point;
        g_grabbed = this;
        // A ring measures from the point where it was grabbed, so it does not jump to the pointer.
        if (m_ring) m_reference = position - point;
    }
    // The press branch falls through to here, so a grab already turns the object in the same
    // frame.
    if (held && g_grabbed == this) {
        cAnimationController* m = motion();
        if (!m) return;
        const cVec3 u = flatNormalized(point - position);
        const cVec3 w = flatNormalized(m_reference * -1.0f);
        // The z part of the cross product of w and u tells the side of the turn, which acos
        // cannot. With w = (1, 0) and u = (0, 1) it is 1, so the 90 degrees become -90, which
        // wraps to 270 and sets the clip to 0.75.
        const float c = w.x * u.y - u.x * w.y;
        // Rounding can push the dot product slightly past 1, where acos would return NaN.
        float a = std::acos(std::clamp(w.x * u.x + w.y * u.y, -1.0f, 1.0f)) * kDegrees;
        if (c > 0.0f) a = -a;
        if (m_ring) {
            // The turn is measured from the grab point and not from the last frame, so m_grabAngle
            // stays fixed during a ring drag: grabbed at 90 and turned by -30, the angle is 60.
            m_angle = wrapDegrees(m_grabAngle + a);
        } else {
            m_angle = wrapDegrees(a);
            m_grabAngle = m_angle;
        }
        m->setProgress(std::clamp(m_angle / 360.0f, 0.0f, 1.0f));
        m_lastPoint = point;
        return;
    }
    if (!held && released && g_grabbed == this) {
        if (m_releaseSound)
            if (cSnd* snd = cSnd::existing()) snd->soundChannel().play(m_releaseSound.get(), false);
        g_grabbed = nullptr;
    }
}

bool cRotation::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    cVec3 point{0.0f, 0.0f, 0.0f};
    if (const cRay* ray = cTransform::scenePickRay()) point = {ray->origin.x, ray->origin.y, 0.0f};
    const bool pressed = input->isPressed(kMousePrimary);
    // The hit test runs only on the frame of a press, because "over" is looked at only there. Once
    // grabbed, the object keeps turning even when the pointer leaves it.
    handlePointer(point, pressed && hitTestPointer(), pressed, input->isDown(kMousePrimary),
                  input->isReleased(kMousePrimary));
    return false;
}
