// The tooltip: the pointer side it takes near the screen edges (lb, rb, rt), its display time, its
// closing when the pointer leaves the described object or a modal window takes the input from it,
// and the newest tooltip being the current one.
#include <gtest/gtest.h>

#include "game/cTextFrame.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cFrame.h"
#include "support/WindowTestKit.h"

namespace {

class TextFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedViewport = cDirectGraphics::currentViewport();
        cDirectGraphics::setViewport(DeviceViewport{0, 0, 1024, 768, 0.0f, 1.0f});
        m_scenes.add("text_frame", R"(<s>
            <object name="left" marker="*"><frame name="frame" marker="*"/></object>
            <object name="right" marker="*"/>
            </s>)");
        m_holder = new cGameObject(NameId("holder"), &cGameScene::instance()->root());
        m_hover = new cGameObject(NameId("described"), m_holder);
        m_hover->transform().collision().setLocalBox(cBox({-50.0f, -50.0f, -50.0f}, {50.0f, 50.0f, 50.0f}));
        pointAt(0.0f, 0.0f);
    }
    void TearDown() override {
        windowtest::clearScene();
        cDirectGraphics::setViewport(m_savedViewport);
    }

    // The pointer (the scene's pick ray) at x, y in world units.
    static void pointAt(float x, float y) {
        cRay& ray = cGameScene::instance()->pickRay();
        ray.origin = {x, y, -1800.0f};
        ray.direction = {0.0f, 0.0f, 3600.0f};
    }

    // A tooltip under the holder, shown and laid out at once.
    cTextFrame* makeShown(cGameObject* hover, float seconds) {
        auto* tooltip = new cTextFrame(NameId("text_frame"), m_holder);
        // A frame takes its size from its text; without a font the test gives it one.
        if (tooltip->frame()) tooltip->frame()->setSize({200.0f, 40.0f});
        tooltip->show();
        tooltip->preInput();
        tooltip->showText(u"A brass key", hover, seconds);
        return tooltip;
    }

    DeviceViewport m_savedViewport{};
    windowtest::SceneDescriptions m_scenes;
    cGameObject* m_holder = nullptr;
    cGameObject* m_hover = nullptr;
};

TEST_F(TextFrameTest, TheSideFollowsTheScreenEdges) {
    struct Case {
        float x, y;
        const char* code;
        bool rightTail;
    };
    // The frame is 200 x 40 and the view 1024 x 768.
    const Case cases[] = {
        {100.0f, 100.0f, "lb", false},
        {900.0f, 100.0f, "rb", true},   // 900 + 200 passes the right edge
        {900.0f, 740.0f, "rt", true},   // and 740 + 40 the bottom one
        {824.0f, 728.0f, "lb", false},  // exactly at both edges still fits
        {100.0f, 740.0f, "lt", false},
    };
    for (const Case& c : cases) {
        pointAt(c.x, c.y);
        cTextFrame* tooltip = makeShown(nullptr, 5.0f);
        ASSERT_NE(tooltip->frame(), nullptr);
        EXPECT_EQ(tooltip->alignment(), c.code) << c.x << ", " << c.y;
        EXPECT_EQ(tooltip->tail(), c.rightTail ? tooltip->rightTail() : tooltip->leftTail()) << c.code;
        EXPECT_TRUE(tooltip->tail()->isVisible());
        cGameObject* other = c.rightTail ? tooltip->leftTail() : tooltip->rightTail();
        EXPECT_FALSE(other->isVisible()) << "only the tail in use shows";
        const cVec3 at = tooltip->tail()->transform().world().row3();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
        EXPECT_FLOAT_EQ(at.z, -1500.0f);
        delete tooltip;
    }
}

TEST_F(TextFrameTest, TheFrameMovesUnderTheTailInUse) {
    pointAt(900.0f, 100.0f);
    cTextFrame* tooltip = makeShown(nullptr, 5.0f);
    cGameScene::instance()->update(0.0f);  // the queued move
    EXPECT_EQ(tooltip->frame()->parent(), tooltip->rightTail());
    pointAt(100.0f, 100.0f);
    tooltip->preInput();
    tooltip->update(0.0f);
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(tooltip->frame()->parent(), tooltip->leftTail());
    EXPECT_EQ(tooltip->alignment(), "lb");
    EXPECT_FALSE(tooltip->rightTail()->isVisible());
}

