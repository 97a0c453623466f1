// Script states: one Lua state per loaded script, the argument queue of calls into it, the stack
// accessors that bindings and callers use, and the integer reading shared by all script code.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"

struct lua_State;
class cMemoryStream;
class cScriptState;
class cScriptServer;

// Reads the value at index as an i32 the way the engine has always seen script integers: a number
// or a numeric text rounded to the nearest integer (halves to the even neighbour), anything else 0.
// A value beyond the i32 range is held at the end it passed (INT32_MIN or INT32_MAX) and NaN gives
// 0; outOfRange, when given, tells whether that happened. Every read of an integer from a script
// goes through here.
int scriptToInteger(lua_State* L, int index, bool* outOfRange = nullptr);

// An argument waiting for the next cScriptState::call, which pushes the queued arguments first to
// last, so that the first queued is the function's first parameter, and then destroys them.
class cScriptArgument {
public:
    virtual ~cScriptArgument() = default;
    // Pushes the value onto the state's stack.
    virtual void push(cScriptState& state) const = 0;
};

// Reaches the script as a number.
class cScriptIntArgument : public cScriptArgument {
public:
    explicit cScriptIntArgument(i32 value) : m_value(value) {}
    void push(cScriptState& state) const override;

private:
    i32 m_value;
};

// Reaches the script as a string (an empty one too, never nil).
class cScriptStringArgument : public cScriptArgument {
public:
    explicit cScriptStringArgument(const std::string& value) : m_value(value) {}
    void push(cScriptState& state) const override;

private:
    std::string m_value;
};

// Reaches the script as the number 1 or 0, not as a Lua boolean.
class cScriptBoolArgument : public cScriptArgument {
public:
    explicit cScriptBoolArgument(bool value) : m_value(value) {}
    void push(cScriptState& state) const override;

private:
    bool m_value;
};

// One installed binding: the state its closure lives in, the name its delegate is stored under and
// the server's slot of that name (resolved once, when the closure is made; the slot keeps its
// place and takes a new delegate when the name is registered again). The closure points at the
// record, so records never move while the state lives.
struct cScriptBinding {
    cScriptState* state;
    NameId name;
    const cSharedPtr<cDelegate>* slot;
};

// What a binding receives: the state the calling script runs in, and the number of results the
// binding has pushed (it adds 1 for every value it pushes).
struct cScriptCall {
    cScriptState* state = nullptr;
    i32 resultCount = 0;
};

class cScriptState {
public:
    // What one state may use: the memory its Lua state holds, and the time one call from the engine
    // may take with everything it runs (bindings, and their calls back into Lua, included). Past
    // either, the script fails like on any error: an allocation beyond the memory raises Lua's "not
    // enough memory", and a call running too long is stopped with a message naming its function. A
    // state keeps the limits in force when it was built.
    struct Limits {
        size_t memoryBytes;
        double callSeconds;
    };
    // Far beyond what any real script needs, so that only a runaway one meets them.
    static constexpr Limits kDefaultLimits = {size_t(256) << 20, 5.0};
    static Limits limits();
    static void setLimits(const Limits& limits);

    // Builds the Lua state with its libraries, "using" and the bindings registered so far, then
    // compiles and runs source. Failures are logged; the state stays usable.
    cScriptState(const NameId& name, cMemoryStream& source);
    ~cScriptState();
    cScriptState(const cScriptState&) = delete;
    cScriptState& operator=(const cScriptState&) = delete;

    // Calls the global function of that name with the queued arguments; its results stay on the
    // stack (getArgCount, then the accessors from index 1). A name that is no function is skipped
    // silently; an error is logged and leaves no results. The queue is empty afterwards.
    void call(const std::string& function);
    // Whether the last call was stopped for running out of its time (rather than failing on an error
    // of its own): a caller that would call the function again at every frame or click stops calling it.
    bool stoppedForTime() const { return m_stoppedForTime; }
    // Whether the global of that name is a function (Lua or native); empties the stack.
    bool hasFunction(const std::string& name);

    void queueIntArg(const int& value);
    void queueStringArg(const std::string& value);
    void queueBoolArg(const bool& value);

