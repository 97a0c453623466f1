// cSceneNode: attaching, moving and finding the children of a scene object.
#include "scene/cSceneNode.h"

#include <algorithm>

#include "core/StringUtils.h"
#include "scene/cGameObject.h"

// Keeps the links of a scene tree in step: an object's parent pointer, its entry in the parent's
// child list and the parent of its transform. setParent relinks through removeChild on the old
// parent's node and addChild on the new one's. The lookups scan the child list in order, so
// moveChild can change which of two children with the same name is found.
cSceneNode::~cSceneNode() = default;

void cSceneNode::addChild(cGameObject* child) {
    m_children.push_back(child);
    m_unchanged = 0;
}

void cSceneNode::removeChild(cGameObject* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    m_unchanged = 0;
}

void cSceneNode::setParent(cGameObject* p) {
    if (p != m_parent) {
        // m_parent must still be the old parent here, so that the owner leaves that list before
        // the pointer is overwritten.
        if (m_parent) m_parent->node().removeChild(m_owner);
        m_parent = p;
        if (p) {
            auto& siblings = p->node().m_children;
            // The search keeps the owner from being listed twice when it is already among p's
            // children.
            if (std::find(siblings.begin(), siblings.end(), m_owner) == siblings.end()) p->node().addChild(m_owner);
        }
    }
    cTransform& transform = m_owner->transform();
    transform.setParent(p ? &p->transform() : nullptr);
    transform.setDirty(cTransform::kDirtyWorldBox | cTransform::kDirtyWorld);
}

void cSceneNode::moveChild(cGameObject* child, bool toFront) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    if (toFront) {
        m_children.insert(m_children.begin(), child);
    } else {
        m_children.push_back(child);
    }
    m_unchanged = 0;
}

cGameObject* cSceneNode::findChild(const NameId& name) const {
    for (cGameObject* child : m_children) {
        if (child->name() == name) return child;
    }
    return nullptr;
}

cGameObject* cSceneNode::findChildByText(const std::string& name) const { return findChild(NameId(name)); }

cGameObject* cSceneNode::findByMarker(const NameId& marker) const {
    for (cGameObject* child : m_children) {
        if (child->marker() == marker) return child;
        if (cGameObject* found = child->node().findByMarker(marker)) return found;
    }
    return nullptr;
}

cGameObject* cSceneNode::findByMarkerText(const std::string& marker) const { return findByMarker(NameId(marker)); }

cGameObject* cSceneNode::findChildByPath(const ObjectPath& path) const {
    const cSceneNode* node = this;
    ObjectPath part = path;
    for (;;) {
        cGameObject* child = node->findChild(part.head);
        if (!child) return nullptr;
        // For the parts a, b, c the loop goes down through a and b and returns the c among b's
        // children.
        if (part.rest.empty()) return child;
        part = part.tail();
        node = &child->node();
    }
}

namespace {
template <class List>
void collectNumberedInto(const cSceneNode& node, List& out, const std::string& prefix, i32 first) {
    // The 64-bit counter can step past 0x7FFFFFFF and end the loop, where a signed 32-bit one
    // would overflow. With children slot1, slot2 and slot4, prefix "slot" and first 1, slot1 and
    // slot2 are appended and the run stops at 3.
    for (i64 n = first; n <= 0x7FFFFFFF; ++n) {
        const std::optional<NameId> name = cNameRegistry::instance()->findEntry(prefix + intToString(static_cast<i32>(n)));
        if (!name) return;
        cGameObject* child = node.findChild(*name);
        if (!child) return;
        out.push_back(child);
    }
}
}  // namespace

void cSceneNode::collectNumbered(std::vector<cGameObject*>& out, const std::string& prefix, i32 first) const {
    collectNumberedInto(*this, out, prefix, first);
}

void cSceneNode::collectNumbered(std::list<cGameObject*>& out, const std::string& prefix, i32 first) const {
    collectNumberedInto(*this, out, prefix, first);
}
