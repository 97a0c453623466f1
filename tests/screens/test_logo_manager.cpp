// The logo sequence: splashes in order with each next one starting as the previous one fades out,
// one splash skipped per click, the end reported once, a sequence with nothing to show, the pause
// while a message box shows; and the test whether a message box is showing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "platform/PlatformInput.h"
#include "screens/ScreenFrame.h"
#include "screens/cLogoManager.h"
#include "screens/cMessageBox.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/SoundTestKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;
using Log = std::vector<std::string>;

namespace {

void sendButton(bool down) { inputtest::sendButton(SDL_BUTTON_LEFT, down); }
using inputtest::sendKey;

// Appear 0.5 s, work 1 s, disappear 0.5 s.
const char* kSplash = R"(<s><window_test_anim name="look">
    <animation name="appear" speed="0.5"/>
    <animation name="working" speed="1"/>
    <animation name="disappear" speed="0.5"/>
</window_test_anim></s>)";
// No "working": stays until clicked away.
const char* kStill = R"(<s><window_test_anim name="look">
    <animation name="appear" speed="0.5"/>
    <animation name="disappear" speed="0.5"/>
</window_test_anim></s>)";

// Runs a logo manager frame by frame and gathers what happens in one log. The event handlers and
// poll() write to the same vector, so comparing it checks the order of splashes, skips, the end
// and the deletion at once.
class LogoTest : public ::testing::Test {
protected:
    enum Input { kNothing, kClick, kKeys };

    // SDL reads the driver name when audio is opened, so the variable is set only while no cSnd
    // exists yet; existing() asks for it without creating one.
    static void SetUpTestSuite() {
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        platform::resetInput();
        registerAnimatedType();
        clearScene();
        for (const char* name : {"logo_test_a", "logo_test_b", "logo_test_c"}) scenes.add(name, kSplash);
        scenes.add("logo_test_still", kStill);
    }
    void TearDown() override {
        // The record is a plain pointer. It is cleared before the scene deletes the box, so that
        // it does not point at a dead window.
        cMessageBox::setBoxOnScreen(nullptr);
        clearScene();
        screentest::clearInput();
    }

    // A manager as the game makes one, with the splashes added in order, shown.
    void start(std::initializer_list<const char*> names) {
        manager = new cLogoManager(NameId("logo_manager"), scene->camera());
        for (const char* name : names) manager->addSplash(name);
        // The handlers are set before show(), because a sequence with nothing to show reports its
        // end inside that call.
        manager->setEventHandler(cLogoManager::mainMenuEvent(), handler(&LogoTest::onMainMenu));
        manager->setEventHandler(cLogoManager::skipEvent(), handler(&LogoTest::onSkip));
        manager->setEventHandler(NameId("on_delete"), handler(&LogoTest::onManagerDeleted));
        manager->show();
        poll();
    }
    cSharedPtr<cDelegateBase> handler(void (LogoTest::*method)(cGameObject*)) {
        return cSharedPtr<cDelegateBase>(makeDelegate(this, method));
    }
    // The sender is checked as part of the entry: an event from another object gives a different
    // text and fails the comparison of the log.
    void onMainMenu(cGameObject* sender) { log.push_back(sender == manager ? "on_main_menu" : "on_main_menu from?"); }
    void onSkip(cGameObject* sender) { log.push_back(sender == manager ? "on_skip_logo" : "on_skip_logo from?"); }
    // The manager deletes itself, so this event is how the fixture learns that its pointer is no
    // longer valid. The loop in runToEnd(), poll() and splash() all test for the null set here.
    void onManagerDeleted(cGameObject*) {
        log.push_back("manager deleted");
        manager = nullptr;
    }

