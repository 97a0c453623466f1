// The extras room: its buttons, the hover hints and the start of the extra game.
#include "screens/cExtraRoomWindow.h"

#include "app/cResource.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/Math.h"
#include "core/Values.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cTextFrame.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/cMessageBox.h"
#include "screens/cPapercraftWindow.h"
#include "screens/cSoundtrackWindow.h"
#include "screens/cWallpaperWindow.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

const NameId& exitEvent() {
    static const NameId id("on_exit");
    return id;
}
const NameId& playExtraEvent() {
    static const NameId id("on_play_extra");
    return id;
}

cSharedPtr<cDelegateBase> handler(cExtraRoomWindow* owner, void (cExtraRoomWindow::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

void fire(cGameObject* sender, const NameId& event) {
    // An entry can exist with an empty delegate, as the constructor below sets up, so both the
    // entry and its content are tested.
    const auto found = sender->events().find(event);
    if (found != sender->events().end() && found->second) found->second->invoke<cGameObject::HandlerSignature>(sender);
}

std::u16string text(const char* id) {
    cTextManager* texts = cTextManager::instance();
    return texts ? texts->getText(NamePath(id)) : std::u16string();
}

}  // namespace

cExtraRoomWindow::cExtraRoomWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    // Both entries start empty, so a handler given by the opener must be set after construction or
    // it would be overwritten here.
    setEventHandler(exitEvent(), cSharedPtr<cDelegateBase>());
    setEventHandler(playExtraEvent(), cSharedPtr<cDelegateBase>());
    initFromSceneDescription(*this, scene);
    // A marker that is not found leaves a null in the list, which handleInput() skips. The exit
    // button is not listed and so has no hint.
    for (const char* marker : {"wallpaper", "playextra", "sound", "diy"})
        m_hoverButtons.push_back(findByMarker(std::string(marker)));
    static const NameId click("on_click");
    setChildEventHandler(NameId("wallpaper"), click, handler(this, &cExtraRoomWindow::openWallpapers));
    setChildEventHandler(NameId("playextra"), click, handler(this, &cExtraRoomWindow::playExtraGame));
    setChildEventHandler(NameId("sound"), click, handler(this, &cExtraRoomWindow::openSoundtrack));
    setChildEventHandler(NameId("diy"), click, handler(this, &cExtraRoomWindow::openPapercraft));
    setChildEventHandler(NameId("exit"), click, handler(this, &cExtraRoomWindow::onExit));
}

cExtraRoomWindow::~cExtraRoomWindow() = default;

bool cExtraRoomWindow::handleInput() {
    for (cGameObject* button : m_hoverButtons) {
        // The first button hit wins. The text id is built from the object's own name, not from the
        // marker it was found by, and with no button hit the last hint is left as it is.
        if (button && button->hitTestPointer()) {
            setHint(button, "hints\\premium_menu\\" + button->name().toString());
            break;
        }
    }
    return cModalWindow::handleInput();
}

void cExtraRoomWindow::close() {
    // Hiding starts before the event is fired, so a handler that brings the hub back finds this
    // room already closing.
    cModalWindow::close();
    fire(this, exitEvent());
}

void cExtraRoomWindow::setHint(cGameObject* target, const std::string& textId) {
    cTextFrame* frame = cTextFrame::current();
    // handleInput() repeats its request for as long as the pointer rests on a button; this test
    // stops the frame from being set up again each time. Once the frame has gone, the same id
    // opens a new one.
    if (frame && m_hintTextId == textId) return;
    m_hintTextId = textId;
    if (textId.empty()) {
        if (frame) frame->close();
        return;
    }
    // A frame that is neither showing nor shown, such as one on its way out, is not reused; a new
    // one takes its place.
    if (!frame || (frame->state() != kShowing && frame->state() != kShown)) {
        frame = new cTextFrame(NameId("text_frame"), nullptr);
        frame->show();
        frame->setSort(110, true);
        cGameScene* scene = cGameScene::instance();
        scene->queueAttach(frame, scene->camera(), cSharedPtr<cDelegateBase>());
    }
    // Off screen until the frame places itself beside the pointer on its next update.
    cMatrix far;
    far.makeTranslation(cVec3(-1000.0f, -1000.0f, -1000.0f));
    frame->transform().setWorldMatrix(far);
    frame->showTextId(NamePath(textId.c_str()), target, 5.0f);
    frame->animations().applyMotion(true);
}

