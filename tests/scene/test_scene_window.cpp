// Windows: the show/hide state machine driven by the subtree's animations, input swallowed while a
// window comes or goes, the modal stack, replaying a state, deletion after hiding, the show sound
// and windows built from a scene description by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/cSceneWindow.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/SoundTestKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Runs real windows through chosen time steps and checks state, visibility, play counts and
// received input after each step. Most tests hang the window on a local holder and pass time with
// holder.update, so only that subtree moves. The input, modal and message box tests use the root
// of the shared scene instead, because dispatch and the modal stack work on the scene. That scene
// and the message box records outlive a single test, so the fixture clears the scene on both sides
// of each test and the tests reset the records themselves.
class WindowTest : public ::testing::Test {
protected:
    // The type is registered before any test builds a window from XML, since controllerOf expects
    // the window_test_anim nodes to have become cAnimatedObject instances.
    void SetUp() override {
        registerAnimatedType();
        clearScene();
    }
    void TearDown() override { clearScene(); }

    // A window under holder whose subtree is built from the XML container's nodes.
    cSceneWindow* window(const std::string& xml, cGameObject* parent) {
        // The tests leave the returned window to its parent. Those that delete it themselves do so
        // while the parent still lives.
        auto* w = new cSceneWindow(NameId("window"), parent);
        w->initFromDescription(scenetest::fromXml(xml));
        return w;
    }
    // The name must belong to a cAnimatedObject below the window. ASSERT_NE cannot be used in a
    // function that returns a value, so a mismatch is only recorded here. The reference is good
    // for as long as the window keeps the object.
    TimedController& controllerOf(cGameObject* w, const char* name) {
        auto* object = dynamic_cast<cAnimatedObject*>(w->findChild(NameId(name)));
        EXPECT_NE(object, nullptr) << name;
        return object->controller;
    }

    cGameScene* scene = cGameScene::instance();
};

// The speed acts as a length in seconds here: one update of 0.3 stays inside appear's 0.5, and a
// second one, at 0.6, passes it. Because working loops, it never ends by itself, and this window
// stays shown until something closes it.
const char* kFullLook = R"(<s><window_test_anim name="look">
    <animation name="appear" speed="0.5"/>
    <animation name="working" speed="1" loop="true"/>
    <animation name="disappear" speed="0.5"/>
</window_test_anim></s>)";

}  // namespace

