// The slider: its knob and track found among the children, the value clamped into [min, max] and
// mapped onto the knob's travel and the "roll" animation, the drag with its modal capture, and the
// degenerate sliders (equal bounds, a knob as long as its track, no knob).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <SDL.h>

#include <cstring>
#include <limits>

#include "support/FakeControllerKit.h"
#include "app/cWin32Input.h"
#include "graphics/cDirectGraphics.h"
#include "platform/PlatformInput.h"
#include "scene/cButton.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSlider.h"

namespace {

// Knows "roll" with a length of 1 s, so that its time is the slider's fraction.
class RollController : public scenetest::OneClipController {
public:
    RollController() : OneClipController("roll") {}
};

struct ChangeCounter {
    int count = 0;
    void onChange(cGameObject*) { ++count; }
};

class SliderTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete slider;
        slider = nullptr;
        scene->update(0.0f);
    }
    // A slider at world (300, 400) whose track is `trackWidth` x `trackHeight` and whose knob is
    // 20 x 10; the knob is left out when withKnob is false. A loadedCur other than 0 is set as
    // "cur" before the slider is loaded, as a scene description does. The change counter listens
    // from the start.
    void build(float trackWidth, float trackHeight, bool withKnob = true, bool vertical = false, i32 loadedCur = 0) {
        slider = new cSlider(NameId("volume"), &scene->root());
        slider->animations().add(&roll);
        cMatrix place = cMatrix::identity;
        place.m[3][0] = 300.0f;
        place.m[3][1] = 400.0f;
        slider->transform().setLocalMatrix(place);
        slider->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(500, 500, 0)));
        slider->properties().find("vertical")->setString(vertical ? "true" : "false");
        auto* track = new cGameObject(NameId("track"), slider);
        track->properties().getOrCreate(NameId("object"))->setString("track");
        track->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(trackWidth, trackHeight, 0)));
        if (withKnob) {
            knob = new cGameObject(NameId("knob"), slider);
            knob->properties().getOrCreate(NameId("object"))->setString("button");
            knob->transform().collision().setLocalBox(cBox(cVec3(-20, -10, 0), cVec3(0, 0, 0)));
        }
        slider->setEventHandler(cSlider::onChangeName(),
                                cSharedPtr<cDelegateBase>(makeDelegate(&changes, &ChangeCounter::onChange)));
        if (loadedCur != 0) setCur(loadedCur);
        scene->update(0.0f);
        slider->onLoaded();
    }
    // The knob's world position relative to the slider's.
    cVec3 knobAt() {
        scene->update(0.0f);
        return knob->transform().world().row3() - slider->transform().world().row3();
    }
    void setCur(i32 v) { slider->properties().find("cur")->setString(std::to_string(v)); }
    // A world point at this offset from the slider's origin.
    cVec3 along(float x, float y = 0.0f) const {
        return slider->transform().world().row3() + slider->origin() + cVec3{x, y, 0.0f};
    }

    cGameScene* scene = cGameScene::instance();
    cSlider* slider = nullptr;
    cGameObject* knob = nullptr;
    RollController roll;
    ChangeCounter changes;
};

}  // namespace

TEST_F(SliderTest, OriginAndTravelComeFromTheTrackAndTheKnob) {
    build(220.0f, 10.0f);
    EXPECT_EQ(slider->knob(), knob);
    EXPECT_FLOAT_EQ(slider->origin().x, 0.0f);  // track min + knob max
    EXPECT_FLOAT_EQ(slider->travel().x, 200.0f);
    EXPECT_FLOAT_EQ(slider->travel().y, 0.0f);
    // "roll" is current and paused.
    EXPECT_EQ(roll.currentAnimation(), cSlider::rollName());
    EXPECT_FALSE(roll.hasFlags(cAnimationController::kPlaying));
}

TEST_F(SliderTest, ValuesAreClampedAndMovedAlongTheAxis) {
    struct Case {
        bool vertical;
        i32 min, max, set;
        i32 cur;
        float knob;  // along the axis, from the knob's first place
    };
    const Case cases[] = {
        {false, 0, 100, 50, 50, 100.0f},  {false, 0, 100, 150, 100, 200.0f}, {false, 0, 100, -5, 0, 0.0f},
        {false, 0, 100, 100, 100, 200.0f}, {false, -10, 10, 5, 5, 150.0f},   {false, 20, 40, 25, 25, 50.0f},
        {true, 0, 100, 25, 25, 50.0f},    {true, 0, 100, 1000, 100, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "") << c.min << ".." << c.max << " set " << c.set);
        if (slider) TearDown();
        roll = RollController();
        changes.count = 0;
        build(c.vertical ? 20.0f : 220.0f, c.vertical ? 210.0f : 10.0f, true, c.vertical);
        const cVec3 start = knobAt();
        slider->properties().find("min")->setString(std::to_string(c.min));
        slider->properties().find("max")->setString(std::to_string(c.max));
        changes.count = 0;
        setCur(c.set);
        EXPECT_EQ(slider->cur(), c.cur);
        const cVec3 moved = knobAt() - start;
        EXPECT_NEAR(c.vertical ? moved.y : moved.x, c.knob, 0.01f);
        EXPECT_NEAR(c.vertical ? moved.x : moved.y, 0.0f, 0.01f);
        EXPECT_NEAR(roll.time(), c.knob / 200.0f, 1e-5f);
        EXPECT_EQ(changes.count, 1);
    }
}

