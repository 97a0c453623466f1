// Script states: building the Lua state, calls by name with queued arguments, the stack accessors,
// the built-in "using" and the integer reading shared by all script code.
#include "app/cScriptState.h"

#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/cScriptResource.h"
#include "app/cScriptServer.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

const char* errorText(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    return message ? message : "(error object is not a string)";
}

// Whether index may be read on L: Lua itself gives nil for a positive index beyond the top, but a
// negative one beyond the bottom (or a pseudo-index) would read outside the stack.
bool onStack(lua_State* L, int index) { return index > 0 || (index < 0 && -index <= lua_gettop(L)); }

// Reads the global named by argument 1 (the globals table may have an __index that raises).
int readGlobal(lua_State* L) {
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

// "using"(name): compiles the script resource of that name and runs it inside the calling Lua
// thread; its chunk's results become the results of "using".
int scriptUsing(lua_State* L) {
    // Raises the usual argument error for a value that is neither text nor number; nil or no
    // argument gives no name.
    const char* text = luaL_optlstring(L, 1, nullptr, nullptr);
    if (!text) return 0;
    cScriptResource* resource = cScriptResource::find(NameId(text));
    if (!resource || !resource->accessor()) return 0;
    cMemoryStream source;
    if (!resource->accessor()->readAll(source)) return 0;
    // Copy the name: the stack slot it lives in is dropped below.
    const std::string name(text);

    const int base = lua_gettop(L);
    const char* bytes = source.data() ? reinterpret_cast<const char*>(source.data()) : "";
    if (luaL_loadbuffer(L, bytes, static_cast<size_t>(source.size()), nullptr) != 0) {
        VLOG(kLogNotice, "Compile error(%s): %s\n", name.c_str(), errorText(L));
        lua_settop(L, base);
        return 0;
    }
    if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        VLOG(kLogError, "\nScript['%s'] error: %s\n", name.c_str(), errorText(L));
        lua_settop(L, base);
        return 0;
    }
    return lua_gettop(L) - base;
}

}  // namespace

int scriptToInteger(lua_State* L, int index) {
    const double value = static_cast<double>(lua_tonumber(L, index));
    // NaN fails the range test too.
    if (!(value >= static_cast<double>(INT32_MIN) - 0.5 && value < static_cast<double>(INT32_MAX) + 0.5)) return INT32_MIN;
    const int whole = static_cast<int>(value);
    if (static_cast<double>(whole) == value) return whole;  // the usual case: already an integer
    return static_cast<int>(std::nearbyint(value));
}

void cScriptIntArgument::push(cScriptState& state) const { state.pushInt(m_value); }
void cScriptStringArgument::push(cScriptState& state) const { state.pushString(m_value); }
void cScriptBoolArgument::push(cScriptState& state) const { state.pushBool(m_value); }

cScriptState::cScriptState(const NameId& name, cMemoryStream& source) : m_name(name) {
    m_lua = luaL_newstate();
    if (!m_lua) throw std::bad_alloc();
    m_active = m_lua;
    lua_State* L = m_lua;

    // The libraries scripts may use, in this order; io, debug and package stay closed.
    const lua_CFunction libraries[] = {luaopen_base, luaopen_math, luaopen_string, luaopen_table, luaopen_os};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(L, open);
        lua_pushstring(L, "");
        lua_call(L, 1, 0);
    }
    removeUnsafeFunctions();

    lua_pushcclosure(L, scriptUsing, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "using");

    cScriptServer::instance()->installFunctions(*this);

    const char* bytes = source.data() ? reinterpret_cast<const char*>(source.data()) : "";
    if (luaL_loadbuffer(L, bytes, static_cast<size_t>(source.size()), nullptr) != 0) {
        logError(errorText(L));
    } else if (lua_pcall(L, 0, 0, 0) != 0) {
        logError(errorText(L));
    }
    m_room = kNoRoom;
    lua_settop(L, 0);
}

cScriptState::~cScriptState() {
    // Closing may still run scripts' finalizers, which may call bindings: the records and the
    // queue outlive the Lua state.
    lua_close(m_lua);
    m_lua = nullptr;
    m_active = nullptr;
}

