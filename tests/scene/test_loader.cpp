// Loader tasks: a tree built on a worker thread joins the scene at the next update, the loading flag
// covers the task's whole life, and stopping every thread while a task runs is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "support/SceneTestKit.h"

namespace {

struct Handover {
    cGameObject* received = nullptr;
    bool attachedWhenCalled = false;
    void onDone(cGameObject* object) {
        received = object;
        attachedWhenCalled = object->parent() == &cGameScene::instance()->root();
    }
};

// Builds a small tree from a description and queues it; optionally waits for a go first.
class cTreeLoader : public cSceneLoaderBase {
public:
    cTreeLoader(Handover* handover, std::atomic<bool>* go)
        : cSceneLoaderBase(false), m_handover(handover), m_go(go) {}
    bool step() override {
        while (m_go && !m_go->load() && !isStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const SceneNodeDesc desc = scenetest::fromXml(
            R"(<s><object name="a"><object name="a1"/></object><object name="b"/></s>)");
        auto* object = new cGameObject(NameId("loaded"), nullptr);
        object->initFromDescription(desc);
        cGameScene::instance()->queueAttach(object, &cGameScene::instance()->root(),
                                            cSharedPtr<cDelegateBase>(makeDelegate(m_handover, &Handover::onDone)));
        return false;
    }

private:
    Handover* m_handover;
    std::atomic<bool>* m_go;
};

}  // namespace

TEST(SceneLoader, HandsATreeToTheSceneAtTheNextUpdate) {
    cGameScene* scene = cGameScene::instance();
    const size_t threadsBefore = cThread::count();
    Handover handover;
    std::atomic<bool> go{false};
    auto* task = new cTreeLoader(&handover, &go);
    EXPECT_TRUE(cSceneLoaderBase::isLoading());
    EXPECT_EQ(cThread::count(), threadsBefore + 1);
    task->start();
    go = true;
    // Once the flag is clear the task is gone and has left the thread list.
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    EXPECT_EQ(cThread::count(), threadsBefore);

    // Built and queued, but not in the tree before the update.
    EXPECT_EQ(scene->root().findChild(NameId("loaded")), nullptr);
    EXPECT_EQ(handover.received, nullptr);
    scene->update(0.0f);
    cGameObject* loaded = scene->root().findChild(NameId("loaded"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(handover.received, loaded);
    EXPECT_TRUE(handover.attachedWhenCalled);
    EXPECT_NE(loaded->findChildByPath(ObjectPath("a\\a1")), nullptr);
    // Refreshed in the same update: really visible under the root.
    EXPECT_TRUE(loaded->findChildByPath(ObjectPath("a\\a1"))->isReallyVisible());
    delete loaded;
}

TEST(SceneLoader, StoppingAllThreadsWhileTasksRunIsSafe) {
    // Many tasks finish and free themselves while the main thread stops every listed thread, as the
    // frame loop does at quit; under the sanitizers a touch of a freed task fails the run.
    cGameScene* scene = cGameScene::instance();
    std::vector<Handover> handovers(16);
    for (int round = 0; round < 4; ++round) {
        std::atomic<bool> go{false};
        for (int i = 0; i < 4; ++i) (new cTreeLoader(&handovers[round * 4 + i], &go))->start();
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(round));
            go = true;
        });
        cThread::stopAll();
        release.join();
        ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    }
    EXPECT_EQ(cSceneLoaderBase::liveTasks(), 0);
    scene->update(0.0f);
    for (size_t i = scene->root().children().size(); i-- > 0;) {
        cGameObject* child = scene->root().children()[i];
        if (child->name() == NameId("loaded")) delete child;
    }
}

TEST(SceneLoader, ATaskNeverStartedLowersTheFlagWhenDeleted) {
    Handover handover;
    auto* task = new cTreeLoader(&handover, nullptr);
    EXPECT_TRUE(cSceneLoaderBase::isLoading());
    delete task;
    EXPECT_FALSE(cSceneLoaderBase::isLoading());
}
