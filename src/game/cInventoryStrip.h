// cInventoryStrip: the row of inventory places in the game panel: which "inventory" objects show
// an item and which wait in the pool, their places and sliding, scrolling, the held item, and the
// rebuild from the stored inventory. The stored inventory is the authority: the strip shows what
// its objects can, and an item that finds no free object stays stored until one frees up.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"

class cGamePanel;
class cGameObject;
class cInventory;

class cInventoryStrip {
public:
    explicit cInventoryStrip(cGamePanel* panel) : m_panel(panel) {}

    // Records the local position of every pool object, in pool order (once, after the panel's
    // description was loaded).
    void recordSlots();
    // Adds delta to an item: the object that shows it, else a pool object for a new name. The
    // stored count changes in every case.
    void changeCount(const std::string& name, int delta);
    // Whether the object of that name has at least n.
    bool has(const std::string& name, int n) const;
    cInventory* find(const std::string& name) const;
    // Makes the object (or none) the item held on the pointer.
    void select(cInventory* object);
    // Moves the object (when given) from the items back to the pool and lays the pool out; a freed
    // object then shows a stored item the strip could not show before.
    void returnToPool(cInventory* object);
    void scrollLeft();
    void scrollRight();
    void scrollTowards(cInventory* object);
    bool isScrolling() const;
    // Whether the object's world bounds overlap those of the panel's clip rectangle.
    bool isInView(cInventory* object) const;
    void update(float dt);
    // Builds the strip from the stored inventory: shown items keep their order, vanished ones go
    // back to the pool, new ones are appended.
    void rebuild();
    void updateArrows();

    // The pool learns about an object built or deleted.
    void addToPool(cInventory* object);
    void forget(cInventory* object);
    // The pool learns about the inventory objects of a tree built outside the panel (a room's, as it
    // joins the game on the main thread).
    void addToPoolUnder(cGameObject& root);

    const std::vector<cInventory*>& pool() const { return m_pool; }
    const std::vector<cInventory*>& items() const { return m_items; }
    const std::vector<cVec3>& slots() const { return m_slots; }
    int scrollOffset() const { return m_scrollOffset; }
    const std::string& heldName() const { return m_heldName; }
    // The name held on the pointer when a location object rides the cursor instead of an item.
    void setHeldName(const std::string& name) { m_heldName = name; }
    cInventory* held() const { return m_held; }
    cInventory* hovered() const { return m_hovered; }
    void setHovered(cInventory* object) { m_hovered = object; }
    bool heldMarked() const { return m_heldMarked; }
    const std::string& scrollAnimation() const { return m_scrollAnimation; }
    // How often the held item changed (each change is reported as "on_change_item").
    int heldChanges() const { return m_heldChanges; }

    // The number of visible places (set once at start).
    static int visiblePlaces;

private:
    cVec3 step() const;
    cVec3 nextPosition() const;
    // Takes the last pool object for the name and places it after the last item.
    cInventory* takeFromPool(const std::string& name);
    // Shows stored items that have no object yet, while the pool has objects.
    void showStoredItems();

    cGamePanel* m_panel;
    std::vector<cInventory*> m_pool;
    std::vector<cInventory*> m_items;
    std::vector<cVec3> m_slots;
    int m_scrollOffset = 0;
    std::string m_heldName;
    cInventory* m_held = nullptr;
    cInventory* m_hovered = nullptr;
    bool m_heldMarked = false;
    std::string m_scrollAnimation;
    bool m_filling = false;
    int m_heldChanges = 0;
};
