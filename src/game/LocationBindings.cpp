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
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// The open location named by argument 1; null when there is none.
cGameLocation* locationOf(cScriptCall* call) {
    const cGame* game = cGame::instance();
    return game ? game->locationByHandle(call) : nullptr;
}

std::string stringArg(cScriptCall* call, int index) {
    std::string out;
    call->state->getString(index, out);
    return out;
}

bool boolArg(cScriptCall* call, int index) {
    bool out = false;
    call->state->getBool(index, out);
    return out;
}

int intArg(cScriptCall* call, int index) {
    int out = 0;
    call->state->getInt(index, out);
    return out;
}

float floatArg(cScriptCall* call, int index) {
    float out = 0.0f;
    call->state->getFloat(index, out);
    return out;
}

// The texts of arguments first .. last.
std::vector<std::string> restArgs(cScriptCall* call, int first) {
    std::vector<std::string> out;
    const int count = call->state->getArgCount();
    for (int i = first; i <= count; ++i) out.push_back(stringArg(call, i));
    return out;
}

void pushBool(cScriptCall* call, bool value) {
    call->state->pushBool(value);
    ++call->resultCount;
}

void pushString(cScriptCall* call, const std::string& value) {
    call->state->pushString(value);
    ++call->resultCount;
}

cSoundResource* acquireSound(cResourceHandle<cSoundResource>& handle, const std::string& name) {
    handle.acquire(NameId(name.c_str()));
    return handle.get();
}

void addUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void markAmbientDirty() {
    if (cGame* game = cGame::instance()) game->markAmbientDirty();
}

// ---- Objects ----

void applyToObjects(cScriptCall* call, void (cGameLocation::*operation)(bool, const std::string&), bool logMissing) {
    cGameLocation* location = locationOf(call);
    if (!location) {
        if (logMissing) VLOG(kLogPlain, "Location not found.\n");
        return;
    }
    const bool flag = boolArg(call, 2);
    for (const std::string& path : restArgs(call, 3)) (location->*operation)(flag, path);
}

void locShow(cScriptCall* call) { applyToObjects(call, &cGameLocation::showObject, true); }
void locShowSpecial(cScriptCall* call) { applyToObjects(call, &cGameLocation::showObjectSpecial, true); }
void locEnable(cScriptCall* call) { applyToObjects(call, &cGameLocation::enableObject, false); }
void locFade(cScriptCall* call) { applyToObjects(call, &cGameLocation::fadeObject, false); }

void allObjects(cScriptCall* call, bool (cGameLocation::*test)(const std::string&) const) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    bool all = true;
    for (const std::string& path : restArgs(call, 2)) {
        if (!(location->*test)(path)) {
            all = false;
            break;
        }
    }
    pushBool(call, all);
}

void locIsVisible(cScriptCall* call) { allObjects(call, &cGameLocation::isObjectVisible); }
void locIsEnabled(cScriptCall* call) { allObjects(call, &cGameLocation::isObjectEnabled); }

void locGetObjVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    const cGameObject* object = location->findChildByPath(ObjectPath(stringArg(call, 2)));
    if (!object) return;
    const auto& entries = object->properties().entries();
    const auto found = entries.find(NameId(stringArg(call, 3).c_str()));
    std::string text;
    if (found != entries.end() && found->second) found->second->getString(text);
    pushString(call, text);
}

void locRemoveItems(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location) return;
    const cVec3 at = cGameScene::instance()->pickRay().origin;
    for (const std::string& path : restArgs(call, 2)) {
        cGameObject* object = location->findObject(path);
        if (!object) continue;
        cMatrix world;
        world.makeTranslation(at);
        object->transform().setWorldMatrix(world);
        // The hidden-object search takes the object as found once it exists.
    }
}

void locAttachCursor(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->attachCursor(stringArg(call, 2));
}

void locAddParent(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    std::vector<std::string>& roots = state->interactionRoots[location->name()];
    for (const std::string& path : restArgs(call, 2)) {
        cGameObject* object = location->contentRoot()->findChildByPath(ObjectPath(path));
        if (!object || std::find(roots.begin(), roots.end(), path) != roots.end()) continue;
        roots.push_back(path);
        location->addInteractionRoot(object);
    }
}

// ---- Animations ----

