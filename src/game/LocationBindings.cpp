// The loc_ and loc_timer_ script functions: objects, animations, sounds, variables and callbacks,
// timers, hidden objects, close-ups and exits of an open location.
#include "game/LocationBindings.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "game/BindingArgs.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "minigames/cMinigame.h"
#include "game/cGamePanel.h"
#include "game/cIspyController.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// The open location named by argument 1; null when there is none.
cGameLocation* locationOf(cScriptCall* call) {
    // Before the game instance exists this gives null too, so callers test the result before they
    // use it.
    const cGame* game = cGame::instance();
    return game ? game->locationByHandle(call) : nullptr;
}

// The caller owns the handle and must keep it in scope for as long as it uses the returned
// pointer. A null result means that there is no sound to play or stop.
cSoundResource* acquireSound(cResourceHandle<cSoundResource>& handle, const std::string& name) {
    handle.acquire(NameId(name.c_str()));
    return handle.get();
}

// A linear search keeps the list free of duplicates and in the order of first insertion.
void addUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void markAmbientDirty() {
    if (cGame* game = cGame::instance()) game->markAmbientDirty();
}

// ---- Objects ----

void applyToObjects(cScriptCall* call, void (cGameLocation::*operation)(bool, const std::string&), bool logMissing) {
    // Shared body of the four object bindings: operation is a member function pointer, called with
    // the flag of argument 2 for each path read at argument 3. Only the two show bindings ask for
    // the log message; enable and fade return quietly when the location is not open.
    cGameLocation* location = locationOf(call);
    if (!location) {
        if (logMissing) VLOG(kLogPlain, "Location not found.\n");
        return;
    }
    const bool flag = bindings::flag(call, 2);
    for (const std::string& path : bindings::texts(call, 3)) (location->*operation)(flag, path);
}

void locShow(cScriptCall* call) { applyToObjects(call, &cGameLocation::showObject, true); }
void locShowSpecial(cScriptCall* call) { applyToObjects(call, &cGameLocation::showObjectSpecial, true); }
void locEnable(cScriptCall* call) { applyToObjects(call, &cGameLocation::enableObject, false); }
void locFade(cScriptCall* call) { applyToObjects(call, &cGameLocation::fadeObject, false); }

// The answer is true only if each path passes the test, and the first failure ends the loop. With
// no paths at all it is true. Without an open location nothing is pushed, so the script gets no
// result rather than false.
void allObjects(cScriptCall* call, bool (cGameLocation::*test)(const std::string&) const) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    bool all = true;
    for (const std::string& path : bindings::texts(call, 2)) {
        if (!(location->*test)(path)) {
            all = false;
            break;
        }
    }
    bindings::pushFlag(call, all);
}

void locIsVisible(cScriptCall* call) { allObjects(call, &cGameLocation::isObjectVisible); }
void locIsEnabled(cScriptCall* call) { allObjects(call, &cGameLocation::isObjectEnabled); }

void locGetObjVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    const cGameObject* object = location->findChildByPath(ObjectPath(bindings::text(call, 2)));
    // A missing object pushes no result, whereas a missing property of an existing object pushes
    // an empty text.
    if (!object) return;
    const auto& entries = object->properties().entries();
    const auto found = entries.find(NameId(bindings::text(call, 3).c_str()));
    std::string text;
    // The entry can exist with a null property pointer, so both are tested before the value is
    // read.
    if (found != entries.end() && found->second) found->second->getString(text);
    bindings::pushText(call, text);
}

void locRemoveItems(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location) return;
    // The pick ray's origin is read once, before the loop, so that all items of one call are
    // placed at the same point.
    const cVec3 at = cGameScene::instance()->pickRay().origin;
    for (const std::string& path : bindings::texts(call, 2)) {
        cGameObject* object = location->findObject(path);
        if (!object) continue;
        // The new world matrix is a plain translation, so it replaces the object's rotation and
        // scale as well as its position.
        cMatrix world;
        world.makeTranslation(at);
        object->transform().setWorldMatrix(world);
        // The object is moved before it is handed to the search. Without a panel or a running
        // search it stays at the new place and is not collected.
        if (cGamePanel* panel = cGamePanel::instance(); panel && panel->ispySearch()) panel->ispySearch()->collect(object);
    }
}

