// The game_ script functions. Each reads its arguments after the shared check, acts on
// the current game state and, where it has one, on the game panel or the current location; with no
// game state, panel or location to act on it does nothing (and answers 0 or "" when it answers).
#include "game/GameBindings.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cWin32Data.h"
#include "core/SaturatingMath.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/BindingArgs.h"
#include "game/cFoundWindow.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "game/cLocationState.h"
#include "game/cTextFrame.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/cAchivementsManager.h"
#include "screens/cBonusItemsPopup.h"
#include "screens/cEventReporter.h"
#include "screens/cGameMenuWindow.h"
#include "screens/cToastWindow.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

using namespace bindings;

namespace {

cGame* game() { return cGame::instance(); }
cGameState* state() { return cGameState::current(); }
cGamePanel* panel() { return cGamePanel::instance(); }
cGameLocation* currentLocation() {
    const cGame* g = game();
    return g ? g->currentLocation() : nullptr;
}

// The result tells whether the list changed. Callers use it to raise change flags or announce
// something only for a name that is really new.
bool addUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) != list.end()) return false;
    list.push_back(name);
    return true;
}

bool removeFirst(std::vector<std::string>& list, const std::string& name) {
    const auto found = std::find(list.begin(), list.end(), name);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// ---- Variables and one-shot events ----

void gameSetVar(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    // Variables and events are read and written under the state's lock. It is recursive, so a
    // thread that already holds it can enter here again without blocking itself.
    std::lock_guard<std::recursive_mutex> guard(s->lock());
    s->variables[NameId(text(call, 1).c_str())][text(call, 2)] = text(call, 3);
}

void gameGetVar(cScriptCall* call) {
    cGameState* s = state();
    // The script expects one result, so an empty text is pushed even when there is no state.
    if (!s) return pushText(call, std::string());
    // The value is copied out inside the inner scope, so the lock is already released when the
    // result is pushed to the script.
    std::string value;
    {
        std::lock_guard<std::recursive_mutex> guard(s->lock());
        // An absent variable is created empty, and so saved.
        value = s->variables[NameId(text(call, 1).c_str())][text(call, 2)];
    }
    pushText(call, value);
}

// There is one text per event name, so a second call for the same event replaces the first.
void gameSetEvent(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    std::lock_guard<std::recursive_mutex> guard(s->lock());
    s->gameEvents[text(call, 1)] = text(call, 2);
}

void gameComicsRun(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    // The event text is stored before anything is fired, so that it is in place when the end comes
    // at once below. Pages are added behind those still queued; a call without pages therefore
    // fires only when the queue was empty too.
    s->gameEvents["on_end_comics"] = text(call, 1);
    for (const std::string& page : texts(call, 2)) s->comicsPages.push_back(page);
    // No page to show: no comics window opens, so the end comes now for whoever waits for it.
    if (s->comicsPages.empty())
        if (cGame* g = game()) g->fireGameEvent("on_end_comics");
}

// ---- Game flow and locations ----

void gameRestart(cScriptCall*) {
    // This only leaves a request in the state; nothing is torn down while the calling script is
    // still running.
    if (cGameState* s = state()) s->restartRequested = true;
}

// A running game handles the restart itself. Only without one is the location's stored state
// dropped directly.
void gameRestartLoc(cScriptCall* call) {
    if (cGame* g = game()) return g->restartLocation(text(call, 1));
    if (cGameState* s = state()) s->forgetLocation(text(call, 1));
}

// Without a name the answer is the current location's handle, with a name that location's handle.
// 0 stands for no game or no current location.
void gameGetLocation(cScriptCall* call) {
    const cGame* g = game();
    if (!g) return pushInteger(call, 0);
    if (count(call) == 0) {
        const cGameLocation* location = g->currentLocation();
        return pushInteger(call, location ? location->handle() : 0);
    }
    pushInteger(call, g->handleOfLocation(NameId(text(call, 1).c_str())));
}

void gameToMainMenu(cScriptCall*) {
    if (cGame* g = game()) g->returnToMainMenu();
}

// The script's flag means disabled, so it is inverted here: 1 turns the location off and 0 turns
// it on again.
void gameDisable(cScriptCall* call) {
    if (cGameLocation* location = currentLocation()) location->setEnabled(!flag(call, 1));
}

void gameIsFreezed(cScriptCall* call) {
    const cGameLocation* location = currentLocation();
    pushFlag(call, location && location->isFrozen());
}

// The lock is only set here; no function in these tables takes it off again.
void gameMouseLock(cScriptCall*) {
    if (cGame* g = game()) g->setClickLock(true);
}

// The saved state of the location is edited; the location, when it is open, changes at once as
// well, so that its next store keeps the change.
void editObjects(cScriptCall* call, bool visibility) {
    cGame* g = game();
    // Both the game and its state are required before any argument is used, so a call without them
    // edits nothing.
    if (!g || !state()) return;
    const std::string name = text(call, 1);
    const bool on = flag(call, 2);
    const std::vector<std::string> paths = texts(call, 3);
    // Holding the shared pointer keeps the saved record alive through the loop, whatever else
    // happens to the game's own reference.
    const std::shared_ptr<cLocationState> saved = g->ensureLocationState(name);
    for (const std::string& path : paths) {
        if (visibility)
            saved->setObjectVisible(ObjectPath(path), on);
        else
            saved->setObjectEnabled(ObjectPath(path), on);
    }
    if (cGameLocation* open = g->locationByHandle(g->handleOfLocation(NameId(name.c_str())))) {
        for (const std::string& path : paths) {
            if (visibility)
                open->showObject(on, path);
            else
                open->enableObject(on, path);
        }
    }
}

// The flag passed on selects what is edited: false the enabled state, true the visibility. Both
// functions share the argument order of location, flag and then paths.
void gameEnableObject(cScriptCall* call) { editObjects(call, false); }
void gameShowObject(cScriptCall* call) { editObjects(call, true); }

// ---- Movies, music, dialogs, message box and reports ----

void gameMovie(cScriptCall* call) {
    // The movie name stays in the state until the location is ready for it. It plays at once only
    // when the current location exists and is visible.
    cGameState* s = state();
    cGame* g = game();
    if (!s || !g) return;
    // Without a visible location the next location to run plays it.
    s->pendingMovie = text(call, 1);
    const cGameLocation* location = g->currentLocation();
    if (location && location->isVisible()) g->playMovie(s->pendingMovie);
}

void gameMusic(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string location = text(call, 1);
    const std::string track = text(call, 2);
    // A missing third argument means play, so the usual two-argument call sets the location's
    // track. An explicit 0 asks for the track to be played once instead.
    const bool play = count(call) < 3 || flag(call, 3);
    const cGameLocation* current = currentLocation();
    const bool isCurrent = current && current->name() == NameId(location.c_str());
    // Playing once makes sense only in the location the player is in, so for any other location
    // the call ends here. Setting a track is allowed for every location.
    if ((!play && !isCurrent) || track.empty()) return;
    cResourceHandle<cSoundResource> sound;
    sound.acquire(NameId(track.c_str()));
    cSndChannel& music = cSnd::instance()->musicChannel();
    if (play) {
        // The track is recorded even if the sound could not be loaded or the location is not the
        // current one; only the immediate start depends on both.
        s->locationState(NameId(location.c_str()))->musicTrack = track;
        if (isCurrent && sound) music.play(sound.get(), false);
        return;
    }
    // Once, without changing the location's own track.
    if (!sound || music.isPlaying(sound.get())) return;
    // The instance is set not to loop before it starts. While sound is switched off it is started
    // and then paused, rather than not being created.
    if (cSndInstance* instance = music.createInstance(sound.get())) {
        instance->setLoop(false);
        instance->play();
        if (!cSnd::instance()->isEnabled()) instance->pause();
    }
}

// The box is first stored as pending. With a current location, or with no game at all, it stays
// there to be shown later; a game without a current location shows it at once.
void gameMessageBox(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    s->pendingMessageBox = PendingMessageBox{text(call, 1), text(call, 2), flag(call, 3)};
    cGame* g = game();
    if (!g || g->currentLocation()) return;
    g->showPendingMessageBox();
    // Cleared after showing, so that the same box is not still pending when a location comes up.
    s->pendingMessageBox = PendingMessageBox();
}

// Two arguments name the location and the dialog; a single one is the dialog, queued for the
// current location. Without a current location there is nothing to file it under, so it is logged
// and dropped.
void gameAddDialog(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    if (count(call) >= 2) {
        s->dialogQueue.emplace_back(text(call, 1), text(call, 2));
        return;
    }
    const cGameLocation* location = currentLocation();
    if (!location) {
        VLOG(kLogNotice, "game_add_dialog: no current location for the dialog '%s'; ignored\n", text(call, 1).c_str());
        return;
    }
    s->dialogQueue.emplace_back(location->name().toString(), text(call, 1));
}

void gameReport(cScriptCall* call) {
    // Without a registered sink nothing is looked up or reported.
    if (!cEventReporter::activeSink) return;
    cEventReporter::activeSink->report(text(call, 1), text(call, 2));
}

// ---- Inventory, found items and collectibles ----

void gameUpdateInventory(cScriptCall* call) {
    cGameState* s = state();
    const std::string item = text(call, 1);
    const int delta = integer(call, 2);
    // The count changes by delta whether the strip is there or not; 0 or less removes the item.
    if (cGamePanel* p = panel()) {
        // With a panel the strip makes the change, so that the display and the count are handled
        // in one place. The state is edited directly only when there is no strip.
        p->strip().changeCount(item, delta);
    } else if (s) {
        std::lock_guard<std::recursive_mutex> guard(s->lock());
        // The sum stops at the integer limits instead of wrapping, so a huge delta cannot turn a
        // positive count negative. Holding 3 with a delta of -5 gives -2, which takes the removing
        // branch.
        const int now = saturatingAdd(s->itemCount(item), delta);
        if (now > 0)
            s->setItemCount(item, now, false);
        else
            s->setItemCount(item, 0, true);
    }
}

// The strip is asked, not the state, so without a panel the answer is 0 whatever the saved counts
// say.
void gameInInventory(cScriptCall* call) {
    const cGamePanel* p = panel();
    pushFlag(call, p && p->strip().has(text(call, 1), integer(call, 2)));
}

void gameInventoryItem(cScriptCall* call) {
    const cGamePanel* p = panel();
    pushText(call, p ? p->strip().heldName() : std::string());
}

void gameReleaseInventory(cScriptCall*) {
    if (cGamePanel* p = panel()) p->strip().select(nullptr);
}

// Sets an absolute count, where game_update_inventory adds a difference. It writes to the state
// alone and does not go through the strip.
void gameSetItemCount(cScriptCall* call) {
    if (cGameState* s = state()) s->itemCounts[text(call, 1)] = integer(call, 2);
}

void gameItemsFound(cScriptCall* call) {
    // This function owns the window until the scene takes it through queueAttach. Every path has
    // to end in either that call or the delete at the bottom.
    auto* window = new cFoundWindow(NameId("item_found"), nullptr);
    for (const std::string& item : texts(call, 1)) window->addItem(item);
    window->show();
    // An open in-game menu stays on top of the modal stack, over the window.
    cGameScene* scene = cGameScene::instance();
    if (cGameMenuWindow* menu = cGameMenuWindow::openMenu()) {
        // Removing the menu and pushing it again moves it to the end of the modal stack, above the
        // window just shown.
        scene->removeModal(menu);
        scene->pushModal(menu);
    }
    const cGame* game = cGame::instance();
    cGameLocation* location = game ? game->currentLocation() : nullptr;
    const cWin32Data* app = cWin32Data::instance();
    // With no location to hang the window on, or with the application about to quit, it is
    // destroyed here instead of being queued.
    if (location && !(app && app->isQuitRequested()))
        scene->queueAttach(window, location, cSharedPtr<cDelegateBase>());
    else
        delete window;
}

void gameAddSkull(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string name = text(call, 1);
    // A skull found before ends the call, so it is neither marked as new nor announced a second
    // time.
    if (!addUnique(s->foundSkulls, name)) return;
    addUnique(s->newSkulls, name);
    static const char* const kSpecial[] = {"skull_2", "skull_18", "skull_19", "skull_20", "skull_25"};
    // All five special skulls have to be in the found list, in any order. The test runs after the
    // new name was added, so the skull that completes the set counts at once.
    const bool all = std::all_of(std::begin(kSpecial), std::end(kSpecial), [s](const char* skull) {
        return std::find(s->foundSkulls.begin(), s->foundSkulls.end(), skull) != s->foundSkulls.end();
    });
    if (all) cAchivementsManager::instance()->addAchievement("gambler");
    announceSkull(name);
}

void gameBonusMax(cScriptCall* call) {
    if (cGameState* s = state()) s->bonusMax = integer(call, 1);
}

void gameBonusFound(cScriptCall*) {
    cGameState* s = state();
    if (!s) return;
    // The counter stops at the largest integer instead of wrapping to a negative number.
    s->bonusFound = saturatingAdd(s->bonusFound, 1);
    announceBonusItem();
}

// ---- Hidden-object set-up ----

cIspyState* ispyRecord(cScriptCall* call) {
    cGameState* s = state();
    // Looking up a scene creates its record when there is none, so set-up calls may come in any
    // order and before the scene is opened. Null means only that there is no game state.
    return s ? &s->hiddenObjectScenes[text(call, 1)] : nullptr;
}

void gameAddItems(cScriptCall* call) {
    cIspyState* record = ispyRecord(call);
    if (!record) return;
    bool added = false;
    // addUnique has to stand on the left of the ||. The other way round, the first marker added
    // would short-circuit the rest and they would be skipped.
    for (const std::string& marker : texts(call, 2)) added = addUnique(record->itemMarkers, marker) || added;
    // state() needs no check here, because ispyRecord gives a record only when a state exists.
    if (added) state()->hiddenObjectsChanged = true;
}

void gameIspyType(cScriptCall* call) {
    cIspyState* record = ispyRecord(call);
    if (!record) return;
    record->type = text(call, 2);
    state()->hiddenObjectsChanged = true;
}

// Naming the scene alone selects the default effect, which also undoes an earlier choice. The
// change flag is not raised for the effect or for the field.
void gameIspyEffect(cScriptCall* call) {
    if (cIspyState* record = ispyRecord(call))
        record->collectEffect = count(call) >= 2 ? text(call, 2) : std::string("ispy_collect_default");
}

void gameSetIspyField(cScriptCall* call) {
    if (cIspyState* record = ispyRecord(call)) record->field = text(call, 2);
}

// Replaces the whole list, where gameAddItems extends one. The names a, b, a leave a and b, and a
// call with just the scene name empties the list.
void gameSetInteractives(cScriptCall* call) {
    cIspyState* record = ispyRecord(call);
    if (!record) return;
    record->interactives.clear();
    for (const std::string& name : texts(call, 2)) addUnique(record->interactives, name);
    state()->hiddenObjectsChanged = true;
}

void gameRemoveInteractives(cScriptCall* call) {
    cIspyState* record = ispyRecord(call);
    if (!record) return;
    bool removed = false;
    // As in gameAddItems, the call comes before the || so that every name is tried even after one
    // was removed.
    for (const std::string& name : texts(call, 2)) removed = removeFirst(record->interactives, name) || removed;
    if (removed) state()->hiddenObjectsChanged = true;
}

// ---- Hints, panel and interface ----

void gameAddHint(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const int given = count(call);
    // The script passes the number second, but addHint takes it third, so arguments 2 and 3 change
    // places. The last two are optional: with four arguments given they become an empty text and
    // 0.
    s->addHint(text(call, 1), text(call, 3), integer(call, 2), text(call, 4), given > 4 ? text(call, 5) : std::string(),
               given > 5 ? integer(call, 6) : 0);
}

void gameRemoveHint(cScriptCall* call) {
    if (cGameState* s = state()) s->removeHint(text(call, 1), integer(call, 2));
}

void gameSetHint(cScriptCall* call) {
    // The charge is a fraction of full: out of range it is held at empty or full, NaN reads as empty.
    if (cGameState* s = state()) s->hintClock = clampedFloat(number(call, 1), 0.0f, 1.0f, 0.0f);
}

// A window that is closing can still be visible, so the state is tested as well; only one that is
// opening or open counts.
bool isShowingOrShown(const cSceneWindow& window) {
    return window.isVisible() && (window.state() == cSceneWindow::kShowing || window.state() == cSceneWindow::kShown);
}

// The wish is stored in every case. The panel's button is touched only while the panel is opening
// or open.
void gameHintsShow(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    s->hintButtonShown = flag(call, 1);
    cGamePanel* p = panel();
    if (p && isShowingOrShown(*p)) p->setHintsVisible(s->hintButtonShown);
}

void gamePanel(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const bool show = flag(call, 1);
    s->panelShown = show;
    cGamePanel* p = panel();
    // When the panel already is as wanted, show or close is not called again; only the stored flag
    // is updated.
    if (!p || p->isVisible() == show) return;
    if (show)
        p->show();
    else
        p->close();
}

void gamePanelEnable(cScriptCall* call) {
    if (cGamePanel* p = panel()) p->setEnabled(flag(call, 1));
}

// Leaving out the action means add. With a panel the request goes to it; otherwise the state's
// table is edited here, and an action other than add or remove does nothing.
void gamePanelSpecial(cScriptCall* call) {
    const std::string name = text(call, 1);
    const std::string action = count(call) >= 2 ? text(call, 2) : std::string("add");
    if (cGamePanel* p = panel()) return p->setSpecial(action, name);
    cGameState* s = state();
    if (!s) return;
    if (action == "add")
        s->specialPanelModes[name] = true;
    else if (action == "remove")
        s->specialPanelModes.erase(name);
}

void gameInvPanel(cScriptCall* call) {
    if (cGamePanel* p = panel()) p->showStrip(flag(call, 1), 10000.0f);
}

void gameSpecialHandlers(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    bool added = false;
    // The order around the || keeps every name being added. The panel is refreshed once after the
    // loop, and only if some name was new.
    for (const std::string& name : texts(call, 1)) added = addUnique(s->specialHandlers, name) || added;
    if (added)
        if (cGamePanel* p = panel()) p->refreshSpecialHandlers();
}

void gameAddMessages(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    // Names are queued as given, repeats included, so the same message can wait more than once.
    for (const std::string& name : texts(call, 1)) s->messages.push_back(name);
}

void gameMinigamePanel(cScriptCall* call) {
    if (cGameState* s = state()) s->minigamePanel = text(call, 1);
}

void gameReplaceCursor(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string replacement = text(call, 2);
    // An empty replacement removes the entry, which gives the cursor back its own look; otherwise
    // a later call for the same cursor overwrites the earlier one.
    if (replacement.empty())
        s->cursorReplacements.erase(text(call, 1));
    else
        s->cursorReplacements[text(call, 1)] = replacement;
}

// The two effects are independent: a panel without the note object can still play the animation,
// and without a second argument only the note changes.
void gameDiary(cScriptCall* call) {
    cGamePanel* p = panel();
    if (!p) return;
    if (cGameObject* note = p->findByMarker(std::string("note"))) note->setEnabled(flag(call, 1));
    if (count(call) >= 2) p->playPanelAnimation(text(call, 2));
}

void gameShowTooltip(cScriptCall* call) {
    cGameLocation* location = currentLocation();
    // Two arguments are the least that works: the target and one text. This also keeps the number
    // of choices below from being 0, which the remainder would divide by.
    if (!location || count(call) < 2) return;
    // While a sub-location is opening or open, the target is looked up in the innermost open
    // location instead, since that is the one in front of the player.
    if (cGameLocation* sub = location->subLocation(); sub && isShowingOrShown(*sub))
        location = cGameLocation::innermostOpenLocation(location);
    cGameObject* target = location->findObject(text(call, 1));
    // One of the texts is picked at random. With four arguments there are three choices, the
    // remainder is 0 to 2, and the text comes from position 2, 3 or 4.
    const int choices = count(call) - 1;
    const std::string chosen = text(call, 2 + std::rand() % choices);
    cTextFrame* frame = cTextFrame::current();
    // A frame that is fully shown is reused and only gets the new text. One in any other state is
    // left alone and a new frame is made.
    const bool fresh = !frame || frame->state() != cSceneWindow::kShown;
    if (fresh) {
        frame = new cTextFrame(NameId("text_frame"), nullptr);
        frame->show();
    }
    // A leading # marks literal text: "#Hello" shows Hello. Anything else is an id for the text
    // lookup and is shown for half as long.
    if (!chosen.empty() && chosen[0] == '#')
        frame->showText(utf8ToWide(chosen.substr(1)), target, 10.0f);
    else
        frame->showTextId(NamePath(chosen), target, 5.0f);
    // Only a new frame is handed to the scene, because a reused one was attached by an earlier
    // call. It goes under the camera, or under the scene's root when there is no camera.
    if (fresh) {
        cGameScene* scene = cGameScene::instance();
        cGameObject* camera = scene->camera();
        scene->queueAttach(frame, camera ? static_cast<cGameObject*>(camera) : &scene->root(),
                           cSharedPtr<cDelegateBase>());
    }
}

void gameToast(cScriptCall* call) {
    const std::string style = count(call) >= 2 ? text(call, 2) : std::string("toast_common");
    cToastWindow* toast = cToastWindow::enqueue(NameId(style.c_str()));
    if (!toast) return;  // logged: the style has no scene
    // Script names are short and completed here: "saved" becomes the text id default\toast\saved.
    const NamePath id("default\\toast\\" + text(call, 1));
    toast->properties().find("text_id")->setValue(&id);
}

// game_new_game (no arguments): the main menu's new game, for scripts that play the game through
// without the menu (the sample's debug script): the difficulty question when none was chosen, then
// play.
void gameNewGame(cScriptCall* /*call*/) {
    if (cGame* g = game()) g->startNewGame();
}

// The game's binding order, split where game_location_run goes.
const BindingEntry kBeforeLocationRun[] = {
    {"game_comics_run", "s*", gameComicsRun},
};

// Entries are registered from top to bottom, so a new function's place in the table matters. In a
// signature the letters after the bar are optional: "siss|si" needs four arguments and accepts two
// more. A misfit is only logged, so each function still has to cope with default values.
const BindingEntry kAfterLocationRun[] = {
    {"game_add_items", "s*", gameAddItems},
    {"game_ispy_type", "ss", gameIspyType},
    {"game_ispy_effect", "s|s", gameIspyEffect},
    {"game_set_interactives", "s*", gameSetInteractives},
    {"game_remove_interactives", "s*", gameRemoveInteractives},
    {"game_add_dialog", "s|s", gameAddDialog},
    {"game_set_event", "ss", gameSetEvent},
    {"game_items_found", "s*", gameItemsFound},
    {"game_inventory_item", "", gameInventoryItem},
    {"game_update_inventory", "si", gameUpdateInventory},
    {"game_in_inventory", "si", gameInInventory},
    {"game_get_location", "|s", gameGetLocation},
    {"game_get_var", "ss", gameGetVar},
    {"game_set_var", "sss", gameSetVar},
    {"game_mouse_lock", "", gameMouseLock},
    {"game_restart_loc", "s", gameRestartLoc},
    {"game_disable", "b", gameDisable},
    {"game_movie", "s", gameMovie},
    {"game_enable_object", "sb*", gameEnableObject},
    {"game_show_object", "sb*", gameShowObject},
    {"game_minigame_panel", "s", gameMinigamePanel},
    {"game_add_hint", "siss|si", gameAddHint},
    {"game_remove_hint", "si", gameRemoveHint},
    {"game_panel", "b", gamePanel},
    {"game_panel_enable", "b", gamePanelEnable},
    {"game_panel_special", "s|s", gamePanelSpecial},
    {"game_inv_panel", "b", gameInvPanel},
    {"game_diary", "b|s", gameDiary},
    {"game_restart", "", gameRestart},
    {"game_music", "ss|b", gameMusic},
    {"game_hints_show", "b", gameHintsShow},
    {"game_set_hint", "n", gameSetHint},
    {"game_to_main_menu", "", gameToMainMenu},
    {"game_bonus_max", "i", gameBonusMax},
    {"game_bonus_found", "", gameBonusFound},
    {"game_set_item_count", "si", gameSetItemCount},
    {"game_set_ispy_field", "ss", gameSetIspyField},
    {"game_release_inventory", "", gameReleaseInventory},
    {"game_message_box", "ss|b", gameMessageBox},
    {"game_special_handlers", "*", gameSpecialHandlers},
    {"game_show_tooltip", "ss*", gameShowTooltip},
    {"game_add_messages", "*", gameAddMessages},
    {"game_add_skull", "s", gameAddSkull},
    {"game_toast", "s|s", gameToast},
    {"game_is_freezed", "", gameIsFreezed},
    {"game_replace_cursor", "ss", gameReplaceCursor},
    {"game_report", "ss", gameReport},
    {"game_new_game", "", gameNewGame},
};

}  // namespace

// The caller runs this once for each part and registers game_location_run in between. Any run
// value other than the first one selects the second table.
void registerGameBindings(cScriptServer& server, GameBindingRun run) {
    if (run == kGameBindingsBeforeLocationRun)
        registerTable(server, kBeforeLocationRun, std::size(kBeforeLocationRun));
    else
        registerTable(server, kAfterLocationRun, std::size(kAfterLocationRun));
}
