// The main menu over a game: the greeting follows the current profile, a menu without a profile asks
// for one and keeps its game buttons still, new game closes the menu and begins play, the cheat code
// is found inside the typed text (case-sensitive) and only while the setting has one, the exit
// question, the link the game state asks for, which the loader thread leaves alone and the menu's
// show takes and opens under the web-address rule, the completion toggle of cheat mode, the credits'
// achievement (not for a skipped run), the bonus corner's way to the extras hub, the menu's place
// under the camera, and the notice of a missing sound device, once per run before the profile check.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/cPackedTextTable.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "platform/PlatformInput.h"
#include "scene/cCameraObject.h"
#include "scene/cEditBox.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/ScreenFrame.h"
#include "screens/ScreenUtilities.h"
#include "screens/cAchivementsManager.h"
#include "screens/cExtrasMenu.h"
#include "screens/cLogoManager.h"
#include "screens/cMainMenu.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"
#include "screens/cProfileWindow.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"

namespace {

// A bare menu scene: the tests reach the greeting by its marker and call the button handlers
// directly, so the buttons need no place or size.
const char* kMenu = R"(<s><text name="w" marker="welcome"/><button name="start" marker="start"/>
    <button name="exit" marker="exit"/></s>)";
// Two profile slots, as many as the tests here ever create in one run of a test (Ann, then Bea),
// with a selection child in both.
const char* kProfiles = R"(<s><object name="list" marker="profile"><button_menu name="user_text_0"><object name="selection"/></button_menu>
    <button_menu name="user_text_1"><object name="selection"/></button_menu></object></s>)";

// Common ground for the menu tests: scenes, texts and an achievements script go in first, then the
// game and the message boxes are made, so that whatever these load by name is already there.
class MainMenuTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        platform::resetInput();
        m_scenes.add("main_menu", kMenu);
        m_scenes.add("window_profile", kProfiles);
        m_scenes.add("window_options", "<s/>");
        m_scenes.add("window_ok", R"(<s><text name="m" marker="message"/><button name="b" marker="ok"/></s>)");
        m_scenes.add("window_yn", R"(<s><text name="m" marker="message"/><button name="y" marker="yes"/><button name="n" marker="no"/></s>)");
        m_scenes.add("window_create", R"(<s><editbox name="e" marker="edit_field"/><button name="b" marker="ok"/></s>)");
        // The greeting is put together from two pieces around the profile's name: "Hello, " +
        // "Ann" + "!" gives "Hello, Ann!". The third entry is the text of the exit question.
        cTextManager::instance()->addTable({
            {NameId("default"), NameId("default"), NameId("profile1"), u"Hello, "},
            {NameId("default"), NameId("default"), NameId("profile2"), u"!"},
            {NameId("default"), NameId("default"), NameId("exit_message"), u"Really quit?"},
        });
        // An achievements script that records what it hears, for the credits' achievement.
        write("game_pack/scripts/achivements.lua",
              "function onAddAchivement(name, count) end\n"
              "function onApplyAchivement(a, k, v) end\n");
        m_game = std::make_unique<cGame>();
        cMessageBox::createWindows();
        frame();
        // The sound-device notice belongs to the first menu of a run, not to these tests.
        cMainMenuWindow::setSoundDeviceNoticePending(false);
    }
    // Puts back what outlives a single test: the cheat setting and the cheat mode belong to the
    // class and to a shared manager, and one test ends with the setting empty. The base teardown
    // comes last, after the script is released and the loader threads have been waited for,
    // because both may still use the game folder.
    void TearDown() override {
        cAchivementsManager::instance()->releaseScript();
        cSceneLoaderBase::waitForAll(5000);
        cMainMenu::setConfiguredCheatCode("quilmest");
        cProfileManager::instance()->setCheatMode(false);
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }

    // Shows a new menu under the scene root and runs two frames, so that the first-frame checks,
    // such as the question for a profile, have happened when it returns. The tests don't delete
    // the menu themselves; after close() and a few frames the pointer must be taken as dead.
    cMainMenu* showMenu() {
        auto* menu = new cMainMenu(NameId("main_menu"), &cGameScene::instance()->root());
        menu->show();
        frame();
        frame();
        return menu;
    }
    // One frame with the given key; the default scancode stands for no key at all.
    void frame(SDL_Scancode key = SDL_SCANCODE_UNKNOWN) { screentest::keyFrame(key); }
    // A missing marker or an object of another type gives "(no text)", so a broken scene shows up
    // as a readable mismatch and not as a null access.
    static std::string welcome(cMainMenu* menu) {
        auto* text = dynamic_cast<cTextObject*>(menu->findByMarker(std::string("welcome")));
        return text ? toUtf8(text->text()->text()) : std::string("(no text)");
    }
};