void cExtraRoomWindow::openWindow(cSceneWindow* window) {
    // The window was created without a parent; the queued request hangs it under the camera.
    window->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(window, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cExtraRoomWindow::openWallpapers(cGameObject*) {
    // Closes the hint first so that it does not stay up over the new window.
    setHint(nullptr, std::string());
    openWindow(new cWallpaperWindow(NameId("wallpaper"), nullptr));
}

void cExtraRoomWindow::openPapercraft(cGameObject*) {
    setHint(nullptr, std::string());
    openWindow(new cPapercraftWindow(NameId("papercraft"), nullptr));
}

void cExtraRoomWindow::openSoundtrack(cGameObject*) {
    setHint(nullptr, std::string());
    openWindow(new cSoundtrackWindow(NameId("game_music"), nullptr));
}

void cExtraRoomWindow::playExtraGame(cGameObject*) {
    setHint(nullptr, std::string());
    cGameState* state = cGameState::current();
    // Without a game state the pointer is null, and the player gets the same message as before
    // completion.
    std::map<std::string, std::string>* global = state ? &state->variables[NameId("global")] : nullptr;
    if (!global || !parseBool((*global)["game_complete"])) {
        cMessageBox::showOk(text("extra_game_title"), text("extra_game_message"), cSharedPtr<cDelegateBase>());
        return;
    }
    // The coming close must not bring the hub back: the game takes over.
    setEventHandler(exitEvent(), cSharedPtr<cDelegateBase>());
    // Fired before close() so that the hub can put itself away while this room's "on_exit" is
    // already empty and cannot call it back.
    fire(this, playExtraEvent());
    close();
    const bool extraGame = parseBool((*global)["extra_game"]);
    const bool restart = parseBool((*global)["restart_extra_game"]);
    // Only a run already under way with no restart asked for keeps its state. With "extra_game"
    // true and "restart_extra_game" false the block is skipped; other combinations start afresh.
    if (!extraGame || restart) {
        // These are copies, not references, because reset() comes before they are written back.
        // Completion marks and diary pages are what this block carries over into the new run.
        const std::string complete = (*global)["game_complete"];
        const std::string extraComplete = (*global)["extra_game_complete"];
        const std::vector<std::string> pages = state->diaryPages;
        state->reset();
        state->diaryPages = pages;
        // The variables are looked up again after reset() instead of going through the pointer
        // taken before it.
        std::map<std::string, std::string>& fresh = state->variables[NameId("global")];
        fresh["game_complete"] = complete;
        fresh["extra_game_complete"] = extraComplete;
        fresh["extra_game"] = "true";
        cGame* game = cGame::instance();
        cScriptState* script = game && game->mainScript() ? game->mainScript()->getState() : nullptr;
        // The script hook is optional, and it runs after the carried-over values are in place, so
        // the script can read them. Clearing the stack drops whatever the call left there.
        if (script && script->hasFunction("onExtraGame")) {
            script->call("onExtraGame");
            script->clearStack();
        }
    }
    // Reached on both paths: a continued run also goes through startNewGame(), only with its state
    // untouched.
    if (cGame* game = cGame::instance()) game->startNewGame();
}

void cExtraRoomWindow::onExit(cGameObject*) {
    // Closing fires "on_exit" first, so the opener's handler has run before the music is
    // requested, and it runs even if there is no sound.
    close();
    cSnd* snd = cSnd::existing();
    if (!snd || !cSnd::isAlive()) return;
    cResourceHandle<cSoundResource> music;
    music.acquire(NameId("track00menu"));
    if (music) snd->musicChannel().play(music.get(), false);
}
