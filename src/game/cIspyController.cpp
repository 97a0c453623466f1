// cIspyController: builds the hidden-object search from the active location's record, tests the
// clicks against its items, counts the misses, and finishes it through its strategy.
#include "game/cIspyController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/GameUtilities.h"
#include "game/cGameState.h"
#include "game/cIspyGroupStrategy.h"
#include "game/cIspySelectionStrategy.h"
#include "game/cIspyShadowStrategy.h"
#include "game/cIspyTextStrategy.h"
#include "game/cProfileManager.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"
#include "scene/cZoomer.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Runs a hidden-object search whose data lives in the game state and whose display and rules live
// in a strategy chosen by the record's type. A change flag in the state makes update() call
// rebuild(), which resolves the item names to scene objects and creates or refreshes the strategy.
// handleClick() passes a hit to collect(), and when the list runs empty the finish is only marked
// pending, for update() to carry out once the collect effects are over. Misses are counted by
// handleClick() but judged by update(). The record key ties the pieces together: while it is
// empty, no search time is counted.
constexpr int kKeyF3 = 0x3D;
constexpr int kKeySpace = 0x39;

// A window that is closing no longer counts as up, even while it is still visible. Null is
// accepted and gives false.
bool isWindowUp(const cSceneWindow* window) {
    return window && window->isVisible() &&
           (window->state() == cSceneWindow::kShowing || window->state() == cSceneWindow::kShown);
}

std::string floatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// A missing object, a missing name and an entry without a value all give 0, so callers cannot tell
// them from a stored 0.
int intProperty(const cGameObject* object, const char* name) {
    if (!object) return 0;
    const auto& entries = object->properties().entries();
    const auto found = entries.find(NameId(name));
    if (found == entries.end() || !found->second) return 0;
    i32 value = 0;
    found->second->getInt32(value);
    return value;
}

float worldZ(const cGameObject* object) { return object->transform().world()[3][2]; }

cVec3 worldPosition(const cGameObject* object) {
    const cMatrix& world = object->transform().world();
    return {world[3][0], world[3][1], world[3][2]};
}

// The first object in root's subtree, depth first, whose marker is marker.
cGameObject* findMarked(cGameObject* root, const NameId& marker) {
    // Only descendants are compared, not root itself. A child is tested before its own subtree,
    // and that subtree before the next sibling.
    for (cGameObject* child : root->children()) {
        if (child->marker() == marker) return child;
        if (cGameObject* found = findMarked(child, marker)) return found;
    }
    return nullptr;
}

}  // namespace

// One set of hooks is shared by all controllers and created at first use. A hook may be unset, so
// it is tested before each call.
cIspyController::Services& cIspyController::services() {
    static Services s;
    return s;
}

void cIspyController::reportValue(const std::string& kind, const std::string& key, const std::string& value) {
    VLOG(kLogPlain, "Hidden objects: value %s %s %s\n", kind.c_str(), key.c_str(), value.c_str());
    if (services().applyValue) services().applyValue(kind, key, value);
}

// A null panel is accepted: the font ids are then 0 and no wrong-click window is built, which
// switches the miss penalty off in update().
cIspyController::cIspyController(cGamePanel* panel) : m_panel(panel) {
    m_ispyPanel = panel ? panel->findChild(std::string("ispy_panel")) : nullptr;
    m_usualFontId = intProperty(m_ispyPanel, "usual_font_id");
    m_interactiveFontId = intProperty(m_ispyPanel, "interactive_font_id");
    m_foundSound.acquire(NameId("found_item"));
    m_missSound.acquire(NameId("missclick"));
    if (panel && sceneDescriptionExists(NameId("wrong_click"))) {
        // The window is created as a child of the panel, and the destructor here does not delete
        // it.
        m_wrongWindow = new cSceneWindow(NameId("wrong"), panel);
        initFromSceneDescription(*m_wrongWindow, NameId("wrong_click"));
        m_wrongWindow->setSort(2, true);
    }
    m_hintCallback = cSharedPtr<cDelegateBase>(makeDelegate(this, &cIspyController::onHintZoomed));
}