TEST_F(WindowTest, StatesFollowTheAnimationsOfTheSubtree) {
    struct Step {
        const char* op;  // "show", "close" or "update"
        // Passed to holder.update only; show and close ignore it.
        float dt;
        // 0 is hidden, 1 showing, 2 shown and 3 hiding.
        u32 state;
        bool visible;
    };
    struct Case {
        const char* name;
        const char* xml;
        std::vector<Step> steps;
    };
    // Steps of one case share a window, so each row builds on the one before. When working does
    // not loop, 0.6 ends appear (0.5), the next 0.6 stays inside working (1), and at 1.2 working
    // is over and the window hides. In the hidden-part case the 10.0 update would close the window
    // if the invisible working counted, and the disappear of 9 would keep it hiding after 0.01.
    // After a restart, 0.2 is still inside appear and 0.6 is past it.
    const Case cases[] = {
        {"no animations: each state ends at the next update, except shown",
         "<s><object name='plain'/></s>",
         {{"update", 0.1f, 0, false},
          {"show", 0, 1, true},
          {"update", 0.01f, 2, true},
          {"update", 10.0f, 2, true},
          {"close", 0, 3, true},
          {"update", 0.01f, 0, false},
          {"update", 0.01f, 0, false}}},
        {"looped working stays shown until close", kFullLook,
         {{"show", 0, 1, true},
          {"update", 0.3f, 1, true},
          {"update", 0.3f, 2, true},
          {"update", 5.0f, 2, true},
          {"close", 0, 3, true},
          {"update", 0.3f, 3, true},
          {"update", 0.3f, 0, false}}},
        {"working that ends closes the window itself",
         R"(<s><window_test_anim name="look"><animation name="appear" speed="0.5"/>
            <animation name="working" speed="1"/><animation name="disappear" speed="0.5"/>
            </window_test_anim></s>)",
         {{"show", 0, 1, true},
          {"update", 0.6f, 2, true},
          {"update", 0.6f, 2, true},
          {"update", 0.6f, 3, true},
          {"update", 0.6f, 0, false}}},
        {"animations of hidden parts do not count",
         R"(<s><window_test_anim name="look"><animation name="appear" speed="0.5"/></window_test_anim>
            <window_test_anim name="off" visible="false"><animation name="working" speed="1"/>
            <animation name="disappear" speed="9"/></window_test_anim></s>)",
         {{"show", 0, 1, true},
          {"update", 0.6f, 2, true},
          {"update", 10.0f, 2, true},
          {"close", 0, 3, true},
          {"update", 0.01f, 0, false}}},
        {"show while hiding starts over",
         R"(<s><window_test_anim name="look"><animation name="appear" speed="0.5"/>
            <animation name="disappear" speed="0.5"/></window_test_anim></s>)",
         {{"show", 0, 1, true},
          {"update", 0.6f, 2, true},
          {"close", 0, 3, true},
          {"update", 0.2f, 3, true},
          {"show", 0, 1, true},
          {"update", 0.2f, 1, true},
          {"update", 0.4f, 2, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cGameObject holder(NameId("holder"), nullptr);
        cSceneWindow* w = window(c.xml, &holder);
        // A window that has just been built is hidden before any step runs, so the first row of a
        // case starts from a known state.
        EXPECT_EQ(w->state(), cSceneWindow::kHidden);
        EXPECT_FALSE(w->isVisible());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " " + s.op);
            const std::string op = s.op;
            if (op == "show") w->show();
            if (op == "close") w->close();
            if (op == "update") holder.update(s.dt);
            EXPECT_EQ(w->state(), s.state);
            EXPECT_EQ(w->isVisible(), s.visible);
        }
    }
}

// Two objects with separate controllers show the difference: each show starts appear again, while
// main is started only on a controller where it is not already running.
TEST_F(WindowTest, MainStartsWithAppearUnlessItAlreadyPlays) {
    cGameObject holder(NameId("holder"), nullptr);
    cSceneWindow* w = window(R"(<s>
        <window_test_anim name="look"><animation name="appear" speed="0.5"/></window_test_anim>
        <window_test_anim name="backdrop"><animation name="main" speed="2" loop="true"/></window_test_anim>
    </s>)", &holder);
    TimedController& look = controllerOf(w, "look");
    TimedController& backdrop = controllerOf(w, "backdrop");

    w->show();
    EXPECT_EQ(look.plays["appear"], 1);
    EXPECT_EQ(backdrop.plays["main"], 1);
    EXPECT_FALSE(w->hasNoAnimation());

    // 0.3 is inside appear's 0.5, so the second show arrives while the window is still showing.
    holder.update(0.3f);
    w->show();  // "main" plays on: not started again
    EXPECT_EQ(look.plays["appear"], 2);
    EXPECT_EQ(backdrop.plays["main"], 1);

    // Stopping main by hand makes the next show start it again, which raises its count to 2.
    backdrop.stop();
    w->show();
    EXPECT_EQ(backdrop.plays["main"], 2);
}

