// cTextEntryWindow: the box with a one-line text field ("window_create"); it keeps the typed text
// trimmed of blanks and control characters and accepts it only when something is left.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cTextEntryWindow : public cTextEntryBox {
public:
    // Builds its children from the scene description named like the window; markers "title",
    // "message", "edit_field", "ok" (accept) and "cancel".
    cTextEntryWindow(const NameId& name, cGameObject* parent);
    ~cTextEntryWindow() override;

    // While the box is up, a new press of Enter accepts when the accept button is really enabled.
    // Otherwise the input stops here unless the window is shown.
    bool handleInput() override;

    void setTitle(const std::u16string& text);
    void setMessage(const std::u16string& text);
    // Writes the text into the field, which reports the change back (enteredText and the accept
    // button follow at once).
    void setFieldText(const std::u16string& text);

    // The field changed: enteredText := its text without leading and trailing code units of 32
    // or less; the accept button is enabled exactly when that is not empty.
    void onTextChanged(cGameObject* sender = nullptr);
    // Close the window, fire "on_accept" or "on_close" with no sender, hide the on-screen keyboard.
    void accept(cGameObject* sender = nullptr);
    void cancel(cGameObject* sender = nullptr);

    cGameObject* acceptButton() const { return m_accept; }
    cGameObject* editField() const { return m_edit; }

    static const NameId& acceptEvent();
    static const NameId& closeEvent();
    // The text without its leading and trailing code units of 32 or less.
    static std::u16string trimmed(const std::u16string& text);

private:
    void finish(const NameId& event);

    cGameObject* m_title = nullptr;
    cGameObject* m_message = nullptr;
    cGameObject* m_edit = nullptr;
    cGameObject* m_accept = nullptr;
};
