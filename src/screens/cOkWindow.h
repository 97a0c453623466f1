// cOkWindow: the information box with one answer ("on_ok"), given by its "ok" button, Escape or Enter;
// the shared "window_ok" box and plain hint windows are built from it.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cOkWindow : public cModalWindow {
public:
    // Builds its children from the scene description named like the window and finds "title" and
    // "message" by marker; the child marked "ok" answers.
    cOkWindow(const NameId& name, cGameObject* parent);
    ~cOkWindow() override;

    // A new press of Escape or Enter answers, while the box is up; other input goes to the children.
    bool handleInput() override;

    void setTitle(const std::u16string& text);
    void setMessage(const std::u16string& text);
    // Closes the window, then fires "on_ok" with no sender.
    void answer(cGameObject* sender = nullptr);

    static const NameId& okEvent();

private:
    cGameObject* m_title = nullptr;
    cGameObject* m_message = nullptr;
};

// Shared by the three boxes. setBoxText writes text as UTF-8 into the object's "text" property (nothing
// without the object or the property); and whether a window is showing or shown and visible, the
// states in which a box answers.
void setBoxText(cGameObject* object, const std::u16string& text);
bool isBoxUp(const cSceneWindow& window);
// Invokes the handler bound to the window's event with a null sender, so that a handler also bound
// to a button can tell an answer from a click.
void fireAnswer(const cGameObject& window, const NameId& event);
