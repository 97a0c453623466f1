// cScrollController: item layout, the drag and flick input, the elastic limits and the settling
// with optional snapping.
#include "scene/cScrollController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/cWin32Input.h"

namespace {
// The union of the world boxes of an object and all its descendants; empty boxes are left out.
void unionOfSubtree(cGameObject* object, cBox& out) {
    cCollisionShape& shape = object->transform().collision();
    shape.updateWorldBounds();
    if (!shape.worldBox().isEmpty()) out.expand(shape.worldBox());
    for (cGameObject* child : object->children()) unionOfSubtree(child, out);
}

// An empty box counts as size 0, so its corners are not subtracted.
float boxWidth(const cBox& b) { return b.isEmpty() ? 0.0f : b.max.x - b.min.x; }
float boxHeight(const cBox& b) { return b.isEmpty() ? 0.0f : b.max.y - b.min.y; }

// Moves value towards target by at most step.
float approach(float value, float target, float step) {
    // The limit stops a large step from overshooting: 5 towards 0 with step 10 gives 0.
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}
}  // namespace

cScrollController::cScrollController(const NameId& name, cGameObject* parent)
    : cClipRect(name, parent), m_content(new cGameObject(NameId("root"), this)) {
    properties().bindBool("vertical", &m_vertical);
    properties().bindBool("spring", &m_spring);
    m_markDirtyDelegate = cSharedPtr<cDelegateBase>(makeDelegate(this, &cScrollController::onMarkDirty));
}

const NameId& cScrollController::typeId() const {
    static const NameId type("scroll_controller");
    return type;
}

void cScrollController::addItem(cGameObject* item) {
    item->setSort(sortKey(), true);
    item->setParent(m_content);
    // The item is placed at the next update; until then contentBox still describes the old layout.
    m_dirty = true;
}

void cScrollController::onLoaded() {
    cClipRect::onLoaded();
    // Collected first, because addItem moves each child to m_content and so changes the list being
    // walked.
    std::vector<cGameObject*> described;
    for (cGameObject* child : children())
        if (child != m_content) described.push_back(child);
    for (cGameObject* item : described) addItem(item);
}

void cScrollController::clearItems() {
    for (cGameObject* item : m_content->children()) item->setFlags(kDeleteMe, true, false);
}

cVec3 cScrollController::viewSize() const {
    const cBox& box = transform().collision().localBox();
    return {boxWidth(box), boxHeight(box), 0.0f};
}

float cScrollController::offset() const {
    const cMatrix& local = m_content->transform().local();
    return m_vertical ? local.m[3][1] : local.m[3][0];
}

void cScrollController::setOffset(float v) {
    cMatrix local = m_content->transform().local();
    local.m[3][m_vertical ? 1 : 0] = v;
    m_content->transform().setLocalMatrix(local);
}

// Fills rows from left to right, going down, when vertical, and otherwise columns from top to
// bottom, going right. The content box is measured last, from the new places.
void cScrollController::layout() {
    m_contentBox.reset();
    m_largestWidth = 0.0f;
    m_largestHeight = 0.0f;
    const cVec3 view = viewSize();
    float x = 0.0f, y = 0.0f, run = 0.0f;
    for (cGameObject* item : m_content->children()) {
        cBox size;
        unionOfSubtree(item, size);
        const float w = boxWidth(size), h = boxHeight(size);
        if (m_vertical) {
            // The largest height so far, this item's included, is the step to the next row: after
            // rows of 30, an item 50 high that opens a row moves y down by 50.
            m_largestHeight = std::max(m_largestHeight, h);
            // With a view 100 wide, items of 40 sit at x = 0 and 40, and the third would reach 120
            // and wraps. The run > 0 test keeps an item wider than the view from wrapping out of
            // an empty row.
            if (run > 0.0f && view.x < run + w) {
                run = 0.0f;
                x = 0.0f;
                y -= m_largestHeight;
            }
            cMatrix place = item->transform().local();
            place.m[3][0] = x;
            place.m[3][1] = y;
            place.m[3][2] = 0.0f;
            item->transform().setLocalMatrix(place);
            run += w;
            x += w;
        } else {
            m_largestWidth = std::max(m_largestWidth, w);
            if (run > 0.0f && view.y < run + h) {
                run = 0.0f;
                y = 0.0f;
                x += m_largestWidth;
            }
            cMatrix place = item->transform().local();
            place.m[3][0] = x;
            place.m[3][1] = y;
            place.m[3][2] = 0.0f;
            item->transform().setLocalMatrix(place);
            run += h;
            y -= h;
        }
    }
    // The new local matrices have to reach the world boxes before the content is measured, so the
    // refresh starts at the topmost object.
    cGameObject* top = this;
    while (top->parent()) top = top->parent();
    top->refresh(false, false);
    unionOfSubtree(m_content, m_contentBox);
}

