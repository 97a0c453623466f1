// cAchivementsManager: records earned achievements in the game state, feeds the "achivements"
// script and shows the unlock and progress popups one at a time; cAchievementPopup, the popup.
#pragma once

#include <string>

#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"
#include "scene/cSceneWindow.h"

class cAchievementPopup : public cSceneWindow {
public:
    // Built from the scene of that name with no parent: only the icon named like the achievement
    // shows, the caption gets the unlock title (the progress title in a progress popup) and the
    // text the achievement's caption; the popup
    // deletes itself after hiding and sounds "achievement_unlocked" as it shows.
    cAchievementPopup(const NameId& scene, const std::string& achievement, cGameObject* parent);
    // Tells a living manager that its popup is gone; after the manager is gone it fires nothing.
    ~cAchievementPopup() override;

    const std::string& achievement() const { return m_achievement; }
    // Whether the pointer is over the popup's clickable area (marker "achievement").
    bool isPointerOver();
    // As it appears or disappears the popup takes only the input aimed at its clickable area: a
    // small notice in a corner does not swallow the player's clicks elsewhere. Shown, it lets the
    // input on to its children, as any window does.
    bool handleInput() override;

    static const NameId& unlockScene();    // "achievement_get"
    static const NameId& progressScene();  // "achievement_progress"

private:
    std::string m_achievement;
};

class cAchivementsManager : public cSingleton<cAchivementsManager> {
public:
    const char* className() const override { return "cAchivementsManager"; }
    ~cAchivementsManager() override;

    // Records the achievement, tells the script ("onAddAchivement" with the name and the number
    // earned) and, while popups are enabled, shows the next popup. Nothing at all without the script.
    void addAchievement(const std::string& name);
    // Hands (achievement, key, value) to the script's "onApplyAchivement"; nothing without the script.
    void applyValue(const std::string& achievement, const std::string& key, const std::string& value);
    // The popup that has just gone (or null): when no other popup is on screen and popups are
    // enabled, the next unlock popup, else the next progress popup, is built, shown and queued
    // under the scene's camera.
    void showNextPopup(cGameObject* finished);
    // False hides and freezes the popup on screen and holds back new ones; true lets them go on.
    void setPopupsEnabled(bool enabled);
    bool popupsEnabled() const { return m_enabled; }
    // Whether the pointer is over the clickable area (marker "achievement") of the popup on screen.
    bool isPointerOverPopup();
    // The unlock popup's click: the popup takes no more clicks and the achievements screen opens.
    void openScreen(cGameObject* sender);

    cAchievementPopup* currentPopup() const { return m_current; }
    // Whether the "achivements" script is there with its state.
    bool isScriptLoaded() const;
    // Takes the script again, as at construction (after the content has changed).
    void reloadScript();
    // Lets go of the script and the popup handlers (before the content goes).
    void releaseScript();
    // Called by a popup as it is destroyed.
    void forgetPopup(const cAchievementPopup* popup);

private:
    friend class cSingleton<cAchivementsManager>;
    // Takes the script "achivements"; only with it loaded are the popup handlers made.
    cAchivementsManager();

    cSharedPtr<cDelegateBase> m_onPopupDeleted;
    cSharedPtr<cDelegateBase> m_onPopupClick;
    cResourceHandle<cScriptResource> m_script;
    cAchievementPopup* m_current = nullptr;
    bool m_enabled = true;
};
