// Fuzz target of the script bindings: a script state with every game_, loc_, diary_ and achivement_
// function calls them with argument lists of any length and any types (nil, booleans, integers,
// numbers, texts, tables, the handles of the open locations, the room's own names) taken from the
// input, in a running game with a room like the sample's hall loaded and running, and lets frames of
// the game pass between calls. Each input plays in a game, room and game state of its own. Every call
// returns to the script (as a result or a script error, never a crash), leaves the stack as it found
// it apart from its results, the state still runs script code afterwards, and the game shuts down
// with whatever the calls opened, closed or queued.
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <lua5.1/lua.hpp>

#include "FuzzKit.h"
#include "app/cApplication.h"
#include "app/cResourceManager.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/ShellServices.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "support/WindowTestKit.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = "function fuzz_alive(n) return n + 1 end\n";

// The room: the sample hall's clickable objects (the lamp with its animations), a shelf of hidden
// objects, a sign with a property, the back button and a close-up.
const char* const kRoomScene = R"(<s>
    <object name="background"/>
    <object name="key" local="1 0 0 0 1 0 0 0 1 100 0 5"/>
    <window_test_anim name="chest" local="1 0 0 0 1 0 0 0 1 200 0 5">
        <animation name="open" speed="0.3"/></window_test_anim>
    <window_test_anim name="lamp" local="1 0 0 0 1 0 0 0 1 300 0 5">
        <animation name="glow" speed="0.2"/><animation name="dim" speed="0.2" loop="true"/></window_test_anim>
    <object name="picture"/><object name="door" cursor="cur_up"/><object name="skull_1"/><object name="gold"/>
    <object name="shelf"><object name="cup_a" ispy="1"/><object name="cup_b" ispy="2"/><object name="pen" ispy="5"/>
    </object>
    <object name="sign" words="hello"/>
    <object name="back" marker="back"/>
</s>)";
const char* const kCloseUpScene = R"(<s><object name="background"/><object name="latch"/></s>)";

// The room's script, shaped like the sample hall's: its set-up, callbacks that call back into the
// bindings, a timer and an animation sequence.
const char* const kRoomScript = R"(
function onLoadLocation(h)
    loc_enable(h, true, "key", "chest", "lamp", "picture", "door", "skull_1")
    loc_set_state(h, "on_click", "on_inventory", "", "on_exit")
    loc_set_callback(h, "on_mouse_up", "on_mouse_up")
    loc_set_var(h, "chest", "locked")
    loc_ambient(h, "button")
    loc_timer_add(h, "flicker", "on_flicker", 400, true)
end
function onRunLocation(h) loc_play_snd(h, "music_loop", true) end
function onStopLocation(h) loc_stop_snd(h, "music_loop") end
function on_exit(h) loc_set_var(h, "left", "yes") end
function on_mouse_up(h) end
function on_flicker(h, timer) if loc_is_enabled(h, "lamp") == 1 then loc_play_anim(h, "glow") end end
function on_lamp_done(h, anim) loc_set_var(h, "lamp", anim) end
function on_click(h, name)
    if name == "key" then loc_attach_cursor(h, "key")
    elseif name == "lamp" then loc_anim_sequence(h, "on_lamp_done", "glow", "dim")
    elseif name == "picture" then loc_sub_loc(h, "loc_closeup")
    elseif name == "skull_1" then game_add_skull(name) loc_show(h, false, name)
    elseif name == "chest" then loc_set_callback(h, "on_timeout", "on_chest_opened") loc_set_delay(h, 0.2)
    end
end
function on_inventory(h, name, item) loc_set_var(h, "used", item .. ">" .. name) return item ~= "key" end
function on_chest_opened(h) loc_fade(h, false, "gold") loc_close_all(h) end
)";
const char* const kCloseUpScript = "function onLoadLocation(h) loc_set_var(h, 'built', 'yes') end\n";

// Texts a room script passes: object paths, animations, timers, callbacks and their kinds, locations,
// minigames, variables, sounds, pages and a movie.
const char* const kRoomWords[] = {
    "key",         "chest",     "lamp",       "picture",     "door",      "skull_1",      "shelf/cup_a",
    "shelf",       "sign",      "words",      "glow",        "dim",       "open",         "flicker",
    "on_flicker",  "on_click",  "on_timeout", "on_exit",     "on_freeze", "on_lamp_done", "on_chest_opened",
    "loc_closeup", "loc_hall",  "mgame_l08",  "mgame_l08_2", "global",    "story",        "music_loop",
    "button",      "page_hall", "odd",
};

