// cDifficultyWindow: the question for a difficulty when a new game starts on a profile that has
// none; the choice goes into the game state, and the start goes on once the window has gone.
#pragma once

#include "core/cSharedPtr.h"
#include "scene/cSceneWindow.h"

class cDifficultyWindow : public cModalWindow {
public:
    // Builds itself from the scene description of its name, deletes itself after hiding, and closes
    // when its "ok" button is clicked.
    cDifficultyWindow(const NameId& name, cGameObject* parent);
    // Runs the apply callback (null sender) when one is set: the window has left the screen.
    ~cDifficultyWindow() override;

    // Shows the window with "easy" ticked, whatever was chosen the last time.
    void show() override;
    // Starts hiding and stores the ticked level: 0 when "easy" is ticked, else 1 when "medium" is,
    // else 2; as the game state's difficulty and as the "global" variable "difficulty".
    void close() override;

    // Replaces the callback that runs when the window is deleted (empty for none).
    void setApplyCallback(const cSharedPtr<cDelegateBase>& callback) { m_apply = callback; }
    const cSharedPtr<cDelegateBase>& applyCallback() const { return m_apply; }

    // The level the ticks stand for.
    static int chosenLevel(bool easy, bool medium) { return easy ? 0 : medium ? 1 : 2; }

private:
    void onOk(cGameObject* sender);
    bool isTicked(const char* marker) const;

    cSharedPtr<cDelegateBase> m_apply;
};