TEST_F(SliderTest, SettingTheSameValueAgainStillFires) {
    build(220.0f, 10.0f);
    setCur(30);
    const cVec3 at = knobAt();
    setCur(30);
    EXPECT_EQ(changes.count, 2);
    EXPECT_NEAR(knobAt().x, at.x, 0.01f);
}

TEST_F(SliderTest, EqualBoundsAndZeroTravelKeepTheKnobAtTheStart) {
    build(220.0f, 10.0f);
    const cVec3 start = knobAt();
    setCur(40);
    slider->properties().find("min")->setString("5");
    slider->properties().find("max")->setString("5");
    EXPECT_EQ(slider->cur(), 5);
    const cVec3 at = knobAt();
    EXPECT_FALSE(std::isnan(at.x));
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_FLOAT_EQ(roll.time(), 0.0f);
    // Bounds given the wrong way round leave only min.
    slider->properties().find("max")->setString("2");
    EXPECT_EQ(slider->cur(), 5);
    EXPECT_NEAR(knobAt().x, start.x, 0.01f);

    // A knob as long as its track: a drag leaves the value alone.
    TearDown();
    changes.count = 0;
    build(20.0f, 10.0f);
    EXPECT_FLOAT_EQ(slider->travel().x, 0.0f);
    const cVec3 fixed = knobAt();
    setCur(60);
    EXPECT_EQ(slider->cur(), 60);
    EXPECT_NEAR(knobAt().x, fixed.x, 0.01f);
    slider->handlePointer(along(0.0f), true, true, true);
    slider->handlePointer(along(15.0f), false, false, true);
    EXPECT_EQ(slider->cur(), 60);
    slider->handlePointer(along(15.0f), false, false, false);
}

