// cExtrasMenu: the extras hub of the main menu, a window of buttons that opens the skulls room, the
// achievements screen and the extras room, hides while one is open and shows again when it is left.
#pragma once

#include "scene/cSceneWindow.h"

class cExtrasMenu : public cModalWindow {
public:
    // Builds the buttons from the scene description of that name; the hub starts hidden and its
    // opener binds "on_exit" and shows it.
    cExtrasMenu(const NameId& scene, cGameObject* parent);

    // The hub from "menu_extra" under the scene's camera, shown, its "on_exit" handed to onExit
    // (empty: nothing is called); with intoExtraRoom the extras room opens at once, as after the
    // game has been completed.
    static cExtrasMenu* open(const cSharedPtr<cDelegateBase>& onExit, bool intoExtraRoom);

    // Each builds a new room, hides the hub and shows the room; the room's "on_exit" shows the hub
    // again.
    void openExtraRoom(cGameObject* sender);
    void openSkullsRoom(cGameObject* sender);
    void openAchievements(cGameObject* sender);
    // A room was left: the hub shows again.
    void reopen(cGameObject* sender);
    // The extra game starts: the hub goes away for good without firing "on_exit".
    void onPlayExtra(cGameObject* sender);
    // "exit": the hub hides, deletes itself after hiding and fires "on_exit" at once.
    void onExit(cGameObject* sender);

private:
    // Hides the hub, then shows the room and queues it under the scene's camera.
    void openRoom(cSceneWindow* room, bool playExtra);
};