// Deletes the strategy without calling its finish(), so destroying the controller does not
// complete a search.
cIspyController::~cIspyController() {
    m_items.clear();
    delete m_strategy;
    m_strategy = nullptr;
    m_hintCallback = cSharedPtr<cDelegateBase>();
    m_foundSound.release();
    m_missSound.release();
}

// The record is looked up at each call rather than kept as a pointer, so one removed from the
// state simply gives null.
cIspyState* cIspyController::record() const {
    if (m_recordKey.empty()) return nullptr;
    cGameState* state = cGameState::current();
    if (!state) return nullptr;
    auto found = state->hiddenObjectScenes.find(m_recordKey);
    return found == state->hiddenObjectScenes.end() ? nullptr : &found->second;
}

// Follows the nested locations down to the innermost one whose window is up. It stops at the first
// that is closed or closing, so a search belongs to the place the player is looking into.
cGameLocation* cIspyController::activeLocation() {
    const cGame* game = cGame::instance();
    cGameLocation* location = game ? game->currentLocation() : nullptr;
    while (location && location->subLocation() && isWindowUp(location->subLocation()))
        location = location->subLocation();
    return location;
}

// An item named "key" is looked up under ispy\ispy\key; without a text there, its object name is
// shown.
std::u16string cIspyController::displayName(const cGameObject* item) {
    const std::string name = item->name().toString();
    const std::string id = "ispy\\ispy\\" + name;
    const std::u16string& text = cTextManager::instance()->getText(NamePath(id.c_str()));
    return text.empty() ? utf8ToWide(name) : text;
}

bool cIspyController::wrongWindowUp() const { return isWindowUp(m_wrongWindow); }

void cIspyController::playOnPanel(const char* animation, bool stopAtOnce) {
    if (!m_panel) return;
    const NameId id(animation);
    m_panel->animations().play(id);
    if (stopAtOnce) m_panel->animations().stop(id);
}

void cIspyController::selectCursor(const char* name) {
    if (cCursor* cursor = cCursor::existing()) cursor->select(NameId(name));
}

// ---- The frame ----

void cIspyController::update(float dt) {
    // A negative timer means the standby event has already fired. It fires once per rebuild, since
    // rebuild() sets the timer back to 0, and time without items does not count.
    if (m_standbyTimer >= 0.0f && !m_items.empty()) {
        m_standbyTimer += dt;
        if (m_standbyTimer > kStandbyDelay) {
            if (cGame* game = cGame::instance()) game->fireGameEvent("onIspyStandby");
            m_standbyTimer = -1.0f;
        }
    }
    // The finish waits while collect effects are still running. Without the hook it happens in the
    // next update.
    if (m_completePending && !(services().collectEffectsLive && services().collectEffectsLive())) finishNow();

    const cGameState* state = cGameState::current();
    // The miss penalty exists only above difficulty 0.
    if (m_wrongWindow && state && state->difficulty > 0) {
        if (wrongWindowUp()) {
            cCursor* cursor = cCursor::existing();
            const cCursorEntry* current = cursor ? cursor->current() : nullptr;
            const bool cursorPlays = current && current->object && current->object->animations().isAnyPlaying();
            // Both the window's and the cursor's animations must end before the penalty is lifted,
            // so neither is cut off.
            if (!m_wrongWindow->animations().isAnyPlaying() && !cursorPlays) {
                if (cursor) cursor->setLocked(false);
                selectCursor("cursor");
                m_wrongWindow->close();
            }
        } else {
            m_missTimer += dt;
            // The timer runs from the last reset, not from the first miss, so misses on either
            // side of a reset do not add up. Expiry is tested first: a count that is high enough
            // in the same frame is still dropped.
            if (m_missTimer > kMissWindow) {
                m_missCount = 0;
                m_missTimer = 0.0f;
            } else if (m_missCount >= kMissesForPenalty) {
                if (m_missSound) cSnd::instance()->soundChannel().play(m_missSound.get(), false);
                // The penalty cursor is selected before the lock. The closing branch goes the
                // other way, unlocking before it selects the usual cursor.
                selectCursor("cur_wrong_click");
                if (cCursor* cursor = cCursor::existing()) {
                    cursor->setEnabled(false);
                    cursor->setLocked(true);
                }
                VLOG(kLogPlain, "Hidden objects: %d misses, the wrong-click window shows\n", kMissesForPenalty);
                m_wrongWindow->show();
                m_missTimer = 0.0f;
                m_missCount = 0;
            }
        }
    }

    const cGame* game = cGame::instance();
    cGameState* writable = cGameState::current();
    // A rebuild is held back while a finish is pending, because it clears that flag and the
    // completed search would never be finished.
    if (writable && writable->hiddenObjectsChanged && !m_completePending && game && game->currentLocation()) rebuild();

    if (m_strategy) m_strategy->update(dt);
    if (cIspyState* current = record()) current->elapsed += dt;
}

