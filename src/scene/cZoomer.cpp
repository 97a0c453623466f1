// cZoomer: zoom and pan animation of the local matrix, the double-click and drag input, and the
// callbacks of zoomTo and resetZoom.
#include "scene/cZoomer.h"

#include <algorithm>

#include "app/cWin32Input.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"

namespace {
// Serves both as the shortest duration that is still animated, in update(), and as the slowest pan
// worth starting, in zoomTo().
constexpr float kNegligible = 0.0001f;
}  // namespace

cZoomer::cZoomer(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {}

const NameId& cZoomer::typeId() const {
    static const NameId type("zoomer");
    return type;
}

cVec2 cZoomer::panLimits(const cVec3& scale) {
    // No range is left at kBaseScale; at scale 1 it is about 1024 - 480 = 544 across and 768 - 320
    // = 448 down.
    return {scale.x * kViewWidth / kBaseScale.x - kViewWidth, scale.y * kViewHeight / kBaseScale.y - kViewHeight};
}

bool cZoomer::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    // The camera above the zoomer has put the mouse ray here; on the view plane its origin is the
    // mouse in world units.
    cVec3 point{0.0f, 0.0f, 0.0f};
    if (const cRay* ray = cTransform::scenePickRay()) point = {ray->origin.x, ray->origin.y, 0.0f};
    handlePointer(point, input->isDown(kMouseDoubleClick), input->isPressed(kMousePrimary),
                  input->isDown(kMousePrimary));
    return false;
}

void cZoomer::handlePointer(const cVec3& point, bool doubleClick, bool pressed, bool down) {
    // The listener is asked before anything else, so it is called even while an animation runs and
    // the input would be ignored anyway.
    if (zoomListener && !zoomListener->onZoomRequest()) return;
    if (m_animating) return;
    if (doubleClick) {
        if (m_atHome)
            zoomTo(point, cSharedPtr<cDelegateBase>());
        else
            resetZoom(cSharedPtr<cDelegateBase>());
        return;
    }
    if (m_atHome) return;
    // Must come before the drag step: on the frame of the press the movement is then zero and the
    // view does not jump.
    if (pressed) m_dragPoint = point;
    if (down) {
        m_translation.x += point.x - m_dragPoint.x;
        m_translation.y += point.y - m_dragPoint.y;
        // Follows the pointer even when applyMatrix() holds the translation at a limit, so
        // dragging back moves the view at once.
        m_dragPoint = point;
        applyMatrix();
    }
}

void cZoomer::update(float dt) {
    cGameObject::update(dt);
    if (!m_animating) return;
    m_time += dt;
    // A new zoomer starts as animating with a duration of 0. Its first update skips this block and
    // goes straight to the end branch, which sets the full view and the local matrix.
    if (m_duration > kNegligible) {
        const float f = std::min(m_time / m_duration, 1.0f);
        // A pan already has kZoomScale and leaves the scale alone. Halfway through a zoom-in the x
        // scale is 0.46875 + 0.53125 * 0.5 = 0.734375.
        if (!m_atHome && !(m_scale == kZoomScale)) m_scale = kBaseScale + (kZoomScale - kBaseScale) * f;
        if (m_atHome && !(m_scale == kBaseScale)) m_scale = kBaseScale + (kZoomScale - kBaseScale) * (1.0f - f);
        const cVec3 toTarget = m_target - m_translation;
        const float distance = vec3Length(toTarget);
        // Capped at the remaining distance so that a long frame cannot overshoot the target.
        const float step = std::min(distance, m_speed * dt);
        if (distance > 0.0f) m_translation = m_translation + toTarget * (step / distance);
    }
    if (m_time >= m_duration) {
        if (m_atHome) {
            m_scale = kBaseScale;
            m_translation = {0.0f, 0.0f, 0.0f};
        } else {
            m_scale = kZoomScale;
        }
        m_animating = false;
        std::vector<cSharedPtr<cDelegateBase>> done;
        // The list is emptied before any callback runs, so a callback may call zoomTo or resetZoom
        // and its new entry waits for the new animation.
        done.swap(m_onDone);
        // A zoom-out asked for while zooming in starts now; its callbacks wait for its own end.
        if (m_resetQueued && !m_atHome) {
            m_resetQueued = false;
            m_onDone.swap(m_afterZoomIn);
            startAnimation(true, cVec3{0.0f, 0.0f, 0.0f}, kZoomTime);
        }
        // The matrix is brought up to date first, so the callbacks find the zoomer in its final
        // place.
        applyMatrix();
        for (const cSharedPtr<cDelegateBase>& callback : done)
            if (callback.get()) callback->invoke<HandlerSignature>(this);
        return;
    }
    applyMatrix();
}

