// cMessageBox: the records of the three shared boxes, their creation at start-up, showing one box at a
// time, and the showing test.
#include "screens/cMessageBox.h"

#include "app/cApplication.h"
#include "app/cWin32Data.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"
#include "screens/cOkWindow.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"

namespace {

// Both pointers are null until createWindows runs, when a box's scene is missing, and again after
// forgetWindow. The text entry box is kept in messageBoxRecords() instead, next to the box on
// screen.
cOkWindow* g_okBox = nullptr;
cYesNoWindow* g_yesNoBox = nullptr;

constexpr int kBoxSort = 1000;

// Window needs a constructor taking a name and a parent. A null result is a normal outcome that
// the show methods test for.
template <class Window>
Window* buildBox(const char* sceneName) {
    const NameId name(sceneName);
    if (!sceneDescriptionExists(name)) {
        VLOG(kLogNotice, "Message box '%s' has no scene: that kind of box is not shown\n", sceneName);
        return nullptr;
    }
    // The window starts with no parent; the queued attach puts it under the camera.
    auto* window = new Window(name, nullptr);
    window->setSort(kBoxSort, true);
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(window, scene->camera(), cSharedPtr<cDelegateBase>());
    return window;
}

void resetFrameClock() {
    if (cWin32Data* window = cWin32Data::existing()) window->resetFrameClock();
}

// Fits showYesNo to the three-argument application hook. The "no" handler is empty, so refusing
// only closes the box.
void askFromApplication(const std::u16string& title, const std::u16string& message,
                        const cSharedPtr<cDelegateBase>& onYes) {
    cMessageBox::showYesNo(title, message, onYes, cSharedPtr<cDelegateBase>());
}

}  // namespace

void cMessageBox::createWindows() {
    g_okBox = buildBox<cOkWindow>("window_ok");
    g_yesNoBox = buildBox<cYesNoWindow>("window_yn");
    messageBoxRecords().textEntryBox = buildBox<cTextEntryWindow>("window_create");
}

void cMessageBox::installServices() {
    // The current services are copied and written back with two hooks changed, so hooks installed
    // by others survive.
    cApplicationServices services = cApplication::services();
    services.createMessageBoxes = &cMessageBox::createWindows;
    services.showYesNo = &askFromApplication;
    cApplication::setServices(services);
}

cOkWindow* cMessageBox::okBox() { return g_okBox; }
cYesNoWindow* cMessageBox::yesNoBox() { return g_yesNoBox; }
// The cast relies on createWindows storing a cTextEntryWindow in this record.
cTextEntryWindow* cMessageBox::textBox() { return static_cast<cTextEntryWindow*>(messageBoxRecords().textEntryBox); }

void cMessageBox::showOk(const std::u16string& title, const std::u16string& message,
                         const cSharedPtr<cDelegateBase>& onOk) {
    // Tested before anything is touched: a request made while a box is up must not replace the
    // texts or handlers of the question the player is reading.
    if (!isShowing() && g_okBox) {
        setBoxOnScreen(g_okBox);
        g_okBox->setTitle(title);
        g_okBox->setMessage(message);
        g_okBox->setEventHandler(cOkWindow::okEvent(), onOk);
        g_okBox->show();
        VLOG(kLogPlain, "Message box: window_ok shown\n");
    }
    resetFrameClock();
}

void cMessageBox::showYesNo(const std::u16string& title, const std::u16string& message,
                            const cSharedPtr<cDelegateBase>& onYes, const cSharedPtr<cDelegateBase>& onNo) {
    // A missing box is tested before isShowing, so the question is answered no even while another
    // box is up. With the box built but another one showing, neither handler is called.
    if (!g_yesNoBox) {
        VLOG(kLogError, "Message box: no yes/no box for the question '%s': answered no\n", toUtf8(message).c_str());
        if (onNo) onNo->invoke<void(cGameObject*)>(nullptr);
    } else if (!isShowing()) {
        setBoxOnScreen(g_yesNoBox);
        g_yesNoBox->setTitle(title);
        g_yesNoBox->setMessage(message);
        g_yesNoBox->setEventHandler(cYesNoWindow::yesEvent(), onYes);
        g_yesNoBox->setEventHandler(cYesNoWindow::noEvent(), onNo);
        g_yesNoBox->show();
        VLOG(kLogPlain, "Message box: window_yn shown\n");
    }
    resetFrameClock();
}

void cMessageBox::showTextEntry(const std::u16string& title, const std::u16string& message,
                                const std::u16string& fieldText, const cSharedPtr<cDelegateBase>& onAccept,
                                const cSharedPtr<cDelegateBase>& onClose) {
    cTextEntryWindow* box = textBox();
    if (!isShowing() && box) {
        setBoxOnScreen(box);
        box->setTitle(title);
        box->setMessage(message);
        // The field text is set on every showing, so what was typed last time does not carry over.
        box->setFieldText(fieldText);
        box->setEventHandler(cTextEntryWindow::acceptEvent(), onAccept);
        box->setEventHandler(cTextEntryWindow::closeEvent(), onClose);
        box->show();
        VLOG(kLogPlain, "Message box: window_create shown\n");
    }
    resetFrameClock();
}

cSceneWindow* cMessageBox::boxOnScreen() { return messageBoxRecords().boxOnScreen; }

void cMessageBox::setBoxOnScreen(cSceneWindow* box) { messageBoxRecords().boxOnScreen = box; }

bool cMessageBox::isShowing() {
    // The record may still point at a box that is hiding, so the state decides. That lets an
    // answer handler, which cOkWindow fires after close(), open the next box.
    const cSceneWindow* box = messageBoxRecords().boxOnScreen;
    if (!box || !box->isVisible()) return false;
    return box->state() == cSceneWindow::kShowing || box->state() == cSceneWindow::kShown;
}

// Only addresses are compared. A shared box can sit in two records at once, its own and the one on
// screen, so every record is checked; a cOkWindow that is none of the shared boxes matches
// nothing.
void cMessageBox::forgetWindow(const cSceneWindow* window) {
    cMessageBoxRecords& records = messageBoxRecords();
    if (records.boxOnScreen == window) records.boxOnScreen = nullptr;
    if (records.textEntryBox == window) records.textEntryBox = nullptr;
    if (g_okBox == window) g_okBox = nullptr;
    if (g_yesNoBox == window) g_yesNoBox = nullptr;
}
