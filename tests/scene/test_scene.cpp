// The scene: render order and the cut at "render_top", the modal stack gating input, the attach
// and delete queues (under threads too), the factory and the scene camera.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/HookReport.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "support/SceneTestKit.h"

namespace {

std::vector<std::string> g_events;

void recordDepthClear() { g_events.push_back("clear"); }
void recordCamera(cGCamera*) { g_events.push_back("camera"); }
void recordLights(cGLightSet* lights) { g_events.push_back(lights ? "lights" : "lights off"); }

// An object that logs its draws and its input calls.
class cProbe : public cGameObject {
public:
    cProbe(const std::string& name, cGameObject* parent, bool consumes = false)
        : cGameObject(NameId(name), parent), m_text(name), m_consumes(consumes) {}
    void render() override { g_events.push_back(m_text); }
    void preInput() override { g_events.push_back("pre " + m_text); }
    bool handleInput() override {
        g_events.push_back("input " + m_text);
        return m_consumes;
    }

private:
    std::string m_text;
    bool m_consumes;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = cGameScene::instance();
        cSceneDeviceHooks hooks;
        hooks.clearDepth = &recordDepthClear;
        hooks.applyCamera = &recordCamera;
        hooks.applyLights = &recordLights;
        cGameScene::setDeviceHooks(hooks);
        g_events.clear();
    }
    void TearDown() override {
        scene->update(0.0f);  // apply whatever a test left queued
        while (!scene->modalStack().empty()) scene->removeModal(scene->modalStack().back());
        for (size_t i = scene->root().children().size(); i-- > 0;) {
            cGameObject* child = scene->root().children()[i];
            if (child != scene->camera()) delete child;
        }
        if (scene->camera()) scene->camera()->setVisible(true);
        cGameScene::setDeviceHooks(cSceneDeviceHooks());
    }
    // A drawable probe under the root at depth z.
    cProbe* drawable(const std::string& name, i32 sort, float z, u32 extraFlags = 0) {
        auto* p = new cProbe(name, &scene->root());
        p->setFlags(cGameObject::kAlwaysCollect | extraFlags, true, false);
        p->setSort(sort, false);
        cMatrix m = cMatrix::identity;
        m.m[3][2] = z;
        p->transform().setLocalMatrix(m);
        return p;
    }
    // The draws of one render, without the device calls.
    std::vector<std::string> draws() {
        g_events.clear();
        scene->update(0.0f);
        scene->render();
        std::vector<std::string> out;
        for (const std::string& e : g_events)
            if (e != "clear" && e != "camera" && e.rfind("lights", 0) != 0) out.push_back(e);
        return out;
    }

    cGameScene* scene = nullptr;
};

}  // namespace

TEST_F(SceneTest, RenderOrderBySortKeyDepthAndOpacity) {
    struct Item {
        const char* name;
        i32 sort;
        float z;
        bool opaque;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"transparent: ascending keys", {{"b", 5, 0, false}, {"a", 1, 0, false}, {"c", 9, 0, false}}, {"a", "b", "c"}},
        {"transparent, same key: farther first", {{"near", 2, 10, false}, {"far", 2, 500, false}}, {"far", "near"}},
        {"opaque, same key: nearer first", {{"far", 2, 500, true}, {"near", 2, 10, true}}, {"near", "far"}},
        {"opaque: descending keys, before every transparent one",
         {{"t0", 0, 0, false}, {"o1", 1, 0, true}, {"o7", 7, 0, true}, {"t3", 3, 0, false}},
         {"o7", "o1", "t0", "t3"}},
    };
    for (const Case& c : cases) {
        std::vector<cProbe*> made;
        for (const Item& item : c.items)
            made.push_back(drawable(item.name, item.sort, item.z, item.opaque ? u32(cGameObject::kOpaque) : 0u));
        EXPECT_EQ(draws(), c.order) << c.what;
        for (cProbe* p : made) delete p;
    }
}

