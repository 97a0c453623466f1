// cGameScene: construction of the factory and the scene camera, the three frame passes, the attach
// queue drained on the main thread, the modal stack and the render sort.
#include "scene/cGameScene.h"

#include <algorithm>

#include "app/cConfig.h"
#include "app/cResourceManager.h"
#include "app/cWin32Input.h"
#include "core/HookReport.h"
#include "core/cLog.h"
#include "scene/cAnimObject.h"
#include "scene/cButton.h"
#include "scene/cCameraObject.h"
#include "scene/cEditBox.h"
#include "scene/cFrame.h"
#include "scene/cGeometryObject.h"
#include "scene/cMotionController.h"
#include "scene/cClipRectObject.h"
#include "scene/cLightObjects.h"
#include "scene/cRotation.h"
#include "scene/cScrollBar.h"
#include "scene/cScrollButton.h"
#include "scene/cScrollController.h"
#include "scene/cScroller.h"
#include "scene/cSlider.h"
#include "scene/cTextObject.h"
#include "scene/cSceneResource.h"
#include "scene/cSceneWindow.h"
#include "scene/cZoomer.h"

namespace {
cSceneDeviceHooks g_hooks;
bool g_lowQuality = false;

// The handler of queueDelete: the object has just been detached; delete it.
void deleteQueued(void*, cGameObject* object) { delete object; }
}  // namespace

const NameId& cGameScene::objectKey() {
    static const NameId key("object");
    return key;
}

const NameId& cGameScene::cameraKey() {
    static const NameId key("camera");
    return key;
}

void cGameScene::setLowQuality(bool low) { g_lowQuality = low; }
bool cGameScene::lowQuality() { return g_lowQuality; }

void cGameScene::registerConfigKeys() {
    cConfig::setKeyBinder("low_quality", [](cPropertySet& properties, NameId key) {
        properties.bindBool(key, &g_lowQuality);
    });
}

void cGameScene::setDeviceHooks(const cSceneDeviceHooks& hooks) { g_hooks = hooks; }
const cSceneDeviceHooks& cGameScene::deviceHooks() { return g_hooks; }

cGameScene::cGameScene() : m_root(NameId("root"), nullptr) {
    m_accepting = 1;
    cSceneResource::registerType();
    registerCreator(objectKey(), &createObject<cGameObject>);
    registerCreator(cameraKey(), &createObject<cCameraObject>);
    registerGeometryType(*this);
    cMotionController::install();
    registerCreator(NameId("clip_rect"), &createObject<cClipRect>);
    registerCreator(NameId("light_manager"), &createObject<cLightManager>);
    registerCreator(NameId("light"), &createObject<cLight>);
    registerCreator(NameId("text"), &createObject<cTextObject>);
    // Buttons and frames.
    registerButtonTypes(*this);
    registerFrameType(*this);
    // Windows' controls.
    registerCreator(NameId("zoomer"), &createObject<cZoomer>);
    // Quality switch, interactive geometry and animated textures.
    registerSmallObjectTypes(*this);
    // Input controls.
    registerCreator(NameId("editbox"), &createObject<cEditBox>);
    registerCreator(NameId("slider"), &createObject<cSlider>);
    registerCreator(NameId("rotation"), &createObject<cRotation>);
    registerCreator(NameId("scroller"), &createObject<cScroller>);
    registerCreator(NameId("scroll_controller"), &createObject<cScrollController>);
    registerCreator(NameId("scroll_bar"), &createObject<cScrollBar>);
    registerCreator(NameId("scroll_button"), &createObject<cScrollButton>);
    m_renderList.reserve(30000);
    m_deleteHandler = cSharedPtr<cDelegateBase>(new cFunctionDelegate(&deleteQueued, static_cast<void*>(nullptr)));
    cTransform::setScenePickRay(&m_pickRay);

    SceneNodeDesc desc;
    desc.name = NameId("camera");
    desc.type = cameraKey();
    m_camera = static_cast<cCameraObject*>(findCreator(cameraKey())(desc, &m_root));
    resetCamera();
}

cGameScene::~cGameScene() {
    m_accepting = 0;
    drainAttachQueue();
    m_factory.clear();
    std::vector<AttachEntry>().swap(m_attachQueue);
    renderList().swap(m_renderList);
    // The tree goes while the modal stack still exists: objects on it leave it as they are deleted.
    while (!m_root.children().empty()) delete m_root.children().back();
    m_camera = nullptr;
    m_modal.clear();
    if (cTransform::scenePickRay() == &m_pickRay) cTransform::setScenePickRay(nullptr);
}

