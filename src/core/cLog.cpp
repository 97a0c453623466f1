// The log: entry layouts by level, the log file's place, fatal entries.
#include "core/cLog.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/FileSystem.h"
#include "core/cCrashHandler.h"
#include "core/cStream.h"
#include "platform/PlatformLog.h"

namespace {
struct Context {
    u32 level = 0;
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

void debugOutput(const std::string& text) {
    if (g_echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void writeToFile(const std::string& text) {
    if (g_path.empty()) return;
    cFile file;
    if (!file.open(g_path, cFile::kOpenAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead)) return;
    file.seek(0, cStream::kEnd);
    file.write(text.data(), static_cast<u32>(text.size()));
}

[[noreturn]] void endProcessAfterFatal() {
    if (std::this_thread::get_id() == g_mainThread) std::exit(1);
    // On a worker thread the main thread may still be running: end the process at once, without
    // running the global destructors under it.
    std::_Exit(1);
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
    if (ctx.level != 0) append("%s(%i):", ctx.file, ctx.line);
    if (ctx.level == 2) append("Error!");
    if (ctx.level == 3) append("Fatal Error!");
    if (used < sizeof buffer - 1) {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer + used, sizeof buffer - used, format, args);
        va_end(args);
        if (n > 0) used = std::min(sizeof buffer - 1, used + static_cast<size_t>(n));
    }
    if (ctx.level != 0) append("\n");
    const std::string entry(buffer, used);

    std::lock_guard<std::recursive_mutex> guard(logLock());
    std::string text;
    switch (ctx.level) {
        case 0:
            writeToFile(entry);
            debugOutput(entry);
            text = entry;
            break;
        case 1:
            text = entry + " \n";
            writeToFile(text);
            debugOutput(entry);
            break;
        case 2:
            text = "Error: \n" + entry;
            writeToFile(text);
            debugOutput(text);
            break;
        default:
            text = "Fatal error: \n" + entry;
            writeToFile(text);
            debugOutput(text);
            endProcessAfterFatal();
    }
    if (g_listener && *g_listener) (*g_listener)->invoke<void(const std::string&)>(text);
}

void cLog::win32Error(u32 code, const char* message, const char* sourceFile, int line) {
    if (code == 0) return;
    char text[256];
    const char* systemText = strerror_r(static_cast<int>(code), text, sizeof text);
    if (!systemText || !*systemText) return;
    setContext(1, sourceFile, line);
    print("Win32Error( 0x%x) %s\n %s\n", code, systemText, message ? message : "");
}

namespace {
// Platform reports become log entries at their level, with the platform as their source.
void platformReport(int level, const char* text) {
    cLog::setContext(level >= 2 ? 2 : 1, "platform", 0);
    cLog::print("%s\n", text);
}
}  // namespace

void cLog::init() {
    platform::setLogSink(&platformReport);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    g_folder = getCurrentDirectory() + "/";
    g_path = g_folder + "log.txt";
    {
        cFile probe;
        if (!probe.open(g_path, cFile::kOpenAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead)) {
            g_inAppData = true;
            std::string appData = getAppDataFolder();
            while (!appData.empty() && (appData.back() == '/' || appData.back() == '\\')) appData.pop_back();
            g_folder = appData + "/";
            g_path = g_folder + "log.txt";
        }
    }
    debugOutput(g_path + "\n");
    clear();
    refreshCrashReportFolders();  // crash reports are written next to the log
}

bool cLog::isInAppDataFolder() { return g_inAppData; }

void cLog::moveToFolder(const std::string& folder) {
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        g_folder = folder;
        if (g_inAppData) {
            g_path = folder + "log.txt";
            clear();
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
    if (g_path.empty()) return;
    u64 size = 0;
    {
        cFile file;
        if (!file.open(g_path, cFile::kOpenAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead)) return;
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
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (!g_listener) g_listener = new cSharedPtr<cDelegateBase>();
    *g_listener = listener;
}

void cLog::setEchoToStderr(bool echo) { g_echo = echo; }
