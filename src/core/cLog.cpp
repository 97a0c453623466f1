// The log: entry layouts by level, the log file's place, fatal entries.
#include "core/cLog.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/FileSystem.h"
#include "core/cCrashHandler.h"
#include "core/cStream.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformWindow.h"

namespace {
struct Context {
    u32 level = kLogPlain;
    const char* file = "";
    int line = 0;
};
thread_local Context t_context;

// One lock across writing an entry, so entries of several threads neither mix nor get lost.
std::recursive_mutex& logLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}
std::string g_folder;
std::string g_path;
bool g_inAppData = false;
bool g_echo = true;
cSharedPtr<cDelegateBase>* g_listener = nullptr;

// The thread that ran the static initialisers is the main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

// Entries waiting for the listener. The listener is called without the log's lock, by one thread at
// a time, in the order the entries were written: a thread that logs while another delivers leaves
// its entry to that one. Never destroyed, so threads may still log during the exit processing.
struct ListenerQueue {
    std::deque<std::string> entries;
    bool delivering = false;
    bool calling = false;
    std::thread::id caller;
    std::condition_variable_any idle;
};
ListenerQueue& listenerQueue() {
    static ListenerQueue* queue = new ListenerQueue();
    return *queue;
}

// A fatal entry written by a worker thread, waiting for the main thread to end the process.
std::atomic<bool> g_fatalPending{false};
std::atomic<u32> g_fatalHandOverMs{10000};

