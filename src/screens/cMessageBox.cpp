// cMessageBox: the box-on-screen record and the showing test.
#include "screens/cMessageBox.h"

#include "scene/cSceneWindow.h"

namespace {
cSceneWindow* g_boxOnScreen = nullptr;
}  // namespace

cSceneWindow* cMessageBox::boxOnScreen() { return g_boxOnScreen; }

void cMessageBox::setBoxOnScreen(cSceneWindow* box) { g_boxOnScreen = box; }

bool cMessageBox::isShowing() {
    const cSceneWindow* box = g_boxOnScreen;
    if (!box || !box->isVisible()) return false;
    return box->state() == cSceneWindow::kShowing || box->state() == cSceneWindow::kShown;
}