TEST_F(MainMenuTest, WithoutAProfileTheMenuAsksForOneAndItsGameButtonsWait) {
    cMainMenu* menu = showMenu();
    ASSERT_EQ(menu->state(), cSceneWindow::kShown);
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::textBox()) << "the first run asks for a name";
    // The handler is called directly with no sender, here and in the other tests, so no mouse
    // position or button hit is involved.
    menu->onStartGame(nullptr);
    EXPECT_EQ(menu->state(), cSceneWindow::kShown) << "no game without a profile";

    // Accepting the box creates the profile and makes it current; the menu on screen picks the
    // name up at the next frame without being opened again.
    cMessageBox::textBox()->setFieldText(u"Ann");
    cMessageBox::textBox()->accept();
    frame();
    EXPECT_EQ(welcome(menu), "Hello, Ann!");
    cProfileManager::instance()->createProfile(u"Bea");
    frame();
    EXPECT_EQ(welcome(menu), "Hello, Bea!") << "the greeting follows the current profile";

    // The same call that was refused above now goes through, the profile being the one thing that
    // has changed.
    menu->onStartGame(nullptr);
    EXPECT_EQ(menu->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(m_game->gameInProgress()) << "new game begins play";
}

TEST_F(MainMenuTest, TheCheatCodeCountsInsideTheTextWithItsCaseAndOnlyWhileSet) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    // One round of the cheat test: the configured code, the text put in the field, and whether
    // cheat mode must be on afterwards. The texts cover the code with letters around it, in the
    // wrong case, and cut short.
    struct Case {
        const char* setting;
        const char* typed;
        bool cheat;
    } cases[] = {
        {"quilmest", "xxquilmestyy", true},
        {"quilmest", "QUILMEST", false},
        {"quilmest", "quilme", false},
        {"", "quilmest", false},  // a release's empty setting switches the code off
    };
    for (const Case& c : cases) {
        // The first round switches cheat mode on; without this reset the later rounds, which
        // expect it off, would see the leftover value.
        cProfileManager::instance()->setCheatMode(false);
        cMainMenu::setConfiguredCheatCode(c.setting);
        cMainMenu* menu = showMenu();
        frame(SDL_SCANCODE_F10);
        cEditBox* field = menu->cheatField();
        ASSERT_NE(field, nullptr) << "F10 opens the field";
        frame(SDL_SCANCODE_F10);
        EXPECT_EQ(menu->cheatField(), field) << "F10 again opens no second field";
        // The text goes in through the field's property and the change handler is then called by
        // hand, so the round does not depend on key events for the letters.
        setPropertyText(field, "text", c.typed);
        menu->onCheatTextChanged(field);
        EXPECT_EQ(cProfileManager::instance()->cheat(), c.cheat) << c.setting << " / " << c.typed;
        frame(SDL_SCANCODE_RETURN);
        EXPECT_EQ(menu->cheatField(), nullptr) << "Enter closes the field, found or not";
        // The old menu gets three frames to hide and go before the next round shows another one
        // that would also hear F10.
        menu->close();
        for (int i = 0; i < 3; ++i) frame();
    }
}

