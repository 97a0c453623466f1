// cHelpPhaseWindow: the help tour's phases, their start on the shown state, their end by animation
// or by a press, and the phase number in the game state.
#include "screens/cHelpPhaseWindow.h"

#include <cstdlib>
#include <mutex>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "game/cGameState.h"

// Runs a chain of help animations in which showPhase is the single step: it starts a phase, stores
// its number and notes whether it really plays. Entering the shown state resumes from the stored
// number, while a press or the animation's end in update moves on by one.
cHelpPhaseWindow::cHelpPhaseWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {}

void cHelpPhaseWindow::showPhase(int phase) {
    m_currentPhase = phase;
    m_helpName = "help_" + intToString(phase);
    const NameId anim(m_helpName);
    animations().play(anim);
    // Asking whether the animation plays is how the end is found: with help_0 to help_2 present,
    // showPhase(3) starts nothing, clears the flag and empties the stored text.
    m_helpActive = animations().isPlaying(anim);
    storePhase(m_helpActive ? intToString(phase) : std::string());
    onPhaseShown(phase);
}

void cHelpPhaseWindow::setState(u32 state) {
    cModalWindow::setState(state);
    if (state != kShown) return;
    const std::string stored = storedPhase();
    // Empty text means no tour, so a first phase must be stored for one to start.
    if (stored.empty()) return;
    m_currentPhase = std::atoi(stored.c_str());
    showPhase(m_currentPhase);
}

bool cHelpPhaseWindow::handleInput() {
    if (!m_helpActive) return cModalWindow::handleInput();
    if (cWin32Input::instance()->isPressed(kMousePrimary)) {
        // This has to precede showPhase, which overwrites m_helpName.
        animations().play(NameId(m_helpName + "_hide"));
        showPhase(m_currentPhase + 1);
    }
    return true;
}

void cHelpPhaseWindow::update(float dt) {
    cModalWindow::update(dt);
    if (m_helpActive && !animations().isPlaying(NameId(m_helpName))) showPhase(m_currentPhase + 1);
}

void cHelpPhaseWindow::storePhase(const std::string& text) {
    cGameState* state = cGameState::current();
    if (!state) return;
    std::lock_guard<std::recursive_mutex> guard(state->lock());
    state->variables[name()][phaseKey()] = text;
}

std::string cHelpPhaseWindow::storedPhase() {
    cGameState* state = cGameState::current();
    if (!state) return std::string();
    std::lock_guard<std::recursive_mutex> guard(state->lock());
    const auto scope = state->variables.find(name());
    if (scope == state->variables.end()) return std::string();
    const auto value = scope->second.find(phaseKey());
    return value == scope->second.end() ? std::string() : value->second;
}
