// The diary button: its looks through animations (mouse_over forwards in and backwards out), the
// hover tooltip opened once per hover and never over another tooltip, and the shake that holds the
// looks until it ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "game/cTextFrame.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "screens/ScreenFrame.h"
#include "screens/cDiaryButton.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

class DiaryButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetInput();
        registerAnimatedType();
        clearScene();
        cTextManager::instance()->addTable(
            {cTextRecord{NameId("default"), NameId("default"), NameId("use_diary"), u"Open the diary"}});
        button = new cDiaryButton(NameId("note"), &cGameScene::instance()->root());
        look = new cAnimatedObject(NameId("look"), button);
        for (const auto& [anim, seconds] : {std::pair{"normal", 0.2f}, {"mouse_over", 0.5f}, {"shake", 0.5f}, {"unshake", 0.1f}})
            look->controller.setSpeed(NameId(anim), seconds);
        button->transform().collision().setLocalBox(cBox({-50.0f, -20.0f, -1.0f}, {50.0f, 20.0f, 1.0f}));
        button->refresh(true, true);
        button->onLoaded();
    }
    void TearDown() override {
        clearScene();
        screentest::clearInput();
    }

    // One frame with the pointer on or off the button (and the left button held or not).
    void frame(bool over, bool held = false, float dt = 0.05f) {
        inputtest::sendButton(SDL_BUTTON_LEFT, held);
        cWin32Input::instance()->update(dt);
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{over ? 0.0f : 500.0f, 0.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
        button->handleInput();
        button->update(dt);
    }
    int plays(const char* anim) { return look->controller.plays[anim]; }

    cDiaryButton* button = nullptr;
    cAnimatedObject* look = nullptr;
};

TEST_F(DiaryButtonTest, TheTooltipOpensOncePerHover) {
    EXPECT_EQ(plays("normal"), 1);
    frame(true);
    EXPECT_EQ(plays("mouse_over"), 1);
    cTextFrame* tooltip = cTextFrame::current();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(button->tooltipShown());

    // Off and on again while the tooltip is still there: no second one.
    frame(false);
    frame(true);
    EXPECT_EQ(cTextFrame::current(), tooltip);
    // Leaving the button goes back through mouse_over, not "normal".
    frame(false);
    EXPECT_EQ(plays("normal"), 1);

    // Once the tooltip is gone and the pointer has left, the next hover opens a new one.
    cGameScene::instance()->update(0.0f);  // it joins the camera, where it was queued
    delete tooltip;
    ASSERT_EQ(cTextFrame::current(), nullptr);
    frame(true);
    frame(false);
    EXPECT_FALSE(button->tooltipShown());
    frame(true);
    EXPECT_NE(cTextFrame::current(), nullptr);
    EXPECT_TRUE(button->tooltipShown());
}

TEST_F(DiaryButtonTest, AnotherTooltipOnScreenKeepsThisOneAway) {
    auto* other = new cTextFrame(NameId("text_frame"), &cGameScene::instance()->root());
    frame(true);
    frame(true);
    EXPECT_EQ(cTextFrame::current(), other);
    EXPECT_FALSE(button->tooltipShown());
}

TEST_F(DiaryButtonTest, TheShakeHoldsTheLooksUntilItEnds) {
    button->animations().play(NameId("shake"));
    frame(true);
    EXPECT_EQ(plays("mouse_over"), 0);
    // Pressed during the shake and held: when the shake ends, the pressed look is "unshake".
    frame(true, true);
    EXPECT_EQ(plays("unshake"), 0);
    for (int i = 0; i < 12; ++i) frame(true, true);
    EXPECT_FALSE(button->animations().isPlaying(NameId("shake")));
    EXPECT_EQ(plays("unshake"), 1);
    EXPECT_EQ(plays("mouse_over"), 0);

    // A shake that ends while the pointer is away catches up with the normal look.
    frame(false);
    const int normal = plays("normal");
    button->animations().play(NameId("shake"));
    for (int i = 0; i < 12; ++i) frame(false);
    EXPECT_EQ(plays("normal"), normal + 1);
}

}  // namespace