    // One frame as the game runs it: input, then the scene update.
    void frame(Input input = kNothing, float dt = 0.1f) {
        if (input == kClick) sendButton(true);
        if (input == kKeys) {
            sendKey(SDL_SCANCODE_ESCAPE, true);
            sendKey(SDL_SCANCODE_SPACE, true);
            sendKey(SDL_SCANCODE_RETURN, true);
        }
        // The order matters: the devices are read first, then the input goes to the top window,
        // then the scene moves on, so a click takes effect within the same frame.
        cWin32Input::instance()->update(dt);
        scene->dispatchInput();
        scene->update(dt);
        // Lets go of the button and keys at the platform, but cWin32Input notices only at its next
        // update. Two clicks that should both count therefore need a frame without input between
        // them.
        platform::resetInput();
        poll();
    }
    // Runs frames until the manager is gone (or a limit).
    void runToEnd() {
        // The limit is 20 s of scene time. Three splashes that overlap by their 0.5 s fades take
        // about 5 s, so reaching the limit means that the sequence is stuck.
        for (int i = 0; i < 200 && manager; ++i) frame();
        EXPECT_EQ(manager, nullptr) << "the manager is deleted after its end";
    }

    // Notes every splash that has started showing, with the splashes that fade out meanwhile.
    void poll() {
        // The manager may have been deleted in the update just before.
        if (!manager) return;
        for (cGameObject* child : manager->children()) {
            auto* splash = dynamic_cast<cSceneWindow*>(child);
            // Polling once a frame is enough to catch a splash, since appearing takes 0.5 s, or
            // five frames of 0.1 s.
            if (!splash || splash->state() != cSceneWindow::kShowing) continue;
            const std::string name = splash->name().toString();
            // A splash stays in kShowing for several frames; the set lets it into the log the
            // first time only.
            if (!shown.insert(name).second) continue;
            std::string entry = "show " + name;
            // A splash that is still fading out is named in the same entry, which is how the tests
            // see that two splashes overlap.
            for (cGameObject* other : manager->children()) {
                auto* w = dynamic_cast<cSceneWindow*>(other);
                if (w && w->isVisible() && w->state() == cSceneWindow::kHiding)
                    entry += " while " + w->name().toString() + " hides";
            }
            log.push_back(entry);
        }
    }
    // Null also when the splash has been deleted, which the tests use to check that it is gone.
    cSceneWindow* splash(const char* name) const {
        return manager ? dynamic_cast<cSceneWindow*>(manager->findChild(NameId(name))) : nullptr;
    }

    cGameScene* scene = cGameScene::instance();
    SceneDescriptions scenes;
    cLogoManager* manager = nullptr;
    Log log;
    std::set<std::string> shown;
};

}  // namespace

TEST_F(LogoTest, SplashesPlayInOrderEachStartingAsThePreviousFades) {
    start({"logo_test_a", "logo_test_missing", "logo_test_b", "logo_test_c"});
    ASSERT_EQ(manager->splashes().size(), 3u) << "a name without a scene description adds nothing";
    EXPECT_EQ(manager->state(), cSceneWindow::kShown);
    EXPECT_EQ(scene->topModal(), manager);
    EXPECT_EQ(manager->parent(), nullptr) << "it joins the scene at the next update";
    for (const char* name : {"logo_test_a", "logo_test_b", "logo_test_c"}) {
        cSceneWindow* s = splash(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->deleteAfterHide);
    }
    EXPECT_FALSE(splash("logo_test_b")->isVisible());

    frame();
    EXPECT_EQ(manager->parent(), scene->camera());
    runToEnd();
    // The end is reported while the last splash still fades; the manager goes afterwards. The
    // missing name leaves no gap: "b" follows "a" directly.
    EXPECT_EQ(log, (Log{"show logo_test_a", "show logo_test_b while logo_test_a hides",
                        "show logo_test_c while logo_test_b hides", "on_main_menu", "manager deleted"}));
    EXPECT_TRUE(scene->modalStack().empty());
}

TEST_F(LogoTest, EachClickSkipsOneSplash) {
    start({"logo_test_a", "logo_test_b", "logo_test_c"});
    frame();
    frame(kKeys);  // keys do not skip
    EXPECT_EQ(log, Log{"show logo_test_a"});

    // This click starts the fade of "a" and the appearing of "b" in the same frame. Six more
    // frames are 0.6 s, past both 0.5 s animations but short of the end of the 1 s "working", so
    // "a" is gone and "b" is shown.
    frame(kClick);
    EXPECT_EQ(splash("logo_test_a")->state(), cSceneWindow::kHiding);
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(splash("logo_test_a"), nullptr) << "gone once it has faded out";
    EXPECT_EQ(splash("logo_test_b")->state(), cSceneWindow::kShown);
    frame(kClick);
    frame();  // the button comes up
    frame(kClick);
    // The third click skips the last splash, so "on_main_menu" follows at once, without waiting
    // for the fade.
    EXPECT_EQ(log, (Log{"show logo_test_a", "on_skip_logo", "show logo_test_b while logo_test_a hides",
                        "on_skip_logo", "show logo_test_c while logo_test_b hides", "on_skip_logo",
                        "on_main_menu"}));
    runToEnd();
    EXPECT_EQ(log.back(), "manager deleted");
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_main_menu"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_skip_logo"), 3);
}

