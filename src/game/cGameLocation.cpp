// cGameLocation: construction from the scene description and script of its name, the open-location
// handle, run, stop and leave, the per-frame steps, close-ups with their fade, freeze, the object
// operations, the click road and the carried cursor object.
#include "game/cGameLocation.h"

#include <algorithm>
#include <mutex>

#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/GameMain.h"
#include "game/GameUtilities.h"
#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cHintActor.h"
#include "game/cGameState.h"
#include "game/cFoundWindow.h"
#include "game/cTextFrame.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "game/cLocationState.h"
#include "game/cExitMarkers.h"
#include "graphics/cDirectGraphics.h"
#include "minigames/cMinigame.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cTextureResource.h"
#include "platform/PlatformGraphics.h"
#include "scene/cButtonBase.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/ScreenUtilities.h"
#include "screens/cAchivementsManager.h"
#include "screens/cDialogManager.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

bool platformHasMouseCursor() { return true; }

// The wrong-click counts of the run: "wrong_N" tooltip texts; 0 means not counted yet.
u32 g_wrongTooltipCount = 0;
// The number of "wrong_N" dialogs of the group "wrong_click", counted the same way.
u32 g_wrongDialogCount = 0;

bool hasTooltip(const std::string& key) {
    const std::string id = std::string("default\\tooltips\\") + key;
    return !cTextManager::instance()->getText(NamePath(id.c_str())).empty();
}

bool hasProperty(const cGameObject* object, const char* name) {
    return object->properties().entries().count(NameId(name)) != 0;
}

// The view that the click road uses: the visible and really-enabled direct children of the roots.
bool isPickable(const cGameObject* child) {
    return child->hasFlags(cGameObject::kReallyVisible | cGameObject::kReallyEnabled);
}

// The pointer hits the object, or one of its visible and enabled children, depth first.
bool pointerHitsSubtree(cGameObject* object) {
    if (!object) return false;
    if (object->hitTestPointer()) return true;
    for (cGameObject* child : object->children())
        if (child->hasFlags(cGameObject::kVisible | cGameObject::kEnabled) && pointerHitsSubtree(child)) return true;
    return false;
}

// The pointer on a button of any kind that the object's subtree shows, by the button's own shape (as
// the button itself tests a click). A greyed button counts: it is drawn over the room all the same.
bool pointerOnShownButton(const cGameObject* object) {
    for (cGameObject* child : object->children()) {
        if (!child->hasFlags(cGameObject::kVisible)) continue;
        if (dynamic_cast<const cButtonBase*>(child) && child->hitTestPointer()) return true;
        if (pointerOnShownButton(child)) return true;
    }
    return false;
}

// What the panel lays over the room on behalf of a find or a hint belongs to what it shows, not to
// the panel: the sparkle over a room's object, the collect effect of a find (its ring and the
// picture flying to the list), the hint button's rays.
bool laidOverTheRoom(cGamePanel& panel, const cGameObject* child) {
    if (child == panel.sparkleEffect()) return true;
    const auto& effects = panel.collectEffects();
    return std::find(effects.begin(), effects.end(), child) != effects.end();
}

// The pointer on anything the panel draws over the room, by the shapes: its bar, the search's strip
// with the list, silhouettes or selection shown in it, whatever a game's panel adds. The hint
// button counts by its own shape, without its rays.
bool pointerOnPanelPicture(cGamePanel& panel) {
    if (panel.hitTestPointer()) return true;
    const cHintInterface* hint = panel.hintButton();
    for (cGameObject* child : panel.children()) {
        if (laidOverTheRoom(panel, child) || !child->hasFlags(cGameObject::kVisible | cGameObject::kEnabled))
            continue;
        if (hint && dynamic_cast<const cHintInterface*>(child) == hint ? child->hitTestPointer()
                                                                      : pointerHitsSubtree(child))
            return true;
    }
    return false;
}

// The pointer over the panel: on anything it draws, on its inventory (by the shapes; switched off
// during a search, the strip is drawn all the same), over the hint button, within the bounds of the
// menu button or the note button, or on any button the panel shows (greyed ones too). A press there
// is the panel's, never a click in the room nor a miss in a search. Asked only while the panel shows.
bool pointerOverPanel(cGamePanel& panel) {
    if (pointerOnPanelPicture(panel)) return true;
    if (pointerHitsSubtree(panel.invPanel())) return true;
    if (cHintInterface* hint = panel.hintButton(); hint && hint->isPointerOver()) return true;
    if (panel.menuButton() && panel.menuButton()->hitTestPointerBounds()) return true;
    if (panel.noteButton() && panel.noteButton()->hitTestPointerBounds()) return true;
    return pointerOnShownButton(&panel);
}

// The width and height a carried object stays within: the device's viewport, or the design size
// while there is no device.
cVec3 viewportSize() {
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    if (viewport.width == 0 || viewport.height == 0) return {1024.0f, 768.0f, 0.0f};
    return {static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0.0f};
}

// A child that keeps its own saved state: an open location (a close-up) is left out of its parent's
// snapshot.
bool keepsOwnState(const cGameObject* object) {
    const auto* location = dynamic_cast<const cGameLocation*>(object);
    const cGame* game = cGame::instance();
    return location && game && game->locationByHandle(location->handle()) == location;
}

bool blockedByPanelWindow() {
    const cGamePanel* panel = cGamePanel::instance();
    return panel && panel->isBlockedByWindow();
}

}  // namespace

bool (*cGameLocation::hasMouseCursor)() = &platformHasMouseCursor;