TEST_F(TextFrameTest, ItClosesWhenItsTimeIsOverEvenOverItsObject) {
    cTextFrame* tooltip = makeShown(m_hover, 2.5f);
    tooltip->update(0.0f);  // no "appear": shown at once
    ASSERT_EQ(tooltip->state(), cSceneWindow::kShown);
    for (int i = 0; i < 24; ++i) tooltip->update(0.1f);
    EXPECT_EQ(tooltip->state(), cSceneWindow::kShown) << "2.4 s of 2.5 s";
    tooltip->update(0.2f);
    EXPECT_NE(tooltip->state(), cSceneWindow::kShown) << "the display time is over";
    EXPECT_TRUE(tooltip->deleteAfterHide);
}

TEST_F(TextFrameTest, LeavingTheObjectClosesItAtOnce) {
    pointAt(10.0f, 10.0f);
    cTextFrame* tooltip = makeShown(m_hover, 10.0f);
    for (int i = 0; i < 5; ++i) tooltip->update(0.1f);
    ASSERT_EQ(tooltip->state(), cSceneWindow::kShown) << "the pointer still over the object";
    pointAt(300.0f, 300.0f);
    tooltip->preInput();
    tooltip->update(0.01f);
    EXPECT_NE(tooltip->state(), cSceneWindow::kShown) << "9.5 s were left, but the pointer left";
}

// A window that takes the input over the described object (the travel map opened by the very button
// the tooltip describes) leaves the pointer on the object but out of its reach: the tooltip goes.
// Over an object inside that window it stays.
TEST_F(TextFrameTest, AModalWindowOutsideTheObjectClosesItAndOneAroundItDoesNot) {
    auto* cover = new cGameObject(NameId("cover"), &cGameScene::instance()->root());
    struct Case {
        const char* modal;
        cGameObject* window;
        bool stays;
    };
    const Case cases[] = {{"another window", cover, false},
                          {"the object's own window", m_holder, true},
                          {"the object itself", m_hover, true}};
    for (const Case& c : cases) {
        pointAt(10.0f, 10.0f);
        cTextFrame* tooltip = makeShown(m_hover, 10.0f);
        tooltip->update(0.1f);
        ASSERT_EQ(tooltip->state(), cSceneWindow::kShown) << c.modal;
        cGameScene::instance()->pushModal(c.window);
        tooltip->preInput();
        tooltip->update(0.01f);
        EXPECT_EQ(tooltip->state() == cSceneWindow::kShown, c.stays) << c.modal;
        cGameScene::instance()->removeModal(c.window);
        delete tooltip;
    }
}

TEST_F(TextFrameTest, TheNewestTooltipIsCurrentAndTheOlderOneCloses) {
    cTextFrame* first = makeShown(nullptr, 10.0f);
    first->update(0.0f);
    ASSERT_EQ(cTextFrame::current(), first);
    cTextFrame* second = makeShown(nullptr, 10.0f);
    EXPECT_EQ(cTextFrame::current(), second);
    first->update(0.1f);
    EXPECT_NE(first->state(), cSceneWindow::kShown);
    delete second;
    EXPECT_EQ(cTextFrame::current(), nullptr);
}

TEST_F(TextFrameTest, AnEmptyTextIdClosesTheTooltip) {
    cTextFrame* tooltip = makeShown(nullptr, 10.0f);
    tooltip->update(0.0f);
    ASSERT_EQ(tooltip->state(), cSceneWindow::kShown);
    tooltip->showTextId(NamePath(), m_hover, 3.0f);
    EXPECT_EQ(tooltip->hoverTarget(), m_hover);
    EXPECT_NE(tooltip->state(), cSceneWindow::kShown);
}

}  // namespace
