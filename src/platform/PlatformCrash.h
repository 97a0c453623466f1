// The system side of the crash handler: fatal signals on an alternate stack, the uncaught-exception
// hook, registers, loaded modules (/proc/self/maps), backtrace, symbols and the crash-reporter start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t kCrashMaxFrames = 128;
constexpr uint32_t kCrashMaxModules = 512;
constexpr uint32_t kCrashMaxRegisters = 32;

// What the handler knows about one crash. Filled on the crashing thread; lives in static storage.
struct CrashContext {
    int signal = 0;                    // 0 for an uncaught C++ exception
    int signalCode = 0;                // si_code of the signal
    uintptr_t faultAddress = 0;        // the address the fault concerns (si_addr)
    uintptr_t instructionAddress = 0;  // where the thread stopped; 0 when unknown
    uintptr_t stackPointer = 0;
    const void* machineContext = nullptr;  // the signal's ucontext_t; null for an exception
    const char* exceptionText = nullptr;   // "type: what()" of an uncaught exception
    // Heap functions may not be used while reporting (the crash happened inside the allocator).
    bool heapUnsafe = false;
    // Backtrace, innermost frame first. Frame 0 is the faulting instruction for a signal; the
    // others are return addresses.
    uintptr_t frames[kCrashMaxFrames] = {};
    uint32_t frameCount = 0;
};

// Called on the crashing thread (on the alternate stack for a signal). Returns 1 when the crash
// was handled (the process then ends with the signal's default action, or abort() for an
// exception), 0 to hand it on to the signal action or terminate handler that was there before.
using CrashHandler = int (*)(CrashContext& context);

// Installs handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on an alternate stack for the
// calling thread) and as the std::terminate handler, saving the previous actions. Also prepares
// what the handler needs later (executable path, time zone, unwinder). Installing again only
// replaces the handler. Returns false when a signal action could not be set.
bool installCrashSignals(CrashHandler handler);

// Ends the process by the signal's default action on the calling thread (the action reset, the
// signal unblocked for this thread, then raised); _exit(128 + signal) should that not end it.
// Safe in a signal handler.
[[noreturn]] void endWithDefaultAction(int signal);
// Puts back the saved signal actions and terminate handler; does nothing when not installed.
void restoreCrashSignals();
bool crashSignalsInstalled();
// Gives the calling thread its own alternate signal stack, so a stack overflow on it is reported too.
// Threads without one still report other crashes, on their own stack.
bool addCrashSignalStack();

// The executable's full path (from /proc/self/exe), read at installation; empty when unknown.
const char* executablePath();

// A loaded module: the address range of a mapped executable file and its full path.
struct CrashModule {
    uintptr_t base = 0;  // lowest mapped address
    uintptr_t end = 0;   // one past the highest mapped address
    const char* path = nullptr;
};
// Reads the module list from /proc/self/maps into static storage. Returns the module count
// (at most kCrashMaxModules), or -1 when the list cannot be read. Async-signal-safe.
int readCrashModules(const CrashModule** modules);

// Finds the function containing address in module: its name (demangled unless the heap is unsafe)
// and the distance from its start. Returns false when the symbol is unknown.
bool crashSymbol(uintptr_t address, const CrashModule& module, bool demangle, char* name, size_t nameSize,
                 uintptr_t* displacement);

struct CrashRegister {
    const char* name;
    uint64_t value;
    uint8_t digits;  // hex digits to print
};
// The faulting thread's registers in dump order; 0 when the context has none.
uint32_t crashRegisters(const CrashContext& context, CrashRegister* out, uint32_t max);
uint16_t crashCodeSegment(const CrashContext& context);

// "SIGSEGV", "SIGBUS", "SIGILL", "SIGFPE", "SIGABRT", "SIGTRAP", "SIGSYS"; null for other signals.
const char* crashSignalName(int signal);
// The system's description of any signal ("Segmentation fault"), or null.
const char* crashSignalDescription(int signal);
// A SIGSEGV whose address lies near the stack pointer: the stack ran out.
bool crashIsStackOverflow(const CrashContext& context);
// Whether faultAddress is a data address (SIGSEGV, SIGBUS) rather than the instruction's.
bool crashHasDataAddress(const CrashContext& context);
// Short text for the signal's si_code ("address not mapped to object"), or null.
const char* crashSignalCodeText(int signal, int code);

struct CrashTime {
    int year, month, day, hour, minute, second;
};
// Local time, from the clock and the time-zone offset read at installation or the last refresh.
CrashTime crashLocalTime();
// Reads the current time-zone offset again (not from a signal handler).
void refreshCrashTimeZone();

// File primitives usable from a signal handler. createCrashFile replaces an existing file; -1 on failure.
int createCrashFile(const char* path);
void writeCrashFile(int fd, const char* text, size_t size);
void closeCrashFile(int fd);
void writeCrashStderr(const char* text);
// Copies up to size bytes from address; stops at the first unreadable byte and returns the count.
size_t readCrashMemory(uintptr_t address, void* out, size_t size);

// Starts path (which must be absolute and executable) without a shell and without arguments, in
// workingFolder (when not empty), with no inherited descriptors; never waits for it. Returns false
// when the file is missing or not executable, or the process could not be created.
bool startCrashReporter(const char* path, const char* workingFolder);

}  // namespace platform