cGameLocation::cGameLocation(const NameId& name, cGameLocation* parent, Purpose purpose, Publish publish)
    : cSceneWindow(name, parent), m_setUpOnly(purpose == kSetUpOnly), m_parentLocation(parent) {
    // Built on a loader thread, the location stays unknown to the game until its hand-over, and
    // touches nothing of the game's meanwhile: it builds its own objects, and takes its script, its
    // record, its interaction roots and its mark on the travel map on the main thread
    // (joinGameState).
    const bool publishNow = parent || publish == Publish::kNow;
    cGame* game = publishNow ? cGame::instance() : nullptr;
    cGameState* state = publishNow ? cGameState::current() : nullptr;
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    m_stepSound.acquire(NameId("step"));
    setSort(parent ? parent->sortKey() + 1 : 0, false);
    if (game) m_handle = game->enterLocation(this);
    if (!parent && game && !m_setUpOnly) {
        game->setCurrentLocation(this);
        game->setGameInProgress(false);
    }
    m_published = publishNow;
    m_built = initFromSceneDescription(*this, name);
    // The game goes on without the place: its run takes the player back to the main menu with the
    // progress kept.
    if (!m_built) VLOG(kLogError, "Location: %s not found\n", name.toString().c_str());
    m_zoomer = findByMarker(std::string("zoomer"));
    m_contentRoot = m_zoomer ? m_zoomer : this;
    if (auto* zoomer = dynamic_cast<cZoomer*>(m_zoomer)) zoomer->zoomListener = this;
    if (cGameObject* fullItems = findObject("full_items"); fullItems && fullItems->isVisible())
        fullItems->setVisible(false);
    m_unfrozen = findByMarker(std::string("unfreezed"));
    m_freezeScene = findByMarker(std::string("freeze_scene"));
    if (!parent && !m_freezeScene && m_built && sceneDescriptionExists(NameId("stop_time_effect"))) {
        m_freezeScene = new cGameObject(NameId("freeze_scene"), this);
        initFromSceneDescription(*m_freezeScene, NameId("stop_time_effect"));
    }
    m_background = findChild(std::string("background"));
    m_backButton = findByMarker(std::string("back"));
    if (publishNow) joinGameState();
    m_inputHeld = true;
    m_leaving = false;
    deleteAfterHide = true;
    m_credits.acquire(NameId("credits"));
    if (!parent) {
        if (game && !m_setUpOnly) game->setGameInProgress(true);
    } else {
        const cGameObject* defaults = findByMarker(std::string("defaults"));
        const std::string sound = defaults && hasProperty(defaults, "open_sound") ? propertyText(defaults, "open_sound")
                                                                                  : std::string("subloc_appear");
        setShowSound(sound);
    }
    // A main location is current itself (or becomes so at its hand-over): it starts unfrozen.
    const cGameLocation* current = game && parent ? game->currentLocation() : nullptr;
    m_frozen = current && current != this ? current->isFrozen() : false;
    if (m_freezeScene) m_freezeScene->setVisible(m_frozen);
}

void cGameLocation::takeScript() {
    if (m_scriptTaken) return;
    m_scriptTaken = true;
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    m_script.acquire(name());
}

void cGameLocation::joinGameState() {
    const NameId& place = name();
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    // The script's own lines run first: a restart of the place there makes this visit a first one.
    takeScript();
    if (state) {
        m_savedState = state->locationState(place);
        m_stateOwner = state;
    }
    // A place that does not exist is dropped as the one to return to, so that it is not tried again.
    if (!m_built && !m_parentLocation && !m_setUpOnly && state && state->currentLocationName == place.toString())
        state->currentLocationName.clear();

    const bool restored = m_built && m_savedState && m_savedState->restoreObjects(this);
    if (!restored) {
        if (state) state->interactionRoots[place].clear();
        if (m_zoomer) {
            addInteractionRoot(this);
            m_zoomer->setEnabled(true);
        }
        addInteractionRoot(m_contentRoot);
        // A main location's set-up waits for its hand-over to the player (finishLoading); a close-up
        // and a set-up alone are all set-up.
        if (m_built && m_script) {
            if (m_parentLocation || m_setUpOnly)
                callScript("onLoadLocation");
            else
                m_loadPending = true;
        }
    } else {
        m_interactionRoots.push_back(this);
        if (m_contentRoot != this) m_interactionRoots.push_back(m_contentRoot);
        takeStoredInteractionRoots(state);
    }
    // Every visit of the player takes the place's "new" mark off the travel map, a first one or a
    // visit after a set-up alone (a script edited one of its objects before).
    if (!m_parentLocation && !m_setUpOnly && state) {
        auto& places = state->newMapPlaces;
        places.erase(std::remove(places.begin(), places.end(), place.toString()), places.end());
    }
    if (m_parentLocation && m_built && !findByMarker(std::string("kp_dark"))) {
        const size_t before = children().size();
        initFromSceneDescription(*this, NameId("kp_dark"));
        for (size_t i = before; i < children().size(); ++i) children()[i]->setEnabled(false);
    }
    // A set-up still waiting for the hand-over is stored once it has run: a snapshot taken before
    // would make every later visit a revisit of a room that was never set up.
    if (m_built && m_savedState && !m_loadPending) m_savedState->storeObjects(this, keepsOwnState);
    if (m_backButton) {
        if (!m_backButton->isVisible()) m_backButton->setVisible(true);
        m_backButton->setEnabled(!(m_savedState && m_savedState->exitLock));
        setChildEventHandler(NameId("back"), NameId("on_click"),
                             cSharedPtr<cDelegateBase>(makeDelegate(this, &cGameLocation::onBackClicked)));
    }
    m_exitHover = false;
    if (!hasMouseCursor()) new cExitsShow(NameId("exits_show"), m_contentRoot);
    // Inventory places among the objects join the panel's strip here, on the main thread.
    if (cGamePanel* panel = cGamePanel::instance()) panel->strip().addToPoolUnder(*this);
}

cGameLocation::~cGameLocation() {
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    // A set-up alone owns neither the tooltip nor the player's button: its "on_mouse_up" waits for
    // the visit.
    if (!m_setUpOnly) {
        if (cTextFrame* tooltip = cTextFrame::current()) tooltip->forgetOwnerAndClose();
        fireMouseUp();
    }
    if (cGamePanel* panel = cGamePanel::instance()) panel->restoreFadesUnder(this);
    attachCursor(std::string());
    if (m_ambient) cSnd::instance()->soundChannel().fadeOut(m_ambient.get());
    if (m_parentLocation && m_parentLocation->subLocation() == this) m_parentLocation->forgetSubLocation();
    if (cGamePanel* panel = cGamePanel::instance()) panel->dropFadesUnder(this);
    // The close-ups among the children go after this part of the object: they must not reach back.
    for (cGameObject* child : children()) {
        if (auto* closeUp = dynamic_cast<cGameLocation*>(child)) closeUp->m_parentLocation = nullptr;
    }
    m_subLocation = nullptr;
    if (state && state == m_stateOwner) state->hiddenObjectsChanged = true;
    // The record came from the game state the location was built in; one built for a replaced state
    // is left as it is.
    if (m_built && m_savedState && state && state == m_stateOwner && !m_loadPending)
        m_savedState->storeObjects(this, keepsOwnState);
    if (cGame* game = cGame::instance()) {
        game->markAmbientDirty();
        game->leaveLocation(m_handle);
        if (game->currentLocation() == this) game->setCurrentLocation(nullptr);
    }
    stateLock = {};
    m_ambient.release();
    m_credits.release();
    m_stepSound.release();
    m_script.release();
}

