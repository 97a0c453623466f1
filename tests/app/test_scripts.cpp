// Script server and script states: bindings, calls by name with typed arguments, the accessors,
// "log" and "using", coroutines, the opened libraries, the logged failures and the limits that stop
// runaway scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cApplication.h"
#include "app/cResourceManager.h"
#include "app/cScriptResource.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cWin32Data.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "support/QuietLogCapture.h"
#include "support/ScriptedMessages.h"

namespace {

std::unique_ptr<cScriptState> makeState(const char* name, const std::string& text) {
    cMemoryStream source;
    source.write(text.data(), static_cast<u32>(text.size()));
    return std::make_unique<cScriptState>(NameId(name), source);
}

// A script resource's bytes held in memory.
class cTextAccessor : public cDataAccessor {
public:
    explicit cTextAccessor(std::string text) : m_text(std::move(text)) {}
    cStream* getStream() override { return nullptr; }
    bool readAll(cMemoryStream& out) override {
        out.setSize(0);
        out.seek(0, cStream::kBegin);
        out.write(m_text.data(), static_cast<u32>(m_text.size()));
        return out.size() > 0;
    }

private:
    std::string m_text;
};

// Bindings under test; each reads its arguments first, then pushes and counts its results.
struct Bindings {
    std::vector<std::string> seen;
    std::vector<int> ints;
    int replaced = 0;

    void add(cScriptCall* call) {
        int a = 0, b = 0;
        call->state->getInt(1, a);
        call->state->getInt(2, b);
        call->state->pushInt(a + b);
        call->state->pushString("sum");
        call->resultCount += 2;
    }
    void record(cScriptCall* call) {
        std::string text;
        for (int i = 1; i <= call->state->getArgCount(); ++i) {
            call->state->getString(i, text);
            seen.push_back(text);
        }
    }
    // Reads every argument as an integer.
    void readInts(cScriptCall* call) {
        ints.clear();
        for (int i = 1; i <= call->state->getArgCount(); ++i) {
            int value = 0;
            ints.push_back(call->state->getInt(i, value));
        }
    }
    void numbers(cScriptCall* call) {
        call->state->pushFloat(0.5f);
        call->state->pushDouble(0.1);
        call->state->pushBool(true);
        call->state->pushString(std::string("a\0b", 3));
        call->resultCount += 4;
    }
    // Calls back into its own state (arguments read first), then returns what that call gave.
    void viaCall(cScriptCall* call) {
        int value = 0;
        call->state->getInt(1, value);
        call->state->queueIntArg(value);
        call->state->call("double_it");
        int doubled = 0;
        call->state->getInt(1, doubled);
        call->state->clearStack();
        call->state->pushInt(doubled);
        call->resultCount += 1;
    }
    // Pushes 1 to n (its argument) and returns them all.
    void many(cScriptCall* call) {
        int n = 0;
        call->state->getInt(1, n);
        for (int i = 1; i <= n; ++i) call->state->pushInt(i);
        call->resultCount += n;
    }
    // Calls "fill"(n), which leaves n values on the stack, then pushes n + 1 to 2n over them and
    // returns those.
    void manyAfterCall(cScriptCall* call) {
        int n = 0;
        call->state->getInt(1, n);
        call->state->queueIntArg(n);
        call->state->call("fill");
        for (int i = n + 1; i <= 2 * n; ++i) call->state->pushInt(i);
        call->resultCount += n;
    }
    // Pushes 7 and claims five results.
    void overclaims(cScriptCall* call) {
        call->state->pushInt(7);
        call->resultCount += 5;
    }
    // Pushes three values, clears the stack, pushes 9 and claims four results.
    void clearsThenOverclaims(cScriptCall* call) {
        for (int i = 0; i < 3; ++i) call->state->pushInt(i);
        call->state->clearStack();
        call->state->pushInt(9);
        call->resultCount += 4;
    }
    void fails(cScriptCall*) { throw std::runtime_error("no such thing"); }
    void other(cScriptCall* call) {
        ++replaced;
        call->state->pushString("second");
        call->resultCount += 1;
    }
    void first(cScriptCall* call) {
        call->state->pushString("first");
        call->resultCount += 1;
    }
    // Replaces its own registration, then goes on working: the delegate that runs must outlive it.
    void replaceSelf(cScriptCall* call) {
        cScriptServer::instance()->registerFunctionByText("t_self", cSharedPtr<cDelegate>(makeDelegate(this, &Bindings::first)));
        call->state->pushString("replaced");
        call->resultCount += 1;
    }
};

Bindings& bindings() {
    static Bindings* b = [] {
        auto* created = new Bindings();
        cScriptServer* server = cScriptServer::instance();
        server->registerFunctionByText("t_add", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::add)));
        server->registerFunctionByText("t_record", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::record)));
        server->registerFunctionByText("t_ints", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::readInts)));
        server->registerFunctionByText("t_numbers", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::numbers)));
        server->registerFunctionByText("t_via_call", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::viaCall)));
        server->registerFunctionByText("t_many", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::many)));
        server->registerFunctionByText("t_many_after_call",
                                       cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::manyAfterCall)));
        server->registerFunctionByText("t_overclaims", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::overclaims)));
        server->registerFunctionByText("t_clears_then_overclaims",
                                       cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::clearsThenOverclaims)));
        server->registerFunctionByText("t_fails", cSharedPtr<cDelegate>(makeDelegate(created, &Bindings::fails)));
        server->registerFunctionByText("t_empty", cSharedPtr<cDelegate>());
        return created;
    }();
    return *b;
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { bindings().seen.clear(); }
    QuietLogCapture log;

    std::vector<std::string> errorsNaming(const std::string& script) {
        std::vector<std::string> found;
        for (const std::string& e : log.entries)
            if (e.find("\nScript['" + script + "'] error: ") != std::string::npos) found.push_back(e);
        return found;
    }
    static std::string stringAt(cScriptState& state, int index) {
        std::string out;
        state.getString(index, out);
        return out;
    }
};

