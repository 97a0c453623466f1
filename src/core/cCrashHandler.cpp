// The crash handler: report layout, report folder, limit modules and the crash-reporter start.
// Everything reached from a signal works in fixed static buffers and takes no lock.
#include "core/cCrashHandler.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "core/FileSystem.h"
#include "core/cLog.h"

namespace {

// Turns a crash signal or an uncaught exception into a text report and then starts a reporter
// program. installCrashHandler prepares names and paths in static buffers and registers
// writeCrashReport; on a crash, crashFilter reads the module list, applies the limit modules and
// runs the callback. The report is put together from the module list, fault reason, registers and
// stack trace, which share one module snapshot. The text functions return static buffers that
// their next call overwrites, so each text must be written or copied before then.
constexpr size_t kPathSize = 4096;
constexpr u32 kMaxReportedModules = 250;
constexpr u32 kMaxLimitModules = 256;
const char kReporterRelativePath[] = "bin/mb.dll";
const char kUnknownModule[] = "<UNKNOWN>";

// A text in a fixed buffer. Once something did not fit, it is cut at the end of the buffer and
// nothing more is added.
class CrashText {
public:
    // The buffer is borrowed and size must be at least 1, since the terminator is written at once.
    CrashText(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { clear(); }
    void clear() {
        m_used = 0;
        m_full = false;
        m_buffer[0] = 0;
    }
    CrashText& text(const char* s, size_t n) {
        if (m_full) return *this;
        // One byte is held back for the terminator: with size 16 and 10 used, 5 more characters
        // fit.
        const size_t room = m_size - 1 - m_used;
        if (n > room) {
            n = room;
            m_full = true;
        }
        std::memcpy(m_buffer + m_used, s, n);
        m_used += n;
        m_buffer[m_used] = 0;
        return *this;
    }
    CrashText& text(const char* s) { return text(s, std::strlen(s)); }
    // Fills out from its end, so no reversing is needed; digits is a minimum width. For 0x1A with
    // digits 4, 'A' and '1' go to places 16 and 15, zeros to 14 and 13, and the text is "001A".
    // Zero still gives one digit.
    CrashText& hex(u64 value, int digits) {
        char out[17];
        int n = 0;
        do {
            out[16 - n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value && n < 16);
        while (n < digits && n < 16) out[16 - n++] = '0';
        return text(out + 17 - n, static_cast<size_t>(n));
    }
    CrashText& dec(u64 value, int digits) {
        // Twenty places hold the largest 64-bit value. As in hex, digits is a minimum, so dec(7,
        // 2) gives "07".
        char out[20];
        int n = 0;
        do {
            out[19 - n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < 20);
        while (n < digits && n < 20) out[19 - n++] = '0';
        return text(out + 20 - n, static_cast<size_t>(n));
    }
    const char* c_str() const { return m_buffer; }
    size_t size() const { return m_used; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
    bool m_full = false;
};

// Two hexadecimal digits per byte, so 16 on a 64-bit system.
constexpr int kPointerDigits = static_cast<int>(sizeof(void*) * 2);

std::atomic<CrashCallback> g_callback{nullptr};

// Module base addresses, compared for equality with the base of the module that contains an
// address.
uintptr_t g_limitModules[kMaxLimitModules];
std::atomic<u32> g_limitCount{0};

// Program identity, set at installation.
char g_programFileName[256];
// The extra 16 characters leave room for the "_crash.txt" suffix after the longest base name.
char g_reportFileName[256 + 16];
char g_reporterPath[kPathSize];

// The report folders, double-buffered so that a crash on one thread never reads a half-written path.
struct Folders {
    char log[kPathSize];
    char appData[kPathSize];
};
Folders g_folders[2];
// Index of the pair that the handler reads; the other one is free to be rewritten.
std::atomic<int> g_currentFolders{0};
// Keeps two refreshes from filling the same spare pair. Reading the folders does not take it.
std::mutex g_foldersLock;

// Modules as read for the current report.
const platform::CrashModule* g_modules = nullptr;
// Negative until a list has been read, and after a failed read; moduleOf then finds nothing.
int g_moduleCount = -1;

void readModules() { g_moduleCount = platform::readCrashModules(&g_modules); }

// The end address is exclusive, so of two adjoining modules only one matches.
const platform::CrashModule* moduleOf(uintptr_t address) {
    for (int i = 0; i < g_moduleCount; ++i)
        if (address >= g_modules[i].base && address < g_modules[i].end) return &g_modules[i];
    return nullptr;
}

// Returns a pointer into path itself; a path without a slash is returned whole.
const char* fileNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Backslashes become slashes, because later code looks only for '/'. An overlong path is cut to
// fit.
void copyPath(char* out, const std::string& in) {
    size_t n = in.size() < kPathSize - 1 ? in.size() : kPathSize - 1;
    for (size_t i = 0; i < n; ++i) out[i] = in[i] == '\\' ? '/' : in[i];
    out[n] = 0;
}

void writeText(int fd, const char* text) { platform::writeCrashFile(fd, text, std::strlen(text)); }

// ", name " or ", name()+0012 byte(s)" (", name(int)+0012 byte(s)" for a demangled C++ name) for
// address; nothing when the symbol is unknown.
void appendSymbol(CrashText& text, const CrashContext& context, uintptr_t address, bool exact) {
    const platform::CrashModule* module = moduleOf(address);
    if (!module) return;
    static char name[1024];
    uintptr_t displacement = 0;
    // A return address points behind its call and may already belong to the next function, so the
    // lookup uses the byte before it and the displacement gets that byte back. For return address
    // 0x1010 in a function at 0x1000, the lookup finds 15 and the text says +0016, in decimal.
    const uintptr_t lookup = exact ? address : address - 1;
    if (!platform::crashSymbol(lookup, *module, !context.heapUnsafe, name, sizeof name, &displacement)) return;
    if (!exact) ++displacement;
    text.text(", ");
    // Only an exact address can get here with zero, as the others have at least 1.
    if (displacement == 0) {
        text.text(name).text(" ");
    } else {
        // A demangled C++ name already ends in its parameter list.
        const size_t length = std::strlen(name);
        text.text(name).text(length && name[length - 1] == ')' ? "+" : "()+").dec(displacement, 4).text(" byte(s)");
    }
}

bool frameIsExact(const CrashContext& context, u32 index) {
    // Frame 0 is the faulting instruction only for a signal, and only if the addresses agree.
    // Other frames count as return addresses.
    return index == 0 && context.signal != 0 && context.frames[0] == context.instructionAddress;
}

// Position of the one running trace, shared by all callers. It starts as ended, so asking for a
// next line before a first one gives null.
u32 g_stackIndex = 0;
bool g_stackEnded = true;

const char* stackTraceLine(u32 options, const CrashContext& context) {
    static char buffer[1024];
    if (g_stackEnded || g_stackIndex >= context.frameCount) {
        g_stackEnded = true;
        return nullptr;
    }
    const u32 index = g_stackIndex++;
    const uintptr_t address = context.frames[index];
    const platform::CrashModule* module = moduleOf(address);
    // An address outside the known modules ends the trace for good: later calls also give null
    // until a new first line is asked for.
    if (!module) {
        g_stackEnded = true;
        return nullptr;
    }
    CrashText text(buffer, sizeof buffer);
    text.hex(platform::crashCodeSegment(context), 4).text(":").hex(address, kPointerDigits);
    if (options & kStackTraceModule) text.text(" ").text(fileNameOf(module->path));
    if (options & kStackTraceSymbol) appendSymbol(text, context, address, frameIsExact(context, index));
    return buffer;
}

// Returns the full length even when the copy is cut, so a result of size or more tells the caller
// that text was lost: 10 characters into size 4 copy 3 and return 10. Null counts as empty, and
// size 0 writes nothing.
size_t copyOut(const char* text, char* out, size_t size) {
    const size_t length = text ? std::strlen(text) : 0;
    if (size > 0) {
        const size_t n = length < size - 1 ? length : size - 1;
        if (n) std::memcpy(out, text, n);
        out[n] = 0;
    }
    return length;
}

int crashEntry(CrashContext& context) { return crashFilter(context); }

}  // namespace

// ---- installation ----

void installCrashHandler() {
    setCrashCallback(writeCrashReport);

    const char* exe = platform::executablePath();
    const char* fileName = exe[0] ? fileNameOf(exe) : "program";
    CrashText program(g_programFileName, sizeof g_programFileName);
    program.text(fileName);
    // The base name drops the extension, as the program's path parts do.
    const std::string file = g_programFileName;
    // A leading dot is not an extension: "game.x86.bin" becomes "game.x86", while ".game" stays
    // whole.
    const size_t dot = file.rfind('.');
    const std::string base = dot != std::string::npos && dot > 0 ? file.substr(0, dot) : file;
    CrashText report(g_reportFileName, sizeof g_reportFileName);
    report.text(base.c_str()).text("_crash.txt");

    // The reporter lives beside the executable, never in a folder that the user can write to.
    CrashText reporter(g_reporterPath, sizeof g_reporterPath);
    const char* lastSlash = std::strrchr(exe, '/');
    // Needs an absolute path; otherwise the reporter path stays empty and no reporter is started.
    // The + 1 keeps the slash, so "/opt/app/game" gives "/opt/app/bin/mb.dll".
    if (exe[0] == '/' && lastSlash) reporter.text(exe, static_cast<size_t>(lastSlash - exe + 1)).text(kReporterRelativePath);

    refreshCrashReportFolders();
}

void crashHandlerExit() { setCrashCallback(nullptr); }

void setCrashCallback(CrashCallback callback) {
    if (callback) {
        // Stored before the signals are installed, so that a crash right afterwards finds it. With
        // the signals already in place, this only replaces the callback.
        g_callback.store(callback);
        if (!platform::crashSignalsInstalled()) platform::installCrashSignals(crashEntry);
        return;
    }
    if (platform::crashSignalsInstalled()) {
        // The signals go first and the callback last, the reverse of the installation. The limit
        // modules are dropped as well, so a later callback starts without limits.
        platform::restoreCrashSignals();
        g_limitCount.store(0);
        g_callback.store(nullptr);
    }
}

// A signal crash uses the folders as last copied here, so this has to be called again when the log
// folder changes.
void refreshCrashReportFolders() {
    std::lock_guard<std::mutex> guard(g_foldersLock);
    const int next = 1 - g_currentFolders.load();
    copyPath(g_folders[next].log, cLog::getFolder());
    copyPath(g_folders[next].appData, getAppDataFolder());
    // Switches only after both paths are complete; until then a crash uses the old pair.
    g_currentFolders.store(next);
    platform::refreshCrashTimeZone();
}

// ---- the handler ----

int crashFilter(CrashContext& context) {
    if (platform::crashIsStackOverflow(context)) {
        platform::writeCrashStderr("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
        platform::writeCrashStderr("Stack overflow occurred\n");
        platform::writeCrashStderr("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    }
    // Read once into a local, so that the tested pointer is also the one called if another thread
    // clears it meanwhile.
    const CrashCallback callback = g_callback.load();
    if (!callback) return 0;
    // Must come before the limit check, which looks addresses up in this list.
    readModules();
    const u32 limits = g_limitCount.load();
    // Without limit modules, every crash goes to the callback.
    if (limits == 0) return callback(context);
    auto limited = [&](uintptr_t address) {
        const platform::CrashModule* module = moduleOf(address);
        if (!module) return false;
        for (u32 i = 0; i < limits; ++i)
            if (g_limitModules[i] == module->base) return true;
        return false;
    };
    // A signal is judged by its faulting instruction alone, even if a limit module is further up
    // the stack. An uncaught exception is accepted if any of its frames lies in a limit module.
    if (context.signal != 0) return limited(context.instructionAddress) ? callback(context) : 0;
    for (u32 i = 0; i < context.frameCount; ++i)
        if (limited(context.frames[i])) return callback(context);
    return 0;
}

int writeCrashReport(CrashContext& context) {
    const platform::CrashTime now = platform::crashLocalTime();
    // Outside a signal handler the log's folder can be read as it is now.
    if (context.signal == 0) refreshCrashReportFolders();
    const Folders& folders = g_folders[g_currentFolders.load()];

    // Larger than a folder by enough to hold the longest report file name too.
    static char path[kPathSize + 300];
    static char folder[kPathSize];
    auto reportIn = [&](const char* dir) {
        CrashText f(folder, sizeof folder);
        f.text(dir);
        // Adds the slash only where it is missing. An empty folder stays empty, which makes the
        // report path relative.
        if (f.size() && folder[f.size() - 1] != '/') f.text("/");
        CrashText p(path, sizeof path);
        p.text(folder).text(g_reportFileName);
        return platform::createCrashFile(path);
    };
    int fd = reportIn(folders.log);
    // The application data folder is tried only if the log folder did not work. The folder buffer
    // then holds the last one tried, which the reporter is given when a file was created.
    if (fd < 0 && folders.appData[0]) fd = reportIn(folders.appData);

    // Read here as well, since this function can be called without going through crashFilter.
    readModules();
    static char line[1024];
    if (fd >= 0) {
        CrashText date(line, sizeof line);
        date.text("Date: ").dec(static_cast<u64>(now.month), 2).text("-").dec(static_cast<u64>(now.day), 2);
        // The order is month, day, two-digit year: 9 March 2031, 14:05:07 is written as "03-09-31
        // 14:05:07".
        date.text("-").dec(static_cast<u64>(now.year % 100), 2).text(" ").dec(static_cast<u64>(now.hour), 2);
        date.text(":").dec(static_cast<u64>(now.minute), 2).text(":").dec(static_cast<u64>(now.second), 2);
        date.text("\n\n");
        writeText(fd, line);
        writeModuleList(fd);
        writeText(fd, "No minidump: this system does not write minidumps.\n\n");

        writeText(fd, getFaultReason(context));
        writeText(fd, "\n\n");
        writeText(fd, getRegisterString(context));
        writeText(fd, "\n\nStack trace (backtrace):\n");
        for (const char* frame = getFirstStackTraceLine(kStackTraceAll, context); frame;
             frame = getNextStackTraceLine(kStackTraceAll, context)) {
            writeText(fd, frame);
            writeText(fd, "\n");
        }
        platform::closeCrashFile(fd);
    }

    // The reporter runs in the report's folder, where it finds the report.
    if (g_reporterPath[0]) platform::startCrashReporter(g_reporterPath, fd >= 0 ? folder : nullptr);
    // The result is 1 even if no report file could be created.
    return 1;
}

// ---- report pieces ----

const char* getFaultReason(const CrashContext& context) {
    static char buffer[1024];
    // Reads the modules only if there is no list yet, so the pieces of one report use the same
    // snapshot.
    if (g_moduleCount < 0) readModules();
    CrashText text(buffer, sizeof buffer);
    text.text(g_programFileName[0] ? g_programFileName : "program").text(" caused an ");
    // Signal 0 stands for an uncaught exception; its text ends here, without module or address.
    if (context.signal == 0) {
        text.text("uncaught exception (").text(context.exceptionText ? context.exceptionText : "").text(")");
        return buffer;
    }
    const char* name = exceptionCodeName(static_cast<u32>(context.signal));
    if (name) {
        text.text(name);
    } else {
        const char* description = platform::crashSignalDescription(context.signal);
        text.text(description ? description : "unknown signal");
    }
    // A detected stack overflow takes precedence over the text for the signal code.
    const char* detail = platform::crashIsStackOverflow(context)
                             ? "stack overflow"
                             : platform::crashSignalCodeText(context.signal, context.signalCode);
    if (detail) text.text(" (").text(detail).text(")");
    if (platform::crashHasDataAddress(context))
        text.text(" accessing 0x").hex(context.faultAddress, kPointerDigits);
    const platform::CrashModule* module = moduleOf(context.instructionAddress);
    text.text(" in module ").text(module ? fileNameOf(module->path) : kUnknownModule);
    text.text(" at ").hex(platform::crashCodeSegment(context), 4).text(":").hex(context.instructionAddress,
                                                                                kPointerDigits);
    // This is the faulting instruction and not a return address, so it is looked up as it is.
    appendSymbol(text, context, context.instructionAddress, true);
    return buffer;
}

size_t getFaultReason(const CrashContext& context, char* out, size_t size) {
    return copyOut(getFaultReason(context), out, size);
}

const char* getRegisterString(const CrashContext& context) {
    static char buffer[1024];
    CrashText text(buffer, sizeof buffer);
    platform::CrashRegister registers[platform::kCrashMaxRegisters];
    const u32 count = platform::crashRegisters(context, registers, platform::kCrashMaxRegisters);
    if (count == 0) {
        text.text(context.signal == 0 ? "No registers: the program ended by an uncaught exception."
                                      : "No registers: not available on this machine.");
        return buffer;
    }
    u32 onLine = 0;
    for (u32 i = 0; i < count; ++i) {
        // A new line starts after four registers, or earlier when the number of digits changes, so
        // that columns keep one width. Six registers of equal width give lines of four and two.
        const bool newWidth = i > 0 && registers[i].digits != registers[i - 1].digits;
        if (i > 0) text.text(onLine == 4 || newWidth ? "\n" : "  ");
        if (onLine == 4 || newWidth) onLine = 0;
        text.text(registers[i].name).text("=").hex(registers[i].value, registers[i].digits);
        ++onLine;
    }
    return buffer;
}

size_t getRegisterString(const CrashContext& context, char* out, size_t size) {
    return copyOut(getRegisterString(context), out, size);
}

// Restarts the shared trace. The following calls must pass the same context, because only the
// frame index is remembered.
const char* getFirstStackTraceLine(u32 options, const CrashContext& context) {
    if (g_moduleCount < 0) readModules();
    g_stackIndex = 0;
    g_stackEnded = false;
    return stackTraceLine(options, context);
}

const char* getNextStackTraceLine(u32 options, const CrashContext& context) {
    return stackTraceLine(options, context);
}

// At the end of the trace this returns false and leaves an empty text in out, if size is not 0.
bool getFirstStackTraceLine(u32 options, const CrashContext& context, char* out, size_t size) {
    const char* line = getFirstStackTraceLine(options, context);
    copyOut(line, out, size);
    return line != nullptr;
}

bool getNextStackTraceLine(u32 options, const CrashContext& context, char* out, size_t size) {
    const char* line = getNextStackTraceLine(options, context);
    copyOut(line, out, size);
    return line != nullptr;
}

const char* exceptionCodeName(u32 code) { return platform::crashSignalName(static_cast<int>(code)); }

void writeModuleList(int fd) {
    // Always takes a new snapshot, which the later pieces of the report then use.
    readModules();
    if (g_moduleCount < 0) {
        writeText(fd, "Failed getting loaded modules for this process!\n");
        writeText(fd, "\n");
        return;
    }
    // Room for the address, the separators and a path of kPathSize - 1 characters.
    static char line[kPathSize + 64];
    const u32 count = static_cast<u32>(g_moduleCount) < kMaxReportedModules ? static_cast<u32>(g_moduleCount)
                                                                             : kMaxReportedModules;
    for (u32 i = 0; i < count; ++i) {
        CrashText text(line, sizeof line);
        text.text("   0x").hex(g_modules[i].base, kPointerDigits).text(" - ").text(g_modules[i].path).text("\n");
        writeText(fd, line);
    }
    writeText(fd, "\n");
}

// ---- limit modules and helpers ----

void addCrashLimitModule(uintptr_t moduleBase) {
    const u32 count = g_limitCount.load();
    // Once the table is full, further modules are ignored without notice.
    if (count >= kMaxLimitModules) return;
    g_limitModules[count] = moduleBase;
    // The count is raised only after the slot is filled, so a crash in between never reads an
    // unset entry. Additions must be made one at a time, as two at once would take the same slot.
    g_limitCount.store(count + 1);
}

u32 crashLimitModuleCount() { return g_limitCount.load(); }

// Returns the number copied, which is less than the total if max is smaller.
u32 copyCrashLimitModules(uintptr_t* out, u32 max) {
    const u32 count = g_limitCount.load();
    const u32 n = count < max ? count : max;
    for (u32 i = 0; i < n; ++i) out[i] = g_limitModules[i];
    return n;
}

const char* moduleNameOfAddress(uintptr_t address) {
    // Reads the list anew, so that modules loaded since the last snapshot are found.
    readModules();
    const platform::CrashModule* module = moduleOf(address);
    return module ? fileNameOf(module->path) : kUnknownModule;
}

void writeStackDump(int fd, uintptr_t stackAddress) {
    static char line[256];
    {
        CrashText text(line, sizeof line);
        text.text("\nStack dump: ").dec(2048, 0).text(" bytes from SP(0x").hex(stackAddress, kPointerDigits).text(")\n");
        writeText(fd, line);
    }
    // Rounds down to a multiple of 16, so 0x7ff8 starts the rows at 0x7ff0. The heading keeps the
    // address as given, and the 2048 bytes make up to 128 rows.
    const uintptr_t start = stackAddress & ~static_cast<uintptr_t>(15);
    for (uintptr_t at = start; at < start + 2048; at += 16) {
        unsigned char bytes[16];
        const size_t got = platform::readCrashMemory(at, bytes, sizeof bytes);
        // Nothing readable ends the dump; a partly readable row is still written and then ends it
        // below.
        if (got == 0) break;
        CrashText text(line, sizeof line);
        text.hex(at, kPointerDigits).text(": ");
        for (size_t i = 0; i < got; ++i) text.hex(bytes[i], 2).text(" ");
        for (size_t i = 0; i < got; ++i) {
            // Control characters become dots, so that a line feed in memory cannot split the row.
            // Bytes from 127 up are written unchanged.
            const char c = bytes[i] < 32 ? '.' : static_cast<char>(bytes[i]);
            text.text(&c, 1);
        }
        text.text("\n");
        writeText(fd, line);
        if (got < sizeof bytes) break;
    }
}

const char* crashReportFileName() { return g_reportFileName; }

// Empty before installation, and also when the executable's path is not absolute.
const char* crashReporterPath() { return g_reporterPath; }