TEST_F(WindowTest, SettingTheCurrentStateReplaysItUnlessMarkedForDeletion) {
    cGameObject holder(NameId("holder"), nullptr);
    cSceneWindow* w = window(kFullLook, &holder);
    TimedController& look = controllerOf(w, "look");

    w->show();
    // 0.4 of appear's 0.5 has run, so the window is still showing when its state is set again.
    holder.update(0.4f);
    ASSERT_EQ(w->state(), cSceneWindow::kShowing);
    // Setting the current state plays appear from its start. Without that, the next 0.4 would
    // bring the total to 0.8, past 0.5, and the window would be shown.
    w->setState(cSceneWindow::kShowing);
    EXPECT_EQ(look.plays["appear"], 2);
    holder.update(0.4f);  // 0.4 into the replayed appear: still showing
    EXPECT_EQ(w->state(), cSceneWindow::kShowing);

    w->setFlags(cGameObject::kDeleteMe, true, false);
    w->setState(cSceneWindow::kShowing);
    EXPECT_EQ(look.plays["appear"], 2);
    // A replay would have put the time back to 0, so 0.4 shows that the call left the controller
    // alone.
    EXPECT_FLOAT_EQ(look.time(), 0.4f);
    // Another state is still entered.
    w->close();
    EXPECT_EQ(w->state(), cSceneWindow::kHiding);
    EXPECT_EQ(look.plays["disappear"], 1);

    // A value beyond the states is kept and changes nothing else.
    w->setFlags(cGameObject::kDeleteMe, false, false);
    w->setState(7);
    EXPECT_EQ(w->state(), 7u);
    // Visibility is what the hiding state before it left behind.
    EXPECT_TRUE(w->isVisible());
    // One second would be enough to finish disappear (0.5), yet the state does not move on from 7.
    // The deletion flag had to be cleared before this, because an update deletes a window that
    // carries it.
    holder.update(1.0f);
    EXPECT_EQ(w->state(), 7u);
}

TEST_F(WindowTest, InputIsSwallowedWhileTheWindowComesOrGoes) {
    std::vector<std::string> log;
    cSceneWindow* w = window(R"(<s><window_test_anim name="look"><animation name="appear" speed="0.5"/>
        <animation name="disappear" speed="0.5"/></window_test_anim></s>)",
                             &scene->root());
    // The order of creation matters. The button sits inside the window, and the next probe joins
    // the root after the window, so input gets to it only when the window lets it pass.
    new cInputProbe("button", w, &log);
    new cInputProbe("after", &scene->root(), &log);

    struct Phase {
        // Serves as the trace label and also picks the action: "showing" calls show, "hiding"
        // calls close, and other texts only let time pass.
        const char* what;
        float dt;
        u32 state;
        std::vector<std::string> inputs;
    };
    // A dt of 0 keeps the window in the state just entered, since appear and disappear each need
    // 0.5 to end. The 0.6 steps carry it past them.
    const Phase phases[] = {
        {"hidden", 0.0f, 0, {"input after"}},
        {"showing", 0.0f, 1, {}},
        {"shown", 0.6f, 2, {"input button", "input after"}},
        {"hiding", 0.0f, 3, {}},
        {"hidden again", 0.6f, 0, {"input after"}},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        const std::string what = p.what;
        if (what == "showing") w->show();
        if (what == "hiding") w->close();
        scene->update(p.dt);
        // The state is asserted before the dispatch, so the log that follows is known to belong to
        // the intended phase.
        ASSERT_EQ(w->state(), p.state);
        log.clear();
        const bool consumed = scene->dispatchInput();
        EXPECT_EQ(log, p.inputs);
        // The probes do not consume input: in the shown phase both receive it and dispatchInput
        // still returns false. A true result therefore comes from the window itself.
        EXPECT_EQ(consumed, p.state == 1 || p.state == 3);
    }
}

