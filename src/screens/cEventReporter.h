// cEventReporter: the one optional, process-wide sink of named events (a screen shown, an event a
// script reports), each delivered with its localized description.
#pragma once

#include <string>

class cEventReporter {
public:
    // The first sink constructed registers itself; later ones are not registered.
    cEventReporter();
    // A registered sink unregisters itself.
    virtual ~cEventReporter();
    cEventReporter(const cEventReporter&) = delete;
    cEventReporter& operator=(const cEventReporter&) = delete;

    // What the sink does with an event: both texts are UTF-8.
    virtual void deliver(const std::string& event, const std::string& description) = 0;

    // Looks up the description "event\description\<key>" (the key itself when that text is missing)
    // and delivers it with the event name.
    void report(const std::string& event, const std::string& key);

    // The registered sink, or null. Callers test it first and skip the report when it is null.
    static cEventReporter* activeSink;
};

// Reports through the registered sink; nothing at all (no text lookup) when none is registered.
void reportEvent(const std::string& event, const std::string& key);