void cGameLocation::publish() {
    if (m_published) return;
    m_published = true;
    joinGameState();
    cGame* game = cGame::instance();
    if (!game) return;
    m_handle = game->enterLocation(this);
    game->setCurrentLocation(this);
    game->setGameInProgress(true);
}

void cGameLocation::finishLoading() {
    if (!m_loadPending) return;
    m_loadPending = false;
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    const bool ownRecord = m_savedState && state && state == m_stateOwner;
    // The game state dropped the record the location was built on (a restart of the place, a slot
    // read) before its set-up ran: the set-up goes into the game state's record of the place, so
    // that the room the player arrives in is the game's and is saved.
    if (ownRecord && state->locationStates.find(name()) != m_savedState) m_savedState = state->locationState(name());
    // A set-up alone of this place may have run while it was built (a script edited one of its
    // objects meanwhile): what it stored, the edit included, stands for the set-up.
    if (ownRecord && m_savedState->restoreObjects(this)) {
        takeStoredInteractionRoots(state);
        return;
    }
    callScript("onLoadLocation");
    if (ownRecord) m_savedState->storeObjects(this, keepsOwnState);
}

void cGameLocation::takeStoredInteractionRoots(cGameState* state) {
    if (!state) return;
    for (const std::string& path : state->interactionRoots[name()]) {
        cGameObject* root = m_contentRoot->findChildByPath(ObjectPath(path));
        if (root && std::find(m_interactionRoots.begin(), m_interactionRoots.end(), root) == m_interactionRoots.end())
            m_interactionRoots.push_back(root);
    }
}

void cGameLocation::run() {
    finishLoading();
    // The next frame's step leaves the loading out.
    cWin32Data::instance()->resetFrameClock();
    cGame* game = cGame::instance();
    if (!m_built && !m_parentLocation) {
        // A place that does not exist: back to the main menu; the player's progress stays as it is.
        setFlags(kDeleteMe, true, false);
        if (game) {
            if (game->currentLocation() == this) game->setCurrentLocation(nullptr);
            game->returnToMainMenu();
        }
        return;
    }
    if (m_savedState) m_savedState->timers.normalize();
    if (cGamePanel* panel = cGamePanel::instance()) panel->resetSparkle();
    m_pointed = nullptr;
    cFader* fader = game ? game->fader() : nullptr;
    if (fader && fader->isVisible() && (fader->state() == kShowing || fader->state() == kShown)) {
        fader->close();
        return;
    }
    cSceneWindow::show();
    // The place takes the pointer: a press made before it came is not its click.
    cGameScene::instance()->handOverPointer();
    cGameState* state = cGameState::current();
    if (game && game->currentLocation() == this && state && !state->pendingMovie.empty())
        game->playMovie(state->pendingMovie);
    else
        playMusic();
    callScript("onRunLocation");
    if (state) state->hiddenObjectsChanged = true;
    m_hovered = nullptr;
    m_cursorName.clear();
    selectCursor("cursor");
    if (cGamePanel* panel = cGamePanel::instance()) panel->deleteHintScenes();
    m_forcedClick = false;
    m_lastClicked = nullptr;
    m_sparkleCountdown = kFirstSparkle;
    if (game) game->markAmbientDirty();
    // A minigame left open here opens again, unless it is the one already up.
    if (game && m_savedState && !m_savedState->pendingMinigame.empty() &&
        !(cMinigame::current && cMinigame::current->name() == NameId(m_savedState->pendingMinigame.c_str())))
        game->openMinigame(this, m_savedState->pendingMinigame);
    // A close-up opened behind the black screen (by the room's set-up) was put off with the room and
    // never shown; it comes in now, with it.
    if (m_subLocation && m_subLocation->state() == kHidden) m_subLocation->run();
}

void cGameLocation::stop() {
    if (m_carried) attachCursor(std::string());
    cGamePanel* panel = cGamePanel::instance();
    if (panel) {
        panel->resetSparkle();
        if (panel->noteButton()) panel->noteButton()->setEnabled(true);
    }
    if (!isShowingOrShown()) return;
    cSceneWindow::close();
    // The pointer goes back to the place under this one, or to the next: a press this place took
    // is no click there.
    cGameScene::instance()->handOverPointer();
    if (panel) panel->restoreFadesUnder(this);
    callScript("onStopLocation");
    if (m_savedState && !m_savedState->onExit.empty()) {
        const std::string onExit = m_savedState->onExit;
        if (!isSwitchedOff("callback", "on_exit", onExit)) {
            callScript(onExit);
            if (m_callStopped) switchOff("callback", "on_exit", onExit);
        }
    }
    m_hovered = nullptr;
    if (panel) panel->deleteHintScenes();
    if (cGame* game = cGame::instance(); game && game->currentLocation()) game->currentLocation()->playMusic();
    selectCursor("cursor");
    if (m_parentLocation && m_parentLocation->savedState()) m_parentLocation->savedState()->pendingSubLocation.clear();
}

void cGameLocation::leave() {
    if (m_stepSound) cSnd::instance()->soundChannel().play(m_stepSound.get(), false);
    m_leaving = true;
    setSort(1, false);
    cGame* game = cGame::instance();
    // What leaving finishes is finished before the slot is written: a search whose last find is
    // made ends (its record goes, its end runs), and the objects still fading reach their end.
    if (cGamePanel* panel = cGamePanel::instance()) {
        if (panel->ispySearch()) panel->ispySearch()->finishIfPending();
        panel->restoreFadesUnder(this);
    }
    if (!game || !game->onThrowAwayProfile()) saveCurrentProfile();
}

void cGameLocation::onBackClicked(cGameObject* /*sender*/) {
    const cGame* game = cGame::instance();
    if (!m_subLocation && !(game && game->runningMinigame())) stop();
}

cGameLocation* cGameLocation::outermostOpenLocation() {
    cGameLocation* location = this;
    while (location->m_parentLocation && location->m_parentLocation->isShowingOrShown())
        location = location->m_parentLocation;
    return location;
}

bool cGameLocation::onZoomRequest() {
    const cGame* game = cGame::instance();
    if (!m_subLocation && !(game && game->runningMinigame()) && (!game || game->isIdle())) return true;
    if (auto* zoomer = dynamic_cast<cZoomer*>(m_zoomer)) zoomer->resetZoom(cSharedPtr<cDelegateBase>());
    return false;
}

// ---- The frame ----

