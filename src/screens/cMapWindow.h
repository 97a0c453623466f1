// cMapWindow ("map"): the travel map: one background, a button per place the story put on the map
// (new places revealed one by one), marks with explanations; pressing a place asks the "map" script
// whether to travel there.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "screens/cHelpPhaseWindow.h"

class cDiaryWindow;

class cMapWindow : public cHelpPhaseWindow {
public:
    static constexpr float kRevealDelay = 0.05f;

    // Builds the map from the game state's lists and queues it under parent; owner is the diary
    // that opened it, or null. It enters the modal stack at once.
    cMapWindow(const NameId& name, cGameObject* parent, cDiaryWindow* owner);
    ~cMapWindow() override;

    // Mark tooltips, the focus on the place under the pointer, and the press that asks the script.
    bool handleInput() override;
    // After "appear": the buttons' state animations, the reveals of new places one by one, then the
    // mark of the current place.
    bool showingStep(float dt) override;
    // The buttons vanish as hiding starts; after an accepted travel the owner closes at the end.
    bool hidingStep(float dt) override;
    // Fires "on_map_open".
    void show() override;
    // Fires "on_map_close".
    void close() override;

    // The owner diary is going away: nothing is called on it any more.
    void forgetOwner(const cDiaryWindow* owner) {
        if (m_owner == owner) m_owner = nullptr;
    }
    cDiaryWindow* owner() const { return m_owner; }

    void onClose(cGameObject* sender);
    void onHint(cGameObject* sender);

    // The places of this background: the trimmed, non-empty pieces of a comma list.
    static std::vector<std::string> splitPoints(const std::string& points);

    cGameObject* focus() const { return m_focus; }
    const std::list<cGameObject*>& revealQueue() const { return m_revealQueue; }
    const std::vector<cGameObject*>& enabledButtons() const { return m_enabledButtons; }
    const std::vector<cGameObject*>& disabledButtons() const { return m_disabledButtons; }
    const std::vector<cGameObject*>& marks() const { return m_marks; }
    bool travelChosen() const { return m_travelChosen; }

    // The map window while one exists.
    static cMapWindow* openWindow() { return s_open; }
    // "map".
    static const NameId& windowName();

private:
    // Enabled (with "task" when the place has a hint to act on) or disabled.
    void classifyPlace(cGameObject* button, bool revealing);
    // Asks the map script about the place; true to travel.
    bool askScript(const std::string& place);

    cGameObject* m_buttonsHolder = nullptr;
    cDiaryWindow* m_owner = nullptr;
    cGameObject* m_focus = nullptr;
    cGameObject* m_focusZoom = nullptr;
    float m_revealTimer = kRevealDelay;
    cResourceHandle<cScriptResource> m_mapScript;
    std::list<cGameObject*> m_revealQueue;
    std::vector<cGameObject*> m_enabledButtons;
    std::vector<cGameObject*> m_disabledButtons;
    std::vector<cGameObject*> m_marks;
    bool m_buttonsShown = false;
    bool m_travelChosen = false;

    static cMapWindow* s_open;
};
