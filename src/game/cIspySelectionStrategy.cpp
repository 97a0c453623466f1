// cIspySelectionStrategy: writes the header and the current page, advances the pages as they are
// found, and reveals the selection object under the last find when the list allows.
#include "game/cIspySelectionStrategy.h"

#include <algorithm>

#include "core/cLog.h"
#include "game/IspyFieldUtils.h"
#include "game/cGamePanel.h"
#include "game/cIspyController.h"
#include "scene/cGameObject.h"

using namespace ispyfield;

// Builds one entry per listed item so that entry i always stands for items[kSelectionObjects + i];
// refresh and onItemFound rely on this offset. With 4 selection objects, 6 things left and 2 found
// before, the items become 4 + 2 + 6, and entries 0 and 1 start as found.
cIspySelectionStrategy::cIspySelectionStrategy(cIspyController* controller) : cIspyStrategy(controller, "field_3") {
    m_lines = numberedLines(m_field);
    auto& items = controller->items();
    if (!items.empty()) setText(line(0), cIspyController::displayName(items[0]));
    // The things found before the search was built again keep their lines, ahead of the others:
    // pages are found one after the other, so in the order of their finds they fill the pages
    // already done and the first places of the page begun, and each page keeps its four things.
    const std::vector<cGameObject*> before =
        items.size() >= kSelectionObjects ? foundBefore() : std::vector<cGameObject*>();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), kSelectionObjects)), before.begin(),
                 before.end());
    for (size_t i = kSelectionObjects; i < items.size(); ++i) {
        cGameObject* item = items[i];
        // Things found through a marker are recorded under the marker's text, so isFound, which
        // compares names, can miss them; membership in before covers that case.
        const bool found = isFound(item) || std::find(before.begin(), before.end(), item) != before.end();
        item->setEnabled(!found);
        m_entries.push_back({cIspyController::displayName(item), found ? 0 : 1, item->name()});
    }
    // m_page holds the index of the page's first entry (0, 4, 8), not a page number, and -1 means
    // no page was shown yet.
    if (!m_entries.empty() && pageFound(0)) m_page = 0;
    if (m_page == -1 || !pageFound(static_cast<size_t>(m_page))) checkPage();
}

// With 6 entries and first = 4 only entries 4 and 5 are tested. A first at or past the end gives
// true, so a caller walking the pages must test the end itself.
bool cIspySelectionStrategy::pageFound(size_t first) const {
    for (size_t i = first; i < first + kPageSize && i < m_entries.size(); ++i)
        if (m_entries[i].state != 0) return false;
    return true;
}

// Restores the match between entry index and item index after the items were refilled. It works on
// local copies and assigns at the end, so an early return leaves the controller's items untouched.
void cIspySelectionStrategy::keepListedOrder() {
    auto& items = m_controller->items();
    if (items.size() < kSelectionObjects || m_entries.empty()) return;
    std::vector<cGameObject*> pool(items.begin() + kSelectionObjects, items.end());
    const std::vector<cGameObject*> before = foundBefore();
    pool.insert(pool.end(), before.begin(), before.end());
    std::vector<cGameObject*> ordered(items.begin(), items.begin() + kSelectionObjects);
    for (const Entry& entry : m_entries) {
        const auto at = std::find_if(pool.begin(), pool.end(),
                                     [&entry](const cGameObject* o) { return o->name() == entry.name; });
        if (at == pool.end()) return;  // a listed thing is gone: the items stay as the rebuild made them
        ordered.push_back(*at);
        // A matched thing leaves the pool, so two entries with the same name take two different
        // objects.
        pool.erase(at);
    }
    // Things without an entry go last, where their index lies past the entries and cannot shift a
    // listed one.
    ordered.insert(ordered.end(), pool.begin(), pool.end());
    items = std::move(ordered);
}

