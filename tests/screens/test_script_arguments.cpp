// Arguments queued for a script function: they arrive first to last with their Lua types, one call
// consumes them all whether or not the function exists or fails, and nothing carries over.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "app/cScriptState.h"
#include "core/cStream.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"

namespace {

// describe() gives its parameters' count and each one's type and value, one text.
const char* const kScript = R"(
function describe(...)
    local out = tostring(select('#', ...))
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        out = out .. " " .. type(v) .. ":" .. tostring(v)
    end
    return out
end
function pair(a, b) return type(a) .. ":" .. tostring(a) .. " " .. type(b) .. ":" .. tostring(b) end
function fails(a) error("broken " .. tostring(a)) end
)";

// Each test gets its own script state, so arguments left queued by one test cannot reach another.
class ScriptArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cMemoryStream source = scenetest::streamOf(kScript);
        script = std::make_unique<cScriptState>(NameId("args_fixture"), source);
    }
    // Runs the function with whatever is queued and returns its first result as text; "(nothing)"
    // stands for a call that left no result, as distinct from an empty string.
    std::string result(const char* function) {
        script->call(function);
        std::string out = "(nothing)";
        if (script->getArgCount() > 0) script->getString(1, out);
        // Drops this call's results, so the next getArgCount() does not count them.
        script->clearStack();
        return out;
    }
    std::unique_ptr<cScriptState> script;
};

TEST_F(ScriptArgumentsTest, ValuesArriveInQueueOrderWithTheirTypes) {
    script->queueIntArg(3);
    script->queueStringArg("abc");
    script->queueStringArg("");
    // Booleans are expected as the numbers 1 and 0, not as Lua booleans; a script testing one by
    // truth alone would take 0 as true.
    script->queueBoolArg(true);
    script->queueBoolArg(false);
    script->queueIntArg(INT_MIN);
    script->queueStringArg("na\xC3\xAFve");
    EXPECT_EQ(result("describe"),
              "7 number:3 string:abc string: number:1 number:0 number:-2147483648 string:na\xC3\xAFve");
    // describe() counts with select('#'), so even a leftover nil would show here.
    EXPECT_EQ(result("describe"), "0") << "the queue is empty after the call";

    script->queueIntArg(3);
    script->queueStringArg("abc");
    script->queueIntArg(9);
    EXPECT_EQ(result("pair"), "number:3 string:abc") << "values beyond the parameters are dropped";
}

TEST_F(ScriptArgumentsTest, ACallConsumesTheQueueEvenWhenNothingRuns) {
    LogCapture log;
    script->queueIntArg(1);
    script->queueStringArg("stale");
    // Were the two values kept, the next describe() would give "3 number:1 string:stale
    // string:fresh".
    EXPECT_EQ(result("no_such_function"), "(nothing)");
    EXPECT_TRUE(log.entries.empty()) << "a missing function is no error";
    script->queueStringArg("fresh");
    EXPECT_EQ(result("describe"), "1 string:fresh");

    script->queueIntArg(7);
    script->queueIntArg(8);
    // The error is raised before any result exists, so nothing is there to read.
    EXPECT_EQ(result("fails"), "(nothing)");
    EXPECT_EQ(log.count("Script['args_fixture'] error"), 1u);
    // The 7 in the message shows that the first queued value reached the function before it
    // failed; 8 is beyond its single parameter.
    EXPECT_EQ(log.count("broken 7"), 1u);
    EXPECT_EQ(result("describe"), "0") << "the failed call took its arguments";
}

}  // namespace
