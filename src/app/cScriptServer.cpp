// The script server: binding registration, installation into states, the dispatcher and "log".
#include "app/cScriptServer.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "app/cResourceManager.h"
#include "app/cScriptResource.h"
#include "app/cScriptState.h"
#include "core/cLog.h"

cScriptServer::cScriptServer() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cScriptResource::type(), &createResource<cScriptResource>);
    manager->registerExtension("lua", cScriptResource::type());
    registerFunctionByText("log", cSharedPtr<cDelegate>(makeDelegate(this, &cScriptServer::log)));
}

cScriptServer::~cScriptServer() = default;

cScriptServer::cRun::cRun(cScriptServer& server) : m_server(server) { m_server.m_running.fetch_add(1); }

cScriptServer::cRun::~cRun() {
    if (m_server.m_running.fetch_sub(1) != 1 || !m_server.m_hasReplaced.load()) return;
    // The last run has returned: the delegates replaced meanwhile go (outside the lock).
    std::vector<cSharedPtr<cDelegate>> dropped;
    std::lock_guard<std::mutex> lock(m_server.m_replacedLock);
    if (m_server.m_running.load() != 0) return;
    dropped.swap(m_server.m_replaced);
    m_server.m_hasReplaced = false;
}

void cScriptServer::registerFunction(const NameId& name, const cSharedPtr<cDelegate>& fn) {
    cSharedPtr<cDelegate>& slot = m_bindings[NameId(name.toString())];
    if (slot && slot.get() != fn.get() && m_running.load() > 0) {
        std::lock_guard<std::mutex> lock(m_replacedLock);
        m_replaced.push_back(slot);
        m_hasReplaced = true;
    }
    slot = fn;
}

void cScriptServer::registerFunctionByText(const char* name, const cSharedPtr<cDelegate>& fn) {
    registerFunction(NameId(name), fn);
}

i32 cScriptServer::invoke(const NameId& name, cScriptCall& call) {
    auto it = m_bindings.find(name);
    if (it == m_bindings.end() || !it->second) return call.resultCount;
    const cRun run(*this);
    it->second->invoke<Signature>(&call);
    return call.resultCount;
}

void cScriptServer::installFunctions(cScriptState& state) {
    lua_State* L = state.m_lua;
    for (const auto& entry : m_bindings) {
        const std::string& text = entry.first.toString();
        state.m_bindings.push_back(cScriptBinding{&state, entry.first, &entry.second});
        lua_pushstring(L, text.c_str());
        lua_pushlightuserdata(L, &state.m_bindings.back());
        lua_pushcclosure(L, &cScriptServer::dispatch, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
}

namespace {
// Runs the binding of record; results is the count it gave. False, with the reason in failure,
// when it threw.
bool runBinding(const cScriptBinding* record, int& results, char (&failure)[256]) {
    results = 0;
    // The server keeps a delegate replaced while it runs alive until it returns.
    const cDelegate* fn = record->slot->get();
    if (!fn) return true;
    cScriptCall call{record->state, 0};
    bool ok = true;
    try {
        fn->invoke<cScriptServer::Signature>(&call);
    } catch (const std::exception& e) {
        std::snprintf(failure, sizeof failure, "binding '%s' failed: %s", record->name.toString().c_str(), e.what());
        ok = false;
    } catch (...) {
        std::snprintf(failure, sizeof failure, "binding '%s' failed", record->name.toString().c_str());
        ok = false;
    }
    results = call.resultCount < 0 ? 0 : call.resultCount;
    return ok;
}
}  // namespace

int cScriptServer::dispatch(lua_State* L) {
    const auto* record = static_cast<const cScriptBinding*>(lua_touserdata(L, lua_upvalueindex(1)));
    cScriptState* state = record->state;
    // The binding works on the calling thread's stack: a coroutine's arguments and results live
    // there, not on the state's main stack.
    lua_State* previous = state->m_active;
    const int previousRoom = state->m_room;
    const cScriptBinding* previousBinding = state->m_binding;
    // What the binding pushes never fails on the state's limits: Lua's error would unwind through
    // the binding's C++ frames. Its own calls back into Lua are limited again.
    const bool enforced = state->m_guard.enforced;
    state->m_guard.enforced = false;
    state->m_active = L;
    // Lua gives a C function that many free slots above its arguments.
    state->m_room = LUA_MINSTACK;
    state->m_binding = record;
    int results = 0;
    char failure[256];
    bool ok;
    {
        const cRun run(*instance());
        ok = runBinding(record, results, failure);
    }
    // Lua takes that many values from the top: never more than the stack holds. The values the
    // binding pushed into its room are there; for more, ask Lua.
    const int pushed = state->m_room == cScriptState::kNoRoom ? 0 : LUA_MINSTACK - state->m_room;
    if (results > pushed) results = std::min(results, lua_gettop(L));
    state->m_active = previous;
    state->m_room = previousRoom;
    state->m_binding = previousBinding;
    // A C++ exception must not unwind through Lua's frames: it becomes a Lua error of the caller
    // (raised here, where nothing needs destroying).
    if (!ok) lua_pushstring(L, failure);
    state->m_guard.enforced = enforced;
    if (!ok) return lua_error(L);
    return results;
}

void cScriptServer::log(cScriptCall* call) {
    std::string text;
    for (int i = 1; i <= call->state->getArgCount(); ++i) {
        call->state->getString(i, text);
        VLOG(kLogPlain, "%s", text.c_str());
    }
}
