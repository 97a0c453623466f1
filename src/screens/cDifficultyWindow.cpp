// cDifficultyWindow: building the window, preselecting "easy", storing the chosen level and running
// the rest of the start after the window has gone.
#include "screens/cDifficultyWindow.h"

#include <cstdio>

#include "core/cLog.h"
#include "game/cGameState.h"

cDifficultyWindow::cDifficultyWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    initFromSceneDescription(*this, name);
    deleteAfterHide = true;
    setChildEventHandler(NameId("ok"), NameId("on_click"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cDifficultyWindow::onOk)));
}

cDifficultyWindow::~cDifficultyWindow() {
    if (m_apply) {
        // The callback may reach this window again: release it before it runs.
        const cSharedPtr<cDelegateBase> apply = m_apply;
        m_apply = cSharedPtr<cDelegateBase>();
        apply->invoke<HandlerSignature>(nullptr);
    }
}

void cDifficultyWindow::show() {
    cSceneWindow::show();
    if (cGameObject* easy = findByMarker(std::string("easy"))) easy->properties().find("check")->setBool(true);
}

void cDifficultyWindow::onOk(cGameObject* /*sender*/) { close(); }

bool cDifficultyWindow::isTicked(const char* marker) const {
    bool ticked = false;
    if (cGameObject* box = findByMarker(std::string(marker))) box->properties().find("check")->getBool(ticked);
    return ticked;
}

void cDifficultyWindow::close() {
    cSceneWindow::close();
    const int level = chosenLevel(isTicked("easy"), isTicked("medium"));
    cGameState* state = cGameState::current();
    if (!state) return;
    state->difficulty = level;
    char text[16];
    std::snprintf(text, sizeof text, "%i", level);
    state->variables[NameId("global")]["difficulty"] = text;
    VLOG(kLogPlain, "Difficulty: %i chosen\n", level);
}
