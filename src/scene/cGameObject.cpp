// cGameObject: construction with its properties and events, building from a description, the
// refresh, input, update and render-collection passes, and deletion.
#include "scene/cGameObject.h"

#include "core/HookReport.h"
#include "core/cLog.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cMotionController.h"
#include "scene/SceneServices.h"

namespace {

// Shared by every object in the process; both function pointers start null, so a "motion"
// reference is only reported until setMotionSupport supplies create.
cMotionSupport g_motionSupport;
cGameObject::CollisionLoader g_collisionLoader = nullptr;

const NameId& onDeleteName() {
    static const NameId id("on_delete");
    return id;
}

}  // namespace

void cGameObject::setMotionSupport(const cMotionSupport& support) { g_motionSupport = support; }
const cMotionSupport& cGameObject::motionSupport() { return g_motionSupport; }
void cGameObject::setCollisionLoader(CollisionLoader loader) { g_collisionLoader = loader; }
cGameObject::CollisionLoader cGameObject::collisionLoader() { return g_collisionLoader; }

// operator[] creates the "on_delete" entry with an empty handler, and m_onDelete keeps its
// address. That works because m_events is declared before m_onDelete, and because std::map leaves
// its nodes in place when others are added. Erasing that entry would leave the pointer dangling.
cGameObject::cGameObject(const NameId& name, cGameObject* parent)
    : m_onDelete(&m_events[onDeleteName()]), m_node(this), m_name(name), m_animations(this) {
    if (parent) m_node.setParent(parent);
    static const NameId kSort("sort"), kMotion("motion"), kCollision("collision"), kRenderTop("render_top"),
        kOpaque("opaque");
    // The property changes this object's key alone; setSort can also pass the key down the
    // subtree.
    m_properties.addInt(kSort, this, &cGameObject::getSortProperty, &cGameObject::setSortProperty);
    m_properties.addResourceRef(kMotion, this, nullptr, &cGameObject::setMotionProperty);
    m_properties.addResourceRef(kCollision, this, nullptr, &cGameObject::setCollisionProperty);
    m_properties.addBool(kRenderTop, this, nullptr, &cGameObject::setRenderTopProperty);
    m_properties.addBool(kOpaque, this, nullptr, &cGameObject::setOpaqueProperty);
}

cGameObject::~cGameObject() {
    if (m_onDelete && m_onDelete->get()) {
        // The copy keeps the delegate alive if the handler rebinds "on_delete" during its own
        // call. Derived parts are already destroyed here, so virtual calls made by the handler
        // reach the cGameObject versions.
        const cSharedPtr<cDelegateBase> handler = *m_onDelete;
        handler->invoke<HandlerSignature>(this);
    }
    if (m_flags & kModal) scene_services::leaveModal(this);
    scene_services::objectDeleted(this);
    // Leaving the parent's list is what makes the loops that delete the last child until none is
    // left come to an end.
    m_node.setParent(nullptr);
    // The shape refers to a mesh reached through the holder, so it has to let go before the holder
    // is deleted.
    m_transform.collision().setCollisionMesh(nullptr);
    m_transform.collision().setModel(nullptr);
    // The set refers to m_motion, which is deleted below, so it is emptied first.
    m_animations.clear();
    delete m_collisionHolder;
    m_collisionHolder = nullptr;
    delete m_renderComponent;
    m_renderComponent = nullptr;
    delete m_motion;
    m_motion = nullptr;
    // A child's destructor takes it out of the list.
    while (!m_node.m_children.empty()) delete m_node.m_children.back();
}

const NameId& cGameObject::typeId() const {
    static const NameId id = objectTypeId();
    return id;
}

void cGameObject::setCollision(const NamePair& ref) {
    // The old mesh goes first, whatever follows: with no loader, or when no holder or mesh
    // results, the shape ends up without one.
    m_transform.collision().setCollisionMesh(nullptr);
    delete m_collisionHolder;
    m_collisionHolder = g_collisionLoader ? g_collisionLoader(ref) : nullptr;
    if (!g_collisionLoader) reportMissingHook("cGameObject::CollisionLoader");
    if (m_collisionHolder) m_transform.collision().setCollisionMesh(m_collisionHolder->mesh());
}

void cGameObject::setMotionProperty(const NamePair& ref) {
    // Without the hook the current controller stays in place, unlike setCollision, which drops the
    // old mesh first.
    if (!g_motionSupport.create) {
        reportMissingHook("cMotionSupport::create");
        return;
    }
    cAnimationController* created = g_motionSupport.create(*this, m_transform, ref);
    if (m_motion) {
        // update() walks the set, so the old controller must leave it before it is deleted.
        m_animations.remove(m_motion);
        delete m_motion;
    }
    m_motion = created;
    if (created) m_animations.add(created);
    // The controller stays without tracks when the reference names nothing: say so, or the object
    // just stands still.
    const auto* motion = dynamic_cast<const cMotionController*>(created);
    // A null result, or a controller of another class, fails the cast and is not reported here.
    if (motion && !motion->hasTracks()) reportMissingResource("motion", ref);
}

