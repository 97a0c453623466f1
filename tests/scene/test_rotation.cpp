// The rotation object: the angle of the pointer around the object in pointing and ring mode, the
// progress of its "rotate" clip, the nearer of two overlapping objects grabbed, the release sound,
// and an object without a motion controller.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/FakeControllerKit.h"
#include "support/SceneTestKit.h"
#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "scene/cMaterialComponent.h"
#include "scene/cRotation.h"
#include "support/SoundTestKit.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Knows "rotate" with a length of 1 s, so that its time is the turned fraction.
class Dial : public scenetest::OneClipController {
public:
    Dial() : OneClipController("rotate") {}
};

// The "motion" property makes a Dial for every reference.
cAnimationController* makeDial(cGameObject&, cTransform&, const NamePair&) { return new Dial; }

// The delegate made in the logging test binds the vector's address as the first argument, so the
// vector must outlive the listener.
void captureLog(std::vector<std::string>* log, const std::string& entry) { log->push_back(entry); }

class RotationTest : public ::testing::Test {
protected:
    // SDL reads the driver variable when audio is opened, so it is set only while no cSnd exists
    // yet. The tests can then play sounds on a machine without an audio device.
    static void SetUpTestSuite() {
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Works on a copy of the current motion support and replaces only its create function. The
    // untouched original stays in saved for TearDown.
    void SetUp() override {
        saved = cGameObject::motionSupport();
        cMotionSupport dials = saved;
        dials.create = &makeDial;
        cGameObject::setMotionSupport(dials);
    }
    // Deletes the objects in made while the test's motion support is still in place, then puts the
    // saved one back and drops sounds left playing on the shared channel. A test that deletes an
    // object itself must take it out of made first.
    void TearDown() override {
        for (cRotation* r : made) delete r;
        cGameObject::setMotionSupport(saved);
        cSnd::instance()->soundChannel().destroyAll();
    }
    // A rotation object at world (500, 400, z) whose box centre lies 20 units to the left of its
    // position, so that angle 0 points left.
    cRotation* make(const char* name, float z = 0.0f, bool withMotion = true) {
        auto* r = new cRotation(NameId(name), &scene->root());
        made.push_back(r);
        cMatrix place = cMatrix::identity;
        place.m[3][0] = 500.0f;
        place.m[3][1] = 400.0f;
        place.m[3][2] = z;
        r->transform().setLocalMatrix(place);
        // The box runs from -40 to 0 in x and from -10 to 10 in y, so its centre is (-20, 0)
        // locally and (480, 400) in the world.
        r->transform().collision().setLocalBox(cBox(cVec3(-40, -10, 0), cVec3(0, 10, 0)));
        r->transform().setDirty(cTransform::kDirtyWorldBox);
        if (withMotion) r->properties().find("motion")->setString("dials.knob");
        r->onLoaded();
        return r;
    }
    // The cast is unchecked. It holds only for objects made with withMotion true, whose controller
    // comes from makeDial.
    static Dial* dial(cRotation* r) { return static_cast<Dial*>(r->motionController()); }
    static cVec3 at(float x, float y) { return {500.0f + x, 400.0f + y, 0.0f}; }
    // The four flags are, in order: the pointer is over the object, the button went down, it is
    // held, it was released. The hit is passed in rather than computed from the point, so a press
    // that misses has false as its first flag.
    static void press(cRotation* r, const cVec3& p) { r->handlePointer(p, true, true, true, false); }
    static void drag(cRotation* r, const cVec3& p) { r->handlePointer(p, false, false, true, false); }
    static void release(cRotation* r, const cVec3& p) { r->handlePointer(p, false, false, false, true); }

    cGameScene* scene = cGameScene::instance();
    cMotionSupport saved;
    std::vector<cRotation*> made;
};

}  // namespace

TEST_F(RotationTest, LoadingMeasuresTheReferenceAndPausesRotate) {
    cRotation* r = make("knob");
    // Position minus box centre: 500 - 480 = 20 in x and 400 - 400 = 0 in y.
    EXPECT_NEAR(r->referenceVector().x, 20.0f, 1e-4f);
    EXPECT_NEAR(r->referenceVector().y, 0.0f, 1e-4f);
    EXPECT_EQ(dial(r)->currentAnimation(), cRotation::rotateName());
    EXPECT_FALSE(dial(r)->hasFlags(cAnimationController::kPlaying));
    EXPECT_EQ(r->material()->filter(), u32(cMaterialComponent::kFilterLinear));
}

TEST_F(RotationTest, PointingModeFacesThePointer) {
    struct Case {
        const char* where;
        cVec3 pointer;
        float angle;
    };
    // With y up, the angle grows clockwise from the left: 0 left, 90 above, 180 right, 270 below.
    // The clip's time follows as angle / 360, so above gives 0.25.
    const Case cases[] = {
        {"above", at(0, 100), 90.0f}, {"below", at(0, -100), 270.0f}, {"left", at(-100, 0), 0.0f},
        {"right", at(100, 0), 180.0f}, {"upper left", at(-50, 50), 45.0f}, {"lower left", at(-50, -50), 315.0f},
    };
    cRotation* r = make("knob");
    press(r, at(-30, 0));
    ASSERT_EQ(cRotation::grabbed(), r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        drag(r, c.pointer);
        EXPECT_NEAR(r->angle(), c.angle, 1e-3f);
        EXPECT_NEAR(dial(r)->time(), c.angle / 360.0f, 1e-5f);
    }
}

