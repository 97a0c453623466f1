// cScrollBar: finding the button and mapping the value range onto the bar's length.
#include "scene/cScrollBar.h"

#include <algorithm>
#include <cmath>

#include "scene/cScrollButton.h"

namespace {
// Turns a value between two bounds into the place and length of a scroll button found somewhere
// below the bar in the object tree. Until loading has found that button, the setters just store
// their state, which loading then applies. Later changes end in setValue, which limits the value,
// has the button rebuild itself and then places it by the length really built.
cScrollButton* findButton(cGameObject* object) {
    static const NameId marker("scroll_button");
    for (cGameObject* child : object->children()) {
        if (child->marker() == marker && child->typeId() == marker) return static_cast<cScrollButton*>(child);
        if (cScrollButton* found = findButton(child)) return found;
    }
    return nullptr;
}
}  // namespace

cScrollBar::cScrollBar(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {
    properties().addBool("vertical", this, &cScrollBar::getVertical, &cScrollBar::setVertical);
}

const NameId& cScrollBar::typeId() const {
    static const NameId type("scroll_bar");
    return type;
}

void cScrollBar::onLoaded() {
    m_button = findButton(this);
    if (m_button) m_button->setVertical(m_vertical);
    setValue(m_value);
}

void cScrollBar::setVertical(const bool& vertical) {
    if (vertical == m_vertical) return;
    m_vertical = vertical;
    if (m_button) m_button->setVertical(vertical);
    setValue(0.0f);
}

void cScrollBar::setMin(float v) {
    m_min = v;
    setValue(m_value);
}

void cScrollBar::setMax(float v) {
    m_max = v;
    setValue(m_value);
}

void cScrollBar::setSize(float v) {
    m_size = v;
    setValue(m_value);
}

void cScrollBar::setValue(float v) {
    const float below = std::max(m_min - v, 0.0f);
    // std::clamp needs ordered bounds, so crossed ones are sorted, as when min becomes 200 while
    // max is still 100.
    m_value = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
    if (!m_button) return;
    const float range = std::fabs(m_max - m_min);
    const cBox& box = transform().collision().localBox();
    const float length = box.isEmpty() ? 0.0f : (m_vertical ? box.max.y - box.min.y : box.max.x - box.min.x);
    // An empty range leaves nothing to scroll: the button fills the bar from its start.
    const float f = range > 0.0f ? std::clamp(m_size / range, 0.0f, 1.0f) : 1.0f;
    const float scale = range > 0.0f ? length / range : 0.0f;
    cMatrix place = m_button->transform().local();
    if (!m_vertical) {
        float p = m_value * scale;
        // A length of 200, a range of 0 to 100 and size 25 at value 90 give p = 180 and a request
        // of min(50, 20) = 20, so the button shrinks near the end.
        m_button->setLength(std::max(std::min(length * f, length - p) - below, 0.0f));
        // Must follow setLength: the end pieces can build more than was requested, and a total of
        // 30 at 180 moves back to 170.
        if (p + m_button->totalLength() > length) p = length - m_button->totalLength();
        place.m[3][0] = p;
        place.m[3][1] = 0.0f;
    } else {
        // The bar starts at its top, so positions run from 0 down into negative y.
        float p = -m_value * scale;
        const float len = std::max(std::min(length * f, length + p) - below, 0.0f);
        if (p > 0.0f) p = 0.0f;
        m_button->setLength(len);
        if (m_button->totalLength() - p > length) p = m_button->totalLength() - length;
        place.m[3][0] = 0.0f;
        place.m[3][1] = p;
    }
    m_button->transform().setLocalMatrix(place);
}
