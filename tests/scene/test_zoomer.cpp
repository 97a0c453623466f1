// The zoomer: a double click zooms in on the clicked point and out again, dragging pans within the
// limits of the scale, zoomTo pans only to points out of view, resetZoom during a zoom-in follows
// it, and every callback runs once, in order; input is ignored while animating or when refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/cGameScene.h"
#include "scene/cZoomer.h"
#include "support/SceneTestKit.h"

namespace {

// A callback that writes its label when it runs.
struct Callback {
    std::string label;
    std::vector<std::string>* log;
    void onDone(cGameObject*) { log->push_back(label); }
};

class Refusing : public cZoomListener {
public:
    bool onZoomRequest() override {
        ++asked;
        return allow;
    }
    bool allow = false;
    int asked = 0;
};

class ZoomerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zoomer = new cZoomer(NameId("zoomer"), &scene->root());
        step(0.0f);  // the first update ends the construction's empty animation
    }
    void TearDown() override { delete zoomer; }

    void step(float dt) { scene->update(dt); }
    // Runs updates of 1/60 s for the given time.
    void run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += 1.0f / 60.0f) step(1.0f / 60.0f);
    }
    cSharedPtr<cDelegateBase> callback(const std::string& label) {
        callbacks.push_back(std::make_unique<Callback>(Callback{label, &log}));
        return cSharedPtr<cDelegateBase>(makeDelegate(callbacks.back().get(), &Callback::onDone));
    }
    // Where a point of the content is in the world now.
    cVec3 worldOf(const cVec3& local) { return vec3TransformPoint(local, zoomer->transform().world()); }
    void doubleClick(const cVec3& at) { zoomer->handlePointer(at, true, true, true); }
    void drag(const cVec3& from, const cVec3& to) {
        zoomer->handlePointer(from, false, true, true);
        zoomer->handlePointer(to, false, false, true);
        zoomer->handlePointer(to, false, false, false);
        step(0.0f);
    }

    cGameScene* scene = cGameScene::instance();
    cZoomer* zoomer = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Callback>> callbacks;
};

void expectNear(const cVec3& actual, const cVec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

}  // namespace

TEST_F(ZoomerTest, StartsAtTheFullView) {
    EXPECT_TRUE(zoomer->atHome());
    EXPECT_FALSE(zoomer->isAnimating());
    expectNear(zoomer->scale(), cZoomer::kBaseScale, "scale");
    // The 1024 x 768 content fills the 480 x 320 view.
    expectNear(worldOf({1024.0f, 768.0f, 0.0f}), {480.0f, 320.0f, 0.0f}, "far corner");
}

TEST_F(ZoomerTest, DoubleClickZoomsOnThePointAndBackIgnoringInputMeanwhile) {
    doubleClick({240.0f, 160.0f, 0.0f});  // the centre of the full view: content (512, 384)
    EXPECT_TRUE(zoomer->isAnimating());
    run(0.125f);
    const cVec3 halfway = zoomer->scale();
    EXPECT_GT(halfway.x, cZoomer::kBaseScale.x);
    EXPECT_LT(halfway.x, 1.0f);
    doubleClick({10.0f, 10.0f, 0.0f});  // ignored: still animating
    run(0.125f);
    step(0.0f);
    EXPECT_FALSE(zoomer->isAnimating());
    EXPECT_FALSE(zoomer->atHome());
    expectNear(zoomer->scale(), cZoomer::kZoomScale, "zoomed scale");
    expectNear(worldOf({512.0f, 384.0f, 0.0f}), {240.0f, 160.0f, 0.0f}, "clicked point at the view's centre");

    doubleClick({100.0f, 100.0f, 0.0f});
    run(0.25f);
    step(0.0f);
    EXPECT_TRUE(zoomer->atHome());
    expectNear(zoomer->scale(), cZoomer::kBaseScale, "scale after zooming out");
    expectNear(zoomer->translation(), {0.0f, 0.0f, 0.0f}, "translation after zooming out");
}

