// cGameObject: the base of every object in the scene tree (flags, properties, events, children,
// animation set, transform) with its input, update and render-collection passes; cRenderComponent.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/NamePair.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cPropertySet.h"
#include "core/cSharedPtr.h"
#include "scene/cAnimationSet.h"
#include "scene/cSceneNode.h"
#include "scene/cTransform.h"

class cGameObject;
class cGCamera;
class cGLightSet;
class cGModel;
struct SceneNodeDesc;

// The camera and light set in force at a place of the render traversal. Camera and light objects
// replace the shared context pointer for themselves, their subtree and everything visited after.
struct RenderContext {
    cGCamera* camera = nullptr;
    cGLightSet* lights = nullptr;
    void* extra = nullptr;
};

// The pairs {context, object} that the render collection appends.
using renderList = std::vector<std::pair<RenderContext*, cGameObject*>>;

// The drawable part of an object; an object owns at most one.
class cRenderComponent {
public:
    virtual ~cRenderComponent() = default;
    // The controller this component also is, or null.
    virtual cAnimationController* animationController() { return nullptr; }
    // Its model, or null.
    virtual cGModel* model() { return nullptr; }
    // Draws the component with the device state the owner has set.
    virtual void render() = 0;
};

// How objects make motion controllers from a "motion" reference and how a motion controller writes
// its current pose into the local matrix; the model animation module installs it.
struct cMotionSupport {
    cAnimationController* (*create)(cGameObject& owner, cTransform& transform, const NamePair& ref) = nullptr;
    void (*applyPose)(cAnimationController* motion, cTransform& transform) = nullptr;
};

// A graphics-scene collision mesh held for the "collision" property: keeps its resource referenced
// and releases it when deleted.
class cCollisionHolder {
public:
    virtual ~cCollisionHolder() = default;
    // The mesh node, or null when the resource or the node does not exist.
    virtual const cCollisionMesh* mesh() const = 0;
};

class cGameObject {
public:
    // Flag bits.
    enum : u32 {
        kVisible = 0x1,
        kReallyVisible = 0x2,
        kEnabled = 0x4,
        kReallyEnabled = 0x8,
        kVisibilityChanged = 0x10,
        kDeleteMe = 0x80,
        kModal = 0x100,
        kAlwaysCollect = 0x200,
        kRenderTop = 0x400,
        kOpaque = 0x800,
        kInitialFlags = kVisible | kReallyVisible | kEnabled | kReallyEnabled,
    };

    using EventMap = std::map<NameId, cSharedPtr<cDelegateBase>>;
    // Event handlers are called as void(cGameObject*) with the object concerned.
    using HandlerSignature = void(cGameObject*);

    // Attaches itself as the last child of parent when parent is not null.
    cGameObject(const NameId& name, cGameObject* parent);
    cGameObject(const cGameObject&) = delete;
    cGameObject& operator=(const cGameObject&) = delete;

    // ---- Virtual operations ----
    // Called once at the end of initFromDescription, after the children exist.
    virtual void onLoaded() {}
    // Replaces the collision mesh by the named node of a graphics scene.
    virtual void setCollision(const NamePair& ref);
    // The factory key of the class: "object" here.
    virtual const NameId& typeId() const;
    // Fires "on_delete", leaves the modal stack and the parent, deletes the children last first.
    virtual ~cGameObject();
    // True when the object consumed this frame's input.
    virtual bool handleInput() { return false; }
    // Appends this object (when drawable) and its visible children to the list.
    virtual void collectRenderables(renderList& list, RenderContext*& context);
    // Called on every object the input pass visits, before any handler.
    virtual void preInput() {}
    virtual void update(float dt);
    // Sets the world matrix and draws the render component, when there is one.
    virtual void render();
    virtual void setEnabled(bool enabled);

    // ---- Building ----
    // Fills the object from a description and creates its subtree through the scene's factory.
    void initFromDescription(const SceneNodeDesc& desc);

    // ---- Passes ----
    // Recomputes world matrix and colour where stale and the really-visible and really-enabled flags
    // of the whole subtree.
    void refresh(bool parentMatrixChanged, bool parentColourChanged);
    // The input pass; true when some object consumed the input.
    bool dispatchInput(bool unlocked);

    // ---- Flags ----
    u32 flags() const { return m_flags; }
    bool hasFlags(u32 mask) const { return (m_flags & mask) == mask; }
    void setFlags(u32 mask, bool on, bool recursive);
    bool isVisible() const { return (m_flags & kVisible) != 0; }
    bool isReallyVisible() const { return (m_flags & kReallyVisible) != 0; }
    bool isEnabled() const { return (m_flags & kEnabled) != 0; }
    bool isReallyEnabled() const { return (m_flags & kReallyEnabled) != 0; }
    // Sets flag 0x1; when it changes, also flag 0x10.
    void setVisible(bool visible);

