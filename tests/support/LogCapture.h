// A log listener for tests: records the entries logged while it exists.
#pragma once

#include <string>
#include <vector>

#include "core/cLog.h"
#include "core/cSharedPtr.h"

struct LogCapture {
    std::vector<std::string> entries;
    void onEntry(const std::string& entry) { entries.push_back(entry); }
    // Starts without the repeats of entries logged before it, so that what it records is complete.
    LogCapture() {
        cLog::forgetRepeats();
        cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(this, &LogCapture::onEntry)));
    }
    ~LogCapture() { cLog::setListener(cSharedPtr<cDelegateBase>()); }
    // Starts afresh for the next case: no entries, and no memory of repeats, so that an entry the
    // case logs again is written again.
    void clear() {
        entries.clear();
        cLog::forgetRepeats();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many entries contain text.
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& e : entries) n += e.find(text) != std::string::npos;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
};
