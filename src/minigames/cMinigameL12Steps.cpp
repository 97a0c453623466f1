// The steps minigame: clicks advance objects along their height cycle; the puzzle is solved when
// every object stands still at height 2.
#include "minigames/cMinigameL12Steps.h"

#include <cstdlib>
#include <string>

#include "app/cWin32Input.h"
#include "core/cLog.h"

cMinigameL12Steps::cMinigameL12Steps(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    node().collectNumbered(m_objects, std::string(), 1);
    m_counters.assign(m_objects.size(), 0);
    // Without its numbered objects the puzzle cannot be played (and must not count as solved).
    if (m_objects.empty()) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameL12Steps::~cMinigameL12Steps() = default;

void cMinigameL12Steps::advance(size_t index) {
    if (index >= m_objects.size()) return;
    i32& counter = m_counters[index];
    if (counter >= 3) counter = -3;
    cAnimationSet& set = m_objects[index]->animations();
    if (counter < 0) {
        const NameId step(("step_" + std::to_string(-counter)).c_str());
        set.play(step);
        set.setReversed(step, true);
        set.setProgress(step, 1.0f);
    } else {
        const NameId step(("step_" + std::to_string(counter + 1)).c_str());
        set.play(step);
        set.setReversed(step, false);
    }
    ++counter;
}

bool cMinigameL12Steps::handleInput() {
    if (state() == kShown && !isCompleted() && cWin32Input::instance()->isPressed(kMousePrimary)) {
        // Which objects a click on each of the first five moves, in order.
        static const int kMoves[5][2] = {{0, 1}, {1, 3}, {0, 2}, {2, 3}, {4, -1}};
        for (size_t index = 0; index < m_objects.size(); ++index) {
            cGameObject* object = m_objects[index];
            if (!object->hitTestPointer() || object->animations().isAnyPlaying()) continue;
            if (index < 5) {
                for (int move : kMoves[index])
                    if (move >= 0) advance(static_cast<size_t>(move));
            }
            break;
        }
    }
    return cMinigame::handleInput();
}

void cMinigameL12Steps::update(float dt) {
    cMinigame::update(dt);
    if (isCompleted() || isBroken()) return;
    for (size_t index = 0; index < m_objects.size(); ++index) {
        if (m_objects[index]->animations().isAnyPlaying()) return;
        if (std::abs(m_counters[index]) != 2) return;
    }
    complete();
}