    // ---- Sort key and marker ----
    i32 sortKey() const { return m_sort; }
    void setSort(i32 key, bool recursive);
    const NameId& marker() const { return m_marker; }
    void setMarker(const NameId& marker) { m_marker = marker; }
    const NameId& name() const { return m_name; }

    // ---- Events ----
    void fireEvent(const NameId& event);
    void setEventHandler(const NameId& event, const cSharedPtr<cDelegateBase>& handler);
    // Binds the handler on the first descendant with that marker; nothing when none.
    void setChildEventHandler(const NameId& marker, const NameId& event, const cSharedPtr<cDelegateBase>& handler);
    const EventMap& events() const { return m_events; }

    // ---- Components ----
    cRenderComponent* renderComponent() const { return m_renderComponent; }
    // Deletes the previous component when it differs and keeps c.
    void setRenderComponent(cRenderComponent* c);
    cAnimationController* motionController() const { return m_motion; }
    cCollisionHolder* collisionHolder() const { return m_collisionHolder; }
    // Puts the object on the scene's modal stack or takes it off; flag 0x100 follows the result.
    void setModal(bool modal);

    // ---- Parts ----
    cPropertySet& properties() { return m_properties; }
    const cPropertySet& properties() const { return m_properties; }
    cAnimationSet& animations() { return m_animations; }
    const cAnimationSet& animations() const { return m_animations; }
    cTransform& transform() { return m_transform; }
    const cTransform& transform() const { return m_transform; }
    cSceneNode& node() { return m_node; }
    const cSceneNode& node() const { return m_node; }

    // Whether the scene's pick ray, in object space, meets the collision shape.
    bool hitTestPointer();
    // Whether the scene's pick ray, in object space, meets the local bounding box alone; false
    // when the object has no box.
    bool hitTestPointerBounds();

    // ---- Tree links (see cSceneNode) ----
    cGameObject* parent() const { return m_node.parent(); }
    const std::vector<cGameObject*>& children() const { return m_node.children(); }
    void setParent(cGameObject* p) { m_node.setParent(p); }
    void moveChild(cGameObject* child, bool toFront) { m_node.moveChild(child, toFront); }
    cGameObject* findChild(const NameId& name) const { return m_node.findChild(name); }
    cGameObject* findChild(const std::string& name) const { return m_node.findChildByText(name); }
    cGameObject* findByMarker(const NameId& marker) const { return m_node.findByMarker(marker); }
    cGameObject* findByMarker(const std::string& marker) const { return m_node.findByMarkerText(marker); }
    cGameObject* findChildByPath(const ObjectPath& path) const { return m_node.findChildByPath(path); }
    void collectNumbered(std::vector<cGameObject*>& out, const std::string& prefix, i32 first) const {
        m_node.collectNumbered(out, prefix, first);
    }

    // Logs that the reference in property names no resource (or no part of it) that exists; an
    // empty reference is not reported.
    void reportMissingResource(const char* property, const NamePair& ref) const;

    // ---- Process-wide hooks ----
    static void setMotionSupport(const cMotionSupport& support);
    static const cMotionSupport& motionSupport();
    // Makes the holder of a "collision" reference; the graphics-scene module installs it. Without a
    // loader, "collision" leaves the shape without a mesh.
    using CollisionLoader = cCollisionHolder* (*)(const NamePair& ref);
    static void setCollisionLoader(CollisionLoader loader);
    static CollisionLoader collisionLoader();

private:
    // Property setters and getters.
    void getSortProperty(i32& out) const { out = m_sort; }
    void setSortProperty(const i32& key) { m_sort = key; }
    void setMotionProperty(const NamePair& ref);
    void setCollisionProperty(const NamePair& ref) { setCollision(ref); }
    void setRenderTopProperty(const bool& on) { setFlags(kRenderTop, on, false); }
    void setOpaqueProperty(const bool& on) { setFlags(kOpaque, on, false); }

    EventMap m_events;
    cSharedPtr<cDelegateBase>* m_onDelete;  // the value of the "on_delete" entry
    cSceneNode m_node;
    cAnimationController* m_motion = nullptr;
    cRenderComponent* m_renderComponent = nullptr;
    cCollisionHolder* m_collisionHolder = nullptr;
    NameId m_name;
    cPropertySet m_properties;
    cAnimationSet m_animations;
    cTransform m_transform;
    u32 m_flags = kInitialFlags;
    NameId m_marker;
    i32 m_sort = 0;
};

// Property binders for object constructors: both replace a property already bound under the name.
// A text property: the text passes to the setter unchanged. Getter void (O::*)(std::string&) const or
// null, setter void (O::*)(const std::string&) or null.
template <class O, class G, class S>
void registerStringProperty(cPropertySet& set, const std::string& name, O* owner, G getter, S setter) {
    set.addString(NameId(name), owner, getter, setter);
}
// A property whose text names a resource: split at the first dot into a NamePair for the setter.
template <class O, class G, class S>
void registerResourceProperty(cPropertySet& set, const std::string& name, O* owner, G getter, S setter) {
    set.addResourceRef(NameId(name), owner, getter, setter);
}
