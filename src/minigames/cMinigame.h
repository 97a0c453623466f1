// cMinigame: the base of every minigame. A window over the location it was opened from, built from
// the scene description of its own name; it fades in and out as one picture, offers help and a
// skip, completes with its win animation and a delay, and reports its start, completion, win and
// stop to the scripts as game events.
#pragma once

#include "core/Math.h"
#include "scene/cSceneWindow.h"

class cGameLocation;

class cMinigame : public cSceneWindow {
public:
    // Length of the fade in and of the fade out.
    static constexpr float minigameFadeTime = 0.5f;
    // Shown time a completed minigame waits before it reports its win.
    static constexpr float kWinDelay = 1.0f;

    // Builds the subtree from the scene description of that name (the factory key), binds the help
    // button ("b_info") and the panel's skip request, and names itself in the game state's minigame
    // panel.
    cMinigame(const NameId& name, cGameObject* parent);
    // Reports a pending win first; then gives back the saved hint charge unless completed.
    ~cMinigame() override;

    // The live minigame, from its constructor to its destructor; null when none exists.
    static cMinigame* current;

    bool handleInput() override;
    void collectRenderables(renderList& list, RenderContext*& context) override;
    void render() override;
    bool showingStep(float dt) override;
    bool shownStep(float dt) override;
    bool hidingStep(float dt) override;
    void setState(u32 state) override;
    // Shows the window and starts the puzzle (in place of show).
    virtual void start();
    // Closes the window and gives the game back (in place of close).
    virtual void stop();
    // The panel's skip: the hint charge is spent and the puzzle counts as solved.
    virtual void skip();
    // Whether the scene lacks what the puzzle needs: it can then only be skipped, and start says
    // that it failed to initialise instead of that it started.
    virtual bool isBroken() const { return false; }
    // True when no object of the subtree plays "win".
    virtual bool winAnimationDone();
    // The puzzle is solved: the win animation plays and the win is reported after the delay.
    virtual void complete();
    // Reports the win (only while a win is pending and the window is shown) and stops.
    void won();
    // The help button: opens the help overlay once.
    void showHelp(cGameObject* sender = nullptr);

    bool isCompleted() const { return completed; }
    bool isWinPending() const { return winPending; }
    bool isHelpShown() const { return helpShown; }
    float winDelayLeft() const { return winDelay; }
    const cColor& fade() const { return fadeColor; }

protected:
    renderList offscreenList;
    float fadeTime = 0.0f;
    float winDelay = 0.0f;
    cColor fadeColor;
    bool helpShown = false;
    bool winPending = false;
    bool completed = false;

private:
    // The location whose back button the minigame holds: the open one, or the outermost open one
    // when the open one's parent is up.
    static cGameLocation* backButtonLocation();
    static void enableBackButton(bool enabled);
    static void enableNoteButton(bool enabled);
    // Empties the saved open-minigame name of the location this minigame was opened in.
    void forgetOpenMinigame();
    void onPanelSkip(cGameObject* sender);
};
