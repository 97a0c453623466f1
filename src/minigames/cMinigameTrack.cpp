// The track minigame: the trigger chases the dragging pointer along one axis at a time, stops at the
// walls' collision mesh, and the elements it passes are collected or given back.
#include "minigames/cMinigameTrack.h"

#include <algorithm>
#include <cmath>

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "scene/cGameScene.h"

namespace {

// Whether p's x and y lie within the object's world box, edges included.
bool isOn(const cVec3& p, cGameObject& object) {
    cCollisionShape& shape = object.transform().collision();
    // The world box is recomputed only while the transform is flagged dirty, so this has to come
    // before worldBox() is read; otherwise the test could use the box of an earlier position.
    if (object.transform().isDirty(cTransform::kDirtyWorldBox)) shape.updateWorldBounds();
    const cBox& box = shape.worldBox();
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

cVec3 pickOrigin() { return cGameScene::instance()->pickRay().origin; }

}  // namespace

cMinigameTrack::cMinigameTrack(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_trigger = findChild(std::string("trigger"));
    m_finish = findChild(std::string("finish"));
    m_walls = findChild(std::string("box"));
    // Hidden from view only: update() still asks this mesh for the point closest to the trigger.
    if (m_walls) m_walls->setVisible(false);
    node().collectNumbered(m_remaining, "element_", 1);
    m_path.clear();
    m_dragging = false;
    if (isBroken()) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameTrack::~cMinigameTrack() = default;

void cMinigameTrack::start() {
    cMinigame::start();
    // The first track update waits for the start, so that a trigger already standing on the finish
    // completes a started minigame (whose completion the game then hears of) and not a half-built one.
    trackUpdate();
}

bool cMinigameTrack::handleInput() {
    if (state() == kShown && !isCompleted() && !isBroken()) {
        const cWin32Input* input = cWin32Input::instance();
        if (input->isPressed(kMousePrimary)) {
            if (m_trigger->hitTestPointerBounds()) {
                m_dragging = true;
                m_pointer = pickOrigin();
            }
        } else if (m_dragging) {
            if (input->isDown(kMousePrimary))
                m_pointer = pickOrigin();
            else
                m_dragging = false;
        } else {
            m_dragging = false;
        }
    }
    return cMinigame::handleInput();
}

void cMinigameTrack::update(float dt) {
    cMinigame::update(dt);
    if (isCompleted() || !m_dragging || isBroken()) return;
    refresh(false, false);
    cMatrix world = m_trigger->transform().world();
    cVec3 position = world.row3();
    // The whole chase runs within one update and does not depend on dt. With the pointer 30 to the
    // right and 20 above, d.y is 20 / 36.1 = 0.55, so the trigger climbs in steps of 0.5; at 17
    // above it is 0.49 and the trigger goes sideways, then alternates like a staircase until it is
    // within kChaseStop or meets a wall.
    for (;;) {
        cVec3 d{m_pointer.x - position.x, m_pointer.y - position.y, 0.0f};
        const float length = vec3Length(d);
        if (length < kChaseStop) break;
        const float step = length <= kStep ? length : kStep;
        if (length > 0.0001f) d *= 1.0f / length;
        cVec3 direction{0.0f, 0.0f, 0.0f};
        if (d.y > kAxisThreshold)
            direction.y = 1.0f;
        else if (d.y <= -kAxisThreshold)
            direction.y = -1.0f;
        else
            direction.x = d.x >= 0.0f ? 1.0f : -1.0f;
        position += direction * step;
        if (!m_walls) continue;
        cTransform& walls = m_walls->transform();
        if (walls.isDirty(cTransform::kDirtyInverse)) walls.updateInverseWorld();
        // The mesh is searched in its own space, so the position goes in through the inverse
        // matrix and the contact comes back through the world matrix.
        const cVec3 local = vec3TransformPoint(position, walls.inverseWorld());
        cVec3 closest;
        if (walls.collision().findClosestPoint(local, kWallRadius, &closest)) {
            const cVec3 contact = vec3TransformPoint(closest, walls.world());
            cVec3 n{contact.x - position.x, contact.y - position.y, 0.0f};
            vec3Normalize(n);
            // With position.x at 100 and a contact at 100.8, n.x is 1 and x becomes 100.8 - 1.1 =
            // 99.7. For unscaled walls that rests just outside kWallRadius, so the next update can
            // move away again.
            position.x = contact.x - kWallPushBack * n.x;
            position.y = contact.y - kWallPushBack * n.y;
            break;
        }
    }
    // Only the translation row changes, which keeps the trigger's rotation and scale.
    world[3][0] = position.x;
    world[3][1] = position.y;
    world[3][2] = position.z;
    m_trigger->transform().setWorldMatrix(world);
    trackUpdate();
}

void cMinigameTrack::trackUpdate() {
    if (isBroken()) return;
    refresh(false, false);
    const cVec3 p = m_trigger->transform().world().row3();
    const auto found = std::find_if(m_remaining.begin(), m_remaining.end(), [&](cGameObject* e) { return isOn(p, *e); });
    if (found != m_remaining.end()) {
        // Copied before the erase, which invalidates the iterator.
        cGameObject* element = *found;
        m_remaining.erase(found);
        m_path.push_back(element);
        element->setVisible(false);
    }
    // An element collected just above is last in m_path, so finding it here gives nothing back.
    // With e1, e2, e3 collected and the trigger on e1 again, e2 and e3 reappear at the end of
    // m_remaining and m_path keeps e1.
    const auto back = std::find_if(m_path.begin(), m_path.end(), [&](cGameObject* e) { return isOn(p, *e); });
    if (back != m_path.end()) {
        for (auto it = back + 1; it != m_path.end(); ++it) {
            if (!(*it)->isVisible()) (*it)->setVisible(true);
            m_remaining.push_back(*it);
        }
        m_path.erase(back + 1, m_path.end());
    }
    // Reaching the finish is enough; elements still in m_remaining do not hold completion back.
    if (isOn(p, *m_finish)) complete();
}
