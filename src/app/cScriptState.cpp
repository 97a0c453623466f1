// Script states: building the Lua state, its memory and time limits, calls by name with queued
// arguments, the stack accessors, the built-in "using" and the integer reading shared by all scripts.
#include "app/cScriptState.h"

#include <lua5.1/lua.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cScriptResource.h"
#include "app/cScriptServer.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

using sGuard = cScriptState::sGuard;

std::atomic<size_t> g_memoryLimit{cScriptState::kDefaultLimits.memoryBytes};
std::atomic<double> g_timeLimit{cScriptState::kDefaultLimits.callSeconds};

// Instructions between two looks of the hook at the clock: a fraction of a millisecond of plain
// script code, and nothing measurable beside a call's cost.
constexpr int kHookInstructions = 1 << 18;
// Allocations from this size on also look at the clock: one instruction that copies a large string
// can take long, and such a copy costs far more than the look.
constexpr size_t kLargeAllocation = size_t(64) << 10;

sGuard& guardOf(lua_State* L) {
    void* guard = nullptr;
    lua_getallocf(L, &guard);
    return *static_cast<sGuard*>(guard);
}

// Lua's allocator, counting the state's bytes. While the limits are enforced it refuses to grow
// past the ceiling, or at all once the time is up; Lua raises "not enough memory" then. Freeing and
// shrinking never fail.
void* guardedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    sGuard& guard = *static_cast<sGuard*>(ud);
    if (!block) oldSize = 0;
    if (newSize == 0) {
        std::free(block);
        guard.used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && guard.enforced) {
        const size_t growth = newSize - oldSize;
        if (guard.expired) return nullptr;
        if (guard.used >= guard.ceiling || growth > guard.ceiling - guard.used) return nullptr;
        if (growth >= kLargeAllocation && guard.timeUp()) {
            guard.expired = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (grown) guard.used = guard.used - oldSize + newSize;
    return grown;
}

// The count hook of every Lua thread of a state: stops the running call once its time is up.
void countHook(lua_State* L, lua_Debug*) {
    sGuard& guard = guardOf(L);
    if (!guard.timeUp()) {
        // Back to the usual count after a stopped call.
        if (lua_gethookcount(L) != kHookInstructions) lua_sethook(L, &countHook, LUA_MASKCOUNT, kHookInstructions);
        return;
    }
    // From now on every instruction stops, so that a script catching the error (pcall, a coroutine)
    // goes no further; the main thread too, when a coroutine is running.
    lua_sethook(L, &countHook, LUA_MASKCOUNT, 1);
    if (guard.main && guard.main != L) lua_sethook(guard.main, &countHook, LUA_MASKCOUNT, 1);
    // Only plain buffers here: lua_error does not return, and nothing would destroy an object.
    char message[400];
    char where[200] = "";
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
        std::snprintf(where, sizeof where, "%s:%d: ", ar.short_src, ar.currentline);
    const size_t used = std::strlen(where);
    std::memcpy(message, where, used);
    guard.stopMessage(message + used, sizeof message - used);
    lua_pushstring(L, message);
    guard.expired = true;
    lua_error(L);
}

// An error outside any protected call: Lua ends the process after this.
int onPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    VLOG(kLogError, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    return 0;
}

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
    const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != 0) {
        // An allocation refused because the calling script's time was up tells that.
        char stopped[400];
        const char* message = errorText(L);
        if (status == LUA_ERRMEM && guardOf(L).expired) {
            guardOf(L).stopMessage(stopped, sizeof stopped);
            message = stopped;
        }
        VLOG(kLogError, "\nScript['%s'] error: %s\n", name.c_str(), message);
        lua_settop(L, base);
        return 0;
    }
    return lua_gettop(L) - base;
}

}  // namespace

int scriptToInteger(lua_State* L, int index, bool* outOfRange) {
    const double value = static_cast<double>(lua_tonumber(L, index));
    if (outOfRange) *outOfRange = false;
    // Beyond the range the value is held at its end; NaN, a number that is no value, reads as 0.
    if (!(value >= static_cast<double>(INT32_MIN) - 0.5 && value < static_cast<double>(INT32_MAX) + 0.5)) {
        if (outOfRange) *outOfRange = true;
        if (std::isnan(value)) return 0;
        return value < 0.0 ? INT32_MIN : INT32_MAX;
    }
    const int whole = static_cast<int>(value);
    if (static_cast<double>(whole) == value) return whole;  // the usual case: already an integer
    return static_cast<int>(std::nearbyint(value));
}

