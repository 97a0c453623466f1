// The crash handler: a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) or an uncaught C++
// exception writes "<program>_crash.txt" into the log folder, starts the crash reporter and ends the process.
//
// Start-up and shut-down order:
//   - register crashHandlerExit (for example with std::atexit) before every other static
//     initializer's exit work, so that it runs last at exit;
//   - then call installCrashHandler, as early as possible (a static initializer), so start-up is covered;
//   - after the log has been placed (cLog::init) or moved, call refreshCrashReportFolders, so a crash
//     report follows the log. The handler never takes the log's lock itself: a signal may arrive
//     while that lock is held.
//
// The report, in this order: "Date: MM-DD-YY hh:mm:ss" and a blank line; the module list (one line
// per executable file mapped into the process: base address and full path); a line saying that no
// minidump exists on this system; the fault reason; the register dump; the stack trace (innermost
// frame first, symbolized from the modules' symbol tables, C++ names demangled).
//
// The report goes to the log folder (the current folder while the log has none); when it cannot be
// created there, to the application-data folder. The crash reporter is the program "bin/mb.dll"
// in the executable's own folder: it is started only from that absolute path, only when it exists
// and is executable, without a shell and without arguments, in the report's folder; nobody waits for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Types.h"
#include "platform/PlatformCrash.h"

using CrashContext = platform::CrashContext;
// Receives a crash; returns 1 when handled (the process then ends), 0 to hand the crash on to the
// signal action or terminate handler that was in place before the crash handler.
using CrashCallback = int (*)(CrashContext& context);

// Installs the handler with writeCrashReport as its callback and remembers what a report needs
// (program name, reporter path, log and application-data folders, time zone). Safe to call again.
void installCrashHandler();
// The crash handler's exit function: puts back the signal actions and terminate handler that were
// in place before, clears the callback and empties the limit-module list. Safe to call when not installed.
void crashHandlerExit();

// With a callback: stores it and, unless already installed, installs the signal actions and the
// terminate handler (saving the previous ones). With null: restores the previous ones, empties the
// limit-module list and clears the callback.
void setCrashCallback(CrashCallback callback);
// Reads the log folder and the application-data folder again (and the time-zone offset). Not for
// use inside a signal handler.
void refreshCrashReportFolders();

// The handler's entry: stack overflows are announced on standard error; without a callback, or
// when the crash lies outside the limit modules, returns 0; otherwise returns the callback's result.
int crashFilter(CrashContext& context);
// Writes the report and starts the crash reporter; returns 1.
int writeCrashReport(CrashContext& context);

// Report pieces. Each text lives in a static buffer until the next call of the same function; the
// forms with a buffer copy it there (cut short to size - 1 bytes) and return its full length.
const char* getFaultReason(const CrashContext& context);
size_t getFaultReason(const CrashContext& context, char* out, size_t size);
const char* getRegisterString(const CrashContext& context);
size_t getRegisterString(const CrashContext& context, char* out, size_t size);
// Stack-trace options. Frame parameters and source lines are not available on this system; their
// bits are accepted and add nothing.
enum : u32 {
    kStackTraceParameters = 1,
    kStackTraceModule = 2,
    kStackTraceSymbol = 4,
    kStackTraceSourceLine = 8,
    kStackTraceAll = 15,
};
// One frame per call, innermost first; null once the frames end or a frame lies in no module.
const char* getFirstStackTraceLine(u32 options, const CrashContext& context);
const char* getNextStackTraceLine(u32 options, const CrashContext& context);
bool getFirstStackTraceLine(u32 options, const CrashContext& context, char* out, size_t size);
bool getNextStackTraceLine(u32 options, const CrashContext& context, char* out, size_t size);

// The name of a fatal signal ("SIGSEGV"), or null for a signal outside the table.
const char* exceptionCodeName(u32 code);
// The module-list section, written to a descriptor.
void writeModuleList(int fd);

// Limit modules: when any are listed, only crashes inside them are reported. Not used by the game.
void addCrashLimitModule(uintptr_t moduleBase);
u32 crashLimitModuleCount();
u32 copyCrashLimitModules(uintptr_t* out, u32 max);
// File name of the module containing address, or "<UNKNOWN>".
const char* moduleNameOfAddress(uintptr_t address);
// "\nStack dump: 2048 bytes from SP(0x...)\n", then up to 2,048 bytes from the address rounded down
// to 16, sixteen to a line, stopping at the first unreadable byte. Not used by the game.
void writeStackDump(int fd, uintptr_t stackAddress);

// The report's file name ("<base name>_crash.txt") and the crash reporter's absolute path; both are
// set by installCrashHandler (empty before).
const char* crashReportFileName();
const char* crashReporterPath();