// Neither window has animations, so a single short update takes it from showing to shown, or from
// hiding to hidden.
TEST_F(WindowTest, ModalWindowsHoldTheInputWhileShowingOrShown) {
    std::vector<std::string> log;
    auto* lower = new cModalWindow(NameId("lower"), &scene->root());
    new cInputProbe("in lower", lower, &log);
    auto* upper = new cModalWindow(NameId("upper"), &scene->root());
    new cInputProbe("in upper", upper, &log);
    new cInputProbe("outside", &scene->root(), &log);
    // Dispatches once and returns a copy of what the probes logged, so each call reports only its
    // own dispatch.
    auto inputs = [&] {
        log.clear();
        scene->dispatchInput();
        return log;
    };
    using Log = std::vector<std::string>;

    lower->show();
    // The window is on the modal stack as soon as show returns, before any update.
    EXPECT_EQ(scene->topModal(), lower);
    EXPECT_TRUE(lower->hasFlags(cGameObject::kModal));
    // Brings the lower window to shown; while showing it would swallow the input meant for its own
    // probe.
    scene->update(0.01f);
    // The outside probe hangs on the root and still gets nothing while a modal window is up.
    EXPECT_EQ(inputs(), Log{"input in lower"});

    upper->show();
    ASSERT_EQ(scene->modalStack().size(), 2u);
    EXPECT_EQ(scene->topModal(), upper);
    EXPECT_EQ(inputs(), Log{}) << "the upper window swallows while showing";
    scene->update(0.01f);
    EXPECT_EQ(upper->state(), cSceneWindow::kShown);
    EXPECT_EQ(inputs(), Log{"input in upper"});

    // Entering a shown state again does not lift the lower window over the upper one.
    lower->setState(cSceneWindow::kShown);
    EXPECT_EQ(scene->topModal(), upper);
    EXPECT_EQ(scene->modalStack().size(), 2u);

    // The lower one gets the input back as soon as the upper one starts hiding.
    upper->close();
    EXPECT_EQ(scene->topModal(), lower);
    EXPECT_FALSE(upper->hasFlags(cGameObject::kModal));
    EXPECT_EQ(inputs(), Log{"input in lower"});
    // The upper window left the stack on close, so reaching hidden changes nothing there and one
    // entry remains.
    scene->update(0.01f);
    EXPECT_EQ(upper->state(), cSceneWindow::kHidden);
    EXPECT_EQ(scene->modalStack().size(), 1u);

    lower->close();
    EXPECT_TRUE(scene->modalStack().empty());
    // No longer modal, but while hiding it still swallows what would reach the objects after it.
    EXPECT_EQ(inputs(), Log{});
}

TEST_F(WindowTest, DeleteAfterHideDeletesTheWindowOneUpdateAfterItIsHidden) {
    for (const bool deleteAfterHide : {true, false}) {
        SCOPED_TRACE(deleteAfterHide ? "delete after hide" : "kept");
        bool deleted = false;
        // The flag and the watch are declared before the holder, so they are destroyed after it
        // and the delegate's target outlives the window in both passes.
        struct Watch {
            bool* flag;
            void onDelete(cGameObject*) { *flag = true; }
        } watch{&deleted};
        cGameObject holder(NameId("holder"), nullptr);
        cSceneWindow* w = window(kFullLook, &holder);
        w->deleteAfterHide = deleteAfterHide;
        w->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>(makeDelegate(&watch, &Watch::onDelete)));

        w->show();
        // 0.6 is past appear's 0.5, so the window is shown before close; the same step after close
        // ends disappear.
        holder.update(0.6f);
        w->close();
        holder.update(0.6f);
        ASSERT_EQ(w->state(), cSceneWindow::kHidden);
        // Hiding only sets the flag. The window is still a child of the holder, and its delete
        // handler has not run.
        EXPECT_EQ(w->hasFlags(cGameObject::kDeleteMe), deleteAfterHide);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(holder.children().size(), 1u);

        // The parent's next update deletes the flagged window, however short the step is.
        holder.update(0.01f);
        EXPECT_EQ(deleted, deleteAfterHide);
        EXPECT_EQ(holder.children().empty(), deleteAfterHide);
        // In the deleting pass w no longer points to a window, so it is used again only in the
        // other pass.
        if (!deleteAfterHide) {
            w->show();  // a kept window can be shown again
            EXPECT_EQ(w->state(), cSceneWindow::kShowing);
            EXPECT_TRUE(w->isVisible());
        }
    }
}