// ---- Passes --------------------------------------------------------------------------------------

bool cGameScene::dispatchInput() {
    cWin32Input* input = cWin32Input::instance();
    if (input->isPressed(kMousePrimary))
        m_pressHolder = m_pointerHolder;
    else if (m_pressHolder != m_pointerHolder && (input->isDown(kMousePrimary) || input->isReleased(kMousePrimary)))
        input->dropPress(kMousePrimary);
    return m_root.dispatchInput(m_modal.empty());
}

void cGameScene::update(float dt) {
    // Loader threads fill the queue: it is looked at under its lock only.
    drainAttachQueue();
    m_root.update(dt);
    // Index walk: a refresh never changes the root's child list, but stay safe if it does.
    const auto& children = m_root.children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->refresh(false, false);
}

void cGameScene::drainAttachQueue() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_attachQueue.empty()) return;
    // A handler may queue more (taken at the next update), or delete the object or the parent of a
    // later entry (forgetObject marks it here).
    std::vector<AttachEntry> previous;
    previous.swap(m_draining);
    m_draining.swap(m_attachQueue);
    for (size_t i = 0; i < m_draining.size(); ++i) {
        AttachEntry entry = m_draining[i];
        --m_pendingEntries;
        // The object was deleted after it was queued (forgetObject): nothing is left to hand over.
        if (!entry.object) continue;
        if (entry.parentGone) {
            VLOG(kLogNotice, "Object %s was queued under a parent deleted before it joined; deleted\n",
                 entry.object->name().toString().c_str());
            m_draining[i].object = nullptr;
            delete entry.object;
            continue;
        }
        entry.object->setParent(entry.parent);
        if (entry.onDone.get()) entry.onDone->invoke<cGameObject::HandlerSignature>(entry.object);
    }
    m_draining.swap(previous);
}

void cGameScene::forgetObject(const cGameObject* object) {
    if (m_pendingEntries.load() == 0) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (std::vector<AttachEntry>* entries : {&m_attachQueue, &m_draining})
        for (AttachEntry& entry : *entries) {
            if (entry.object == object) entry.object = nullptr;
            else if (entry.parent == object && entry.object) entry.parentGone = true;
        }
}

bool cGameScene::renderOrder(const std::pair<RenderContext*, cGameObject*>& a,
                             const std::pair<RenderContext*, cGameObject*>& b) {
    const cGameObject* x = a.second;
    const cGameObject* y = b.second;
    const bool opaqueX = (x->flags() & cGameObject::kOpaque) != 0;
    const bool opaqueY = (y->flags() & cGameObject::kOpaque) != 0;
    if (opaqueX != opaqueY) return opaqueX;
    const float zx = x->transform().world().m[3][2];
    const float zy = y->transform().world().m[3][2];
    if (opaqueX) {
        if (x->sortKey() != y->sortKey()) return x->sortKey() > y->sortKey();
        return zx < zy;
    }
    if (x->sortKey() != y->sortKey()) return x->sortKey() < y->sortKey();
    return zx > zy;
}

void cGameScene::render() {
    m_renderList.clear();
    m_currentCamera = nullptr;
    m_currentLights = nullptr;

    // Objects collected before any camera keep the address of this context in the list, which
    // outlives the call: it belongs to the scene, never to this stack frame.
    m_rootContext = RenderContext();
    RenderContext* context = &m_rootContext;
    m_root.collectRenderables(m_renderList, context);
    std::sort(m_renderList.begin(), m_renderList.end(), &cGameScene::renderOrder);

    // Nothing sorted before the last "render_top" object is drawn.
    size_t begin = 0;
    for (size_t i = m_renderList.size(); i-- > 0;) {
        if (m_renderList[i].second->flags() & cGameObject::kRenderTop) {
            begin = i;
            break;
        }
    }

    i32 previousKey = 0;
    for (size_t i = begin; i < m_renderList.size(); ++i) {
        auto [ctx, object] = m_renderList[i];
        if (object->sortKey() != previousKey) {
            if (g_hooks.clearDepth) g_hooks.clearDepth();
            else reportMissingHook("cSceneDeviceHooks::clearDepth");
            previousKey = object->sortKey();
        }
        drawEntry(ctx, object);
    }
}

