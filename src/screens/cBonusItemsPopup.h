// cBonusItemsPopup: the notice over a location that a skull or a bonus item was found; skulls found
// while it shows go on in a following popup, and its "skulls" button opens the skulls room.
#pragma once

#include <string>
#include <vector>

#include "scene/cSceneWindow.h"

class cBonusItemsPopup : public cSceneWindow {
public:
    // Built from the scene of that name; becomes the newest popup. It stays, hidden, under its
    // parent after hiding.
    cBonusItemsPopup(const NameId& scene, cGameObject* parent);
    // Forgets itself as the newest popup and, the first time every bonus item has been found,
    // tells the "main" script ("onCollectAll").
    ~cBonusItemsPopup() override;

    void update(float dt) override { cSceneWindow::update(dt); }
    // The window state; as it starts hiding, the skulls found meanwhile go to a new popup under the
    // same parent.
    void setState(u32 state) override;
    void show() override { cSceneWindow::show(); }

    // Shows the skull's icon and text, or keeps it for the next popup while one is shown.
    void addItem(const std::string& skull);
    // The "skulls" button: no more clicks here, and the skulls room opens.
    void onSkulls(cGameObject* sender);

    const std::string& shownName() const { return m_shownName; }
    const std::vector<std::string>& pendingNames() const { return m_pending; }

    // The newest popup, or null.
    static cBonusItemsPopup* newest();
    static const NameId& sceneName();  // "bonus_items"

    // The game state's record that "onCollectAll" has been called (kept with the game-wide flags).
    static bool collectAllReported();

private:
    std::string m_shownName;
    std::vector<std::string> m_pending;
};

// The script bindings' side: a newly found skull (recorded by the caller) goes into the newest popup
// while it is showing or shown, otherwise into a new popup over the current location.
void announceSkull(const std::string& skull);
// A bonus item was found (counted by the caller): a new popup without a skull unless one is up.
void announceBonusItem();
