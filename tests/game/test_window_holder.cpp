// Window holders: one window however often it is opened, the created callbacks, forgetting a window
// deleted elsewhere, deleting the window on destruction, and a window built by a loader task.
#include <gtest/gtest.h>

#include "game/cGameLocation.h"
#include "game/cLocationLoader.h"
#include "game/cWindowHolder.h"
#include "scene/cSceneLoaderBase.h"
#include "support/WindowTestKit.h"

namespace {

// Keeps separate counters so a test can tell the creation callback from the one run on every open.
// Both overwrite lastWindow, so it names the window of whichever ran last. Delegates hold this
// object's address, so it is declared before the holder and outlives it.
struct CallbackCounts {
    int first = 0;
    int second = 0;
    cGameObject* lastWindow = nullptr;
    void onFirst(cGameObject* window) {
        ++first;
        lastWindow = window;
    }
    void onSecond(cGameObject* window) {
        ++second;
        lastWindow = window;
    }
};

cSceneWindow* makeWindow(const NameId& name) { return new cSceneWindow(name, nullptr); }

class WindowHolderTest : public ::testing::Test {
protected:
    // Runs after the test body, when its local holders have already been destroyed.
    void TearDown() override { windowtest::clearScene(); }
    static cGameObject& root() { return cGameScene::instance()->root(); }
};

TEST_F(WindowHolderTest, OpeningTwiceGivesOneWindowAndADeletedOneIsBuiltAgain) {
    CallbackCounts counts;
    cWindowHolder holder;
    holder.setup(NameId("holder_test_diary"), &root(), false);
    holder.setCreator(&makeWindow);
    holder.setCreatedCallbacks(cSharedPtr<cDelegateBase>(makeDelegate(&counts, &CallbackCounts::onFirst)),
                               cSharedPtr<cDelegateBase>(makeDelegate(&counts, &CallbackCounts::onSecond)));

    // Taken as a baseline because the root may already have children; only the difference of one
    // counts.
    const size_t childrenBefore = root().children().size();
    holder.open();
    cSceneWindow* window = holder.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->state(), cSceneWindow::kShowing);
    EXPECT_EQ(window->parent(), nullptr) << "attached at the next scene update";
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(window->parent(), &root());

    window->close();
    // The closed window is reused, so the second count goes from 1 to 2 while the first stays at
    // 1.
    holder.open();
    EXPECT_EQ(holder.window(), window) << "the same window is shown again";
    EXPECT_EQ(window->state(), cSceneWindow::kShowing);
    EXPECT_EQ(counts.first, 1) << "the first callback only at creation";
    EXPECT_EQ(counts.second, 2) << "the second callback on every open";
    EXPECT_EQ(root().children().size(), childrenBefore + 1) << "one window";

    // The holder still refers to this window, so it has to notice the deletion; otherwise the next
    // open would show freed memory.
    delete window;
    EXPECT_EQ(holder.window(), nullptr) << "a window deleted elsewhere is forgotten";
    holder.open();
    ASSERT_NE(holder.window(), nullptr);
    EXPECT_NE(counts.lastWindow, nullptr);
    // The count going from 1 to 2 proves a new build; comparing pointers could not, as the new
    // window may get the old address.
    EXPECT_EQ(counts.first, 2);
    cGameScene::instance()->update(0.0f);
}

TEST_F(WindowHolderTest, TheHolderDeletesItsWindowEvenInTheScene) {
    cGameObject* window = nullptr;
    {
        cWindowHolder holder;
        holder.setup(NameId("holder_test_note"), &root(), false);
        holder.setCreator(&makeWindow);
        holder.open();
        cGameScene::instance()->update(0.0f);
        // Kept beyond the inner scope only to compare addresses; after the holder is gone it must
        // not be dereferenced.
        window = holder.window();
        ASSERT_EQ(window->parent(), &root());
    }
    for (cGameObject* child : root().children()) EXPECT_NE(child, window);
}

TEST_F(WindowHolderTest, WithoutAWindowClassOpeningIsLoggedOnce) {
    scenetest::LogCapture log;
    cWindowHolder holder;
    holder.setup(NameId("holder_test_menu"), &root(), true);
    // Neither a creator nor a loader was set, so both opens fail, yet only one message is
    // expected.
    holder.open();
    holder.open();
    EXPECT_EQ(holder.window(), nullptr);
    EXPECT_EQ(log.count("'holder_test_menu' is missing"), 1u);
}

TEST_F(WindowHolderTest, ALoaderBuildsTheWindowAwayFromTheMainThreadAndShowsIt) {
    windowtest::SceneDescriptions scenes;
    scenes.add("holder_test_room", R"(<s><object name="background"/></s>)");
    CallbackCounts counts;
    cWindowHolder holder;
    holder.setup(NameId("holder_test_room"), &root(), true);
    // The task reports back through a delegate bound to the holder, so the holder must stay alive
    // until the task has finished.
    holder.setLoader([](cWindowHolder& h) {
        new cLocationLoader(h.sceneName(), h.parent(),
                            cSharedPtr<cDelegateBase>(makeDelegate(&h, &cWindowHolder::onWindowCreated)), h.loaderFlag());
    });
    holder.setCreatedCallbacks(cSharedPtr<cDelegateBase>(makeDelegate(&counts, &CallbackCounts::onFirst)),
                               cSharedPtr<cDelegateBase>());
    holder.open();
    EXPECT_EQ(holder.window(), nullptr) << "no window until the task has handed it over";
    // Stops the test on a timeout, before the window is read.
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    cGameScene::instance()->update(0.0f);
    // The cast gives null both for no window and for one of another class, so the next check
    // covers both.
    auto* room = dynamic_cast<cGameLocation*>(holder.window());
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->isBuilt());
    EXPECT_EQ(room->parent(), &root());
    EXPECT_EQ(counts.first, 1);
    EXPECT_TRUE(room->isVisible()) << "the hand-over shows the window";
    EXPECT_NE(room->state(), cSceneWindow::kHidden);
}

}  // namespace
