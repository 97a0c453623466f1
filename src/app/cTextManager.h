// cTextManager: the process-wide lookup of localized texts by text id, filled from the text tables
// at start-up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/cPackedTextTable.h"
#include "core/cNameRegistry.h"
#include "core/cSingleton.h"

class cTextManager : public cSingleton<cTextManager> {
public:
    using KeyMap = std::map<NameId, std::u16string>;
    using GroupMap = std::map<NameId, KeyMap>;
    using SectionMap = std::map<NameId, GroupMap>;

    const char* className() const override { return "cTextManager"; }

    // The text stored under the id's section, group and key, or the manager's empty text when any
    // level is missing. The reference stays valid until that text is replaced or the manager ends.
    const std::u16string& getText(const NamePath& id) const;
    // Stores each record's text under its id, in order, replacing what was there: the record added
    // last wins, within one table and across tables. Texts are never removed.
    void addTable(const std::vector<cTextRecord>& records);

    const SectionMap& table() const { return m_table; }

private:
    friend class cSingleton<cTextManager>;
    cTextManager() = default;

    const std::u16string m_empty;
    SectionMap m_table;
};