TEST_F(SceneTest, RenderTopCutsEverythingSortedBeforeIt) {
    drawable("k0", 0, 0);
    drawable("k5", 5, 0, cGameObject::kRenderTop);
    drawable("k10", 10, 0);
    scene->update(0.0f);
    g_events.clear();
    scene->render();
    // The scene camera's context comes with the first draw; depth is cleared at each new key.
    const std::vector<std::string> expected = {"clear", "camera", "k5", "clear", "k10"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(scene->renderItems().size(), 3u);  // all were collected; the cut happens at drawing
}

TEST_F(SceneTest, InvisibleObjectsAreNotCollected) {
    cProbe* shown = drawable("shown", 0, 0);
    cProbe* hidden = drawable("hidden", 0, 0);
    new cProbe("child of hidden", hidden);
    hidden->setVisible(false);
    (void)shown;
    EXPECT_EQ(draws(), std::vector<std::string>{"shown"});
}

// Writes a pattern over the stack below the caller, where a finished call's locals used to be.
__attribute__((noinline)) void scribbleStack() {
    volatile unsigned char bytes[16384];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = 0xA5;
}

TEST_F(SceneTest, ContextOfObjectsCollectedBeforeAnyCameraOutlivesTheRender) {
    // With the scene camera hidden no camera replaces the context the collection starts with.
    scene->camera()->setVisible(false);
    drawable("early", 0, 0);
    scene->update(0.0f);
    scene->render();
    scribbleStack();
    ASSERT_EQ(scene->renderItems().size(), 1u);
    const RenderContext* context = scene->renderItems()[0].first;
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->camera, nullptr);
    EXPECT_EQ(context->lights, nullptr);
    EXPECT_EQ(context->extra, nullptr);
}

TEST_F(SceneTest, ModalStackGatesInput) {
    cProbe* outside = new cProbe("outside", &scene->root());
    cProbe* window = new cProbe("window", &scene->root());
    new cProbe("inside", window);
    cProbe* dialog = new cProbe("dialog", &scene->root());

    // Without a modal object every visible, enabled object takes input, parents first.
    g_events.clear();
    EXPECT_FALSE(scene->dispatchInput());
    for (const char* name : {"input outside", "input window", "input inside", "input dialog"})
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), name), g_events.end()) << name;

    // With one: only its subtree is asked, everything visited still gets its pre-input call.
    scene->pushModal(window);
    g_events.clear();
    scene->dispatchInput();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "pre outside"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input outside"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input window"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input inside"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input dialog"), 0);

    // Pushing twice holds it once; pushing one that is lower does not bring it to the top.
    scene->pushModal(dialog);
    scene->pushModal(window);
    ASSERT_EQ(scene->modalStack().size(), 2u);
    EXPECT_EQ(scene->topModal(), dialog);
    EXPECT_TRUE(window->hasFlags(cGameObject::kModal));
    g_events.clear();
    scene->dispatchInput();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input window"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input dialog"), 1);

    // A modal object that is deleted leaves the stack.
    delete dialog;
    EXPECT_EQ(scene->topModal(), window);
    scene->removeModal(window);
    EXPECT_FALSE(window->hasFlags(cGameObject::kModal));
    EXPECT_EQ(scene->topModal(), nullptr);
    (void)outside;
}

namespace {
struct AttachWatcher {
    std::atomic<int> calls{0};
    bool sawParent = true;
    void onAttached(cGameObject* object) {
        ++calls;
        if (object->parent() != &cGameScene::instance()->root()) sawParent = false;
    }
};
std::atomic<int> g_deleted{0};
void countDeletion(void*, cGameObject*) { ++g_deleted; }
}  // namespace

TEST_F(SceneTest, AttachQueueFromManyThreads) {
    AttachWatcher watcher;
    cSharedPtr<cDelegateBase> handler(makeDelegate(&watcher, &AttachWatcher::onAttached));
    constexpr int kThreads = 8, kEach = 200;
    const size_t before = scene->root().children().size();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                auto* object = new cGameObject(NameId("queued_" + std::to_string(t)), nullptr);
                scene->queueAttach(object, &scene->root(), handler);
            }
        });
    }
    // The main thread keeps updating while the loaders queue.
    while (watcher.calls < kThreads * kEach) {
        scene->update(0.0f);
        std::this_thread::yield();
    }
    for (std::thread& th : threads) th.join();
    scene->update(0.0f);
    EXPECT_EQ(watcher.calls, kThreads * kEach);
    EXPECT_TRUE(watcher.sawParent);
    EXPECT_EQ(scene->root().children().size(), before + kThreads * kEach);
    EXPECT_EQ(scene->pendingAttachCount(), 0u);
}

