// cInventoryStrip: adding and removing items, the pool and the places, sliding, scrolling, the held
// item and the rebuild from the stored inventory.
#include "game/cInventoryStrip.h"

#include <algorithm>
#include <cmath>

#include "app/cWin32Input.h"
#include "core/SaturatingMath.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"

// Keeps each inventory object in one of two lists, the pool of free objects or the items shown,
// and moves objects between them as counts change. Places come from the pool's loaded layout:
// recordSlots() must run before the slots are used, and update() then slides item i towards slot i
// while the free objects queue behind the last item. Counts end up in the stored inventory, which
// can hold more names than there are objects, so returnToPool() and rebuild() read it again to
// fill freed places. Selection, scrolling and count changes finish by refreshing the arrows.
int cInventoryStrip::visiblePlaces = 6;

namespace {

cVec3 positionOf(const cGameObject& object) { return object.transform().local().row3(); }

// Overwrites only the translation row, so rotation and scale stay. Without the dirty flag the
// world matrix would keep the old place.
void placeAt(cGameObject& object, const cVec3& position) {
    cMatrix& local = object.transform().localMatrix();
    local[3][0] = position.x;
    local[3][1] = position.y;
    local[3][2] = position.z;
    object.transform().setDirty(cTransform::kDirtyWorld);
}

bool contains(const std::vector<cInventory*>& list, const cInventory* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

// Appends without clearing, so a second call would double the slots. The pool order at this moment
// fixes which slot is first and, through step(), the spacing.
void cInventoryStrip::recordSlots() {
    for (const cInventory* object : m_pool) m_slots.push_back(positionOf(*object));
}

void cInventoryStrip::addToPool(cInventory* object) {
    if (!contains(m_pool, object)) m_pool.push_back(object);
}

// Descends below inventory objects too. addToPool() ignores an object that is already pooled, so
// walking the same tree twice adds nothing.
void cInventoryStrip::addToPoolUnder(cGameObject& root) {
    for (cGameObject* child : root.children()) {
        if (auto* object = dynamic_cast<cInventory*>(child)) addToPool(object);
        addToPoolUnder(*child);
    }
}

// Called while the object is being destroyed, so the held and hovered pointers are dropped
// directly. Going through select() would call back into the object and fire an event.
void cInventoryStrip::forget(cInventory* object) {
    std::erase(m_pool, object);
    std::erase(m_items, object);
    if (m_held == object) {
        m_held = nullptr;
        m_heldName.clear();
        m_heldMarked = false;
    }
    if (m_hovered == object) m_hovered = nullptr;
}

// The spacing is the offset between the first two slots; with fewer than two it is zero and
// objects stack on one spot.
cVec3 cInventoryStrip::step() const {
    if (m_slots.size() < 2) return {0.0f, 0.0f, 0.0f};
    return m_slots[1] - m_slots[0];
}

cVec3 cInventoryStrip::nextPosition() const {
    if (m_items.empty()) return m_slots.empty() ? cVec3{0.0f, 0.0f, 0.0f} : m_slots[0];
    // Measured from where the last item is now, even in mid-slide, so a newcomer lines up behind
    // it and slides along with it.
    return positionOf(*m_items.back()) + step();
}

// The pool must not be empty. The place is computed before the object joins m_items; afterwards
// nextPosition() would measure from the object itself.
cInventory* cInventoryStrip::takeFromPool(const std::string& name) {
    cInventory* object = m_pool.back();
    placeAt(*object, nextPosition());
    m_items.push_back(object);
    m_pool.pop_back();
    object->setItem(name);
    return object;
}

void cInventoryStrip::changeCount(const std::string& name, int delta) {
    if (cInventory* object = find(name)) {
        object->changeCount(delta);
        // An item used up while held must leave the pointer, or the strip would go on carrying
        // something with a count of 0.
        if (object == m_held && object->count() < 1) select(nullptr);
        updateArrows();
        return;
    }
    if (!m_pool.empty()) {
        takeFromPool(name)->changeCount(delta);
        // With no object given this only lays the remaining pool out again, behind the item just
        // appended.
        returnToPool(nullptr);
    } else if (cGameState* state = cGameState::current()) {
        // No object is free: the item is kept in the stored inventory and shows as soon as a place
        // frees up (or at the next rebuild).
        state->setItemCount(name, saturatingAdd(state->itemCount(name), delta), delta < 0);
    }
    updateArrows();
}

bool cInventoryStrip::has(const std::string& name, int n) const {
    const cInventory* object = find(name);
    return object && object->count() >= n;
}

cInventory* cInventoryStrip::find(const std::string& name) const {
    for (cInventory* object : m_items)
        if (object->itemName() == name) return object;
    return nullptr;
}

void cInventoryStrip::select(cInventory* object) {
    if (object != m_held) {
        // A location object on the cursor is let go first: the pointer holds one thing at a time.
        if (const cGame* game = cGame::instance(); game && game->currentLocation())
            cGameLocation::innermostOpenLocation(game->currentLocation())->attachCursor(std::string());
        if (m_held) m_held->setSelectionVisible(false);
        m_held = object;
        if (object) {
            m_heldName = object->itemName();
            m_heldMarked = object->setSelectionVisible(true);
            if (m_panel) m_panel->setCarriedPicture(&object->picture());
        } else {
            m_heldName.clear();
            m_heldMarked = false;
            if (m_panel) m_panel->setCarriedPicture(nullptr);
        }
        // The event goes out last, so its handlers already see the new held item, name and change
        // count.
        ++m_heldChanges;
        if (cGame* game = cGame::instance()) game->fireGameEvent("on_change_item");
    }
    updateArrows();
}

void cInventoryStrip::returnToPool(cInventory* object) {
    if (object) {
        if (!contains(m_pool, object)) m_pool.push_back(object);
        std::erase(m_items, object);
    }
    cVec3 position = nextPosition();
    for (cInventory* pooled : m_pool) {
        placeAt(*pooled, position);
        position = position + step();
    }
    m_heldMarked = false;
    // Only a really freed object can reveal a waiting stored item. The calls with null come from
    // layout changes and skip the search.
    if (object) showStoredItems();
    updateArrows();
}

void cInventoryStrip::showStoredItems() {
    const cGameState* state = cGameState::current();
    // The flag keeps a nested call from walking the stored list and taking pool objects while this
    // loop is still doing so.
    if (!state || m_filling) return;
    m_filling = true;
    for (const InventoryEntry& entry : state->inventory) {
        if (m_pool.empty()) break;
        if (entry.count < 1 || find(entry.item)) continue;
        cInventory* object = takeFromPool(entry.item);
        // The count comes from the store, so it is only shown; changeCount() would add it to the
        // store a second time.
        object->setShownCount(entry.count);
    }
    m_filling = false;
    cVec3 position = nextPosition();
    for (cInventory* pooled : m_pool) {
        placeAt(*pooled, position);
        position = position + step();
    }
}

bool cInventoryStrip::isScrolling() const {
    return m_panel && !m_scrollAnimation.empty() && m_panel->animations().isPlaying(NameId(m_scrollAnimation));
}

void cInventoryStrip::scrollRight() {
    const int count = int(m_items.size());
    // With 8 items and 6 places the offset can reach 2, because 2 + 6 < 8 fails. A running scroll
    // blocks the next one.
    if (count > visiblePlaces && m_scrollOffset + visiblePlaces < count && !isScrolling()) {
        ++m_scrollOffset;
        m_scrollAnimation = "move" + std::to_string(m_scrollOffset);
        if (m_panel) {
            const NameId anim(m_scrollAnimation);
            m_panel->animations().setReversed(anim, false);
            m_panel->animations().play(anim);
        }
    }
    updateArrows();
}

void cInventoryStrip::scrollLeft() {
    if (m_scrollOffset != 0 && !isScrolling()) {
        // The name is built before the offset drops, so the clip that led here is the one played
        // backwards from its end: going from 2 to 1 reverses "move2".
        m_scrollAnimation = "move" + std::to_string(m_scrollOffset);
        --m_scrollOffset;
        if (m_panel) {
            const NameId anim(m_scrollAnimation);
            m_panel->animations().setReversed(anim, true);
            m_panel->animations().play(anim);
            m_panel->animations().setProgress(anim, 1.0f);
        }
    }
    updateArrows();
}

void cInventoryStrip::scrollTowards(cInventory* object) {
    const auto found = std::find(m_items.begin(), m_items.end(), object);
    if (found == m_items.end()) return;
    // An item at or after the first visible place scrolls right, an earlier one left, one step per
    // call.
    if (int(found - m_items.begin()) >= m_scrollOffset) scrollRight();
    else scrollLeft();
}

bool cInventoryStrip::isInView(cInventory* object) const {
    cGameObject* clip = m_panel ? m_panel->clipRect() : nullptr;
    if (!object || !clip) return false;
    cCollisionShape& own = object->transform().collision();
    cCollisionShape& view = clip->transform().collision();
    // The boxes are refreshed only when marked dirty; reading them earlier would compare old
    // places. Touching edges count as overlap and depth is ignored.
    if (object->transform().isDirty(cTransform::kDirtyWorldBox)) own.updateWorldBounds();
    if (clip->transform().isDirty(cTransform::kDirtyWorldBox)) view.updateWorldBounds();
    const cBox& a = own.worldBox();
    const cBox& b = view.worldBox();
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

void cInventoryStrip::update(float dt) {
    if (cWin32Input::instance()->isPressed(kMouseSecondary)) select(nullptr);
    // Closes a gap at the end: at offset 2 with 7 items, 7 < 8 scrolls back to 1, where 7 < 7
    // stops it.
    if (m_scrollOffset > 0 && int(m_items.size()) < m_scrollOffset + visiblePlaces && !isScrolling()) scrollLeft();
    bool moved = false;
    for (size_t i = 0; i < m_items.size() && i < m_slots.size(); ++i) {
        cInventory& object = *m_items[i];
        const cVec3 target = m_slots[i];
        const cVec3 at = positionOf(object);
        const float dx = at.x - target.x;
        const float dy = at.y - target.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Within one unit the item snaps to its slot. This also keeps d above 1 for the division
        // below.
        if (d <= 1.0f) {
            if (at.x != target.x || at.y != target.y || at.z != target.z) placeAt(object, target);
            continue;
        }
        // Items travel 300 units a second: at d = 10 and dt = 0.01, 7 remain. The clamp at 0
        // prevents overshooting in a long frame.
        const float left = std::max(0.0f, d - 300.0f * dt);
        placeAt(object, {target.x + dx / d * left, target.y + dy / d * left, target.z});
        moved = true;
    }
    // The free objects queue behind the last item, so they are laid out again whenever an item has
    // moved.
    if (moved) returnToPool(nullptr);
}

void cInventoryStrip::rebuild() {
    cGameState* state = cGameState::current();
    if (!state) return;
    std::vector<InventoryEntry> stored;
    // The store is emptied first because changeCount() below adds to it: a stored 3 becomes 0 + 3,
    // where a filled store would give 6.
    stored.swap(state->inventory);
    std::vector<cInventory*> taken;
    taken.swap(m_items);
    std::vector<InventoryEntry> unmatched;
    for (const InventoryEntry& entry : stored) {
        const auto same = std::find_if(taken.begin(), taken.end(),
                                       [&entry](const cInventory* o) { return o && o->itemName() == entry.item; });
        if (same != taken.end()) {
            (*same)->setShownCount(entry.count);
            // Objects are pushed in stored order and reused, so an item that stays keeps its
            // object and does not fade in again.
            m_items.push_back(*same);
            state->inventory.push_back(entry);
            *same = nullptr;
        } else {
            unmatched.push_back(entry);
        }
    }
    // Objects left over lost their item. They return to the pool before the new names are handled,
    // so those can use them.
    for (cInventory* object : taken) {
        if (!object) continue;
        object->setItem(std::string());
        addToPool(object);
    }
    // This runs even with an empty pool, since changeCount() then writes the count to the store
    // alone.
    for (const InventoryEntry& entry : unmatched) changeCount(entry.item, entry.count);
    m_heldMarked = false;
    updateArrows();
}

void cInventoryStrip::updateArrows() {
    if (!m_panel) return;
    const int count = int(m_items.size());
    if (cGameObject* left = m_panel->arrowLeft()) left->setEnabled(m_scrollOffset >= 1);
    if (cGameObject* right = m_panel->arrowRight())
        right->setEnabled(count > visiblePlaces && m_scrollOffset + visiblePlaces < count);
}
