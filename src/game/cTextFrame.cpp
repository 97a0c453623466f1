// cTextFrame: building the tooltip from its description, its display time, the choice of the
// pointer side and its closing when the pointer leaves the described object.
#include "game/cTextFrame.h"

#include "app/cTextManager.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cFrame.h"
#include "scene/cGameScene.h"

cTextFrame* cTextFrame::s_current = nullptr;

namespace {

// The pointer in world units: the scene's pick ray starts under it.
cVec3 pointerPoint() {
    const cRay& ray = cGameScene::instance()->pickRay();
    return {ray.origin.x, ray.origin.y, -1500.0f};
}

// Whether input reaches the object: no modal window holds it, or the object is inside the one that
// does. A window that opens over the described object (the travel map over the panel's map button)
// takes the pointer from it even though the pointer has not moved.
bool reachable(const cGameObject* object) {
    const cGameObject* top = cGameScene::instance()->topModal();
    if (!top) return true;
    for (const cGameObject* o = object; o; o = o->parent())
        if (o == top) return true;
    return false;
}

}  // namespace

cTextFrame::cTextFrame(const NameId& name, cGameObject* parent) : cSceneWindow(name, parent) {
    initFromSceneDescription(*this, name);
    m_frame = dynamic_cast<cFrame*>(findByMarker(std::string("frame")));
    m_displayLeft = 5.0f;
    m_hoverTarget = nullptr;
    deleteAfterHide = true;
    m_tail = nullptr;
    m_leftTail = findByMarker(std::string("left"));
    m_rightTail = findByMarker(std::string("right"));
    if (m_leftTail) m_leftTail->setVisible(false);
    if (m_rightTail) m_rightTail->setVisible(false);
    s_current = this;
    m_anchor = pointerPoint();
}

cTextFrame::~cTextFrame() {
    if (s_current == this) s_current = nullptr;
}

void cTextFrame::preInput() { m_anchor = pointerPoint(); }

void cTextFrame::showText(const std::u16string& text, cGameObject* hover, float seconds) {
    m_hoverTarget = hover;
    if (!m_frame) return;
    m_frame->setText(text);
    update(0.0f);
    m_displayLeft = seconds;
}

void cTextFrame::showTextId(const NamePath& id, cGameObject* hover, float seconds) {
    m_hoverTarget = hover;
    if (id.key.toString().empty()) {
        close();
        return;
    }
    if (!m_frame) return;
    m_frame->setTextId(id);
    update(0.0f);
    m_displayLeft = seconds;
}

void cTextFrame::onCloseEvent(cGameObject* /*sender*/) { close(); }

void cTextFrame::forgetOwnerAndClose() {
    m_hoverTarget = nullptr;
    close();
}

void cTextFrame::update(float dt) {
    cSceneWindow::update(dt);
    m_displayLeft -= dt;
    if (m_displayLeft >= 0.0f && s_current == this) {
        if (state() == kShown && m_hoverTarget && (!m_hoverTarget->hitTestPointer() || !reachable(m_hoverTarget))) {
            close();
            return;
        }
        layOut();
    } else if (state() == kShown) {
        close();
    }
}

void cTextFrame::layOut() {
    if (!m_frame) return;
    cGameObject* tail = m_leftTail;
    char horizontal = 'l';
    char vertical = 'b';
    const cVec2& size = m_frame->size();
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    if (float(viewport.width) < m_anchor.x + size.x) {
        tail = m_rightTail;
        horizontal = 'r';
    }
    if (float(viewport.height) < m_anchor.y + size.y) vertical = 't';
    const std::string code{horizontal, vertical};
    if (tail != m_tail) {
        if (tail) {
            tail->setVisible(true);
            // Moved at once: the children of this tooltip are not being walked here, and a queued
            // move would delete the frame a second time should the tooltip go first.
            m_frame->setParent(tail);
        }
        if (m_tail) m_tail->setVisible(false);
        m_tail = tail;
    }
    if (code != m_alignment) {
        m_frame->setAlignment(code);
        m_alignment = code;
        if (m_tail) {
            const cBox& box = m_tail->transform().collision().localBox();
            const float x = horizontal == 'l' ? box.max.x : box.min.x;
            const float y = vertical == 'b' ? box.min.y : box.max.y;
            cMatrix& local = m_frame->transform().localMatrix();
            local[3][0] = x;
            local[3][1] = y;
            local[3][2] = 0.5f;
            m_frame->transform().setDirty(cTransform::kDirtyWorld);
        }
        m_frame->animations().applyMotion(true);
    }
    if (m_tail) m_tail->transform().setWorldMatrix(cMatrix().makeTranslation(m_anchor));
}
