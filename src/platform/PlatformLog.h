// Where the platform layer reports its errors: the engine's log installs a sink at start; until then
// (and in tools without the engine's log) reports go to standard error.
#pragma once

namespace platform {

// Receives one report: level 1 for a notice, 2 for an error; the text ends without a newline.
using LogSink = void (*)(int level, const char* text);

void setLogSink(LogSink sink);
// Formats and hands one report to the sink (standard error when none is installed).
void logReport(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform
