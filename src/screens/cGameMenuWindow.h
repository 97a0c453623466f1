// cGameMenuWindow: the pause menu of a running game, opened by the panel's "menu" button: back to
// the game, leave to the main menu, the options, the skulls room and the achievements.
#pragma once

#include "scene/cSceneWindow.h"

class cOptionsWindow;

class cGameMenuWindow : public cModalWindow {
public:
    // Builds the children from the scene description of that name and binds the buttons; records
    // itself as the open in-game menu.
    cGameMenuWindow(const NameId& name, cGameObject* parent);
    // After an "exit": hides the game panel at once and returns to the main menu. Clears the record.
    ~cGameMenuWindow() override;

    // Escape closes the shown menu; otherwise the input reaches the buttons only while shown.
    bool handleInput() override;
    void show() override;
    void close() override;

    void onLeave(cGameObject* sender);
    void onGame(cGameObject* sender);
    void onOptions(cGameObject* sender);
    void onSkulls(cGameObject* sender);
    void onAchievements(cGameObject* sender);

    cOptionsWindow* optionsWindow() const { return m_options; }
    bool leaveRequested() const { return m_leave != nullptr; }

    // The open in-game menu, from its construction to its destruction; null otherwise.
    static cGameMenuWindow* openMenu() { return s_open; }
    // What the panel's menu button does: a new menu from "window_game_menu", shown and attached under
    // the scene's camera.
    static cGameMenuWindow* open();

private:
    cOptionsWindow* m_options = nullptr;
    cGameObject* m_leave = nullptr;

    static cGameMenuWindow* s_open;
};
