// The objective swap minigame: slots built from the places at start, the selection with its lights,
// the swap with a neighbour riding on the places' move animations, and the check of the wanted objects.
#include "minigames/cMinigameL22Objective.h"

#include <string>
#include <utility>

#include "app/cWin32Input.h"
#include "core/CheckedConversion.h"
#include "core/cLog.h"
#include "minigames/MinigameUtils.h"
#include "screens/ScreenUtilities.h"

namespace {

// Half the size of a place's pick box.
constexpr i32 kPickReach = 10;

// An edge of a pick box: the place's coordinate as an integer, moved by `reach`, kept inside the
// int range (a place beyond it has its box at the bound).
i32 pickEdge(float coordinate, i32 reach) { return clampToInt(double(clampToInt(coordinate)) + reach); }

struct AnimationNames {
    NameId moveUp{"move_up"}, moveDown{"move_down"}, greenOn{"green_on"}, greenOff{"green_off"},
        yellowOn{"yellow_on"}, yellowOff{"yellow_off"};
};
// The names are built once, on the first call, and later calls share them.
const AnimationNames& names() {
    static const AnimationNames kNames;
    return kNames;
}

}  // namespace

// Slots are built here only to learn whether the scene has places, then dropped; start() builds
// the ones used in play. Until then the slot list is empty.
cMinigameL22Objective::cMinigameL22Objective(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    // A place may stay without an object (one that wants nothing is then solved while it stays
    // empty): the lights and the clicks skip empty places. A board without places is no puzzle.
    refresh(true, true);
    buildSlots();
    if (m_slots.empty()) {
        VLOG(kLogError, "Minigame %s: the scene has no \"place_1\"\n", name.toString().c_str());
        m_broken = true;
    }
    m_slots.clear();
}

cMinigameL22Objective::~cMinigameL22Objective() = default;

// Pointer distance from the first slot gives the index, so m_selected must point into the current
// m_slots. It stays set after a swap or a deselection, until a click in kWaiting replaces it or
// start() clears it.
int cMinigameL22Objective::selectedIndex() const {
    return m_selected ? static_cast<int>(m_selected - m_slots.data()) : -1;
}

void cMinigameL22Objective::buildSlots() {
    std::vector<cGameObject*> places;
    collectNumbered(places, "place_", 1);
    // The vector gets its full size before the loop because up, down, m_selected and m_target
    // point into it; growing it later would leave them dangling.
    m_slots.assign(places.size(), Slot());
    for (size_t index = 0; index < places.size(); ++index) {
        Slot& slot = m_slots[index];
        slot.place = places[index];
        // The world position is kept now because the place itself moves during a swap; objects are
        // put back on this point afterwards.
        slot.rest = worldTranslation(*slot.place);
        // Both edges belong to the box: a place at x 100 takes objects from 90 to 110.
        slot.pickLeft = pickEdge(slot.rest.x, -kPickReach);
        slot.pickTop = pickEdge(slot.rest.y, -kPickReach);
        slot.pickRight = pickEdge(slot.rest.x, kPickReach);
        slot.pickBottom = pickEdge(slot.rest.y, kPickReach);
        slot.up = index > 0 ? &m_slots[index - 1] : nullptr;
        slot.down = index + 1 < places.size() ? &m_slots[index + 1] : nullptr;
        const std::string wanted = propertyText(slot.place, "objective");
        if (!wanted.empty()) slot.wanted = findChild(wanted);
    }
    std::vector<cGameObject*> objects;
    collectNumbered(objects, std::string(), 1);
    for (cGameObject* object : objects) {
        const cVec3 at = worldTranslation(*object);
        const i32 x = clampToInt(at.x);
        const i32 y = clampToInt(at.y);
        // The first matching box wins. With places at y 100 and 115, an object at y 107 lies in
        // both boxes and goes to the first. An object outside all boxes joins no slot.
        for (Slot& slot : m_slots) {
            if (x >= slot.pickLeft && x <= slot.pickRight && y >= slot.pickTop && y <= slot.pickBottom) {
                slot.current = object;
                break;
            }
        }
    }
}