void debugOutput(const std::string& text) {
    if (g_echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

// What this run has written to the log file since it was last emptied, against the bound. Once an
// entry would pass the bound (less the room for the line that says so), that line is written and
// the file takes nothing more: a script or a timer that logs without end cannot fill the disk. A
// fatal entry is the exception: it ends the process, so there is at most one, and the file must
// say why.
u64 g_fileLimit = kLogFileLimit;
u64 g_fileWritten = 0;
bool g_fileFull = false;

std::string fileFullNotice() {
    return "The log file has reached its limit of " + std::to_string(g_fileLimit) + " bytes: further entries are dropped\n";
}

void appendToFile(const std::string& text) {
    cFile file;
    if (!file.open(g_path, cFile::kOpenAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead)) return;
    file.seek(0, cStream::kEnd);
    g_fileWritten += file.write(text.data(), static_cast<u32>(text.size()));
}

void writeToFile(const std::string& text, bool fatal = false) {
    if (g_path.empty()) return;
    if (!g_fileFull) {
        const std::string notice = fileFullNotice();
        const u64 room = g_fileLimit > notice.size() ? g_fileLimit - notice.size() : 0;
        if (g_fileWritten + text.size() > room) {
            g_fileFull = true;
            if (g_fileWritten + notice.size() <= g_fileLimit) appendToFile(notice);
            debugOutput(notice);
        }
    }
    if (g_fileFull && !fatal) return;
    appendToFile(text);
}

[[noreturn]] void endProcessAfterFatal() {
    if (std::this_thread::get_id() == g_mainThread) std::exit(1);
    // On a worker thread the main thread may still be using everything the exit processing
    // destroys: hand the condition over to it (the frame loop picks it up, and a waiting loop is
    // woken) and stop here. When the main thread does not end the process in time (no frame loop,
    // or it waits for this very thread), end it from here without the exit processing.
    g_fatalPending.store(true);
    platform::postCloseRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_fatalHandOverMs.load());
    while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::_Exit(1);
}

// Repeats of a source's entries (notices and errors): an entry identical to one of the last few
// distinct entries its source (file and line) wrote is counted instead of written. The count is
// written at 10, 100, 1000, ... repeats, when the entry leaves the source's list and when the
// program ends. A fault hit on every frame then costs a few lines, and its first entry still says
// what it was.
struct RepeatRecord {
    std::string entry;  // an entry written from this source
    u64 repeats = 0;    // identical entries since, not written
    u64 reported = 0;   // repeats already told in a count line
};
constexpr size_t kRepeatRecordsPerSource = 8;
using RepeatKey = std::pair<std::string, int>;
struct RepeatSource {
    u32 level = kLogNotice;
    std::deque<RepeatRecord> records;  // the most recent first
};
std::map<RepeatKey, RepeatSource>& repeatSources() {
    static auto* sources = new std::map<RepeatKey, RepeatSource>();
    return *sources;
}

bool isTenfold(u64 n) {
    if (n < 10) return false;
    while (n % 10 == 0) n /= 10;
    return n == 1;
}

// The message of an entry without its source prefix, on one line and short, for a count line.
std::string shortMessage(const std::string& entry, size_t prefix) {
    std::string text = entry.substr(std::min(prefix, entry.size()));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

// The entry start "file(line):" with "Error!" for errors, as print writes it.
std::string entryPrefix(const RepeatKey& key, u32 level) {
    return key.first + "(" + std::to_string(key.second) + "):" + (level == kLogError ? "Error!" : "");
}

// The count line of a record, laid out as an entry of the source's level: the file text and the
// text for the debugger and the listener.
std::pair<std::string, std::string> countLine(const RepeatKey& key, u32 level, const RepeatRecord& record, bool soFar) {
    const std::string prefix = entryPrefix(key, level);
    const std::string entry = prefix + (soFar ? "The same " : "The same, in all ") + std::to_string(record.repeats) +
                              " times more: " + shortMessage(record.entry, prefix.size()) + "\n";
    if (level == kLogError) return {"Error: \n" + entry, "Error: \n" + entry};
    return {entry + " \n", entry};
}

// Hands the queued entries to the listener in order, one call at a time and outside the log's lock;
// returns with lock held. Called with lock held, only by the thread that set the delivering flag.
void deliverQueuedEntries(std::unique_lock<std::recursive_mutex>& lock) {
    ListenerQueue& queue = listenerQueue();
    while (!queue.entries.empty()) {
        const std::string entry = std::move(queue.entries.front());
        queue.entries.pop_front();
        if (!g_listener || !*g_listener) continue;
        // The copy is taken and dropped under the lock: the pointer's count is not atomic.
        cSharedPtr<cDelegateBase> listener = *g_listener;
        queue.calling = true;
        queue.caller = std::this_thread::get_id();
        lock.unlock();
        listener->invoke<void(const std::string&)>(entry);
        lock.lock();
        queue.calling = false;
        queue.idle.notify_all();
    }
    queue.delivering = false;
}
}  // namespace

void cLog::setContext(u32 level, const char* sourceFile, int line) {
    t_context.level = level;
    t_context.file = sourceFile ? sourceFile : "";
    t_context.line = line;
}

void cLog::print(const char* format, ...) {
    char buffer[1000];
    std::memset(buffer, 0, sizeof buffer);
    const Context ctx = t_context;
    size_t used = 0;
    auto append = [&](const char* fmt, ...) {
        if (used >= sizeof buffer - 1) return;
        va_list a;
        va_start(a, fmt);
        const int n = std::vsnprintf(buffer + used, sizeof buffer - used, fmt, a);
        va_end(a);
        if (n > 0) used = std::min(sizeof buffer - 1, used + static_cast<size_t>(n));
    };
    if (ctx.level != kLogPlain) append("%s(%i):", ctx.file, ctx.line);
    if (ctx.level == kLogError) append("Error!");
    if (ctx.level == kLogFatal) append("Fatal Error!");
    if (used < sizeof buffer - 1) {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer + used, sizeof buffer - used, format, args);
        va_end(args);
        if (n > 0) used = std::min(sizeof buffer - 1, used + static_cast<size_t>(n));
    }
    if (ctx.level != kLogPlain) append("\n");
    const std::string entry(buffer, used);

    std::unique_lock<std::recursive_mutex> lock(logLock());
    if (ctx.level == kLogNotice || ctx.level == kLogError) {
        const RepeatKey key(ctx.file, ctx.line);
        RepeatSource& source = repeatSources()[key];
        source.level = ctx.level;
        std::deque<RepeatRecord>& records = source.records;
        auto same = std::find_if(records.begin(), records.end(), [&](const RepeatRecord& r) { return r.entry == entry; });
        const bool repeated = same != records.end();
        std::vector<std::pair<std::string, std::string>> counts;  // count lines to write, in order
        if (repeated) {
            ++same->repeats;
            if (!isTenfold(same->repeats)) return;
            // Every tenfold count is told, so a fault that never stops still shows how often.
            same->reported = same->repeats;
            counts.push_back(countLine(key, ctx.level, *same, true));
        } else {
            if (records.size() >= kRepeatRecordsPerSource) {
                if (records.back().repeats > records.back().reported)
                    counts.push_back(countLine(key, ctx.level, records.back(), false));
                records.pop_back();
            }
            records.push_front(RepeatRecord{entry, 0, 0});
        }
        for (const auto& [file, shown] : counts) {
            writeToFile(file);
            debugOutput(shown);
            if (g_listener && *g_listener) listenerQueue().entries.push_back(file);
        }
        if (repeated) {
            ListenerQueue& queue = listenerQueue();
            if (queue.entries.empty() || queue.delivering) return;
            queue.delivering = true;
            deliverQueuedEntries(lock);
            return;
        }
    }
    std::string text;
    switch (ctx.level) {
        case kLogPlain:
            writeToFile(entry);
            debugOutput(entry);
            text = entry;
            break;
        case kLogNotice:
            text = entry + " \n";
            writeToFile(text);
            debugOutput(entry);
            break;
        case kLogError:
            text = "Error: \n" + entry;
            writeToFile(text);
            debugOutput(text);
            break;
        default:
            text = "Fatal error: \n" + entry;
            writeToFile(text, true);
            debugOutput(text);
            lock.unlock();
            endProcessAfterFatal();
    }
    if (!g_listener || !*g_listener) return;
    ListenerQueue& queue = listenerQueue();
    queue.entries.push_back(std::move(text));
    if (queue.delivering) return;
    queue.delivering = true;
    deliverQueuedEntries(lock);
}

