// cSceneNode: the tree links of a scene object (owner, parent, owned children) and the lookups
// by name, marker, path and numbered name.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"

class cGameObject;

class cSceneNode {
public:
    explicit cSceneNode(cGameObject* owner) : m_owner(owner) {}
    virtual ~cSceneNode();
    cSceneNode(const cSceneNode&) = delete;
    cSceneNode& operator=(const cSceneNode&) = delete;

    cGameObject* owner() const { return m_owner; }
    cGameObject* parent() const { return m_parent; }
    const std::vector<cGameObject*>& children() const { return m_children; }

    // Cleared by every insertion, removal or move of a child; a pass over the children sets it first
    // and stops when it finds it cleared.
    bool childListUnchanged() const { return m_unchanged != 0; }
    void markChildListUnchanged() { m_unchanged = 1; }

    // Moves the owner under p (null detaches it): leaves the old parent's list, joins the end of p's,
    // links the transform to p's and marks the world box and matrix stale.
    void setParent(cGameObject* p);
    // Moves an existing child to the front or the end of the list.
    void moveChild(cGameObject* child, bool toFront);

    // Direct child with that name, first in list order; null when none.
    cGameObject* findChild(const NameId& name) const;
    cGameObject* findChildByText(const std::string& name) const;
    // First descendant with that marker, depth first and pre-order; null when none.
    cGameObject* findByMarker(const NameId& marker) const;
    cGameObject* findByMarkerText(const std::string& marker) const;
    // Direct child named by the path's first part, then the rest inside it; null at a missing part.
    cGameObject* findChildByPath(const ObjectPath& path) const;
    // The children named prefix + n for n = first, first + 1, ... up to the first missing one.
    void collectNumbered(std::vector<cGameObject*>& out, const std::string& prefix, i32 first) const;
    void collectNumbered(std::list<cGameObject*>& out, const std::string& prefix, i32 first) const;

private:
    friend class cGameObject;
    void addChild(cGameObject* child);
    void removeChild(cGameObject* child);

    cGameObject* m_owner;
    cGameObject* m_parent = nullptr;
    std::vector<cGameObject*> m_children;
    u8 m_unchanged = 0;
};