void cMinigameL22Objective::start() {
    cMinigame::start();
    // Both pointers are cleared before buildSlots() replaces the slots they point into.
    m_selected = nullptr;
    m_target = nullptr;
    if (m_broken) return;
    // Clicks have no effect in this state; the first shownStep() sets the objects on their places
    // and then opens the board.
    m_gameState = kStarting;
    refresh(true, true);
    buildSlots();
}

void cMinigameL22Objective::placeObjectsAtRest() {
    for (Slot& slot : m_slots)
        if (slot.current) setWorldTranslation(*slot.current, slot.rest);
}

// Empty places are passed over, so both slots of a swap hold an object, which shownStep() relies
// on when it dereferences them.
cMinigameL22Objective::Slot* cMinigameL22Objective::slotUnderPointer() {
    for (Slot& slot : m_slots)
        if (slot.current && slot.current->hitTestPointer()) return &slot;
    return nullptr;
}

void cMinigameL22Objective::playOnNeighbours(const Slot& slot, const NameId& anim) {
    if (slot.up && slot.up->current) slot.up->current->animations().play(anim);
    if (slot.down && slot.down->current) slot.down->current->animations().play(anim);
}

// The first click selects, the second picks the target. With the third slot selected, a click on
// the second or fourth swaps, while one on the fifth or on the third itself only deselects. A
// click that hits no object keeps the selection.
bool cMinigameL22Objective::handleInput() {
    if (!isCompleted() && state() == kShown && !m_broken && cWin32Input::instance()->isPressed(kMousePrimary)) {
        if (m_gameState == kWaiting) {
            m_selected = slotUnderPointer();
            if (m_selected) {
                m_gameState = kSelected;
                playOnNeighbours(*m_selected, names().yellowOn);
                m_selected->current->animations().play(names().greenOn);
            }
        } else if (m_gameState == kSelected) {
            m_target = slotUnderPointer();
            if (m_target) {
                // Lights go out before the swap changes which objects are the neighbours, so the
                // ones that were lit are the ones turned off.
                m_selected->current->animations().play(names().greenOff);
                playOnNeighbours(*m_selected, names().yellowOff);
                // m_target is not null here, so the missing neighbour at either end of the column
                // can't match.
                if (m_target == m_selected->up) {
                    m_gameState = kSwapping;
                    m_selected->moveAnimation = names().moveUp;
                    m_target->moveAnimation = names().moveDown;
                } else if (m_target == m_selected->down) {
                    m_gameState = kSwapping;
                    m_selected->moveAnimation = names().moveDown;
                    m_target->moveAnimation = names().moveUp;
                } else {
                    m_gameState = kWaiting;
                }
                if (m_gameState == kSwapping) {
                    m_selected->place->animations().play(m_selected->moveAnimation);
                    m_target->place->animations().play(m_target->moveAnimation);
                }
            }
        }
    }
    return cMinigame::handleInput();
}

bool cMinigameL22Objective::shownStep(float dt) {
    if (!isCompleted() && !m_broken) {
        switch (m_gameState) {
            case kStarting:
                m_gameState = kWaiting;
                placeObjectsAtRest();
                break;
            case kSwapping:
                // Both places must have finished moving before the objects change slots.
                if (!m_selected->place->animations().isPlaying(m_selected->moveAnimation) &&
                    !m_target->place->animations().isPlaying(m_target->moveAnimation)) {
                    m_gameState = kChecking;
                    // Only the objects trade slots; place, wanted and rest stay. This has to come
                    // before placeObjectsAtRest(), which would otherwise send both objects back to
                    // where they started.
                    std::swap(m_selected->current, m_target->current);
                    placeObjectsAtRest();
                } else {
                    // Each object rides on its moving place.
                    setWorldTranslation(*m_selected->current, worldTranslation(*m_selected->place));
                    setWorldTranslation(*m_target->current, worldTranslation(*m_target->place));
                }
                break;
            // Reached only after a swap, so a board that already matches at the start does not
            // complete by itself.
            case kChecking: {
                bool solved = true;
                for (const Slot& slot : m_slots) {
                    if (slot.current != slot.wanted) {
                        solved = false;
                        break;
                    }
                }
                if (solved) {
                    m_gameState = kBuilt;
                    complete();
                } else {
                    m_gameState = kWaiting;
                }
                break;
            }
            default:
                break;
        }
    }
    return cMinigame::shownStep(dt);
}
