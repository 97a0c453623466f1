// A window holder over a window's whole life: built on the first show, shown again while it lives,
// forgotten when the window deletes itself after hiding, and built afresh by the next show.
#include <gtest/gtest.h>

#include "game/cWindowHolder.h"
#include "scene/cCameraObject.h"
#include "scene/cSceneWindow.h"
#include "support/WindowTestKit.h"

namespace {

int g_built = 0;

// A window that hides for 0.2 s and then deletes itself, as the screens' windows do.
cSceneWindow* buildScreen(const NameId& name) {
    ++g_built;
    auto* window = new cSceneWindow(name, nullptr);
    initFromSceneDescription(*window, name);
    window->deleteAfterHide = true;
    return window;
}

struct Shown {
    int count = 0;
    cGameObject* last = nullptr;
    void onShown(cGameObject* window) {
        ++count;
        last = window;
    }
};

TEST(WindowHolderLifecycle, AHolderBuildsItsWindowOnceAndForgetsItWhenItDeletesItself) {
    windowtest::registerAnimatedType();
    windowtest::clearScene();
    windowtest::SceneDescriptions scenes;
    scenes.add("holder_screen", R"(<s><window_test_anim name="look">
        <animation name="disappear" speed="0.2"/></window_test_anim></s>)");
    cGameScene* scene = cGameScene::instance();
    g_built = 0;
    Shown shown;
    {
        cWindowHolder holder;
        holder.setup(NameId("holder_screen"), scene->camera(), false);
        holder.setCreator(&buildScreen);
        holder.setCreatedCallbacks(cSharedPtr<cDelegateBase>(),
                                   cSharedPtr<cDelegateBase>(makeDelegate(&shown, &Shown::onShown)));

        holder.open();
        scene->update(0.1f);
        cSceneWindow* first = holder.window();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->parent(), scene->camera());
        holder.open();
        EXPECT_EQ(holder.window(), first);
        EXPECT_EQ(g_built, 1) << "a living window is shown again, not rebuilt";
        EXPECT_EQ(shown.count, 2);

        first->close();
        for (int i = 0; i < 5 && holder.window(); ++i) scene->update(0.1f);
        EXPECT_EQ(holder.window(), nullptr) << "the window deleted itself after hiding";
        for (cGameObject* child : scene->camera()->children()) EXPECT_NE(child->name(), NameId("holder_screen"));

        holder.open();
        scene->update(0.1f);
        ASSERT_NE(holder.window(), nullptr);
        EXPECT_EQ(g_built, 2) << "the next show builds a fresh window";
        EXPECT_EQ(shown.last, holder.window());
        EXPECT_EQ(holder.window()->state(), cSceneWindow::kShown);
    }
    // The holder's end takes its window along.
    for (cGameObject* child : scene->camera()->children()) EXPECT_NE(child->name(), NameId("holder_screen"));
    windowtest::clearScene();
}

}  // namespace