void locPlayAnim(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->animations().play(NameId(stringArg(call, 2).c_str()));
}

void locStopAnim(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->animations().stop(NameId(stringArg(call, 2).c_str()));
}

void locProgressAnim(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    call->state->pushFloat(location->animations().progress(NameId(stringArg(call, 2).c_str())));
    ++call->resultCount;
}

void locIsAnimation(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location) return;
    pushBool(call, location->animations().isPlaying(NameId(stringArg(call, 2).c_str())));
}

void locAnimWait(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) location->savedState()->awaitedAnimation = stringArg(call, 2);
}

void locAnimSequence(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    saved.sequenceCallback = stringArg(call, 2);
    for (const std::string& name : restArgs(call, 3)) saved.animationSequence.push_back(name);
    if (!saved.animationSequence.empty()) location->animations().play(NameId(saved.animationSequence.front().c_str()));
}

void locAnimSequenceAbort(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    if (saved.animationSequence.empty()) return;
    const NameId last(saved.animationSequence.back().c_str());
    location->animations().play(last);
    location->animations().setProgress(last, 1.0f);
    saved.animationSequence.clear();
    const std::string callback = saved.sequenceCallback;
    saved.sequenceCallback.clear();
    location->callScript(callback, std::string());
}

// ---- Sounds ----

void playSound(cScriptCall* call, bool restart) {
    cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    const std::string name = stringArg(call, 2);
    if (boolArg(call, 3)) {
        addUnique(location->savedState()->playingSounds, name);
        markAmbientDirty();
        return;
    }
    cResourceHandle<cSoundResource> sound;
    if (!acquireSound(sound, name)) return;
    cSndChannel& channel = cSnd::instance()->soundChannel();
    if (restart && channel.isPlaying(sound.get())) channel.stop(sound.get());
    if (!channel.isPlaying(sound.get())) channel.play(sound.get(), false);
}

void locPlaySnd(cScriptCall* call) { playSound(call, false); }
void locReplaySnd(cScriptCall* call) { playSound(call, true); }

void locStopSnd(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    const std::string name = stringArg(call, 2);
    std::vector<std::string>& playing = location->savedState()->playingSounds;
    const auto found = std::find(playing.begin(), playing.end(), name);
    if (found != playing.end()) {
        playing.erase(found);
        markAmbientDirty();
        return;
    }
    cResourceHandle<cSoundResource> sound;
    if (acquireSound(sound, name)) cSnd::instance()->soundChannel().stop(sound.get());
}

void locPlaySpeach(cScriptCall* call) {
    if (!locationOf(call)) return;
    cResourceHandle<cSoundResource> sound;
    if (!acquireSound(sound, stringArg(call, 2))) return;
    cSndChannel& channel = cSnd::instance()->speechChannel();
    if (!channel.isPlaying(sound.get())) channel.play(sound.get(), false);
}

void locAmbient(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    for (const std::string& name : restArgs(call, 2)) addUnique(location->savedState()->ambientSounds, name);
}

// ---- Variables and callbacks ----

void locSetVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    std::lock_guard<std::recursive_mutex> guard(state->lock());
    state->variables[location->name()][stringArg(call, 2)] = stringArg(call, 3);
}

void locGetVar(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    cGameState* state = cGameState::current();
    if (!location || !state) return;
    std::string value;
    {
        std::lock_guard<std::recursive_mutex> guard(state->lock());
        value = state->variables[location->name()][stringArg(call, 2)];
    }
    pushString(call, value);
}

void locSetCallback(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    const std::string kind = stringArg(call, 2);
    const std::string function = stringArg(call, 3);
    const std::pair<const char*, std::string*> kinds[] = {
        {"on_click", &saved.onClick},       {"on_inventory", &saved.onInventory}, {"on_exit", &saved.onExit},
        {"on_timeout", &saved.onTimeout},   {"on_ispy_end", &saved.onIspyEnd},    {"on_mouse_up", &saved.onMouseUp},
        {"on_freeze", &saved.onFreeze}};
    for (const auto& [name, field] : kinds)
        if (kind == name) *field = function;
}

void locSetState(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cLocationState& saved = *location->savedState();
    saved.onClick = stringArg(call, 2);
    saved.onInventory = stringArg(call, 3);
    saved.hiddenObjectClick = stringArg(call, 4);
    saved.onExit = stringArg(call, 5);
}

