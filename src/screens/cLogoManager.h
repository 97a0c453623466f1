// cLogoManager: the sequence of full-screen splash windows played before the main menu (and as the
// credits), one after another, each cut short by a click.
#pragma once

#include <deque>
#include <string>

#include "scene/cSceneWindow.h"

class cLogoManager : public cModalWindow {
public:
    // Starts hidden with no splash and joins the scene under parent at the next scene update.
    cLogoManager(const NameId& name, cGameObject* parent);
    ~cLogoManager() override;

    // A click fires "on_skip_logo" and closes the current splash, or the manager after the last one.
    // The input stops here unless the manager is shown.
    bool handleInput() override;
    // Moves on to the next splash once the current one has started hiding, unless a message box is
    // showing; closes the manager when no splash is left.
    void update(float dt) override;
    // Shows the manager, which stays shown until closed, and the first splash; with no splash at
    // all it closes at once.
    void show() override;
    // Only from showing or shown and while visible: hides the manager and fires "on_main_menu".
    void close() override;

    // Appends a splash built from the scene description of that name, with the sound of the same
    // name as its show sound; nothing when no such description exists.
    void addSplash(const std::string& sceneName);

    // The splashes still to play, current one first (an entry is null once its window is gone).
    const std::deque<cSceneWindow*>& splashes() const { return m_splashes; }

    static const NameId& mainMenuEvent();  // "on_main_menu"
    static const NameId& skipEvent();      // "on_skip_logo"

private:
    void onSplashDeleted(cGameObject* splash);
    // Takes the current splash off the list; it keeps playing its hiding and deletes itself.
    void dropFirst();
    void unwatch(cSceneWindow* splash);
    // Logs once that the current splash takes a click.
    void reportTakesClick(const cSceneWindow* splash);

    std::deque<cSceneWindow*> m_splashes;
    const cSceneWindow* m_reportedSplash = nullptr;   // the splash whose showing was logged
    const cSceneWindow* m_clickableSplash = nullptr;  // the splash whose taking of clicks was logged
};
