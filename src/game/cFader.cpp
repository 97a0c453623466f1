// cFader: the black screen's timer, its standby and fade-out animations, and the hand-over of the
// location that waited behind it.
#include "game/cFader.h"

#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "scene/cAnimationSet.h"
#include "sound/cSnd.h"

const NameId& cFader::standbyName() {
    static const NameId id("standby");
    return id;
}

const NameId& cFader::fadeoutName() {
    static const NameId id("fadeout");
    return id;
}

cFader::cFader(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    if (sceneDescriptionExists(name)) initFromSceneDescription(*this, name);
    m_black = findByMarker(NameId("black"));
    setSort(2000, true);
}

void cFader::show() {
    cModalWindow::show();
    if (m_black) {
        m_black->animations().play(standbyName());
        m_timer = m_black->animations().length(standbyName());
    }
    m_closeRequested = false;
}

void cFader::hideNow() {
    m_closeRequested = false;
    if (state() == kHidden) return;
    animations().stopAll();
    if (m_black) m_black->animations().stopAll();
    setState(kHidden);
}

void cFader::update(float dt) {
    // The shown state lasts until the fader closes itself.
    if (state() == kShown) setNoAnimation(true);
    cModalWindow::update(dt);
    m_timer -= dt;
    if (m_black && m_black->animations().currentAnimation() == standbyName() &&
        !m_black->animations().isPlaying(standbyName())) {
        m_black->animations().play(fadeoutName());
        m_timer += m_black->animations().length(fadeoutName());
    }
    if (m_timer < 0.0f && m_closeRequested && isVisible() && (state() == kShowing || state() == kShown)) {
        animations().stopAll();
        cModalWindow::close();
    }
}

bool cFader::hidingStep(float dt) {
    if (m_timer > 0.0f) return false;
    cGame* game = cGame::instance();
    cGameLocation* location = game ? game->currentLocation() : nullptr;
    if (location && !location->isVisible()) {
        cSnd::instance()->musicChannel().stopAll();
        game->onLocationLoaded(location);
        // A handler of the arrival may have gone back to the main menu and let the location go.
        if (game->currentLocation() == location) location->run();
    }
    return cModalWindow::hidingStep(dt);
}
