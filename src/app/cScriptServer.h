// The script server: the process-wide table of bindings (native functions that scripts call by
// global name), their installation into script states and the dispatcher of their closures.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"

struct lua_State;
class cScriptState;
struct cScriptCall;

// A binding is a cDelegate bound as void(cScriptCall*): it reads its arguments through
// call->state by position, pushes its results there and counts them in call->resultCount.
class cScriptServer : public cSingleton<cScriptServer> {
public:
    using Signature = void(cScriptCall*);

    const char* className() const override { return "cScriptServer"; }

    // Stores fn under name, dropping the delegate stored there before (at once when no binding
    // runs, else once none does, so that a binding may replace its own registration). States built
    // afterwards get a global closure of that name; existing closures of the name call fn from now
    // on. Registrations come from one thread at a time, never while another thread calls the
    // same name (other bindings may run on other threads meanwhile).
    void registerFunction(const NameId& name, const cSharedPtr<cDelegate>& fn);
    void registerFunctionByText(const char* name, const cSharedPtr<cDelegate>& fn);
    // Calls the delegate stored under name with call and returns call.resultCount; a name without
    // a delegate leaves call unchanged.
    i32 invoke(const NameId& name, cScriptCall& call);

    // Sets one global closure of dispatch per stored binding in state, in ascending id order.
    void installFunctions(cScriptState& state);
    // The closure of every binding: finds the delegate by the record's name and calls it on the
    // stack of the Lua thread that called it (a coroutine's included).
    static int dispatch(lua_State* L);

    // The built-in "log": each argument as text, one level-0 entry each, nothing added.
    void log(cScriptCall* call);

    ~cScriptServer() override;

private:
    friend class cSingleton<cScriptServer>;
    cScriptServer();

    // Counts a binding run from its start to its return (on any thread; the counts of the
    // delegates' shared pointers are not atomic, so a run takes no reference of its own).
    class cRun {
    public:
        explicit cRun(cScriptServer& server);
        ~cRun();
        cRun(const cRun&) = delete;
        cRun& operator=(const cRun&) = delete;

    private:
        cScriptServer& m_server;
    };

    // A name's slot stays where it is for the server's life: closures hold its address.
    std::map<NameId, cSharedPtr<cDelegate>> m_bindings;
    // The bindings running now, on every thread.
    std::atomic<int> m_running{0};
    // Delegates replaced while a binding ran, kept until no binding runs: the replaced one may be
    // running. m_hasReplaced spares the runs the lock while there are none.
    std::mutex m_replacedLock;
    std::vector<cSharedPtr<cDelegate>> m_replaced;
    std::atomic<bool> m_hasReplaced{false};
};