// Needs a current game state, which update() checks before calling.
void cIspyController::rebuild() {
    cGameState* state = cGameState::current();
    m_missTimer = 0.0f;
    m_missCount = 0;
    playOnPanel("complete", true);
    m_completePending = false;
    m_standbyTimer = 0.0f;
    state->hiddenObjectsChanged = false;
    m_items.clear();
    cGameLocation* location = activeLocation();
    const std::string key = location ? location->name().toString() : std::string();
    auto found = state->hiddenObjectScenes.find(key);
    if (!location || found == state->hiddenObjectScenes.end()) {
        reset();
        return;
    }
    // A strategy is kept across rebuilds of its own search only: the one of a search left running
    // in another location shows that location's list and is dropped.
    if (m_strategy && key != m_recordKey) reset();
    // Set after the reset above, which clears the key. The items are gathered after it for the
    // same reason.
    m_recordKey = key;
    cIspyState& current = found->second;
    // Find times from before the rebuild must not count towards a streak.
    std::fill(std::begin(m_lastFindTimes), std::end(m_lastFindTimes), 0.0f);
    // The strategies count on real objects: a name that leads nowhere is left out of the search.
    for (const std::string& path : current.itemPaths) {
        if (cGameObject* item = findChildByPathText(location, path))
            m_items.push_back(item);
        else
            VLOG(kLogError, "Hidden objects: '%s' has no item '%s'; it is left out\n", key.c_str(), path.c_str());
    }
    for (const std::string& marker : current.itemMarkers) {
        if (cGameObject* item = findMarked(location, NameId(marker.c_str())))
            m_items.push_back(item);
        else
            VLOG(kLogError, "Hidden objects: '%s' has no item marked '%s'; it is left out\n", key.c_str(),
                 marker.c_str());
    }
    // A strategy still present here belongs to the same search and keeps its state. Any type not
    // listed falls back to the plain text list.
    if (!m_strategy) {
        const std::string& type = current.type;
        if (type == "ispy_image")
            m_strategy = new cIspyShadowStrategy(this);
        else if (type == "ispy_selection")
            m_strategy = new cIspySelectionStrategy(this);
        else if (type == "ispy_count")
            m_strategy = new cIspyTextStrategy(this, "ispy_field_enumeration");
        else if (type == "ispy_collection")
            m_strategy = new cIspyGroupStrategy(this);
        else
            m_strategy = new cIspyTextStrategy(this, "ispy_field_text");
    }
    m_strategy->refresh(true);
    // This comes after the refresh, since only now is it known whether any name led to an object.
    // A search with nothing to find is dropped at once.
    if (m_items.empty()) {
        reset();
    } else if (!m_panelShown) {
        // The flag keeps a rebuild of a running search from playing the opening again. The
        // inventory panel stays disabled until reset() enables it.
        m_panelShown = true;
        playOnPanel("show_ispy_panel", false);
        if (cGameObject* inv = m_panel ? m_panel->invPanel() : nullptr) inv->setEnabled(false);
    }
}