void cScriptState::removeUnsafeFunctions() {
    // Content scripts are outside input: they get the clock and calendar of "os" but nothing that
    // starts programs, touches files, reads the environment, changes the process's locale or ends it.
    static const char* const kOs[] = {"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"};
    static const char* const kBase[] = {"dofile", "loadfile"};
    lua_State* L = m_lua;
    lua_getfield(L, LUA_GLOBALSINDEX, "os");
    for (const char* name : kOs) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    for (const char* name : kBase) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
}

void cScriptState::logError(const char* message) const {
    VLOG(kLogError, "\nScript['%s'] error: %s\n", m_name.toString().c_str(), message ? message : "");
}

void cScriptState::pushGlobal(lua_State* L, const char* name) {
    if (!lua_getmetatable(L, LUA_GLOBALSINDEX)) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);  // a plain table: nothing can raise
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, readGlobal);
    lua_pushstring(L, name);
    const int status = lua_pcall(L, 1, 1, 0);
    m_room = kNoRoom;
    if (status != 0) {
        logError(errorText(L));
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

void cScriptState::call(const std::string& function) {
    lua_State* L = m_active;
    m_room = kNoRoom;
    lua_settop(L, 0);
    pushGlobal(L, function.c_str());
    if (lua_type(L, -1) != LUA_TFUNCTION || !lua_checkstack(L, static_cast<int>(m_args.size()) + 1)) {
        m_args.clear();
        lua_settop(L, 0);
        return;
    }
    const int count = static_cast<int>(m_args.size());
    for (const auto& arg : m_args) arg->push(*this);
    m_args.clear();
    const int status = lua_pcall(L, count, LUA_MULTRET, 0);
    m_room = kNoRoom;
    if (status != 0) {
        logError(errorText(L));
        lua_settop(L, 0);
    }
}

bool cScriptState::hasFunction(const std::string& name) {
    lua_State* L = m_active;
    m_room = kNoRoom;
    lua_settop(L, 0);
    pushGlobal(L, name.c_str());
    const bool found = lua_type(L, -1) == LUA_TFUNCTION;
    lua_settop(L, 0);
    return found;
}

void cScriptState::queueIntArg(const int& value) { m_args.push_back(std::make_unique<cScriptIntArgument>(value)); }

void cScriptState::queueStringArg(const std::string& value) {
    m_args.push_back(std::make_unique<cScriptStringArgument>(value));
}

void cScriptState::queueBoolArg(const bool& value) { m_args.push_back(std::make_unique<cScriptBoolArgument>(value)); }

bool cScriptState::roomForOne() {
    if (m_room > 0) {
        --m_room;
        return true;
    }
    return lua_checkstack(m_active, 1) != 0;
}

void cScriptState::pushBool(bool value) {
    if (roomForOne()) lua_pushinteger(m_active, value ? 1 : 0);
}

void cScriptState::pushInt(int value) {
    if (roomForOne()) lua_pushinteger(m_active, value);
}

void cScriptState::pushFloat(float value) {
    if (roomForOne()) lua_pushnumber(m_active, static_cast<double>(value));
}

void cScriptState::pushDouble(double value) {
    if (roomForOne()) lua_pushnumber(m_active, value);
}

void cScriptState::pushString(const std::string& value) {
    if (roomForOne()) lua_pushstring(m_active, value.c_str());
}

void cScriptState::getBool(int index, bool& out) {
    out = onStack(m_active, index) && lua_toboolean(m_active, index) != 0;
}

int cScriptState::getInt(int index, int& out) {
    out = onStack(m_active, index) ? scriptToInteger(m_active, index) : 0;
    return out;
}

void cScriptState::getFloat(int index, float& out) {
    out = onStack(m_active, index) ? static_cast<float>(lua_tonumber(m_active, index)) : 0.0f;
}

void cScriptState::getDouble(int index, double& out) {
    out = onStack(m_active, index) ? lua_tonumber(m_active, index) : 0.0;
}

void cScriptState::getString(int index, std::string& out) {
    const char* text = onStack(m_active, index) ? lua_tolstring(m_active, index, nullptr) : nullptr;
    if (text)
        out.assign(text);
    else
        out.clear();
}

int cScriptState::getArgCount() { return lua_gettop(m_active); }

void cScriptState::clearStack() {
    m_room = kNoRoom;
    lua_settop(m_active, 0);
}
