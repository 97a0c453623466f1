// Crash handler tests: crashes forced in a child process, then the report it left is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/FileSystem.h"
#include "core/cCrashHandler.h"
#include "core/cLog.h"
#include "support/TextFile.h"

namespace {

std::string exePath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string exeFolder() {
    const std::string exe = exePath();
    return exe.substr(0, exe.rfind('/'));
}

// Whether text has the shape of pattern: '#' a decimal digit, 'H' an upper-case hex digit, any
// other character itself.
bool hasShape(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i], p = pattern[i];
        if (p == '#' ? !std::isdigit(static_cast<unsigned char>(c))
                     : p == 'H' ? !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) : c != p)
            return false;
    }
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string kAddress = "0xHHHHHHHHHHHHHHHH";
const std::string kHex16 = "HHHHHHHHHHHHHHHH";

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
}

// ---- what the children do ----

volatile uintptr_t g_badAddress = 0;
__attribute__((noinline, no_sanitize("undefined"))) void crashBySegv() { *reinterpret_cast<volatile int*>(g_badAddress) = 42; }

__attribute__((noinline, no_sanitize("undefined"))) void crashByFpe() {
    volatile int zero = 0;
    volatile int result = 1000 / zero;
    (void)result;
}

__attribute__((noinline)) void crashByIll() { __builtin_trap(); }

__attribute__((noinline)) void crashByAbort() { std::abort(); }

std::string g_busFile;
__attribute__((noinline)) void crashByBus() {
    // Reading a mapped page beyond the end of its file.
    const int fd = open(g_busFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    volatile char c = *static_cast<volatile char*>(page);
    (void)c;
}

__attribute__((noinline)) int crashByRecursion(volatile char* previous, long depth) {
    volatile char frame[1024];
    frame[0] = previous ? previous[0] : 1;
    if (depth > 1000000000L) return 0;  // far beyond any stack
    return crashByRecursion(frame, depth + 1) + frame[1];
}
void crashByStackOverflow() { crashByRecursion(nullptr, 0); }

__attribute__((noinline)) void throwFromDeep() { throw std::runtime_error("disk on fire"); }
// The exception cannot leave this function: it ends in std::terminate.
__attribute__((noinline)) void runWithoutHandler() noexcept { throwFromDeep(); }

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = std::string(VELMOR_BINARY_DIR) + "/test_crash_tmp";
        mkdir(root.c_str(), 0755);
        std::string pattern = root + "/XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        // While the reporter test has its reporter beside this program, a crash in another test
        // process running at the same time starts it too, and it may still be writing into that
        // test's folder: try again until it is done.
        const std::string command = "rm -rf '" + m_dir + "' 2>/dev/null";
        int status = std::system(command.c_str());
        for (int i = 0; i < 100 && status != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            status = std::system(command.c_str());
        }
        EXPECT_EQ(status, 0);
    }

    // In the child: no core file, the log in logFolder, the handler installed.
    static void prepareChild(const std::string& logFolder, const std::string& appData = "") {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        cLog::setFolder(logFolder + "/");
        setAppDataFolder(appData.empty() ? "" : appData + "/");
        installCrashHandler();
        refreshCrashReportFolders();
    }

    static std::string reportName() {
        std::string name = exePath().substr(exePath().rfind('/') + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        return name + "_crash.txt";
    }

    // The common layout: date, module list with the executable, reason, registers, trace naming function.
    static void checkReport(const std::string& report, const std::string& reason, const std::string& function) {
        SCOPED_TRACE(report);
        const std::vector<std::string> lines = linesOf(report);
        ASSERT_GE(lines.size(), 3u);
        ASSERT_TRUE(hasShape(lines[0], "Date: ##-##-## ##:##:##"));
        EXPECT_EQ(lines[1], "");
        struct tm written = {};
        written.tm_mon = std::stoi(lines[0].substr(6, 2)) - 1;
        written.tm_mday = std::stoi(lines[0].substr(9, 2));
        written.tm_year = 100 + std::stoi(lines[0].substr(12, 2));
        written.tm_hour = std::stoi(lines[0].substr(15, 2));
        written.tm_min = std::stoi(lines[0].substr(18, 2));
        written.tm_sec = std::stoi(lines[0].substr(21, 2));
        written.tm_isdst = -1;
        EXPECT_LT(std::abs(std::difftime(std::time(nullptr), std::mktime(&written))), 600.0);

        // The module list follows at once and names the executable.
        EXPECT_TRUE(hasShape(lines[2].substr(0, 21), "   " + kAddress));
        const std::string exeLine = " - " + exePath();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() == 21 + exeLine.size() && hasShape(line.substr(0, 21), "   " + kAddress) &&
                   line.substr(21) == exeLine;
        }));
        EXPECT_NE(report.find("\n\nNo minidump"), std::string::npos);
        EXPECT_NE(report.find(reason), std::string::npos);

        // "CCCC:<address> <module>, <symbol>" naming the function.
        const auto trace = std::find(lines.begin(), lines.end(), "Stack trace (backtrace):");
        ASSERT_NE(trace, lines.end());
        EXPECT_TRUE(std::any_of(trace + 1, lines.end(), [&](const std::string& line) {
            return line.size() > 22 && hasShape(line.substr(0, 22), "HHHH:" + kHex16 + " ") &&
                   line.find(", ") != std::string::npos && line.find(function) > line.find(", ") &&
                   line.find(function) != std::string::npos;
        }));
    }

    std::string m_dir;
};

