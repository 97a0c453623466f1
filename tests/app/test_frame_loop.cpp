// The window object's frame loop on a fake clock and a scripted message source: frame times, the
// inactive loop, the loop's end, activation listeners and close requests; the single-instance lock.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "app/cApplication.h"
#include "app/cWin32Data.h"
#include "platform/PlatformWindow.h"
#include "support/ScriptedMessages.h"
#include "support/TempFolder.h"

namespace {

// Returns the readings in order (the last one again when they run out).
class FakeClock : public cFrameClock {
public:
    FakeClock(i64 frequency, std::vector<i64> readings) : m_frequency(frequency), m_readings(std::move(readings)) {}
    i64 frequency() override { return m_frequency; }
    i64 counter() override {
        const i64 value = m_readings[m_next < m_readings.size() ? m_next : m_readings.size() - 1];
        ++m_next;
        return value;
    }

private:
    i64 m_frequency;
    std::vector<i64> m_readings;
    size_t m_next = 0;
};

sWindowMessage activation(bool active) { return sWindowMessage{sWindowMessage::kActivateApp, active}; }
sWindowMessage other() { return sWindowMessage{sWindowMessage::kOther, false}; }
sWindowMessage closeRequest() { return sWindowMessage{sWindowMessage::kClose, false}; }

// Records what the loop calls; update returns false on its frames-th call.
class RecordingApp : public cApplication {
public:
    explicit RecordingApp(int frames) : m_frames(frames) {}
    std::vector<std::string> calls;
    std::vector<float> dts;

    bool update(float dt) override {
        calls.push_back("update");
        dts.push_back(dt);
        return static_cast<int>(dts.size()) < m_frames;
    }
    void updateInactive(float dt) override { calls.push_back(dt == 0.0f ? "inactive(0)" : "inactive(?)"); }
    void render() override { calls.push_back("render"); }

private:
    int m_frames;
};

}  // namespace

// Readings: construction, the loop's start, then one per frame.
TEST(FrameLoop, FrameTimeIsClampedAndTheCutIsNotCarried) {
    struct Case {
        i64 reading;
        float dt;
    };
    // 1024 ticks per second: every interval below is exact in a float, so nothing is carried.
    const std::vector<Case> cases = {
        {512, 0.5f},           // exactly the limit
        {1331, 0.5f},          // 0.7998 s: cut to 0.5
        {1433, 0.099609375f},  // counts from the previous frame, not from 0.5 s after it
        {1433, 0.0f},          // no time passed
        {3000, 0.5f},          // 1.53 s
        {3256, 0.25f},
    };
    std::vector<i64> readings = {0, 0};
    for (const Case& c : cases) readings.push_back(c.reading);
    FakeClock clock(1024, readings);
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    RecordingApp app(static_cast<int>(cases.size()));
    window.run(app);

    ASSERT_EQ(app.dts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(app.dts[i], cases[i].dt) << "frame " << i;
    EXPECT_EQ(messages.waits, 0);
}

TEST(FrameLoop, RoundingRemainderIsCarriedIntoTheNextFrame) {
    // Three ticks per second: every frame lasts 1/3 s, which no float holds exactly.
    const int frames = 3000;
    std::vector<i64> readings = {0, 0};
    for (int i = 1; i <= frames; ++i) readings.push_back(i);
    FakeClock clock(3, readings);
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    RecordingApp app(frames);
    window.run(app);

    ASSERT_EQ(app.dts.size(), static_cast<size_t>(frames));
    double sum = 0.0;
    for (float dt : app.dts) {
        EXPECT_NEAR(dt, 1.0 / 3.0, 1e-7);
        sum += dt;
    }
    // Without the carry the float rounding of every frame adds up (about 3e-5 here).
    EXPECT_NEAR(sum, frames / 3.0, 1e-6);
}

TEST(FrameLoop, UpdateReturningFalseOnTheFirstFrameRendersOnce) {
    FakeClock clock(1000, {0, 0, 16});
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    RecordingApp app(1);
    window.run(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"update", "render"}));
    EXPECT_TRUE(window.isQuitRequested());
}

TEST(FrameLoop, InactiveLoopPassesOncePerMessageAndResynchronisesTheClock) {
    // Readings: construction, loop start, the two inactive passes (after a long pause), the frame.
    FakeClock clock(1000, {0, 100, 5000, 9000, 9250});
    ScriptedMessages messages;
    messages.queue = {activation(false)};
    messages.arrivals = {other(), activation(true)};
    cWin32Data window(clock, messages);
    RecordingApp app(1);
    window.run(app);

    // Each arriving message gives one inactive pass and one render before it is handled; the
    // first active frame counts from the last inactive pass.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"inactive(0)", "render", "inactive(0)", "render", "update",
                                                   "render"}));
    ASSERT_EQ(app.dts.size(), 1u);
    EXPECT_EQ(app.dts[0], 0.25f);
    EXPECT_EQ(messages.waits, 2);
    EXPECT_TRUE(window.isActive());
}

// The observer follows every render, active or inactive, and is gone once cleared.
RecordingApp* g_observed = nullptr;
void recordObserver() { g_observed->calls.push_back("observer"); }