cScriptState::Limits cScriptState::limits() { return {g_memoryLimit.load(), g_timeLimit.load()}; }

void cScriptState::setLimits(const Limits& limits) {
    g_memoryLimit.store(limits.memoryBytes);
    g_timeLimit.store(limits.callSeconds);
}

size_t cScriptState::memoryUsed() const { return m_guard.used; }

bool cScriptState::sGuard::timeUp() {
    if (depth == 0) return false;
    if (expired) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!clockStarted) {
        clockStarted = true;
        deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(seconds));
        return false;
    }
    return now >= deadline;
}

void cScriptState::sGuard::stopMessage(char* out, size_t size) const {
    if (function)
        std::snprintf(out, size, "'%s' ran longer than %g seconds and was stopped", function, seconds);
    else
        std::snprintf(out, size, "the main chunk ran longer than %g seconds and was stopped", seconds);
}

void cScriptIntArgument::push(cScriptState& state) const { state.pushInt(m_value); }
void cScriptStringArgument::push(cScriptState& state) const { state.pushString(m_value); }
void cScriptBoolArgument::push(cScriptState& state) const { state.pushBool(m_value); }

cScriptState::cScriptState(const NameId& name, cMemoryStream& source) : m_name(name) {
    const Limits limits = cScriptState::limits();
    m_guard.ceiling = limits.memoryBytes;
    m_guard.seconds = limits.callSeconds;
    m_lua = lua_newstate(&guardedAlloc, &m_guard);
    if (!m_lua) throw std::bad_alloc();
    lua_atpanic(m_lua, &onPanic);
    // Coroutines take the hook of the thread that creates them.
    lua_sethook(m_lua, &countHook, LUA_MASKCOUNT, kHookInstructions);
    m_guard.main = m_lua;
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
    } else if (runProtected(L, 0, 0, nullptr) != 0) {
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
    // Nor "newproxy", the only way a script gives a value a finalizer: Lua runs finalizers with the
    // hooks off, so a loop in one would never meet the time limit.
    static const char* const kOs[] = {"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"};
    static const char* const kBase[] = {"dofile", "loadfile", "newproxy"};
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

int cScriptState::runProtected(lua_State* L, int args, int results, const char* function) {
    sGuard& guard = m_guard;
    const bool outermost = guard.depth == 0;
    if (outermost) {
        guard.clockStarted = false;
        guard.expired = false;
        guard.function = function;
    }
    ++guard.depth;
    const bool enforced = guard.enforced;
    guard.enforced = true;
    const int status = lua_pcall(L, args, results, 0);
    guard.enforced = enforced;
    --guard.depth;
    if (status == LUA_ERRMEM) {
        if (guard.expired) {
            // An allocation refused because the time was up: say so rather than "not enough memory".
            char message[400];
            guard.stopMessage(message, sizeof message);
            lua_pop(L, 1);
            lua_pushstring(L, message);
        }
        // Give back at once what the script was building.
        if (outermost) lua_gc(L, LUA_GCCOLLECT, 0);
    }
    if (outermost) guard.function = nullptr;
    return status;
}

void cScriptState::pushGlobal(lua_State* L, const char* name) {
    if (!lua_getmetatable(L, LUA_GLOBALSINDEX)) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);  // a plain table: nothing can raise
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, readGlobal);
    lua_pushstring(L, name);
    const int status = runProtected(L, 1, 1, name);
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
    m_stoppedForTime = false;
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
    const int status = runProtected(L, count, LUA_MULTRET, function.c_str());
    m_room = kNoRoom;
    if (status != 0) {
        m_stoppedForTime = m_guard.expired;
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
    bool outOfRange = false;
    out = onStack(m_active, index) ? scriptToInteger(m_active, index, &outOfRange) : 0;
    if (outOfRange) {
        const double value = static_cast<double>(lua_tonumber(m_active, index));
        if (m_binding)
            VLOG(kLogError, "Script['%s']: %s: argument %d (%g) lies beyond the integer range; read as %d\n",
                 m_name.toString().c_str(), m_binding->name.toString().c_str(), index, value, out);
        else
            VLOG(kLogError, "Script['%s']: value %d (%g) lies beyond the integer range; read as %d\n",
                 m_name.toString().c_str(), index, value, out);
    }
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