bool cZoomer::zoomTo(const cVec3& worldPoint, const cSharedPtr<cDelegateBase>& onDone) {
    cTransform& placement = transform();
    if (placement.isDirty(cTransform::kDirtyInverse)) placement.updateInverseWorld();
    const cVec3 local = vec3TransformPoint(worldPoint, placement.inverseWorld());
    const cVec3 t{local.x * kZoomScale.x, local.y * kZoomScale.y, 0.0f};
    // The translation that puts the point at the view's centre: local (700, 300) gives (240 - 700,
    // 160 - 300) = (-460, -140). Points near an edge give targets outside the pan limits, which
    // applyMatrix() cuts back.
    const cVec3 target{kViewWidth / 2.0f - t.x, kViewHeight / 2.0f - t.y, 0.0f};
    if (m_atHome && m_scale == kBaseScale) {
        addCallback(onDone);
        startAnimation(false, target, kZoomTime);
        return false;
    }
    if (!m_atHome) {
        if (inCameraView(worldPoint)) return true;
        // The point is already centred: over 0.125 s this speed means a distance of at most
        // 0.0000125.
        if (vec3Length(target - m_translation) / kPanTime <= kNegligible) return true;
        addCallback(onDone);
        startAnimation(false, target, kPanTime);
        return false;
    }
    // Reached while a zoom-out is still running; the request is dropped and onDone is not stored.
    return true;
}

bool cZoomer::resetZoom(const cSharedPtr<cDelegateBase>& onDone) {
    if (m_atHome) return true;
    // The exact comparison holds because update() assigns kZoomScale itself at the end of a
    // zoom-in.
    if (m_scale == kZoomScale) {
        // A pan still running ends here; its callbacks run with the zoom-out's.
        addCallback(onDone);
        startAnimation(true, cVec3{0.0f, 0.0f, 0.0f}, kZoomTime);
        return false;
    }
    // A zoom-in is running: the zoom-out follows it.
    m_resetQueued = true;
    // Kept apart from m_onDone, which update() empties when the zoom-in ends. Several requests
    // during one zoom-in share a single zoom-out.
    if (onDone.get()) m_afterZoomIn.push_back(onDone);
    return false;
}

void cZoomer::startAnimation(bool home, const cVec3& target, float duration) {
    m_atHome = home;
    m_animating = true;
    m_time = 0.0f;
    m_duration = duration;
    m_target = target;
    // Constant speed from the current translation: 100 units in 0.25 s make 400 per second. The
    // duration is a divisor and must not be zero.
    m_speed = vec3Length(target - m_translation) / duration;
}

void cZoomer::addCallback(const cSharedPtr<cDelegateBase>& onDone) {
    if (onDone.get()) m_onDone.push_back(onDone);
}

void cZoomer::applyMatrix() {
    // The limits follow the current scale, so during a zoom-out the shrinking range also pulls the
    // translation towards 0.
    const cVec2 limit = panLimits(m_scale);
    m_translation.x = std::clamp(m_translation.x, -limit.x, 0.0f);
    m_translation.y = std::clamp(m_translation.y, -limit.y, 0.0f);
    m_translation.z = 0.0f;
    cMatrix local;
    local.makeTranslationScale(m_translation, m_scale);
    transform().setLocalMatrix(local);
}

bool cZoomer::inCameraView(const cVec3& worldPoint) {
    // Without a scene or a camera the point counts as out of view, and zoomTo() goes on to
    // consider a pan.
    if (!cGameScene::isAlive()) return false;
    const cGameScene* scene = cGameScene::existing();
    if (!scene || !scene->camera()) return false;
    const cBox point(worldPoint);
    return scene->camera()->camera().frustum().intersects(point);
}
