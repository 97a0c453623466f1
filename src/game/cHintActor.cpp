// cHintActor: the hint button's charge, states, modes, pointer states and presses, and its factory
// registration.
#include "game/cHintActor.h"
#include "screens/cAchivementsManager.h"

#include <algorithm>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/SaturatingMath.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cTextFrame.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// The map is keyed by the address of the text, not by its letters, so callers must pass string
// literals: a buffer refilled with other text would get back the name first stored for that
// address. The reference stays valid, as map entries do not move.
const NameId& id(const char* text) {
    // The few animation names of the button, interned once each.
    static std::map<const char*, NameId> ids;
    auto found = ids.find(text);
    if (found == ids.end()) found = ids.emplace(text, NameId(text)).first;
    return found->second;
}

// The object's own property wins over the fallback. The entry is looked up first because the
// result of find is dereferenced without a test.
void acquireSound(cResourceHandle<cSoundResource>& handle, const cGameObject& owner, const char* property,
                  const char* fallback) {
    std::string name = fallback;
    if (owner.properties().entries().count(NameId(property))) owner.properties().find(property)->getString(name);
    handle.acquire(NameId(name.c_str()));
}

// Whether the game is free for the player (no game object counts as free).
bool gameIdle() {
    const cGame* game = cGame::instance();
    return !game || game->isIdle();
}

}  // namespace

