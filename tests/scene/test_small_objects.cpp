// The small scene objects: the quality switch of an econtrol's subtree, the interactive geometry's
// state list, its playback with sounds and the click (through the real input path) that restarts
// it, and the factory keys of the three objects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"
#include "app/cWin32Input.h"
#include "graphics/cDirectGraphics.h"
#include "platform/PlatformInput.h"
#include "scene/cAnimObject.h"
#include "scene/cParticleComponent.h"
#include "scene/cParticlesObject.h"
#include "scene/cAnimTextureComponent.h"
#include "scene/cEControl.h"
#include "scene/cGameScene.h"
#include "scene/cInteractiveGeometry.h"
#include "support/SoundTestKit.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// A timed controller that also lists the animations it starts, in order.
class OrderedController : public windowtest::TimedController {
public:
    // A name is recorded before the base class starts it, and only if knows() accepts it, so a
    // request for an unknown animation leaves no trace in the list. The tests compare the whole
    // list, so a repeated start would show up as a second entry.
    void play(const NameId& anim) override {
        if (knows(anim)) started.push_back(anim.toString());
        TimedController::play(anim);
    }
    std::vector<std::string> started;
};

// Low quality is a static setting shared by all tests. The value is taken at construction and put
// back by the destructor, which also runs when a failed ASSERT returns early. It must therefore be
// declared before the first setLowQuality.
struct QualityRestore {
    bool saved = cGameScene::lowQuality();
    ~QualityRestore() { cGameScene::setLowQuality(saved); }
};

}  // namespace

TEST(EControl, SubtreeLivesOnlyInTheOtherQualityMode) {
    QualityRestore restore;
    struct Case {
        const char* xml;
        bool lowQualityMode;
        bool lives;
    };
    // Without the attribute the subtree lives while low quality is off; low_quality="false" turns
    // that round, so it lives while low quality is on.
    const Case cases[] = {
        {"<n><econtrol name=\"e\"/></n>", false, true},
        {"<n><econtrol name=\"e\"/></n>", true, false},
        {"<n><econtrol name=\"e\" low_quality=\"false\"/></n>", false, false},
        {"<n><econtrol name=\"e\" low_quality=\"false\"/></n>", true, true},
    };
    cGameScene::instance();
    for (const Case& c : cases) {
        cGameObject holder(NameId("econtrol_holder"), nullptr);
        holder.initFromDescription(scenetest::fromXml(c.xml));
        auto* e = dynamic_cast<cEControl*>(holder.findChild(NameId("e")));
        ASSERT_NE(e, nullptr) << c.xml;
        EXPECT_EQ(e->classKey(), cEControl::key());
        auto* child = new cGameObject(NameId("econtrol_child"), e);
        // The child has no box or content of its own; the flag has it collected regardless, so the
        // list size of 1 or 0 tells only whether the econtrol let the pass through.
        child->setFlags(cGameObject::kAlwaysCollect, true, false);
        windowtest::TimedController clock;
        // The length is 10 s, so the single 0.5 s update below stays well short of the end and the
        // time reads exactly 0.5.
        clock.setSpeed(NameId("spin"), 10.0f);
        child->animations().add(&clock);
        clock.play(NameId("spin"));

        // The mode is set after the tree is built, so the outcome depends on what update and
        // collection see, not on the mode at construction.
        cGameScene::setLowQuality(c.lowQualityMode);
        holder.update(0.5f);
        renderList list;
        RenderContext* context = nullptr;
        holder.collectRenderables(list, context);
        EXPECT_EQ(clock.time(), c.lives ? 0.5f : 0.0f) << c.xml << " low quality " << c.lowQualityMode;
        EXPECT_EQ(list.size(), c.lives ? 1u : 0u) << c.xml << " low quality " << c.lowQualityMode;
        // The clock is declared after the holder and so is destroyed first; it has to leave the
        // child's animations before that.
        child->animations().remove(&clock);
    }
}