TEST_F(LogoTest, EachSplashReportsThatItTakesAClickWhileStillAppearing) {
    // Created before start(), so that a message logged too early would be caught as well.
    LogCapture captured;
    const std::string a = "Logo: splash 'logo_test_a' takes a click", b = "Logo: splash 'logo_test_b' takes a click";
    start({"logo_test_a", "logo_test_b"});
    EXPECT_FALSE(captured.contains("takes a click")) << "not before the manager is in the scene to take it";
    frame();
    EXPECT_EQ(captured.count(a), 1u);
    EXPECT_EQ(splash("logo_test_a")->state(), cSceneWindow::kShowing);

    frame(kClick);
    EXPECT_EQ(splash("logo_test_a")->state(), cSceneWindow::kHiding);
    // "b" begins in the frame of the click that ended "a", with the button still held. Its message
    // has to wait for the release, since only a new press can skip it.
    EXPECT_EQ(splash("logo_test_b")->state(), cSceneWindow::kShowing);
    EXPECT_EQ(captured.count(b), 0u) << "not while the button is still down: a press now would not count";
    frame();  // the button comes up
    EXPECT_EQ(captured.count(b), 1u);
    EXPECT_EQ(splash("logo_test_b")->state(), cSceneWindow::kShowing);

    frame(kClick);
    EXPECT_EQ(splash("logo_test_b")->state(), cSceneWindow::kHiding);
    EXPECT_EQ(captured.count("takes a click"), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "on_main_menu"), 1);
}

TEST_F(LogoTest, ASplashWithoutWorkingStaysUntilClickedAway) {
    start({"logo_test_still"});
    // 100 frames are 10 s, far longer than the 0.5 s appearing, so no timer ends this splash.
    for (int i = 0; i < 100; ++i) frame();
    ASSERT_NE(splash("logo_test_still"), nullptr);
    EXPECT_EQ(splash("logo_test_still")->state(), cSceneWindow::kShown);
    EXPECT_EQ(log, Log{"show logo_test_still"});

    frame(kClick);
    runToEnd();
    EXPECT_EQ(log, (Log{"show logo_test_still", "on_skip_logo", "on_main_menu", "manager deleted"}));
}