TEST(FrameLoop, FrameObserverRunsAfterEveryRenderedFrame) {
    FakeClock clock(1000, {0, 100, 5000, 9000, 9250});
    ScriptedMessages messages;
    messages.queue = {activation(false)};
    messages.arrivals = {activation(true)};
    cWin32Data window(clock, messages);
    RecordingApp app(1);
    g_observed = &app;
    window.setFrameObserver(&recordObserver);
    window.run(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"inactive(0)", "render", "observer", "update", "render",
                                                   "observer"}));

    FakeClock clock2(1000, {0, 0, 16});
    ScriptedMessages messages2;
    cWin32Data window2(clock2, messages2);
    RecordingApp app2(1);
    window2.setFrameObserver(&recordObserver);
    window2.setFrameObserver(nullptr);
    window2.run(app2);
    EXPECT_EQ(app2.calls, (std::vector<std::string>{"update", "render"}));
    g_observed = nullptr;
}

TEST(FrameLoop, LoopStartsActiveWhateverWasRecordedBefore) {
    FakeClock clock(1000, {0, 0, 10});
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    window.windowProc(activation(false));
    EXPECT_FALSE(window.isActive());
    RecordingApp app(1);
    window.run(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"update", "render"}));
}

TEST(FrameLoop, CloseRequestEndsTheLoopUnlessAHandlerTakesIt) {
    {
        FakeClock clock(1000, {0});
        ScriptedMessages messages;
        messages.queue = {closeRequest(), other()};
        cWin32Data window(clock, messages);
        RecordingApp app(100);
        window.run(app);
        EXPECT_TRUE(app.calls.empty());
        EXPECT_TRUE(window.isQuitRequested());
    }
    {
        struct Handler {
            std::vector<bool> calls;
            void onClose(bool quitting) { calls.push_back(quitting); }
        } handler;
        FakeClock clock(1000, {0});
        ScriptedMessages messages;
        messages.queue = {closeRequest()};
        cWin32Data window(clock, messages);
        window.setCloseHandler(cSharedPtr<cDelegate>(makeDelegate(&handler, &Handler::onClose)));
        RecordingApp app(2);
        window.run(app);
        EXPECT_EQ(handler.calls, std::vector<bool>{false});
        EXPECT_EQ(app.calls, (std::vector<std::string>{"update", "render", "update", "render"}));
    }
}

TEST(FrameLoop, RequestQuitDuringAFrameStillRendersIt) {
    struct QuittingApp : RecordingApp {
        cWin32Data* window = nullptr;
        QuittingApp() : RecordingApp(100) {}
        bool update(float dt) override {
            RecordingApp::update(dt);
            window->requestQuit();
            return true;
        }
    };
    FakeClock clock(1000, {0});
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    QuittingApp app;
    app.window = &window;
    window.run(app);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"update", "render"}));
}

namespace {
struct ActivationRecorder {
    std::string name;
    std::vector<std::string>* log;
    void onActivate(bool active) { log->push_back(name + (active ? ":on" : ":off")); }
    void other(bool) {}
};
cSharedPtr<cDelegate> listenerOf(ActivationRecorder& recorder) {
    return cSharedPtr<cDelegate>(makeDelegate(&recorder, &ActivationRecorder::onActivate));
}
}  // namespace

TEST(ActivationListeners, CalledInOrderOnceTheLoopRunsAndRemovedByAnEqualDelegate) {
    std::vector<std::string> log;
    ActivationRecorder a{"a", &log}, b{"b", &log};
    FakeClock clock(1000, {0});
    ScriptedMessages messages;
    cWin32Data window(clock, messages);

    window.addActivationListener(listenerOf(a));
    window.addActivationListener(listenerOf(b));
    window.addActivationListener(listenerOf(a));  // equal target and function: not added again
    window.addActivationListener(cSharedPtr<cDelegate>(makeDelegate(&a, &ActivationRecorder::other)));
    EXPECT_EQ(window.activationListenerCount(), 3u);

    // Before the loop runs a change is only recorded.
    window.windowProc(activation(false));
    EXPECT_TRUE(log.empty());

    // In the loop: the same state again changes nothing; any change calls every listener in order.
    // The loop starts active, so the first message deactivates and the third changes nothing.
    messages.queue = {activation(false), activation(true), activation(true)};
    RecordingApp app(1);
    window.run(app);
    EXPECT_EQ(log, (std::vector<std::string>{"a:off", "b:off", "a:on", "b:on"}));
    log.clear();

    window.removeActivationListener(listenerOf(a));  // a fresh delegate equal to the first entry
    window.removeActivationListener(listenerOf(a));  // absent now: nothing happens
    EXPECT_EQ(window.activationListenerCount(), 2u);
    window.windowProc(activation(false));
    window.windowProc(activation(true));
    EXPECT_EQ(log, (std::vector<std::string>{"b:off", "b:on"}));
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder folder;
    const std::string path = folder / "Velmor_survey_applicationId";
    int first = -1, second = -1;
    ASSERT_EQ(platform::acquireInstanceLock(path, &first), platform::InstanceLock::kAcquired);
    EXPECT_EQ(platform::acquireInstanceLock(path, &second), platform::InstanceLock::kHeldElsewhere);
    EXPECT_EQ(second, -1);
    platform::releaseInstanceLock(first);
    EXPECT_EQ(platform::acquireInstanceLock(path, &second), platform::InstanceLock::kAcquired);
    platform::releaseInstanceLock(second);
    // A folder that does not exist gives no guard at all rather than a refusal.
    EXPECT_EQ(platform::acquireInstanceLock(folder / "missing/lock", &second), platform::InstanceLock::kUnavailable);
}