TEST_F(SceneTest, QueuedDeletionWaitsForTheNextUpdate) {
    cProbe* doomed = drawable("doomed", 0, 0);
    g_deleted = 0;
    doomed->setEventHandler(NameId("on_delete"),
                            cSharedPtr<cDelegateBase>(new cFunctionDelegate(&countDeletion, static_cast<void*>(nullptr))));
    scene->queueDelete(doomed);
    scene->render();  // still drawn in the frame it was queued in
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "doomed"), g_events.end());
    EXPECT_EQ(g_deleted, 0);
    scene->update(0.0f);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(scene->root().findChild(NameId("doomed")), nullptr);
}

namespace {
class cMarkedObject : public cGameObject {
public:
    using cGameObject::cGameObject;
};
cGameObject* makeMarked(const SceneNodeDesc& desc, cGameObject* parent) { return new cMarkedObject(desc.name, parent); }
}  // namespace

TEST_F(SceneTest, FactoryBuildsTreesAndALaterRegistrationReplaces) {
    ASSERT_NE(scene->findCreator(NameId("object")), nullptr);
    EXPECT_EQ(scene->findCreator(NameId("scene_test_unknown")), nullptr);
    scene->registerCreator(NameId("scene_test_kind"), &createObject<cGameObject>);
    scene->registerCreator(NameId("scene_test_kind"), &makeMarked);
    EXPECT_EQ(scene->findCreator(NameId("scene_test_kind")), &makeMarked);

    const SceneNodeDesc desc = scenetest::fromXml(R"(<s>
        <scene_test_kind name="a"><object name="a1"/></scene_test_kind>
        <scene_test_unknown name="lost"><object name="never"/></scene_test_unknown>
        <object name="b" visible="false"/>
    </s>)");
    scenetest::LogCapture log;
    auto* holder = new cGameObject(NameId("holder"), &scene->root());
    holder->initFromDescription(desc);
    ASSERT_EQ(holder->children().size(), 2u);
    EXPECT_NE(dynamic_cast<cMarkedObject*>(holder->findChild(NameId("a"))), nullptr);
    EXPECT_NE(holder->findChildByPath(ObjectPath("a\\a1")), nullptr);
    EXPECT_FALSE(holder->findChild(NameId("b"))->isVisible());
    EXPECT_EQ(log.count("Not found creator : scene_test_unknown"), 1u);
}

TEST_F(SceneTest, SceneCameraIsTheFirstChildAndFitsTheView) {
    ASSERT_NE(scene->camera(), nullptr);
    EXPECT_EQ(scene->root().children().front(), scene->camera());
    EXPECT_EQ(scene->camera()->typeId(), NameId("camera"));

    // The design x range maps onto the viewport: x = 0.5 at the left edge, 1024.5 at the right.
    scene->resetCamera();
    const cGCamera& camera = scene->camera()->camera();
    const cMatrix vp = camera.view() * camera.projection();
    auto ndcX = [&](float x) {
        const cVec4 p = vec3Transform(cVec3{x, 0.0f, 0.0f}, vp);
        return p.x / p.w;
    };
    EXPECT_NEAR(ndcX(0.5f), -1.0f, 1e-5f);
    EXPECT_NEAR(ndcX(1024.5f), 1.0f, 1e-5f);

    // A narrower output that is not widescreen shifts the left edge by half the difference.
    cSceneDeviceHooks hooks;
    hooks.viewInfo = [](cSceneDeviceHooks::ViewInfo& v) { v.outputRight = 824; };
    cGameScene::setDeviceHooks(hooks);
    scene->resetCamera();
    const cMatrix shifted = camera.view() * camera.projection();
    const cVec4 p = vec3Transform(cVec3{100.5f, 0.0f, 0.0f}, shifted);
    EXPECT_NEAR(p.x / p.w, -1.0f, 1e-5f);
    cGameScene::setDeviceHooks(cSceneDeviceHooks());
    scene->resetCamera();
}

