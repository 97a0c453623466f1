// cIspyShadowStrategy: builds the silhouette strip, enables the items whose silhouettes show in
// the clip rectangle, and slides the strip after each find.
#include "game/cIspyShadowStrategy.h"

#include <algorithm>
#include <cmath>

#include "game/IspyFieldUtils.h"
#include "game/cIspyController.h"
#include "scene/cGameObject.h"
#include "scene/cGeometryObject.h"

using namespace ispyfield;

// Lays one silhouette per unfound item from left to right on a new strip, replacing a strip left
// under the same anchor. Silhouettes carry their item's name, which is how refresh and onItemFound
// pair the two.
cIspyShadowStrategy::cIspyShadowStrategy(cIspyController* controller) : cIspyStrategy(controller, "field_4") {
    cGameObject* anchor = findMarked(m_field, "root");
    if (!anchor) anchor = m_field;
    if (cGameObject* old = anchor->findChild(std::string("root"))) old->setFlags(cGameObject::kDeleteMe, true, false);
    m_strip = new cGameObject(NameId("root"), anchor);
    m_clip = findMarked(m_field, "clip_rect");
    float x = 0.0f;
    for (cGameObject* item : controller->items()) {
        if (isFound(item)) {
            item->setEnabled(false);
            continue;
        }
        auto* silhouette = new cGeometry(item->name(), m_strip);
        m_silhouettes.push_back(silhouette);
        silhouette->setSort(10, true);
        silhouette->properties().find("model")->setString("ispy_shadow." + item->name().toString());
        cMatrix local;
        local.makeTranslation({x, 0.0f, 0.0f});
        silhouette->transform().setLocalMatrix(local);
        // Each step is half the silhouette's width: widths 40 and 60 put the first three at 0, 20
        // and 50. update computes its targets the same way, so an untouched strip stays still.
        x += widthOf(silhouette) * 0.5f;
        item->setEnabled(true);
    }
    m_strip->refresh(true, true);
}

float cIspyShadowStrategy::widthOf(const cGameObject* silhouette) {
    const cBox& box = silhouette->transform().collision().localBox();
    return box.isEmpty() ? 0.0f : box.max.x - box.min.x;
}

// Enables only items whose silhouettes meet the clip rectangle, walking in strip order and
// stopping at the first one outside. Without a clip object every item stays disabled.
void cIspyShadowStrategy::refresh(bool full) {
    (void)full;
    for (cGameObject* item : m_controller->items())
        if (item) item->setEnabled(false);
    for (cGeometry* silhouette : m_silhouettes) {
        if (!m_clip) break;
        // Both world boxes are brought up to date first, because the comparison would otherwise
        // use positions from before the last slide.
        silhouette->transform().collision().updateWorldBounds();
        m_clip->transform().collision().updateWorldBounds();
        const cBox& s = silhouette->transform().collision().worldBox();
        const cBox& c = m_clip->transform().collision().worldBox();
        // The comparisons are strict, so boxes that merely touch still count as showing.
        if (s.max.x < c.min.x || s.min.x > c.max.x || s.max.y < c.min.y || s.min.y > c.max.y) break;
        for (cGameObject* item : m_controller->items()) {
            if (item && item->name() == silhouette->name()) {
                item->setEnabled(true);
                break;
            }
        }
    }
}

void cIspyShadowStrategy::update(float dt) {
    const auto& live = cIspyController::services().collectEffectsLive;
    if (live && live()) return;
    const float limit = dt * kSlideSpeed;
    float targetX = 0.0f;
    bool moved = false;
    for (cGeometry* silhouette : m_silhouettes) {
        cMatrix local = silhouette->transform().local();
        cVec3 d{local[3][0] - targetX, local[3][1], local[3][2]};
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float step = std::min(limit, distance);
        // Skips the division when the silhouette is already in place, where the distance may be
        // zero.
        if (distance > 0.0001f) d = d * (1.0f / distance);
        local[3][0] -= d.x * step;
        local[3][1] -= d.y * step;
        local[3][2] -= d.z * step;
        // Smaller steps still move the silhouette but do not trigger the refresh of the strip and
        // the enabled items.
        if (step > kMoveThreshold) moved = true;
        silhouette->transform().setLocalMatrix(local);
        targetX += widthOf(silhouette) * 0.5f;
    }
    if (moved) {
        m_strip->refresh(true, true);
        refresh(false);
    }
    // Reached only when no collect effect is reported alive, so a silhouette serving as an
    // effect's destination is not deleted during the flight.
    for (cGeometry* silhouette : m_removed) silhouette->setFlags(cGameObject::kDeleteMe, true, false);
    m_removed.clear();
}

void cIspyShadowStrategy::onItemFound(cGameObject* item) {
    item->setEnabled(false);
    markFound(item, false);
    fadeOut(item);
    const auto found = std::find_if(m_silhouettes.begin(), m_silhouettes.end(),
                                    [item](const cGeometry* s) { return s->name() == item->name(); });
    cGeometry* silhouette = nullptr;
    if (found != m_silhouettes.end()) {
        silhouette = *found;
        // Out of this list the silhouette takes no width, so the ones after it get targets further
        // left and close the gap.
        m_silhouettes.erase(found);
    }
    collectEffect(flightSource(item), silhouette);
    // Deletion is left to update, since the effect just started was given this silhouette as its
    // destination.
    if (silhouette) m_removed.push_back(silhouette);
    refresh(false);
    // The search is over when the strip is empty, and only then is the item list emptied.
    if (m_silhouettes.empty()) m_controller->items().clear();
}

void cIspyShadowStrategy::finish() {
    standardFinish();
    m_removed.clear();
}