// ---- Clicks ----

bool cIspyController::handleClick(cGameObject*& candidate) {
    // While the penalty window is up, true is returned without looking at the items, so nothing
    // can be found.
    if (wrongWindowUp()) return true;
    if (m_items.empty()) return false;
    const cWin32Input* input = cWin32Input::instance();
    const cProfileManager* profiles = cProfileManager::existing();
    if (profiles && profiles->cheat()) {
        if (input->isPressed(kKeyF3) || input->isPressed(kKeySpace)) finishNow();
        if (input->isPressed(kKeyEnter)) {
            for (cGameObject* item : m_items) {
                if (!item) continue;
                // The loop must end right after collect(): finding an item can shrink m_items,
                // which would invalidate the iteration.
                collect(item);
                if (const cIspyState* current = record()) recordStreak(current->elapsed);
                return true;
            }
        }
    }
    const cGameState* state = cGameState::current();
    // The record has changed but the list is not rebuilt yet, so clicks wait. This comes before
    // the miss count, so such a click costs nothing.
    if (state && state->hiddenObjectsChanged) return false;
    if (!input->isPressed(kMousePrimary)) return false;
    cGameObject* best = nullptr;
    for (cGameObject* item : m_items) {
        if (!item || !item->hasFlags(cGameObject::kReallyVisible | cGameObject::kReallyEnabled)) continue;
        if (!item->hitTestPointer()) continue;
        // A smaller world z is nearer: of hits at 3 and 5, the one at 3 wins. On a tie the earlier
        // item in the list stays.
        if (!best || worldZ(item) < worldZ(best)) best = item;
    }
    if (best) {
        // Another object in front of the item keeps the click, and no miss is counted. At equal
        // depth the item wins and replaces the caller's candidate.
        if (candidate && worldZ(candidate) < worldZ(best)) return false;
        m_missCount = 0;
        m_missTimer = 0.0f;
        candidate = best;
        collect(best);
        if (const cIspyState* current = record()) recordStreak(current->elapsed);
        return true;
    }
    // A click that hit some other object is not a miss; only one that hit nothing counts.
    if (!candidate) {
        ++m_missCount;
        VLOG(kLogPlain, "Hidden objects: a miss, %d within the window\n", m_missCount);
    }
    return false;
}

void cIspyController::collect(cGameObject* item) {
    if (!m_strategy || !item) return;
    VLOG(kLogPlain, "Hidden objects: found %s\n", item->name().toString().c_str());
    if (m_foundSound) cSnd::instance()->soundChannel().play(m_foundSound.get(), false);
    m_strategy->onItemFound(item);
    // The strategy's call is what can empty the list. The finish is only marked here, leaving the
    // collect effects time to play in update().
    if (m_items.empty()) m_completePending = true;
}

// Keeps the last three find times, oldest first. Finds at 10, 14 and 19 give {10, 14, 19}, and if
// 10 is above the threshold, 10 and 19 are reported. Until the third find slot 0 holds 0.
void cIspyController::recordStreak(float time) {
    m_lastFindTimes[0] = m_lastFindTimes[1];
    m_lastFindTimes[1] = m_lastFindTimes[2];
    m_lastFindTimes[2] = time;
    if (m_lastFindTimes[0] > kStreakThreshold)
        reportValue("ispy_streak3", floatText(m_lastFindTimes[0]), floatText(m_lastFindTimes[2]));
}

// ---- The end ----

