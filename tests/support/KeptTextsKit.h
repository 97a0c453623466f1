// The text manager put back as a test found it: the manager lives for the whole process and never
// removes a text, so a text one test adds would otherwise be there for every later test.
#pragma once

#include <string>
#include <vector>

#include "app/cTextManager.h"

namespace texttest {

// Keeps the manager's texts from construction on; the destructor gives each text the test replaced
// its old text again and each text it added the empty text, which every lookup reads as a missing
// one.
class KeptTexts {
public:
    KeptTexts() : m_kept(cTextManager::instance()->table()) {}
    ~KeptTexts() {
        std::vector<cTextRecord> undo;
        for (const auto& [section, groups] : cTextManager::instance()->table())
            for (const auto& [group, keys] : groups)
                for (const auto& [key, text] : keys) {
                    const std::u16string& kept = keptText(section, group, key);
                    if (text != kept) undo.push_back({section, group, key, kept});
                }
        cTextManager::instance()->addTable(undo);
    }
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;

private:
    const std::u16string& keptText(const NameId& section, const NameId& group, const NameId& key) const {
        static const std::u16string none;
        auto s = m_kept.find(section);
        if (s == m_kept.end()) return none;
        auto g = s->second.find(group);
        if (g == s->second.end()) return none;
        auto k = g->second.find(key);
        return k == g->second.end() ? none : k->second;
    }

    const cTextManager::SectionMap m_kept;
};

}  // namespace texttest
