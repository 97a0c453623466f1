// cMessageBox: access to the box-on-screen record the window base keeps, and the showing test.
#include "screens/cMessageBox.h"

#include "scene/cSceneWindow.h"

cSceneWindow* cMessageBox::boxOnScreen() { return messageBoxRecords().boxOnScreen; }

void cMessageBox::setBoxOnScreen(cSceneWindow* box) { messageBoxRecords().boxOnScreen = box; }

bool cMessageBox::isShowing() {
    const cSceneWindow* box = messageBoxRecords().boxOnScreen;
    if (!box || !box->isVisible()) return false;
    return box->state() == cSceneWindow::kShowing || box->state() == cSceneWindow::kShown;
}