TEST_F(ScriptTest, BindingsTakeArgumentsAndReturnCountedResults) {
    auto state = makeState("bind_args", R"(
        total, label = t_add(2, 3.5)        -- 3.5 rounds to 4
        missing = t_add(7)                  -- a missing argument reads as 0
        t_record("x", 12, nil, true, {})
        function get() return total, label, missing end
    )");
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(bindings().seen, (std::vector<std::string>{"x", "12", "", "", ""}));

    state->call("get");
    ASSERT_EQ(state->getArgCount(), 3);
    int total = 0, missing = 0;
    EXPECT_EQ(state->getInt(1, total), 6);
    EXPECT_EQ(stringAt(*state, 2), "sum");
    EXPECT_EQ(state->getInt(3, missing), 7);

    // Pushed float, double, bool (as a number) and a text cut at its zero byte.
    auto numbers = makeState("bind_numbers", R"(
        function get() local f, d, b, s = t_numbers() return f, d, type(b), b, s end
    )");
    numbers->call("get");
    ASSERT_EQ(numbers->getArgCount(), 5);
    double f = 0, d = 0;
    numbers->getDouble(1, f);
    numbers->getDouble(2, d);
    EXPECT_EQ(f, 0.5);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(stringAt(*numbers, 3), "number");
    EXPECT_EQ(stringAt(*numbers, 4), "1");
    EXPECT_EQ(stringAt(*numbers, 5), "a");
}

// Lua gives a binding some room on its stack; pushing more, or pushing after calling back into Lua
// (which leaves values of its own), needs the stack to grow.
TEST_F(ScriptTest, BindingsPushMoreValuesThanTheRoomTheyStartWith) {
    auto state = makeState("bind_many", R"(
        function fill(n) return t_many(n) end
        function sum(...) local s = 0 for _, v in ipairs({...}) do s = s + v end return select("#", ...), s end
        function pushed(n) return sum(t_many(n)) end
        function after_call(n) return sum(t_many_after_call(n)) end
        function in_coroutine(n)
            local co = coroutine.create(function() return sum(t_many_after_call(n)) end)
            local ok, count, total = coroutine.resume(co)
            return count, total
        end
    )");
    struct Case {
        const char* function;
        int n, count, total;
    };
    const Case cases[] = {
        {"pushed", 19, 19, 190}, {"pushed", 21, 21, 231}, {"pushed", 300, 300, 45150},
        {"after_call", 15, 15, 345}, {"after_call", 150, 150, 33825}, {"in_coroutine", 150, 150, 33825},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + "(" + std::to_string(c.n) + ")");
        state->queueIntArg(c.n);
        state->call(c.function);
        ASSERT_EQ(state->getArgCount(), 2) << (log.entries.empty() ? "" : log.entries[0]);
        int count = 0, total = 0;
        EXPECT_EQ(state->getInt(1, count), c.count);
        EXPECT_EQ(state->getInt(2, total), c.total);
    }
    EXPECT_TRUE(log.entries.empty());
}

