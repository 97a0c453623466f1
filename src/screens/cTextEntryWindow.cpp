// cTextEntryWindow: the name box, its trimmed text, its accept button and Enter.
#include "screens/cTextEntryWindow.h"

#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"

// Holds a box with one text field and reports a single answer. Each change of the field runs
// onTextChanged, which stores the trimmed text and switches the accept button by it; Enter in turn
// obeys that button, so blank text cannot be accepted with the key. Enter and both buttons end in
// finish, which closes the box before it fires on_accept or on_close.
const NameId& cTextEntryWindow::acceptEvent() {
    static const NameId id("on_accept");
    return id;
}
const NameId& cTextEntryWindow::closeEvent() {
    static const NameId id("on_close");
    return id;
}

// Two indices close in from both ends, and the first < end tests stop them on text that is blank
// throughout, which gives an empty result. For two spaces, "ab" and one space, first stops at 2
// and end at 4, so substr takes the 2 units "ab".
std::u16string cTextEntryWindow::trimmed(const std::u16string& text) {
    size_t first = 0;
    size_t end = text.size();
    while (first < end && text[first] <= 32) ++first;
    while (end > first && text[end - 1] <= 32) --end;
    return text.substr(first, end - first);
}

cTextEntryWindow::cTextEntryWindow(const NameId& name, cGameObject* parent) : cTextEntryBox(name, parent) {
    setEventHandler(acceptEvent(), cSharedPtr<cDelegateBase>());
    setEventHandler(closeEvent(), cSharedPtr<cDelegateBase>());
    // The scene description creates the children, so it has to be read before the marker lookups
    // below can find them.
    initFromSceneDescription(*this, name);
    m_title = findByMarker(std::string("title"));
    m_message = findByMarker(std::string("message"));
    m_edit = findByMarker(std::string("edit_field"));
    m_accept = findByMarker(std::string("ok"));
    const NameId click("on_click");
    setChildEventHandler(NameId("edit_field"), NameId("on_change"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cTextEntryWindow::onTextChanged)));
    setChildEventHandler(NameId("ok"), click, cSharedPtr<cDelegateBase>(makeDelegate(this, &cTextEntryWindow::accept)));
    setChildEventHandler(NameId("cancel"), click,
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cTextEntryWindow::cancel)));
}

cTextEntryWindow::~cTextEntryWindow() { cMessageBox::forgetWindow(this); }

bool cTextEntryWindow::handleInput() {
    if (isBoxUp(*this) && cWin32Input::instance()->isPressed(kKeyEnter) && m_accept &&
        m_accept->isEnabled() && m_accept->isReallyEnabled()) {
        accept();
        return true;
    }
    return state() != kShown;
}

void cTextEntryWindow::setTitle(const std::u16string& text) { setBoxText(m_title, text); }
void cTextEntryWindow::setMessage(const std::u16string& text) { setBoxText(m_message, text); }
void cTextEntryWindow::setFieldText(const std::u16string& text) { setBoxText(m_edit, text); }

// The property gives UTF-8, so the text is widened before trimming. With no field or no "text"
// property typed stays empty, which leaves enteredText empty and the accept button disabled.
void cTextEntryWindow::onTextChanged(cGameObject* /*sender*/) {
    std::string typed;
    if (m_edit) {
        if (const auto& property = m_edit->properties().find("text")) property->getString(typed);
    }
    enteredText = trimmed(utf8ToWide(typed));
    if (m_accept) m_accept->setEnabled(!enteredText.empty());
}

void cTextEntryWindow::accept(cGameObject* /*sender*/) { finish(acceptEvent()); }
void cTextEntryWindow::cancel(cGameObject* /*sender*/) { finish(closeEvent()); }

void cTextEntryWindow::finish(const NameId& event) {
    // A box on its way out has answered already.
    if (!isBoxUp(*this)) return;
    // Closing comes first so that a handler which calls accept or cancel again meets the check
    // above and fires no second event.
    close();
    fireAnswer(*this, event);
    hideVirtualKeyboard();
}