namespace {

// Adds a named sound resource to the window fixture, for windows to find through setShowSound. The
// tests need an audio device that opens.
class ShowSoundTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        // A silent output that still plays.
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        WindowTest::SetUp();
        const std::string wav = soundtest::toneWav(22050, 0.5);
        sound = new cSoundResource(NameId("window_test_chime"),
                                   new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    }
    void TearDown() override {
        // Playing instances point at the sound, so they are destroyed before it is deleted.
        cSnd::instance()->soundChannel().destroyAll();
        delete sound;
        WindowTest::TearDown();
    }
    cSndChannel& channel() { return cSnd::instance()->soundChannel(); }

    cSoundResource* sound = nullptr;
};

}  // namespace

TEST_F(ShowSoundTest, ShowPlaysTheSoundOnceOnTheSoundChannel) {
    ASSERT_TRUE(cSnd::instance()->device() && cSnd::instance()->device()->isValid()) << "no audio output";
    cGameObject holder(NameId("holder"), nullptr);
    cSceneWindow* w = window("<s/>", &holder);

    w->setShowSound("window_test_chime");
    EXPECT_EQ(w->showSound(), sound);
    // The window holds exactly one reference to its sound before anything plays.
    EXPECT_EQ(sound->refCount(), 1);
    w->show();
    ASSERT_EQ(channel().instances().size(), 1u);
    const cSndInstance* played = channel().instances().back();
    EXPECT_EQ(played->sound(), sound);
    EXPECT_EQ(played->cursor().loop, 0);
    EXPECT_TRUE(channel().isPlaying(sound));
    EXPECT_EQ(&channel(), played->channel());
    // Closing plays nothing.
    w->close();
    // The one instance is still the one from show; a closing sound would make it 2.
    EXPECT_EQ(channel().instances().size(), 1u);

    // An unknown or empty name drops the sound held before; show is silent then.
    for (const char* name : {"window_test_no_such_sound", ""}) {
        SCOPED_TRACE(name);
        // Sets a known sound first in each round, so the second call has one to drop.
        w->setShowSound("window_test_chime");
        w->setShowSound(name);
        EXPECT_EQ(w->showSound(), nullptr);
        // Removes instances left from an earlier show, so the reference count and the empty
        // channel below depend on this round alone.
        channel().destroyAll();
        EXPECT_EQ(sound->refCount(), 0);
        w->show();
        EXPECT_TRUE(channel().instances().empty());
    }

    // The window gives its sound back when it goes.
    w->setShowSound("window_test_chime");
    EXPECT_EQ(sound->refCount(), 1);
    // Deleting the window while the holder still lives makes the count drop to 0 at a point the
    // test can check.
    delete w;
    EXPECT_EQ(sound->refCount(), 0);
}

TEST_F(WindowTest, WindowsAreBuiltFromTheSceneDescriptionOfAName) {
    SceneDescriptions scenes;
    const char* dialog = R"(<s>
        <object name="title" marker="title"/>
        <window_test_anim name="look"><animation name="appear" speed="0.5"/></window_test_anim>
    </s>)";
    scenes.add("window_test_dialog", dialog);
    // The same description read from its binary form, which the resource frees again after building.
    auto* packed = new cSceneResource(NameId("window_test_packed"),
                                      new scenetest::cMemoryAccessor(scenetest::toBinary(scenetest::fromXml(dialog))));
    // Registered under its name like the packed one, so it is found, but its three bytes cannot be
    // read as a description.
    auto* unreadable = new cSceneResource(NameId("window_test_unreadable"),
                                          new scenetest::cMemoryAccessor({1, 2, 3}, false));

    // Both sources run through the same checks, so a text description and a binary one must build
    // windows that behave alike.
    for (const char* name : {"window_test_dialog", "window_test_packed"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sceneDescriptionExists(NameId(name)));
        cGameObject holder(NameId("holder"), nullptr);
        auto* w = new cSceneWindow(NameId(name), &holder);
        ASSERT_TRUE(initFromSceneDescription(*w, NameId(name)));
        EXPECT_NE(w->findByMarker(NameId("title")), nullptr);
        EXPECT_FALSE(w->isVisible()) << "building does not show the window";
        w->show();
        // 0.3 is inside appear's 0.5. A window built without the animation would already be shown
        // after this update.
        holder.update(0.3f);
        EXPECT_EQ(w->state(), cSceneWindow::kShowing) << "the description's appear plays";
        holder.update(0.3f);
        EXPECT_EQ(w->state(), cSceneWindow::kShown);
    }
    EXPECT_EQ(packed->root(), nullptr) << "released after building";

    struct Missing {
        const char* name;
        bool exists;
        const char* logged;
    };
    // The two failures differ at the lookup: the first name is unknown, while the second exists
    // and fails only when built. A true sceneDescriptionExists therefore does not promise that
    // building works.
    for (const Missing& m : {Missing{"window_test_missing", false, "Scene description window_test_missing not found"},
                             Missing{"window_test_unreadable", true, "window_test_unreadable cannot be read"}}) {
        SCOPED_TRACE(m.name);
        // Starts capturing before the lookup, so the count of 1 below covers both the lookup and
        // the build.
        scenetest::LogCapture log;
        EXPECT_EQ(sceneDescriptionExists(NameId(m.name)), m.exists);
        cSceneWindow w(NameId(m.name), nullptr);
        EXPECT_FALSE(initFromSceneDescription(w, NameId(m.name)));
        EXPECT_TRUE(w.children().empty());
        EXPECT_EQ(log.count(m.logged), 1u);
    }
    delete packed;
    delete unreadable;
}