// Shows the first page that still has something to find. All listed items are disabled first and
// only the unfound ones of that page enabled again, so things on other pages cannot be picked
// early. When every page is found it returns with all of them disabled and the lines as they were.
void cIspySelectionStrategy::refresh(bool full) {
    if (full) keepListedOrder();
    auto& items = m_controller->items();
    for (size_t i = kSelectionObjects; i < items.size(); ++i) items[i]->setEnabled(false);
    if (m_entries.empty()) return;
    size_t k = 0;
    while (pageFound(k)) {
        k += kPageSize;
        if (k >= m_entries.size()) return;
    }
    if (m_page != static_cast<int>(k) && m_controller->panel()) {
        m_controller->panel()->animations().play(NameId("complete"));
        m_controller->panel()->animations().stop(NameId("complete"));
    }
    m_page = static_cast<int>(k);
    for (size_t i = 0; i < kPageSize; ++i) {
        cGameObject* text = line(i + 1);
        if (k + i >= m_entries.size()) {
            // A shorter last page leaves its remaining lines empty.
            setText(text, std::u16string());
            continue;
        }
        const Entry& entry = m_entries[k + i];
        setText(text, entry.text);
        if (entry.state == 0) {
            // Only a full refresh jumps the line to its end; after a find, onItemFound has just
            // started the same animation, and jumping would cut it short.
            if (full) {
                playToEnd(text, "complete");
                setColor(text, kFoundColor);
            }
        } else {
            setColor(text, kLineColor);
            // The bound matters when onItemFound has cleared the items after a selection object
            // was found while entries remain.
            if (kSelectionObjects + k + i < items.size()) items[kSelectionObjects + k + i]->setEnabled(true);
        }
    }
}

// Hides and disables the selection objects on every call, whatever it returns. The result is true
// only when the current page is past the first, is fully found and m_entries.size() is below
// m_page + 10: at page 4, 13 entries give true, while 14 give false and play the new page
// animation instead.
bool cIspySelectionStrategy::checkPage() {
    auto& items = m_controller->items();
    for (size_t i = 0; i < kSelectionObjects && i < items.size(); ++i) {
        if (items[i]->isVisible()) {
            items[i]->setVisible(false);
            items[i]->setFlags(cGameObject::kVisibilityChanged, true, false);
        }
        items[i]->setEnabled(false);
    }
    if (m_page > 0 && pageFound(static_cast<size_t>(m_page))) {
        if (m_entries.size() < static_cast<size_t>(m_page) + 10) return true;
        if (cGamePanel* panel = m_controller->panel()) {
            panel->animations().play(NameId("complete"));
            panel->animations().stop(NameId("complete"));
            panel->animations().play(NameId("new_ispy_panel"));
        }
        return false;
    }
    return false;
}

// Finding one of the first four items ends the search by emptying the list, whatever is still
// listed. Finding a listed item marks its entry, and may reveal the selection object it overlaps.
void cIspySelectionStrategy::onItemFound(cGameObject* item) {
    auto& items = m_controller->items();
    item->setEnabled(false);
    markFound(item, false);
    const auto at = std::find(items.begin(), items.end(), item);
    const size_t index = static_cast<size_t>(at - items.begin());
    if (index < kSelectionObjects) {
        fadeOut(item);
        collectEffect(flightSource(item), line(0));
        items.clear();
        refresh(false);
        return;
    }
    if (at != items.end()) {
        const size_t e = index - kSelectionObjects;
        if (e >= m_entries.size()) {
            // A rebuild brought the item after the list was made: it has no line and turns no page.
            VLOG(kLogError, "Hidden objects: '%s' has no line in the selection list\n", item->name().toString().c_str());
            refresh(false);
            return;
        }
        // Must come before checkPage, which reads the entry states to decide whether the page is
        // complete.
        m_entries[e].state = 0;
        item->animations().play(NameId("slide"));
        if (cGameObject* text = line(e - static_cast<size_t>(std::max(m_page, 0)) + 1)) {
            text->animations().play(NameId("complete"));
            setColor(text, kFoundColor);
        }
        // Has to run before the refresh below, which moves m_page on to the next page; checkPage
        // must still see the page just completed. That refresh touches items from index 4 on, so a
        // selection object enabled here stays enabled.
        if (checkPage()) {
            for (size_t i = 0; i < kSelectionObjects && i < items.size(); ++i) {
                cGameObject* selection = items[i];
                if (!boxesOverlap(item, selection)) continue;
                if (!selection->isVisible()) {
                    selection->setVisible(true);
                    selection->setFlags(cGameObject::kVisibilityChanged, true, false);
                }
                selection->setEnabled(true);
                break;
            }
        }
    }
    refresh(false);
}

void cIspySelectionStrategy::finish() {
    standardFinish();
    m_entries.clear();
}