void cGameObject::reportMissingResource(const char* property, const NamePair& ref) const {
    if (ref.first.toString().empty()) return;  // an empty reference clears, it names nothing
    VLOG(kLogNotice, "Object \"%s\": %s \"%s\" names no resource\n", m_name.toString().c_str(), property,
         ref.toString().c_str());
}

void cGameObject::setRenderComponent(cRenderComponent* c) {
    // Setting the same component again is harmless, and null deletes the current one.
    if (c != m_renderComponent) delete m_renderComponent;
    m_renderComponent = c;
}

void cGameObject::setModal(bool modal) {
    bool on = false;
    if (modal) {
        on = scene_services::enterModal(this);
    } else {
        scene_services::leaveModal(this);
    }
    // The flag follows enterModal's answer: a refused request leaves it clear, and the destructor
    // then skips leaveModal.
    setFlags(kModal, on, false);
}

// ---- Flags, sort key, events ----

void cGameObject::setFlags(u32 mask, bool on, bool recursive) {
    if (on) {
        m_flags |= mask;
    } else {
        // Bits outside the mask survive: flags 0xF with mask 0x5 switched off become 0xA.
        m_flags &= ~mask;
    }
    if (!recursive) return;
    for (cGameObject* child : m_node.m_children) child->setFlags(mask, on, true);
}

void cGameObject::setVisible(bool visible) {
    // An unchanged state returns early, so kVisibilityChanged marks real changes only. Hiding an
    // object with flags 0xF gives 0x1E.
    if (isVisible() == visible) return;
    if (visible) {
        m_flags |= kVisible;
    } else {
        m_flags &= ~kVisible;
    }
    m_flags |= kVisibilityChanged;
}

void cGameObject::setEnabled(bool enabled) { setFlags(kEnabled, enabled, false); }

void cGameObject::setSort(i32 key, bool recursive) {
    m_sort = key;
    if (!recursive) return;
    for (cGameObject* child : m_node.m_children) child->setSort(key, true);
}

void cGameObject::fireEvent(const NameId& event) {
    auto it = m_events.find(event);
    // Both tests are needed: "on_delete" has an entry from construction on, even while no handler
    // is bound.
    if (it == m_events.end() || !it->second.get()) return;
    // A handler may replace itself; keep it alive for the call.
    const cSharedPtr<cDelegateBase> handler = it->second;
    handler->invoke<HandlerSignature>(this);
}

void cGameObject::setEventHandler(const NameId& event, const cSharedPtr<cDelegateBase>& handler) {
    // An empty handler unbinds the event but keeps its entry, so m_onDelete stays valid.
    m_events[event] = handler;
}

void cGameObject::setChildEventHandler(const NameId& marker, const NameId& event,
                                       const cSharedPtr<cDelegateBase>& handler) {
    if (cGameObject* target = m_node.findByMarker(marker)) target->setEventHandler(event, handler);
}

bool cGameObject::hitTestPointer() {
    cRay segment;
    m_transform.getLocalPickRay(segment);
    return m_transform.collision().hitTest(segment);
}

bool cGameObject::hitTestPointerBounds() {
    const cBox& box = m_transform.collision().localBox();
    if (box.isEmpty()) return false;
    cRay segment;
    m_transform.getLocalPickRay(segment);
    return box.intersectsSegment(segment);
}

// ---- Building ----

void cGameObject::initFromDescription(const SceneNodeDesc& desc) {
    m_marker = desc.marker;

    m_transform.localMatrix() = desc.local;
    // The matrix is written through a reference, so the stale parts have to be marked by hand.
    m_transform.setDirty(cTransform::kDirtyWorldBox | cTransform::kDirtyWorld);
    m_transform.localColorRef() = {desc.color[0], desc.color[1], desc.color[2], desc.color[3]};
    m_transform.setDirty(cTransform::kDirtyColor);

    // Resource references reach the properties through their text form, which a reference property
    // parses back into the same pair; a key the class does not declare finds the set's fallback.
    for (const auto& [key, ref] : desc.resources) m_properties.find(key)->setString(ref.toString());
    // Speeds and loops come after the resources because setting "motion" replaces the controller
    // in the set they are applied to.
    for (const auto& [anim, seconds] : desc.speeds) m_animations.setSpeedAll(anim, seconds);
    for (const auto& [anim, loop] : desc.loops) m_animations.setLoopAll(anim, loop);
    for (const auto& [key, text] : desc.texts) m_properties.getOrCreate(key)->setString(text);

    for (const SceneNodeDesc& childDesc : desc.children) {
        cGameObject* child = scene_services::createObject(childDesc, this);
        // An unknown type loses its whole described subtree; its siblings are still built.
        if (!child) {
            VLOG(kLogNotice, "Not found creator : %s \n", childDesc.type.toString().c_str());
            continue;
        }
        // setFlags is used instead of setVisible so that the initial state does not count as a
        // visibility change.
        child->setFlags(kVisible, (childDesc.flags & SceneNodeDesc::kVisible) != 0, false);
        child->setFlags(kEnabled, (childDesc.flags & SceneNodeDesc::kEnabled) != 0, false);
        child->initFromDescription(childDesc);
    }

    onLoaded();
    // Each child refreshed its subtree before this object's own world matrix and colour were
    // updated, so both are forced through the whole subtree again. Coming after onLoaded, this
    // also takes in what that call changed.
    refresh(true, true);
}