cHintActor::cHintActor(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {}

cHintActor::~cHintActor() = default;

const NameId& cHintActor::key() {
    static const NameId k("hint_actor");
    return k;
}

const NameId& cHintActor::typeId() const { return key(); }

void cHintActor::onLoaded() {
    cGeometry::onLoaded();
    acquireSound(m_activateSound, *this, "snd_activate", "hint_activation");
    acquireSound(m_readySound, *this, "snd_ready", "hint_charged");
    acquireSound(m_deniedSound, *this, "snd_denied", "hint_denied");
}

float cHintActor::chargeTimeFor(int difficulty) {
    static const float kSeconds[] = {60.0f, 120.0f, 180.0f};
    // The clamp keeps the index inside the table: the unset difficulty of a new game, -1, gives 60
    // seconds, and 5 would give 180.
    return kSeconds[std::clamp(difficulty, 0, 2)];
}

void cHintActor::playSound(cSoundResource* sound) const {
    if (sound && cSnd::instance()) cSnd::instance()->soundChannel().play(sound, false);
}

void cHintActor::setState(int state) {
    // Setting the state the button is in already does nothing, so callers may repeat a request
    // without restarting animations or sounds.
    if (state == m_state) return;
    m_state = state;
    switch (state) {
        case kDisabled:
            animations().play(id("hint_disabled"));
            // Clearing the mode lets a later setMode(kHintMode) play "hint_enable" again.
            // kDisabledKeepMode skips this, so the same call would then find the mode unchanged
            // and do nothing.
            setMode(kNoMode);
            break;
        case kDisabledKeepMode:
            animations().play(id("hint_disabled"));
            break;
        case kCharging:
            animations().play(id("hint_charge"));
            animations().play(id("hint_progress"));
            // Started and stopped at once: update places this animation itself with setProgress,
            // from the hint clock.
            animations().stop(id("hint_progress"));
            break;
        case kCharged:
            // The clock must be full here, because update sends a charged button back to charging
            // as soon as it finds the clock below 1.
            if (cGameState* game = cGameState::current()) game->hintClock = 1.0f;
            animations().stop(id("hint_charge"));
            animations().play(id("hint_ready"));
            playSound(m_readySound.get());
            break;
        case kUsing:
            animations().play(id("hint_use"));
            playSound(m_activateSound.get());
            break;
        default:
            break;
    }
}

void cHintActor::setMode(int mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    if (mode == kHintMode) animations().play(id("hint_enable"));
    else if (mode == kSkipMode) animations().play(id("skip_enable"));
}

void cHintActor::recheckIfDisabled() {
    // kDisabledKeepMode is left alone; a button in that state leaves it by setState or reevaluate.
    if (m_state == kDisabled) reevaluate();
}

void cHintActor::reevaluate() {
    const cGameState* game = cGameState::current();
    const int difficulty = game ? game->difficulty : 0;
    m_chargeTime = chargeTimeFor(difficulty);
    // Difficulty 2 and above turns the hint button off whatever the clock says. Without a game
    // state the difficulty counts as 0, so the button charges over 60 seconds.
    if (std::clamp(difficulty, 0, 2) == 2) {
        setState(kDisabled);
        return;
    }
    // Drops a half-finished press, so that a release after this does not count as a click.
    m_mouseState = kMouseIdle;
    setState(game && game->hintClock >= 1.0f ? kCharged : kCharging);
    setMode(kHintMode);
}

void cHintActor::update(float dt) {
    cGeometry::update(dt);
    // The charge stands still while the button is disabled or hidden or the game is busy, and a
    // hint being used waits too.
    if (m_state == kDisabled || !gameIdle() || !isVisible()) return;
    cGameState* game = cGameState::current();
    if (!game) return;
    if (m_state == kCharging) {
        // A charge found out of range (NaN included) charges on from empty.
        game->hintClock = std::min(clampedFloat(game->hintClock, 0.0f, 1.0f, 0.0f) + dt / m_chargeTime, 1.0f);
        // The clock is a fraction of a full charge, not seconds: with a charge time of 60, a step
        // of 0.5 seconds adds 1/120.
        animations().setProgress(id("hint_progress"), game->hintClock);
        if (game->hintClock >= 1.0f) setState(kCharged);
    } else if (m_state == kCharged) {
        // Whoever spends the charge lowers the game's clock; the button follows it here on its
        // next update.
        if (game->hintClock < 1.0f) setState(kCharging);
    } else if (m_state == kUsing) {
        // The hint scene waits for the "hint_use" animation to end, then appears at the position
        // useAt stored. Charging afterwards takes up the clock as it stands.
        if (!animations().isPlaying(id("hint_use"))) {
            if (cGamePanel* panel = cGamePanel::instance())
                panel->showHintScene("hint", cMatrix().makeTranslation(m_usePosition));
            setState(kCharging);
        }
    }
}

bool cHintActor::useAt(const cVec3& position) {
    if (!isVisible()) return false;
    // A request while the button is charging or already in use is accepted but changes nothing, so
    // the position of a hint under way is kept.
    if (m_state == kCharged) {
        m_usePosition = position;
        setState(kUsing);
    }
    return true;
}

bool cHintActor::isPointerOver() { return hitTestPointerBounds(); }

// Steps from idle to over to down and back, one step per call at most. Each step waits for the
// animation of the one before, and the steps are taken in any button state; being charged decides
// just whether the over, leave and down animations play.
bool cHintActor::handleInput() {
    const cWin32Input* input = cWin32Input::instance();
    const bool charged = m_state == kCharged;
    switch (m_mouseState) {
        case kMouseIdle:
            if (!animations().isPlaying(id("mouse_leave")) && !animations().isPlaying(id("mouse_up")) &&
                hitTestPointer()) {
                if (charged) animations().play(id("mouse_over"));
                m_mouseState = kMouseOver;
            }
            break;
        case kMouseOver:
            if (animations().isPlaying(id("mouse_over"))) break;
            if (!hitTestPointer()) {
                if (charged) animations().play(id("mouse_leave"));
                m_mouseState = kMouseIdle;
            } else if (input->isPressed(kMousePrimary)) {
                if (charged) animations().play(id("mouse_down"));
                m_mouseState = kMouseDown;
            }
            break;
        case kMouseDown:
            if (animations().isPlaying(id("mouse_down")) || input->isDown(kMousePrimary)) break;
            animations().play(id("mouse_up"));
            // The pointer state is put back before click runs, so whatever the click sets off
            // finds the button idle. Releasing away from the button cancels the press.
            m_mouseState = kMouseIdle;
            if (hitTestPointer()) click();
            break;
        default:
            break;
    }
    return false;
}

// A charged button goes on to press. In the other states the player gets the text explaining the
// refusal, or nothing when that text is empty.
void cHintActor::click() {
    if (m_state == kCharged) {
        press();
        return;
    }
    const std::u16string& text = cTextManager::instance()->getText(NamePath(std::string("default\\default\\hint_denied")));
    if (text.empty()) return;
    cTextFrame* tooltip = cTextFrame::current();
    // A text frame still showing or shown is reused; one in another state is left and a new one is
    // made.
    if (!tooltip || !(tooltip->state() == cSceneWindow::kShowing || tooltip->state() == cSceneWindow::kShown)) {
        tooltip = new cTextFrame(NameId("text_frame"), nullptr);
        tooltip->show();
        tooltip->setSort(110, true);
    }
    tooltip->transform().setLocalMatrix(cMatrix().makeTranslation({-1000.0f, -1000.0f, -1000.0f}));
    tooltip->showText(text, this, 2.5f);
    tooltip->animations().applyMotion(true);
    cGameScene::instance()->queueAttach(tooltip, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
}

// Reached from click when charged, and directly by users of the interface in any state; the
// refusals below serve the latter. Neither the state nor the clock is changed here: update reacts
// once the clock drops.
void cHintActor::press() {
    if (!gameIdle() || !isVisible()) return;
    switch (m_state) {
        case kCharging:
            animations().play(id("hint_charging"));
            playSound(m_deniedSound.get());
            return;
        case kDisabled:
        case kDisabledKeepMode:
        case kUsing:
            playSound(m_deniedSound.get());
            return;
        case kCharged:
            break;
        default:
            return;
    }
    cGame* game = cGame::instance();
    if (game && game->runningMinigame()) {
        // The minigame's skip decides whether the charge is spent.
        if (cGamePanel* panel = cGamePanel::instance()) panel->fireEvent(NameId("on_skip_mg"));
        game->fireGameEvent("on_skip_mg");
        return;
    }
    // Comes after the minigame branch, so skipping a minigame does not count as a pressed hint for
    // "no_help".
    cAchivementsManager::instance()->applyValue("no_help", "hint_pressed", std::string());
    if (cGamePanel* panel = cGamePanel::instance()) panel->runHint();
    if (game) game->fireGameEvent("on_minigame_won");
}

void registerHintActorType(cGameScene& scene) { scene.registerCreator(cHintActor::key(), &createObject<cHintActor>); }
