// A log listener for tests: records the entries logged while it exists. The log calls it on the
// thread that logs (a loader's too), so recording and counting hold its lock; a test reads entries
// directly only when no other thread can be logging.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/cLog.h"
#include "core/cSharedPtr.h"

struct LogCapture {
    std::vector<std::string> entries;
    void onEntry(const std::string& entry) {
        std::lock_guard<std::mutex> guard(m_lock);
        entries.push_back(entry);
    }
    // Starts without the repeats of entries logged before it, so that what it records is complete.
    LogCapture() {
        cLog::forgetRepeats();
        cLog::setListener(cSharedPtr<cDelegateBase>(makeDelegate(this, &LogCapture::onEntry)));
    }
    ~LogCapture() { cLog::setListener(cSharedPtr<cDelegateBase>()); }
    // Starts afresh for the next case: no entries, and no memory of repeats, so that an entry the
    // case logs again is written again.
    void clear() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            entries.clear();
        }
        cLog::forgetRepeats();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many entries contain text.
    size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t n = 0;
        for (const std::string& e : entries) n += e.find(text) != std::string::npos;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

private:
    mutable std::mutex m_lock;
};