// The names of the bindings, as the state holds them.
std::vector<std::string>& bindingNames() {
    static std::vector<std::string> names;
    return names;
}

int noLaunch(const std::vector<std::string>&, bool) { return 0; }

// A game of its own in the scratch folder's content, with a fresh game state and the room "loc_hall"
// built, run and shown as the loader hands a location over. The scratch folder is the current folder
// while it lives (the containers are read from there); the fuzzer runs no threads that use it.
class LiveRoom {
public:
    LiveRoom() : m_home(getCurrentDirectory()) {
        setCurrentDirectory(fuzzkit::scratchFolder().string());
        m_state.onLoaded();
        m_game = std::make_unique<cGame>();
        auto* room = new cGameLocation(NameId("loc_hall"), nullptr);
        cGameScene* scene = cGameScene::instance();
        scene->queueAttach(room, &scene->root(), cSharedPtr<cDelegateBase>());
        room->run();
        room->refresh(true, true);
        room->update(0.0f);
        m_room = room->handle();
    }
    ~LiveRoom() {
        // The game ends as the real one does, with the quit asked: rooms no longer update, so a
        // looped timer of the room opens nothing more while the shutdown settles. The next input
        // starts with no quit asked.
        cWin32Data::instance()->requestQuit();
        m_game->shutdown();
        cWin32Data::instance()->withdrawQuitForTesting();
        m_game.reset();
        windowtest::clearScene();
        for (const std::string& pack :
             {std::string("game_pack"), languagePackName(), std::string("audio_pack"), std::string("splash")})
            cResourceManager::instance()->removeContainer(pack);
        setCurrentDirectory(m_home);
    }
    LiveRoom(const LiveRoom&) = delete;
    LiveRoom& operator=(const LiveRoom&) = delete;

    cGame& game() { return *m_game; }
    // A handle a script may hold: the room's, the close-up's, the current location's, or one that
    // names no location.
    i32 handle(u8 pick) const {
        switch (pick % 4) {
            case 0: return m_room;
            case 1: return m_game->handleOfLocation(NameId("loc_closeup"));
            case 2: return m_game->currentLocation() ? m_game->currentLocation()->handle() : 0;
            default: return m_room + 1000;
        }
    }
    // One frame of the game.
    void frame() { m_game->update(0.1f); }

private:
    std::string m_home;
    cGameState m_state;
    std::unique_ptr<cGame> m_game;
    i32 m_room = 0;
};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    u8 byte() { return at < size ? data[at++] : 0; }
    u32 word() {
        u32 v = 0;
        for (int i = 0; i < 4; ++i) v |= u32(byte()) << (8 * i);
        return v;
    }
};

void pushArgument(lua_State* L, Input& in, const LiveRoom& room) {
    switch (in.byte() % 10) {
        case 0: lua_pushnil(L); break;
        case 1: lua_pushboolean(L, in.byte() & 1); break;
        case 2: lua_pushinteger(L, lua_Integer(i32(in.word()))); break;
        case 3: {
            double d;
            const u32 lo = in.word(), hi = in.word();
            const uint64_t bits = (uint64_t(hi) << 32) | lo;
            std::memcpy(&d, &bits, sizeof d);
            lua_pushnumber(L, d);
            break;
        }
        case 4:
        case 5: {
            const size_t length = std::min<size_t>(in.byte(), in.size - in.at);
            lua_pushlstring(L, reinterpret_cast<const char*>(in.data + in.at), length);
            in.at += length;
            break;
        }
        case 6: {
            // Another binding's name, or a location-like text.
            const std::vector<std::string>& names = bindingNames();
            const u8 pick = in.byte();
            if (pick < 128 && !names.empty())
                lua_pushstring(L, names[pick % names.size()].c_str());
            else
                lua_pushstring(L, pick & 1 ? "loc_hall" : "");
            break;
        }
        case 7:
            lua_newtable(L);
            lua_pushinteger(L, 1);
            lua_pushstring(L, "x");
            lua_settable(L, -3);
            break;
        case 8: lua_pushinteger(L, room.handle(in.byte())); break;
        default: lua_pushstring(L, kRoomWords[in.byte() % std::size(kRoomWords)]); break;
    }
}