void cGameScene::drawRenderList(const renderList& list) {
    for (const auto& [ctx, object] : list) drawEntry(ctx, object);
}

void cGameScene::drawEntry(const RenderContext* ctx, cGameObject* object) {
    cGCamera* camera = ctx ? ctx->camera : nullptr;
    if (camera && camera != m_currentCamera) {
        m_currentCamera = camera;
        if (g_hooks.applyCamera) g_hooks.applyCamera(camera);
        else reportMissingHook("cSceneDeviceHooks::applyCamera");
    }
    cGLightSet* lights = ctx ? ctx->lights : nullptr;
    if (lights != m_currentLights) {
        m_currentLights = lights;
        if (g_hooks.applyLights) g_hooks.applyLights(lights);
        else reportMissingHook("cSceneDeviceHooks::applyLights");
    }
    object->render();
}

// ---- Attach queue --------------------------------------------------------------------------------

void cGameScene::queueAttach(cGameObject* obj, cGameObject* parent, const cSharedPtr<cDelegateBase>& onDone) {
    // The copy is made under the lock, as every copy of a delegate that several threads queue.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    queueAttach(obj, parent, cSharedPtr<cDelegateBase>(onDone));
}

void cGameScene::queueAttach(cGameObject* obj, cGameObject* parent, cSharedPtr<cDelegateBase>&& onDone) {
    if (!obj) return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_accepting) {
            m_attachQueue.push_back({obj, parent, std::move(onDone)});
            ++m_pendingEntries;
            return;
        }
    }
    delete obj;
}

void cGameScene::queueDelete(cGameObject* obj) { queueAttach(obj, nullptr, m_deleteHandler); }

size_t cGameScene::pendingAttachCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_attachQueue.size();
}

// ---- Modal stack ---------------------------------------------------------------------------------

void cGameScene::pushModal(cGameObject* obj) {
    if (!obj || std::find(m_modal.begin(), m_modal.end(), obj) != m_modal.end()) return;
    m_modal.push_back(obj);
    obj->setFlags(cGameObject::kModal, true, false);
    // A window coming over everything takes the pointer; a control holding it for its own drag
    // (a slider's thumb) keeps the press it took.
    if (dynamic_cast<const cSceneWindow*>(obj)) handOverPointer();
}

void cGameScene::removeModal(cGameObject* obj) {
    auto it = std::find(m_modal.begin(), m_modal.end(), obj);
    if (it == m_modal.end()) return;
    if (obj == m_modal.back() && dynamic_cast<const cSceneWindow*>(obj)) handOverPointer();
    m_modal.erase(it);
    obj->setFlags(cGameObject::kModal, false, false);
}

// ---- Camera --------------------------------------------------------------------------------------

void cGameScene::resetCamera() {
    if (!m_camera) return;
    cSceneDeviceHooks::ViewInfo view;
    if (g_hooks.viewInfo) g_hooks.viewInfo(view);
    else reportMissingHook("cSceneDeviceHooks::viewInfo");
    // The design one unit to a pixel from the view's corner (the half pixel puts texel centres on
    // pixel centres). An output of another size that the device does not lay out wide itself
    // letterboxes the design: it stays in the middle, with the rest of the output around it.
    float left = 0.5f, bottom = -0.5f;
    if (!view.widescreen) {
        if (view.outputRight != view.designRight)
            left = static_cast<float>(view.designRight - view.outputRight) / 2.0f + 0.5f;
        if (view.outputBottom != view.designBottom)
            bottom = static_cast<float>(view.designBottom - view.outputBottom) / 2.0f - 0.5f;
    }
    cGCamera& camera = m_camera->camera();
    camera.setOrthoOffCenter(left, bottom, view.viewportWidth, view.viewportHeight, 1.0f, 2000.0f);
    cMatrix placement;
    placement.makeLookAt(cVec3{0.0f, 0.0f, -1800.0f}, cVec3{0.0f, 0.0f, 0.0f});
    camera.setTransform(placement);
}

void cGameScene::deleteCameraChildren() {
    if (!m_camera) return;
    while (!m_camera->children().empty()) delete m_camera->children().back();
}

// ---- Factory -------------------------------------------------------------------------------------

void cGameScene::registerCreator(const NameId& type, cObjectCreator creator) { m_factory[type] = creator; }

cObjectCreator cGameScene::findCreator(const NameId& type) const {
    auto it = m_factory.find(type);
    return it == m_factory.end() ? nullptr : it->second;
}
