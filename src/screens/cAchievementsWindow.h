// cAchievementsWindow: every achievement as an icon (earned or shadowed) with the earned count, the
// glow of those earned since the last visit, and the way to the history window;
// cAchievementInfoPopup, the hover popup with an achievement's caption and description.
#pragma once

#include <map>
#include <string>

#include "core/cSharedPtr.h"
#include "game/cWindowHolder.h"
#include "screens/cHelpPhaseWindow.h"

class cAchievementInfoPopup : public cSceneWindow {
public:
    // Built from the scene of that name: only the icon of that name shows ("?" is the locked look),
    // the caption and the description of the achievement are set and the frame sized to them; it
    // draws above the screen, lives 5 s, deletes itself after hiding and sounds "fly_items".
    cAchievementInfoPopup(const NameId& scene, const std::string& icon, const std::string& achievement,
                          cGameObject* parent);

    // Follows the pointer.
    void preInput() override;
    // Keeps inside the design rectangle while its life lasts, then closes.
    void update(float dt) override;
    void show() override { cSceneWindow::show(); }

    bool isLocked() const { return m_locked; }
    float lifetime() const { return m_lifetime; }

private:
    float m_lifetime = 5.0f;
    cGameObject* m_icon = nullptr;
    cGameObject* m_frame = nullptr;
    cGameObject* m_text = nullptr;
    cGameObject* m_caption = nullptr;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    int m_textWidth = 300;
    bool m_locked = false;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

class cAchievementsWindow : public cHelpPhaseWindow {
public:
    struct Entry {
        cGameObject* entry = nullptr;
        cGameObject* image = nullptr;
        cGameObject* shadow = nullptr;
    };

    // Built from the scene of that name ("achivements" or "achivments"): every entry starts in its
    // shadow look; "exit" leaves; it deletes itself after hiding and becomes the open screen.
    cAchievementsWindow(const NameId& scene, cGameObject* parent);
    ~cAchievementsWindow() override;

    // The glow and the hover, only while shown with no tour playing and no history window up.
    void update(float dt) override;
    // Earned entries in their image look, the count line, the location and the panel hidden.
    void show() override;
    // Hides; the location and the panel it hid come back; no more hovering.
    void close() override;

    void onExit(cGameObject* sender);
    void onHistory(cGameObject* sender);
    void onInfoPopupDeleted(cGameObject* sender);

    // The open screen, or null.
    static cAchievementsWindow* openScreen();

    const std::map<NameId, Entry>& entries() const { return m_entries; }
    cAchievementInfoPopup* infoPopup() const { return m_infoPopup; }
    cWindowHolder& historyHolder() { return m_historyHolder; }
    float glowTimer() const { return m_glowTimer; }

private:
    void openInfoPopup(cGameObject* hovered, const std::string& icon, const std::string& achievement);

    cGameObject* m_statistics = nullptr;
    cGameObject* m_hovered = nullptr;
    cAchievementInfoPopup* m_infoPopup = nullptr;
    std::map<NameId, Entry> m_entries;
    bool m_panelHidden = false;
    float m_glowTimer = 0.0f;
    std::string m_statusFormat;
    cWindowHolder m_historyHolder;
    cSharedPtr<cDelegateBase> m_onInfoDeleted;
};
