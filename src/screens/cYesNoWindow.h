// cYesNoWindow: the question box with the answers "on_yes" (its "yes" button or Enter) and "on_no"
// (its "no" button or Escape); the shared "window_yn" box.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cYesNoWindow : public cModalWindow {
public:
    // Builds its children from the scene description named like the window; markers "title",
    // "message", "yes" and "no".
    cYesNoWindow(const NameId& name, cGameObject* parent);
    ~cYesNoWindow() override;

    // While the box is up: a new press of Escape answers no, else one of Enter answers yes; other
    // input goes to the children.
    bool handleInput() override;

    void setTitle(const std::u16string& text);
    void setMessage(const std::u16string& text);
    // Each closes the window, then fires its event with no sender.
    void answerYes(cGameObject* sender = nullptr);
    void answerNo(cGameObject* sender = nullptr);

    static const NameId& yesEvent();
    static const NameId& noEvent();

private:
    void answer(const NameId& event);

    cGameObject* m_title = nullptr;
    cGameObject* m_message = nullptr;
};