TEST_F(RotationTest, RingModeTurnsByTheSweptAngleFromTheGrab) {
    struct Case {
        const char* what;
        float startProgress;
        cVec3 grab, to;
        float angle;
    };
    // The start angle is startProgress * 360 and the sweep from grab to target is taken off it.
    // From 0.5 that is 180 - 90 = 90; from 0 it is -90, wrapped to 270; from 0.875 a clockwise
    // quarter gives 315 + 90 = 405, wrapped to 45.
    const Case cases[] = {
        // Grabbed at the right: a quarter turn counterclockwise (c > 0) takes 90 off.
        {"quarter turn, c > 0", 0.5f, at(100, 0), at(0, 100), 90.0f},
        {"quarter turn the other way", 0.5f, at(100, 0), at(0, -100), 270.0f},
        {"no movement keeps the grab angle", 0.25f, at(100, 0), at(200, 0), 90.0f},
        // Stays within [0, 360) on both sides of zero.
        {"past zero downward", 0.0f, at(100, 0), at(0, 100), 270.0f},
        {"past 360 upward", 0.875f, at(100, 0), at(0, -100), 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRotation* r = make("ring");
        r->properties().find("ring")->setString("true");
        // The turn starts from the clip's progress, so this has to come before the press.
        dial(r)->setTime(c.startProgress);
        press(r, c.grab);
        drag(r, c.to);
        EXPECT_NEAR(r->angle(), c.angle, 1e-3f);
        EXPECT_GE(r->angle(), 0.0f);
        EXPECT_LT(r->angle(), 360.0f);
        EXPECT_NEAR(dial(r)->time(), c.angle / 360.0f, 1e-5f);
        // Ends the grab, since the next case puts another object at the same place and depth while
        // this one lives on until TearDown.
        release(r, c.to);
    }
}

TEST_F(RotationTest, WrapKeepsAnglesInOneTurn) {
    // Covers several turns in both directions: 725 - 720 = 5 and -450 + 720 = 270. A full turn
    // either way gives 0, not 360.
    const float cases[][2] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {725, 5}, {-90, 270}, {-360, 0}, {-450, 270}};
    for (const auto& c : cases) EXPECT_NEAR(cRotation::wrapDegrees(c[0]), c[1], 1e-3f) << c[0];
}

TEST_F(RotationTest, TheNearerOfTwoOverlappingObjectsIsGrabbed) {
    // The smaller z is the nearer one.
    cRotation* far = make("far", 5.0f);
    cRotation* near = make("near", 1.0f);
    // Either order of the input pass gives the nearer one.
    press(far, at(-30, 0));
    // The nearer object takes the grab over from the one that already holds it.
    press(near, at(-30, 0));
    EXPECT_EQ(cRotation::grabbed(), near);
    // Clears the grab so that the second order starts from nothing.
    release(near, at(-30, 0));
    press(near, at(-30, 0));
    press(far, at(-30, 0));
    EXPECT_EQ(cRotation::grabbed(), near);
    // Turning moves only the grabbed one.
    drag(far, at(0, 100));
    drag(near, at(0, 100));
    EXPECT_FLOAT_EQ(far->angle(), 0.0f);
    EXPECT_NEAR(near->angle(), 90.0f, 1e-3f);
    // A press that misses lets go without a turn.
    near->handlePointer(at(300, 300), false, true, true, false);
    EXPECT_EQ(cRotation::grabbed(), nullptr);
}

TEST_F(RotationTest, ReleasingPlaysTheReleaseSoundOnce) {
    const std::string wav = soundtest::toneWav(22050, 0.2);
    auto* click = new cSoundResource(NameId("rotation_test_click"),
                                     new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    cRotation* r = make("knob");
    r->properties().find("release_snd")->setString("rotation_test_click");
    EXPECT_EQ(r->releaseSound(), click);
    cSndChannel& channel = cSnd::instance()->soundChannel();
    // Later counts are compared with this one, so the test does not depend on the channel being
    // empty.
    const size_t before = channel.instances().size();
    press(r, at(-30, 0));
    drag(r, at(0, 100));
    release(r, at(300, 300));  // anywhere
    // The first release ended the grab, so this one finds nothing to let go of and adds no sound.
    release(r, at(300, 300));
    EXPECT_EQ(channel.instances().size(), before + 1);
    EXPECT_EQ(cRotation::grabbed(), nullptr);
    // A press that misses releases without a sound.
    press(r, at(-30, 0));
    r->handlePointer(at(300, 300), false, true, true, false);
    release(r, at(300, 300));
    EXPECT_EQ(channel.instances().size(), before + 1);
    // Sound instances go first, then the object that refers to the resource, then the resource
    // itself. Clearing made keeps TearDown from deleting r a second time.
    channel.destroyAll();
    delete r;
    made.clear();
    delete click;
}

TEST_F(RotationTest, WithoutAMotionControllerNothingTurnsAndItIsLoggedOnce) {
    std::vector<std::string> log;
    cLog::setEchoToStderr(false);
    // Installed before the object is made, so a report written during loading would be counted
    // too.
    cLog::setListener(cSharedPtr<cDelegateBase>(new cFunctionDelegate(&captureLog, &log)));
    cRotation* r = make("bare", 0.0f, false);
    // Repeats the whole gesture, so a report made on each press, drag or release would show up as
    // more than one entry.
    for (int i = 0; i < 3; ++i) {
        press(r, at(-30, 0));
        drag(r, at(0, 100));
        release(r, at(0, 100));
    }
    // Detached before log goes out of scope, because the delegate holds its address.
    cLog::setListener(cSharedPtr<cDelegateBase>());
    cLog::setEchoToStderr(true);
    EXPECT_FLOAT_EQ(r->angle(), 0.0f);
    EXPECT_EQ(cRotation::grabbed(), nullptr);
    int reports = 0;
    for (const std::string& entry : log) reports += entry.find("no motion controller") != std::string::npos;
    EXPECT_EQ(reports, 1);
}