void cGameLocation::update(float dt) {
    if (cWin32Data::instance()->isQuitRequested()) {
        setFlags(kDeleteMe, true, false);
        return;
    }
    cGame* game = cGame::instance();
    if (blockedByPanelWindow()) return;
    // A found-items window over the frozen current location still comes and goes in real time.
    if (m_frozen && game && game->currentLocation() == this)
        if (cFoundWindow* found = cFoundWindow::current()) found->update(dt);
    if (!m_frozen && m_freezeScene && m_freezeScene->isVisible() &&
        !m_freezeScene->animations().isPlaying(NameId("freeze_disappear")))
        m_freezeScene->setVisible(false);
    if (m_leaving) {
        cSceneWindow::update(dt);
        if (state() == kShown && game && game->currentLocation() && game->currentLocation() != this &&
            !cSceneLoaderBase::isLoading())
            stop();
        return;
    }
    if (m_savedState) {
        updateAmbient(dt);
        updateDelay(dt);
        updateTimers(dt);
        updateSequence();
    }
    updateMouseChecks(dt);
    m_noInputSinceUpdate = true;
    m_inputHeld = false;
    if (!m_frozen) {
        cSceneWindow::update(dt);
    } else {
        if (m_subLocation) m_subLocation->update(dt);
        if (m_unfrozen) m_unfrozen->update(dt);
        const std::vector<cGameObject*> list = children();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->flags() & kDeleteMe) delete *it;
        cSceneWindow::update(0.0f);
        if (m_freezeScene) m_freezeScene->update(dt);
    }
    if (!m_subLocation && m_savedState && !m_savedState->pendingSubLocation.empty()) openSubLocation();
    cGameState* stored = cGameState::current();
    if (stored && stored->itemsAcquiredPending && !cFoundWindow::current()) {
        stored->itemsAcquiredPending = false;
        if (game) game->fireGameEvent("on_items_acquired");
    }
}

void cGameLocation::updateAmbient(float dt) {
    cSndChannel& channel = cSnd::instance()->soundChannel();
    if (!m_ambient) {
        const cGame* game = cGame::instance();
        const cSceneWindow* movie = game ? game->moviePlayer() : nullptr;
        if (movie && movie->isVisible() && (movie->state() == kShowing || movie->state() == kShown)) return;
        m_savedState->ambientCountdown -= dt;
        if (m_savedState->ambientCountdown < 0.0f && !m_savedState->ambientSounds.empty()) {
            m_savedState->ambientCountdown = kAmbientInterval;
            const u32 count = static_cast<u32>(m_savedState->ambientSounds.size());
            const std::string& name = m_savedState->ambientSounds[randomInRange(0, count)];
            m_ambient.acquire(NameId(name.c_str()));
            if (m_ambient && !channel.isPlaying(m_ambient.get())) channel.play(m_ambient.get(), false);
        }
    } else if (!channel.isPlaying(m_ambient.get())) {
        m_ambient.release();
    }
}

void cGameLocation::updateDelay(float dt) {
    cLocationState& saved = *m_savedState;
    if (saved.delay <= 0.0f && saved.awaitedAnimation.empty()) return;
    // A delay whose callback is switched off for this visit holds as it is, for the next visit.
    if (isSwitchedOff("callback", "on_timeout", saved.onTimeout)) return;
    const bool counting = saved.delay > 0.0f;
    saved.delay -= dt;
    // A delay that lands on 0 exactly fires too: it would never count again.
    const bool fire = counting ? saved.delay <= 0.0f
                               : !animations().isPlaying(NameId(saved.awaitedAnimation.c_str()));
    if (!fire) return;
    const std::string callback = saved.onTimeout;
    saved.onTimeout.clear();
    saved.delay = -1.0f;
    saved.awaitedAnimation.clear();
    callScript(callback);
    if (m_callStopped) switchOff("callback", "on_timeout", callback);
}

void cGameLocation::updateTimers(float dt) {
    if (m_savedState->timers.active()) m_savedState->timers.tick(dt);
    // The callbacks may add or remove timers, or give the location a record of its own: the due
    // list is taken first, and the set looked up again after each call.
    std::vector<TimerRecord> due;
    due.swap(m_savedState->timers.dueList());
    for (const TimerRecord& timer : due) {
        if (isSwitchedOff("timer", timer.name, timer.function)) {
            // Not called; a one-shot timer the tick took out is put back as it was, for the next visit.
            cTimerSet& timers = m_savedState->timers;
            if (!timer.loop && timers.create(timer.name, timer.duration)) {
                TimerRecord* record = timers.find(timer.name);
                record->function = timer.function;
                record->enabled = true;
                timers.restart(timer.name);
            }
            continue;
        }
        callScript(timer.function, timer.name);
        if (m_callStopped) switchOff("timer", timer.name, timer.function);
    }
}

void cGameLocation::updateSequence() {
    cLocationState& saved = *m_savedState;
    if (saved.animationSequence.empty()) return;
    if (animations().isPlaying(NameId(saved.animationSequence.front().c_str()))) return;
    const std::string callback = saved.sequenceCallback;
    const std::string finished = saved.animationSequence.front();
    saved.animationSequence.erase(saved.animationSequence.begin());
    if (!saved.animationSequence.empty())
        animations().play(NameId(saved.animationSequence.front().c_str()));
    else
        saved.sequenceCallback.clear();
    if (isSwitchedOff("callback", "animation sequence", callback)) return;
    callScript(callback, finished);
    if (m_callStopped) switchOff("callback", "animation sequence", callback);
}

void cGameLocation::updateMouseChecks(float dt) {
    const cGameState* state = cGameState::current();
    if (!m_subLocation && !cMinigame::current && isShowingOrShown()) {
        if (cWin32Input::instance()->isReleased(kMousePrimary)) fireMouseUp();
        if (!state || state->difficulty < 1) {
            m_sparkleCountdown -= dt;
            if (m_sparkleCountdown < 0.0f) {
                m_sparkleCountdown = 2.0f + static_cast<float>(randomNext()) / 32767.0f;
                sparkle();
            }
        }
        if (!m_noInputSinceUpdate) return;
        selectCursor("cursor");
    }
    m_hovered = nullptr;
}

