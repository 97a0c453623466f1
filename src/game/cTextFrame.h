// cTextFrame: the tooltip ("text_frame"): a framed text beside the pointer that shows for a given
// time, flips to the other side of the pointer near the screen edges and closes itself when the
// pointer leaves the object it describes. The newest one built is the current tooltip.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/cNameRegistry.h"
#include "scene/cSceneWindow.h"

class cFrame;

class cTextFrame : public cSceneWindow {
public:
    // Builds itself from the scene description of its name and becomes the current tooltip; it
    // deletes itself after it has hidden.
    cTextFrame(const NameId& name, cGameObject* parent);
    ~cTextFrame() override;

    // Takes the pointer position for the next layout.
    void preInput() override;
    // Counts the display time down and lays the tooltip out beside the pointer; closes when the
    // time is over, another tooltip became current or the pointer left the described object.
    void update(float dt) override;

    // Shows the text for the given time beside the pointer, describing hover (may be null).
    void showText(const std::u16string& text, cGameObject* hover, float seconds);
    // The same with a localized text; an empty id closes the tooltip.
    void showTextId(const NamePath& id, cGameObject* hover, float seconds);
    // An event handler that closes the tooltip.
    void onCloseEvent(cGameObject* sender);
    // Forgets the described object (it is going away) and closes.
    void forgetOwnerAndClose();

    // The newest tooltip, or null.
    static cTextFrame* current() { return s_current; }

    float displayLeft() const { return m_displayLeft; }
    cGameObject* hoverTarget() const { return m_hoverTarget; }
    cFrame* frame() const { return m_frame; }
    cGameObject* tail() const { return m_tail; }
    cGameObject* leftTail() const { return m_leftTail; }
    cGameObject* rightTail() const { return m_rightTail; }
    const std::string& alignment() const { return m_alignment; }
    const cVec3& anchor() const { return m_anchor; }

private:
    void layOut();

    float m_displayLeft = 5.0f;
    cGameObject* m_hoverTarget = nullptr;
    cFrame* m_frame = nullptr;
    cGameObject* m_tail = nullptr;
    cGameObject* m_leftTail = nullptr;
    cGameObject* m_rightTail = nullptr;
    std::string m_alignment;
    cVec3 m_anchor{0.0f, 0.0f, -1500.0f};

    static cTextFrame* s_current;
};