// A binding that counts more results than the stack holds gives what the stack holds.
TEST_F(ScriptTest, ABindingClaimingMoreResultsThanItsStackHoldsGivesWhatIsThere) {
    auto state = makeState("bind_claims", R"(
        function claims() return select("#", t_overclaims(3, 4)), t_overclaims(3, 4) end
        function cleared() return select("#", t_clears_then_overclaims(3, 4)), t_clears_then_overclaims(3, 4) end
    )");
    const std::pair<const char*, std::vector<int>> cases[] = {{"claims", {3, 3, 4, 7}}, {"cleared", {1, 9}}};
    for (const auto& [function, expected] : cases) {
        SCOPED_TRACE(function);
        state->call(function);
        ASSERT_EQ(state->getArgCount(), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            int value = 0;
            EXPECT_EQ(state->getInt(int(i) + 1, value), expected[i]) << "result " << i + 1;
        }
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ScriptTest, EventsReceiveQueuedArgumentsInOrder) {
    auto state = makeState("events", R"(
        function on_event(i, s, yes, no, ...)
            return type(yes), yes, no, i + 1, s .. "!", select('#', ...)
        end
        function argc(...) return select('#', ...) end
    )");
    state->queueIntArg(41);
    state->queueStringArg("hi");
    state->queueBoolArg(true);
    state->queueBoolArg(false);
    state->call("on_event");
    ASSERT_EQ(state->getArgCount(), 6);
    int yes = -1, no = -1, next = 0, rest = -1;
    EXPECT_EQ(stringAt(*state, 1), "number");  // a pushed bool is the number 1 or 0
    EXPECT_EQ(state->getInt(2, yes), 1);
    EXPECT_EQ(state->getInt(3, no), 0);
    EXPECT_EQ(state->getInt(4, next), 42);
    EXPECT_EQ(stringAt(*state, 5), "hi!");
    EXPECT_EQ(state->getInt(6, rest), 0);

    bool truth = false;
    state->getBool(3, truth);  // the number 0 is true in Lua
    EXPECT_TRUE(truth);

    // The queue was emptied by the call.
    state->call("argc");
    int count = -1;
    EXPECT_EQ(state->getInt(1, count), 0);
}

TEST_F(ScriptTest, AccessorsConvertLikeTheEngineAlwaysDid) {
    auto state = makeState("accessors", R"(
        function values()
            return 2.5, 3.5, -2.5, -0.5, "12", " 7.5 ", "abc", {}, 1e10, 0, nil, false, "false", 12, "a\0b",
                   2147483647.4, 2147483647.5, -2147483648.5, -2147483648.6, 0/0
        end
    )");
    state->call("values");
    ASSERT_EQ(state->getArgCount(), 20);

    struct IntCase {
        int index;
        int expected;
    };
    const IntCase ints[] = {{1, 2},  {2, 4}, {3, -2}, {4, 0},  {5, 12},      {6, 8},  {7, 0},
                            {8, 0},  {9, INT_MAX},     {10, 0}, {11, 0},     {25, 0}, {-6, 0}, {-100, 0},
                            {16, INT_MAX}, {17, INT_MAX}, {18, INT_MIN}, {19, INT_MIN}, {20, 0}};
    for (const IntCase& c : ints) {
        int out = 12345;
        EXPECT_EQ(state->getInt(c.index, out), c.expected) << "index " << c.index;
        EXPECT_EQ(out, c.expected) << "index " << c.index;
    }

    struct BoolCase {
        int index;
        bool expected;
    };
    const BoolCase bools[] = {{10, true}, {11, false}, {12, false}, {13, true}, {8, true}, {25, false}, {-100, false}};
    for (const BoolCase& c : bools) {
        bool out = !c.expected;
        state->getBool(c.index, out);
        EXPECT_EQ(out, c.expected) << "index " << c.index;
    }

    float f = -1;
    double d = -1;
    state->getFloat(6, f);
    EXPECT_EQ(f, 7.5f);
    state->getDouble(8, d);
    EXPECT_EQ(d, 0.0);

    EXPECT_EQ(stringAt(*state, 14), "12");
    EXPECT_EQ(stringAt(*state, 8), "");
    EXPECT_EQ(stringAt(*state, 15), "a");
    EXPECT_EQ(stringAt(*state, 25), "");

    state->clearStack();
    EXPECT_EQ(state->getArgCount(), 0);
}

// An integer beyond the int range is held at its end (NaN reads as 0, like any value that is no
// number), rounded to the nearest as any other, and one log line names the binding and the argument.
TEST_F(ScriptTest, IntegersBeyondTheIntRangeAreClampedAndLoggedWithTheirBinding) {
    struct Case {
        const char* argument;
        int read;
        bool logged;
    };
    const Case cases[] = {
        {"1e10", INT_MAX, true},           {"math.huge", INT_MAX, true},      {"-1e10", INT_MIN, true},
        {"-math.huge", INT_MIN, true},     {"0/0", 0, true},                  {"'3e9'", INT_MAX, true},
        {"2147483647.5", INT_MAX, true},   {"2147483647.4", INT_MAX, false},  {"-2147483648.5", INT_MIN, false},
        {"-2147483648.6", INT_MIN, true},  {"2.5", 2, false},                 {"-7", -7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        log.entries.clear();
        makeState("int_range", std::string("t_ints(5, ") + c.argument + ")");
        EXPECT_EQ(bindings().ints, (std::vector<int>{5, c.read}));
        if (!c.logged) {
            EXPECT_TRUE(log.entries.empty()) << log.text();
            continue;
        }
        ASSERT_EQ(log.entries.size(), 1u) << log.text();
        EXPECT_NE(log.entries[0].find("t_ints"), std::string::npos) << log.entries[0];
        EXPECT_NE(log.entries[0].find("argument 2"), std::string::npos) << log.entries[0];
        EXPECT_NE(log.entries[0].find(std::to_string(c.read)), std::string::npos) << log.entries[0];
    }
}

TEST_F(ScriptTest, MissingFunctionsAreSkippedSilently) {
    auto state = makeState("missing", R"(
        not_a_function = 5
        function argc(...) return select('#', ...) end
        function nothing() end
        function two() return true, "text" end
    )");
    for (const char* name : {"no_such_function", "not_a_function"}) {
        state->queueIntArg(1);
        state->queueStringArg("two");
        state->call(name);
        EXPECT_EQ(state->getArgCount(), 0) << name;
    }
    state->call("argc");
    int count = -1;
    EXPECT_EQ(state->getInt(1, count), 0);

    state->call("two");
    ASSERT_EQ(state->getArgCount(), 2);
    bool first = false;
    state->getBool(1, first);
    EXPECT_TRUE(first);
    EXPECT_EQ(stringAt(*state, 2), "text");
    state->call("nothing");
    EXPECT_EQ(state->getArgCount(), 0);

    EXPECT_TRUE(state->hasFunction("argc"));
    EXPECT_TRUE(state->hasFunction("log"));  // a native binding counts
    EXPECT_FALSE(state->hasFunction("not_a_function"));
    EXPECT_FALSE(state->hasFunction("no_such_function"));
    EXPECT_EQ(state->getArgCount(), 0);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ScriptTest, FailuresAreLoggedAndTheProgramGoesOn) {
    // Does not compile: one entry, the chunk does not run.
    auto broken = makeState("broken", "ran = 1\nfunction f(\n");
    ASSERT_EQ(errorsNaming("broken").size(), 1u);
    EXPECT_NE(errorsNaming("broken")[0].find("[string \"?\"]:"), std::string::npos);
    EXPECT_FALSE(broken->hasFunction("f"));

    // A run-time error at the top level keeps what was defined before it.
    auto halfway = makeState("halfway", "function before() return 1 end\nerror('stop here')\nfunction after() end\n");
    ASSERT_EQ(errorsNaming("halfway").size(), 1u);
    EXPECT_NE(errorsNaming("halfway")[0].find("[string \"?\"]:2: stop here"), std::string::npos);
    EXPECT_TRUE(halfway->hasFunction("before"));
    EXPECT_FALSE(halfway->hasFunction("after"));

    // A called function that raises, a binding that throws, an empty binding.
    auto calls = makeState("calls", R"(
        function boom(x) error("boom " .. x) end
        function throws() t_fails() end
        function empty() return select('#', t_empty()) end
    )");
    calls->queueIntArg(3);
    calls->call("boom");
    EXPECT_EQ(calls->getArgCount(), 0);
    ASSERT_EQ(errorsNaming("calls").size(), 1u);
    EXPECT_NE(errorsNaming("calls")[0].find("boom 3"), std::string::npos);
    // The entry is the level-2 format: "Error: \n", the source position, "Error!", the message.
    EXPECT_EQ(errorsNaming("calls")[0].rfind("Error: \n", 0), 0u);

    calls->call("throws");
    EXPECT_EQ(calls->getArgCount(), 0);
    ASSERT_EQ(errorsNaming("calls").size(), 2u);
    EXPECT_NE(errorsNaming("calls")[1].find("binding 't_fails' failed: no such thing"), std::string::npos);

    calls->call("empty");
    int results = -1;
    EXPECT_EQ(calls->getInt(1, results), 0);

    // A global table whose __index raises (a "strict" script) must not bring the process down.
    auto strict = makeState("strict", R"(
        setmetatable(_G, {__index = function(_, k) error("undefined " .. k, 2) end})
        function present() return 1 end
    )");
    strict->call("absent");
    EXPECT_EQ(strict->getArgCount(), 0);
    EXPECT_EQ(errorsNaming("strict").size(), 1u);
    strict->call("present");
    EXPECT_EQ(strict->getArgCount(), 1);
}

TEST_F(ScriptTest, AFunctionFailingOnEveryFrameIsLoggedOnceWithItsCount) {
    // A looping timer whose function raises runs it 20 times a second: one entry, then counts.
    auto timer = makeState("timer_fails", "function on_tick() missing_function() end\nfunction fine() end\n");
    for (int frame = 0; frame < 200; ++frame) timer->call("on_tick");
    std::vector<std::string> errors;
    for (const std::string& e : log.entries)
        if (e.find("Script['timer_fails'] error:") != std::string::npos) errors.push_back(e);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("attempt to call global 'missing_function'"), std::string::npos);
    EXPECT_NE(errors[1].find("The same 10 times more: Script['timer_fails'] error:"), std::string::npos);
    EXPECT_NE(errors[2].find("The same 100 times more: Script['timer_fails'] error:"), std::string::npos);
    // The state goes on working.
    timer->call("fine");
    EXPECT_EQ(log.count("Script['timer_fails'] error:"), 3u);
}

TEST_F(ScriptTest, BindingsInstalledAtBuildAndLookedUpAtEveryCall) {
    cScriptServer* server = cScriptServer::instance();
    auto before = makeState("before_reg", "function has() return type(t_late) end\nfunction run() return t_late() end\n");
    server->registerFunctionByText("t_late", cSharedPtr<cDelegate>(makeDelegate(&bindings(), &Bindings::first)));
    auto after = makeState("after_reg", "function run() return t_late() end\n");

    before->call("has");
    EXPECT_EQ(stringAt(*before, 1), "nil");
    after->call("run");
    EXPECT_EQ(stringAt(*after, 1), "first");

    // A new delegate under the same name serves every existing closure at once.
    server->registerFunction(NameId("t_late"), cSharedPtr<cDelegate>(makeDelegate(&bindings(), &Bindings::other)));
    after->call("run");
    EXPECT_EQ(stringAt(*after, 1), "second");
    EXPECT_EQ(bindings().replaced, 1);

    // A binding may replace its own registration while it runs; the next call takes the new one.
    server->registerFunctionByText("t_self", cSharedPtr<cDelegate>(makeDelegate(&bindings(), &Bindings::replaceSelf)));
    auto self = makeState("self_replacing", "function run() return t_self() end\n");
    self->call("run");
    EXPECT_EQ(stringAt(*self, 1), "replaced");
    self->clearStack();
    self->call("run");
    EXPECT_EQ(stringAt(*self, 1), "first");

    // invoke: a name without a delegate leaves the call as it was.
    cScriptCall call{after.get(), 3};
    EXPECT_EQ(server->invoke(NameId("t_never_registered"), call), 3);
    after->clearStack();
    EXPECT_EQ(server->invoke(NameId("t_late"), call), 4);
}

// A delegate that counts the instances alive, so a test sees when the server drops one.
struct CountedDelegate : cDelegate {
    static int alive;
    template <class O, class M>
    CountedDelegate(O* object, M method) : cDelegate(object, method) {
        ++alive;
    }
    ~CountedDelegate() override { --alive; }
};
int CountedDelegate::alive = 0;

// Replaces the registration of "t_counted" with another counted delegate; what it saw while it
// ran is kept for the test.
struct Replacer {
    int aliveAfterReplacing = 0;
    void replace(cScriptCall* call) {
        cScriptServer::instance()->registerFunctionByText("t_counted",
                                                          cSharedPtr<cDelegate>(new CountedDelegate(this, &Replacer::plain)));
        aliveAfterReplacing = CountedDelegate::alive;
        call->state->pushString("replaced");
        call->resultCount += 1;
    }
    // Calls the script back, whose handler calls "t_replace": the replacement happens two levels deep.
    void callBack(cScriptCall* call) {
        call->state->call("inner");
        call->state->pushString("outer");
        call->resultCount += 1;
    }
    void plain(cScriptCall* call) {
        call->state->pushString("plain");
        call->resultCount += 1;
    }
};

TEST_F(ScriptTest, ReplacedDelegatesAreDroppedOnceNoBindingRuns) {
    cScriptServer* server = cScriptServer::instance();
    Replacer replacer;
    const int before = CountedDelegate::alive;
    // Registered again and again (as every new game registers its bindings), a name holds one
    // delegate: each replaced one is deleted at once.
    for (int i = 0; i < 1000; ++i)
        server->registerFunctionByText("t_counted", cSharedPtr<cDelegate>(new CountedDelegate(&replacer, &Replacer::plain)));
    EXPECT_EQ(CountedDelegate::alive, before + 1);
    auto state = makeState("counted", "function run() return t_counted() end\nfunction inner() t_counted() end\n");
    state->call("run");
    EXPECT_EQ(stringAt(*state, 1), "plain");
    state->clearStack();

    // A delegate that replaces its own registration stays alive until it returns, then goes.
    server->registerFunctionByText("t_counted", cSharedPtr<cDelegate>(new CountedDelegate(&replacer, &Replacer::replace)));
    EXPECT_EQ(CountedDelegate::alive, before + 1);
    state->call("run");
    EXPECT_EQ(stringAt(*state, 1), "replaced");
    EXPECT_EQ(replacer.aliveAfterReplacing, before + 2);
    EXPECT_EQ(CountedDelegate::alive, before + 1);
    state->clearStack();

    // The same when the replacement happens in a script handler that an outer binding called: the
    // replaced delegate lives until the outermost binding returns.
    server->registerFunctionByText("t_outer", cSharedPtr<cDelegate>(new CountedDelegate(&replacer, &Replacer::callBack)));
    server->registerFunctionByText("t_counted", cSharedPtr<cDelegate>(new CountedDelegate(&replacer, &Replacer::replace)));
    auto nested = makeState("counted_nested", "function run() return t_outer() end\nfunction inner() t_counted() end\n");
    replacer.aliveAfterReplacing = 0;
    nested->call("run");
    EXPECT_EQ(stringAt(*nested, 1), "outer");
    EXPECT_EQ(replacer.aliveAfterReplacing, before + 3);
    EXPECT_EQ(CountedDelegate::alive, before + 2);
    nested->clearStack();

    // invoke keeps the delegate it runs alive the same way.
    server->registerFunctionByText("t_counted", cSharedPtr<cDelegate>(new CountedDelegate(&replacer, &Replacer::replace)));
    cScriptCall call{state.get(), 0};
    EXPECT_EQ(server->invoke(NameId("t_counted"), call), 1);
    EXPECT_EQ(replacer.aliveAfterReplacing, before + 3);
    EXPECT_EQ(CountedDelegate::alive, before + 2);
    state->clearStack();
    server->registerFunctionByText("t_counted", cSharedPtr<cDelegate>());
    server->registerFunctionByText("t_outer", cSharedPtr<cDelegate>());
    EXPECT_EQ(CountedDelegate::alive, before);
}

TEST_F(ScriptTest, LogWritesEachArgumentAsItsOwnEntry) {
    auto state = makeState("logging", "log(1, 'x')\nlog()\nlog(2.5, {})\n");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"1", "x", "2.5", ""}));
}

