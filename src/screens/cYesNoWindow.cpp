// cYesNoWindow: the two-answer box, its keys and its texts.
#include "screens/cYesNoWindow.h"

#include "app/cWin32Input.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"

// Asks a question and reports one of two answers. The buttons and the keys all end in answer,
// which closes the box and then fires on_yes or on_no. While the box is up handleInput reads the
// keys itself and returns true when one of them answered; at other times the base class handles
// the input.
const NameId& cYesNoWindow::yesEvent() {
    static const NameId id("on_yes");
    return id;
}
const NameId& cYesNoWindow::noEvent() {
    static const NameId id("on_no");
    return id;
}

cYesNoWindow::cYesNoWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    setEventHandler(yesEvent(), cSharedPtr<cDelegateBase>());
    setEventHandler(noEvent(), cSharedPtr<cDelegateBase>());
    initFromSceneDescription(*this, name);
    m_title = findByMarker(std::string("title"));
    m_message = findByMarker(std::string("message"));
    const NameId click("on_click");
    setChildEventHandler(NameId("yes"), click,
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cYesNoWindow::answerYes)));
    setChildEventHandler(NameId("no"), click, cSharedPtr<cDelegateBase>(makeDelegate(this, &cYesNoWindow::answerNo)));
}

cYesNoWindow::~cYesNoWindow() { cMessageBox::forgetWindow(this); }

bool cYesNoWindow::handleInput() {
    if (!isBoxUp(*this)) return cModalWindow::handleInput();
    const cWin32Input* input = cWin32Input::instance();
    // Escape is tested before Enter, so when both are newly pressed in the same frame the answer
    // is no.
    if (input->isPressed(kKeyEscape)) {
        answerNo();
        return true;
    }
    if (input->isPressed(kKeyEnter)) {
        answerYes();
        return true;
    }
    return false;
}

void cYesNoWindow::setTitle(const std::u16string& text) { setBoxText(m_title, text); }
void cYesNoWindow::setMessage(const std::u16string& text) { setBoxText(m_message, text); }

void cYesNoWindow::answerYes(cGameObject* /*sender*/) { answer(yesEvent()); }
void cYesNoWindow::answerNo(cGameObject* /*sender*/) { answer(noEvent()); }

void cYesNoWindow::answer(const NameId& event) {
    // A box on its way out has answered already.
    if (!isBoxUp(*this)) return;
    // The box is closed before the event goes out, so a handler that answers again is turned away
    // by the check above and no second event is fired.
    close();
    fireAnswer(*this, event);
}
