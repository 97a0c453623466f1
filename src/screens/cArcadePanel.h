// cArcadePanel: the frame of a minigame replayed as an arcade game: the game's scene under the
// arcade frame, a "ready?" prompt, the clock, the best and current results (the best kept in the
// profile) and the save as it closes. A derived class plays the game itself.
#pragma once

#include <utility>

#include "core/Types.h"
#include "scene/cSceneWindow.h"

class cArcadePanel : public cModalWindow {
public:
    // Builds the game's scene and "games_panel_arcade", shows the stored best result and a current
    // result of 0, and binds "exit" to close.
    cArcadePanel(const NameId& name, cGameObject* parent);
    ~cArcadePanel() override;

    // The ready prompt gets the input while it is shown; otherwise the window's own rule.
    bool handleInput() override;
    // Runs the clock while the game is shown and writes it as hh:mm:ss.
    void update(float dt) override;
    // "appear", then the ready prompt until its "ok"; only then is the panel shown.
    bool showingStep(float dt) override;
    // Hides and saves the profile, so the best result survives.
    void close() override;

    // Shows value as the current result and keeps it as the best when it beats the stored one.
    void setResult(int value);
    // The clock runs backwards while counting down.
    void setCountingDown(bool on) { m_countingDown = on; }
    void setClock(float seconds) { m_clock = seconds; }

    float clock() const { return m_clock; }
    bool countingDown() const { return m_countingDown; }
    int bestResult() const;
    cSceneWindow* readyWindow() const { return m_ready; }

    void onExit(cGameObject* sender);
    void onReadyOk(cGameObject* sender);
    void onReadyDeleted(cGameObject* sender);

private:
    void writeNumber(cGameObject* text, int value);

    cGameObject* m_timeText = nullptr;
    cGameObject* m_bestText = nullptr;
    cGameObject* m_currentText = nullptr;
    // The game's record in the game state's arcade results: a float's bits and the best result.
    std::pair<u32, u32>* m_record = nullptr;
    std::pair<u32, u32> m_ownRecord{0, 0};  // used while no profile is current
    cSceneWindow* m_ready = nullptr;
    float m_clock = 0.0f;
    bool m_countingDown = false;
};
