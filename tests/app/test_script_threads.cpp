// The script server with bindings running on two threads, as a loader thread runs a room's set-up
// while the main thread goes on: a delegate replaced while a binding runs on another thread lives
// until that run returns, and goes then.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cStream.h"
#include "support/QuietLogCapture.h"

namespace {

std::atomic<int> g_alive{0};

// A delegate that counts the instances alive.
struct CountedDelegate : cDelegate {
    template <class O, class M>
    CountedDelegate(O* object, M method) : cDelegate(object, method) {
        ++g_alive;
    }
    ~CountedDelegate() override { --g_alive; }
};

// A binding that holds its thread until the test lets it go.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;
    bool open = false;

    void hold(cScriptCall* call) {
        std::unique_lock<std::mutex> guard(lock);
        running = true;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
        call->state->pushString("through");
        call->resultCount += 1;
    }
    void plain(cScriptCall* call) {
        call->state->pushString("plain");
        call->resultCount += 1;
    }
};

TEST(ScriptServerThreads, ADelegateReplacedWhileAnotherThreadRunsABindingGoesWhenThatRunReturns) {
    QuietLogCapture log;
    cScriptServer* server = cScriptServer::instance();
    Gate gate;
    server->registerFunctionByText("t_thread_hold", cSharedPtr<cDelegate>(new CountedDelegate(&gate, &Gate::hold)));
    server->registerFunctionByText("t_thread_plain", cSharedPtr<cDelegate>(new CountedDelegate(&gate, &Gate::plain)));
    ASSERT_EQ(g_alive, 2);

    std::string answer;
    std::thread loader([&answer] {
        const std::string text = "function run() return t_thread_hold() end\n";
        cMemoryStream source;
        source.write(text.data(), static_cast<u32>(text.size()));
        cScriptState state(NameId("thread_hold"), source);
        state.call("run");
        state.getString(1, answer);
    });
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.changed.wait(guard, [&gate] { return gate.running; });
    }
    // Replaced while the other thread's binding runs: the old delegate is kept.
    server->registerFunctionByText("t_thread_plain", cSharedPtr<cDelegate>(new CountedDelegate(&gate, &Gate::plain)));
    EXPECT_EQ(g_alive, 3);
    {
        std::lock_guard<std::mutex> guard(gate.lock);
        gate.open = true;
    }
    gate.changed.notify_all();
    loader.join();
    EXPECT_EQ(answer, "through");
    // That run's return dropped it.
    EXPECT_EQ(g_alive, 2);

    server->registerFunctionByText("t_thread_hold", cSharedPtr<cDelegate>());
    server->registerFunctionByText("t_thread_plain", cSharedPtr<cDelegate>());
    EXPECT_EQ(g_alive, 0);
}

}  // namespace
