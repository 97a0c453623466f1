// The log's entry layouts, its file placement, listeners, fatal entries and logging from many threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cSingleton.h"
#include "support/TempFolder.h"

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points the log at a fresh folder for one test and restores the current folder afterwards.
struct LogFixture : ::testing::Test {
    TempFolder dir;
    std::string oldCwd = getCurrentDirectory();
    void SetUp() override {
        cLog::setEchoToStderr(false);
        cLog::setFolder(dir.str() + "/");
        cLog::clear();
        cLog::forgetRepeats();
    }
    void TearDown() override {
        cLog::setListener(cSharedPtr<cDelegateBase>());
        cLog::setEchoToStderr(true);
        if (::chdir(oldCwd.c_str()) != 0) FAIL();
    }
    std::string logText() { return readAll(dir / "log.txt"); }
};

struct Collector {
    std::vector<std::string> entries;
    void onEntry(const std::string& entry) { entries.push_back(entry); }
};
}  // namespace

TEST_F(LogFixture, EntryLayoutsByLevel) {
    struct Case {
        u32 level;
        const char* file;
        int line;
        const char* message;
        const char* inFile;
    } cases[] = {
        {0, "x", 1, "abc", "abc"},
        {1, "x", 12, "abc", "x(12):abc\n \n"},
        {2, "src/a.cpp", 7, "bad %s", "Error: \nsrc/a.cpp(7):Error!bad thing\n"},
    };
    for (const Case& c : cases) {
        cLog::clear();
        cLog::setContext(c.level, c.file, c.line);
        cLog::print(c.message, "thing");
        EXPECT_EQ(logText(), c.inFile) << c.level;
    }
}

TEST_F(LogFixture, RepeatedEntriesOfASourceAreWrittenOnceWithTheirCount) {
    Collector collector;
    cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(&collector, &Collector::onEntry)));
    auto log = [](u32 level, const char* file, int line, const char* text) {
        cLog::setContext(level, file, line);
        cLog::print("%s", text);
    };
    // A timer failing on every frame: one entry, then a count at 10 and at 100 repeats.
    for (int i = 0; i < 150; ++i) log(kLogError, "timer.cpp", 9, "\nScript['room'] error: boom\n");
    EXPECT_EQ(logText(), "Error: \ntimer.cpp(9):Error!\nScript['room'] error: boom\n\n"
                         "Error: \ntimer.cpp(9):Error!The same 10 times more: Script['room'] error: boom\n"
                         "Error: \ntimer.cpp(9):Error!The same 100 times more: Script['room'] error: boom\n");
    EXPECT_EQ(collector.entries.size(), 3u) << "the listener gets what the file gets";
    // The rest is told when the program ends.
    cLog::flushRepeats();
    EXPECT_NE(logText().find("timer.cpp(9):Error!The same, in all 149 times more: Script['room'] error: boom\n"),
              std::string::npos);
    cLog::flushRepeats();
    EXPECT_EQ(logText().find("in all 149", logText().find("in all 149") + 1), std::string::npos) << "told once";

    cLog::clear();
    collector.entries.clear();
    // Two entries of one source taking turns are each written once; other sources, other texts
    // and plain entries are written as they come.
    for (int i = 0; i < 5; ++i) {
        log(kLogNotice, "ini.cpp", 4, "bad key a");
        log(kLogNotice, "ini.cpp", 4, "bad key b");
        log(kLogNotice, "ini.cpp", 5, "bad key a");
        log(kLogPlain, "ini.cpp", 6, "progress\n");
    }
    EXPECT_EQ(logText(), "ini.cpp(4):bad key a\n \nini.cpp(4):bad key b\n \nini.cpp(5):bad key a\n \nprogress\n"
                         "progress\nprogress\nprogress\nprogress\n");
    // Eight distinct entries are remembered per source: the oldest leaves with its count.
    cLog::clear();
    for (int i = 0; i < 8; ++i) log(kLogNotice, "ini.cpp", 4, ("other " + std::to_string(i)).c_str());
    const std::string text = logText();
    EXPECT_NE(text.find("ini.cpp(4):The same, in all 4 times more: bad key a\n \nini.cpp(4):other 6\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("ini.cpp(4):The same, in all 4 times more: bad key b\n \nini.cpp(4):other 7\n"), std::string::npos)
        << text;
    log(kLogNotice, "ini.cpp", 4, "bad key a");
    EXPECT_NE(logText().find("ini.cpp(4):bad key a\n \n"), std::string::npos) << "forgotten, so written again";
}

TEST_F(LogFixture, LongEntriesAreCutAt999Characters) {
    const std::string longText(3000, 'y');
    cLog::setContext(0, "x", 1);
    cLog::print("%s", longText.c_str());
    EXPECT_EQ(logText(), std::string(999, 'y'));

    cLog::clear();
    cLog::setContext(1, "file", 3);
    cLog::print("%s", longText.c_str());
    const std::string text = logText();
    EXPECT_EQ(text.size(), 999u + 2u);  // the entry, then " \n"
    EXPECT_EQ(text.substr(0, 8), "file(3):");
}

TEST_F(LogFixture, ListenerGetsTheEntryAsWritten) {
    Collector collector;
    cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(&collector, &Collector::onEntry)));
    VLOG(0, "plain");
    cLog::setContext(1, "f", 2);
    cLog::print("one");
    cLog::setContext(2, "f", 3);
    cLog::print("two");
    ASSERT_EQ(collector.entries.size(), 3u);
    EXPECT_EQ(collector.entries[0], "plain");
    EXPECT_EQ(collector.entries[1], "f(2):one\n \n");
    EXPECT_EQ(collector.entries[2], "Error: \nf(3):Error!two\n");
}