TEST_F(ScriptTest, CoroutinesCallBindingsOnTheirOwnStack) {
    auto state = makeState("coroutines", R"(
        function double_it(x) return x * 2 end
        co = coroutine.create(function(a)
            local s = t_add(a, 10)
            local d = t_via_call(s)
            coroutine.yield(s, d)
            return t_add(s, 1)
        end)
        function run(x, y)
            local ok1, s, d = coroutine.resume(co, 5)
            local ok2, last = coroutine.resume(co)
            return ok1, s, d, ok2, last, x, y, t_via_call(21)
        end
    )");
    // Values on the main stack that a binding reading the wrong stack would pick up.
    state->queueIntArg(100);
    state->queueIntArg(200);
    state->call("run");
    ASSERT_EQ(state->getArgCount(), 8) << (log.entries.empty() ? "" : log.entries[0]);
    const int expected[] = {1, 15, 30, 1, 16, 100, 200, 42};
    for (int i = 0; i < 8; ++i) {
        int value = 0;
        if (i == 0 || i == 3) {
            bool ok = false;
            state->getBool(i + 1, ok);
            value = ok ? 1 : 0;
        } else {
            state->getInt(i + 1, value);
        }
        EXPECT_EQ(value, expected[i]) << "result " << i + 1;
    }
    EXPECT_TRUE(log.entries.empty());
    // Outside a binding the accessors work on the main stack again.
    EXPECT_EQ(state->activeStack(), state->luaState());
}

