// cIspyTextStrategy: counts the items by display name, writes the list or the count sentence,
// and finishes with the chance of a follow-up search in the same location.
#include "game/cIspyTextStrategy.h"

#include <iterator>

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "game/IspyFieldUtils.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "game/cLocationState.h"
#include "scene/cGameObject.h"

using namespace ispyfield;

// Keeps a list of names in step with the items still to find. The constructor groups the items by
// display name in a sorted map, and a name's position in that map is also the index of its line,
// so refresh() and onItemFound() reach a line by walking the map. A kind whose count falls to zero
// keeps its entry, because removing it would move the later names up a line. finish() empties the
// map, runs the location's end script, then either shows the panel of a follow-up search or hides
// the area.
cIspyTextStrategy::cIspyTextStrategy(cIspyController* controller, const std::string& mode)
    : cIspyStrategy(controller, mode), m_mode(mode) {
    m_lines = numberedLines(m_field);
    for (cGameObject* item : controller->items()) {
        ++m_total;
        // The lookup creates the entry even for a found item, so a finished kind still has a line;
        // three keys with one found give a count of 2 and add 3 to the total.
        int& count = m_counts[cIspyController::displayName(item)];
        if (!isFound(item)) ++count;
    }
    // Items found earlier raise the total but not the count still to find.
    for (cGameObject* item : foundBefore()) {
        ++m_total;
        m_counts[cIspyController::displayName(item)];
    }
    for (cGameObject* line : m_lines) setColor(line, kLineColor);
    const std::vector<std::u16string> interactive = interactiveTexts();
    if (!m_lines.empty() && !m_counts.empty()) {
        size_t i = 0;
        for (auto it = m_counts.begin(); it != m_counts.end() && i < m_lines.size(); ++it, ++i)
            setFont(m_lines[i], indexOfWString(interactive, it->first) >= 0 ? controller->interactiveFontId()
                                                                             : controller->usualFontId());
    }
}

std::vector<std::u16string> cIspyTextStrategy::interactiveTexts() const {
    std::vector<std::u16string> texts;
    const cIspyState* record = m_controller->record();
    if (!record) return texts;
    for (const std::string& name : record->interactives) {
        const std::string id = "ispy\\ispy\\" + name;
        const std::u16string& text = cTextManager::instance()->getText(NamePath(id.c_str()));
        // A name without a text is used as it stands, so the list keeps one entry per interactive.
        texts.push_back(text.empty() ? utf8ToWide(name) : text);
    }
    return texts;
}

void cIspyTextStrategy::refresh(bool full) {
    if (m_mode == "ispy_field_enumeration")
        refreshEnumeration();
    else
        refreshText(full);
}

void cIspyTextStrategy::refreshText(bool full) {
    const std::vector<std::u16string> interactive = interactiveTexts();
    auto kind = m_counts.begin();
    for (cGameObject* line : m_lines) {
        if (kind == m_counts.end()) {
            setText(line, std::u16string());
            continue;
        }
        const int count = kind->second;
        if (count < 2) {
            setText(line, kind->first);
            setFont(line, indexOfWString(interactive, kind->first) >= 0 ? m_controller->interactiveFontId()
                                                                         : m_controller->usualFontId());
            // Only a full refresh jumps to the end of the animation; onItemFound() passes false so
            // that the one it has just started can play out.
            if (count < 1 && full) {
                playToEnd(line, "complete");
                setColor(line, kFoundColor);
            }
        } else {
            setText(line, kind->first + u" x " + utf8ToWide(std::to_string(count)));
        }
        ++kind;
    }
}

void cIspyTextStrategy::refreshEnumeration() {
    if (m_counts.empty() || m_lines.empty()) return;
    // Only the first name in sorted order is used: with a total of 5 and 2 to find, #find# becomes
    // 3.
    const auto& first = *m_counts.begin();
    const int toFind = first.second;
    const int found = m_total - toFind;
    std::u16string text = cTextManager::instance()->getText(NamePath("ispy\\texts\\count"));
    replaceAllWide(text, u"#name#", first.first);
    replaceAllWide(text, u"#total#", utf8ToWide(std::to_string(m_total)));
    replaceAllWide(text, u"#to_find#", utf8ToWide(std::to_string(toFind)));
    replaceAllWide(text, u"#find#", utf8ToWide(std::to_string(found)));
    setText(m_lines[0], text);
}

void cIspyTextStrategy::onItemFound(cGameObject* item) {
    fadeOut(item);
    const auto kind = m_counts.find(cIspyController::displayName(item));
    // The distance from the start of the map is the line index; a kind beyond the last line still
    // counts down but gives the effect no target.
    const size_t pos = kind == m_counts.end() ? 0 : static_cast<size_t>(std::distance(m_counts.begin(), kind));
    cGameObject* target = kind != m_counts.end() && pos < m_lines.size() ? m_lines[pos] : nullptr;
    if (kind != m_counts.end()) {
        --kind->second;
        if (kind->second < 1 && pos < m_lines.size()) {
            m_lines[pos]->animations().play(NameId("complete"));
            setColor(m_lines[pos], kFoundColor);
        }
    }
    collectEffect(flightSource(item), target);
    markFound(item, true);
    removeItem(item);
    refresh(false);
}

void cIspyTextStrategy::finish() {
    cGameLocation* location = cIspyController::activeLocation();
    cGameState* state = cGameState::current();
    const std::string key = location ? location->name().toString() : std::string();
    cIspyState copy;
    bool had = false;
    if (location && state) {
        // The old record is copied and erased before the script runs, so that a record found under
        // the same key afterwards is a new one.
        const auto found = state->hiddenObjectScenes.find(key);
        if (found != state->hiddenObjectScenes.end()) {
            copy = found->second;
            had = true;
            state->hiddenObjectScenes.erase(found);
        }
    }
    m_counts.clear();
    if (location && location->savedState() && !location->savedState()->onIspyEnd.empty())
        location->callScript(location->savedState()->onIspyEnd);
    cGamePanel* panel = m_controller->panel();
    cIspyState* next = nullptr;
    if (location && state) {
        const auto found = state->hiddenObjectScenes.find(key);
        if (found != state->hiddenObjectScenes.end()) next = &found->second;
    }
    if (state && state->hiddenObjectsChanged && next) {
        // The time already spent carries over: 90 in the old record and 0 in the new one give 90.
        next->elapsed += copy.elapsed;
        if (panel) {
            panel->animations().play(NameId("complete"));
            panel->animations().stop(NameId("complete"));
            panel->animations().play(NameId("new_ispy_panel"));
        }
        return;
    }
    hideArea(key, had ? &copy : nullptr);
}
