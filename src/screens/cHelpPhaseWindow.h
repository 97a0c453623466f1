// cHelpPhaseWindow: the modal window base that plays a guided tour of itself, the help animations
// "help_0", "help_1", ..., with the current phase kept in the game state under the window's name.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cHelpPhaseWindow : public cModalWindow {
public:
    cHelpPhaseWindow(const NameId& name, cGameObject* parent);

    // While a phase plays, every input stops here and a new press of the first mouse button plays
    // the phase's "_hide" animation and moves on to the next phase. Otherwise the window base's rule.
    bool handleInput() override;
    // The window's update; then, when the phase's animation has ended, the next phase.
    void update(float dt) override;
    // The window state; on entering the shown state, the tour goes on from the stored phase.
    void setState(u32 state) override;
    void show() override { cSceneWindow::show(); }
    void close() override { cSceneWindow::close(); }

    // Plays help_<phase> over the window's subtree. When it plays, the phase number is stored;
    // otherwise the tour is over and the stored text emptied.
    void showPhase(int phase);
    bool isHelpActive() const { return m_helpActive; }
    int currentPhase() const { return m_currentPhase; }
    const std::string& helpName() const { return m_helpName; }

    // Called at the end of every showPhase, also for a phase without an animation.
    virtual void onPhaseShown(int /*phase*/) {}

    // The game-state key under the window's name that holds the phase.
    static const char* phaseKey() { return "phase"; }

private:
    void storePhase(const std::string& text);
    std::string storedPhase();

    int m_currentPhase = -1;
    bool m_helpActive = false;
    std::string m_helpName;
};