void cGameLocation::sparkle() {
    std::vector<cGameObject*> eligible;
    for (const cGameObject* root : m_interactionRoots)
        for (cGameObject* child : root->children())
            if (isPickable(child) && !hasProperty(child, "skip")) eligible.push_back(child);
    if (eligible.empty()) return;
    m_lastSparkle = eligible[static_cast<size_t>(randomNext()) % eligible.size()];
    if (cGamePanel* panel = cGamePanel::instance()) {
        const cMatrix& world = m_lastSparkle->transform().world();
        panel->showSparkle(cMatrix().makeTranslation({world[3][0], world[3][1], world[3][2]}));
    }
}

void cGameLocation::fireMouseUp() {
    if (!m_savedState || m_savedState->onMouseUp.empty()) return;
    const std::string callback = m_savedState->onMouseUp;
    // Switched off for this visit: it stays registered, for the next visit.
    if (isSwitchedOff("callback", "on_mouse_up", callback)) return;
    m_savedState->onMouseUp.clear();
    callScript(callback);
    if (m_callStopped) switchOff("callback", "on_mouse_up", callback);
}

// ---- Fading and drawing ----

void cGameLocation::setState(u32 newState) {
    cSceneWindow::setState(newState);
    if (newState != kShowing && newState != kHiding) return;
    // Only a close-up fades. A room comes and goes at once, the one being left too: by the time it
    // stops, the next room is already the current one.
    m_fadeLeft = m_parentLocation ? kFadeTime : 0.0f;
    if (newState == kShowing) {
        showingStep(0.0f);
        return;
    }
    // A room with nothing of its own to play as it hides is gone in the step it stops, so that the
    // next frame shows the room under it (or the next room) with nothing of this one left over it.
    if (hidingStep(0.0f) && !m_parentLocation) {
        cSceneWindow::setState(kHidden);
        if (deleteAfterHide) setFlags(kDeleteMe, true, false);
    }
}

namespace {
// The game's movie window or its black screen is still up (hiding counts too): what it covers is not
// seen yet, and a click meant for it lands on that window.
bool coveredByGameWindow() {
    const cGame* game = cGame::instance();
    if (!game) return false;
    const cSceneWindow* movie = game->moviePlayer();
    const cSceneWindow* fader = game->fader();
    return (movie && movie->isVisible()) || (fader && fader->isVisible());
}
}  // namespace

bool cGameLocation::showingStep(float dt) {
    m_fadeColour = cColor(1.0f, 1.0f, 1.0f, std::clamp(kFadeTime - m_fadeLeft, 0.0f, kFadeTime) / kFadeTime);
    m_fadeLeft = std::max(m_fadeLeft - dt, 0.0f);
    const bool own = cSceneWindow::showingStep(dt);
    // The show ends, and the location takes clicks, only once the player can see it: a location run
    // as the arrival's movie starts waits for the movie to go.
    return m_fadeLeft == 0.0f && own && !coveredByGameWindow();
}

bool cGameLocation::hidingStep(float dt) {
    m_fadeColour = cColor(1.0f, 1.0f, 1.0f, m_fadeLeft / kFadeTime);
    m_fadeLeft = std::max(m_fadeLeft - dt, 0.0f);
    const bool own = cSceneWindow::hidingStep(dt);
    return m_fadeLeft == 0.0f && own;
}

void cGameLocation::collectRenderables(renderList& list, RenderContext*& context) {
    const cGame* game = cGame::instance();
    const cSceneWindow* movie = game ? game->moviePlayer() : nullptr;
    if (cGameScene::lowQuality() && movie && movie->isVisible() &&
        (movie->state() == kShowing || movie->state() == kShown))
        return;
    // A room is drawn straight in every state: it never fades.
    if (state() == kShown || !m_parentLocation) {
        m_fadeList.clear();
        cSceneWindow::collectRenderables(list, context);
        return;
    }
    // A close-up in any other state stands in the scene's list for its whole subtree, which it
    // draws apart and blends in as one picture (render).
    list.emplace_back(context, this);
    m_fadeList.clear();
    cSceneWindow::collectRenderables(m_fadeList, context);
    std::erase_if(m_fadeList, [this](const auto& entry) { return entry.second == this; });
}

void cGameLocation::render() {
    if (state() == kShown || !m_parentLocation) {
        cSceneWindow::render();
        return;
    }
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    std::sort(m_fadeList.begin(), m_fadeList.end(), &cGameScene::renderOrder);
    cDirectGraphics::clear(0, true);
    // The target keeps the largest alpha of what covers each pixel, so the parts of the close-up
    // that overlap do not show through each other once the picture is blended in.
    cDirectGraphics::setSeparateAlphaBlend(true, platform::gfx::kBlendOpMax);
    device->pushRenderTarget(0x00010101u);
    cGameScene::instance()->drawRenderList(m_fadeList);
    cDirectGraphics::setSeparateAlphaBlend(false, platform::gfx::kBlendOpAdd);
    if (cDirectGraphicsTexture* picture = device->popRenderTarget()) picture->bind(0);
    device->setScissor(false, nullptr);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    device->screenQuad().fillScreen(m_fadeColour);
}

// ---- Close-ups, freeze, exits ----

cGameLocation* cGameLocation::openSubLocation(const std::string& askingScript) {
    if (!m_savedState || m_savedState->pendingSubLocation.empty()) return nullptr;
    const NameId place(m_savedState->pendingSubLocation.c_str());
    // The copy would share the open place's record, its timers and pending close-up among them: a
    // timer that opens its own room would open copies of it without end, and so would a close-up's
    // set-up that opens it again. The pending name goes back to the close-up this location is
    // opening, if any.
    if (isOpenInChain(place)) {
        VLOG(kLogError, "Location: close-up '%s' refused, asked by script '%s': the place is open already\n",
             m_savedState->pendingSubLocation.c_str(),
             askingScript.empty() ? name().toString().c_str() : askingScript.c_str());
        m_savedState->pendingSubLocation = m_openingPlace.isValid() ? m_openingPlace.toString() : std::string();
        return nullptr;
    }
    // The close-up's set-up runs in its constructor, before it is this location's close-up: the
    // place counts as open in the chain meanwhile.
    const NameId outerOpening = m_openingPlace;
    m_openingPlace = place;
    auto* sub = new cGameLocation(place, this);
    m_openingPlace = outerOpening;
    m_subLocation = sub;
    sub->deleteAfterHide = true;
    sub->run();
    cWin32Data::instance()->resetFrameClock();
    return sub;
}

bool cGameLocation::isOpenInChain(const NameId& place) const {
    for (const cGameLocation* location = this; location; location = location->m_parentLocation)
        if (location->name() == place || location->m_openingPlace == place) return true;
    return false;
}