struct SignalCase {
    const char* name;
    void (*crash)();
    int signal;
    const char* reason;
    const char* function;
};

TEST_F(CrashTest, FatalSignalsWriteTheReportAndEndWithTheSignal) {
    const SignalCase cases[] = {
        {"segv", crashBySegv, SIGSEGV, "caused an SIGSEGV (address not mapped to object) accessing 0x0000000000000000 in module ",
         "crashBySegv"},
        {"fpe", crashByFpe, SIGFPE, "caused an SIGFPE (integer divide by zero) in module ", "crashByFpe"},
        {"ill", crashByIll, SIGILL, "caused an SIGILL", "crashByIll"},
        {"abort", crashByAbort, SIGABRT, "caused an SIGABRT (sent by the process)", "crashByAbort"},
        {"bus", crashByBus, SIGBUS, "caused an SIGBUS", "crashByBus"},
        {"stack", crashByStackOverflow, SIGSEGV, "caused an SIGSEGV (stack overflow)", "crashByRecursion"},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir + "/" + c.name;
        mkdir(folder.c_str(), 0755);
        g_busFile = folder + "/bus";
        EXPECT_EXIT(
            {
                prepareChild(folder);
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "");
        checkReport(readText(folder + "/" + reportName()), c.reason, c.function);
    }
}

TEST_F(CrashTest, FaultReasonNamesTheProgramModuleAndFunction) {
    EXPECT_EXIT(
        {
            prepareChild(m_dir);
            crashBySegv();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string report = readText(m_dir + "/" + reportName());
    const std::string program = exePath().substr(exePath().rfind('/') + 1);
    // "<program> caused an SIGSEGV (...) accessing 0x... in module <program> at 0033:<rip>, <function>()+0012 byte(s)",
    // where the demangled function name brings its own parameter list.
    const std::vector<std::string> lines = linesOf(report);
    const auto reason = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(program + " caused an SIGSEGV (", 0) == 0;
    });
    ASSERT_NE(reason, lines.end()) << report;
    const std::string middle = ") accessing 0x0000000000000000 in module " + program + " at ";
    const size_t at = reason->find(middle);
    ASSERT_NE(at, std::string::npos) << *reason;
    EXPECT_TRUE(hasShape(reason->substr(at + middle.size(), 23), "HHHH:" + kHex16 + ", ")) << *reason;
    const std::string symbol = reason->substr(at + middle.size() + 23);
    const size_t name = symbol.find("crashBySegv()");
    ASSERT_NE(name, std::string::npos) << *reason;
    const std::string after = symbol.substr(name + 13);
    EXPECT_TRUE(after == " " || hasShape(after, "+#### byte(s)")) << *reason;
    EXPECT_EQ(*(reason + 1), "");

    // The register dump: four 64-bit registers a line, then the segment registers.
    const auto rax = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.rfind("RAX=", 0) == 0; });
    ASSERT_NE(rax, lines.end());
    ASSERT_LT(rax + 6, lines.end());
    EXPECT_TRUE(hasShape(*rax, "RAX=" + kHex16 + "  RBX=" + kHex16 + "  RCX=" + kHex16 + "  RDX=" + kHex16));
    EXPECT_TRUE(hasShape(*(rax + 4), "RIP=" + kHex16 + "  FLG=" + kHex16));
    EXPECT_TRUE(hasShape(*(rax + 5), "CS=HHHH  GS=HHHH  FS=HHHH"));
    EXPECT_EQ(*(rax + 6), "");
    // The first frame is the faulting function itself, not the handler.
    const size_t trace = report.find("Stack trace (backtrace):\n");
    ASSERT_NE(trace, std::string::npos);
    const std::string firstFrame = report.substr(trace + 25, report.find('\n', trace + 25) - trace - 25);
    EXPECT_NE(firstFrame.find("crashBySegv"), std::string::npos) << firstFrame;
}