TEST_F(ScriptTest, OnlyTheSafeLibrariesAreOpen) {
    auto state = makeState("libraries", R"(
        function kinds(...)
            local out = {}
            for i, name in ipairs({...}) do
                local value = _G
                for part in string.gmatch(name, "[^.]+") do value = value and value[part] end
                out[i] = type(value)
            end
            return unpack(out)
        end
    )");
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"coroutine.resume", "function"}, {"math.floor", "function"}, {"string.format", "function"},
        {"table.insert", "function"},     {"os.time", "function"},    {"os.clock", "function"},
        {"os.date", "function"},          {"os.difftime", "function"}, {"using", "function"},
        {"log", "function"},              {"os.execute", "nil"},      {"os.remove", "nil"},
        {"os.rename", "nil"},             {"os.exit", "nil"},         {"os.tmpname", "nil"},
        {"os.getenv", "nil"},             {"os.setlocale", "nil"},    {"dofile", "nil"},
        {"loadfile", "nil"},              {"io", "nil"},              {"debug", "nil"},
        {"package", "nil"},               {"require", "nil"},         {"newproxy", "nil"},
    };
    for (const Case& c : cases) state->queueStringArg(c.name);
    state->call("kinds");
    ASSERT_EQ(state->getArgCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(stringAt(*state, static_cast<int>(i) + 1), cases[i].kind) << cases[i].name;
}

