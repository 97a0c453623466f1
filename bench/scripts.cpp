// Script call costs: a bound function called from Lua and an event called by name from C++, each
// beside a bare lua_CFunction / lua_pcall doing the same work, on a plain Lua state, in the same run.
#include <benchmark/benchmark.h>

// Needs the app library and Lua; the build defines VELMOR_BENCH_APP where it links them.
#ifdef VELMOR_BENCH_APP

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

constexpr int kCallsPerLoop = 1000;

struct BenchBindings {
    void add(cScriptCall* call) {
        int a = 0, b = 0;
        call->state->getInt(1, a);
        call->state->getInt(2, b);
        call->state->pushInt(a + b);
        call->resultCount += 1;
    }
};

int bareAdd(lua_State* L) {
    const lua_Integer a = lua_tointeger(L, 1);
    const lua_Integer b = lua_tointeger(L, 2);
    lua_pushinteger(L, a + b);
    return 1;
}

const char* const kScript = R"(
    function bound_loop(n) local s = 0 for i = 1, n do s = s + b_add(i, 2) end return s end
    function bare_loop(n) local s = 0 for i = 1, n do s = s + bare_add(i, 2) end return s end
    function on_event(x) return x + 1 end
)";

cScriptState& benchState() {
    static BenchBindings bindings;
    static std::unique_ptr<cScriptState> state = [] {
        cLog::setEchoToStderr(false);
        cScriptServer::instance()->registerFunctionByText(
            "b_add", cSharedPtr<cDelegate>(makeDelegate(&bindings, &BenchBindings::add)));
        cMemoryStream source;
        source.write(kScript, static_cast<u32>(std::char_traits<char>::length(kScript)));
        return std::make_unique<cScriptState>(NameId("bench"), source);
    }();
    return *state;
}

// The reference: a state as Lua makes it (its own allocator, no hook), with the same script.
lua_State* bareState() {
    static lua_State* L = [] {
        lua_State* made = luaL_newstate();
        luaL_openlibs(made);
        lua_register(made, "bare_add", bareAdd);
        if (luaL_loadstring(made, kScript) != 0 || lua_pcall(made, 0, 0, 0) != 0) std::abort();
        return made;
    }();
    return L;
}

// A bound function called kCallsPerLoop times from a Lua loop, through the dispatcher and delegate.
void BM_BindingFromLua(benchmark::State& st) {
    cScriptState& state = benchState();
    for (auto _ : st) {
        state.queueIntArg(kCallsPerLoop);
        state.call("bound_loop");
        int sum = 0;
        benchmark::DoNotOptimize(state.getInt(1, sum));
    }
    st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_BindingFromLua);

// The same loop calling a bare lua_CFunction.
void BM_BareCFunctionFromLua(benchmark::State& st) {
    lua_State* L = bareState();
    for (auto _ : st) {
        lua_settop(L, 0);
        lua_getfield(L, LUA_GLOBALSINDEX, "bare_loop");
        lua_pushinteger(L, kCallsPerLoop);
        lua_pcall(L, 1, LUA_MULTRET, 0);
        benchmark::DoNotOptimize(lua_tointeger(L, 1));
    }
    lua_settop(L, 0);
    st.SetItemsProcessed(st.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_BareCFunctionFromLua);

// An event called by name from C++ with one queued int, its result read back.
void BM_EventByName(benchmark::State& st) {
    cScriptState& state = benchState();
    int i = 0;
    for (auto _ : st) {
        state.queueIntArg(++i);
        state.call("on_event");
        int result = 0;
        benchmark::DoNotOptimize(state.getInt(1, result));
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_EventByName);

// The same call made with lua_getfield and lua_pcall directly.
void BM_BarePcallByName(benchmark::State& st) {
    lua_State* L = bareState();
    int i = 0;
    for (auto _ : st) {
        lua_settop(L, 0);
        lua_getfield(L, LUA_GLOBALSINDEX, "on_event");
        lua_pushinteger(L, ++i);
        lua_pcall(L, 1, LUA_MULTRET, 0);
        benchmark::DoNotOptimize(lua_tointeger(L, 1));
    }
    lua_settop(L, 0);
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_BarePcallByName);

}  // namespace

#endif  // VELMOR_BENCH_APP

BENCHMARK_MAIN();