void cLog::flushRepeats() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    for (auto& [key, source] : repeatSources()) {
        for (RepeatRecord& record : source.records) {
            if (record.repeats <= record.reported) continue;
            const auto [file, shown] = countLine(key, source.level, record, false);
            writeToFile(file);
            debugOutput(shown);
            record.reported = record.repeats;
        }
    }
}

void cLog::forgetRepeats() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    repeatSources().clear();
}

void cLog::exitIfFatalPending() {
    if (!g_fatalPending.load() || std::this_thread::get_id() != g_mainThread) return;
    std::exit(1);
}

bool cLog::fatalPending() { return g_fatalPending.load(); }

void cLog::setFatalHandOverTimeout(u32 ms) { g_fatalHandOverMs.store(ms); }

void cLog::win32Error(u32 code, const char* message, const char* sourceFile, int line) {
    if (code == 0) return;
    char text[256];
    const char* systemText = strerror_r(static_cast<int>(code), text, sizeof text);
    if (!systemText || !*systemText) return;
    setContext(kLogNotice, sourceFile, line);
    print("Win32Error( 0x%x) %s\n %s\n", code, systemText, message ? message : "");
}

namespace {
// Platform reports become log entries at their level, with the platform as their source.
void platformReport(int level, const char* text) {
    cLog::setContext(level >= 2 ? kLogError : kLogNotice, "platform", 0);
    cLog::print("%s\n", text);
}
}  // namespace

void cLog::init() {
    platform::setLogSink(&platformReport);
    // Counts of repeats not yet told go to the file when the program ends.
    static const bool flushAtExit = (std::atexit([] { cLog::flushRepeats(); }), true);
    (void)flushAtExit;
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        g_folder = getCurrentDirectory() + "/";
        g_path = g_folder + "log.txt";
        g_inAppData = false;  // the place is chosen anew, as when the program starts
        cFile probe;
        if (probe.open(g_path, cFile::kOpenAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead)) {
            debugOutput(g_path + "\n");
        } else {
            // The application-data folder only holds the log until the settings folder is known
            // (moveToFolder); nothing is created there before an entry needs it, and the path is
            // reported once the log has its place.
            g_inAppData = true;
            std::string appData = getAppDataFolder();
            while (!appData.empty() && (appData.back() == '/' || appData.back() == '\\')) appData.pop_back();
            g_folder = appData + "/";
            g_path = g_folder + "log.txt";
        }
    }
    refreshCrashReportFolders();  // crash reports are written next to the log
}

bool cLog::isInAppDataFolder() { return g_inAppData; }

void cLog::moveToFolder(const std::string& folder) {
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        g_folder = folder;
        if (g_inAppData) {
            const std::string oldPath = g_path;
            const bool wasFull = g_fileFull;
            g_path = folder + "log.txt";
            clear();
            if (!oldPath.empty() && oldPath != g_path && fileExists(oldPath)) {
                // Entries written while the log waited in the application-data folder move along,
                // and no log is left behind there; they count against the bound as before.
                cMemoryStream early;
                if (loadFile(oldPath, nullptr, early) && early.size()) {
                    appendToFile(std::string(reinterpret_cast<const char*>(early.data()), early.size()));
                }
                g_fileFull = wasFull;
                deleteFile(oldPath);
            }
            debugOutput(g_path + "\n");
        }
    }
    refreshCrashReportFolders();
}

std::string cLog::getFolder() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    return g_folder;
}

std::string cLog::getPath() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    return g_path;
}

void cLog::setFolder(const std::string& folder) {
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        g_folder = folder;
        g_path = folder + "log.txt";
    }
    refreshCrashReportFolders();
}

void cLog::clear() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    g_fileWritten = 0;
    g_fileFull = false;
    if (g_path.empty()) return;
    u64 size = 0;
    {
        cFile file;
        // A missing log stays missing: the first entry creates it where it belongs.
        if (!file.open(g_path, cFile::kOpenExisting, cFile::kRead | cFile::kWrite, cFile::kShareRead)) return;
        file.setSize(0);
        size = file.size();
    }
    if (size != 0) deleteFile(g_path);
}

bool cLog::clearAndConfirm() {
    clear();
    return true;
}

void cLog::useAppDataFolder() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (!g_path.empty()) deleteFile(g_path);
    g_inAppData = true;
}

void cLog::setListener(const cSharedPtr<cDelegateBase>& listener) {
    std::unique_lock<std::recursive_mutex> lock(logLock());
    // Once this returns, the old listener is not being called by another thread.
    ListenerQueue& queue = listenerQueue();
    queue.idle.wait(lock, [&] { return !queue.calling || queue.caller == std::this_thread::get_id(); });
    if (!g_listener) g_listener = new cSharedPtr<cDelegateBase>();
    *g_listener = listener;
}

void cLog::setEchoToStderr(bool echo) { g_echo = echo; }

void cLog::setFileLimit(u64 bytes) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    g_fileLimit = bytes;
}
