// cTextManager: three ordered-map lookups by NameId; adding creates missing levels and replaces texts.
#include "app/cTextManager.h"

const std::u16string& cTextManager::getText(const NamePath& id) const {
    auto section = m_table.find(id.section);
    if (section == m_table.end()) return m_empty;
    auto group = section->second.find(id.group);
    if (group == section->second.end()) return m_empty;
    auto key = group->second.find(id.key);
    return key == group->second.end() ? m_empty : key->second;
}

void cTextManager::addTable(const std::vector<cTextRecord>& records) {
    for (const cTextRecord& record : records) m_table[record.section][record.group][record.key] = record.text;
}
