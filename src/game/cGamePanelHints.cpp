// cGamePanel's hint part: the hint action of a press, the hint scenes over its targets, the pending
// hint over a strip item, and the found items flying to the strip.
#include <algorithm>
#include <deque>
#include <map>

#include "core/Random.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cEffIspy.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "scene/cGameScene.h"
#include "screens/cAchivementsManager.h"
#include "scene/cZoomer.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// The hint kinds of the game state's hint list.
enum HintKind { kPick = 0, kUse = 1, kUseLoc = 2, kOpen = 3, kGoTo = 4 };
// runHint turns a press away once five scenes are in m_hintScenes. One press can add two, so the
// list can pass the limit: with four in it, a "pick" in a search may leave six.
constexpr size_t kMostHintScenes = 5;
constexpr float kHintDepth = -1500.0f;

// The key is the pointer and not the text, so pass only string literals: a reused buffer would get
// the id of its earlier text. The returned reference stays valid, because map nodes don't move.
const NameId& nameOf(const char* text) {
    static std::map<const char*, NameId> ids;
    auto found = ids.find(text);
    if (found == ids.end()) found = ids.emplace(text, NameId(text)).first;
    return found->second;
}

// Per hint scene, the names of its numbered animations "hint_1", "hint_2", ...; kept for the run.
std::map<NameId, std::vector<NameId>>& hintAnimationCache() {
    static std::map<NameId, std::vector<NameId>> cache;
    return cache;
}

// Only the z of the translation row changes; x, y and the rotation part stay as they were.
cMatrix atDepth(const cMatrix& world, float z) {
    cMatrix m = world;
    m[3][2] = z;
    return m;
}

// A message already waiting is not added again, so repeated presses leave a single copy.
void addMessage(cGameState& state, const std::string& message) {
    if (std::find(state.messages.begin(), state.messages.end(), message) == state.messages.end())
        state.messages.push_back(message);
}

}  // namespace

// Null when there is no button or it doesn't implement cHintInterface, so callers have to test the
// result.
cHintInterface* cGamePanel::hintButton() const { return dynamic_cast<cHintInterface*>(m_hintButton); }

void cGamePanel::setHintsVisible(bool visible) {
    if (cHintInterface* hint = hintButton()) hint->setVisible(visible);
}

// The hint starts over from the top instead of resuming, so the location and the hint list are
// looked up afresh.
void cGamePanel::onZoomedOut(cGameObject* /*sender*/) { runHint(); }

// Returns true when the hint counts as used: the search pointed at an item, or the entry is a
// "pick", "use" or "use_loc". Opening something or going elsewhere returns false. A "use" only
// begins here; updatePendingItemHint finishes it over later calls.
bool cGamePanel::runHint() {
    cGame* game = cGame::instance();
    cGameState* state = cGameState::current();
    cGameLocation* current = game ? game->currentLocation() : nullptr;
    // A set m_hintItem means an earlier "use" hint still waits for the strip, and a second press
    // must not replace its target.
    if (!current || !state || !game->gameInProgress() || m_hintItem) return false;
    // A running search goes first. If it has nothing to point at, the press falls through to the
    // location's hint list.
    if (m_ispySearch && m_ispySearch->isRunning() && m_ispySearch->showHint()) {
        VLOG(kLogPlain, "Hint: the hidden-object search points at one of its items\n");
        state->hintClock = 0.0f;
        return true;
    }
    if (m_hintScenes.size() >= kMostHintScenes) return false;

    cGameLocation* location = cGameLocation::innermostOpenLocation(current);
    const std::string where = location->name().toString();
    HintEntry entry;
    // The first search also bars the location the player came from, so it prefers hints that don't
    // send them straight back. If that finds nothing, the second search bars only the present
    // location.
    std::deque<NameId> visited{NameId(where.c_str()), NameId(state->previousLocationName.c_str())};
    bool found = state->findHint(where, entry, &visited);
    if (!found) {
        std::deque<NameId> only{NameId(where.c_str())};
        found = state->findHint(where, entry, &only);
    }
    if (!found) {
        // With no hint left, the main location gets a message, while an open close-up gets an
        // arrow at its "back" object to lead the player out.
        if (location == current) {
            addMessage(*state, "nothing_to_do");
        } else if (cGameObject* back = location->findByMarker(std::string("back"))) {
            showHintScene("cur_up_right", back->transform().world());
        }
        VLOG(kLogPlain, "Hint: nothing to do in '%s'\n", where.c_str());
        return false;
    }
    // findHint keeps the object of this location's own entry even when the thing to do lies
    // several locations away, so the lookup belongs here.
    cGameObject* object = location->findObject(entry.object);
    if (!object) {
        VLOG(kLogPlain, "Hint: '%s' has no object '%s'\n", where.c_str(), entry.object.c_str());
        return false;
    }

    std::string scene = "hint";
    bool used = false;
    bool show = true;
    switch (entry.resultKind) {
        case kPick:
        case kUseLoc:
            // These kinds show their hint at once, so the charge is emptied now. For kUse that
            // waits until updatePendingItemHint has brought the item into view.
            state->hintClock = 0.0f;
            used = true;
            break;
        case kUse:
            used = true;
            break;
        case kOpen:
            break;
        case kGoTo:
            // The target's "cursor" property names the scene to show, so the hint can look like
            // the cursor for that exit; without one, "hint" is kept.
            if (const auto& cursor = object->properties().find("cursor")) {
                std::string text;
                cursor->getString(text);
                if (!text.empty()) scene = text;
            }
            break;
        default:
            show = false;
            if (hintButton() && hintButton()->isVisible()) addMessage(*state, "nothing_to_do");
            else state->dialogQueue.push_back({"global", "no_hints"});
            break;
    }
    VLOG(kLogPlain, "Hint: kind %d at '%s' in '%s'\n", entry.resultKind, entry.object.c_str(), where.c_str());

    if (auto* zoomer = dynamic_cast<cZoomer*>(location->zoomer())) {
        // A false result ends this run before any scene is placed, since positions taken during a
        // zoom would not fit the view afterwards.
        if (!zoomer->resetZoom(m_onZoomedOut)) return used;
    }
    if (!show) return used;
    const cMatrix position = atDepth(object->transform().world(), kHintDepth);
    if (entry.resultKind == kUse) {
        // The position is stored now and the scenes come later, because the strip may first have
        // to open and scroll to the item.
        m_hintTarget = position;
        m_hintItem = m_strip.find(entry.target);
        showStrip(true, 3.0f);
    } else {
        cHintInterface* button = hintButton();
        // The button's own effect is tried first for a plain "hint". A scene named by a cursor
        // skips the button.
        if (scene != "hint" || !(button && button->useAt(position.row3()))) showHintScene(scene, position);
        // A "pick" whose target lies in a running hidden-object search also points at it.
        if (entry.resultKind == kPick && !entry.target.empty() && m_ispySearch && m_ispySearch->isRunning()) {
            cGameObject* item = location->findObject(entry.target);
            if (item && item->hasFlags(kReallyVisible | kReallyEnabled))
                showHintScene("hint_inventory", atDepth(item->transform().world(), kHintDepth));
        }
    }
    return used;
}