TEST(InteractiveGeometry, StatesTextAppendsTrimmedRecords) {
    cInteractiveGeometry g(NameId("ig_states"), nullptr);
    // Records are split at ';' and trimmed of spaces and tabs, the empty one between ";;" is
    // dropped, and text after ':' names the sound. That leaves three records, of which only "open"
    // has a sound.
    g.properties().find("states")->setString("open:creak; \t idle  ;;close");
    g.properties().find("click")->setString("whatever");
    struct Expected {
        const char* animation;
        const char* sound;
    };
    // ASSERT_EQ returns only from this lambda, which is enough to keep the loop from indexing past
    // a list of the wrong length. A null sound in the expectation stands for an invalid NameId.
    auto check = [&g](std::vector<Expected> expected) {
        ASSERT_EQ(g.states().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(g.states()[i].animation, NameId(expected[i].animation)) << i;
            if (expected[i].sound) EXPECT_EQ(g.states()[i].sound, NameId(expected[i].sound)) << i;
            else EXPECT_FALSE(g.states()[i].sound.isValid()) << i;
        }
        // An index equal to the list's size means that no state is current, so the expected value
        // grows from 3 to 4 with the second call.
        EXPECT_EQ(g.current(), g.states().size()) << "nothing current before on-loaded";
    };
    check({{"open", "creak"}, {"idle", nullptr}, {"close", nullptr}});
    // Adding keeps the three earlier records; blanks around ':' are trimmed too, and the two blank
    // records at the end add nothing.
    g.addStates("  shut : bang ;  ; ");
    check({{"open", "creak"}, {"idle", nullptr}, {"close", nullptr}, {"shut", "bang"}});
}

namespace {

struct Point {
    int x, y;
};
// The fixture's box covers x 250 to 350 and y 364 to 404: kOff lies outside it and kOver at its
// centre. World y is 768 minus pixel y, so 384 is the same in both.
constexpr Point kOff{20, 20};
constexpr Point kOver{300, 384};

void sendMotion(Point p) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = p.x;
    event.motion.y = p.y;
    platform::onInputEvent(event);
}

void sendButton(bool down, Point p) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = p.x;
    event.button.y = p.y;
    platform::onInputEvent(event);
}

// An interactive geometry under the scene camera with a 100 x 40 box around design pixel (300, 384)
// and a controller that plays "open", "idle" and "close" for 0.1 s each and "main" looping.
class InteractiveGeometryTest : public ::testing::Test {
protected:
    // SDL reads the driver's name when audio is opened, so it has to be set before the sound
    // system first exists. If an earlier test has already created it, the environment is left
    // alone.
    static void SetUpTestSuite() {
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        savedViewport = cDirectGraphics::currentViewport();
        cDirectGraphics::setViewport(DeviceViewport{0, 0, 1024, 768, 0.0f, 1.0f});
        scene->resetCamera();
        // Picking goes through the scene's own ray, whatever a test before left installed.
        savedRay = cTransform::scenePickRay();
        cTransform::setScenePickRay(&scene->pickRay());
        settleInput();
        const std::string wav = soundtest::toneWav(22050, 0.5);
        creak = std::make_unique<cSoundResource>(NameId("ig_creak"),
                                                 new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
        for (const char* anim : {"open", "idle", "close"}) controller.setSpeed(NameId(anim), 0.1f);
        controller.setSpeed(NameId("main"), 1.0f);
        controller.setLoop(NameId("main"), true);
    }
    // The controller is a member of the fixture and outlives the object, so it is detached before
    // the delete. Playing instances are destroyed before the sound resource they were started from
    // is released.
    void TearDown() override {
        if (object) {
            object->animations().remove(&controller);
            delete object;
        }
        cSnd::instance()->soundChannel().destroyAll();
        creak.reset();
        settleInput();
        cTransform::setScenePickRay(savedRay);
        cDirectGraphics::setViewport(savedViewport);
    }
    // Run both before and after each test, so that a button left down or a pointer position does
    // not carry over into the next one.
    static void settleInput() {
        platform::resetInput();
        cWin32Input::instance()->update(0.0f);
        cWin32Input::instance()->update(0.0f);
    }
    // The object with the controller joined before on-loaded runs, as a description would give it.
    cInteractiveGeometry* build(const char* states) {
        object = new cInteractiveGeometry(NameId("ig_object"), scene->camera());
        object->animations().add(&controller);
        // The states have to be in place before onLoaded, which starts the last of them; null
        // builds an object with none.
        if (states) object->addStates(states);
        object->transform().collision().setLocalBox(cBox(cVec3(250, 364, 0), cVec3(350, 404, 0)));
        object->transform().setDirty(cTransform::kDirtyWorldBox);
        object->onLoaded();
        scene->update(0.0f);
        return object;
    }
    // One frame as the game runs it; returns whether the object consumed the input.
    bool frame(Point p, int press = 0, float dt = 0.02f) {
        // The motion goes first so that the button event finds the pointer already at p. Input is
        // dispatched before the scene update, so a sequence started by a click already advances by
        // dt in the same frame.
        sendMotion(p);
        if (press) sendButton(press > 0, p);
        cWin32Input::instance()->update(dt);
        const bool consumed = scene->dispatchInput();
        scene->update(dt);
        return consumed;
    }
    size_t soundsPlayed() const { return cSnd::instance()->soundChannel().instances().size(); }

    cGameScene* scene = cGameScene::instance();
    DeviceViewport savedViewport;
    const cRay* savedRay = nullptr;
    OrderedController controller;
    cInteractiveGeometry* object = nullptr;
    std::unique_ptr<cSoundResource> creak;
};

}  // namespace

