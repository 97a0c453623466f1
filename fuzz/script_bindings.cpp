// Fuzz target of the script bindings: a script state with every game_, loc_, diary_ and
// achivement_ function the game registers calls them with argument lists of any length and any
// types (nil, booleans, integers, numbers, texts, tables) taken from the input, outside a running
// game and with a fresh game state. Every call returns to the script (as a result or a script
// error, never a crash), leaves the stack as it found it apart from its results, and the state
// still runs script code afterwards.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <lua5.1/lua.hpp>

#include "FuzzKit.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "game/AchievementBindings.h"
#include "game/DiaryBindings.h"
#include "game/GameBindings.h"
#include "game/LocationBindings.h"
#include "game/cGameState.h"
#include "screens/ExtrasBindings.h"
#include "screens/MessageBoxBindings.h"

using fuzzkit::check;

namespace {

constexpr const char* kScript = "function fuzz_alive(n) return n + 1 end\n";

// The names of the bindings, as the state holds them.
std::vector<std::string>& bindingNames() {
    static std::vector<std::string> names;
    return names;
}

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

void pushArgument(lua_State* L, Input& in) {
    switch (in.byte() % 8) {
        case 0:
            lua_pushnil(L);
            break;
        case 1:
            lua_pushboolean(L, in.byte() & 1);
            break;
        case 2:
            lua_pushinteger(L, lua_Integer(i32(in.word())));
            break;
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
            // A name a script would use: another binding's name, or a location-like text.
            const std::vector<std::string>& names = bindingNames();
            const u8 pick = in.byte();
            if (pick < 128 && !names.empty()) lua_pushstring(L, names[pick % names.size()].c_str());
            else lua_pushstring(L, pick & 1 ? "loc_hall" : "");
            break;
        }
        default:
            lua_newtable(L);
            lua_pushinteger(L, 1);
            lua_pushstring(L, "x");
            lua_settable(L, -3);
            break;
    }
}

void registerBindings() {
    cScriptServer& server = *cScriptServer::instance();
    registerGameBindings(server, kGameBindingsBeforeLocationRun);
    registerGameBindings(server, kGameBindingsAfterLocationRun);
    registerDiaryBindings(server);
    registerLocationBindings(server);
    registerAchievementBindings(server);
    registerMessageBoxBindings(server);
    registerExtrasBindings(server);
}

void warmUp() {
    registerBindings();
    cMemoryStream source;
    source.write(kScript, u32(std::strlen(kScript)));
    source.seek(0, cStream::kBegin);
    cScriptState state(NameId("fuzz_bindings"), source);
    lua_State* L = state.luaState();
    // Every global function of the game's families, sorted by the table's walk.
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
    check(!bindingNames().empty());
    cGameState fresh;
    (void)fresh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > 4096) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cGameState game;
    game.onLoaded();  // the current game state
    cMemoryStream source;
    source.write(kScript, u32(std::strlen(kScript)));
    source.seek(0, cStream::kBegin);
    cScriptState state(NameId("fuzz_bindings"), source);
    lua_State* L = state.luaState();
    const std::vector<std::string>& functions = bindingNames();

    Input in{bytes.data(), bytes.size()};
    for (int calls = 0; in.more() && calls < 32; ++calls) {
        const std::string& function = functions[in.byte() % functions.size()];
        const int base = lua_gettop(L);
        lua_getfield(L, LUA_GLOBALSINDEX, function.c_str());
        check(lua_isfunction(L, -1));
        const int count = in.byte() % 8;
        for (int i = 0; i < count; ++i) pushArgument(L, in);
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
    return 0;
}
