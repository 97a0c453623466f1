// Tuning values of the minigames: reading the "minigames" resource into a settings tree and the
// value lookups with defaults.
#include "minigames/MinigameSettings.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/StringUtils.h"
#include "core/cLog.h"

// Loads the "minigames" ini resource into a tree for one minigame and looks values up in its
// nodes, with a fallback where a key or the whole node is missing. The constructor stops at the
// first step that fails, which leaves the section pointer null; the getters accept that null, so
// callers get their defaults without a check of their own. The section belongs to the tree, so it
// may be used only while the settings object lives.
bool getSettingFloat(const cSettingsNode* node, const NameId& key, float& out, float fallback) {
    const cSettingsValues::Entry* entry = node ? node->values.find(key) : nullptr;
    if (!entry) {
        out = fallback;
        return false;
    }
    out = static_cast<float>(std::atof(entry->text.c_str()));
    // "nan", "inf" or a number beyond a float would stall or scatter whatever is timed or moved by it.
    if (!std::isfinite(out)) {
        VLOG(kLogError, "Tuning value %s = '%s' is no finite number; %g is used\n", key.toString().c_str(),
             entry->text.c_str(), static_cast<double>(fallback));
        out = fallback;
    }
    return true;
}

bool getSettingText(const cSettingsNode* node, const NameId& key, std::string& out, const std::string& fallback) {
    const cSettingsValues::Entry* entry = node ? node->values.find(key) : nullptr;
    out = entry ? entry->text : fallback;
    return entry != nullptr;
}

cSettingsValues::Entry& settingValue(cSettingsValues& values, const std::string& key) {
    return values.getOrAdd(NameId(key));
}

std::vector<NumberedSetting> numberedSettingItems(cSettingsValues& values, const std::string& prefix) {
    std::vector<NumberedSetting> found;
    // The count bounds the search: with 3 values in the node, at most prefix1 to prefix3 are
    // tried.
    const size_t limit = values.count();
    for (size_t n = 1; n <= limit; ++n) {
        NumberedSetting setting{prefix + std::to_string(n), {}};
        // This test must come before settingValue, which would add the missing key. A gap ends the
        // list: with keys 1, 2 and 4, the last is not read.
        if (!values.contains(NameId(setting.key))) break;
        const std::string& text = settingValue(values, setting.key).text;
        size_t begin = 0;
        for (;;) {
            const size_t comma = text.find(',', begin);
            std::string item = text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
            trim(item);
            setting.items.push_back(item);
            // The item is stored before this test, so the text after the last comma counts too:
            // "a,,b" gives "a", "" and "b", and an empty text gives one empty item.
            if (comma == std::string::npos) break;
            begin = comma + 1;
        }
        found.push_back(std::move(setting));
    }
    return found;
}

cMinigameSettings::cMinigameSettings(const NameId& minigameName) : m_minigame(minigameName) {
    m_resource.acquireByName("minigames");
    if (!m_resource) return;
    const cIniTokenizer* tokens = m_resource->tokens();
    if (!tokens) return;
    if (!m_tree.load(*tokens)) {
        // The file's author needs to know which file to mend, and where.
        const std::string file = m_resource->accessor() ? m_resource->accessor()->fileName() : std::string();
        const std::string where =
            "ini resource '" + m_resource->name().toString() + "'" + (file.empty() ? "" : " (" + file + ")");
        // Only a syntax error has a line and column to name; with kNoError the tree refused the
        // arrangement of the tokens.
        if (tokens->errorCode != cIniTokenizer::kNoError) {
            VLOG(kLogError, "Minigame %s: %s line %u, column %u: %s The tuning values keep their defaults.\n",
                 m_minigame.toString().c_str(), where.c_str(), tokens->line, tokens->column,
                 tokens->errorMessage.c_str());
        } else {
            VLOG(kLogError,
                 "Minigame %s: %s has a key before its first section header, a value without its key or an "
                 "empty section header. The tuning values keep their defaults.\n",
                 m_minigame.toString().c_str(), where.c_str());
        }
        return;
    }
    m_section = m_tree.find(minigameName);
}

cMinigameSettings::~cMinigameSettings() {
    // With 12 errors counted, noteError left 5 to the caller to log, and this line reports the
    // other 7.
    if (m_errors > kListedErrors)
        VLOG(kLogError, "Minigame %s: %zu more errors in its tuning values are not listed\n",
             m_minigame.toString().c_str(), m_errors - kListedErrors);
    m_section = nullptr;
    m_tree.clear();
    m_resource.release();
}