void cGameLocation::closeSubLocations() {
    if (!m_subLocation) return;
    if (m_savedState) m_savedState->pendingSubLocation.clear();
    cGameLocation* sub = m_subLocation;
    sub->closeSubLocations();
    sub->stop();
    m_subLocation = nullptr;
}

void cGameLocation::setFrozen(bool frozen) {
    if (frozen == m_frozen) return;
    m_frozen = frozen;
    if (m_freezeScene) {
        m_freezeScene->setVisible(true);
        m_freezeScene->animations().play(NameId(frozen ? "freeze_appear" : "freeze_disappear"));
    }
    if (m_subLocation) m_subLocation->setFrozen(frozen);
    if (m_savedState && !m_savedState->onFreeze.empty()) {
        cScriptState* script = m_script ? m_script->getState() : nullptr;
        const std::string function = m_savedState->onFreeze;
        if (script && !isSwitchedOff("callback", "on_freeze", function) && script->hasFunction(function)) {
            script->queueIntArg(m_handle);
            script->queueBoolArg(frozen);
            script->call(function);
            const bool stopped = script->stoppedForTime();
            script->clearStack();
            if (stopped) switchOff("callback", "on_freeze", function);
        }
    }
}

void cGameLocation::setExitLock(bool locked) {
    if (m_savedState) m_savedState->exitLock = locked;
    if (m_backButton) m_backButton->setEnabled(!locked);
}

bool cGameLocation::playMusic() {
    const cGame* game = cGame::instance();
    const cSceneWindow* movie = game ? game->moviePlayer() : nullptr;
    if (movie && movie->isVisible() && (movie->state() == kShowing || movie->state() == kShown)) return false;
    if (m_subLocation) {
        if (!m_subLocation->isVisible() || (m_subLocation->state() != kShowing && m_subLocation->state() != kShown))
            return false;
        if (m_subLocation->playMusic()) return false;
    }
    if (!m_savedState || m_savedState->musicTrack.empty()) return false;
    cResourceHandle<cSoundResource> track;
    track.acquire(NameId(m_savedState->musicTrack.c_str()));
    cSnd::instance()->musicChannel().play(track.get(), false);
    return true;
}

void cGameLocation::storeStates() {
    // A room whose set-up waits for its hand-over has nothing of its own to store yet.
    for (cGameLocation* location = this; location; location = location->m_subLocation)
        if (location->m_built && location->m_savedState && !location->m_loadPending)
            location->m_savedState->storeObjects(location, keepsOwnState);
}

// ---- Objects ----

cGameObject* cGameLocation::findObject(const std::string& path) const {
    if (path.empty()) return nullptr;
    const ObjectPath objectPath(path);
    if (cGameObject* found = m_contentRoot ? m_contentRoot->findChildByPath(objectPath) : nullptr) return found;
    for (const cGameObject* root : m_interactionRoots)
        if (cGameObject* found = root->findChildByPath(objectPath)) return found;
    return nullptr;
}

namespace {
void logMissing(const cGameObject& location, const std::string& path) {
    VLOG(kLogPlain, "loc(%s): Item: '%s' not found\n", location.name().toString().c_str(), path.c_str());
}

void setShown(cGameObject* object, bool show) {
    if (object->isVisible() == show) return;
    object->setFlags(cGameObject::kVisible, show, false);
    object->setFlags(cGameObject::kVisibilityChanged, true, false);
}
}  // namespace

void cGameLocation::enableObject(bool enable, const std::string& path) {
    cGameObject* object = findObject(path);
    if (!object) return logMissing(*this, path);
    object->setEnabled(enable);
}

void cGameLocation::showObject(bool show, const std::string& path) {
    cGameObject* object = findObject(path);
    if (!object) return logMissing(*this, path);
    setShown(object, show);
}

void cGameLocation::showObjectSpecial(bool show, const std::string& path) {
    cGameObject* object = findObject(path);
    if (!object) return logMissing(*this, path);
    setShown(object, show);
    const cGameState* state = cGameState::current();
    if (show && state && state->difficulty >= 1)
        for (cGameObject* child : object->children())
            if (child->isVisible()) setShown(child, false);
}

void cGameLocation::fadeObject(bool fadeOut, const std::string& path) {
    cGameObject* object = findObject(path);
    if (!object) return logMissing(*this, path);
    cGamePanel* panel = cGamePanel::instance();
    if (!panel) {
        object->setVisible(!fadeOut);
        object->transform().setLocalColor(cColor(1.0f, 1.0f, 1.0f, 1.0f));
        return;
    }
    if (fadeOut) {
        object->setEnabled(false);
    } else {
        object->setVisible(true);
        object->transform().setLocalColor(cColor(1.0f, 1.0f, 1.0f, 0.0f));
    }
    panel->addFade(object, fadeOut);
}

bool cGameLocation::isObjectVisible(const std::string& path) const {
    const cGameObject* object = findObject(path);
    return object && object->isVisible();
}

bool cGameLocation::isObjectEnabled(const std::string& path) const {
    const cGameObject* object = findObject(path);
    return object && object->isEnabled();
}

void cGameLocation::addInteractionRoot(cGameObject* object) {
    if (!object || std::find(m_interactionRoots.begin(), m_interactionRoots.end(), object) != m_interactionRoots.end())
        return;
    m_interactionRoots.push_back(object);
    for (cGameObject* child : object->children()) child->setEnabled(false);
}

void cGameLocation::forgetObject(const cGameObject* object) {
    if (m_lastClicked == object) {
        m_lastClicked = nullptr;
        m_forcedClick = false;
    }
    if (m_hovered == object) m_hovered = nullptr;
    if (m_pointed == object) m_pointed = nullptr;
    if (m_carried == object) {
        m_carried = nullptr;
        m_carriedPath.clear();
    }
    if (m_lastSparkle == object) m_lastSparkle = nullptr;
}

void cGameLocation::collectHiddenObjects(cGameObject* object, const std::string& prefix,
                                         std::vector<HiddenObject>& out) const {
    for (cGameObject* child : object->children()) {
        const std::string path = prefix.empty() ? child->name().toString() : prefix + "\\" + child->name().toString();
        const std::string number = propertyText(child, "ispy");
        if (!number.empty()) out.push_back({path, child, std::atoi(number.c_str())});
        collectHiddenObjects(child, path, out);
    }
}

void cGameLocation::restartHiddenObjects() {
    std::vector<HiddenObject> found;
    collectHiddenObjects(this, std::string(), found);
    for (const HiddenObject& item : found) item.object->setVisible(true);
}