// Runaway scripts meet the limits. A limit that does not hold leaves a script running for ever, so
// the program gets a generous deadline and is ended by it then (SIGALRM).
class ScriptLimitTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        alarm(kDeadlineSeconds);
    }
    void TearDown() override {
        alarm(0);
        cScriptState::setLimits(cScriptState::kDefaultLimits);
    }
    static constexpr unsigned kDeadlineSeconds = 300;
    // A short time for the cases that run too long. Those that grow too big meet a smaller memory
    // (copying hundreds of megabytes takes seconds) and a long time, which they must not meet first.
    static constexpr cScriptState::Limits kShortTime = {cScriptState::kDefaultLimits.memoryBytes, 0.25};
    static constexpr cScriptState::Limits kSmallMemory = {size_t(32) << 20, 120.0};
};

// The window's frame loop, two frames: the first runs first(), the second second().
class TwoFrames : public cApplication {
public:
    TwoFrames(std::function<void()> first, std::function<void()> second)
        : m_first(std::move(first)), m_second(std::move(second)) {}
    bool update(float) override {
        ++frames;
        (frames == 1 ? m_first : m_second)();
        return frames < 2;
    }
    void updateInactive(float) override {}
    void render() override { ++renders; }
    int frames = 0;
    int renders = 0;

private:
    std::function<void()> m_first, m_second;
};

class StepClock : public cFrameClock {
public:
    i64 frequency() override { return 1000; }
    i64 counter() override { return m_now += 16; }

private:
    i64 m_now = 0;
};

