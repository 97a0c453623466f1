// Animation set tests: requests reach the controllers of a subtree, queries of the visible subtree,
// progress and length over several controllers, list order on removal, the current animation.
#include <gtest/gtest.h>

#include "scene/cGameObject.h"
#include "support/FakeControllerKit.h"

namespace {

// A controller that knows the animations given to it and plays them without advancing by itself.
class FakeController : public scenetest::ClockedFakeController {
public:
    explicit FakeController(std::initializer_list<const char*> animations) {
        for (const char* a : animations) m_lengths[NameId(a)] = 1.0f;
    }

    void setReversed(bool reversed) override { m_flags = reversed ? (m_flags | kReversed) : (m_flags & ~kReversed); }
    void play(const NameId& anim) override {
        if (!knows(anim)) return;
        m_current = anim;
        m_time = 0.0f;
        m_flags |= kPlaying;
    }
    void update(float dt) override { m_time += dt; }
};

struct AnimationTree : ::testing::Test {
    cGameObject root{NameId("window"), nullptr};
    cGameObject* child = new cGameObject(NameId("child"), &root);
    cGameObject* hidden = new cGameObject(NameId("hidden"), &root);
    cGameObject* underHidden = new cGameObject(NameId("under"), hidden);
    FakeController rootCtl{"appear", "working"};
    FakeController childCtl{"appear"};
    FakeController hiddenCtl{"appear", "disappear"};
    FakeController underCtl{"disappear"};
    const NameId appear{"appear"}, working{"working"}, disappear{"disappear"}, missing{"no_such_animation"};

    AnimationTree() {
        root.animations().add(&rootCtl);
        child->animations().add(&childCtl);
        hidden->animations().add(&hiddenCtl);
        underHidden->animations().add(&underCtl);
        hidden->setVisible(false);
    }
};

}  // namespace

TEST_F(AnimationTree, PlayReachesTheWholeSubtreeButQueriesOnlyTheVisibleOne) {
    root.animations().play(appear);
    EXPECT_TRUE(hiddenCtl.hasFlags(cAnimationController::kPlaying));  // play ignores visibility
    EXPECT_FALSE(underCtl.hasFlags(cAnimationController::kPlaying));   // it has no "appear"
    EXPECT_TRUE(root.animations().isPlaying(appear));

    root.animations().stop(appear);
    EXPECT_FALSE(root.animations().isPlaying(appear));
    EXPECT_FALSE(hiddenCtl.hasFlags(cAnimationController::kPlaying));
    EXPECT_TRUE(root.animations().hasCurrent(appear));
    root.animations().resume(appear);
    EXPECT_TRUE(childCtl.hasFlags(cAnimationController::kPlaying));

    // An animation that lives only in hidden objects counts as finished at once.
    root.animations().play(disappear);
    EXPECT_TRUE(underCtl.hasFlags(cAnimationController::kPlaying));
    EXPECT_FALSE(root.animations().isPlaying(disappear));
    EXPECT_FALSE(root.animations().hasCurrent(disappear));
    EXPECT_TRUE(hidden->animations().isPlaying(disappear));  // the owner's own flag is not tested

    // A name no controller has changes nothing.
    root.animations().play(missing);
    EXPECT_FALSE(root.animations().isPlaying(missing));
    EXPECT_TRUE(root.animations().isPlaying(appear));  // the child still plays "appear"

    root.animations().stopAll();
    EXPECT_FALSE(root.animations().isAnyPlaying());
    EXPECT_FALSE(underCtl.hasFlags(cAnimationController::kPlaying));
}

TEST_F(AnimationTree, ProgressTakesTheSmallestAndLengthTheLargest) {
    root.animations().play(appear);
    childCtl.setSpeed(appear, 2.0f);
    rootCtl.setTime(0.75f);
    childCtl.setTime(0.5f);  // 0.25 of its 2 seconds
    hidden->animations().stopAll();
    EXPECT_FLOAT_EQ(child->animations().progress(appear), 0.25f);
    // hiddenCtl (time 0, also on "appear") counts for progress: it covers the whole subtree.
    EXPECT_FLOAT_EQ(root.animations().progress(appear), 0.0f);
    EXPECT_FLOAT_EQ(root.animations().length(appear), 2.0f);
    EXPECT_FLOAT_EQ(root.animations().progress(working), 10.0f);
    EXPECT_FLOAT_EQ(root.animations().length(working), 0.0f);

    root.animations().setProgress(appear, 0.5f);
    EXPECT_FLOAT_EQ(childCtl.time(), 1.0f);
    EXPECT_FLOAT_EQ(rootCtl.time(), 0.5f);
    root.animations().setReversed(appear, true);
    EXPECT_TRUE(hiddenCtl.hasFlags(cAnimationController::kReversed));
    root.animations().setReversed(working, true);  // nobody is on it
    EXPECT_TRUE(rootCtl.hasFlags(cAnimationController::kReversed));
}

TEST_F(AnimationTree, SpeedAndLoopPassToEveryControllerByName) {
    root.animations().play(appear);
    root.animations().setSpeedAll(disappear, 3.0f);
    EXPECT_FLOAT_EQ(underCtl.lengthOf(disappear), 3.0f);
    EXPECT_FLOAT_EQ(hiddenCtl.lengthOf(disappear), 3.0f);
    root.animations().setLoopAll(appear, true);
    EXPECT_TRUE(childCtl.hasFlags(cAnimationController::kLooped));
    EXPECT_FALSE(underCtl.hasFlags(cAnimationController::kLooped));
}

TEST(AnimationSet, AddRemoveOrderAndCurrentAnimation) {
    cGameObject object(NameId("o"), nullptr);
    FakeController a{"x"}, b{"y"}, c{"z"};
    cAnimationSet& set = object.animations();
    set.add(&a);
    set.add(&b);
    set.add(&c);
    set.add(&b);
    ASSERT_EQ(set.controllers().size(), 3u);

    // Nothing current anywhere: "default".
    EXPECT_EQ(set.currentAnimation(), NameId("default"));
    c.play(NameId("z"));
    b.play(NameId("y"));
    EXPECT_EQ(set.currentAnimation(), NameId("y"));

    set.remove(&b);
    ASSERT_EQ(set.controllers().size(), 2u);
    EXPECT_EQ(set.controllers()[0], &a);
    EXPECT_EQ(set.controllers()[1], &c);  // the former last one took the freed place
    EXPECT_EQ(set.currentAnimation(), NameId("z"));

    // The object's update advances its own controllers.
    object.update(0.25f);
    EXPECT_FLOAT_EQ(c.time(), 0.25f);
    object.animations().clear();
}