void cScrollController::scrollBy(float d) {
    const cVec3 view = viewSize();
    const float cw = boxWidth(m_contentBox), ch = boxHeight(m_contentBox);
    float v = offset() + d;
    if (m_vertical) {
        // Half the largest row is the elastic margin: content 500, view 200 and rows of 40 allow
        // offsets from -20 to 320, and settle later brings the excess back into 0 to 300.
        const float margin = m_largestHeight / 2.0f;
        v = std::min(v, ch <= view.y ? margin : (ch - view.y) + margin);
        v = std::max(v, -margin);
    } else {
        const float margin = m_largestWidth / 2.0f;
        // Content moves left to show its end, so the range is mirrored: the same sizes give -320
        // to 20.
        v = std::max(v, cw >= view.x ? -((cw - view.x) + margin) : -margin);
        v = std::min(v, margin);
    }
    setOffset(v);
}

bool cScrollController::handlePointer(const cVec3& point, bool over, bool pressed, bool held) {
    bool result = false;
    const float along = m_vertical ? point.y : point.x;
    const float last = m_vertical ? m_lastPoint.y : m_lastPoint.x;
    if (pressed) {
        m_pressed = over;
        m_lastPoint = point;
        m_pressTimer = kFlickTime;
        m_lastDelta = 0.0f;
    } else if (m_pressed && held) {
        const float d = along - last;
        if (d != 0.0f) {
            m_moved = true;
            result = true;
            m_lastDelta = d;
        }
        scrollBy(d);
        m_lastPoint = point;
    } else {
        // update counts the timer down, so it is still positive only after a quick release.
        // Zeroing it adds the last movement just once, on top of what remains of an earlier flick.
        if (m_pressTimer > 0.0f) {
            m_pressTimer = 0.0f;
            m_flick += m_lastDelta;
        }
        // The end of a scroll is reported once, when no flick is left to run.
        if (!(m_pressTimer > 0.0f) && std::fabs(m_flick) < 0.0001f) {
            result = m_moved;
            m_moved = false;
        }
    }
    if (!held) m_pressed = false;
    return result;
}

bool cScrollController::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    cVec3 point{0.0f, 0.0f, 0.0f};
    if (const cRay* ray = cTransform::scenePickRay()) point = {ray->origin.x, ray->origin.y, 0.0f};
    const bool pressed = input->isPressed(kMousePrimary);
    return handlePointer(point, pressed && hitTestPointer(), pressed, input->isDown(kMousePrimary));
}

void cScrollController::update(float dt) {
    cGameObject::update(dt);
    if (m_dirty) {
        layout();
        m_dirty = false;
    }
    m_pressTimer -= dt;
    const bool held = cWin32Input::isAlive() && cWin32Input::existing() &&
                      cWin32Input::existing()->isDown(kMousePrimary);
    if (held || m_pressed) {
        // Holding longer than kFlickTime stops a running flick; a shorter press keeps it, so quick
        // repeated flicks add up.
        if (m_pressTimer < 0.0f) m_flick = 0.0f;
        return;
    }
    if (m_flick != 0.0f) {
        // At 600 units per second a frame of 1/60 s moves at most 10 units, so a flick of 25 takes
        // 10, 10 and 5.
        const float step = std::min(std::fabs(m_flick), dt * kSettleSpeed);
        const float signedStep = m_flick > 0.0f ? step : -step;
        scrollBy(signedStep);
        // Taken off even where scrollBy stops at a limit, so the flick still runs out and settling
        // can begin.
        m_flick -= signedStep;
        return;
    }
    settle(dt);
}

void cScrollController::settle(float dt) {
    const float step = dt * kSettleSpeed;
    const cVec3 view = viewSize();
    const float cw = boxWidth(m_contentBox), ch = boxHeight(m_contentBox);
    const float v = offset();
    if (m_vertical) {
        if (v < 0.0f) {
            setOffset(approach(v, 0.0f, step));
        } else if (v > 0.0f && view.y + v > ch) {
            setOffset(approach(v, ch - view.y, step));
        } else if (m_spring && m_largestHeight > 0.0f) {
            // Snaps to the nearest multiple of the largest height: with 40, an offset of 50 leaves
            // r = 10 and goes to 40, while 70 leaves 30 and goes to 80.
            const float r = std::fmod(v, m_largestHeight);
            const float target = r > m_largestHeight / 2.0f ? v - r + m_largestHeight : v - r;
            setOffset(approach(v, target, step));
        }
    } else {
        const float over = cw - view.x;
        if (v > 0.0f) {
            setOffset(approach(v, 0.0f, step));
        } else if (cw < view.x && v < 0.0f) {
            setOffset(approach(v, 0.0f, step));
        } else if (cw > view.x && v < -over) {
            setOffset(approach(v, -over, step));
        } else if (m_spring && m_largestWidth > 0.0f) {
            // v is 0 or negative here and fmod keeps its argument's sign, hence the negation: with
            // 40, an offset of -70 gives r = 30 and the target -80.
            const float r = std::fmod(-v, m_largestWidth);
            const float target = r > m_largestWidth / 2.0f ? v + r - m_largestWidth : v + r;
            setOffset(approach(v, target, step));
        }
    }
}