    // Stack accessors. Inside a binding they work on the stack of the Lua thread (the main one or a
    // coroutine) that called it; elsewhere on the state's main stack. Index 1 is the first argument
    // of a binding, or the first result after call; negative indices count from the top.
    void pushBool(bool value);  // the number 1 or 0, never a Lua boolean
    void pushInt(int value);
    void pushFloat(float value);
    void pushDouble(double value);
    void pushString(const std::string& value);  // up to the first zero byte
    void getBool(int index, bool& out);         // false only for nil, false and beyond the stack
    // scriptToInteger; also returned. A value beyond the range is logged with the binding that reads it.
    int getInt(int index, int& out);
    void getFloat(int index, float& out);
    void getDouble(int index, double& out);
    void getString(int index, std::string& out);  // numbers as text; other values empty
    int getArgCount();
    void clearStack();

    const NameId& name() const { return m_name; }
    // Bytes the Lua state holds.
    size_t memoryUsed() const;
    // The state's main Lua thread.
    lua_State* luaState() const { return m_lua; }
    // The Lua thread the accessors work on now, for reading; values go onto it through the push
    // methods, which count the room a binding was given.
    lua_State* activeStack() const { return m_active; }

    // Logs "\nScript['%s'] error: %s\n" at level 2 with the state's name and message.
    void logError(const char* message) const;

    // What keeps a state within its limits. Lua's allocator and the instruction-count hook reach it
    // through the allocator's pointer, which every Lua thread of the state (coroutines too) shares.
    struct sGuard {
        size_t used = 0;     // bytes the Lua state holds
        size_t ceiling = 0;  // Limits::memoryBytes
        double seconds = 0;  // Limits::callSeconds
        // Allocations may fail on the limits: Lua runs under one of the state's protected calls and
        // no binding is on the way (a failure there would unwind through C++ frames).
        bool enforced = false;
        int depth = 0;  // protected calls in progress; the outermost one holds the time
        // The outermost call's deadline, set at its first look at the clock (the hook's first
        // count, or a large allocation), so that a short call never reads the clock.
        bool clockStarted = false;
        std::chrono::steady_clock::time_point deadline;
        // The time is up: every allocation fails and the hook stops at every instruction, until
        // the outermost call returns.
        bool expired = false;
        const char* function = nullptr;  // the outermost call's function; null for the main chunk
        lua_State* main = nullptr;

        // Whether a call is in progress and its time is up; the first look starts the clock.
        bool timeUp();
        // "'name' ran longer than N seconds and was stopped" into out.
        void stopMessage(char* out, size_t size) const;
    };

private:
    friend class cScriptServer;

    // lua_pcall with the limits: the outermost call of the state starts its time, a nested one
    // (from a binding, or "using") runs in the time left. A memory failure caused by the time
    // gets the time's message, and the garbage of a memory failure is collected.
    int runProtected(lua_State* L, int args, int results, const char* function);
    // Pushes the global of that name onto L; a failing __index of the globals table is logged
    // and gives nil.
    void pushGlobal(lua_State* L, const char* name);
    void removeUnsafeFunctions();
    // Whether m_active has room for one more value, asking Lua only once the room is used up.
    bool roomForOne();

    NameId m_name;
    sGuard m_guard;  // outlives the Lua state, whose allocator it is
    lua_State* m_lua = nullptr;
    std::deque<cScriptBinding> m_bindings;
    std::vector<std::unique_ptr<cScriptArgument>> m_args;  // keeps its capacity between calls
    lua_State* m_active = nullptr;
    // Values that can go onto m_active without asking Lua for room: the free slots Lua gives a
    // binding when it starts (see cScriptServer::dispatch), less what it has pushed since, which
    // are on the stack. kNoRoom once anything else changed the stack, and after a protected call
    // (an error may have left it).
    static constexpr int kNoRoom = -1;
    int m_room = kNoRoom;
    bool m_stoppedForTime = false;
    // The binding running on this state (the innermost one), for the log of what it reads; null
    // outside bindings.
    const cScriptBinding* m_binding = nullptr;
};
