// Worker threads: the step loop, stop requests, self-deleting tasks and stopping them all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/cThread.h"

namespace {
using namespace std::chrono_literals;

// A limit of zero or more ends the loop by itself; a negative one runs until a stop is requested.
struct Counter : cThread {
    explicit Counter(int limit) : cThread("Counter"), limit(limit) {}
    // Stopping here, not in the base destructor, ends the loop while step, onFinished and the
    // members they use still exist.
    ~Counter() override { stop(); }
    bool step() override {
        ++steps;
        if (limit < 0) std::this_thread::sleep_for(1ms);
        // With limit 3, steps 1 and 2 return true and step 3 returns false, so the count ends at
        // 3.
        return limit < 0 || steps < limit;
    }
    void onFinished() override { finished = true; }
    int limit;
    std::atomic<int> steps{0};
    std::atomic<bool> finished{false};
};

// A task that deletes itself when its loop ends, as scene loaders do.
struct SelfDeleting : cThread {
    // The counter belongs to the test, since the task itself no longer exists when the count is
    // read.
    explicit SelfDeleting(std::atomic<int>* gone) : cThread("SelfDeleting"), gone(gone) {}
    ~SelfDeleting() override { ++*gone; }
    bool step() override {
        std::this_thread::sleep_for(1ms);
        return ++steps < 5;
    }
    // The object is gone after this line, so the thread loop must not touch it once onFinished
    // returns. Such tasks have to be created with new.
    void onFinished() override { delete this; }
    std::atomic<int>* gone;
    int steps = 0;
};

template <class F>
bool waitFor(F condition) {
    // Polls for at least five seconds before giving up, then evaluates the condition once more for
    // the result.
    for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(1ms);
    return condition();
}
}  // namespace

TEST(Thread, StepReturningFalseRunsOnceAndFinishes) {
    Counter c(1);
    c.start();
    ASSERT_TRUE(waitFor([&] { return c.finished.load(); }));
    EXPECT_EQ(c.steps, 1);
    // Checked as soon as finished is seen, so the running state has to be cleared before
    // onFinished is called.
    EXPECT_FALSE(c.isRunning());
    // A loop that ended by itself still holds its thread handle; stop releases it and resets the
    // id.
    c.stop();
    EXPECT_FALSE(c.hasHandle());
    EXPECT_EQ(c.threadId(), std::thread::id());
}

TEST(Thread, StopBeforeStartThenStartRunsNormally) {
    Counter c(3);
    c.stop();
    EXPECT_TRUE(c.isStopRequested());
    // start has to clear the earlier request, or the loop could end before its three steps.
    c.start();
    EXPECT_FALSE(c.isStopRequested());
    ASSERT_TRUE(waitFor([&] { return c.finished.load(); }));
    EXPECT_EQ(c.steps, 3);
}

TEST(Thread, StopWaitsForTheLoopToEnd) {
    Counter c(-1);
    c.start();
    ASSERT_TRUE(waitFor([&] { return c.steps > 2; }));
    const std::thread::id id = c.threadId();
    c.start();  // running already: nothing happens
    EXPECT_EQ(c.threadId(), id);
    c.stop();
    EXPECT_FALSE(c.isRunning());
    // stop returns only after onFinished has run, not merely after the last step.
    EXPECT_TRUE(c.finished);
    EXPECT_FALSE(c.hasHandle());
    const int steps = c.steps;
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(c.steps, steps);
}

TEST(Thread, StopAllStopsEveryThreadAndSurvivesSelfDeletingTasks) {
    // Counts are compared with this starting value, so threads already in the list do not matter.
    const size_t before = cThread::count();
    Counter a(-1), b(-1);
    std::atomic<int> gone{0};
    a.start();
    b.start();
    for (int i = 0; i < 20; ++i) (new SelfDeleting(&gone))->start();
    cThread::stopAll();
    EXPECT_FALSE(a.isRunning());
    EXPECT_FALSE(b.isRunning());
    ASSERT_TRUE(waitFor([&] { return gone == 20; }));
    // A task counts itself gone in its own destructor, just before the base one takes it off the list.
    EXPECT_TRUE(waitFor([&] { return cThread::count() == before + 2; })) << cThread::count();
}

TEST(Thread, SelfDeletingTasksLeaveTheList) {
    const size_t before = cThread::count();
    std::atomic<int> gone{0};
    for (int i = 0; i < 10; ++i) (new SelfDeleting(&gone))->start();
    ASSERT_TRUE(waitFor([&] { return gone == 10; }));
    EXPECT_TRUE(waitFor([&] { return cThread::count() == before; })) << cThread::count();
    cThread::stopAll();  // nothing left to stop
}

TEST(Thread, ReconstructionAtTheSameAddressLeavesOneEntry) {
    const size_t before = cThread::count();
    alignas(Counter) unsigned char storage[sizeof(Counter)];
    auto* c = new (storage) Counter(1);
    // Builds a second object over the first without destroying it. The list must recognise the
    // address, or a stale entry would remain after the single destructor call.
    new (storage) Counter(1);
    EXPECT_EQ(cThread::count(), before + 1);
    c->~Counter();
    EXPECT_EQ(cThread::count(), before);
}
