// cMainMenu: the game's main menu: new game, credits, extras, achievements, the menu music and the
// ambient loop, the completion toggle for testing, and the link opened once when the game asks.
#pragma once

#include <string>

#include "app/cResource.h"
#include "screens/cMainMenuWindow.h"

class cExtrasMenu;
class cSoundResource;

class cMainMenu : public cMainMenuWindow {
public:
    // Runs on a loader thread: builds the general menu, binds the game's buttons and takes the
    // ambient loop named by the "defaults" object. It leaves the game state alone, which the main
    // thread may reset (a new game) or replace (another profile) meanwhile.
    cMainMenu(const NameId& name, cGameObject* parent);
    ~cMainMenu() override;

    void update(float dt) override;
    // Also opens, once, the link the game state asks for.
    void show() override;
    void close() override;

    void onStartGame(cGameObject* sender);
    void onCredits(cGameObject* sender);
    void onExtras(cGameObject* sender);
    void onAchievements(cGameObject* sender);
    void onExtrasTransition(cGameObject* sender);
    // The credits' end, bound to the credits' manager: the menu is gone by then, so these need no menu.
    static void onCreditsWatched(cGameObject* sender);
    static void onCreditsSkipped(cGameObject* sender);

    cSoundResource* ambientLoop() const { return m_ambient.get(); }
    // The extras hub built by the "ce" transition, hidden until the menu's "premium_show" has
    // played; null before.
    cExtrasMenu* transitionHub() const { return m_transitionHub; }

    // The text typed into the cheat field that switches cheat mode on; empty switches the code off.
    static const std::string& configuredCheatCode();
    static void setConfiguredCheatCode(const std::string& code);
    // Reads the element <cheats code="..." profile="..."/> of the data configuration "config": each
    // attribute present replaces the cheat code or the cheat profile name (empty turns it off); a
    // missing element keeps the developers' defaults. A release's configuration turns both off.
    static void readCheatSettings();

private:
    // The extras hub, its "on_exit" back to the main menu; with intoExtraRoom the player lands in
    // the extras room at once.
    static void openExtras(bool intoExtraRoom);
    cResourceHandle<cSoundResource> m_ambient;
    cExtrasMenu* m_transitionHub = nullptr;
};
