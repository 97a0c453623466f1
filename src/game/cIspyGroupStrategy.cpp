// cIspyGroupStrategy: counts the items per group, marks their entries and plays the group
// animations as groups complete.
#include "game/cIspyGroupStrategy.h"

#include "game/IspyFieldUtils.h"
#include "game/cIspyController.h"
#include "scene/cGameObject.h"
#include "screens/ScreenUtilities.h"

using namespace ispyfield;

// Rebuilds the counts from the controller's items, so a search taken up midway starts with only
// the unfound ones counted. The subscript creates the group at zero even for a found item, so a
// group whose items are all found still reaches the loop that shows its animation at the end.
cIspyGroupStrategy::cIspyGroupStrategy(cIspyController* controller) : cIspyStrategy(controller, "field_3") {
    for (cGameObject* item : controller->items()) {
        int& count = m_groups[propertyText(item, "group")];
        if (!isFound(item))
            ++count;
        else
            playToEnd(entryOf(item), "found");
    }
    for (cGameObject* item : foundBefore()) {
        // The bare subscript adds the group at zero when absent and leaves an existing count
        // alone.
        m_groups[propertyText(item, "group")];
        playToEnd(entryOf(item), "found");
    }
    for (const auto& [group, count] : m_groups)
        if (count == 0 && m_field) playToEnd(m_field, group.c_str());
}

cGameObject* cIspyGroupStrategy::entryOf(const cGameObject* item) const {
    return findMarked(m_field, item->name().toString());
}

void cIspyGroupStrategy::onItemFound(cGameObject* item) {
    const std::string group = propertyText(item, "group");
    cGameObject* entry = entryOf(item);
    if (entry) entry->animations().play(NameId("found"));
    markFound(item, false);
    fadeOut(item);
    item->setEnabled(false);
    collectEffect(flightSource(item), entry);
    int& count = m_groups[group];
    --count;
    // With two left, the first find leaves 1 and plays nothing; the second leaves 0 and starts the
    // animation.
    if (count < 1 && m_field) m_field->animations().play(NameId(group.c_str()));
    refresh(false);
    for (const auto& [name, left] : m_groups)
        if (left != 0) return;
    // Found items stay in the list, disabled, until no group has any left.
    m_controller->items().clear();
}
