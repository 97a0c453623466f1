// The program's log: log.txt with four levels, the debugger output (standard error) and a listener.
#pragma once

#include <string>

#include "core/Types.h"
#include "core/cSharedPtr.h"

// The log levels: a plain entry, one with its source location, an error, a fatal error (which ends
// the process).
constexpr u32 kLogPlain = 0;
constexpr u32 kLogNotice = 1;
constexpr u32 kLogError = 2;
constexpr u32 kLogFatal = 3;

// What one run writes to log.txt at most (32 MiB), the line that says so included: past it, one
// line tells that further entries are dropped, and nothing more reaches the file until it is
// emptied, but for a fatal entry (which ends the process). The debugger output and the listener
// still get every entry.
constexpr u64 kLogFileLimit = u64(32) << 20;

class cLog {
public:
    // Sets level (kLogPlain, kLogNotice, kLogError or kLogFatal), source file and line of this
    // thread's next print.
    static void setContext(u32 level, const char* sourceFile, int line);
    // Formats and writes one entry with this thread's context. Level 3 ends the process with code
    // 1: on the main thread at once, through the exit processing; on another thread it blocks and
    // hands the end over to the main thread (exitIfFatalPending).
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Called by the main thread's frame loop on every pass: when another thread has written a fatal
    // entry, ends the process here through the exit processing, with code 1.
    static void exitIfFatalPending();
    // Whether another thread has written a fatal entry that the main thread has not yet acted on:
    // the frame loop then ends, so that the program's ordered way out runs before that exit.
    static bool fatalPending();
    // How long a thread that wrote a fatal entry waits for the main thread before it ends the
    // process itself, without the exit processing (10 s).
    static void setFatalHandOverTimeout(u32 ms);

    // Logs a system error code (errno) with its text at level 1; code 0 logs nothing.
    static void win32Error(u32 code, const char* message, const char* sourceFile, int line);

    // Places log.txt in the current folder, or in the application-data folder when the current
    // folder is not writable. It does not empty the log: another instance may be writing it; the
    // instance that holds the single-instance lock calls clear.
    static void init();
    static bool isInAppDataFolder();
    // Sets the log folder; a log placed in the application-data folder moves there (emptied, then
    // given the entries written so far) and leaves no file behind.
    static void moveToFolder(const std::string& folder);
    static std::string getFolder();
    static std::string getPath();
    static void setFolder(const std::string& folder);
    // Empties the log file when there is one; a log that cannot be emptied is deleted.
    static void clear();
    static bool clearAndConfirm();
    static void useAppDataFolder();
    // The listener's invoke receives each entry as void(const std::string&), in the order of the
    // file, without the log's lock held; it may log or wait for threads that log. Once setListener
    // returns, no other thread is inside the old listener.
    static void setListener(const cSharedPtr<cDelegateBase>& listener);
    // Notices and errors: an entry identical to one of the last eight distinct entries of its
    // source (file and line) is counted, not written; the count is written, as an entry of the same
    // source and level, at 10, 100, 1000, ... repeats, when the entry drops out of those eight and
    // by flushRepeats (at exit, once init has run). Plain entries are always written.
    static void flushRepeats();
    // Forgets every source's entries and counts untold (tests that log the same entries again).
    static void forgetRepeats();
    // Whether entries are also written to standard error (on by default).
    static void setEchoToStderr(bool echo);
    // Sets the bound of log.txt (kLogFileLimit unless a test sets a smaller one).
    static void setFileLimit(u64 bytes);
};

// Sets the context and prints in one statement.
#define VLOG(level, ...)                                  \
    do {                                                  \
        ::cLog::setContext((level), __FILE__, __LINE__);  \
        ::cLog::print(__VA_ARGS__);                       \
    } while (0)
