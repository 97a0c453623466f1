// cFader: the black "loading_screen" window that covers the way from the menu into a location and
// goes down only after its fade animations have had their time.
#pragma once

#include "scene/cSceneWindow.h"

class cFader : public cModalWindow {
public:
    // Builds itself from the scene description of that name when there is one; sort key 2000.
    cFader(const NameId& name, cGameObject* parent);

    void update(float dt) override;
    bool hidingStep(float dt) override;
    // Shows the window, plays "standby" on the black screen and restarts the timer at its length.
    void show() override;
    // Only records the request: the fader closes itself once the timer has run out.
    void close() override { m_closeRequested = true; }
    // Takes the black screen down at once, without its fade-out: the way it covered was given up.
    void hideNow();

    float timer() const { return m_timer; }
    bool closeRequested() const { return m_closeRequested; }
    cGameObject* black() const { return m_black; }

    static const NameId& standbyName();
    static const NameId& fadeoutName();

private:
    float m_timer = 2.0f;
    bool m_closeRequested = false;
    cGameObject* m_black = nullptr;
};
