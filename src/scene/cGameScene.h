// cGameScene: the one scene of the program: the root of the object tree, the scene camera, the
// object factory, the modal stack, the attach queue of loader threads and the per-frame render list.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "core/DesignSize.h"
#include "core/Math.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"
#include "scene/SceneNodeDesc.h"
#include "scene/cGameObject.h"

class cCameraObject;

// Makes the object of one factory type: allocates it with the description's name and the given
// parent (its constructor attaches it) and returns it; the caller then runs initFromDescription.
using cObjectCreator = cGameObject* (*)(const SceneNodeDesc& desc, cGameObject* parent);

// The creator of a class constructed with (name, parent): registerCreator(key, &createObject<T>).
template <class T>
cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent);

// What the scene asks of the graphics device while it draws and sets its camera up. The start-up
// installs the device's operations; without them the scene draws with no device calls and assumes
// a 1024 x 768 view (tests install their own to watch the render pass).
struct cSceneDeviceHooks {
    struct ViewInfo {
        float viewportWidth = float(kDesignWidth);
        float viewportHeight = float(kDesignHeight);
        i32 designRight = kDesignWidth;    // right edge of the design rectangle
        i32 designBottom = kDesignHeight;  // its bottom edge
        i32 outputRight = kDesignWidth;    // right edge of the picture the device puts out
        i32 outputBottom = kDesignHeight;  // its bottom edge
        bool widescreen = false;           // the device lays the picture out wide itself
    };
    // Clears the depth buffer to 1.0, keeping colour and stencil.
    void (*clearDepth)() = nullptr;
    // Makes the camera current on the device.
    void (*applyCamera)(cGCamera* camera) = nullptr;
    // Switches the set's lights on; a null set switches every light off.
    void (*applyLights)(cGLightSet* lights) = nullptr;
    // Fills the view rectangles that the scene camera is fitted to.
    void (*viewInfo)(ViewInfo& out) = nullptr;
};

class cGameScene : public cSingleton<cGameScene> {
public:
    // One queued hand-over: object, its new parent (null detaches) and the handler called after.
    struct AttachEntry {
        cGameObject* object;
        cGameObject* parent;
        cSharedPtr<cDelegateBase> onDone;
        bool parentGone = false;  // the parent was deleted before the hand-over
    };

    const char* className() const override { return "cGameScene"; }
    void init() override {}
    ~cGameScene() override;

    // ---- Frame passes (main thread) ----
    // The input pass from the root, locked to the top modal object while the modal stack is not
    // empty; true when an object consumed the input. A press of the left button belongs to whoever
    // held the pointer when it was made; when the pointer has gone to someone else since (a window
    // come to the top of the modal stack or gone from it, a place handed over), the button reads as
    // up until it is let go, so that its release is no one's click.
    bool dispatchInput();
    // The pointer goes to something new that is no modal window: a place of the game starts or
    // stops taking it. A press made before is not its.
    void handOverPointer() { ++m_pointerHolder; }
    // Attaches what the loaders queued (handlers run under the scene lock), updates the tree and
    // refreshes the root's children.
    void update(float dt);
    // Collects, sorts and draws the visible objects.
    void render();
    // Draws entries collected elsewhere (an object drawing its subtree apart) in their order, with
    // the camera and light set of each entry made current as render does; no depth clears.
    void drawRenderList(const renderList& list);

    // ---- Hand-over from any thread ----
    // Queues obj to be put under parent at the next update, then onDone (when it holds a delegate)
    // is called with obj. Once the scene's destruction has begun obj is deleted at once instead.
    void queueAttach(cGameObject* obj, cGameObject* parent, const cSharedPtr<cDelegateBase>& onDone);
    // The same, handing the caller's reference to the queue: a loader thread passes on a delegate
    // made on the main thread without touching its count, which is not atomic.
    void queueAttach(cGameObject* obj, cGameObject* parent, cSharedPtr<cDelegateBase>&& onDone);
    // The object leaves the tree and is deleted at the next update.
    void queueDelete(cGameObject* obj);
    // Called by every object as it is deleted: its own entries are forgotten (nothing is moved,
    // handed to a handler or deleted again), and entries that would put an object under it are
    // marked, their objects deleted at the hand-over (their handlers do not run).
    void forgetObject(const cGameObject* object);
    // The lock of the attach queue (re-entrant).
    std::recursive_mutex& lock() { return m_lock; }
    // Entries waiting for the next update (for tests and diagnostics; take the lock).
    size_t pendingAttachCount();