TEST_F(SliderTest, AValueSetBeforeLoadingIsNotAppliedTheOwnerSetsItAfter) {
    // A description's "cur" comes before the knob exists: the value keeps its 0, the knob its place,
    // and loading fires no change; "min" and "max" after it are stored all the same.
    build(220.0f, 10.0f, true, false, 30);
    EXPECT_EQ(slider->cur(), 0);
    EXPECT_NEAR(knobAt().x, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(roll.time(), 0.0f);
    EXPECT_EQ(changes.count, 0);
    TearDown();
    build(220.0f, 10.0f, true, false, 30);
    slider->properties().find("max")->setString("50");
    EXPECT_EQ(slider->max(), 50);
    EXPECT_EQ(slider->cur(), 0);
    EXPECT_EQ(changes.count, 1) << "a bound set after loading places the value again";
    // The owner sets the value after loading: 30 of 50 puts the knob 120 along the 200 of travel.
    setCur(30);
    EXPECT_EQ(slider->cur(), 30);
    EXPECT_NEAR(knobAt().x, 120.0f, 0.01f);
    EXPECT_NEAR(roll.time(), 0.6f, 1e-5f);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(SliderTest, WithoutAKnobTheSliderIsInert) {
    build(220.0f, 10.0f, false);
    EXPECT_FLOAT_EQ(slider->travel().x, 0.0f);
    setCur(50);
    EXPECT_EQ(slider->cur(), 0);
    EXPECT_EQ(changes.count, 0);
    slider->properties().find("max")->setString("10");
    EXPECT_EQ(slider->max(), 10);  // stored all the same
}

TEST_F(SliderTest, DraggingMapsThePointerAndHoldsTheModalStack) {
    build(220.0f, 10.0f);
    struct Step {
        float x;
        bool over, pressed, held;
        i32 cur;
        bool dragging;
    };
    const Step steps[] = {
        // A press elsewhere does not start a drag; moving with the button held then does nothing.
        {50.0f, false, true, true, 0, false},
        {80.0f, false, false, true, 0, false},
        {80.0f, false, false, false, 0, false},
        // Press on the slider, then follow the pointer: 49.9 % of the travel truncates to 49.
        {10.0f, true, true, true, 0, true},
        {99.8f, false, false, true, 49, true},
        {300.0f, false, false, true, 100, true},  // clamped to the travel
        {-40.0f, false, false, true, 0, true},
        {150.0f, false, false, true, 75, true},
        // Release: the drag ends and the value stays.
        {10.0f, false, false, false, 75, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        slider->handlePointer(along(s.x), s.over, s.pressed, s.held);
        EXPECT_EQ(slider->cur(), s.cur);
        EXPECT_EQ(slider->dragging(), s.dragging);
        EXPECT_EQ(scene->topModal() == slider, s.dragging);
    }
    // One change per new value only: 49, 100, 0, 75.
    EXPECT_EQ(changes.count, 4);
}

TEST_F(SliderTest, WideAndCrossedRangesMapADragInsideTheirBounds) {
    constexpr i32 kLowest = std::numeric_limits<i32>::min(), kHighest = std::numeric_limits<i32>::max();
    struct Case {
        i32 min, max;
        float track;  // the track's width; the knob is 20 wide
        float to;     // where the drag goes, along the travel
        i32 cur;
    };
    const Case cases[] = {
        {0, 100, 220.0f, 99.8f, 49},  // an ordinary range, as before
        // Further apart than an int reaches: the value is reckoned in 64 bits.
        {kLowest, kHighest, 220.0f, 100.0f, 0},
        {kLowest, kHighest, 220.0f, 150.0f, 1073741824},
        {kLowest, kHighest, 220.0f, 200.0f, kHighest},
        {kLowest, kHighest, 220.0f, 0.0f, kLowest},
        {kLowest, kHighest, 3e38f, 3e38f, kHighest},  // travel x range overflows a float
        // Crossed bounds leave only min, as setting "cur" does: a drag changes nothing.
        {2000000000, -2000000000, 220.0f, 200.0f, 2000000000},
        {10, 0, 220.0f, 100.0f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " to " << c.to << " of " << c.track);
        if (slider) TearDown();
        roll = RollController();
        build(c.track, 10.0f);
        slider->properties().find("min")->setString(std::to_string(c.min));
        slider->properties().find("max")->setString(std::to_string(c.max));
        const i32 before = slider->cur();
        changes.count = 0;
        slider->handlePointer(along(0.0f), true, true, true);
        slider->handlePointer(along(c.to), false, false, true);
        slider->handlePointer(along(c.to), false, false, false);
        EXPECT_EQ(slider->cur(), c.cur);
        EXPECT_EQ(changes.count, c.cur != before ? 1 : 0);
        EXPECT_GE(roll.time(), 0.0f);
        EXPECT_LE(roll.time(), 1.0f);
    }
}

namespace {

// Pointer input as SDL events: pixel (x, y) of the 1024 x 768 design view is world (x, 768 - y).
void sendPointer(int x, int y, int press) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    platform::onInputEvent(event);
    if (!press) return;
    std::memset(&event, 0, sizeof(event));
    event.type = press > 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = press > 0 ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    platform::onInputEvent(event);
}

struct SelectCounter {
    int count = 0;
    void onSelect(cGameObject*) { ++count; }
};

}  // namespace

TEST(SliderInput, ADragThroughTheInputPassHoldsOtherControlsOff) {
    cGameScene* scene = cGameScene::instance();
    const DeviceViewport saved = cDirectGraphics::currentViewport();
    cDirectGraphics::setViewport(DeviceViewport{0, 0, 1024, 768, 0.0f, 1.0f});
    scene->resetCamera();
    platform::resetInput();
    cWin32Input::instance()->update(0.0f);
    cWin32Input::instance()->update(0.0f);

    // A slider whose track runs from x 100 to 320 (a 20 wide knob: travel 200) and a button at 500.
    auto* holder = new cGameObject(NameId("slider_input_holder"), scene->camera());
    auto* slider = new cSlider(NameId("volume"), holder);
    slider->transform().collision().setLocalBox(cBox(cVec3(100, 374, 0), cVec3(320, 394, 0)));
    auto* track = new cGameObject(NameId("track"), slider);
    track->properties().getOrCreate(NameId("object"))->setString("track");
    track->transform().collision().setLocalBox(cBox(cVec3(100, 379, 0), cVec3(320, 389, 0)));
    auto* knob = new cGameObject(NameId("knob"), slider);
    knob->properties().getOrCreate(NameId("object"))->setString("button");
    knob->transform().collision().setLocalBox(cBox(cVec3(-20, -10, 0), cVec3(0, 10, 0)));
    auto* button = new cButton(NameId("other"), holder);
    button->transform().collision().setLocalBox(cBox(cVec3(450, 364, 0), cVec3(550, 404, 0)));
    SelectCounter selects;
    button->setEventHandler(cButtonBase::onSelectName(),
                            cSharedPtr<cDelegateBase>(makeDelegate(&selects, &SelectCounter::onSelect)));
    scene->update(0.0f);
    slider->onLoaded();
    button->onLoaded();

    auto frame = [&](int x, int press) {
        sendPointer(x, 384, press);
        cWin32Input::instance()->update(0.02f);
        scene->dispatchInput();
        scene->update(0.02f);
    };
    struct Step {
        int x, press;
        i32 cur;
        bool modal;
        int selects;
    };
    const Step steps[] = {
        {110, 1, 0, true, 0},   // the press on the slider starts the drag
        {200, 0, 50, true, 0},  // half the travel
        {500, 0, 100, true, 0}, // over the button: clamped, and the button does not react
        {500, -1, 100, false, 0},
        {500, 0, 100, false, 1},  // released: the button is reachable again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        frame(s.x, s.press);
        EXPECT_EQ(slider->cur(), s.cur);
        EXPECT_EQ(scene->topModal() == slider, s.modal);
        EXPECT_EQ(selects.count, s.selects);
    }

    delete holder;
    platform::resetInput();
    cWin32Input::instance()->update(0.0f);
    cWin32Input::instance()->update(0.0f);
    cDirectGraphics::setViewport(saved);
    scene->resetCamera();
}