TEST_F(MainMenuTest, QuitAsksFirstAndNoKeepsTheGame) {
    // Without a profile the menu would put up its question for a name, and the box on screen would
    // not be the yes/no box this test looks for.
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cMainMenu* menu = showMenu();
    menu->onExitClicked(nullptr);
    ASSERT_EQ(cMessageBox::boxOnScreen(), cMessageBox::yesNoBox());
    cMessageBox::yesNoBox()->answerNo();
    frame();
    EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());
    EXPECT_EQ(menu->state(), cSceneWindow::kShown);
}

TEST_F(MainMenuTest, TheLinkIsTakenAndOpenedWhenTheMenuShowsOnlyAsAWebAddress) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    auto& global = cGameState::current()->variables[NameId("global")];
    global["survey_link_open"] = "true";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // menu reads it. A file: address is refused, which leaves an error line to look for and starts
    // no browser during the test.
    std::ofstream("url.txt") << "file:///etc/passwd";
    // Capturing starts before the menu is built, so that anything the constructor opened on the
    // loader thread would be seen too.
    LogCapture log;
    cMainMenu* menu = nullptr;
    // Built as a loader would do it: on another thread and with no parent. The join makes the
    // pointer written there readable here, and the menu is attached to the scene afterwards from
    // the test's own thread.
    std::thread loader([&menu] { menu = new cMainMenu(NameId("main_menu"), nullptr); });
    loader.join();
    EXPECT_EQ(global["survey_link_open"], "true") << "the loader thread leaves the game state alone";
    EXPECT_FALSE(log.contains("file:///etc/passwd")) << "nothing is opened on the loader thread";
    cGameScene::instance()->queueAttach(menu, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    frame();
    menu->show();
    EXPECT_EQ(global["survey_link_open"], "false") << "the request is taken once";
    EXPECT_TRUE(log.contains("Error execute file 'file:///etc/passwd'")) << "only http(s) addresses are opened";
    menu->close();
    frame();
    // The refusal from the first menu is still in the capture; without clearing it the last check
    // would find that old line.
    log.clear();
    showMenu();
    EXPECT_FALSE(log.contains("etc/passwd")) << "a later menu opens nothing";
}

// Opening the menu reads the completion mark; reading it writes nothing into the player's save.
TEST_F(MainMenuTest, OpeningTheMenuLeavesTheVariablesAsTheyWere) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cGameState* state = cGameState::current();
    state->variables.clear();
    state->variables[NameId("loc_hall")]["door"] = "open";
    // A full copy, not a reference. Reading a missing variable with [] would insert an empty
    // entry, and the comparison catches such an entry even though its value is blank.
    const auto before = state->variables;
    showMenu();
    frame();
    EXPECT_EQ(state->variables, before);
}

TEST_F(MainMenuTest, InCheatModeF8OrUTogglesBothCompletionFlagsOnlyFromExactlyTrue) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    // The reference is kept for the whole test, so the checks below read the live values that the
    // menu changes.
    auto& global = cGameState::current()->variables[NameId("global")];
    showMenu();
    frame(SDL_SCANCODE_F8);
    EXPECT_EQ(global["game_complete"], "") << "nothing outside cheat mode";
    cProfileManager::instance()->setCheatMode(true);
    struct Case {
        SDL_Scancode key;
        const char* before;
        const char* after;
    } cases[] = {
        {SDL_SCANCODE_F8, "", "true"},
        {SDL_SCANCODE_U, "true", "false"},
        {SDL_SCANCODE_F8, "1", "true"},  // "1" is not "true" for the toggle
        {SDL_SCANCODE_F8, "true", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        global["game_complete"] = c.before;
        // "x" is neither result, so a match proves that the second flag was written. It also shows
        // that the first flag alone decides: from "true" and "x" both become "false", although "x"
        // taken by itself would turn to "true".
        global["extra_game_complete"] = "x";
        frame(c.key);
        EXPECT_EQ(global["game_complete"], c.after);
        EXPECT_EQ(global["extra_game_complete"], c.after) << "both flags together";
    }
}

