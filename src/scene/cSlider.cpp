// cSlider: the slider's knob and track discovery, the value-to-knob mapping, the drag input and its
// modal capture.
#include "scene/cSlider.h"

#include <algorithm>

#include "app/cWin32Input.h"
#include "core/CheckedConversion.h"
#include "scene/cMaterialComponent.h"

namespace {
std::string objectRole(cGameObject* child) {
    std::string role;
    child->properties().find("object")->getString(role);
    return role;
}
}  // namespace

const NameId& cSlider::onChangeName() {
    static const NameId n("on_change");
    return n;
}

const NameId& cSlider::rollName() {
    static const NameId n("roll");
    return n;
}

cSlider::cSlider(const NameId& name, cGameObject* parent)
    : cGameObject(name, parent), m_material(new cMaterialComponent(this)) {
    setRenderComponent(m_material);
    setEventHandler(onChangeName(), cSharedPtr<cDelegateBase>());
    cPropertySet& set = properties();
    set.bindBool("vertical", &m_vertical);
    set.addInt("min", this, &cSlider::getMin, &cSlider::setMin);
    set.addInt("max", this, &cSlider::getMax, &cSlider::setMax);
    set.addInt("cur", this, &cSlider::getCur, &cSlider::setCur);
}

const NameId& cSlider::typeId() const {
    static const NameId type("slider");
    return type;
}

void cSlider::onLoaded() {
    m_knob = nullptr;
    cBox track = transform().collision().localBox();
    for (cGameObject* child : children()) {
        const std::string role = objectRole(child);
        if (role == "button") m_knob = child;
        else if (role == "track") track = child->transform().collision().localBox();
    }
    if (m_knob) {
        const cBox& knob = m_knob->transform().collision().localBox();
        m_origin = {track.min.x + knob.max.x, track.min.y + knob.max.y, track.min.z + knob.max.z};
        m_travel = {(track.max.x - track.min.x) - (knob.max.x - knob.min.x),
                    (track.max.y - track.min.y) - (knob.max.y - knob.min.y), track.max.z - track.min.z};
    }
    animations().play(rollName());
    animations().stop(rollName());
}

void cSlider::setMin(const i32& v) {
    m_min = v;
    setCur(m_cur);
}

void cSlider::setMax(const i32& v) {
    m_max = v;
    setCur(m_cur);
}

void cSlider::setCur(const i32& v) {
    // A scene description sets "cur" before the knob is known: the value keeps its 0 and the owner
    // sets it after loading.
    if (!m_knob) return;
    // Equal (or crossed) bounds leave one value, drawn at the start of the track.
    const i32 c = m_max > m_min ? std::clamp(v, m_min, m_max) : m_min;
    m_cur = c;
    const float t = m_max > m_min ? float(i64(c) - m_min) / float(i64(m_max) - m_min) : 0.0f;
    const cVec3 offset = m_vertical ? cVec3{0.0f, m_travel.y * t, 0.0f} : cVec3{m_travel.x * t, 0.0f, 0.0f};
    cMatrix move;
    move.makeTranslation(offset - m_knobOffset);
    m_knob->transform().setWorldMatrix(m_knob->transform().world() * move);
    m_knobOffset = offset;
    animations().setProgress(rollName(), t);
    fireEvent(onChangeName());
}

i32 cSlider::valueAt(const cVec3& r) const {
    const float along = m_vertical ? r.y : r.x;
    const float travel = m_vertical ? m_travel.y : m_travel.x;
    // A knob as long as its track cannot be dragged.
    if (!(travel > 0.0f)) return m_cur;
    // Crossed bounds leave one value, as in setCur.
    if (m_max <= m_min) return m_min;
    // Reckoned in 64 bits: min and max may lie further apart than an int reaches, and the product
    // may overflow the float; the value stays inside [min, max].
    const i64 span = i64(m_max) - m_min;
    const float range = float(span);
    const i64 step = clampToInt<i64>(std::clamp(along, 0.0f, travel) * range / travel);
    return i32(m_min + std::clamp<i64>(step, 0, span));
}

void cSlider::handlePointer(const cVec3& point, bool over, bool pressed, bool held) {
    if (held && m_dragging) {
        const cVec3 r = point - transform().world().row3() - m_origin;
        const i32 value = valueAt(r);
        if (value != m_cur) setCur(value);
        return;
    }
    const bool dragging = over && pressed;
    if (dragging == m_dragging) return;
    m_dragging = dragging;
    setModal(dragging);
}

bool cSlider::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    cVec3 point{0.0f, 0.0f, 0.0f};
    if (const cRay* ray = cTransform::scenePickRay()) point = {ray->origin.x, ray->origin.y, 0.0f};
    const bool held = input->isDown(kMousePrimary);
    const bool pressed = input->isPressed(kMousePrimary);
    // The hit test only matters when a drag can start.
    const bool over = !(held && m_dragging) && pressed && hitTestPointer();
    handlePointer(point, over, pressed, held);
    return false;
}