TEST_F(InteractiveGeometryTest, OnLoadShowsTheLastStateOnceThenSettlesInMain) {
    cInteractiveGeometry* g = build("open:ig_creak;idle;close");
    EXPECT_EQ(g->inputState(), cInteractiveGeometry::kStateIdle);
    EXPECT_FALSE(g->done());
    // Of the states 0, 1 and 2, loading starts only the last.
    EXPECT_EQ(g->current(), 2u);
    EXPECT_EQ(controller.started, (std::vector<std::string>{"close"}));
    // 0.05 s is half of the closing state's 0.1 s, so it still plays. The next frame brings the
    // total to 0.15 s, which ends it: the index moves to 3, the list's size, and "main" starts.
    EXPECT_FALSE(frame(kOver, 0, 0.05f));
    EXPECT_FALSE(g->done());
    frame(kOver, 0, 0.1f);
    EXPECT_TRUE(g->done());
    EXPECT_EQ(g->current(), 3u);
    EXPECT_EQ(controller.started, (std::vector<std::string>{"close", "main"}));
    EXPECT_EQ(soundsPlayed(), 0u) << "only the closing state plays on load, and it has no sound";
}

TEST_F(InteractiveGeometryTest, AClickPlaysEveryStateInOrderWithItsSoundAndIgnoresClicksMeanwhile) {
    cInteractiveGeometry* g = build("open:ig_creak;idle;close");
    // 0.2 s outlasts the 0.1 s closing state started on load. Clicks count only once that is done,
    // and clearing the list then leaves just what the click starts.
    frame(kOff, 0, 0.2f);
    ASSERT_TRUE(g->done());
    controller.started.clear();

    struct Step {
        Point at;
        int press;
        bool consumed;
        u32 state;
    };
    // Only the release over the object is consumed; it completes the click and returns the state
    // to idle, where it stays while the sequence runs.
    const Step click[] = {
        {kOver, 0, false, cInteractiveGeometry::kStateOver},
        {kOver, +1, false, cInteractiveGeometry::kStatePressed},
        {kOver, -1, true, cInteractiveGeometry::kStateIdle},
        // The sequence plays: clicks go unseen.
        {kOver, +1, false, cInteractiveGeometry::kStateIdle},
        {kOver, -1, false, cInteractiveGeometry::kStateIdle},
    };
    for (size_t i = 0; i < std::size(click); ++i) {
        const Step& s = click[i];
        EXPECT_EQ(frame(s.at, s.press), s.consumed) << "step " << i;
        EXPECT_EQ(g->inputState(), s.state) << "step " << i;
    }
    EXPECT_FALSE(g->done());
    EXPECT_EQ(soundsPlayed(), 1u) << "the opening state's sound";
    // Three states of 0.1 s need only a few of these frames; the limit of 10 makes a sequence that
    // never ends fail instead of hanging.
    for (int i = 0; i < 10 && !g->done(); ++i) frame(kOff, 0, 0.1f);
    EXPECT_TRUE(g->done());
    EXPECT_EQ(controller.started, (std::vector<std::string>{"open", "idle", "close", "main"}));
    // Still one: "idle" and "close" have no sound, and the ignored second click did not start
    // "open" again.
    EXPECT_EQ(soundsPlayed(), 1u);
}