void locAttachCursor(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->attachCursor(bindings::text(call, 2));
}

// Each path is recorded twice over: as text in the game state, under the location's name, and as
// an object in the open location. cAimController reads the same recorded paths to find its extra
// target roots.
void locAddParent(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    std::vector<std::string>& roots = state->interactionRoots[location->name()];
    for (const std::string& path : bindings::texts(call, 2)) {
        cGameObject* object = location->contentRoot()->findChildByPath(ObjectPath(path));
        // A path that leads to no object is not recorded, and one that is already listed is
        // skipped, so repeating the call adds no second root.
        if (!object || std::find(roots.begin(), roots.end(), path) != roots.end()) continue;
        roots.push_back(path);
        location->addInteractionRoot(object);
    }
}

// ---- Animations ----

void locPlayAnim(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->animations().play(NameId(bindings::text(call, 2).c_str()));
}

void locStopAnim(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->animations().stop(NameId(bindings::text(call, 2).c_str()));
}

void locProgressAnim(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    // The float is pushed directly on the script state, so the result count has to be raised by
    // hand; the two lines belong together.
    call->state->pushFloat(location->animations().progress(NameId(bindings::text(call, 2).c_str())));
    ++call->resultCount;
}

void locIsAnimation(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    bindings::pushFlag(call, location->animations().isPlaying(NameId(bindings::text(call, 2).c_str())));
}

void locAnimWait(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    // Only the name is stored here; no animation is started or tested by this call.
    if (location && location->savedState()) location->savedState()->awaitedAnimation = bindings::text(call, 2);
}

// The names are appended to the sequence that is still stored, and then the front of the whole
// list is played. If "a" and "b" are left and the call adds "c", the list becomes a, b, c and "a"
// is played. The callback, in contrast, is replaced.
void locAnimSequence(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    saved.sequenceCallback = bindings::text(call, 2);
    location->callbackRegistered("animation sequence");
    for (const std::string& name : bindings::texts(call, 3)) saved.animationSequence.push_back(name);
    if (!saved.animationSequence.empty()) location->animations().play(NameId(saved.animationSequence.front().c_str()));
}

// Cuts the sequence short by putting its last animation at its end, so the scene shows that
// animation's final state, and then reports the end to the callback. With no sequence stored it
// does nothing, and the callback is not called.
void locAnimSequenceAbort(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    if (saved.animationSequence.empty()) return;
    // The name is taken before the list is cleared, because back() refers to a string inside that
    // list.
    const NameId last(saved.animationSequence.back().c_str());
    location->animations().play(last);
    location->animations().setProgress(last, 1.0f);
    saved.animationSequence.clear();
    // The callback is copied and the stored one cleared before the script runs. The script may
    // then register a new sequence and callback without having them wiped afterwards.
    const std::string callback = saved.sequenceCallback;
    saved.sequenceCallback.clear();
    location->callScript(callback, std::string());
}

// ---- Sounds ----

void playSound(cScriptCall* call, bool restart) {
    // Argument 3 chooses between two ways of playing. If it is set, the name goes into the
    // location's saved playingSounds list and the ambient sound is marked for an update; otherwise
    // the sound is played once on the sound channel. The restart flag matters only for the second
    // way.
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    const std::string name = bindings::text(call, 2);
    if (bindings::flag(call, 3)) {
        // A name that is already listed is not added again, but the ambient sound is marked dirty
        // all the same.
        addUnique(location->savedState()->playingSounds, name);
        markAmbientDirty();
        return;
    }
    cResourceHandle<cSoundResource> sound;
    if (!acquireSound(sound, name)) return;
    cSndChannel& channel = cSnd::instance()->soundChannel();
    // Without restart, a sound that is already playing is left to run on. With it, the sound is
    // stopped first so that the test on the next line can start it from the beginning.
    if (restart && channel.isPlaying(sound.get())) channel.stop(sound.get());
    if (!channel.isPlaying(sound.get())) channel.play(sound.get(), false);
}

void locPlaySnd(cScriptCall* call) { playSound(call, false); }
void locReplaySnd(cScriptCall* call) { playSound(call, true); }

