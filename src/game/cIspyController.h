// cIspyController: the hidden-object search of the active location, built from its record in the
// game state: the items to find, the strategy that shows the list, clicks, misses and the finish.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Math.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"

class cGameLocation;
class cGameObject;
class cGamePanel;
class cIspyStrategy;
class cSceneWindow;
class cSoundResource;
struct cIspyState;

class cIspyController {
public:
    static constexpr float kStandbyDelay = 15.0f;
    static constexpr float kMissWindow = 3.0f;
    static constexpr int kMissesForPenalty = 5;
    static constexpr float kStreakThreshold = 0.0001f;
    static constexpr float kFoundFadeTime = 0.3f;

    // What other parts of the game lend the search; each is optional and skipped while unset.
    struct Services {
        // Starts the collect effect that carries target's picture to destination (may be null).
        std::function<void(cGameObject* target, cGameObject* destination)> createCollectEffect;
        // Whether a collect effect is still alive; the finish waits for the last one.
        std::function<bool()> collectEffectsLive;
        // Points the panel's hint at a world position.
        std::function<void(const cVec3& at)> useHintAt;
        // Reports an achievement value (kind, key, value).
        std::function<void(const std::string&, const std::string&, const std::string&)> applyValue;
    };
    static Services& services();
    // Logs an achievement value and hands it to the services' applyValue.
    static void reportValue(const std::string& kind, const std::string& key, const std::string& value);

    explicit cIspyController(cGamePanel* panel);
    ~cIspyController();
    cIspyController(const cIspyController&) = delete;
    cIspyController& operator=(const cIspyController&) = delete;

    void update(float dt);
    // The location's pick under the pointer (or null); true when the search claims the click. A
    // find replaces candidate with the item found.
    bool handleClick(cGameObject*& candidate);
    void collect(cGameObject* item);
    void finishNow();
    void finishIfPending();
    // Drops the running search without its finish; its record (kept in the game state) counts no
    // more time until a rebuild takes it up again.
    void reset();
    bool isRunning() const { return m_panelShown && !m_completePending; }
    bool showHint();
    void onHintZoomed();
    void recordStreak(float time);
    cGameObject* createField(const NameId& name);

    // ---- State ----
    cGamePanel* panel() const { return m_panel; }
    cGameObject* ispyPanel() const { return m_ispyPanel; }
    cGameObject* field() const { return m_field; }
    cSceneWindow* wrongWindow() const { return m_wrongWindow; }
    cIspyStrategy* strategy() const { return m_strategy; }
    // The record of the running search, looked up in the current game state by its location name
    // each time: null once the game state dropped it (a restart, another profile).
    cIspyState* record() const;
    const std::string& recordKey() const { return m_recordKey; }
    std::vector<cGameObject*>& items() { return m_items; }
    const std::vector<cGameObject*>& items() const { return m_items; }
    bool panelShown() const { return m_panelShown; }
    void setPanelShown(bool shown) { m_panelShown = shown; }
    bool completePending() const { return m_completePending; }
    float standbyTimer() const { return m_standbyTimer; }
    float missTimer() const { return m_missTimer; }
    int missCount() const { return m_missCount; }
    int usualFontId() const { return m_usualFontId; }
    int interactiveFontId() const { return m_interactiveFontId; }
    // Whether the wrong-click window is visible and showing or shown.
    bool wrongWindowUp() const;

    // The location a search runs in: the current one, or its innermost open close-up.
    static cGameLocation* activeLocation();
    // The localized display name of an item (its name when the text is missing).
    static std::u16string displayName(const cGameObject* item);

private:
    void rebuild();
    void playOnPanel(const char* animation, bool stopAtOnce);
    static void selectCursor(const char* name);

    cGamePanel* m_panel = nullptr;
    cGameObject* m_ispyPanel = nullptr;
    cGameObject* m_field = nullptr;
    cSceneWindow* m_wrongWindow = nullptr;
    cResourceHandle<cSoundResource> m_foundSound;
    cResourceHandle<cSoundResource> m_missSound;
    cSharedPtr<cDelegateBase> m_hintCallback;
    cIspyStrategy* m_strategy = nullptr;
    std::string m_recordKey;
    std::vector<cGameObject*> m_items;
    bool m_panelShown = false;
    float m_standbyTimer = 0.0f;
    float m_missTimer = 0.0f;
    float m_lastFindTimes[3] = {0.0f, 0.0f, 0.0f};
    int m_missCount = 0;
    bool m_completePending = false;
    int m_usualFontId = 0;
    int m_interactiveFontId = 0;
};
