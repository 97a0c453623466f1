// The platform layer's report sink.
#include "platform/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {
// Each report is cut to 999 characters, then goes to the one process-wide sink, an atomic pointer
// so that a sink can be installed while another thread reports.
std::atomic<LogSink> g_sink{nullptr};
}

void setLogSink(LogSink sink) { g_sink.store(sink); }

void logReport(int level, const char* format, ...) {
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (LogSink sink = g_sink.load()) {
        sink(level, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace platform
