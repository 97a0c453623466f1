// The minigame base: construction from its scene description, start and stop with their effects on
// the game, the off-screen fades, help, completion, the win report and the cheat key.
#include "minigames/cMinigame.h"

#include <algorithm>

#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "game/cProfileManager.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "platform/PlatformGraphics.h"
#include "scene/cGameScene.h"

// Carries a minigame window from start through completion to closing, and keeps the game, the
// panel and the saved state in step with it. complete only arms the win: it starts the win
// animation and a delay that shownStep counts down; handleInput calls won when both are over and
// no dialog runs, and won calls stop. start and stop must pair, since start parks the hint clock
// and disables the back and note buttons, and stop reverses that. While the window shows or hides,
// its subtree is collected apart and drawn as one picture with fadeColor.
cMinigame* cMinigame::current = nullptr;

namespace {

// DirectInput key code of F3, the cheat key that completes a minigame.
constexpr int kKeyF3 = 0x3D;

// The animations every minigame may have, interned once.
struct AnimationNames {
    NameId win{"win"}, showHelp{"show_help"}, hideHelp{"hide_help"}, fill{"fill"}, fillComplete{"fill_complete"};
};
const AnimationNames& names() {
    static const AnimationNames kNames;
    return kNames;
}

bool showingOrShown(const cSceneWindow& window) {
    return window.isVisible() && (window.state() == cSceneWindow::kShowing || window.state() == cSceneWindow::kShown);
}

}  // namespace

cMinigame::cMinigame(const NameId& name, cGameObject* parent) : cSceneWindow(name, parent), fadeColor(1, 1, 1, 1) {
    offscreenList.clear();
    current = this;
    initFromSceneDescription(*this, name);
    setSort(1, false);
    helpShown = false;
    setChildEventHandler(NameId("b_info"), NameId("on_click"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cMinigame::showHelp)));
    // The panel's handler points at this object, so the destructor replaces it with an empty one.
    if (cGamePanel* panel = cGamePanel::instance())
        panel->setEventHandler(NameId("on_skip_mg"), cSharedPtr<cDelegateBase>(makeDelegate(this, &cMinigame::onPanelSkip)));
    if (cGameState* state = cGameState::current()) state->minigamePanel = name.toString();
    deleteAfterHide = true;
}

cMinigame::~cMinigame() {
    // Delivers a win that was completed but still waiting for its animation or delay; without
    // winPending, or outside kShown, it does nothing.
    won();
    if (cGame::instance()) {
        if (cGamePanel* panel = cGamePanel::instance())
            panel->setEventHandler(NameId("on_skip_mg"), cSharedPtr<cDelegateBase>());
    }
    if (cGameState* state = cGameState::current()) {
        // An unfinished minigame gives back the clock that start had put aside; after completion
        // the clock is left as it is.
        if (!completed) state->hintClock = state->savedHintClock;
        state->minigamePanel.clear();
    }
    // Cleared only when it still points here, so another running minigame is not dropped.
    if (cGame* game = cGame::instance(); game && game->runningMinigame() == this) game->setRunningMinigame(nullptr);
    current = nullptr;
    offscreenList.clear();
}

void cMinigame::onPanelSkip(cGameObject* /*sender*/) { skip(); }

// ---- Start and stop ----

cGameLocation* cMinigame::backButtonLocation() {
    cGame* game = cGame::instance();
    cGameLocation* location = game ? game->currentLocation() : nullptr;
    if (!location) return nullptr;
    const cGameLocation* parent = location->parentLocation();
    if (parent && showingOrShown(*parent)) location = location->outermostOpenLocation();
    return location;
}

void cMinigame::enableBackButton(bool enabled) {
    if (cGameLocation* location = backButtonLocation())
        if (cGameObject* back = location->findByMarker(std::string("back"))) back->setEnabled(enabled);
}

void cMinigame::enableNoteButton(bool enabled) {
    if (cGamePanel* panel = cGamePanel::instance())
        if (cGameObject* note = panel->findByMarker(std::string("note"))) note->setEnabled(enabled);
}

void cMinigame::start() {
    cSceneWindow::show();
    cGame* game = cGame::instance();
    if (game) game->stopAmbientSounds();
    winDelay = 0.0f;
    completed = false;
    if (game) game->setRunningMinigame(this);
    if (cGameState* state = cGameState::current()) {
        // A clock of 40 is saved as 40 and restarts at 0 for the minigame; stop copies the 40
        // back.
        state->savedHintClock = state->hintClock;
        state->hintClock = 0.0f;
    }
    enableNoteButton(false);
    winPending = false;
    enableBackButton(false);
    if (isBroken()) VLOG(kLogPlain, "Minigame: %s failed to initialise and can only be skipped\n", name().toString().c_str());
    else VLOG(kLogPlain, "Minigame: %s started\n", name().toString().c_str());
    // Fired last, so that a handler finds the running minigame, the clock and the buttons already
    // set.
    if (game) game->fireGameEvent("on_minigame_start");
}

void cMinigame::stop() {
    cSceneWindow::close();
    VLOG(kLogPlain, "Minigame: %s stopped\n", name().toString().c_str());
    cGame* game = cGame::instance();
    if (game) {
        game->fireGameEvent("on_minigame_stop");
        game->markAmbientDirty();
    }
    if (cGameState* state = cGameState::current()) {
        state->minigamePanel.clear();
        state->hintClock = state->savedHintClock;
    }
    if (game && game->runningMinigame() == this) game->setRunningMinigame(nullptr);
    forgetOpenMinigame();
    enableNoteButton(true);
    enableBackButton(true);
}

void cMinigame::forgetOpenMinigame() {
    cGameState* state = cGameState::current();
    if (!state || !parent()) return;
    if (const auto record = state->locationStates.find(parent()->name())) record->pendingMinigame.clear();
}

// ---- Completion ----

void cMinigame::skip() {
    if (cGameState* state = cGameState::current()) {
        // Both clocks go to zero because stop copies the saved one back; clearing hintClock alone
        // would be undone there.
        state->savedHintClock = 0.0f;
        state->hintClock = 0.0f;
    }
    complete();
}

bool cMinigame::winAnimationDone() { return !animations().isPlaying(names().win); }

void cMinigame::complete() {
    // shownStep has been counting this down since start, so it is normally below zero by now and
    // must be set afresh for the win to wait.
    winDelay = kWinDelay;
    winPending = true;
    completed = true;
    animations().play(names().win);
    VLOG(kLogPlain, "Minigame: %s completed\n", name().toString().c_str());
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_minigame_complete");
}

void cMinigame::won() {
    // completed stays true after the win, so winPending is what makes a second call do nothing.
    if (!winPending || state() != kShown) return;
    forgetOpenMinigame();
    VLOG(kLogPlain, "Minigame: %s won\n", name().toString().c_str());
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_minigame_won");
    stop();
    winPending = false;
}

void cMinigame::showHelp(cGameObject* /*sender*/) {
    if (helpShown) return;
    helpShown = true;
    animations().play(names().showHelp);
}

// ---- Input and window states ----

bool cMinigame::handleInput() {
    const cWin32Input* input = cWin32Input::instance();
    const cProfileManager* profiles = cProfileManager::instance();
    if (profiles->cheat() && input->isPressed(kKeyF3)) complete();
    const cGame* game = cGame::instance();
    const bool dialogRunning = game && game->isDialogRunning();
    // winDelay is also negative during ordinary play, so it says nothing about a win unless
    // completed is tested with it.
    if (completed && winAnimationDone() && !dialogRunning && winDelay < 0.0f) won();
    if (helpShown && input->isPressed(kMousePrimary)) {
        animations().play(names().hideHelp);
        helpShown = false;
    }
    // Read at the end because won above may have moved the window out of kShown.
    return state() != kShown;
}

void cMinigame::setState(u32 newState) {
    cSceneWindow::setState(newState);
    if (newState == kShowing || newState == kHiding) {
        // Showing and hiding both count this down from the full time; their steps differ in how
        // they turn it into alpha.
        fadeTime = minigameFadeTime;
    } else if (newState == kShown) {
        cAnimationSet& set = animations();
        set.play(names().fillComplete);
        set.stop(names().fillComplete);
        set.play(names().fill);
        set.stop(names().fill);
    }
}

bool cMinigame::showingStep(float dt) {
    // Alpha rises as the time runs out: with a quarter of minigameFadeTime left it is 0.75. It is
    // computed before the countdown, so the first step gives 0.
    fadeColor = cColor(1.0f, 1.0f, 1.0f, (minigameFadeTime - fadeTime) / minigameFadeTime);
    // The clamp lands on exactly 0, which the equality test below relies on.
    fadeTime = std::max(fadeTime - dt, 0.0f);
    // Called on its own line so that the base step runs even while the fade is unfinished.
    const bool own = cSceneWindow::showingStep(dt);
    return fadeTime == 0.0f && own;
}

bool cMinigame::shownStep(float dt) {
    winDelay -= dt;
    // The shown state ends only through stop, so the game always hears of it ("on_minigame_stop",
    // the panel's buttons, the running minigame); stop moves the window on to hiding itself.
    if (cSceneWindow::shownStep(dt)) stop();
    return false;
}

bool cMinigame::hidingStep(float dt) {
    // The reverse of showingStep: a quarter of the time left gives alpha 0.25, and the first step
    // gives 1.
    fadeColor = cColor(1.0f, 1.0f, 1.0f, fadeTime / minigameFadeTime);
    fadeTime = std::max(fadeTime - dt, 0.0f);
    const bool own = cSceneWindow::hidingStep(dt);
    return fadeTime == 0.0f && own;
}

// ---- Drawing ----

void cMinigame::collectRenderables(renderList& list, RenderContext*& context) {
    if (state() == kShown) {
        offscreenList.clear();
        cSceneWindow::collectRenderables(list, context);
        return;
    }
    // Fading in or out: the minigame stands in the scene's list for its whole subtree, which it
    // draws apart and blends in as one picture.
    list.emplace_back(context, this);
    offscreenList.clear();
    cSceneWindow::collectRenderables(offscreenList, context);
    // The window's own entry must go: render draws this list, so it would call itself without end.
    std::erase_if(offscreenList, [this](const auto& entry) { return entry.second == this; });
}

void cMinigame::render() {
    if (state() == kShown) {
        cSceneWindow::render();
        return;
    }
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    // These entries are kept out of the scene's list, so they are put in drawing order here.
    std::sort(offscreenList.begin(), offscreenList.end(), &cGameScene::renderOrder);
    cDirectGraphics::clear(0, true);
    // The target keeps the largest alpha of what covers each pixel, so overlapping parts do not
    // show through each other once the picture is blended in.
    cDirectGraphics::setSeparateAlphaBlend(true, platform::gfx::kBlendOpMax);
    device->pushRenderTarget(0x00010101u);
    cGameScene::instance()->drawRenderList(offscreenList);
    cDirectGraphics::setSeparateAlphaBlend(false, platform::gfx::kBlendOpAdd);
    if (cDirectGraphicsTexture* picture = device->popRenderTarget()) picture->bind(0);
    // Drawing the subtree may leave a clip rectangle or world matrix behind, which would cut or
    // shift the full-screen quad.
    device->setScissor(false, nullptr);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    device->screenQuad().fillScreen(fadeColor);
}