TEST_F(InteractiveGeometryTest, LeavingWhilePressedCancelsTheClick) {
    cInteractiveGeometry* g = build("open;close");
    frame(kOff, 0, 0.2f);
    ASSERT_TRUE(g->done());
    controller.started.clear();
    const std::pair<int, u32> steps[] = {{0, cInteractiveGeometry::kStateOver},
                                         {+1, cInteractiveGeometry::kStatePressed}};
    for (const auto& [press, state] : steps) {
        frame(kOver, press);
        EXPECT_EQ(g->inputState(), state);
    }
    // Moving off with the button held drops the pressed state at once, so the later release has no
    // click to complete and nothing starts.
    EXPECT_FALSE(frame(kOff));
    EXPECT_EQ(g->inputState(), cInteractiveGeometry::kStateIdle);
    EXPECT_FALSE(frame(kOff, -1));
    EXPECT_TRUE(controller.started.empty());
    EXPECT_TRUE(g->done());
}

// With no state to start on load, done() stays false and "main" is not started either. The same
// hover, press and release that make a click elsewhere leave the object idle.
TEST_F(InteractiveGeometryTest, WithoutStatesItNeverReacts) {
    cInteractiveGeometry* g = build(nullptr);
    for (int press : {0, +1, -1, 0}) {
        EXPECT_FALSE(frame(kOver, press));
        EXPECT_EQ(g->inputState(), cInteractiveGeometry::kStateIdle);
    }
    EXPECT_FALSE(g->done());
    EXPECT_TRUE(controller.started.empty());
}

TEST(SmallObjects, FactoryKeysMakeTheirObjects) {
    cGameScene::instance();
    cGameObject holder(NameId("small_holder"), nullptr);
    holder.initFromDescription(scenetest::fromXml(
        "<n><econtrol name=\"e\"/><interactive_geometry name=\"g\" states=\"a;b\"/><anim_object name=\"a\" source=\"nothing_here\"/>"
        "<particles name=\"p\" effect=\"no_such_effect\"/></n>"));
    auto* e = dynamic_cast<cEControl*>(holder.findChild(NameId("e")));
    auto* g = dynamic_cast<cInteractiveGeometry*>(holder.findChild(NameId("g")));
    auto* a = dynamic_cast<cAnimObject*>(holder.findChild(NameId("a")));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(a, nullptr);
    // An econtrol reports the plain object's type id and is told apart by its classKey(), whereas
    // the other three have type ids of their own.
    EXPECT_EQ(e->typeId(), cGameScene::objectKey());
    EXPECT_EQ(g->typeId(), cInteractiveGeometry::key());
    EXPECT_EQ(a->typeId(), cAnimObject::key());
    EXPECT_EQ(g->states().size(), 2u);
    EXPECT_EQ(g->current(), 1u) << "on-loaded started the last state";
    ASSERT_NE(a->animTexture(), nullptr);
    // One component serves as both the render component and its own animation controller; the
    // particles object below follows the same pattern.
    EXPECT_EQ(a->renderComponent(), a->animTexture());
    EXPECT_EQ(a->renderComponent()->animationController(), a->animTexture());
    auto* p = dynamic_cast<cParticlesObject*>(holder.findChild(NameId("p")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->typeId(), cParticlesObject::key());
    ASSERT_NE(p->particles(), nullptr);
    EXPECT_EQ(p->renderComponent()->animationController(), p->particles());
    // The component registered its properties on the object.
    EXPECT_EQ(p->properties().entries().count(NameId("effect")), 1u);
    EXPECT_EQ(p->properties().entries().count(NameId("shader")), 1u);
}