// ---- Passes ----

void cGameObject::refresh(bool parentMatrixChanged, bool parentColourChanged) {
    m_transform.updateWorld(parentMatrixChanged);
    m_transform.updateColor(parentColourChanged);

    const cGameObject* parent = m_node.parent();
    // The parent's flag must already be current, hence parent before children. If a parent with
    // flags 0xE (hidden, enabled) is refreshed under a fully visible and enabled one, it becomes
    // 0xC, and its child with 0xF becomes 0xD. An object without a parent counts as visible and
    // enabled whatever its own bits say.
    const bool reallyVisible = !parent || ((m_flags & kVisible) && (parent->m_flags & kReallyVisible));
    const bool reallyEnabled = !parent || ((m_flags & kEnabled) && (parent->m_flags & kReallyEnabled));
    m_flags = (m_flags & ~(kReallyVisible | kReallyEnabled)) | (reallyVisible ? kReallyVisible : 0u) |
              (reallyEnabled ? kReallyEnabled : 0u);

    for (cGameObject* child : m_node.m_children) child->refresh(parentMatrixChanged, parentColourChanged);
}

bool cGameObject::dispatchInput(bool unlocked) {
    preInput();
    // The scene passes false while its modal stack is occupied. Input then unlocks at the top
    // modal object and stays unlocked for its subtree; other objects visited get preInput only.
    if (!unlocked) unlocked = scene_services::isModalTop(this);
    if (unlocked && handleInput()) return true;

    m_node.markChildListUnchanged();
    const std::vector<cGameObject*>& children = m_node.m_children;
    for (size_t i = 0; i < children.size(); ++i) {
        cGameObject* child = children[i];
        if ((child->m_flags & (kVisible | kEnabled)) == (kVisible | kEnabled) && child->dispatchInput(unlocked))
            return true;
        // A handler changed the child list, so the index no longer fits it; the pass ends as if
        // the input had been consumed.
        if (!m_node.childListUnchanged()) return true;
    }
    return false;
}

void cGameObject::update(float dt) {
    // Cleared first, so a change made during this update stays visible until the next one.
    m_flags &= ~kVisibilityChanged;

    const std::vector<cAnimationController*>& controllers = m_animations.controllers();
    // Indexing and rereading the size keep the walk valid if an update adds controllers.
    for (size_t i = 0; i < controllers.size(); ++i) controllers[i]->update(dt);

    // Last to first; a deletion may take further children with it (its handlers run).
    std::vector<cGameObject*>& children = m_node.m_children;
    for (size_t i = children.size(); i-- > 0;) {
        // With five children, if deleting index 4 also removes 3 and 2, the size is 2: indices 3
        // and 2 are skipped and the walk resumes at 1.
        if (i >= children.size()) continue;
        // Hidden children are deleted too, although they are not updated below.
        if (children[i]->m_flags & kDeleteMe) delete children[i];
    }

    // Marked after the deletions so that they do not stop the walk. If a child's update changes
    // the list, the remaining siblings wait for the next update.
    m_node.markChildListUnchanged();
    for (size_t i = 0; i < children.size() && m_node.childListUnchanged(); ++i) {
        cGameObject* child = children[i];
        if (child->m_flags & kVisible) child->update(dt);
    }
}

void cGameObject::collectRenderables(renderList& list, RenderContext*& context) {
    // This flag bypasses both the component test and the view test.
    if (m_flags & kAlwaysCollect) {
        list.emplace_back(context, this);
    } else if (m_renderComponent) {
        cCollisionShape& shape = m_transform.collision();
        // inView reads the world box, so a stale one is recomputed first.
        if (m_transform.isDirty(cTransform::kDirtyWorldBox)) shape.updateWorldBounds();
        if (scene_services::inView(context, shape.worldBox())) list.emplace_back(context, this);
    }
    // Children may replace the context for everything collected after them.
    const std::vector<cGameObject*>& children = m_node.m_children;
    for (size_t i = 0; i < children.size(); ++i) {
        cGameObject* child = children[i];
        // Testing the child's own bit is enough, since a hidden parent is never descended into.
        if (child->m_flags & kVisible) child->collectRenderables(list, context);
    }
}

void cGameObject::render() {
    // Objects collected through kAlwaysCollect can arrive here without a component.
    if (!m_renderComponent) return;
    scene_services::setWorldMatrix(m_transform.world());
    m_renderComponent->render();
}