// Counterpart of playSound for both ways of playing: a name in playingSounds is taken off the
// list, and any other name is stopped on the sound channel. One call does one or the other, since
// the first branch returns.
void locStopSnd(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    const std::string name = bindings::text(call, 2);
    std::vector<std::string>& playing = location->savedState()->playingSounds;
    const auto found = std::find(playing.begin(), playing.end(), name);
    if (found != playing.end()) {
        playing.erase(found);
        // The list alone does not silence anything here; the mark tells the game that the list has
        // changed.
        markAmbientDirty();
        return;
    }
    cResourceHandle<cSoundResource> sound;
    if (acquireSound(sound, name)) cSnd::instance()->soundChannel().stop(sound.get());
}

// Speech has its own channel, so it does not pass through the list or the channel that playSound
// uses. It needs an open location but no saved state. A speech that is already playing is not
// started a second time.
void locPlaySpeach(cScriptCall* call) {
    if (!locationOf(call)) return;
    cResourceHandle<cSoundResource> sound;
    if (!acquireSound(sound, bindings::text(call, 2))) return;
    cSndChannel& channel = cSnd::instance()->speechChannel();
    if (!channel.isPlaying(sound.get())) channel.play(sound.get(), false);
}

void locAmbient(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    for (const std::string& name : bindings::texts(call, 2)) addUnique(location->savedState()->ambientSounds, name);
}

// ---- Variables and callbacks ----

void locSetVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    // Variables live in the game state, grouped by location name, and are read and written under
    // the state's lock. Setting a name again overwrites its text.
    std::lock_guard<std::recursive_mutex> guard(state->lock());
    state->variables[location->name()][bindings::text(call, 2)] = bindings::text(call, 3);
}

void locGetVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    std::string value;
    {
        // The lock covers only the lookup and the copy; the push to the script happens after it is
        // released. A variable that was never set is created here with an empty text, so the
        // script receives an empty text.
        std::lock_guard<std::recursive_mutex> guard(state->lock());
        value = state->variables[location->name()][bindings::text(call, 2)];
    }
    bindings::pushText(call, value);
}

void locSetCallback(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    const std::string kind = bindings::text(call, 2);
    const std::string function = bindings::text(call, 3);
    // Maps each callback kind to the saved field that holds its function name. The pointers lead
    // into the location's saved state, so the loop below writes straight to it.
    const std::pair<const char*, std::string*> kinds[] = {
        {"on_click", &saved.onClick},       {"on_inventory", &saved.onInventory}, {"on_exit", &saved.onExit},
        {"on_timeout", &saved.onTimeout},   {"on_ispy_end", &saved.onIspyEnd},    {"on_mouse_up", &saved.onMouseUp},
        {"on_freeze", &saved.onFreeze}};
    for (const auto& [name, field] : kinds) {
        // The names in the table differ, so at most one entry matches. An unknown kind matches
        // none: nothing is stored and the location is not told.
        if (kind != name) continue;
        *field = function;
        // The location is told after the field is written, so it can already read the new function
        // name.
        location->callbackRegistered(kind);
    }
}

// Sets four callbacks in one call, from arguments 2 to 5. All four fields are overwritten before
// the location is told about the first, so it does not see a mix of old and new functions.
void locSetState(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    saved.onClick = bindings::text(call, 2);
    saved.onInventory = bindings::text(call, 3);
    saved.hiddenObjectClick = bindings::text(call, 4);
    saved.onExit = bindings::text(call, 5);
    for (const char* kind : {"on_click", "on_inventory", "hidden-object click", "on_exit"})
        location->callbackRegistered(kind);
}

void locCall(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->callScript(bindings::text(call, 2));
}

void locSetDelay(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) location->savedState()->delay = bindings::number(call, 2);
}

void locForceCheck(cScriptCall* call) {
    // The forced click follows the primary mouse button at the time of the call: true while it is
    // held, false otherwise.
    if (cGameLocation* location = locationOf(call))
        location->setForcedClick(cWin32Input::instance()->isDown(kMousePrimary));
}

// ---- Timers ----