TEST_F(ScriptLimitTest, RunawayScriptsAreStoppedWithTheirErrorAndTheNextFrameRuns) {
    struct Case {
        const char* name;
        const char* script;    // defines alive(), which gives 1, before anything else
        const char* function;  // called on the first frame; nullptr: the script runs away as it loads
        cScriptState::Limits limits;
        const char* logged;  // in every error entry the case writes
    };
    const Case cases[] = {
        {"loads_for_ever", "function alive() return 1 end\nwhile true do end\n", nullptr, kShortTime,
         "[string \"?\"]:2: the main chunk ran longer than 0.25 seconds"},
        {"spins", "function alive() return 1 end\nfunction spin()\n  while true do end\nend\n", "spin", kShortTime,
         "[string \"?\"]:3: 'spin' ran longer than 0.25 seconds"},
        {"spins_in_coroutine",
         "function alive() return 1 end\nfunction spin() coroutine.wrap(function() while true do end end)() end\n",
         "spin", kShortTime, "'spin' ran longer than 0.25 seconds"},
        {"spins_past_its_errors",
         "function alive() return 1 end\n"
         "function spin() while true do pcall(function() while true do end end) end end\n",
         "spin", kShortTime, "'spin' ran longer than 0.25 seconds"},
        {"spins_past_its_coroutines",
         "function alive() return 1 end\n"
         "function spin() while true do coroutine.resume(coroutine.create(function() while true do end end)) end end\n",
         "spin", kShortTime, "'spin' ran longer than 0.25 seconds"},
        // Every call back into the state from the binding is part of the one call from the engine:
        // none of them gives the script its time afresh.
        {"spins_through_a_binding",
         "function alive() return 1 end\n"
         "function double_it(x) local s = 0 for i = 1, 1000 do s = s + i end return x * 2 end\n"
         "function spin() while true do t_via_call(1) end end\n",
         "spin", kShortTime, "'spin' ran longer than 0.25 seconds"},
        // A finalizer runs with the hook off, so a loop in one would never meet the clock: scripts
        // have no way to give a value a finalizer.
        {"spins_in_a_finalizer",
         "function alive() return 1 end\n"
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end p = nil collectgarbage()\n",
         nullptr, kShortTime, "attempt to call global 'newproxy'"},
        {"builds_for_ever", "function alive() return 1 end\nlocal s = 'x'\nfor i = 1, 40 do s = s .. s end\n", nullptr,
         kSmallMemory, "not enough memory"},
        {"doubles",
         "function alive() return 1 end\nfunction grow() local s = 'x' for i = 1, 40 do s = s .. s end end\n", "grow",
         kSmallMemory, "not enough memory"},
        {"hoards",
         "function alive() return 1 end\n"
         "function grow() local kept = {} for i = 1, 1e9 do kept[i] = string.rep('x', 1000000) .. i end end\n",
         "grow", kSmallMemory, "not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        cScriptState::setLimits(c.limits);
        std::unique_ptr<cScriptState> state;
        int alive = 0;
        TwoFrames app(
            [&] {
                state = makeState(c.name, c.script);
                if (c.function) state->call(c.function);
                EXPECT_EQ(state->getArgCount(), 0);
            },
            [&] {
                state->call("alive");
                state->getInt(1, alive);
            });
        StepClock clock;
        ScriptedMessages messages;
        cWin32Data window(clock, messages);
        window.run(app);

        EXPECT_EQ(app.frames, 2);
        EXPECT_EQ(app.renders, 2);
        EXPECT_EQ(alive, 1);
        const std::vector<std::string> errors = errorsNaming(c.name);
        ASSERT_FALSE(errors.empty()) << log.text();
        for (const std::string& e : errors) EXPECT_NE(e.find(c.logged), std::string::npos) << e;
        // What the script built is given back.
        EXPECT_LT(state->memoryUsed(), c.limits.memoryBytes / 2);
    }
}

// The limits are per call from the engine: a call after a stopped one has its whole time and the
// memory given back, and calls that stay within them run as they always did.
TEST_F(ScriptLimitTest, CallsWithinTheLimitsRunWhateverRanBefore) {
    cScriptState::setLimits(kShortTime);
    auto state = makeState("within", R"(
        function spin() while true do end end
        function count() local n = 0 for i = 1, 3000000 do n = n + 1 end return n end
        function in_coroutine() return coroutine.wrap(function() return count() end)() end
    )");
    state->call("spin");
    ASSERT_EQ(errorsNaming("within").size(), 1u);

    // Three million rounds reach the instruction hook many times.
    for (const char* function : {"count", "in_coroutine"}) {
        state->call(function);
        int n = 0;
        EXPECT_EQ(state->getInt(1, n), 3000000) << function;
    }
    // Megabytes again, twice over, after a call that met the ceiling.
    cScriptState::setLimits(kSmallMemory);
    auto memory = makeState("within_memory", R"(
        function grow() local s = 'x' for i = 1, 40 do s = s .. s end end
        function big() return #string.rep('x', 4 * 1024 * 1024) end
    )");
    memory->call("grow");
    ASSERT_EQ(errorsNaming("within_memory").size(), 1u);
    for (int round = 0; round < 2; ++round) {
        memory->call("big");
        int size = 0;
        EXPECT_EQ(memory->getInt(1, size), 4 * 1024 * 1024) << "round " << round;
    }
    EXPECT_EQ(errorsNaming("within").size(), 1u);
    EXPECT_EQ(errorsNaming("within_memory").size(), 1u);
}

class UsingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        auto add = [this](const char* name, const char* text) {
            m_resources.push_back(std::make_unique<cScriptResource>(NameId(name), new cTextAccessor(text)));
        };
        add("u_lib", "runs = (runs or 0) + 1\nfunction from_lib() return 'lib' end\nreturn 'a', 2\n");
        add("u_nested", "return using('u_lib')\n");
        add("u_broken", "return (\n");
        add("u_raises", "partial = true\nerror('inside used script')\n");
        m_resources.push_back(std::make_unique<cScriptResource>(NameId("u_nodata"), nullptr));
    }
    std::vector<std::unique_ptr<cScriptResource>> m_resources;
};

