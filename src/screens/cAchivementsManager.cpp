// The achievements manager: awards, the script's two events, and the popup queue that shows one
// popup at a time (unlocks before progress notices).
#include "screens/cAchivementsManager.h"

#include <algorithm>
#include <vector>

#include "app/cResourceManager.h"
#include "app/cResourcesContainer.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/ScreenUtilities.h"
#include "screens/cAchievementsWindow.h"

namespace {

// Records awards in the game state, reports them to the script and shows the popups queued in that
// state one after another. addAchievement and setPopupsEnabled start the chain; after that each
// popup's delete event calls showNextPopup, which takes the next entry until both queues are
// empty. m_current is the popup on screen and also the lock that keeps a second one from opening.
// The handlers that link popups to the manager exist only while the script is loaded. Manager and
// popup may be destroyed in either order, so the popup checks that the manager is alive before
// calling it.
std::string localizedUtf8(const std::string& id) {
    cTextManager* texts = cTextManager::instance();
    return texts ? toUtf8(texts->getText(NamePath(id))) : std::string();
}

}  // namespace

// ---- The popup ----

const NameId& cAchievementPopup::unlockScene() {
    static const NameId id("achievement_get");
    return id;
}

const NameId& cAchievementPopup::progressScene() {
    static const NameId id("achievement_progress");
    return id;
}

cAchievementPopup::cAchievementPopup(const NameId& scene, const std::string& achievement, cGameObject* parent)
    : cSceneWindow(scene, parent), m_achievement(achievement) {
    initFromSceneDescription(*this, scene);
    if (cGameObject* icons = findByMarker(std::string("icons"))) {
        // Each icon is set one way or the other, so the visibility given in the scene does not
        // matter; an achievement without an icon of its name leaves them all hidden.
        for (cGameObject* icon : icons->children()) icon->setVisible(icon->name().toString() == achievement);
    }
    if (cGameObject* caption = findByMarker(std::string("caption"))) {
        // A progress report is no unlock: it has a title of its own.
        const char* title =
            scene == progressScene() ? "achivements\\misc\\progress_title" : "achivements\\misc\\unlock_title";
        caption->properties().find("text")->setString(localizedUtf8(title));
    }
    if (cGameObject* text = findByMarker(std::string("text"))) {
        text->properties().find("text")->setString(localizedUtf8("achivements\\caption\\" + achievement));
    }
    deleteAfterHide = true;
    setShowSound("achievement_unlocked");
}

cAchievementPopup::~cAchievementPopup() {
    // The manager holds the popup by raw pointer, so however the popup comes to be destroyed, it
    // must be forgotten here or isPointerOverPopup would use a dead object.
    if (cAchivementsManager::isAlive()) {
        cAchivementsManager::existing()->forgetPopup(this);
    } else {
        // No handler of a manager that is gone may run.
        setEventHandler(onDeleteEvent(), cSharedPtr<cDelegateBase>());
    }
}

bool cAchievementPopup::isPointerOver() {
    cGameObject* area = findByMarker(std::string("achievement"));
    // A scene without this marker has no clickable area, and its popup then takes no input while
    // appearing or disappearing.
    return area && area->hitTestPointer();
}

bool cAchievementPopup::handleInput() { return state() != kShown && isPointerOver(); }

// ---- The manager ----

cAchivementsManager::cAchivementsManager() {
    // The script lives in the content: when its container goes (content unloaded before the program
    // ends, as tests and the packer do), the manager lets go of it first instead of keeping a
    // reference into a destroyed resource.
    cResourceManager::instance()->addRemovalListener(this, [this](const cResourcesContainer& container) {
        const std::vector<cResource*>& resources = container.resources();
        // The listener is told of containers in general; only the one that holds this very script
        // matters, so it is matched by pointer.
        if (m_script && std::find(resources.begin(), resources.end(), m_script.get()) != resources.end())
            releaseScript();
    });
    reloadScript();
}

cAchivementsManager::~cAchivementsManager() {
    releaseScript();
    // The listener captured this and must not outlive the manager. The resource manager may be
    // gone first, hence the test before reaching for it.
    if (cResourceManager::isAlive()) cResourceManager::existing()->removeRemovalListener(this);
}

void cAchivementsManager::reloadScript() {
    m_script.release();
    m_script.acquireByName("achivements");
    // Without a usable script both handlers are emptied, so a handler from an earlier load does
    // not stay behind.
    if (isScriptLoaded()) {
        m_onPopupDeleted = cSharedPtr<cDelegateBase>(makeDelegate(this, &cAchivementsManager::showNextPopup));
        m_onPopupClick = cSharedPtr<cDelegateBase>(makeDelegate(this, &cAchivementsManager::openScreen));
    } else {
        m_onPopupDeleted = cSharedPtr<cDelegateBase>();
        m_onPopupClick = cSharedPtr<cDelegateBase>();
    }
}