// The calls of one input (at most maxCalls). A call's first byte picks the binding (the top sixteen values let a frame
// of the game pass instead), the second its number of arguments, with the top bit putting a handle
// first as the game's scripts do.
void play(LiveRoom& room, const uint8_t* data, size_t size, int maxCalls = 48) {
    cMemoryStream source;
    source.write(kScript, u32(std::strlen(kScript)));
    source.seek(0, cStream::kBegin);
    cScriptState state(NameId("fuzz_bindings"), source);
    lua_State* L = state.luaState();
    const std::vector<std::string>& functions = bindingNames();

    Input in{data, size};
    for (int calls = 0; in.more() && calls < maxCalls; ++calls) {
        const u8 pick = in.byte();
        if (pick >= 240) {
            room.frame();
            continue;
        }
        const std::string& function = functions[pick % functions.size()];
        const int base = lua_gettop(L);
        lua_getfield(L, LUA_GLOBALSINDEX, function.c_str());
        check(lua_isfunction(L, -1));
        const u8 shape = in.byte();
        int count = shape % 8;
        if (shape & 0x80) lua_pushinteger(L, room.handle(in.byte()));
        for (int i = 0; i < count; ++i) pushArgument(L, in, room);
        if (shape & 0x80) ++count;
        const int status = lua_pcall(L, count, LUA_MULTRET, 0);
        const int results = lua_gettop(L) - base;
        check(results >= 0);
        if (status != 0) check(results == 1 && lua_isstring(L, -1));
        lua_settop(L, base);
    }
    // The state still runs script code.
    lua_settop(L, 0);
    state.queueIntArg(41);
    state.call("fuzz_alive");
    int answer = 0;
    check(state.getArgCount() == 1 && state.getInt(1, answer) == 42);
    state.clearStack();
}

void write(const fs::path& path, const char* text) {
    fuzzkit::writeFile(path, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The content, the scenes, the bindings' names, and one round of every binding with the room's
// handle and words first, so that the names the game interns lazily are there before the mark.
void warmUp() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fuzzkit::scratchFolder();
    fs::create_directories(folder / "game_pack" / "scripts");
    write(folder / "game_pack" / "config.xml", "<config><title name=\"t\"/></config>\n");
    write(folder / "game_pack" / "scripts" / "main.lua", "function on_start_game() end\n");
    write(folder / "game_pack" / "scripts" / "loc_hall.lua", kRoomScript);
    write(folder / "game_pack" / "scripts" / "loc_closeup.lua", kCloseUpScript);
    setAppDataFolder((folder / "data").string() + "/");
    setProgramRunnerForTesting(&noLaunch);
    cScriptServer::instance();
    windowtest::registerAnimatedType();
    static windowtest::SceneDescriptions* scenes = new windowtest::SceneDescriptions;  // for the whole run
    scenes->add("loc_hall", kRoomScene);
    scenes->add("loc_closeup", kCloseUpScene);

    LiveRoom room;
    {
        cMemoryStream source;
        source.write(kScript, u32(std::strlen(kScript)));
        source.seek(0, cStream::kBegin);
        cScriptState state(NameId("fuzz_bindings"), source);
        lua_State* L = state.luaState();
        lua_pushnil(L);
        while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                const std::string name = lua_tostring(L, -2);
                for (const char* prefix : {"game_", "loc_", "diary_", "achivement_"})
                    if (name.rfind(prefix, 0) == 0) bindingNames().push_back(name);
            }
            lua_pop(L, 1);
        }
        std::sort(bindingNames().begin(), bindingNames().end());
        check(!bindingNames().empty() && bindingNames().size() < 240);
    }
    // Each binding with the room's handle and two of its words, then a frame.
    std::vector<uint8_t> round;
    for (size_t function = 0; function < bindingNames().size(); ++function) {
        const u8 word = u8(function % std::size(kRoomWords));
        for (u8 byte : {u8(function), u8(0x82), u8(0), u8(9), word, u8(9), u8(word + 1)}) round.push_back(byte);
    }
    round.push_back(0xFF);
    play(room, round.data(), round.size(), int(round.size()));
}

}  // namespace

// The inputs run in the scratch folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzkit::saveArtifactsInStartFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > 4096) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    LiveRoom room;
    play(room, bytes.data(), bytes.size());
    return 0;
}