TEST_F(CrashTest, UncaughtExceptionWritesTheReportAndAborts) {
    EXPECT_EXIT(
        {
            prepareChild(m_dir);
            runWithoutHandler();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string report = readText(m_dir + "/" + reportName());
    checkReport(report, "caused an uncaught exception (std::runtime_error: disk on fire)\n", "runWithoutHandler");
    // abort() after the report must not replace it with a SIGABRT report.
    EXPECT_EQ(report.find("SIGABRT"), std::string::npos);
    // The trace starts below the handler's own frames.
    EXPECT_EQ(report.find("onTerminate"), std::string::npos);
}

TEST_F(CrashTest, ReportFallsBackToTheApplicationDataFolder) {
    const std::string appData = m_dir + "/appdata";
    mkdir(appData.c_str(), 0755);
    EXPECT_EXIT(
        {
            prepareChild(m_dir + "/missing", appData);
            crashBySegv();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(exists(m_dir + "/missing/" + reportName()));
    checkReport(readText(appData + "/" + reportName()), "caused an SIGSEGV", "crashBySegv");
}

TEST_F(CrashTest, ALogPastItsBoundStillLeavesTheReport) {
    EXPECT_EXIT(
        {
            prepareChild(m_dir);
            cLog::clear();  // the bound counts from here, not from what the tests before wrote
            cLog::setEchoToStderr(false);
            cLog::setFileLimit(4096);
            for (int i = 0; i < 1000; ++i) VLOG(kLogError, "Object 'obj_%d' not found\n", i);
            crashBySegv();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    checkReport(readText(m_dir + "/" + reportName()), "caused an SIGSEGV", "crashBySegv");
    const std::string log = readText(m_dir + "/log.txt");
    EXPECT_LE(log.size(), 4096u);
    const std::string notice = "The log file has reached its limit of 4096 bytes: further entries are dropped\n";
    ASSERT_GE(log.size(), notice.size());
    EXPECT_EQ(log.substr(log.size() - notice.size()), notice);
}

TEST_F(CrashTest, ReporterStartsOnlyFromBesideTheExecutable) {
    // A reporter planted in the (user-writable) log folder must never run; the one beside the
    // executable runs in the log folder, where it finds the report.
    mkdir((m_dir + "/bin").c_str(), 0755);
    writeScript(m_dir + "/bin/mb.dll", "echo ran > wrong_reporter_ran");
    const std::string binFolder = exeFolder() + "/bin";
    const bool madeBin = mkdir(binFolder.c_str(), 0755) == 0;
    const std::string reporter = binFolder + "/mb.dll";
    ASSERT_FALSE(exists(reporter)) << "a crash reporter already exists beside the test program";
    writeScript(reporter, "echo \"$#\" > reporter_ran");

    EXPECT_EXIT(
        {
            prepareChild(m_dir);
            crashBySegv();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The reporter is not waited for: give it a moment to run.
    for (int i = 0; i < 500 && !exists(m_dir + "/reporter_ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    unlink(reporter.c_str());
    if (madeBin) rmdir(binFolder.c_str());

    EXPECT_TRUE(exists(m_dir + "/" + reportName()));
    ASSERT_TRUE(exists(m_dir + "/reporter_ran"));
    EXPECT_EQ(readText(m_dir + "/reporter_ran"), "0\n");  // started without arguments
    EXPECT_FALSE(exists(m_dir + "/wrong_reporter_ran"));
}

TEST_F(CrashTest, InstallAndExitFunctionRestoreThePreviousActions) {
    // The program's start-up may have installed the handler already: start from the actions before it.
    crashHandlerExit();
    const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    struct sigaction before[5];
    for (int i = 0; i < 5; ++i) sigaction(signals[i], nullptr, &before[i]);
    const std::terminate_handler terminateBefore = std::get_terminate();

    installCrashHandler();
    EXPECT_EQ(std::string(crashReporterPath()), exeFolder() + "/bin/mb.dll");
    for (int i = 0; i < 5; ++i) {
        struct sigaction now;
        sigaction(signals[i], nullptr, &now);
        EXPECT_TRUE(now.sa_flags & SA_ONSTACK);
        EXPECT_TRUE(now.sa_flags & SA_SIGINFO);
        EXPECT_NE(reinterpret_cast<void*>(now.sa_sigaction), reinterpret_cast<void*>(before[i].sa_sigaction));
    }
    EXPECT_NE(std::get_terminate(), terminateBefore);
    addCrashLimitModule(0x1000);
    EXPECT_EQ(crashLimitModuleCount(), 1u);

    crashHandlerExit();
    for (int i = 0; i < 5; ++i) {
        struct sigaction now;
        sigaction(signals[i], nullptr, &now);
        EXPECT_EQ(reinterpret_cast<void*>(now.sa_sigaction), reinterpret_cast<void*>(before[i].sa_sigaction));
        EXPECT_EQ(now.sa_flags, before[i].sa_flags);
    }
    EXPECT_EQ(std::get_terminate(), terminateBefore);
    EXPECT_EQ(crashLimitModuleCount(), 0u);
    crashHandlerExit();  // a second call does nothing
    installCrashHandler();
}

TEST_F(CrashTest, CrashOutsideTheLimitModulesIsNotReported) {
    EXPECT_EXIT(
        {
            prepareChild(m_dir);
            addCrashLimitModule(0x1000);  // no module starts there
            crashBySegv();
        },
        // The crash goes to the action that was there before: the default one, or a sanitizer's.
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
    EXPECT_FALSE(exists(m_dir + "/" + reportName()));
}

TEST_F(CrashTest, StackDumpStopsAtTheFirstUnreadableByte) {
    // The last 32 bytes of a readable page, followed by an inaccessible one.
    const long page = sysconf(_SC_PAGESIZE);
    char* pages = static_cast<char*>(mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    mprotect(pages + page, static_cast<size_t>(page), PROT_NONE);
    char* start = pages + page - 32;
    std::memcpy(start, "ABCDEFGHIJKLMNOP\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 32);
    const std::string path = m_dir + "/dump.txt";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    writeStackDump(fd, reinterpret_cast<uintptr_t>(start) + 3);
    close(fd);
    munmap(pages, static_cast<size_t>(page) * 2);

    const std::string dump = readText(path);
    char address[32];
    std::snprintf(address, sizeof address, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(start)));
    const std::string expected = std::string("\nStack dump: 2048 bytes from SP(0x") + [&] {
        char a[32];
        std::snprintf(a, sizeof a, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(start) + 3));
        return std::string(a);
    }() + ")\n" + address + ": 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP\n";
    ASSERT_GE(dump.size(), expected.size());
    EXPECT_EQ(dump.substr(0, expected.size()), expected);
    // Exactly two lines of bytes: the dump ends at the inaccessible page.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 4);
}

}  // namespace
