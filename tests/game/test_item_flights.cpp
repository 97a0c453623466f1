// The flight rule (pulse, duration, arc side, shrink, fade), a found item reaching the strip, and
// the collect effect that the "eff_fly" object carries from the found object to its destination.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/FlyingItem.h"
#include "game/cEffFly.h"
#include "game/cEffIspy.h"
#include "GamePanelFixture.h"
#include "scene/cGameScene.h"

namespace {

// A flight from (100, 100, -5) over delta with no start delay.
Flight flightOver(const cVec3& delta) {
    Flight f;
    f.start = {100.0f, 100.0f, -5.0f};
    f.matrix.makeTranslation(f.start);
    f.duration = Flight::durationFor(f.start, f.start + delta);
    f.delay = 0.0f;
    return f;
}

// Where a flight over delta stands halfway, less where the straight line would put it.
cVec3 bendAtHalfway(const cVec3& delta) {
    Flight f = flightOver(delta);
    f.step(f.duration * 0.5f, delta, f.start.z);
    const cVec3 straight = f.start + delta * 0.5f;
    return f.matrix.row3() - straight;
}

}  // namespace

TEST(ItemFlight, AFlightOf500UnitsLastsHalfASecondAfterAPulseOnTheSpot) {
    const cVec3 delta{300.0f, 400.0f, 0.0f};
    Flight f = flightOver(delta);
    EXPECT_FLOAT_EQ(f.duration, 0.5f);
    // One pulse period of delay puts the waiting phase back that flightOver leaves out.
    f.delay = Flight::kPulsePeriod;
    float t = 0.0f;
    const float dt = 0.05f;
    bool pulsed = false;
    // The small margin keeps the loop short of the end of the delay even when the summed float
    // steps come out slightly off, so each check inside still sees a waiting picture.
    while (t + dt < Flight::kPulsePeriod - 1e-4f) {
        EXPECT_FALSE(f.step(dt, delta, -1700.0f));
        t += dt;
        EXPECT_FLOAT_EQ(f.matrix[3][0], 100.0f);
        EXPECT_FLOAT_EQ(f.matrix[3][2], -1700.0f) << "the pulse stands at the given depth";
        // The scale passes through 1 during a pulse, so a single step may show full size. One step
        // that differs by more than 0.05 is enough.
        pulsed = pulsed || std::fabs(f.matrix[0][0] - 1.0f) > 0.05f;
    }
    EXPECT_TRUE(pulsed) << "the picture pulses while it waits";
    while (!f.delayOver()) f.step(dt, delta, -1700.0f);
    EXPECT_FALSE(f.arrived());
    float flown = f.elapsed;
    while (!f.arrived()) {
        f.step(dt, delta, -1700.0f);
        flown = f.elapsed;
    }
    // The time is sampled in steps of 0.05, so arrival is noticed up to one step late. The
    // tolerance is that one step plus a little for rounding.
    EXPECT_NEAR(flown, 0.5f, dt + 1e-4f);
    EXPECT_FLOAT_EQ(f.matrix[3][2], -5.0f) << "in flight the depth is the start's";
    EXPECT_EQ(f.matrix[0][0], 1.0f) << "no shrink: full size";
    // The fade runs where the picture arrived.
    const cVec3 there = f.matrix.row3();
    f.step(0.2f, delta, -1700.0f);
    // When elapsed grows by the same 0.2 as the step, the bracket is zero and the fade has simply
    // lost 0.2 s. The tolerance is slightly more than one step of the loop above.
    EXPECT_NEAR(f.fadeLeft, Flight::kFadeTime - 0.2f - (f.elapsed - flown - 0.2f), 0.06f);
    EXPECT_EQ(f.matrix.row3().x, there.x);

    // No distance: over in the first frame after the delay.
    Flight still = flightOver({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(still.duration, 0.0f);
    still.step(0.01f, {0.0f, 0.0f, 0.0f}, -1700.0f);
    EXPECT_TRUE(still.arrived());
}

// Each slanted or level case is 500 units long and bends by 100, a fifth of that, at right angles
// to the travel: (80, 60) against (300, -400) gives 24000 - 24000 = 0. The sign of x picks the
// side, so with x at 0 there is no side to bend to.
TEST(ItemFlight, TheArcBendsOutwardOnTheSideOfTheTravelAndAVerticalFlightIsStraight) {
    struct Case {
        cVec3 delta;
        float bendX;  // sign of the sideways bend in x; 0 none
        float bendY;
    };
    const Case cases[] = {
        {{500.0f, 0.0f, 0.0f}, 0.0f, 100.0f},      // to the right: up
        {{-500.0f, 0.0f, 0.0f}, 0.0f, 100.0f},     // to the left: up as well
        {{300.0f, -400.0f, 0.0f}, 80.0f, 60.0f},   // right and down: out to the right
        {{-300.0f, -400.0f, 0.0f}, -80.0f, 60.0f}, // left and down: out to the left
        {{0.0f, -500.0f, 0.0f}, 0.0f, 0.0f},       // straight down: no arc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y);
        const cVec3 bend = bendAtHalfway(c.delta);
        EXPECT_NEAR(bend.x, c.bendX, 1e-3f);
        EXPECT_NEAR(bend.y, c.bendY, 1e-3f);
    }
}

// The scale follows the time flown: 1 - 0.8 * 0.25 = 0.8, then 1 - 0.8 * 0.75 = 0.4. At 1.25 s the
// sum would reach 0, and the lower limit holds it at 0.3.
TEST(ItemFlight, AShrinkingFlightLosesPointEightOfItsSizeEachSecondDownToPointThree) {
    const cVec3 delta{2000.0f, 0.0f, 0.0f};
    Flight f = flightOver(delta);
    f.shrink = true;
    f.step(0.25f, delta, 0.0f);
    EXPECT_NEAR(f.matrix[0][0], 0.8f, 1e-5f);
    EXPECT_NEAR(f.matrix[1][1], 0.8f, 1e-5f);
    f.step(0.5f, delta, 0.0f);
    EXPECT_NEAR(f.matrix[0][0], 0.4f, 1e-5f);
    f.step(0.5f, delta, 0.0f);
    EXPECT_NEAR(f.matrix[0][0], 0.3f, 1e-5f);
}

class FlyingItemTest : public GamePanelFixture {};

// The title stands 500 units from the start, so the flight lasts 0.5 s with no pulse before it. At
// 0.45 s nothing is credited; at 0.55 s the item is in the strip while its picture is still
// fading.
TEST_F(FlyingItemTest, AFoundItemReachesTheStripWhenItsFlightEndsWhileItStillFades) {
    auto* title = new cGameObject(NameId("inv_panel_title"), m_panel->invPanel());
    title->transform().setLocalMatrix(cMatrix().makeTranslation({600.0f, 0.0f, 0.0f}));
    m_panel->refresh(true, true);
    auto item = std::make_unique<FlyingItem>();
    item->name = "lamp";
    item->count = 2;
    item->start = {100.0f, 0.0f, 0.0f};
    item->matrix.makeTranslation(item->start);
    // The flight holds a plain pointer to its destination, so the title has to stay alive until
    // the item has landed.
    item->destination = title;
    item->duration = Flight::durationFor(item->start, {600.0f, 0.0f, 0.0f});
    item->delay = 0.0f;
    // The panel takes ownership here, and item is null afterwards.
    m_panel->addFlyingItem(std::move(item));
    run(0.45f, 0.05f);
    EXPECT_TRUE(shown().empty()) << "still flying";
    run(0.1f, 0.05f);
    EXPECT_EQ(shown(), std::vector<std::string>{"lamp"});
    EXPECT_EQ(stored(), std::vector<std::string>{"lamp:2"});
    ASSERT_EQ(m_panel->flyingItems().size(), 1u) << "the picture fades";
    // About 1.05 s have now passed, beyond both flight and fade. The count is still 2, so the end
    // of the fade doesn't credit the item a second time.
    run(0.5f, 0.05f);
    EXPECT_TRUE(m_panel->flyingItems().empty());
    EXPECT_EQ(stored(), std::vector<std::string>{"lamp:2"}) << "credited once";
}

// The flight would last 5 s and no frame is run, so the rope can only have reached the store
// through the flush.
TEST_F(FlyingItemTest, AFlushPutsEveryItemStillOnItsWayIntoTheStrip) {
    auto item = std::make_unique<FlyingItem>();
    item->name = "rope";
    item->count = 1;
    item->duration = 5.0f;
    m_panel->addFlyingItem(std::move(item));
    m_panel->flushFlyingItems();
    EXPECT_TRUE(m_panel->flyingItems().empty());
    EXPECT_EQ(stored(), std::vector<std::string>{"rope:1"});
}

class CollectEffectTest : public GamePanelFixture {
protected:
    // The base goes first because it prepares the scene used here. Both types must be registered
    // before a test creates an effect whose scene text names eff_fly or eff_holder. The slot lies
    // 500 units straight above the found object, which means 0.5 s of flight and no arc.
    void SetUp() override {
        GamePanelFixture::SetUp();
        registerEffFlyType(*cGameScene::instance());
        registerEffHolderType(*cGameScene::instance());
        cGameObject* root = &cGameScene::instance()->root();
        m_found = new cGameObject(NameId("found"), root);
        m_found->transform().setLocalMatrix(cMatrix().makeTranslation({100.0f, 100.0f, 0.0f}));
        m_slot = new cGameObject(NameId("slot"), root);
        m_slot->transform().setLocalMatrix(cMatrix().makeTranslation({100.0f, 600.0f, 0.0f}));
        // An effect reads world positions as soon as it is built, so the new local matrices have
        // to be carried through first.
        root->refresh(true, true);
    }
    // Scene frames until the effect has gone (or seconds have passed); the time it took.
    float runUntilGone(cEffIspy* effect, float seconds, float dt = 0.05f) {
        bool gone = false;
        effect->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>(makeDelegate(this, &CollectEffectTest::onGone)));
        m_gone = &gone;
        float t = 0.0f;
        for (; t < seconds && !gone; t += dt) cGameScene::instance()->update(dt);
        // gone is a local. Clearing the pointer keeps a later deletion, such as one during
        // teardown, from writing to it; onGone checks for null.
        m_gone = nullptr;
        return gone ? t : -1.0f;
    }
    void onGone(cGameObject*) {
        if (m_gone) *m_gone = true;
    }
    cGameObject* m_found = nullptr;
    cGameObject* m_slot = nullptr;
    bool* m_gone = nullptr;
};

// With no animation to wait for, each update moves on by one state, even with a time step of 0.
// The last state flags the effect for deletion, and the scene's own update then removes it.
TEST_F(CollectEffectTest, AnEffectWithoutAnimationsPassesItsStatesInThreeFramesAndGoes) {
    m_scenes.add("eff_plain", R"(<s><object name="spark"/></s>)");
    auto* effect = new cEffIspy(NameId("eff_plain"), &cGameScene::instance()->root(), m_found, m_slot);
    EXPECT_EQ(effect->state(), cEffIspy::kAppear);
    EXPECT_FLOAT_EQ(effect->transform().world().row3().x, 100.0f);
    EXPECT_FALSE(effect->setState(cEffIspy::kAppear)) << "the state it has";
    effect->update(0.0f);
    EXPECT_EQ(effect->state(), cEffIspy::kWorking);
    effect->update(0.0f);
    EXPECT_EQ(effect->state(), cEffIspy::kDisappear);
    effect->update(0.0f);
    EXPECT_EQ(effect->state(), cEffIspy::kHidden);
    EXPECT_TRUE(effect->hasFlags(cGameObject::kDeleteMe));
    EXPECT_FALSE(effect->setState(cEffIspy::kAppear)) << "nothing once flagged for deletion";
    EXPECT_GT(runUntilGone(effect, 0.1f), -1.0f);
}

// The two holders show where the search for the effect begins. "picture" sits in "frame", so its
// parent's parent is the effect. "too_close" sits directly in the effect, so its search starts
// above the effect and finds none.
TEST_F(CollectEffectTest, TheFlightCarriesTheWholeEffectToTheDestinationBeforeItDisappears) {
    m_scenes.add("eff_fly_scene", R"(<s>
        <eff_fly name="fly"/>
        <window_test_anim name="glow"><animation name="appear" speed="0.2"/><animation name="disappear" speed="0.2"/></window_test_anim>
        <object name="frame"><eff_holder name="picture"/></object>
        <eff_holder name="too_close"/>
        </s>)");
    auto* effect = new cEffIspy(NameId("eff_fly_scene"), &cGameScene::instance()->root(), m_found, m_slot);
    auto* fly = dynamic_cast<cEffFly*>(effect->findChild(std::string("fly")));
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->flight()->collectEffect(), effect);
    auto* holder = dynamic_cast<cEffHolder*>(effect->findChild(std::string("frame"))->findChild(std::string("picture")));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->collectEffect(), effect);
    auto* near = dynamic_cast<cEffHolder*>(effect->findChild(std::string("too_close")));
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->collectEffect(), nullptr) << "a holder looks from its parent's parent upwards";

    // Appear (0.2 s), a 0.8 s pulse, 0.5 s of flight, the 0.3 s fade, disappear (0.2 s).
    for (int i = 0; i < 6; ++i) cGameScene::instance()->update(0.05f);
    EXPECT_EQ(effect->state(), cEffIspy::kWorking);
    EXPECT_TRUE(fly->flight()->flying());
    // Past the pulse, in flight.
    for (int i = 0; i < 18; ++i) cGameScene::instance()->update(0.05f);
    const cVec3 at = effect->transform().world().row3();
    EXPECT_GT(at.y, 150.0f);
    EXPECT_LT(at.y, 550.0f);
    EXPECT_FLOAT_EQ(at.x, 100.0f) << "straight up: no arc";
    EXPECT_EQ(effect->state(), cEffIspy::kWorking);
    const float left = runUntilGone(effect, 3.0f);
    ASSERT_GT(left, 0.0f);
    // The phases add up to 2.0 s, of which 1.2 s were run above, so left should be near 0.8. The
    // tolerance allows for about three frames of 0.05 s spent on changes of state.
    EXPECT_NEAR(0.3f + 0.9f + left, 0.2f + 0.8f + 0.5f + 0.3f + 0.2f, 0.16f);
}
