// cScrollBar: the "scroll_bar" scene object, which places and sizes its scroll button for a value
// within a range.
#pragma once

#include "scene/cGeometryObject.h"

class cScrollButton;

class cScrollBar : public cGeometry {
public:
    // Binds "vertical".
    cScrollBar(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Finds the button (the first descendant marked "scroll_button" of that type), gives it the
    // bar's axis and applies the current value.
    void onLoaded() override;

    // Limits v to [min, max] and places and sizes the button; nothing more without a button.
    void setValue(float v);
    void setMin(float v);
    void setMax(float v);
    void setSize(float v);
    void setVertical(const bool& vertical);

    float value() const { return m_value; }
    cScrollButton* button() const { return m_button; }

private:
    void getVertical(bool& out) const { out = m_vertical; }

    cScrollButton* m_button = nullptr;  // a descendant, not owned
    bool m_vertical = false;
    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_size = 1.0f;
    float m_value = 0.0f;
};