void locTimerAdd(cScriptCall* call) {
    // Creates a timer, fills in its record and starts it. The script gets true or false for
    // success, or no result if the location is not open or has no saved state.
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cTimerSet& timers = location->savedState()->timers;
    // Argument 4 is in milliseconds, but the timer set takes seconds: 1500 becomes 1.5, and -20
    // becomes 0.
    const std::string name = bindings::text(call, 2);
    // An interval below 0 ms is 0 ms: the timer comes due at each frame, as at 0.
    if (!timers.create(name, static_cast<float>(std::max(0, bindings::integer(call, 4))) / 1000.0f)) {
        VLOG(kLogError, "Failed to create '%s'. Current timers : %d [max : %d].\n", name.c_str(),
             static_cast<int>(timers.size()), static_cast<int>(cTimerSet::kMaxTimers));
        bindings::pushFlag(call, false);
        return;
    }
    // The timer was created just above, so find is used here without a null test.
    TimerRecord* timer = timers.find(name);
    timer->function = bindings::text(call, 3);
    timer->loop = bindings::flag(call, 5);
    timer->enabled = true;
    // The restart comes after the function, loop and enabled fields are filled in, so the timer
    // does not start with a half-written record.
    timers.restart(name);
    location->timerStarted(name);
    bindings::pushFlag(call, true);
}

void locTimerStop(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) location->savedState()->timers.remove(bindings::text(call, 2));
}

// Shared lookup for the timer bindings. It returns null for a missing location, saved state or
// timer, but only a missing timer is logged, so callers need no message of their own.
TimerRecord* timerArg(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return nullptr;
    const std::string name = bindings::text(call, 2);
    TimerRecord* timer = location->savedState()->timers.find(name);
    if (!timer) VLOG(kLogError, "Can not find timer '%s'.\n", name.c_str());
    return timer;
}

void locTimerEnable(cScriptCall* call) {
    TimerRecord* timer = timerArg(call);
    if (!timer) return;
    timer->enabled = bindings::flag(call, 3);
    // The location cannot be null here, because timerArg found the timer through it. Enabling does
    // not call restart as loc_timer_add does, and disabling does not notify the location.
    if (timer->enabled) locationOf(call)->timerStarted(timer->name);
}

void locTimerLoop(cScriptCall* call) {
    if (TimerRecord* timer = timerArg(call)) timer->loop = bindings::flag(call, 3);
}

void locTimerEnabled(cScriptCall* call) {
    // The location is tested first to keep two cases apart: without an open location nothing is
    // pushed, while an unknown timer in an open one gives false.
    if (!locationOf(call)) return;
    const TimerRecord* timer = timerArg(call);
    bindings::pushFlag(call, timer && timer->enabled);
}

void locTimerLooped(cScriptCall* call) {
    // As in locTimerEnabled, a closed location gives no result and an unknown timer gives false.
    if (!locationOf(call)) return;
    const TimerRecord* timer = timerArg(call);
    bindings::pushFlag(call, timer && timer->loop);
}

void locTimerExists(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    // This asks the set directly instead of using timerArg, because a missing timer is an ordinary
    // answer here and should not be logged as an error.
    if (location && location->savedState()) bindings::pushFlag(call, location->savedState()->timers.contains(bindings::text(call, 2)));
}

// ---- Hidden objects, closing, exits, close-ups and games ----

void locIspyGenerate(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->generateHiddenObjects(bindings::integer(call, 2));
}

void locRestartIspy(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->restartHiddenObjects();
}

void locClose(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    const cGame* game = cGame::instance();
    // The game's current location is left running; only another open location can be stopped this
    // way.
    if (location && game && game->currentLocation() != location) location->stop();
}

void locCloseAll(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->closeSubLocations();
}

void locExitLock(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->setExitLock(bindings::flag(call, 2));
}

