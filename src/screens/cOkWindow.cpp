// cOkWindow: the one-answer box, its keys and its texts.
#include "screens/cOkWindow.h"

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "screens/cMessageBox.h"

void setBoxText(cGameObject* object, const std::u16string& text) {
    if (!object) return;
    if (const auto& property = object->properties().find("text")) property->setString(toUtf8(text));
}

bool isBoxUp(const cSceneWindow& window) {
    return window.isVisible() && (window.state() == cSceneWindow::kShowing || window.state() == cSceneWindow::kShown);
}

void fireAnswer(const cGameObject& window, const NameId& event) {
    const auto found = window.events().find(event);
    if (found == window.events().end() || !found->second.get()) return;
    // The handler may bind another one in its place; keep it alive for the call.
    const cSharedPtr<cDelegateBase> handler = found->second;
    handler->invoke<cGameObject::HandlerSignature>(nullptr);
}

const NameId& cOkWindow::okEvent() {
    static const NameId id("on_ok");
    return id;
}

cOkWindow::cOkWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    setEventHandler(okEvent(), cSharedPtr<cDelegateBase>());
    initFromSceneDescription(*this, name);
    m_title = findByMarker(std::string("title"));
    m_message = findByMarker(std::string("message"));
    setChildEventHandler(NameId("ok"), NameId("on_click"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cOkWindow::answer)));
}

cOkWindow::~cOkWindow() { cMessageBox::forgetWindow(this); }

bool cOkWindow::handleInput() {
    // A box on its way out has answered already: a second answer would run the handler twice.
    if (!isBoxUp(*this)) return cModalWindow::handleInput();
    const cWin32Input* input = cWin32Input::instance();
    if (input->isPressed(kKeyEscape) || input->isPressed(kKeyEnter)) {
        answer();
        return true;
    }
    return false;
}

void cOkWindow::setTitle(const std::u16string& text) { setBoxText(m_title, text); }
void cOkWindow::setMessage(const std::u16string& text) { setBoxText(m_message, text); }

void cOkWindow::answer(cGameObject* /*sender*/) {
    if (!isBoxUp(*this)) return;
    close();
    fireAnswer(*this, okEvent());
}