TEST_F(MainMenuTest, WatchedCreditsEarnTheirAchievementAndSkippedOnesDoNot) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    m_scenes.add("credits", "<s/>");
    cAchivementsManager::instance()->reloadScript();
    ASSERT_TRUE(cAchivementsManager::instance()->isScriptLoaded());
    // The skipped run has to come first. Both runs share one profile and one list of earned
    // achievements, so after a watched run the count would already be 1 and the expected 0 could
    // not be met.
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped ? "skipped" : "watched");
        cMainMenu* menu = showMenu();
        menu->onCredits(nullptr);
        frame();  // the credits join the camera
        auto* credits =
            dynamic_cast<cLogoManager*>(cGameScene::instance()->camera()->findChild(std::string("logo_manager")));
        ASSERT_NE(credits, nullptr);
        // The two runs end with the same main menu event; the skip event fired before it is the
        // whole difference between them.
        if (skipped) credits->fireEvent(cLogoManager::skipEvent());
        credits->fireEvent(cLogoManager::mainMenuEvent());
        const std::vector<std::string>& earned = cGameState::current()->earnedAchievements;
        EXPECT_EQ(std::count(earned.begin(), earned.end(), "about_watched"), skipped ? 0 : 1);
        // The next run finds its credits by the name "logo_manager", so the old ones must be gone
        // by then. Loading started by the main menu event is waited for, and the frames let the
        // deletion take place.
        credits->setFlags(cGameObject::kDeleteMe, true, false);
        ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
        for (int i = 0; i < 3; ++i) frame();
    }
}

TEST_F(MainMenuTest, TheBonusCornerHandsOverToTheExtrasHubOnceItsAnimationHasPlayed) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    m_scenes.add("main_menu_bonus",
                 R"(<s><window_test_anim name="corner" marker="ce"><animation name="premium_show" speed="0.5"/>
        </window_test_anim></s>)");
    m_scenes.add("menu_extra", "<s/>");
    // The animated type must be known before a menu is built from the scene that uses it.
    windowtest::registerAnimatedType();
    // With the animation the hub waits for it; without one it comes at the next frame.
    for (const char* scene : {"main_menu_bonus", "main_menu"}) {
        SCOPED_TRACE(scene);
        auto* menu = new cMainMenu(NameId(scene), &cGameScene::instance()->root());
        menu->show();
        frame();
        frame();
        // The hub is made inside this call, so it can be checked before another frame has run. A
        // second call further down must return the same hub and not build another.
        menu->onExtrasTransition(nullptr);
        cExtrasMenu* hub = menu->transitionHub();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->parent(), cGameScene::instance()->camera());
        EXPECT_FALSE(hub->isVisible()) << "built, not shown";
        EXPECT_EQ(menu->state(), cSceneWindow::kShown) << "the menu stays while its animation plays";
        menu->onExtrasTransition(nullptr);
        EXPECT_EQ(menu->transitionHub(), hub) << "one hub at a time";
        const bool animated = std::string(scene) == "main_menu_bonus";
        // Checked just for the animated scene: in the plain one the hub may already be visible
        // after a single frame.
        if (animated) {
            frame();
            frame();
            EXPECT_FALSE(hub->isVisible()) << "premium_show still plays";
        }
        // The frame limits here and below turn a hub that never shows, or a menu that never goes,
        // into a failed check instead of an endless loop.
        for (int i = 0; i < 10 && !hub->isVisible(); ++i) frame();
        ASSERT_TRUE(hub->isVisible());
        // The menu may be deleted while these frames run, so its pointer is just compared with the
        // root's live list of children and not followed any more.
        const auto& children = cGameScene::instance()->root().children();
        for (int i = 0; i < 20 && std::find(children.begin(), children.end(), menu) != children.end(); ++i) frame();
        EXPECT_EQ(std::find(children.begin(), children.end(), menu), children.end())
            << "the menu goes once the hub is up";
        // Leaves the hub and lets loading and deletion finish, so that the second scene starts
        // without the first hub.
        hub->onExit(nullptr);
        ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
        for (int i = 0; i < 5; ++i) frame();
    }
}

