// cExtraRoomWindow: the extras room with its wallpapers, papercraft and soundtrack windows, hover
// hints in the shared text frame, and the start of the extra game once the game has been completed.
#pragma once

#include <string>
#include <vector>

#include "scene/cSceneWindow.h"

class cExtraRoomWindow : public cModalWindow {
public:
    // Builds the room from the scene description of that name and binds its five buttons; "on_exit"
    // and "on_play_extra" start empty.
    cExtraRoomWindow(const NameId& scene, cGameObject* parent);
    ~cExtraRoomWindow() override;

    // The hint of the button under the pointer, then the window's own input rule.
    bool handleInput() override;
    // Hides and fires "on_exit" when it holds a handler.
    void close() override;

    // Shows the localized text of textId beside target in the shared text frame; an empty id closes
    // the frame. Asking again for the hint already requested changes nothing.
    void setHint(cGameObject* target, const std::string& textId);

    void openWallpapers(cGameObject* sender);
    void openPapercraft(cGameObject* sender);
    void openSoundtrack(cGameObject* sender);
    // Before completion a message box; after it the extra run starts (fresh, or where it stands).
    void playExtraGame(cGameObject* sender);
    // Leaves the room and asks for the menu music again.
    void onExit(cGameObject* sender);

    const std::vector<cGameObject*>& hoverButtons() const { return m_hoverButtons; }
    const std::string& hintTextId() const { return m_hintTextId; }

private:
    void openWindow(cSceneWindow* window);

    std::vector<cGameObject*> m_hoverButtons;
    std::string m_hintTextId;
};