// An output of another aspect than the design's keeps the design in its middle, one unit to a
// pixel, unless the device lays the picture out wide itself (then the viewport is the design's).
TEST_F(SceneTest, TheDesignStaysInTheMiddleOfAnOutputOfAnotherSize) {
    struct Case {
        const char* what;
        cSceneDeviceHooks::ViewInfo view;
        float centreX, centreY;  // where the design's centre lands, in normalized device units
    };
    const Case cases[] = {
        {"the design size", {1024, 768, 1024, 768, 1024, 768, false}, 0.0f, 0.0f},
        {"a wider back buffer", {1365, 768, 1024, 768, 1365, 768, false}, 0.0f, 0.0f},
        {"a taller back buffer", {1024, 819, 1024, 768, 1024, 819, false}, 0.0f, 0.0f},
        // Laid out wide by the device: the view starts at the design's left edge.
        {"wide", {1365, 768, 1024, 768, 1365, 768, true}, 2.0f * 512.0f / 1365.0f - 1.0f, 0.0f},
    };
    static cSceneDeviceHooks::ViewInfo current;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = c.view;
        cSceneDeviceHooks hooks;
        hooks.viewInfo = [](cSceneDeviceHooks::ViewInfo& v) { v = current; };
        cGameScene::setDeviceHooks(hooks);
        scene->resetCamera();
        const cGCamera& camera = scene->camera()->camera();
        const cVec4 p = vec3Transform(cVec3{512.5f, 383.5f, 0.0f}, camera.view() * camera.projection());
        EXPECT_NEAR(p.x / p.w, c.centreX, 1e-4f);
        EXPECT_NEAR(p.y / p.w, c.centreY, 1e-4f);
        // One design unit is one pixel of the view.
        const cVec4 q = vec3Transform(cVec3{513.5f, 384.5f, 0.0f}, camera.view() * camera.projection());
        EXPECT_NEAR((q.x - p.x) / p.w * c.view.viewportWidth / 2.0f, 1.0f, 1e-3f);
        EXPECT_NEAR((q.y - p.y) / p.w * c.view.viewportHeight / 2.0f, 1.0f, 1e-3f);
    }
    cGameScene::setDeviceHooks(cSceneDeviceHooks());
    scene->resetCamera();
}

// A hook the scene needs and nobody installed is logged once, by name, and the scene goes on as
// without it.
TEST_F(SceneTest, AHookLeftOutIsLoggedOnceByName) {
    struct Case {
        const char* hook;
        void (*leaveOut)();
        // What the scene does that needs the hook; done twice.
        std::function<void()> use;
    } cases[] = {
        {"cSceneDeviceHooks::clearDepth",
         [] {
             cSceneDeviceHooks hooks = cGameScene::deviceHooks();
             hooks.clearDepth = nullptr;
             cGameScene::setDeviceHooks(hooks);
         },
         [this] { scene->render(); }},
        {"cSceneDeviceHooks::viewInfo", [] { cGameScene::setDeviceHooks(cSceneDeviceHooks()); },
         [this] { scene->resetCamera(); }},
        {"cMotionSupport::create", [] { cGameObject::setMotionSupport(cMotionSupport()); },
         [this] { drawable("moving", 0, 0.0f)->properties().find("motion")->setString("a.b"); }},
        {"cGameObject::CollisionLoader", [] { cGameObject::setCollisionLoader(nullptr); },
         [this] { drawable("solid", 0, 0.0f)->properties().find("collision")->setString("a.b"); }},
    };
    const cMotionSupport savedMotion = cGameObject::motionSupport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        drawable("a", 1, 0.0f);
        drawable("b", 2, 0.0f);  // a second sort key: the depth is cleared between them
        c.leaveOut();
        forgetMissingHookReports();
        LogCapture log;
        c.use();
        c.use();
        EXPECT_EQ(log.count(std::string("No hook ") + c.hook + " was installed"), 1u) << "logged once";
        EXPECT_EQ(log.count("No hook "), 1u) << "no other hook reported";
        cGameScene::setDeviceHooks(cSceneDeviceHooks());
        cGameObject::setMotionSupport(savedMotion);
    }
}