void cGameLocation::generateHiddenObjects(int count) {
    cGameState* state = cGameState::current();
    if (!state) return;
    std::vector<HiddenObject> found;
    collectHiddenObjects(this, std::string(), found);
    // Groups by display text, each with the largest number among its records.
    struct Group {
        std::string key;
        i32 number = 0;
        std::vector<std::string> paths;
    };
    std::vector<Group> groups;
    for (const HiddenObject& item : found) {
        const std::string id = "ispy\\ispy\\" + item.object->name().toString();
        const std::u16string& text = cTextManager::instance()->getText(NamePath(id.c_str()));
        const std::string key = text.empty() ? item.object->name().toString() : toUtf8(text);
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const Group& g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back({key, item.number, {}});
            group = groups.end() - 1;
        }
        group->number = std::max(group->number, item.number);
        group->paths.push_back(item.path);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.number < b.number; });
    std::vector<std::string>& paths = state->hiddenObjectScenes[name().toString()].itemPaths;
    bool appended = false;
    for (int taken = 0; taken < count && !groups.empty(); ++taken) {
        const size_t index = groups.size() == 1 ? 0 : static_cast<size_t>(randomNext()) % (groups.size() - 1);
        for (const std::string& path : groups[index].paths) {
            if (std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
            paths.push_back(path);
            appended = true;
        }
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (appended) state->hiddenObjectsChanged = true;
}

// ---- Scripts ----

void cGameLocation::callScript(const char* function) {
    m_callStopped = false;
    cScriptState* script = m_script ? m_script->getState() : nullptr;
    if (!function || !*function || !script || !script->hasFunction(function)) return;
    script->queueIntArg(m_handle);
    script->call(function);
    m_callStopped = script->stoppedForTime();
    script->clearStack();
}

bool cGameLocation::callScript(const std::string& function, const std::string& text, const std::string* second,
                               bool* firstResult) {
    m_callStopped = false;
    cScriptState* script = m_script ? m_script->getState() : nullptr;
    if (function.empty() || !script || !script->hasFunction(function)) return false;
    script->queueIntArg(m_handle);
    script->queueStringArg(text);
    if (second) script->queueStringArg(*second);
    script->call(function);
    m_callStopped = script->stoppedForTime();
    if (firstResult && script->getArgCount() >= 1) script->getBool(1, *firstResult);
    script->clearStack();
    return true;
}

bool cGameLocation::callCallback(const char* kind, std::string cLocationState::*field, const std::string& text,
                                 const std::string* second, bool* firstResult) {
    if (!m_savedState) return false;
    // A copy: the script may register another function while this one runs.
    const std::string function = (*m_savedState).*field;
    if (isSwitchedOff("callback", kind, function)) return false;
    const bool called = callScript(function, text, second, firstResult);
    if (m_callStopped) switchOff("callback", kind, function);
    return called;
}

void cGameLocation::switchOff(const char* what, const std::string& name, const std::string& function) {
    if (!isSwitchedOff(what, name, function)) m_switchedOff.push_back({what, name, function});
    VLOG(kLogError, "Location '%s': %s '%s' is switched off: its function '%s' ran out of its time\n",
         this->name().toString().c_str(), what, name.c_str(), function.c_str());
}

bool cGameLocation::isSwitchedOff(const char* what, const std::string& name, const std::string& function) const {
    return std::any_of(m_switchedOff.begin(), m_switchedOff.end(), [&](const SwitchedOff& off) {
        return off.what == what && off.name == name && off.function == function;
    });
}

void cGameLocation::switchOn(const char* what, const std::string& name) {
    std::erase_if(m_switchedOff, [&](const SwitchedOff& off) { return off.what == what && off.name == name; });
}

cGameLocation* cGameLocation::innermostOpenLocation(cGameLocation* location) {
    while (location) {
        cGameLocation* sub = location->subLocation();
        if (!sub || !sub->isVisible() || (sub->state() != kShowing && sub->state() != kShown)) break;
        location = sub;
    }
    return location;
}

// ---- The click road ----

void cGameLocation::selectCursor(const std::string& name) {
    if (cGamePanel* panel = cGamePanel::instance()) return panel->selectCursorName(name);
    if (name == m_cursorName) return;
    m_cursorName = name;
    if (const cGameState* state = cGameState::current()) state->selectCursor(name);
}

std::string cGameLocation::heldName() const {
    if (const cGamePanel* panel = cGamePanel::instance()) return panel->strip().heldName();
    return m_carriedPath;
}

void cGameLocation::attachCursor(const std::string& path) {
    cGameObject* object = findObject(path);
    if (object == m_carried) return;
    if (m_carried) {
        m_carried->transform().setWorldMatrix(m_carriedHome);
        const std::string released = m_carried->name().toString();
        m_carried = nullptr;
        m_carriedPath.clear();
        callScript("onReleaseCursor", released);
    }
    m_carried = object;
    if (object) {
        m_carriedHome = object->transform().world();
        m_carriedPath = path;
    }
    if (cGamePanel* panel = cGamePanel::instance()) panel->strip().setHeldName(object ? path : std::string());
}

bool cGameLocation::handleInput() {
    if (state() != kShown) return true;
    // The found-items window takes every click until it is confirmed.
    if (cFoundWindow::current()) return true;
    cGame* game = cGame::instance();
    if (game && game->isDiaryOrNoteShown()) return true;
    if (blockedByPanelWindow()) return true;
    // The achievement popup over the location gets the click.
    if (cAchivementsManager::isAlive() && cAchivementsManager::existing()->isPointerOverPopup()) return false;
    m_noInputSinceUpdate = false;
    if (m_leaving) {
        m_hovered = nullptr;
        return true;
    }
    if (m_subLocation) {
        m_hovered = nullptr;
        return false;
    }
    if (game && (!game->isIdle() || game->runningMinigame())) {
        m_hovered = nullptr;
        selectCursor("cursor");
        return false;
    }
    const cWin32Input* input = cWin32Input::instance();
    if (m_carried && input->isPressed(kMouseSecondary)) attachCursor(std::string());
    if (cGamePanel* panel = cGamePanel::instance(); panel && panel->ispySearch() && panel->ispySearch()->isRunning()) {
        const bool hover = !(m_savedState && m_savedState->exitLock) && panel->exitButton() &&
                           panel->exitButton()->hitTestPointerBounds();
        const bool before = m_exitHover;
        m_exitHover = hover;
        if (hover && input->isPressed(kMousePrimary)) {
            stop();
            return false;
        }
        if (hover != before) {
            if (const cGameState* state = cGameState::current()) state->selectCursor(hover ? "cur_down" : "cursor");
        }
    }
    if (m_inputHeld) {
        selectCursor("cursor");
        return false;
    }
    // The hint button's share waits for the hints. A panel that does not show takes no press: where
    // its controls would be, the room gets it.
    if (cGamePanel* panel = cGamePanel::instance(); panel && panel->isVisible()) {
        if (panel->clipRect() && panel->clipRect()->hitTestPointerBounds()) {
            selectCursor("cursor");
            return false;
        }
        if (pointerOverPanel(*panel)) {
            m_hovered = nullptr;
            selectCursor("cursor");
            return false;
        }
    }

    cGameObject* candidate = nullptr;
    if (m_forcedClick) {
        // Only a clickable object still in the location: a script may have deleted the last one.
        for (const cGameObject* root : m_interactionRoots)
            for (cGameObject* child : root->children())
                if (child == m_lastClicked) candidate = child;
        if (!candidate) m_forcedClick = false;
    }
    if (!candidate) {
        float nearest = 0.0f;
        for (const cGameObject* root : m_interactionRoots) {
            for (cGameObject* child : root->children()) {
                if (child == m_carried || !isPickable(child) || !child->hitTestPointer()) continue;
                const float z = child->transform().world()[3][2];
                if (!candidate || z < nearest) {
                    candidate = child;
                    nearest = z;
                }
            }
        }
    }
    const bool pressed = input->isPressed(kMousePrimary);
    if (m_savedState && !m_savedState->exitLock && game && game->currentLocation() != this && m_background &&
        pressed && !m_background->hitTestPointerBounds()) {
        if (m_backButton && m_backButton->hitTestPointerBounds()) return false;
        // A delay still to come keeps the close-up open; one whose callback is switched off does not.
        const bool delayPending = !m_savedState->onTimeout.empty() &&
                                  !isSwitchedOff("callback", "on_timeout", m_savedState->onTimeout);
        // A press on the shown panel never comes this far; a panel that does not show takes none.
        if (delayPending) return false;
        stop();
        if (cDialogManager* dialogs = game->dialogManager()) dialogs->checkSkipClick();
    }
    m_pointed = candidate;
    if (cGamePanel* panel = cGamePanel::instance(); panel && panel->ispySearch()) {
        if (panel->ispySearch()->handleClick(candidate)) {
            m_pointed = nullptr;
            if (m_savedState && !m_savedState->hiddenObjectClick.empty() && candidate &&
                !candidate->name().toString().empty())
                callCallback("hidden-object click", &cLocationState::hiddenObjectClick, candidate->name().toString());
            return this->state() != kShown;
        }
    }
    if (candidate != m_hovered) {
        m_hovered = candidate;
        const std::string cursor = candidate ? propertyText(candidate, "cursor") : std::string();
        selectCursor(cursor.empty() ? std::string("cursor") : cursor);
    }
    if (m_carried) {
        const cRay& ray = cGameScene::instance()->pickRay();
        cMatrix world = m_carriedHome;
        const cVec3 limit = viewportSize();
        world[3][0] = std::clamp(ray.origin.x + 70.0f, 0.0f, limit.x);
        world[3][1] = std::clamp(ray.origin.y - 70.0f, 0.0f, limit.y);
        world[3][2] = -1700.0f;
        m_carried->transform().setWorldMatrix(world);
    }
    const bool released = input->isReleased(kMousePrimary);
    const bool click = released || m_forcedClick;
    if (!click || !candidate || !m_script) {
        if (released && m_carried) attachCursor(std::string());
        return this->state() != kShown;
    }
    const std::string held = heldName();
    m_lastClicked = candidate;
    m_forcedClick = false;
    const cGameObject* carriedBefore = m_carried;
    const std::string candidateName = candidate->name().toString();
    bool keep = false;
    if (!held.empty()) {
        // The click lock, set by the script during the use, keeps the held item on the pointer.
        if (game) game->setClickLock(false);
        cGamePanel* panel = cGamePanel::instance();
        const cInventory* itemBefore = panel ? panel->strip().held() : nullptr;
        const int countBefore = itemBefore ? itemBefore->count() : 1;
        bool showWrong = true;
        if (m_savedState && !m_savedState->onInventory.empty())
            callCallback("on_inventory", &cLocationState::onInventory, candidateName, &held, &showWrong);
        keep = game && game->clickLock();
        // Only an inventory item gives the wrong-click line; a carried location object never does.
        cInventory* item = panel ? panel->strip().held() : nullptr;
        const bool holdsItem = panel ? item != nullptr : !m_carried;
        const int countAfter = item ? item->count() : 1;
        if (showWrong && !keep && holdsItem && countAfter == countBefore) wrongClickFeedback(held, candidateName);
        if (item && (!keep || countAfter < 1)) panel->strip().select(nullptr);
    } else if (m_savedState && !m_savedState->onClick.empty()) {
        callCallback("on_click", &cLocationState::onClick, candidateName);
    }
    if (!keep && m_carried && m_carried == carriedBefore) attachCursor(std::string());
    return this->state() != kShown;
}

std::string cGameLocation::wrongClickKey(const std::string& held, const std::string& candidate) {
    const std::string pair = held + "_" + candidate;
    if (hasTooltip(pair)) return pair;
    if (g_wrongTooltipCount == 0)
        while (hasTooltip("wrong_" + std::to_string(g_wrongTooltipCount))) ++g_wrongTooltipCount;
    return "wrong_" + std::to_string(randomInRange(0, g_wrongTooltipCount));
}

void cGameLocation::resetWrongClickCounts() {
    g_wrongTooltipCount = 0;
    g_wrongDialogCount = 0;
}

void cGameLocation::wrongClickFeedback(const std::string& held, const std::string& candidate) {
    cGameState* state = cGameState::current();
    if (!state) return;
    // The tooltip key when the dialogs have a line of that name, else one of their own "wrong_N".
    std::string key = wrongClickKey(held, candidate);
    const cGame* game = cGame::instance();
    const cDialogManager* dialogs = game ? game->dialogManager() : nullptr;
    if (dialogs && !dialogs->hasDialog("wrong_click", key)) {
        if (g_wrongDialogCount == 0)
            g_wrongDialogCount = static_cast<u32>(dialogs->countNumbered("wrong_click", "wrong_"));
        key = "wrong_" + std::to_string(randomInRange(0, g_wrongDialogCount));
    }
    state->dialogQueue.emplace_back("wrong_click", key);
}
