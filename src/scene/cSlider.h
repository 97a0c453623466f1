// cSlider: the "slider" scene object, an integer value between "min" and "max" set by dragging a
// knob child along one axis; it moves the knob, positions a "roll" animation and fires "on_change".
#pragma once

#include "core/Math.h"
#include "core/Types.h"
#include "scene/cGameObject.h"

class cMaterialComponent;

class cSlider : public cGameObject {
public:
    // Creates its material component as render component and binds "vertical", "min", "max" and
    // "cur".
    cSlider(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Finds the knob ("object" = "button") and the track ("object" = "track") among the children
    // and measures the knob's origin and travel. A "cur" set before then (a scene description's) did
    // nothing: the value stays 0 until the owner sets it.
    void onLoaded() override;
    // Drags the value while the left button is held after a press on the slider; never consumes the
    // input.
    bool handleInput() override;

    // Clamps v to [min, max], moves the knob, positions "roll" and fires on_change; nothing without
    // a knob. Equal bounds put the knob at the start.
    void setCur(const i32& v);
    void setMin(const i32& v);
    void setMax(const i32& v);
    // The value of a pointer offset r from the origin, along the slider's axis; cur when the travel
    // is zero.
    i32 valueAt(const cVec3& r) const;
    // One frame of pointer input: the pointer in world units, whether it is over the slider, whether
    // the left button went down this frame and whether it is held.
    void handlePointer(const cVec3& point, bool over, bool pressed, bool held);

    i32 cur() const { return m_cur; }
    i32 min() const { return m_min; }
    i32 max() const { return m_max; }
    bool dragging() const { return m_dragging; }
    cGameObject* knob() const { return m_knob; }
    const cVec3& origin() const { return m_origin; }
    const cVec3& travel() const { return m_travel; }
    const cVec3& knobOffset() const { return m_knobOffset; }

    static const NameId& onChangeName();
    static const NameId& rollName();

private:
    void getCur(i32& out) const { out = m_cur; }
    void getMin(i32& out) const { out = m_min; }
    void getMax(i32& out) const { out = m_max; }

    cMaterialComponent* m_material;  // owned as the render component
    cGameObject* m_knob = nullptr;   // a child, not owned
    bool m_vertical = false;
    bool m_dragging = false;
    cVec3 m_origin{0.0f, 0.0f, 0.0f};
    cVec3 m_travel{0.0f, 0.0f, 0.0f};
    cVec3 m_knobOffset{0.0f, 0.0f, 0.0f};
    i32 m_min = 0;
    i32 m_max = 100;
    i32 m_cur = 0;
};