// Opens a sub-location inside the innermost open location, which may lie deeper than the one named
// by the handle. The script receives the new location's handle, or 0 if it could not be opened.
void locSubLoc(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location) return;
    cGameLocation* target = cGameLocation::innermostOpenLocation(location);
    if (!target->savedState()) return;
    // The requested name travels through the saved state, not as an argument, so it must be stored
    // before openSubLocation is called. That call receives only the name of the calling script
    // state, or an empty text if there is none.
    target->savedState()->pendingSubLocation = bindings::text(call, 2);
    cGameLocation* sub = target->openSubLocation(call->state ? call->state->name().toString() : std::string());
    // The click that opened it keeps the held item.
    if (cGame* game = cGame::instance()) game->setClickLock(true);
    bindings::pushInteger(call, sub ? sub->handle() : 0);
}

void locGame(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    cGame* game = cGame::instance();
    // A minigame that is already running blocks the call, so a second one is not opened over it.
    if (!location || !game || cMinigame::current) return;
    game->openMinigame(location, bindings::text(call, 2));
}

// The bindings as free functions behind one shared object, so each is an ordinary delegate.
class cLocationBindingTable {
public:
    using Function = void (*)(cScriptCall*);
    explicit cLocationBindingTable(Function function) : m_function(function) {}
    // Forwards to the stored function, which gives each free function the object and method pair
    // that makeDelegate takes.
    void call(cScriptCall* record) { m_function(record); }

private:
    Function m_function;
};

}  // namespace

void registerLocationBindings(cScriptServer& server) {
    // The order is the game's binding order; a later name never replaces an earlier one here.
    static const std::pair<const char*, cLocationBindingTable::Function> kBindings[] = {
        {"loc_play_snd", locPlaySnd},
        {"loc_play_speach", locPlaySpeach},
        {"loc_stop_snd", locStopSnd},
        {"loc_replay_snd", locReplaySnd},
        {"loc_ambient", locAmbient},
        {"loc_remove_items", locRemoveItems},
        {"loc_attach_cursor", locAttachCursor},
        {"loc_call", locCall},
        {"loc_exit_lock", locExitLock},
        {"loc_set_callback", locSetCallback},
        {"loc_ispy_generate", locIspyGenerate},
        {"loc_close_all", locCloseAll},
        {"loc_enable", locEnable},
        {"loc_show", locShow},
        {"loc_show_special", locShowSpecial},
        {"loc_fade", locFade},
        {"loc_add_parent", locAddParent},
        {"loc_set_state", locSetState},
        {"loc_sub_loc", locSubLoc},
        {"loc_game", locGame},
        {"loc_restart_ispy", locRestartIspy},
        {"loc_is_visible", locIsVisible},
        {"loc_is_enabled", locIsEnabled},
        {"loc_is_animation", locIsAnimation},
        {"loc_set_delay", locSetDelay},
        {"loc_anim_wait", locAnimWait},
        {"loc_set_var", locSetVar},
        {"loc_get_var", locGetVar},
        {"loc_close", locClose},
        {"loc_get_obj_var", locGetObjVar},
        {"loc_force_check", locForceCheck},
        {"loc_timer_add", locTimerAdd},
        {"loc_timer_stop", locTimerStop},
        {"loc_timer_enable", locTimerEnable},
        {"loc_timer_loop", locTimerLoop},
        {"loc_timer_exists", locTimerExists},
        {"loc_timer_enabled", locTimerEnabled},
        {"loc_timer_looped", locTimerLooped},
        {"loc_play_anim", locPlayAnim},
        {"loc_stop_anim", locStopAnim},
        {"loc_progress_anim", locProgressAnim},
        {"loc_anim_sequence", locAnimSequence},
        {"loc_anim_sequence_abort", locAnimSequenceAbort},
    };
    // One table entry per binding lives as long as the program, like the server's delegates.
    static std::vector<cLocationBindingTable> tables = [] {
        // Built once, on the first call, in the order of kBindings, so index i means the same
        // binding in both arrays.
        std::vector<cLocationBindingTable> out;
        for (const auto& binding : kBindings) out.emplace_back(binding.second);
        return out;
    }();
    // Each delegate keeps the address of an element of tables. The vector must therefore not grow
    // after this point, as a reallocation would leave those addresses dangling.
    for (size_t i = 0; i < tables.size(); ++i)
        server.registerFunctionByText(kBindings[i].first,
                                      cSharedPtr<cDelegate>(makeDelegate(&tables[i], &cLocationBindingTable::call)));
}
