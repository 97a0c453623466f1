// Tuning values of the minigames: the section named after a minigame in the "minigames" INI
// resource, and the lookups that read a value with a default.
#pragma once

#include <string>
#include <vector>

#include "app/cDataResource.h"
#include "app/cResource.h"
#include "minigames/cSettingsTree.h"

// Number of the key's text (read as atof reads it) when the node has the key; otherwise the fallback,
// which a text that gives no finite number also gets (logged). True when the key was there.
bool getSettingFloat(const cSettingsNode* node, const NameId& key, float& out, float fallback);
// The key's text when the node has the key; otherwise the fallback. True when the key was there.
bool getSettingText(const cSettingsNode* node, const NameId& key, std::string& out, const std::string& fallback);
// The key's entry, added with an empty text when missing (test with contains first when that matters).
cSettingsValues::Entry& settingValue(cSettingsValues& values, const std::string& key);

// A numbered key (prefix1, prefix2, ...) and the items of its text: split at every comma, each
// trimmed of the bytes 0 to 32.
struct NumberedSetting {
    std::string key;
    std::vector<std::string> items;
};
// The numbered keys from prefix1 up to the first one missing (no more than the values hold), in order.
std::vector<NumberedSetting> numberedSettingItems(cSettingsValues& values, const std::string& prefix);

// A minigame's section, read afresh from the "minigames" resource for one construction: holds the
// resource reference and the tree until it ends. A missing resource or a missing section leave
// section() null quietly; a text that does not load leaves it null and is logged with the file's
// name (and the line, column and message of a syntax error), once per reading.
//
// The minigame's own errors about entries of its section go through noteError: the first
// kListedErrors are logged, the others only counted, and the count is logged when the reading
// ends, so that a section of thousands of bad entries leaves a few lines in the log.
class cMinigameSettings {
public:
    static constexpr size_t kListedErrors = 5;

    explicit cMinigameSettings(const NameId& minigameName);
    ~cMinigameSettings();
    cMinigameSettings(const cMinigameSettings&) = delete;
    cMinigameSettings& operator=(const cMinigameSettings&) = delete;

    cSettingsNode* section() const { return m_section; }
    // Counts one error found in the section's entries; true while it is among the first
    // kListedErrors, which the caller then logs.
    bool noteError() { return ++m_errors <= kListedErrors; }

private:
    NameId m_minigame;
    cResourceHandle<cIniResource> m_resource;
    cSettingsTree m_tree;
    cSettingsNode* m_section = nullptr;
    size_t m_errors = 0;
};
