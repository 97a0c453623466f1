// cExitsShow: on a platform without a mouse pointer, small direction-cursor markers above the exits
// of a location, shown for 2 s every 10 s with a fade in and out.
#pragma once

#include <utility>
#include <vector>

#include "scene/cGameObject.h"

class cExitsShow : public cGameObject {
public:
    static constexpr float kWait = 10.0f;
    static constexpr float kDisplay = 2.0f;
    static constexpr float kFade = 0.5f;

    // Collects the exits below parent (objects whose "cursor" names a direction cursor) and builds
    // one hidden marker from the "cursors" description above each.
    cExitsShow(const NameId& name, cGameObject* parent);

    // The pre-input slot: a press restarts the wait, or cuts a display short to its fade-out.
    void preInput() override { watchPress(); }
    void watchPress();
    void update(float dt) override;

    float timer() const { return m_timer; }
    bool showing() const { return m_showing; }
    const std::vector<std::pair<cGameObject*, cGameObject*>>& markers() const { return m_markers; }

    // Whether name is one of the eight direction cursors (exact).
    static bool isDirectionCursor(const std::string& name);

private:
    void collectExits(cGameObject* object, std::vector<cGameObject*>& out) const;

    float m_timer = kWait;
    bool m_showing = false;
    std::vector<std::pair<cGameObject*, cGameObject*>> m_markers;
};