void locCall(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->callScript(stringArg(call, 2));
}

void locSetDelay(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) location->savedState()->delay = floatArg(call, 2);
}

void locForceCheck(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call))
        location->setForcedClick(cWin32Input::instance()->isDown(kMousePrimary));
}

// ---- Timers ----

void locTimerAdd(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return;
    cTimerSet& timers = location->savedState()->timers;
    const std::string name = stringArg(call, 2);
    if (!timers.create(name, static_cast<float>(intArg(call, 4)) / 1000.0f)) {
        VLOG(kLogPlain, "Failed to create '%s'. Current timers : %d [max : %d].\n", name.c_str(),
             static_cast<int>(timers.size()), static_cast<int>(cTimerSet::kMaxTimers));
        pushBool(call, false);
        return;
    }
    TimerRecord* timer = timers.find(name);
    timer->function = stringArg(call, 3);
    timer->loop = boolArg(call, 5);
    timer->enabled = true;
    timers.restart(name);
    pushBool(call, true);
}

void locTimerStop(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) location->savedState()->timers.remove(stringArg(call, 2));
}

TimerRecord* timerArg(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (!location || !location->savedState()) return nullptr;
    const std::string name = stringArg(call, 2);
    TimerRecord* timer = location->savedState()->timers.find(name);
    if (!timer) VLOG(kLogPlain, "Can not find timer '%s'.\n", name.c_str());
    return timer;
}

void locTimerEnable(cScriptCall* call) {
    if (TimerRecord* timer = timerArg(call)) timer->enabled = boolArg(call, 3);
}

void locTimerLoop(cScriptCall* call) {
    if (TimerRecord* timer = timerArg(call)) timer->loop = boolArg(call, 3);
}

void locTimerEnabled(cScriptCall* call) {
    if (!locationOf(call)) return;
    const TimerRecord* timer = timerArg(call);
    pushBool(call, timer && timer->enabled);
}

void locTimerLooped(cScriptCall* call) {
    if (!locationOf(call)) return;
    const TimerRecord* timer = timerArg(call);
    pushBool(call, timer && timer->loop);
}

void locTimerExists(cScriptCall* call) {
    const cGameLocation* location = locationOf(call);
    if (location && location->savedState()) pushBool(call, location->savedState()->timers.contains(stringArg(call, 2)));
}

// ---- Hidden objects, closing, exits, close-ups and games ----

void locIspyGenerate(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->generateHiddenObjects(intArg(call, 2));
}

void locRestartIspy(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->restartHiddenObjects();
}

void locClose(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    const cGame* game = cGame::instance();
    if (location && game && game->currentLocation() != location) location->stop();
}

void locCloseAll(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->closeSubLocations();
}

void locExitLock(cScriptCall* call) {
    if (cGameLocation* location = locationOf(call)) location->setExitLock(boolArg(call, 2));
}

void locSubLoc(cScriptCall* call) {
    cGameLocation* location = locationOf(call);
    if (!location) return;
    cGameLocation* target = cGameLocation::innermostOpenLocation(location);
    if (!target->savedState()) return;
    target->savedState()->pendingSubLocation = stringArg(call, 2);
    cGameLocation* sub = target->openSubLocation();
    // The click that opened it keeps the held item.
    if (cGame* game = cGame::instance()) game->setClickLock(true);
    call->state->pushInt(sub ? sub->handle() : 0);
    ++call->resultCount;
}

void locGame(cScriptCall* call) {
    // The minigames open through the game once they exist; until then nothing opens.
    (void)locationOf(call);
}

// The bindings as free functions behind one shared object, so each is an ordinary delegate.
class cLocationBindingTable {
public:
    using Function = void (*)(cScriptCall*);
    explicit cLocationBindingTable(Function function) : m_function(function) {}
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
        std::vector<cLocationBindingTable> out;
        for (const auto& binding : kBindings) out.emplace_back(binding.second);
        return out;
    }();
    for (size_t i = 0; i < tables.size(); ++i)
        server.registerFunctionByText(kBindings[i].first,
                                      cSharedPtr<cDelegate>(makeDelegate(&tables[i], &cLocationBindingTable::call)));
}