void cGamePanel::showHintScene(const std::string& scene, const cMatrix& position) {
    const NameId id(scene.c_str());
    // Tested before anything is created, so an unknown name leaves no empty object in
    // m_hintScenes.
    if (!sceneDescriptionExists(id)) {
        VLOG(kLogError, "Critical : Hint scene '%s' is not found!\n", scene.c_str());
        return;
    }
    auto* object = new cGameObject(id, nullptr);
    m_hintScenes.push_back(object);
    initFromSceneDescription(*object, id);

    auto& cache = hintAnimationCache();
    auto entry = cache.find(id);
    if (entry == cache.end()) {
        entry = cache.emplace(id, std::vector<NameId>()).first;
        // The first showing of a scene tries the numbers from 1 up and stops at the first that
        // doesn't become current. Numbering must have no gaps: with hint_1, hint_2 and hint_4,
        // only the first two are ever chosen.
        for (int n = 1;; ++n) {
            const NameId numbered(("hint_" + std::to_string(n)).c_str());
            object->animations().play(numbered);
            if (!object->animations().hasCurrent(numbered)) break;
            entry->second.push_back(numbered);
        }
    }
    object->animations().play(nameOf("main"));
    const std::vector<NameId>& numbered = entry->second;
    // With three names and a random 7, 7 % 3 = 1 picks "hint_2". A scene without numbered
    // animations plays "hint".
    object->animations().play(numbered.empty() ? nameOf("hint") : numbered[randomNext() % numbered.size()]);

    // Only the translation is taken over, so a rotated or scaled target doesn't distort the hint.
    object->transform().setWorldMatrix(cMatrix().makeTranslation(position.row3()));
    cGameScene::instance()->queueAttach(object, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    object->setSort(100, true);

    if (cGameObject* defaults = object->findByMarker(std::string("defaults"))) {
        std::string sound;
        if (const auto& property = defaults->properties().find("sound")) property->getString(sound);
        if (!sound.empty()) {
            cResourceHandle<cSoundResource> handle;
            handle.acquire(NameId(sound.c_str()));
            if (handle.get() && cSnd::instance()) cSnd::instance()->soundChannel().play(handle.get(), false);
        }
    }
}

// Each call moves the pending "use" hint one stage on: panel open, strip at rest, item in view,
// then both scenes. Until the last stage it returns early and keeps m_hintItem.
void cGamePanel::updatePendingItemHint() {
    if (!m_hintItem || !m_invPanel || m_invPanel->animations().isPlaying(nameOf("show_inv_panel"))) return;
    if (m_invPanel->animations().hasCurrent(nameOf("hide_inv_panel")) ||
        m_invPanel->animations().progress(nameOf("show_inv_panel")) < 1.0f) {
        m_stripHold = 5.0f;
        // A hide animation that is still playing is left to finish; a later call then starts the
        // show animation.
        if (!m_invPanel->animations().hasCurrent(nameOf("show_inv_panel")) &&
            !m_invPanel->animations().isPlaying(nameOf("hide_inv_panel")))
            m_invPanel->animations().play(nameOf("show_inv_panel"));
        return;
    }
    if (m_strip.isScrolling()) return;
    if (!m_strip.isInView(m_hintItem)) {
        m_strip.scrollTowards(m_hintItem);
        return;
    }
    if (cGameState* state = cGameState::current()) state->hintClock = 0.0f;
    cHintInterface* button = hintButton();
    if (!(button && button->useAt(m_hintTarget.row3()))) showHintScene("hint", m_hintTarget);
    showHintScene("hint_inventory", atDepth(m_hintItem->transform().world(), kHintDepth));
    // Clearing the pointer ends the pending hint and lets runHint accept presses again.
    m_hintItem = nullptr;
}

// Takes ownership; null is ignored. Low quality drops only the trail, and the item still flies and
// is counted.
void cGamePanel::addFlyingItem(std::unique_ptr<FlyingItem> item) {
    if (!item) return;
    if (!cGameScene::lowQuality()) {
        item->setEffect(NamePair(std::string("object_trail")));
        item->play(nameOf("main"));
    }
    m_flyingItems.push_back(std::move(item));
}

void cGamePanel::updateFlyingItems(float dt) {
    for (size_t i = 0; i < m_flyingItems.size();) {
        FlyingItem& item = *m_flyingItems[i];
        const bool alive = item.update(dt);
        // An item that dies before arriving is counted too, so nothing collected is lost. The
        // emptied name marks it as delivered, which keeps later calls and flushFlights from
        // counting it twice.
        if ((!alive || item.arrived()) && !item.name.empty()) {
            VLOG(kLogPlain, "Game panel: '%s' flew into the strip\n", item.name.c_str());
            m_strip.changeCount(item.name, item.count);
            item.name.clear();
        }
        if (!alive) {
            // The item reference dangles after the erase, and index i now holds the next item,
            // hence no increment.
            m_flyingItems.erase(m_flyingItems.begin() + i);
            continue;
        }
        if (item.fadeLeft < Flight::kFadeTime && !animations().isPlaying(nameOf("gear"))) animations().play(nameOf("gear"));
        ++i;
    }
}

void cGamePanel::drawFlyingItems() {
    for (const auto& item : m_flyingItems) item->draw();
}

// Delivers at once whatever is still in the air, then drops the flights and the collect effects.
void cGamePanel::flushFlights() {
    for (const auto& item : m_flyingItems)
        if (!item->name.empty()) m_strip.changeCount(item->name, item->count);
    m_flyingItems.clear();
    deleteCollectEffects();
}

// ---- Collect effects of the hidden-object search ----

void cGamePanel::createCollectEffect(cGameObject* target, cGameObject* destination) {
    const cGame* game = cGame::instance();
    cGameLocation* current = game ? game->currentLocation() : nullptr;
    cGameState* state = cGameState::current();
    if (!current || !state || !target) return;
    const cGameLocation* location = cGameLocation::innermostOpenLocation(current);
    // operator[] adds a default record to the saved state when the location has none.
    const std::string& effect = state->hiddenObjectScenes[location->name().toString()].collectEffect;
    // A search whose script named no effect shows none.
    if (effect.empty()) return;
    auto* collect = new cEffIspy(NameId(effect.c_str()), this, target, destination);
    // One delegate is made on first use and shared by all the effects.
    if (!m_collectEffectDeleted)
        m_collectEffectDeleted = cSharedPtr<cDelegateBase>(makeDelegate(this, &cGamePanel::onCollectEffectDeleted));
    collect->setEventHandler(NameId("on_delete"), m_collectEffectDeleted);
    m_collectEffects.push_back(collect);
}

void cGamePanel::onCollectEffectDeleted(cGameObject* effect) {
    // While deleteCollectEffects runs, its loop walks this list, and an erase here would
    // invalidate the iterators.
    if (!m_collectEffectsLive) return;
    m_collectEffects.erase(std::remove(m_collectEffects.begin(), m_collectEffects.end(), effect), m_collectEffects.end());
}

void cGamePanel::deleteCollectEffects() {
    m_collectEffectsLive = false;
    for (cGameObject* effect : m_collectEffects) delete effect;
    m_collectEffects.clear();
    m_collectEffectsLive = true;
}

// The callbacks capture nothing and ask for the panel on each call, so they do nothing when
// instance() gives null.
void cGamePanel::installSearchServices() {
    cIspyController::Services& services = cIspyController::services();
    services.createCollectEffect = [](cGameObject* target, cGameObject* destination) {
        if (cGamePanel* panel = instance()) panel->createCollectEffect(target, destination);
    };
    services.collectEffectsLive = [] {
        const cGamePanel* panel = instance();
        return panel && !panel->m_collectEffects.empty();
    };
    services.useHintAt = [](const cVec3& at) {
        cGamePanel* panel = instance();
        if (cHintInterface* button = panel ? panel->hintButton() : nullptr) button->useAt(at);
    };
    // What a search reports (its end, a quick streak) goes to the achievements script.
    services.applyValue = [](const std::string& kind, const std::string& key, const std::string& value) {
        cAchivementsManager::instance()->applyValue(kind, key, value);
    };
}