TEST_F(UsingTest, RunsTheScriptInTheCallingStateEveryTime) {
    auto state = makeState("user", R"(
        local a, b = using("u_lib")
        using("u_lib")
        function results() return a, b, runs, from_lib() end
        function nested() return using("u_nested") end
    )");
    EXPECT_TRUE(log.entries.empty());
    state->call("results");
    ASSERT_EQ(state->getArgCount(), 4);
    int two = 0, runs = 0;
    EXPECT_EQ(stringAt(*state, 1), "a");
    EXPECT_EQ(state->getInt(2, two), 2);
    EXPECT_EQ(state->getInt(3, runs), 2);
    EXPECT_EQ(stringAt(*state, 4), "lib");

    state->call("nested");
    ASSERT_EQ(state->getArgCount(), 2);
    EXPECT_EQ(stringAt(*state, 1), "a");
    // The resources were never loaded for this.
    EXPECT_EQ(m_resources[0]->getState(), nullptr);
}

TEST_F(UsingTest, FailuresGiveNoResults) {
    auto state = makeState("user_fail", R"(
        function count(name) return select('#', using(name)) end
        function after_error() local n = select('#', using("u_raises")) return n, partial end
        function bad_argument() using({}) end
    )");
    struct Case {
        const char* name;
        const char* logged;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {"u_unknown", nullptr},
        {"u_nodata", nullptr},
        {"u_broken", "Compile error(u_broken): [string \"?\"]:"},
    };
    for (const Case& c : cases) {
        log.clear();
        state->queueStringArg(c.name);
        state->call("count");
        int n = -1;
        EXPECT_EQ(state->getInt(1, n), 0) << c.name;
        if (!c.logged) {
            EXPECT_TRUE(log.entries.empty()) << c.name;
        } else {
            ASSERT_EQ(log.entries.size(), 1u) << c.name;
            EXPECT_NE(log.entries[0].find(c.logged), std::string::npos) << log.entries[0];
            EXPECT_EQ(log.entries[0].find("Error!"), std::string::npos) << "a level-1 entry";
        }
    }

    // No argument: nothing to look up.
    log.clear();
    state->call("count");
    int n = -1;
    EXPECT_EQ(state->getInt(1, n), 0);
    EXPECT_TRUE(log.entries.empty());

    // A run-time error in the used script is logged and is not a result; the caller goes on.
    state->call("after_error");
    ASSERT_EQ(state->getArgCount(), 2);
    EXPECT_EQ(state->getInt(1, n), 0);
    bool partial = false;
    state->getBool(2, partial);
    EXPECT_TRUE(partial);
    ASSERT_EQ(errorsNaming("u_raises").size(), 1u);
    EXPECT_NE(errorsNaming("u_raises")[0].find("inside used script"), std::string::npos);

    // A table is no name: the calling script fails with Lua's argument error.
    state->call("bad_argument");
    ASSERT_EQ(errorsNaming("user_fail").size(), 1u);
    EXPECT_NE(errorsNaming("user_fail")[0].find("bad argument #1 to 'using'"), std::string::npos);
}

TEST_F(ScriptTest, ScriptResourcesLoadFromMountedContent) {
    const std::filesystem::path root = std::filesystem::path(VELMOR_BINARY_DIR) / "test_content" / "scripts_pack";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sub");
    std::ofstream(root / "r_main.lua") << "lib_value = using('r_lib')\nfunction value() return lib_value end\n";
    std::ofstream(root / "sub" / "R_Lib.LUA") << "return 'from lib'\n";
    std::ofstream(root / "r_empty.lua");

    cScriptServer::instance();  // registers the "lua" extension
    cResourceManager* manager = cResourceManager::instance();
    ASSERT_TRUE(manager->addContainer(root.string()));
    {
        cResourceHandle<cScriptResource> main;
        main.acquireByName("r_main");
        ASSERT_TRUE(main);
        EXPECT_EQ(main->typeId(), NameId("scripts"));
        ASSERT_NE(main->getState(), nullptr);
        main->getState()->call("value");
        EXPECT_EQ(stringAt(*main->getState(), 1), "from lib");

        // An empty file does not load and leaves no state.
        cResourceHandle<cScriptResource> empty;
        empty.acquireByName("r_empty");
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->getState(), nullptr);

        cScriptResource* resource = main.get();
        main.release();
        EXPECT_EQ(resource->getState(), nullptr);
    }
    EXPECT_TRUE(manager->removeContainer(root.string()));
    EXPECT_EQ(cScriptResource::find(NameId("r_main")), nullptr);
    std::filesystem::remove_all(root);
    EXPECT_TRUE(log.entries.empty()) << log.entries[0];
}

}  // namespace
