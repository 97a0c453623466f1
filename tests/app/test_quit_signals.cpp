// Quit signals: a close request for the frame loop's event pump, and the end of the process when the
// pump does not take that request in time or a second signal follows.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/PlatformWindow.h"

namespace {

// In a child: the window system without a display, as the program starts it before its frame loop,
// with graceMs for the pump to take a quit signal's close request. A child still there after the
// generous deadline ends by SIGALRM, which no expectation below accepts.
void startQuitSignals(int graceMs) {
    alarm(120);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::setQuitSignalGrace(graceMs);
    if (!platform::initWindowSystem("velmor_quit_signal_test")) _exit(90);
}

// A frame loop stuck in one frame: it never looks at its events again.
[[noreturn]] void stayStuck() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// A frame loop that pumps its events until it takes a close request.
void takeCloseRequest() {
    platform::WindowEvent event = platform::WindowEvent::kOther;
    while (!(platform::takeEvent(&event) && event == platform::WindowEvent::kClose))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class QuitSignals : public ::testing::Test {
protected:
    // Each child is a fresh run of this program: the quit-signal watcher is a thread.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QuitSignals, AStuckLoopEndsBySignalItDidNotTake) {
    EXPECT_EXIT(
        {
            startQuitSignals(300);
            kill(getpid(), SIGTERM);
            stayStuck();
        },
        ::testing::KilledBySignal(SIGTERM), "Quit signal 15 not taken up within 300 ms");
}

TEST_F(QuitSignals, ATakenCloseRequestIsNotCutShort) {
    EXPECT_EXIT(
        {
            startQuitSignals(2000);
            kill(getpid(), SIGTERM);
            takeCloseRequest();
            // The program's way out takes longer than the grace: it is not ended for that.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignals, ASecondSignalEndsTheProcessAtOnce) {
    // Before the first was taken: the grace (ten minutes) is not waited out.
    EXPECT_EXIT(
        {
            startQuitSignals(600000);
            kill(getpid(), SIGTERM);
            kill(getpid(), SIGINT);
            stayStuck();
        },
        ::testing::KilledBySignal(SIGINT), "Second quit signal 2");
    // After the first was taken, while the program is on its way out.
    EXPECT_EXIT(
        {
            startQuitSignals(600000);
            kill(getpid(), SIGTERM);
            takeCloseRequest();
            kill(getpid(), SIGTERM);
            stayStuck();
        },
        ::testing::KilledBySignal(SIGTERM), "Second quit signal 15");
}

}  // namespace
