// cSkullsRoom: the collection of skulls, found ones in their places and missing ones as shadows,
// with a hover popup (cSkullInfoPopup), a page (cBackWindow) or an arcade game per found skull, the
// "new" mark of skulls found since the last visit and the count of found skulls.
#pragma once

#include <string>
#include <vector>

#include "core/cSharedPtr.h"
#include "screens/cHelpPhaseWindow.h"

class cSkullInfoPopup : public cSceneWindow {
public:
    // Built from the scene of that name for the skull ("?" for a missing one): only its icon shows,
    // with caption and description and the "press" hint, or caption and the "find" hint; it draws
    // above the room, lives 5 s, deletes itself after hiding and sounds "fly_items".
    cSkullInfoPopup(const NameId& scene, const std::string& skull, cGameObject* parent);

    // Lays the texts of the skull out and sizes the frame to them.
    void setSkull(const std::string& skull);
    // Follows the pointer.
    void preInput() override;
    // Keeps inside the screen while its life lasts, then closes.
    void update(float dt) override;

    float lifetime() const { return m_lifetime; }
    const float* position() const { return m_position; }

private:
    float m_lifetime = 5.0f;
    cGameObject* m_icon = nullptr;
    cGameObject* m_frame = nullptr;
    cGameObject* m_text = nullptr;
    cGameObject* m_caption = nullptr;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    int m_maxTextWidth = 300;
};

// A page with a "back" button that closes it; it stays, hidden, under its parent.
class cBackWindow : public cModalWindow {
public:
    cBackWindow(const NameId& scene, cGameObject* parent);
    void onBack(cGameObject* sender);
};

class cSkullsRoom : public cHelpPhaseWindow {
public:
    // Built from the scene of that name: every slot "skull_1", "skull_2", ... shows its skull when
    // found and its shadow when not, skulls new since the last room play "new" (and are no longer
    // new), "exit" leaves; it deletes itself after hiding and becomes the open room.
    cSkullsRoom(const NameId& scene, cGameObject* parent);
    ~cSkullsRoom() override;

    // The hover popup and the click on a found skull; the room's buttons get the input too.
    bool handleInput() override;
    // Hides the location and the panel, and fills the count line.
    void show() override;
    // Hides; the location and the panel it hid come back.
    void close() override;

    void onExit(cGameObject* sender);
    void onPopupDeleted(cGameObject* sender);
    // A page, or one of five arcade games, for the slot; closes the popup either way.
    void onSkullClicked(cGameObject* slot);

    static cSkullsRoom* openRoom();

    const std::vector<cGameObject*>& skullSlots() const { return m_skullSlots; }
    cSkullInfoPopup* popup() const { return m_popup; }
    cGameObject* hoveredSlot() const { return m_hovered; }
    bool panelHidden() const { return m_panelHidden; }

private:
    bool m_panelHidden = false;
    std::vector<cGameObject*> m_skullSlots;
    cGameObject* m_hovered = nullptr;
    cGameObject* m_statistics = nullptr;
    cSkullInfoPopup* m_popup = nullptr;
    std::string m_statusFormat;
    cSharedPtr<cDelegateBase> m_popupDeletedHandler;
};