TEST_F(LogFixture, SystemErrorsAreLoggedWithTheirText) {
    cLog::win32Error(0, "nothing", "f", 1);
    EXPECT_EQ(logText(), "");
    cLog::win32Error(2, "while opening", "f", 9);
    const std::string text = logText();
    EXPECT_EQ(text.rfind("f(9):Win32Error( 0x2) No such file or directory", 0), 0u) << text;
    EXPECT_NE(text.find("while opening"), std::string::npos);
}

TEST_F(LogFixture, InitPlacesTheLogInAWritableCurrentFolderWithoutEmptyingIt) {
    // Another instance may be writing this log: only the instance that holds the lock clears it.
    std::ofstream(dir / "log.txt") << "from the running instance";
    ASSERT_EQ(::chdir(dir.str().c_str()), 0);
    cLog::init();
    EXPECT_FALSE(cLog::isInAppDataFolder());
    EXPECT_EQ(logText(), "from the running instance");
    cLog::clear();
    EXPECT_EQ(logText(), "");
    VLOG(0, "fresh");
    EXPECT_EQ(logText(), "fresh");

    // With the log in the current folder, moving only changes the reported folder.
    TempFolder settings;
    cLog::moveToFolder(settings.str() + "/");
    EXPECT_EQ(cLog::getFolder(), settings.str() + "/");
    VLOG(0, " more");
    EXPECT_EQ(logText(), "fresh more");
}

TEST_F(LogFixture, UnwritableCurrentFolderMovesTheLogToAppData) {
    TempFolder appData, settings;
    setAppDataFolder(appData.str() + "/");
    ASSERT_EQ(::chdir("/proc"), 0);  // no file can be created there, not even by root
    cLog::init();
    EXPECT_TRUE(cLog::isInAppDataFolder());
    cLog::clear();  // as the instance that holds the lock does
    EXPECT_FALSE(std::filesystem::exists(appData / "log.txt"));  // nothing made before an entry
    VLOG(0, "in app data");
    EXPECT_EQ(readAll(appData / "log.txt"), "in app data");

    // The move empties the log in the settings folder, carries the entries so far along and
    // leaves no log in the application-data folder.
    std::ofstream(settings / "log.txt") << "stale";
    cLog::moveToFolder(settings.str() + "/");
    EXPECT_EQ(readAll(settings / "log.txt"), "in app data");
    EXPECT_FALSE(std::filesystem::exists(appData / "log.txt"));
    VLOG(0, ", next to the settings");
    EXPECT_EQ(readAll(settings / "log.txt"), "in app data, next to the settings");
    EXPECT_EQ(cLog::getPath(), settings / "log.txt");
}