    // ---- Modal stack ----
    // Appends obj and sets its flag 0x100 unless it is already somewhere in the stack.
    void pushModal(cGameObject* obj);
    // Takes obj out wherever it stands and clears flag 0x100; nothing when it is not there.
    void removeModal(cGameObject* obj);
    // The top (last pushed) object, or null.
    cGameObject* topModal() const { return m_modal.empty() ? nullptr : m_modal.back(); }
    const std::deque<cGameObject*>& modalStack() const { return m_modal; }

    // ---- Camera ----
    // Fits the scene camera's projection to the device's view and places it at (0, 0, -1800)
    // looking at the origin.
    void resetCamera();
    // Deletes every child of the scene camera, last first.
    void deleteCameraChildren();
    cCameraObject* camera() const { return m_camera; }
    // The mouse ray in world space; camera objects store theirs here before their subtree's input.
    cRay& pickRay() { return m_pickRay; }

    // ---- Factory ----
    // factory[type] = creator; a later registration replaces the earlier one. Start-up only.
    void registerCreator(const NameId& type, cObjectCreator creator);
    // The creator of type, or null.
    cObjectCreator findCreator(const NameId& type) const;

    // ---- Tree and render list ----
    cGameObject& root() { return m_root; }
    const renderList& renderItems() const { return m_renderList; }
    // Whether queueAttach still queues (false once destruction has begun).
    bool isAccepting() const { return m_accepting != 0; }

    // The process-wide low-quality flag read by objects that offer a cheaper look.
    static void setLowQuality(bool low);
    static bool lowQuality();

    // The device operations of the render pass and the camera set-up.
    static void setDeviceHooks(const cSceneDeviceHooks& hooks);
    static const cSceneDeviceHooks& deviceHooks();

    // The render order: opaque (0x800) objects first, nearer first and by descending sort key;
    // the others by ascending sort key, farther (larger world z) first.
    static bool renderOrder(const std::pair<RenderContext*, cGameObject*>& a,
                            const std::pair<RenderContext*, cGameObject*>& b);

    // Factory keys.
    static const NameId& objectKey();
    static const NameId& cameraKey();

    // Binds the configuration's "low_quality" key to the low-quality flag; before the configuration
    // is built.
    static void registerConfigKeys();

private:
    friend class cSingleton<cGameScene>;
    cGameScene();
    // Moves the queue out under the lock and applies every entry; the lock is held until the last
    // handler has returned.
    void drainAttachQueue();
    // One entry of a draw: its camera and light set made current when they changed, then its render.
    void drawEntry(const RenderContext* ctx, cGameObject* object);

    cGCamera* m_currentCamera = nullptr;
    cGLightSet* m_currentLights = nullptr;
    std::recursive_mutex m_lock;
    cGameObject m_root;
    std::deque<cGameObject*> m_modal;
    // Who holds the pointer, as a count of its hand-overs (a window come to the top of the modal
    // stack or gone from it included); and who held it when the left button went down.
    u32 m_pointerHolder = 0;
    u32 m_pressHolder = 0;
    renderList m_renderList;
    RenderContext m_rootContext;  // the empty context the render collection starts with
    std::vector<AttachEntry> m_attachQueue;
    std::vector<AttachEntry> m_draining;  // the entries being applied by the current drain
    std::atomic<int> m_pendingEntries{0};  // entries queued or being applied
    cCameraObject* m_camera = nullptr;
    cRay m_pickRay{};
    u8 m_accepting = 0;
    std::map<NameId, cObjectCreator> m_factory;
    cSharedPtr<cDelegateBase> m_deleteHandler;
};

// Installs the graphics device's operations as the scene's device hooks (start-up, after the
// device exists) and refits the scene camera when the scene exists.
void useGraphicsDeviceForScene();

template <class T>
cGameObject* createObject(const SceneNodeDesc& desc, cGameObject* parent) {
    return new T(desc.name, parent);
}
