// cZoomer: the "zoomer" scene object, which magnifies its children: a double click zooms in on the
// clicked point or back out, dragging pans within limits, and zoomTo / resetZoom animate with callbacks.
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/cSharedPtr.h"
#include "scene/cGameObject.h"

// Asked by the zoomer before it looks at the frame's input; false leaves the input alone.
class cZoomListener {
public:
    virtual ~cZoomListener() = default;
    virtual bool onZoomRequest() = 0;
};

class cZoomer : public cGameObject {
public:
    static constexpr cVec3 kBaseScale{0.46875f, 0.4166667f, 1.0f};  // the full view (480 / 1024, 320 / 768)
    static constexpr cVec3 kZoomScale{1.0f, 1.0f, 1.0f};
    static constexpr float kViewWidth = 480.0f;   // the area the pan limits and the centring refer to
    static constexpr float kViewHeight = 320.0f;
    static constexpr float kZoomTime = 0.25f;
    static constexpr float kPanTime = 0.125f;

    cZoomer(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Double click toggles the zoom; a drag pans while zoomed. Never consumes the input.
    bool handleInput() override;
    // The object's update, then one step of the running animation.
    void update(float dt) override;

    // Brings a world point to the centre of the view: from the full view a zoom-in, when zoomed a pan
    // unless the point is already in view. False when an animation started (onDone runs at its end);
    // true when there was nothing to do (onDone is never called).
    bool zoomTo(const cVec3& worldPoint, const cSharedPtr<cDelegateBase>& onDone);
    // Back to the full view. True when already there. Otherwise false: the zoom-out starts at once,
    // or, while a zoom-in runs, right after it; onDone runs when the zoom-out ends, after the
    // zoom-in's own callback.
    bool resetZoom(const cSharedPtr<cDelegateBase>& onDone);

    // One frame of pointer input in world units (the input pass calls it with the mouse).
    void handlePointer(const cVec3& point, bool doubleClick, bool pressed, bool down);

    // The translation range at a scale: [-x, 0] x [-y, 0].
    static cVec2 panLimits(const cVec3& scale);

    const cVec3& scale() const { return m_scale; }
    const cVec3& translation() const { return m_translation; }
    bool atHome() const { return m_atHome; }
    bool isAnimating() const { return m_animating; }

    // Set by the object that holds the zoomer; not owned.
    cZoomListener* zoomListener = nullptr;

private:
    void startAnimation(bool home, const cVec3& target, float duration);
    void addCallback(const cSharedPtr<cDelegateBase>& onDone);
    // Limits the translation and rebuilds the local matrix.
    void applyMatrix();
    // Whether a world point lies inside the scene camera's view.
    static bool inCameraView(const cVec3& worldPoint);

    std::vector<cSharedPtr<cDelegateBase>> m_onDone;  // called in order when the animation ends
    std::vector<cSharedPtr<cDelegateBase>> m_afterZoomIn;  // a zoom-out asked for during a zoom-in
    bool m_resetQueued = false;
    cVec3 m_scale = kBaseScale;
    cVec3 m_translation{0.0f, 0.0f, 0.0f};
    cVec3 m_target{0.0f, 0.0f, 0.0f};
    cVec3 m_dragPoint{0.0f, 0.0f, 0.0f};
    float m_time = 0.0f;
    float m_duration = 0.0f;
    float m_speed = 0.0f;
    bool m_atHome = true;
    bool m_animating = true;
};