TEST_F(LogFixture, ListenerMayWaitForAnotherThreadThatLogs) {
    // The listener runs without the log's lock: a thread it waits for can log, and its entry
    // reaches the listener after the entry being handled, in file order.
    struct Waiting {
        std::vector<std::string> entries;
        bool otherFinished = false;
        void onEntry(const std::string& entry) {
            entries.push_back(entry);
            if (entry != "first ") return;
            auto done = std::make_shared<std::promise<void>>();
            std::future<void> finished = done->get_future();
            std::thread other([done] {
                VLOG(0, "second ");
                done->set_value();
            });
            otherFinished = finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            if (otherFinished) {
                other.join();
            } else {
                other.detach();  // stuck on the log: the failure below reports it
            }
        }
    } waiting;
    cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(&waiting, &Waiting::onEntry)));
    VLOG(0, "first ");
    VLOG(0, "third");
    cLog::setListener(cSharedPtr<cDelegateBase>());
    ASSERT_TRUE(waiting.otherFinished) << "the other thread could not log while the listener ran";
    EXPECT_EQ(waiting.entries, (std::vector<std::string>{"first ", "second ", "third"}));
    EXPECT_EQ(logText(), "first second third");
}

TEST_F(LogFixture, ListenerSeesTheEntriesOfAllThreadsInFileOrder) {
    Collector collector;
    cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(&collector, &Collector::onEntry)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i) VLOG(0, "%d.%d;", t, i);
        });
    }
    for (auto& th : threads) th.join();
    cLog::setListener(cSharedPtr<cDelegateBase>());
    std::string delivered;
    for (const std::string& e : collector.entries) delivered += e;
    EXPECT_EQ(collector.entries.size(), 4u * 300u);
    EXPECT_EQ(delivered, logText());
}

TEST_F(LogFixture, ReplacingTheListenerWaitsForACallOnAnotherThread) {
    struct Slow {
        std::atomic<bool> inside{false};
        std::atomic<int> calls{0};
        void onEntry(const std::string&) {
            inside = true;
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            inside = false;
        }
    } slow;
    cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(&slow, &Slow::onEntry)));
    std::thread logger([] { VLOG(0, "slow"); });
    while (slow.calls == 0) std::this_thread::yield();
    cLog::setListener(cSharedPtr<cDelegateBase>());
    EXPECT_FALSE(slow.inside);  // the listener's owner may go now
    logger.join();
}

TEST_F(LogFixture, ThreadsNeitherLoseNorMixEntries) {
    constexpr int kThreads = 8, kEntries = 200;
    std::vector<std::thread> threads;
    static const char* files[kThreads] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7"};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i) {
                cLog::setContext(1, files[t], t);
                std::this_thread::yield();
                cLog::print("entry %d of %d", i, t);
            }
        });
    }
    for (auto& th : threads) th.join();
    std::istringstream in(logText());
    std::string line;
    std::set<std::string> seen;
    int count = 0;
    while (std::getline(in, line)) {
        if (line == " ") continue;
        int file = -1, lineNo = -1, i = -1, of = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "t%d(%d):entry %d of %d", &file, &lineNo, &i, &of), 4) << line;
        EXPECT_EQ(file, lineNo);
        EXPECT_EQ(file, of);
        seen.insert(line);
        ++count;
    }
    EXPECT_EQ(count, kThreads * kEntries);
    EXPECT_EQ(seen.size(), size_t(kThreads * kEntries));
}