TEST_F(ZoomerTest, DraggingPansWithinTheLimitsOnlyWhileZoomed) {
    const cVec2 limits = cZoomer::panLimits(cZoomer::kZoomScale);
    EXPECT_NEAR(limits.x, 544.0f, 0.01f);
    EXPECT_NEAR(limits.y, 448.0f, 0.01f);
    const cVec2 none = cZoomer::panLimits(cZoomer::kBaseScale);
    EXPECT_NEAR(none.x, 0.0f, 0.01f);
    EXPECT_NEAR(none.y, 0.0f, 0.01f);

    drag({100.0f, 100.0f, 0.0f}, {50.0f, 60.0f, 0.0f});
    expectNear(zoomer->translation(), {0.0f, 0.0f, 0.0f}, "no pan in the full view");

    doubleClick({240.0f, 160.0f, 0.0f});
    run(0.25f);
    step(0.0f);
    ASSERT_FALSE(zoomer->isAnimating());
    expectNear(zoomer->translation(), {-272.0f, -224.0f, 0.0f}, "after the zoom");
    struct Case {
        const char* name;
        cVec3 by;
        cVec3 expected;  // translation afterwards (cases run in order)
    };
    const Case cases[] = {
        {"inside the limits", {-100.0f, 50.0f, 0.0f}, {-372.0f, -174.0f, 0.0f}},
        {"beyond the left and bottom limits", {-1000.0f, -1000.0f, 0.0f}, {-544.0f, -448.0f, 0.0f}},
        {"beyond the right and top limits", {2000.0f, 2000.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"a drag moves in x and y only", {-10.0f, -20.0f, 99.0f}, {-10.0f, -20.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cVec3 from{300.0f, 300.0f, 0.0f};
        drag(from, from + c.by);
        expectNear(zoomer->translation(), c.expected, c.name);
        expectNear(worldOf({0.0f, 0.0f, 0.0f}), c.expected, "the matrix follows");
    }
}

TEST_F(ZoomerTest, ZoomToPansOnlyToPointsOutOfView) {
    EXPECT_TRUE(zoomer->resetZoom(callback("reset at home")));  // nothing to do
    // Content (1000, 700) is at the world point below in the full view.
    const cVec3 corner{1000.0f * cZoomer::kBaseScale.x, 700.0f * cZoomer::kBaseScale.y, 0.0f};
    EXPECT_FALSE(zoomer->zoomTo(corner, callback("zoom in")));
    run(0.25f);
    step(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"zoom in"});
    // The target (-760, -540) lies beyond the limits: the motion stops at them (y nearly: the limit
    // grows with the scale while the translation moves).
    EXPECT_NEAR(zoomer->translation().x, -544.0f, 0.01f);
    EXPECT_NEAR(zoomer->translation().y, -448.0f, 5.0f);

    // Content (300, 300) lies near (-244, -148): off screen, so a pan of 0.125 s brings it in.
    EXPECT_FALSE(zoomer->zoomTo(worldOf({300.0f, 300.0f, 0.0f}), callback("pan")));
    run(0.1f);
    EXPECT_EQ(log.size(), 1u);
    run(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"zoom in", "pan"}));
    expectNear(zoomer->translation(), {-60.0f, -140.0f, 0.0f}, "after the pan");
    expectNear(zoomer->scale(), cZoomer::kZoomScale, "the pan keeps the scale");

    // A point on screen needs nothing, and its callback never runs.
    EXPECT_TRUE(zoomer->zoomTo(worldOf({400.0f, 400.0f, 0.0f}), callback("visible")));
    run(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"zoom in", "pan"}));
}

TEST_F(ZoomerTest, ResetDuringAZoomInFollowsItAndRunsBothCallbacks) {
    struct Case {
        const char* name;
        float resetAfter;  // seconds into the zoom-in
    };
    const Case cases[] = {{"at once", 0.0f}, {"halfway", 0.125f}, {"just before the end", 0.23f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        ASSERT_TRUE(zoomer->atHome());
        EXPECT_FALSE(zoomer->zoomTo({240.0f, 160.0f, 0.0f}, callback("zoom in")));
        run(c.resetAfter);
        EXPECT_FALSE(zoomer->resetZoom(callback("reset")));
        EXPECT_FALSE(zoomer->resetZoom(callback("second reset")));
        run(0.26f - c.resetAfter);
        EXPECT_EQ(log, std::vector<std::string>{"zoom in"});
        EXPECT_TRUE(zoomer->isAnimating()) << "the zoom-out has started";
        EXPECT_TRUE(zoomer->atHome());
        run(0.26f);
        EXPECT_EQ(log, (std::vector<std::string>{"zoom in", "reset", "second reset"}));
        EXPECT_FALSE(zoomer->isAnimating());
        expectNear(zoomer->scale(), cZoomer::kBaseScale, "back at the full view");
        expectNear(zoomer->translation(), {0.0f, 0.0f, 0.0f}, "translation");
    }
}

TEST_F(ZoomerTest, AListenerThatRefusesKeepsTheInputAway) {
    Refusing listener;
    zoomer->zoomListener = &listener;
    doubleClick({240.0f, 160.0f, 0.0f});
    EXPECT_EQ(listener.asked, 1);
    EXPECT_FALSE(zoomer->isAnimating());
    listener.allow = true;
    doubleClick({240.0f, 160.0f, 0.0f});
    EXPECT_TRUE(zoomer->isAnimating());
    // The listener is asked first, even while animating.
    doubleClick({240.0f, 160.0f, 0.0f});
    EXPECT_EQ(listener.asked, 3);
    zoomer->zoomListener = nullptr;
}