// A run whose sound device could not be opened: the sound manager, when this process has none yet,
// is made while the audio driver asked for does not exist.
class MainMenuWithoutSoundTest : public MainMenuTest {
protected:
    // The failing driver has to be in place before the base setup, which makes the game and could
    // create the sound manager with a working device. A manager that already exists is left as it
    // is, and the test then skips itself if its device is valid.
    void SetUp() override {
        if (!cSnd::existing()) {
            const char* given = std::getenv("SDL_AUDIODRIVER");
            // Copied into a string because the pointer from getenv may no longer hold the old
            // value after setenv. The variable is put back afterwards, or removed if it was not
            // set, so that later audio setup in this process sees what it was given.
            const std::string previous = given ? given : "";
            ::setenv("SDL_AUDIODRIVER", "velmor-no-such-driver", 1);
            cSnd::instance();
            if (given) ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
            else ::unsetenv("SDL_AUDIODRIVER");
        }
        MainMenuTest::SetUp();
    }
};

TEST_F(MainMenuWithoutSoundTest, TheSoundDeviceNoticeComesOncePerRunBeforeTheProfileCheck) {
    const cSoundDevice* device = cSnd::instance()->device();
    ASSERT_NE(device, nullptr) << "the sound manager always holds a device, valid or not";
    if (device->isValid()) GTEST_SKIP() << "this process made its sound manager earlier, with a working device";
    cTextManager::instance()->addTable({{NameId("default"), NameId("default"), NameId("card_disabled"), u"No sound."}});
    // The base setup has cleared this flag, so it is set again here, before the menu that should
    // react to it is shown.
    cMainMenuWindow::setSoundDeviceNoticePending(true);  // as at the start of a run

    cMainMenu* menu = showMenu();
    ASSERT_EQ(cMessageBox::boxOnScreen(), cMessageBox::okBox()) << "the notice comes first";
    auto* message = dynamic_cast<cTextObject*>(cMessageBox::okBox()->findByMarker(std::string("message")));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(toUtf8(message->text()->text()), "No sound.");
    frame();
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::okBox()) << "no profile check while the notice is up";
    cMessageBox::okBox()->answer();
    frame();
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::textBox()) << "its ok runs the profile check";
    // With a profile in place the later menu has no reason to ask for a name, so the check that no
    // box is showing at all can hold.
    cMessageBox::textBox()->setFieldText(u"Ann");
    cMessageBox::textBox()->accept();
    frame();
    menu->close();
    for (int i = 0; i < 3; ++i) frame();

    // Every later menu of the run: no notice, although the device is still not valid.
    showMenu();
    EXPECT_NE(cMessageBox::boxOnScreen(), cMessageBox::okBox());
    EXPECT_FALSE(cMessageBox::isShowing());
    EXPECT_FALSE(cMainMenuWindow::soundDeviceNoticePending());
}

TEST_F(MainMenuTest, TheGameHangsItsMainMenuUnderTheCamera) {
    // Opened through the game's own holder, unlike showMenu(), which picks the scene root as
    // parent itself. Loading has to finish and a frame has to run before the window hangs in the
    // scene and its parent can be checked.
    m_game->holder(cGame::kMainMenu).open();
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    frame();
    cSceneWindow* menu = m_game->holder(cGame::kMainMenu).window();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), cGameScene::instance()->camera());
}

}  // namespace
