// cIspySelectionStrategy: the paged hidden-object search: four selection objects (alternatives of
// one target) and listed items shown four to a page; a completed page may reveal the target.
#pragma once

#include <string>
#include <vector>

#include "core/cNameRegistry.h"
#include "game/cIspyStrategy.h"

class cIspySelectionStrategy : public cIspyStrategy {
public:
    struct Entry {
        std::u16string text;
        int state = 1;  // 1 still to find, 0 found
        NameId name;    // the listed item's name
    };
    static constexpr size_t kSelectionObjects = 4;
    static constexpr size_t kPageSize = 4;

    explicit cIspySelectionStrategy(cIspyController* controller);

    void onItemFound(cGameObject* item) override;
    void refresh(bool full) override;
    void finish() override;
    // Hides the selection objects; true when the selection may be revealed now.
    bool checkPage();

    const std::vector<cGameObject*>& lines() const { return m_lines; }
    const std::vector<Entry>& entries() const { return m_entries; }
    int page() const { return m_page; }

private:
    // Puts the listed items back in the order of the entries, after a rebuild that refilled the
    // controller's items without the ones found through their markers.
    void keepListedOrder();
    // Entries first to first + 3 all found (entries past the end count as found).
    bool pageFound(size_t first) const;
    cGameObject* line(size_t index) const { return index < m_lines.size() ? m_lines[index] : nullptr; }

    std::vector<cGameObject*> m_lines;
    std::vector<Entry> m_entries;
    int m_page = -1;
};
