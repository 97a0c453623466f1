// cEventReporter: registration of the one sink and the description lookup.
#include "screens/cEventReporter.h"

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cNameRegistry.h"

// Null until a sink is constructed, and null again once the registered one is destroyed; a sink
// constructed after that takes the place.
cEventReporter* cEventReporter::activeSink = nullptr;

cEventReporter::cEventReporter() {
    if (!activeSink) activeSink = this;
}

cEventReporter::~cEventReporter() {
    // Destroying a sink that was never registered must not remove the one that is.
    if (activeSink == this) activeSink = nullptr;
}

void cEventReporter::report(const std::string& event, const std::string& key) {
    const std::u16string& text = cTextManager::instance()->getText(NamePath("event\\description\\" + key));
    deliver(event, text.empty() ? key : toUtf8(text));
}

void reportEvent(const std::string& event, const std::string& key) {
    if (cEventReporter* sink = cEventReporter::activeSink) sink->report(event, key);
}
