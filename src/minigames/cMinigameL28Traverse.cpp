// The traverse minigame: the board read from the tuning section, the grab, the gesture that picks a
// link, the drag along it, the slide on or back, and the solved test after every slide.
#include "minigames/cMinigameL28Traverse.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/GameUtilities.h"
#include "minigames/MinigameSettings.h"
#include "scene/cGameScene.h"

namespace {

// Beyond the board on every side: the open sides of a corridor, and the farthest a link may be from
// the pointer to be chosen.
constexpr float kFar = 10000.0f;

// The object's world matrix from its local matrices up to the root, so that it is right before the
// scene's first refresh of a freshly built subtree.
cMatrix worldOf(const cGameObject* object) {
    cMatrix world = cMatrix::identity;
    for (const cGameObject* at = object; at; at = at->parent()) world = world * at->transform().local();
    return world;
}

bool corridorHolds(const cBox& corridor, const cVec3& point) {
    return point.x >= corridor.min.x && point.x <= corridor.max.x && point.y >= corridor.min.y &&
           point.y <= corridor.max.y;
}

bool isZeroLength(const cMinigameL28Traverse::TraverseLink& link) { return link.delta.x == 0.0f && link.delta.y == 0.0f; }

}  // namespace

cMinigameL28Traverse::cMinigameL28Traverse(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    readBoard();
    if (m_unitPlaces.empty()) m_broken = true;
    if (m_broken) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameL28Traverse::~cMinigameL28Traverse() {
    m_unitPlaces.clear();
    m_places.clear();
}

void cMinigameL28Traverse::readBoard() {
    cMinigameSettings settings(this->name());
    cSettingsNode* section = settings.section();
    if (!section) return;
    getSettingFloat(section, NameId("traverse_time"), m_traverseTime, 0.5f);
    getSettingFloat(section, NameId("traverse_dist"), m_traverseDist, 0.5f);
    getSettingFloat(section, NameId("gesture_dist"), m_gestureDist, 16.0f);
    cSettingsValues& values = section->values;
    auto childNamed = [this](const std::string& text) { return text.empty() ? nullptr : findChild(text); };

    for (const auto& [key, items] : numberedSettingItems(values, "link_")) {
        if (items.size() < 2) continue;
        cGameObject* from = childNamed(items[0]);
        if (!from) continue;
        TraversePlace& entry = m_places[from];
        entry.place = from;
        entry.unit = nullptr;
        entry.homeUnit = nullptr;
        const cVec3 fromPosition = worldOf(from).row3();
        for (size_t item = 1; item < items.size(); ++item) {
            cGameObject* to = childNamed(items[item]);
            if (!to) continue;
            TraverseLink& link = entry.links[to];
            link.from = fromPosition;
            link.to = worldOf(to).row3();
            link.delta = link.to - link.from;
            link.vertical = std::fabs(link.delta.x) * 0.5f < std::fabs(link.delta.y);
            link.corridor = cBox(link.from, link.to);
            // Open across the drag, and past the linked place along it: a quick drag that overshoots
            // the place still drags along the link (its step carries the unit there), where a closed
            // end would drop the link and leave the unit drawn half-way. Only back past the link's
            // start does the pointer leave, to choose another link.
            if (link.vertical) {
                link.corridor.min.x = -kFar;
                link.corridor.max.x = kFar;
                if (link.delta.y > 0.0f) link.corridor.max.y = kFar;
                else link.corridor.min.y = -kFar;
            } else {
                link.corridor.min.y = -kFar;
                link.corridor.max.y = kFar;
                if (link.delta.x > 0.0f) link.corridor.max.x = kFar;
                else if (link.delta.x < 0.0f) link.corridor.min.x = -kFar;
            }
        }
    }

    for (const auto& [key, items] : numberedSettingItems(values, "unit_")) {
        if (items.size() != 3) continue;
        cGameObject* unit = childNamed(items[0]);
        cGameObject* startPlace = childNamed(items[1]);
        cGameObject* home = childNamed(items[2]);
        if (!unit || !startPlace || !home) continue;
        // One unit to a place and one place to a unit, or a move would empty a place that another
        // unit still stands on.
        if (m_places[startPlace].unit || m_unitPlaces.count(unit)) {
            if (settings.noteError())
                VLOG(kLogError, "%s: %s puts '%s' on '%s', which is taken or not its only place\n",
                     name().toString().c_str(), key.c_str(), items[0].c_str(), items[1].c_str());
            m_broken = true;
            continue;
        }
        m_unitPlaces[unit] = startPlace;
        m_places[startPlace].unit = unit;
        m_places[home].homeUnit = unit;
    }

    // A place that heads no link entry has no position of its own: a unit must neither start there
    // nor be dragged there.
    auto reject = [this, &settings](const char* what, const cGameObject* object) {
        if (settings.noteError())
            VLOG(kLogError, "%s: %s '%s' heads no link entry\n", name().toString().c_str(), what,
                 object->name().toString().c_str());
        m_broken = true;
    };
    for (const auto& [unit, place] : m_unitPlaces)
        if (!m_places[place].place) reject("the start place", place);
    for (const auto& [place, entry] : m_places)
        for (const auto& [linked, link] : entry.links)
            if (!m_places[linked].place) reject("the linked place", linked);
}

void cMinigameL28Traverse::start() {
    cMinigame::start();
    for (const auto& [place, entry] : m_places)
        if (entry.unit && entry.place) placeAt(entry.unit, worldOf(entry.place).row3());
    m_state = kHolding;
}

cVec3 cMinigameL28Traverse::mouse() const {
    cGameScene* scene = cGameScene::instance();
    return scene ? scene->pickRay().origin : cVec3{};
}

void cMinigameL28Traverse::placeAt(cGameObject* unit, const cVec3& position) {
    cMatrix world = worldOf(unit);
    world[3][0] = position.x;
    world[3][1] = position.y;
    world[3][2] = position.z;
    cMatrix parentInverse = cMatrix::identity;
    if (unit->parent()) matrixInverse(parentInverse, worldOf(unit->parent()));
    unit->transform().setLocalMatrix(world * parentInverse);
}

const cMinigameL28Traverse::TraverseLink* cMinigameL28Traverse::chooseLink(const cVec3& point,
                                                                            cGameObject*& linked) const {
    const TraverseLink* chosen = nullptr;
    float nearest = kFar;
    for (const auto& [place, link] : m_source->links) {
        if (!corridorHolds(link.corridor, point)) continue;
        const float dx = point.x - link.from.x, dy = point.y - link.from.y;
        const float length2 = link.delta.x * link.delta.x + link.delta.y * link.delta.y;
        // A link of no length is a point: the distance is to that point.
        const float t = length2 > 0.0f ? (dx * link.delta.x + dy * link.delta.y) / length2 : 0.0f;
        const float distance = std::hypot(dx - t * link.delta.x, dy - t * link.delta.y);
        if (distance < nearest) {
            nearest = distance;
            chosen = &link;
            linked = place;
        }
    }
    return chosen;
}

bool cMinigameL28Traverse::handleInput() {
    if (!completed && !m_broken && state() == kShown) {
        cWin32Input* input = cWin32Input::instance();
        const cVec3 point = mouse();
        const bool down = input->isDown(kMousePrimary);
        if (m_state == kHolding && !m_heldUnit) {
            if (input->isPressed(kMousePrimary)) {
                for (const auto& [unit, place] : m_unitPlaces) {
                    if (!unit->hitTestPointer()) continue;
                    m_heldUnit = unit;
                    m_source = &m_places[place];
                    m_progress = 0.0f;
                    m_target = nullptr;
                    m_link = nullptr;
                    m_lastMouse = point;
                    return true;
                }
            }
        } else if (m_state == kHolding) {
            // What this frame's pointer did comes before its release: a frame can carry both the
            // gesture and the release of a quick flick.
            const cVec3 moved = point - m_lastMouse;
            const float d = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
            cGameObject* linked = nullptr;
            const TraverseLink* link = d > m_gestureDist ? chooseLink(point, linked) : nullptr;
            if (link) {
                m_target = &m_places[linked];
                m_link = link;
                m_progress = 0.0f;
                m_state = kDragging;
                // A link between two places at one spot has no way to drag along: it is decided
                // at once.
                if (isZeroLength(*link)) {
                    m_lastMouse = point;
                    if (m_target->unit) bounce();
                    else {
                        m_progress = 1.0f;
                        commit();
                    }
                }
                // Otherwise lastMouse stays where the gesture began: the move that made the gesture
                // is already drag along the link, and the step below counts it in this frame.
            } else if (!down) {
                // A unit at rest stands on its place.
                placeAt(m_heldUnit, worldOf(m_source->place).row3());
                clearMove();
            }
        }
        if (m_state == kDragging) dragStep(point, down);
    }
    return cMinigame::handleInput();
}

void cMinigameL28Traverse::dragStep(const cVec3& point, bool down) {
    m_progress += m_link->vertical ? (point.y - m_lastMouse.y) / m_link->delta.y
                                   : (point.x - m_lastMouse.x) / m_link->delta.x;
    m_lastMouse = point;
    if (m_progress > m_traverseDist) {
        // However far this frame carried it, even to the linked place or beyond: commit ends on the
        // target and bounce back on the source.
        if (m_target->unit) bounce();
        else commit();
    } else if (!down) {
        bounce();
    } else if (!corridorHolds(m_link->corridor, point)) {
        // Back past the link's start: the unit, still held, stands on its place until a new gesture
        // chooses a link.
        placeAt(m_heldUnit, m_link->from);
        m_link = nullptr;
        m_target = nullptr;
        m_progress = 0.0f;
        m_state = kHolding;
    }
}

void cMinigameL28Traverse::commit() {
    if (!m_source || !m_target || !m_heldUnit) return;
    m_source->unit = nullptr;
    m_target->unit = m_heldUnit;
    m_unitPlaces[m_heldUnit] = m_target->place;
    m_state = kSliding;
    const float rest = (1.0f - m_progress) * m_traverseTime;
    m_velocity = rest > 0.0f ? 1.0f / rest : 0.0f;
    // Already at or past the end (or no time to take): the slide ends on the target in the next step.
    if (rest <= 0.0f) m_progress = 2.0f;
}

void cMinigameL28Traverse::bounce() {
    m_state = kSliding;
    const float rest = (1.0f - m_progress) * m_traverseTime;
    m_velocity = rest > 0.0f ? -1.0f / rest : 0.0f;
    // The formula has no meaning from the far end: the unit goes back to its place in the next step.
    if (rest <= 0.0f) m_progress = -1.0f;
}

void cMinigameL28Traverse::clearMove() {
    m_progress = 0.0f;
    m_velocity = 0.0f;
    m_heldUnit = nullptr;
    m_link = nullptr;
    m_source = nullptr;
    m_target = nullptr;
}

bool cMinigameL28Traverse::shownStep(float dt) {
    if (!completed && state() == kShown) {
        if (m_state == kDragging && m_heldUnit && m_link) {
            placeAt(m_heldUnit, m_link->from + m_link->delta * clampFloat(0.0f, 1.0f, m_progress));
        } else if (m_state == kSliding && m_heldUnit && m_link) {
            m_progress += m_velocity * dt;
            placeAt(m_heldUnit, m_link->from + m_link->delta * clampFloat(0.0f, 1.0f, m_progress));
            if (m_progress < 0.0f || m_progress > 1.0f) {
                m_state = kTesting;
                if (m_progress > 1.0f) placeAt(m_heldUnit, m_link->to);
                clearMove();
            }
        } else if (m_state == kTesting) {
            bool solved = true;
            for (const auto& [place, entry] : m_places)
                if (entry.homeUnit && entry.unit != entry.homeUnit) solved = false;
            clearMove();
            if (solved) complete();
            else m_state = kHolding;
        }
    }
    return cMinigame::shownStep(dt);
}