namespace {
std::atomic<bool> g_wentOn{false};

// A manager that tells, from its destructor, that the exit processing ran and whether the thread
// that wrote the fatal entry went on past it.
class cFatalExitProbe : public cSingleton<cFatalExitProbe> {
public:
    const char* className() const override { return "cFatalExitProbe"; }
    ~cFatalExitProbe() override {
        std::fprintf(stderr, "managers deleted, went on past the entry: %d\n", int(g_wentOn));
    }
};

std::thread startFatalWorker() {
    return std::thread([] {
        cLog::setContext(3, "w", 2);
        cLog::print("Location: %s not found\n", "loc_99");
        g_wentOn = true;
    });
}
}  // namespace

TEST(LogDeathTest, FatalEntryEndsTheProcessWithAFailureCode) {
    EXPECT_EXIT(
        {
            cLog::setFolder("");
            cLog::setEchoToStderr(true);
            cFatalExitProbe::instance();
            cLog::setContext(3, "f", 1);
            cLog::print("Direct3D creation failed\n");
            g_wentOn = true;
        },
        ::testing::ExitedWithCode(1),
        "Fatal error: \nf\\(1\\):Fatal Error!Direct3D creation failed\n"
        "(.|\n)*managers deleted, went on past the entry: 0");
}

TEST(LogDeathTest, FatalEntryOnAWorkerThreadIsEndedByTheMainThreadsExit) {
    EXPECT_EXIT(
        {
            cLog::setFolder("");
            cLog::setEchoToStderr(true);
            cFatalExitProbe::instance();
            std::thread worker = startFatalWorker();
            // The frame loop's passes.
            for (int pass = 0; pass < 5000; ++pass) {
                cLog::exitIfFatalPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::abort();  // never reached
        },
        ::testing::ExitedWithCode(1), "Location: loc_99 not found\n(.|\n)*managers deleted, went on past the entry: 0");
}

TEST(LogDeathTest, FatalEntryOnAWorkerEndsTheProcessWhenTheMainThreadNeverLooks) {
    EXPECT_EXIT(
        {
            cLog::setFolder("");
            cLog::setEchoToStderr(true);
            cLog::setFatalHandOverTimeout(50);
            startFatalWorker().join();  // the main thread waits for the worker instead
            std::abort();               // never reached
        },
        ::testing::ExitedWithCode(1), "Location: loc_99 not found");
}

TEST(LogDeathTest, FatalEntryPastTheBoundStillReachesTheFile) {
    // The bound keeps a flood out of the file, but a fatal entry ends the process: log.txt must say
    // why, after the line that tells the rest was dropped.
    const std::string notice = "The log file has reached its limit of 4096 bytes: further entries are dropped\n";
    const std::string fatal = "Fatal error: \nf(1):Fatal Error!Location: loc_99 not found\n\n";
    const int fitting = int(4096 - notice.size()) / 50;  // entries of 50 bytes that stay within the bound
    struct Case {
        const char* name;
        int entries;  // plain entries of 50 bytes before the fatal one
    } cases[] = {
        {"flooded long before the fatal entry", 1000},
        {"the fatal entry is the one that passes the bound", fitting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        EXPECT_EXIT(
            {
                cLog::setEchoToStderr(false);
                cLog::setFolder(dir.str() + "/");
                cLog::setFileLimit(4096);
                cLog::clear();
                for (int i = 0; i < c.entries; ++i) VLOG(kLogPlain, "%049d\n", i);
                cLog::setContext(kLogFatal, "f", 1);
                cLog::print("Location: %s not found\n", "loc_99");
                std::abort();  // never reached
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = readAll(dir / "log.txt");
        ASSERT_GE(log.size(), notice.size() + fatal.size()) << log;
        EXPECT_EQ(log.substr(log.size() - fatal.size()), fatal) << log.substr(log.size() - 300);
        EXPECT_EQ(log.find(notice), log.size() - fatal.size() - notice.size()) << "the notice, once, just before";
        EXPECT_EQ(log.size(), size_t(fitting) * 50 + notice.size() + fatal.size()) << "the flood up to the bound";
    }
}
