// cGameLocation: construction from the scene description and script of its name, the open-location
// handle, run and stop as the window's show and close, and the innermost open close-up.
#include "game/cGameLocation.h"

#include <mutex>

#include "app/cScriptState.h"
#include "core/cLog.h"
#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

cGameLocation::cGameLocation(const NameId& name, cGameLocation* parent)
    : cSceneWindow(name, parent), m_parentLocation(parent) {
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) {
        stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
        m_savedState = &state->locationState(name);
        m_stateOwner = state;
    }
    setSort(parent ? parent->sortKey() + 1 : 0, false);
    cGame* game = cGame::instance();
    if (game) m_handle = game->enterLocation(this);
    if (!parent && game) {
        game->setCurrentLocation(this);
        game->setGameInProgress(false);
    }
    m_built = initFromSceneDescription(*this, name);
    if (!m_built) {
        // The game goes on with an empty place; the name is dropped so that it is not tried again.
        VLOG(kLogError, "Location: %s not found\n", name.toString().c_str());
        if (!parent && state && state->currentLocationName == name.toString()) state->currentLocationName.clear();
    }
    m_script.acquire(name);
    // The first visit runs the script's set-up; later visits take the stored object states back.
    if (m_built && !(m_savedState && m_savedState->restoreObjects(this))) callScript("onLoadLocation");
    if (m_built && m_savedState) m_savedState->storeObjects(this);
    deleteAfterHide = true;
    if (!parent && game) game->setGameInProgress(true);
}

cGameLocation::~cGameLocation() {
    cGameState* state = cGameState::current();
    std::unique_lock<std::recursive_mutex> stateLock;
    if (state) stateLock = std::unique_lock<std::recursive_mutex>(state->lock());
    // The record belongs to the game state the location was built in; a replaced state is not touched.
    if (m_built && m_savedState && state && state == m_stateOwner) m_savedState->storeObjects(this);
    if (m_parentLocation && m_parentLocation->subLocation() == this) m_parentLocation->forgetSubLocation();
    // The close-ups among the children go after this part of the object: they must not reach back.
    for (cGameObject* child : children()) {
        if (auto* closeUp = dynamic_cast<cGameLocation*>(child)) closeUp->m_parentLocation = nullptr;
    }
    m_subLocation = nullptr;
    if (cGame* game = cGame::instance()) {
        game->markAmbientDirty();
        game->leaveLocation(m_handle);
        if (game->currentLocation() == this) game->setCurrentLocation(nullptr);
    }
    stateLock = {};
    m_script.release();
}

void cGameLocation::run() {
    cGame* game = cGame::instance();
    cFader* fader = game ? game->fader() : nullptr;
    if (fader && fader->isVisible() && (fader->state() == kShowing || fader->state() == kShown)) {
        fader->close();
        return;
    }
    cSceneWindow::show();
    callScript("onRunLocation");
    if (game) game->markAmbientDirty();
}

void cGameLocation::stop() {
    if (!isVisible() || (state() != kShowing && state() != kShown)) return;
    cSceneWindow::close();
    callScript("onStopLocation");
    if (m_parentLocation && m_parentLocation->savedState()) m_parentLocation->savedState()->pendingSubLocation.clear();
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

void cGameLocation::callScript(const char* function) {
    cScriptState* script = m_script ? m_script->getState() : nullptr;
    if (!script || !script->hasFunction(function)) return;
    script->queueIntArg(m_handle);
    script->call(function);
    script->clearStack();
}

cGameLocation* cGameLocation::innermostOpenLocation(cGameLocation* location) {
    while (location) {
        cGameLocation* sub = location->subLocation();
        if (!sub || !sub->isVisible() || (sub->state() != kShowing && sub->state() != kShown)) break;
        location = sub;
    }
    return location;
}
