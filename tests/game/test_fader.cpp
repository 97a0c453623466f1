// The fader: it goes down only when a close was asked for and the time of "standby" and "fadeout"
// has run out (strictly below zero); without a black screen it counts its two seconds.
#include <gtest/gtest.h>

#include "game/cFader.h"
#include "support/WindowTestKit.h"

namespace {

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowtest::registerAnimatedType();
        m_scenes.add("fader_test_black", R"(<s>
            <window_test_anim name="screen" marker="black">
              <animation name="standby" speed="0.5"/><animation name="fadeout" speed="0.25"/>
            </window_test_anim></s>)");
    }
    void TearDown() override { windowtest::clearScene(); }

    // Updates in steps of dt until the fader starts hiding; the number of steps, or -1 after limit.
    static int stepsUntilHiding(cGameObject& holder, cFader& fader, float dt, int limit) {
        for (int step = 1; step <= limit; ++step) {
            holder.update(dt);
            if (fader.state() == cSceneWindow::kHiding || fader.state() == cSceneWindow::kHidden) return step;
        }
        return -1;
    }

    windowtest::SceneDescriptions m_scenes;
};

TEST_F(FaderTest, ACloseRightAfterShowWaitsForStandbyAndFadeout) {
    cGameObject holder(NameId("holder"), nullptr);
    auto* fader = new cFader(NameId("fader_test_black"), &holder);
    ASSERT_NE(fader->black(), nullptr);
    EXPECT_EQ(fader->sortKey(), 2000);
    EXPECT_EQ(fader->black()->sortKey(), 2000);
    EXPECT_FALSE(fader->isVisible()) << "hidden after construction";

    fader->show();
    EXPECT_FLOAT_EQ(fader->timer(), 0.5f) << "the timer starts at the length of standby";
    fader->close();
    EXPECT_TRUE(fader->closeRequested());
    EXPECT_NE(fader->state(), cSceneWindow::kHiding) << "close only records the request";
    // Steps of 1/8 s: standby ends after 4, fadeout adds 0.25 s; after 6 the timer is exactly 0,
    // which is not yet below zero, so the seventh step closes.
    EXPECT_EQ(stepsUntilHiding(holder, *fader, 0.125f, 20), 7);
    auto* controller = &static_cast<windowtest::cAnimatedObject*>(fader->black())->controller;
    EXPECT_EQ(controller->plays["standby"], 1);
    EXPECT_EQ(controller->plays["fadeout"], 1);
}

TEST_F(FaderTest, WithoutACloseRequestItStaysUp) {
    cGameObject holder(NameId("holder"), nullptr);
    auto* fader = new cFader(NameId("fader_test_black"), &holder);
    fader->show();
    EXPECT_EQ(stepsUntilHiding(holder, *fader, 0.25f, 40), -1);
    EXPECT_EQ(fader->state(), cSceneWindow::kShown) << "the shown state never ends by itself";
    // A request made long after the fade has run closes at the next step.
    fader->close();
    EXPECT_EQ(stepsUntilHiding(holder, *fader, 0.25f, 1), 1);
}

TEST_F(FaderTest, ShowingAgainClearsAnOldRequestAndRestartsStandby) {
    cGameObject holder(NameId("holder"), nullptr);
    auto* fader = new cFader(NameId("fader_test_black"), &holder);
    fader->show();
    fader->close();
    holder.update(0.25f);
    fader->show();
    EXPECT_FALSE(fader->closeRequested());
    EXPECT_FLOAT_EQ(fader->timer(), 0.5f);
    EXPECT_EQ(stepsUntilHiding(holder, *fader, 0.25f, 20), -1);
}

TEST_F(FaderTest, WithoutABlackScreenItCountsTwoSeconds) {
    cGameObject holder(NameId("holder"), nullptr);
    auto* fader = new cFader(NameId("fader_test_no_such_scene"), &holder);
    EXPECT_EQ(fader->black(), nullptr);
    fader->show();
    fader->close();
    // Half-second steps: 2.0 s reach exactly zero after 4 (still up); the fifth closes.
    EXPECT_EQ(stepsUntilHiding(holder, *fader, 0.5f, 20), 5);
}

}  // namespace
