// The loading window of loader tasks: a task asked to show it shows it when it is hidden and closes
// it when the task goes; a task not asked to show it never touches it; a window already hiding is
// left alone.
#include <gtest/gtest.h>

#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cSceneWindow.h"

namespace {

class cNothingLoader : public cSceneLoaderBase {
public:
    explicit cNothingLoader(bool showLoading) : cSceneLoaderBase(showLoading) {}
    bool step() override { return false; }
};

}  // namespace

TEST(LoadingWindow, TasksShowAndCloseTheLoadingWindow) {
    struct Case {
        const char* name;
        bool showLoading;
        u32 before;      // the window's state when the task is made
        u32 whileTask;   // its state while the task exists
        u32 afterTask;   // its state once the task has gone
    };
    const Case cases[] = {
        {"shown and closed", true, cSceneWindow::kHidden, cSceneWindow::kShowing, cSceneWindow::kHiding},
        {"not asked: a hidden window stays hidden", false, cSceneWindow::kHidden, cSceneWindow::kHidden,
         cSceneWindow::kHidden},
        {"not asked: a window up stays up", false, cSceneWindow::kShown, cSceneWindow::kShown,
         cSceneWindow::kShown},
        {"already up: not shown again, closed at the end", true, cSceneWindow::kShown, cSceneWindow::kShown,
         cSceneWindow::kHiding},
        {"hiding: left hiding", true, cSceneWindow::kHiding, cSceneWindow::kHiding, cSceneWindow::kHiding},
    };
    cGameScene* scene = cGameScene::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new cSceneWindow(NameId("loading"), &scene->root());
        window->setState(c.before);
        cSceneLoaderBase::setLoadingWindow(window);
        auto* task = new cNothingLoader(c.showLoading);
        EXPECT_EQ(window->state(), c.whileTask);
        delete task;
        EXPECT_EQ(window->state(), c.afterTask);
        cSceneLoaderBase::setLoadingWindow(nullptr);
        delete window;
    }
    // Without a loading window a task runs and goes as before.
    auto* task = new cNothingLoader(true);
    task->start();
    EXPECT_TRUE(cSceneLoaderBase::waitForAll(5000));
}
