// Motion controllers: clips of the sample graphics scene's motion records (written by the
// gscenetool) played on objects through the "motion" property: positions, colours and rotations at
// given times, looping, reversing, progress, lengths and the base pose.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/cGScene.h"
#include "scene/cGameScene.h"
#include "scene/cMotionController.h"
#include "support/SceneTestKit.h"

namespace {

std::vector<u8> sampleSceneBytes() {
    const std::string path = std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes/sample.gscene";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is written by the sample_gscenes target";
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An object at (100, 50, 0) with the sample's motion of that name; the scene installs "motion".
struct Moving {
    std::unique_ptr<cGSceneResource> scene =
        std::make_unique<cGSceneResource>(NameId("motion_sample"), new scenetest::cMemoryAccessor(sampleSceneBytes()));
    std::unique_ptr<cGameObject> object = std::make_unique<cGameObject>(NameId("mover"), nullptr);
    cMotionController* motion = nullptr;

    explicit Moving(const char* record, const cMatrix& local = matrixTranslation(100.0f, 50.0f, 0.0f)) {
        cGameScene::instance();
        object->transform().setLocalMatrix(local);
        object->properties().find("motion")->setString(std::string("motion_sample.") + record);
        motion = dynamic_cast<cMotionController*>(object->motionController());
    }
    cVec3 position() const { return object->transform().local().row3(); }
};

void expectNear(const cVec3& actual, const cVec3& expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << where;
}

}  // namespace

// coin_bob: keys 0, 1, 2 at heights 0, 12, 0; clip "bob" over keys 0..2 in 1.6 s.
TEST(Motion, ClipMovesTheObjectThroughItsKeysAndStopsAtTheEnd) {
    Moving m("coin_bob");
    ASSERT_NE(m.motion, nullptr);
    ASSERT_TRUE(m.motion->hasTracks());
    ASSERT_EQ(m.object->animations().controllers().size(), 1u);
    EXPECT_EQ(m.scene->refCount(), 1);

    m.object->animations().play(NameId("bob"));
    EXPECT_EQ(m.motion->currentAnimation(), NameId("bob"));
    EXPECT_FLOAT_EQ(m.motion->length(), 1.6f);
    struct Step {
        float dt;
        float y;
        bool playing;
    };
    const Step steps[] = {
        {0.0f, 50.0f, true}, {0.4f, 56.0f, true}, {0.4f, 62.0f, true}, {0.2f, 59.0f, true},
        {0.4f, 53.0f, true}, {0.5f, 50.0f, false},  // past the end: stopped on the last pose
    };
    float t = 0.0f;
    for (const Step& s : steps) {
        t += s.dt;
        m.object->animations().controllers()[0]->update(s.dt);
        expectNear(m.position(), {100.0f, s.y, 0.0f}, "bob after " + std::to_string(t) + " s");
        EXPECT_EQ(m.motion->hasFlags(cAnimationController::kPlaying), s.playing) << t;
    }
    EXPECT_FLOAT_EQ(m.motion->time(), 1.6f);
    EXPECT_EQ(m.motion->currentAnimation(), NameId("bob")) << "an ended clip stays current";

    // An ended clip that does not loop starts again from the start.
    m.motion->play(NameId("bob"));
    EXPECT_TRUE(m.motion->hasFlags(cAnimationController::kPlaying));
    EXPECT_FLOAT_EQ(m.motion->time(), 0.0f);

    // A clip the record lacks changes nothing.
    m.motion->update(0.4f);
    m.motion->play(NameId("no_such_clip"));
    EXPECT_EQ(m.motion->currentAnimation(), NameId("bob"));
    EXPECT_FLOAT_EQ(m.motion->time(), 0.4f);

    m.object.reset();
    EXPECT_EQ(m.scene->refCount(), 0) << "the controller released the scene";
}

TEST(Motion, LoopingReversingProgressAndLengths) {
    Moving m("coin_bob");
    ASSERT_NE(m.motion, nullptr);
    cMotionController& c = *m.motion;
    const NameId bob("bob");

    // Stored lengths and loop bits apply when the clip starts, and at once to the current clip.
    c.setSpeed(bob, 2.0f);
    c.setLoop(bob, true);
    EXPECT_FLOAT_EQ(c.lengthOf(bob), 2.0f);
    EXPECT_FLOAT_EQ(c.lengthOf(NameId("other")), 0.0f);
    c.play(bob);
    EXPECT_TRUE(c.hasFlags(cAnimationController::kLooped | cAnimationController::kPlaying));
    EXPECT_FLOAT_EQ(c.length(), 2.0f);

    // A looped clip of length 2 updated by 2.5 from 0 stands at 0.5 (a quarter: height 6).
    c.update(2.5f);
    EXPECT_FLOAT_EQ(c.time(), 0.5f);
    expectNear(m.position(), {100.0f, 56.0f, 0.0f}, "looped");
    // play of the looping clip does not restart it.
    c.play(bob);
    EXPECT_FLOAT_EQ(c.time(), 0.5f);

    // Reversed, it runs back through the start and wraps to the end.
    c.setReversed(true);
    c.update(0.75f);
    EXPECT_FLOAT_EQ(c.time(), 1.75f);
    EXPECT_FLOAT_EQ(c.playedTime(bob), 0.25f);
    EXPECT_FLOAT_EQ(c.playedTime(NameId("other")), 0.0f);
    expectNear(m.position(), {100.0f, 3.0f + 50.0f, 0.0f}, "reversed, wrapped");
    c.setReversed(false);

    // Not looped any more, the current clip stops at its end.
    c.setLoop(bob, false);
    EXPECT_FALSE(c.hasFlags(cAnimationController::kLooped));
    c.update(1.0f);
    EXPECT_FALSE(c.hasFlags(cAnimationController::kPlaying));
    EXPECT_FLOAT_EQ(c.time(), 2.0f);

    // Progress poses a stopped clip and leaves it stopped.
    c.setProgress(0.5f);
    EXPECT_FLOAT_EQ(c.time(), 1.0f);
    EXPECT_FALSE(c.hasFlags(cAnimationController::kPlaying));
    expectNear(m.position(), {100.0f, 62.0f, 0.0f}, "progress 0.5");
    // Times past the end are limited to it; resume plays on from where the clip stands.
    c.setTime(5.0f);
    EXPECT_FLOAT_EQ(c.time(), 2.0f);
    c.setTime(0.5f);
    c.resume();
    EXPECT_TRUE(c.hasFlags(cAnimationController::kPlaying));
    c.stop();
    EXPECT_FALSE(c.hasFlags(cAnimationController::kPlaying));
    EXPECT_FLOAT_EQ(c.time(), 0.5f);
}

// board_fade: keys 0, 1: colour alpha 0 -> 1 and scale (0.9, 0.9, 1) -> (1, 1, 1) in 0.5 s, stored
// as their offsets from 1: (-0.1, -0.1, 0) -> (0, 0, 0).
TEST(Motion, ColourAndScaleKeysAtGivenTimes) {
    Moving m("board_fade", matrixScaling(2.0f, 2.0f, 2.0f) * matrixTranslation(10.0f, 20.0f, 30.0f));
    ASSERT_NE(m.motion, nullptr);
    m.motion->play(NameId("fade_in"));
    struct Row {
        float time;
        float alpha;
        float scale;  // of x and y; the object's own scale of 2 plus the key's offset
    };
    const Row rows[] = {{0.0f, 0.0f, 1.9f}, {0.125f, 0.25f, 1.925f}, {0.25f, 0.5f, 1.95f}, {0.5f, 1.0f, 2.0f}};
    for (const Row& r : rows) {
        m.motion->setTime(r.time);
        const cColor& color = m.object->transform().localColor();
        EXPECT_NEAR(color.a, r.alpha, 1e-4f) << r.time;
        EXPECT_NEAR(color.r, 1.0f, 1e-4f) << r.time;
        const cMatrix& local = m.object->transform().local();
        EXPECT_NEAR(local[0][0], r.scale, 1e-4f) << r.time;
        EXPECT_NEAR(local[1][1], r.scale, 1e-4f) << r.time;
        EXPECT_NEAR(local[2][2], 2.0f, 1e-4f) << r.time;
        expectNear(local.row3(), {10.0f, 20.0f, 30.0f}, "the base translation stays");
    }
}

// crate_turn: rotations identity, a quarter turn about z and a half turn over keys 0..2 in 2 s.
TEST(Motion, RotationKeysTurnTheObjectAboutItsBasePosition) {
    Moving m("crate_turn");
    ASSERT_NE(m.motion, nullptr);
    m.motion->play(NameId("turn"));
    struct Row {
        float time;
        float angle;  // about z, in turns
    };
    for (const Row& r : {Row{0.0f, 0.0f}, Row{0.5f, 0.125f}, Row{1.0f, 0.25f}, Row{2.0f, 0.5f}}) {
        m.motion->setTime(r.time);
        const cMatrix& local = m.object->transform().local();
        // The x axis turns in the xy plane by the angle; the position stays.
        const cVec3 x = vec3TransformNormal({1.0f, 0.0f, 0.0f}, local);
        const float angle = std::atan2(std::fabs(x.y), x.x) / (2.0f * 3.14159265f);
        EXPECT_NEAR(angle, r.angle, 1e-4f) << r.time;
        EXPECT_NEAR(x.z, 0.0f, 1e-5f);
        expectNear(local.row3(), {100.0f, 50.0f, 0.0f}, "turning about the base position");
    }
}

TEST(Motion, UnknownRecordsGiveAControllerThatPlaysNothing) {
    Moving m("no_such_motion");
    ASSERT_NE(m.motion, nullptr);
    EXPECT_FALSE(m.motion->hasTracks());
    m.motion->play(NameId("bob"));
    m.motion->update(0.5f);
    EXPECT_EQ(m.motion->currentAnimation(), NameId());
    expectNear(m.position(), {100.0f, 50.0f, 0.0f}, "untouched");

    // The animation set re-reads the base pose from the local matrix.
    Moving moved("coin_bob");
    moved.motion->play(NameId("bob"));
    moved.motion->setTime(0.8f);
    moved.object->transform().setLocalMatrix(matrixTranslation(0.0f, 0.0f, 5.0f));
    moved.object->animations().applyMotion(false);
    expectNear(moved.position(), {0.0f, 12.0f, 5.0f}, "pose on the new base");
}