TEST_F(WindowTest, CloseMessageBoxClosesOnlyABoxThatIsUpAndForgetsItEitherWay) {
    struct Case {
        const char* name;
        u32 state;  // the box's state when closeMessageBox runs
        u32 after;  // its state afterwards
    };
    const Case cases[] = {
        {"showing", cSceneWindow::kShowing, cSceneWindow::kHiding},
        {"shown", cSceneWindow::kShown, cSceneWindow::kHiding},
        {"already hiding", cSceneWindow::kHiding, cSceneWindow::kHiding},
        {"hidden", cSceneWindow::kHidden, cSceneWindow::kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSceneWindow* box = window(kFullLook, &scene->root());
        // Puts the box straight into the wanted state, with no time passing.
        box->setState(c.state);
        auto& controller = controllerOf(box, "look");
        // Entering the hiding state above has already played disappear once, so only the
        // difference across closeMessageBox counts.
        const int disappearBefore = controller.plays["disappear"];
        messageBoxRecords().boxOnScreen = box;
        closeMessageBox();
        EXPECT_EQ(box->state(), c.after);
        // The state alone could not show a replay: a box closed again while hiding would still be
        // hiding, but its count would rise by 1.
        EXPECT_EQ(controller.plays["disappear"] - disappearBefore, c.after == c.state ? 0 : 1)
            << "a box that is not up is left as it is";
        EXPECT_EQ(messageBoxRecords().boxOnScreen, nullptr);
        // The box hangs on the shared root, so it is removed before the next case adds its own.
        delete box;
    }
    closeMessageBox();  // no box: nothing to do
    EXPECT_EQ(messageBoxRecords().boxOnScreen, nullptr);
}

TEST_F(WindowTest, EnteredTextIsTheTextEntryBoxsText) {
    EXPECT_EQ(messageBoxEnteredText(), u"") << "no text-entry box";
    // Lives on the stack although its parent is the scene root, so it is gone before TearDown
    // clears the scene.
    cTextEntryBox box(NameId("window_create"), &scene->root());
    messageBoxRecords().textEntryBox = &box;
    box.enteredText = u"Zoë Ōtake";
    EXPECT_EQ(messageBoxEnteredText(), u"Zoë Ōtake");
    box.show();
    EXPECT_EQ(scene->topModal(), &box) << "the text-entry box is a modal window";
    box.close();
    // The record outlives this test while the box does not, so the pointer is reset before the box
    // leaves scope. The entered text is empty again from then on.
    messageBoxRecords().textEntryBox = nullptr;
    EXPECT_EQ(messageBoxEnteredText(), u"");
}
