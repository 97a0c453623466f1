// cIspyStrategy: the field creation and the steps the hidden-object strategies share.
#include "game/cIspyStrategy.h"

#include <algorithm>
#include <cstdio>

#include "game/IspyFieldUtils.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "game/cLocationState.h"

cIspyStrategy::cIspyStrategy(cIspyController* controller, const std::string& defaultField) : m_controller(controller) {
    const cIspyState* record = controller->record();
    const std::string name = record && !record->field.empty() ? record->field : defaultField;
    m_field = controller->createField(NameId(name.c_str()));
}

int cIspyStrategy::indexOfString(const std::vector<std::string>& list, const std::string& text) {
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

int cIspyStrategy::indexOfWString(const std::vector<std::u16string>& list, const std::u16string& text) {
    const auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void cIspyStrategy::replaceAllWide(std::u16string& s, const std::u16string& what, const std::u16string& with) {
    // An empty text matches at every position, so without this return the loop could insert
    // without end.
    if (what.empty()) return;
    // Resuming after the inserted text keeps a replacement that contains the searched text from
    // being matched again: "a" to "aa" in "ba" gives "baa" and stops.
    for (size_t at = s.find(what); at != std::u16string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// Compares the item's name only. A thing recorded under its marker is not recognized here unless
// both texts are equal; foundBefore looks those up.
bool cIspyStrategy::isFound(const cGameObject* item) const {
    const cIspyState* record = m_controller->record();
    return record && indexOfString(record->foundItems, item->name().toString()) >= 0;
}

std::vector<cGameObject*> cIspyStrategy::foundBefore() const {
    std::vector<cGameObject*> out;
    const cIspyState* record = m_controller->record();
    const cGameLocation* location = cIspyController::activeLocation();
    if (!record || !location) return out;
    const auto& items = m_controller->items();
    for (const std::string& name : record->foundItems) {
        // markFound takes a marker off the list when its thing is found, so a name still listed as
        // a marker is yet to be found.
        if (indexOfString(record->itemMarkers, name) >= 0) continue;
        cGameObject* item = ispyfield::findMarked(location, name);
        // Skips names that resolve to nothing, things the controller still holds, and repeats,
        // which can occur because markFound may add the same text twice when unique is false.
        if (!item || std::find(items.begin(), items.end(), item) != items.end() ||
            std::find(out.begin(), out.end(), item) != out.end())
            continue;
        out.push_back(item);
    }
    return out;
}

// Records the find under the marker if the record lists it, else under the name. With markers m1
// and m2, finding the thing marked m1 leaves m2 and adds m1 to the found items. Without a record
// nothing is stored.
void cIspyStrategy::markFound(cGameObject* item, bool unique) {
    cIspyState* record = m_controller->record();
    if (!record) return;
    std::string text = item->name().toString();
    const std::string marker = item->marker().isValid() ? item->marker().toString() : std::string();
    const int at = marker.empty() ? -1 : indexOfString(record->itemMarkers, marker);
    if (at >= 0) {
        record->itemMarkers.erase(record->itemMarkers.begin() + at);
        text = marker;
    }
    // Tested after the marker is erased, so a repeated text still loses its place among the
    // markers.
    if (unique && indexOfString(record->foundItems, text) >= 0) return;
    record->foundItems.push_back(text);
}

void cIspyStrategy::fadeOut(cGameObject* item) {
    if (cGamePanel* panel = m_controller->panel()) panel->addFade(item, true);
}

// Falls back to the item itself when there is no active location, no "full_items" object or no
// child of that name.
cGameObject* cIspyStrategy::flightSource(cGameObject* item) const {
    const cGameLocation* location = cIspyController::activeLocation();
    const cGameObject* full = location ? location->findObject("full_items") : nullptr;
    cGameObject* child = full ? full->findChild(item->name()) : nullptr;
    return child ? child : item;
}

void cIspyStrategy::collectEffect(cGameObject* source, cGameObject* destination) {
    auto& create = cIspyController::services().createCollectEffect;
    if (create) create(source, destination);
}

// An item that is not in the list leaves it unchanged.
void cIspyStrategy::removeItem(cGameObject* item) {
    auto& items = m_controller->items();
    const auto found = std::find(items.begin(), items.end(), item);
    if (found != items.end()) items.erase(found);
}

// The order matters: the record is copied and erased before the script runs, so a record the
// script adds under this location's name is not removed here, and the copy still supplies the time
// for hideArea afterwards.
void cIspyStrategy::standardFinish() {
    cGameLocation* location = cIspyController::activeLocation();
    cGameState* state = cGameState::current();
    std::string key;
    cIspyState copy;
    bool had = false;
    if (location && state) {
        const auto found = state->hiddenObjectScenes.find(location->name().toString());
        if (found != state->hiddenObjectScenes.end()) {
            // Key and record are copied out because erasing the map entry destroys both.
            key = found->first;
            copy = found->second;
            had = true;
            state->hiddenObjectScenes.erase(found);
        }
    }
    if (location && location->savedState() && !location->savedState()->onIspyEnd.empty())
        location->callScript(location->savedState()->onIspyEnd);
    // With no record found the null pointer makes hideArea close the area without reporting a
    // time.
    hideArea(key, had ? &copy : nullptr);
}

// Marks the panel as not shown even when there is no panel object, so isRunning turns false in
// either case.
void cIspyStrategy::hideArea(const std::string& key, const cIspyState* finished) {
    cGamePanel* panel = m_controller->panel();
    if (panel) panel->animations().play(NameId("hide_ispy_panel"));
    m_controller->setPanelShown(false);
    if (cGameObject* inv = panel ? panel->invPanel() : nullptr) inv->setEnabled(true);
    if (finished) {
        char elapsed[64];
        // The time is written with six decimals, 12.5 as "12.500000"; even the largest float fits
        // the buffer.
        std::snprintf(elapsed, sizeof elapsed, "%f", static_cast<double>(finished->elapsed));
        cIspyController::reportValue("ispy", key, elapsed);
    }
}