void cIspyController::finishNow() {
    // Nothing is pending and nothing is left to find, so there is no search to end. The cheat keys
    // may call this with items still open, which passes.
    if (!m_completePending && m_items.empty()) {
        m_completePending = false;
        return;
    }
    // From here record() gives null, also inside the strategy's finish(), and update() adds no
    // more time.
    m_recordKey.clear();
    // The end may leave the room, and leaving finishes a pending search: the completion, the
    // strategy and its field are taken before the end runs, so a finish reached again from inside
    // the end finds nothing left to do and nothing is freed under the running one.
    m_completePending = false;
    if (cIspyStrategy* strategy = std::exchange(m_strategy, nullptr)) {
        cGameObject* field = std::exchange(m_field, nullptr);
        strategy->finish();
        delete strategy;
        // The field is only flagged for deletion, so the scene can still hold it during the
        // current pass.
        if (field) field->setFlags(cGameObject::kDeleteMe, true, false);
    }
    closeMessageBox();
}

// Finishes a completed search at once, without waiting for the collect effects as update() does.
void cIspyController::finishIfPending() {
    if (m_completePending) finishNow();
}

// Abandons the search: the strategy is deleted without its finish(), so no completion runs. Each
// part is tested first, so a call with no search running is allowed.
void cIspyController::reset() {
    m_completePending = false;
    // The search's clock stops with it: a search that gave way counts no time until it is rebuilt.
    m_recordKey.clear();
    m_items.clear();
    delete m_strategy;
    m_strategy = nullptr;
    if (m_field) m_field->setFlags(cGameObject::kDeleteMe, true, false);
    m_field = nullptr;
    // Only a panel that was opened is closed, so repeated resets do not replay the hiding
    // animation.
    if (m_panelShown) {
        if (cGameObject* inv = m_panel ? m_panel->invPanel() : nullptr) inv->setEnabled(true);
        playOnPanel("hide_ispy_panel", false);
        m_panelShown = false;
        selectCursor("cursor");
    }
    // The penalty window is hidden directly instead of through close(), and the cursor is unlocked
    // before the usual one is selected; otherwise the lock would outlast the search.
    if (wrongWindowUp()) {
        if (cCursor* cursor = cCursor::existing()) cursor->setLocked(false);
        selectCursor("cursor");
        m_wrongWindow->setVisible(false);
        m_wrongWindow->setFlags(cGameObject::kVisibilityChanged, true, false);
    }
    playOnPanel("complete", true);
}

// ---- Hints ----

bool cIspyController::showHint() {
    cGameObject* target = nullptr;
    for (cGameObject* item : m_items)
        if (item && item->hasFlags(cGameObject::kReallyVisible | cGameObject::kReallyEnabled)) {
            target = item;
            break;
        }
    // False means no item can be pointed at now, because none is both visible and enabled.
    if (!target) return false;
    const cVec3 at = worldPosition(target);
    cGameLocation* location = activeLocation();
    // When zoomTo() returns false the hint is left to the callback, which runs showHint() again
    // and finds the target and its position anew. The result is already true, since a target
    // exists. Without a zoomer the hint is shown at once.
    if (auto* zoomer = dynamic_cast<cZoomer*>(location ? location->zoomer() : nullptr))
        if (!zoomer->zoomTo(at, m_hintCallback)) return true;
    if (services().useHintAt) services().useHintAt(at);
    return true;
}

void cIspyController::onHintZoomed() { showHint(); }

// There is one field at a time: an earlier one is flagged for deletion. The new field hangs under
// the search panel if there is one, else under the game panel, and is returned even when its
// description is missing.
cGameObject* cIspyController::createField(const NameId& name) {
    if (m_field) m_field->setFlags(cGameObject::kDeleteMe, true, false);
    auto* field = new cGameObject(name, m_ispyPanel ? m_ispyPanel : static_cast<cGameObject*>(m_panel));
    if (!initFromSceneDescription(*field, name))
        VLOG(kLogError, "Hidden objects: no field description '%s'\n", name.toString().c_str());
    if (m_ispyPanel) field->setSort(m_ispyPanel->sortKey(), true);
    m_field = field;
    return field;
}
