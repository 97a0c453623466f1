// The once-per-hook log of start-up hooks that were needed but never installed.
#include "core/HookReport.h"

#include <mutex>
#include <set>
#include <string>

#include "core/cLog.h"

namespace {

struct Reported {
    std::mutex lock;
    std::set<std::string> names;
};

Reported& reported() {
    static Reported* table = new Reported();  // outlives every static that might still call a hook
    return *table;
}

}  // namespace

void reportMissingHook(const char* name) {
    Reported& table = reported();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!table.names.insert(name).second) return;
    }
    VLOG(kLogError, "No hook %s was installed at start-up; going on without it\n", name);
}

void forgetMissingHookReports() {
    Reported& table = reported();
    std::lock_guard<std::mutex> guard(table.lock);
    table.names.clear();
}
