// cScrollController: the "scroll_controller" scene object, a clipped list that lays its items out
// in rows or columns and scrolls them along one axis with drag, flick, elastic limits and optional
// snapping to whole items.
#pragma once

#include "core/Math.h"
#include "core/cSharedPtr.h"
#include "scene/cClipRectObject.h"

class cScrollController : public cClipRect {
public:
    static constexpr float kSettleSpeed = 600.0f;  // units per second of flicks and settling
    static constexpr float kFlickTime = 0.2f;      // a release this soon after the press flicks

    // Creates the content root "root" and binds "vertical" and "spring".
    cScrollController(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // True when this frame's input scrolled the content (or ended a scroll).
    bool handleInput() override;
    // Children a scene description gave the controller become its items, in their order.
    void onLoaded() override;
    // The object update, the layout when dirty, then the flick or the settling.
    void update(float dt) override;

    // The item takes the controller's sort key, becomes the last item and the layout is redone.
    void addItem(cGameObject* item);
    // Every item is flagged for deletion; the layout stays.
    void clearItems();
    void markDirty() { m_dirty = true; }
    // A delegate that marks the controller dirty, for code that changes items behind its back.
    const cSharedPtr<cDelegateBase>& markDirtyDelegate() const { return m_markDirtyDelegate; }

    // One frame of pointer input in world units; the same result as handleInput.
    bool handlePointer(const cVec3& point, bool over, bool pressed, bool held);
    // Places the items and measures the content.
    void layout();
    // Moves the content by d along the axis, within the elastic limits.
    void scrollBy(float d);

    cGameObject* contentRoot() const { return m_content; }
    const cBox& contentBox() const { return m_contentBox; }
    // The content root's translation along the axis.
    float offset() const;
    float flickDistance() const { return m_flick; }
    bool vertical() const { return m_vertical; }

private:
    void onMarkDirty(cGameObject*) { m_dirty = true; }
    void setOffset(float v);
    // Width and height of the controller's own box.
    cVec3 viewSize() const;
    void settle(float dt);

    cBox m_contentBox;
    bool m_vertical = true;
    bool m_pressed = false;
    bool m_spring = false;
    bool m_moved = false;
    bool m_dirty = true;
    float m_largestWidth = 0.0f;
    float m_largestHeight = 0.0f;
    float m_pressTimer = 0.0f;
    float m_flick = 0.0f;
    float m_lastDelta = 0.0f;  // the last per-frame movement of a drag
    cGameObject* m_content;    // a child, deleted with the controller's children
    cVec3 m_lastPoint{0.0f, 0.0f, 0.0f};
    cSharedPtr<cDelegateBase> m_markDirtyDelegate;
};
