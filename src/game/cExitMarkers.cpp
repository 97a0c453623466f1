// cExitsShow: collecting the exits, building their markers from the "cursors" description, and the
// wait, display and fade of the markers.
#include "game/cExitMarkers.h"

#include "app/cWin32Input.h"
#include "game/cGame.h"
#include "scene/cGeometryObject.h"
#include "scene/cSceneResource.h"
#include "scene/SceneNodeDesc.h"

namespace {

// Shows and hides markers over a location's exits on a repeating timer. The constructor walks the
// parent's subtree once and pairs each exit with a marker, so exits added later get none. update()
// counts m_timer down, flips m_showing when it runs out and sets the markers' alpha from it, while
// watchPress() shifts the same timer. The pairs hold plain pointers that update() follows, so the
// exits have to outlive this object.
std::string cursorProperty(const cGameObject* object) {
    const auto& entries = object->properties().entries();
    const auto found = entries.find(NameId("cursor"));
    if (found == entries.end() || !found->second) return {};
    std::string text;
    found->second->getString(text);
    return text;
}

bool exitIsUp(const cGameObject* exit) {
    return exit->hasFlags(cGameObject::kReallyVisible | cGameObject::kReallyEnabled);
}

}  // namespace

bool cExitsShow::isDirectionCursor(const std::string& name) {
    static const char* const kNames[] = {"cur_left",    "cur_up",        "cur_down",     "cur_right",
                                         "cur_left_up", "cur_left_down", "cur_right_up", "cur_right_down"};
    for (const char* direction : kNames)
        if (name == direction) return true;
    return false;
}

void cExitsShow::collectExits(cGameObject* object, std::vector<cGameObject*>& out) const {
    for (cGameObject* child : object->children()) {
        // Keeps the walk out of this object's own subtree. An exit's children are still searched,
        // so nested exits are found too.
        if (child == this) continue;
        if (isDirectionCursor(cursorProperty(child))) out.push_back(child);
        collectExits(child, out);
    }
}

cExitsShow::cExitsShow(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    std::vector<cGameObject*> exits;
    if (parent) {
        collectExits(parent, exits);
        parent->refresh(true, true);
    }
    cResourceHandle<cSceneResource> cursors;
    if (!exits.empty()) cursors.acquire(NameId("cursors"));
    for (cGameObject* exit : exits) {
        auto* marker = new cGeometry(NameId("exit"), this);
        if (cursors) {
            // An exit whose cursor has no node still gets a marker, only without content.
            if (const SceneNodeDesc* node = cursors->findNode(ObjectPath(cursorProperty(exit))))
                marker->initFromDescription(*node);
        }
        cMatrix world = marker->transform().world();
        const cMatrix& at = exit->transform().world();
        // Only the translation row comes from the exit; the marker keeps its own rotation and
        // scale. An exit at z 200 puts its marker at z 150.
        world[3][0] = at[3][0];
        world[3][1] = at[3][1];
        world[3][2] = at[3][2] - 50.0f;
        marker->transform().setWorldMatrix(world);
        marker->animations().applyMotion(true);
        m_markers.emplace_back(exit, marker);
        marker->setVisible(false);
        marker->animations().play(NameId("main"));
    }
    m_timer = kWait;
}

void cExitsShow::watchPress() {
    if (!cWin32Input::instance()->isPressed(kMousePrimary)) return;
    if (!m_showing)
        m_timer = kWait;
    else if (m_timer > kFade)
        m_timer = kFade;
}

void cExitsShow::update(float dt) {
    cGameObject::update(dt);
    const cGame* game = cGame::instance();
    // The timer stands still while the game is busy, and m_showing is kept, so an interrupted
    // display goes on with its remaining time.
    if (game && !game->isIdle()) {
        if (m_showing)
            for (auto& [exit, marker] : m_markers) marker->setVisible(false);
        return;
    }
    m_timer -= dt;
    if (m_timer < 0.0f) {
        m_showing = !m_showing;
        m_timer = m_showing ? kDisplay : kWait;
        for (auto& [exit, marker] : m_markers) marker->setVisible(m_showing && exitIsUp(exit));
    }
    if (!m_showing) return;
    // The factor 2 is 1 / kFade and has to change with it. With m_timer at 1.9 alpha is 0.2
    // (fading in), at 1.0 it is 1, and at 0.25 it is 0.5 (fading out).
    const float alpha = m_timer < kFade ? 2.0f * m_timer : m_timer > kDisplay - kFade ? 2.0f * (kDisplay - m_timer) : 1.0f;
    for (auto& [exit, marker] : m_markers) {
        marker->transform().setLocalColor(cColor(1.0f, 1.0f, 1.0f, alpha));
        // Tested again on each update, so a marker goes as soon as its exit is hidden or disabled.
        marker->setVisible(exitIsUp(exit));
    }
}
