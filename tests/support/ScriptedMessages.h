// ScriptedMessages: a window-message source for loops under test, fed from two queues, that counts
// its waits and always lets the loop end.
#pragma once

#include <deque>

#include "app/cWin32Data.h"

// Messages waiting from the start, and messages that arrive one per wait. A wait with nothing left
// to arrive posts the quit message, so a loop under test always ends.
class ScriptedMessages : public cMessageSource {
public:
    std::deque<sWindowMessage> queue;
    std::deque<sWindowMessage> arrivals;
    int waits = 0;
    bool quit = false;

    bool peek() override { return !queue.empty() || quit; }
    bool get(sWindowMessage& out) override {
        if (queue.empty()) return quit = false;
        out = queue.front();
        queue.pop_front();
        return true;
    }
    void wait() override {
        ++waits;
        if (arrivals.empty()) {
            quit = true;
            return;
        }
        queue.push_back(arrivals.front());
        arrivals.pop_front();
    }
    void postQuit() override { quit = true; }
};