TEST_F(LogoTest, WithNothingToShowTheSequenceEndsAtOnce) {
    start({"logo_test_missing", "logo_test_also_missing"});
    EXPECT_TRUE(manager->splashes().empty());
    // No frame has run yet, so the event was fired inside show(). The manager is already hiding
    // and off the modal stack, but its deletion waits for a scene update.
    EXPECT_EQ(log, Log{"on_main_menu"});
    EXPECT_EQ(manager->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(scene->modalStack().empty());
    // Closing again fires nothing.
    manager->close();
    EXPECT_EQ(log, Log{"on_main_menu"});
    runToEnd();
    EXPECT_EQ(log, (Log{"on_main_menu", "manager deleted"}));
}

TEST_F(LogoTest, AShowingMessageBoxHoldsTheSequence) {
    start({"logo_test_a", "logo_test_b"});
    frame();
    // A modal window created after the manager and shown on top of it takes the input.
    // setBoxOnScreen() is what makes the manager see it as a message box.
    auto* box = new cModalWindow(NameId("logo_test_box"), scene->camera());
    cMessageBox::setBoxOnScreen(box);
    box->show();

    // The first splash ends by itself and goes away, but the list does not move on; the box has
    // the input, so a click skips nothing.
    for (int i = 0; i < 30; ++i) frame(i == 10 ? kClick : kNothing);
    // The 30 frames are 3 s, beyond the 2 s that "a" lasts in all. The click at index 10 comes a
    // little after 1 s, while "a" is still at work and would be skipped if the click reached the
    // manager.
    EXPECT_EQ(splash("logo_test_a"), nullptr);
    EXPECT_FALSE(splash("logo_test_b")->isVisible());
    EXPECT_EQ(log, Log{"show logo_test_a"});

    box->close();  // a box that has started hiding no longer holds anything
    frame();
    // The entry names no fading splash, because "a" was deleted long before the box closed.
    EXPECT_EQ(log, (Log{"show logo_test_a", "show logo_test_b"}));
    runToEnd();
    EXPECT_EQ(log, (Log{"show logo_test_a", "show logo_test_b", "on_main_menu", "manager deleted"}));
}

TEST_F(LogoTest, DeletedMidwayTheManagerTakesItsSplashesAlong) {
    start({"logo_test_a", "logo_test_b", "logo_test_c"});
    frame();
    frame(kClick);  // "a" fades out while "b" shows
    ASSERT_EQ(splash("logo_test_a")->state(), cSceneWindow::kHiding);
    // Deletes the manager while one splash fades and another appears. The log then ends without
    // "on_main_menu": a manager removed from outside does not report the end of the sequence.
    scene->deleteCameraChildren();  // as when the game leaves for another screen
    EXPECT_EQ(log, (Log{"show logo_test_a", "on_skip_logo", "show logo_test_b while logo_test_a hides",
                        "manager deleted"}));
    EXPECT_TRUE(scene->modalStack().empty());
    // One more frame checks that neither the scene nor the input still refers to the deleted
    // windows.
    frame();
}

TEST_F(LogoTest, ASplashShowsWithTheSoundOfItsName) {
    const std::string wav = soundtest::toneWav(22050, 0.25);
    // The sound carries the name of the second splash and has to exist before start() adds the
    // splashes. "a" has no sound of that name and gets null.
    auto* sound = new cSoundResource(NameId("logo_test_b"),
                                     new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    start({"logo_test_a", "logo_test_b"});
    EXPECT_EQ(splash("logo_test_a")->showSound(), nullptr);
    EXPECT_EQ(splash("logo_test_b")->showSound(), sound);
    runToEnd();
    // Sounds still playing may hold the resource as well. They are destroyed first, so that the
    // count shows what the splash itself left behind, and the resource is free to be deleted.
    cSnd::instance()->soundChannel().destroyAll();
    EXPECT_EQ(sound->refCount(), 0) << "the deleted splash gave its sound back";
    delete sound;
}

TEST(MessageBoxRecord, ABoxCountsAsShowingWhileVisibleAndShowingOrShown) {
    // Without a fixture this test relies on the tests before it having cleared the record, as
    // LogoTest::TearDown() does.
    EXPECT_EQ(cMessageBox::boxOnScreen(), nullptr);
    EXPECT_FALSE(cMessageBox::isShowing());

    cSceneWindow box(NameId("record_test_box"), nullptr);
    cMessageBox::setBoxOnScreen(&box);
    EXPECT_EQ(cMessageBox::boxOnScreen(), &box);
    struct Case {
        u32 state;
        bool visible;
        bool showing;
    };
    // Both conditions are needed: a hiding box is still visible but no longer counts, and a box in
    // state kShown or kShowing that is not visible does not count either.
    for (const Case& c : {Case{cSceneWindow::kHidden, false, false}, Case{cSceneWindow::kShowing, true, true},
                          Case{cSceneWindow::kShown, true, true}, Case{cSceneWindow::kHiding, true, false},
                          Case{cSceneWindow::kShown, false, false}, Case{cSceneWindow::kShowing, false, false}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.visible ? " visible" : " hidden"));
        box.setState(c.state);
        box.setVisible(c.visible);
        EXPECT_EQ(cMessageBox::isShowing(), c.showing);
    }
    // The box is a local of this test, so the record has to be cleared before it goes out of
    // scope.
    cMessageBox::setBoxOnScreen(nullptr);
    EXPECT_FALSE(cMessageBox::isShowing());
}