void cAchivementsManager::releaseScript() {
    m_script.release();
    m_onPopupDeleted = cSharedPtr<cDelegateBase>();
    m_onPopupClick = cSharedPtr<cDelegateBase>();
}

// A script resource that was found but has no state counts as not loaded, which lets callers use
// getState() unchecked after this test.
bool cAchivementsManager::isScriptLoaded() const { return m_script.get() && m_script->getState(); }

void cAchivementsManager::addAchievement(const std::string& name) {
    cGameState* state = cGameState::current();
    if (!isScriptLoaded() || !state) return;
    // The state is updated before the script hears of it, because the count sent is read
    // afterwards: when the list grows from 4 to 5, the script gets 5.
    state->addAchievement(name);
    cScriptState* script = m_script->getState();
    script->queueStringArg(name);
    script->queueIntArg(static_cast<int>(state->earnedAchievements.size()));
    script->call("onAddAchivement");
    // With a popup already on screen this call changes nothing; whatever is queued waits for that
    // popup's delete event.
    if (m_enabled) showNextPopup(nullptr);
}

void cAchivementsManager::applyValue(const std::string& achievement, const std::string& key,
                                     const std::string& value) {
    if (!isScriptLoaded()) return;
    cScriptState* script = m_script->getState();
    script->queueStringArg(achievement);
    script->queueStringArg(key);
    // The value goes over as text whatever it holds, so any conversion to a number is up to the
    // script.
    script->queueStringArg(value);
    script->call("onApplyAchivement");
}

void cAchivementsManager::showNextPopup(cGameObject* finished) {
    // Null means a request rather than an end, so it returns here while a popup is up. The delete
    // event gets through by passing the current popup, or because forgetPopup has already cleared
    // m_current. The finished popup is only compared, not used, as it is being destroyed.
    if (m_current && m_current != finished) return;
    m_current = nullptr;
    // Held back while popups are off (a movie or a dialog runs): enabling them shows what waits.
    if (!m_enabled) return;
    cGameState* state = cGameState::current();
    if (!state) return;
    cAchievementPopup* popup = nullptr;
    if (!state->achievementPopups.empty()) {
        // Copied before the erase, which would leave a reference to the front element dangling.
        // Taking the entry out now also means it is shown once.
        const std::string name = state->achievementPopups.front();
        state->achievementPopups.erase(state->achievementPopups.begin());
        popup = new cAchievementPopup(cAchievementPopup::unlockScene(), name, nullptr);
        popup->setEventHandler(onDeleteEvent(), m_onPopupDeleted);
        // Only unlock popups get the click handler; clicking a progress notice does not open the
        // achievements screen.
        popup->setChildEventHandler(NameId("achievement"), onClickEvent(), m_onPopupClick);
    } else if (!state->achievementProgress.empty()) {
        const AchievementProgress entry = state->achievementProgress.front();
        state->achievementProgress.erase(state->achievementProgress.begin());
        popup = new cAchievementPopup(cAchievementPopup::progressScene(), entry.id, nullptr);
        popup->setEventHandler(onDeleteEvent(), m_onPopupDeleted);
        if (cGameObject* progress = popup->findByMarker(std::string("progress"))) {
            static const NameId anim("progress");
            // The animation serves as a gauge: it is started, stopped at once and then set to the
            // entry's value, so it stands at that level instead of running.
            progress->animations().play(anim);
            progress->animations().stop(anim);
            progress->animations().setProgress(anim, entry.value);
        }
        if (cGameObject* description = popup->findByMarker(std::string("description"))) {
            description->properties().find("text")->setString(toUtf8(entry.text));
        }
    } else {
        return;
    }
    popup->show();
    // Set in this same call, while the attachment to the camera is only queued, so another award
    // arriving in between already finds the place taken.
    m_current = popup;
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(popup, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cAchivementsManager::setPopupsEnabled(bool enabled) {
    // Repeating the current setting must not touch the popup, which openScreen may have disabled
    // on its own.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_current) {
        // A hidden popup remains m_current and keeps the queue blocked, so enabling brings back
        // the same one. If it was deleted in the meantime, showNextPopup cleared m_current and
        // stopped there, and the branch below restarts the queue.
        m_current->setVisible(enabled);
        m_current->setEnabled(enabled);
    } else if (enabled) {
        showNextPopup(nullptr);
    }
}

bool cAchivementsManager::isPointerOverPopup() { return m_current && m_current->isPointerOver(); }

void cAchivementsManager::openScreen(cGameObject*) {
    // Disabled before the screen is built, so a second click on the same popup does not open a
    // second screen.
    if (m_current) m_current->setEnabled(false);
    cAchievementsWindow* screen = new cAchievementsWindow(NameId("achivements"), nullptr);
    screen->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(screen, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cAchivementsManager::forgetPopup(const cAchievementPopup* popup) {
    // The comparison keeps a popup that is no longer the current one from clearing the pointer to
    // its successor.
    if (m_current == popup) m_current = nullptr;
}
