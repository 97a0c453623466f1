// A log capture for tests that log on purpose: the entries are recorded and kept off stderr while it
// exists.
#pragma once

#include <string>

#include "support/LogCapture.h"

struct QuietLogCapture : LogCapture {
    QuietLogCapture() { cLog::setEchoToStderr(false); }
    ~QuietLogCapture() { cLog::setEchoToStderr(true); }

    // Every entry, one after the other, for failure messages.
    std::string text() const {
        std::string all;
        for (const std::string& e : entries) all += e;
        return all;
    }
};
