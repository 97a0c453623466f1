// The in-game menu over a running game: the panel is held while the menu exists, Escape and "back"
// resume, the panel's menu button stops a running dialog, the options window is built once and
// keeps Escape from the menu while open, and "main menu" goes back only after the menu has hidden,
// taking the panel away at that moment.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/cWin32Input.h"
#include "game/cGamePanel.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/ScreenFrame.h"
#include "screens/cDialogManager.h"
#include "screens/cGameMenuWindow.h"
#include "screens/cOptionsWindow.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"

namespace {

// Starts a game with its panel open and gives the tests a menu, options and a short dialog to work
// with. Time moves in whole frames through frame(), optionally with a key pressed.
class GameMenuTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        platform::resetInput();
        windowtest::registerAnimatedType();
        // The menu hides in 0.3 s; its buttons; a bare options window; an empty panel and main menu.
        m_scenes.add("window_game_menu", R"(<s><window_test_anim name="look"><animation name="disappear" speed="0.3"/></window_test_anim>
            <button name="exit" marker="exit"/><button name="game" marker="game"/><button name="options" marker="options"/></s>)");
        m_scenes.add("window_options", R"(<s><button name="ok" marker="ok"/><button name="cancel" marker="cancel"/></s>)");
        m_scenes.add("games_panel", "<s/>");
        m_scenes.add("main_menu", "<s/>");
        // A dialog of two lines for the menu to interrupt.
        write("game_pack/dialogues.xml", R"(<dialogues><group name="hall"><dialog name="talk">
            <line name="Hero" text="One."/><line name="Hero" text="Two."/></dialog></group></dialogues>)");
        m_scenes.add("dialog_window_hero", R"(<s><object name="cloud"><text name="text"/></object></s>)");
        startGame();
        // The panel is opened through its holder, and a frame is run before the pointer is fetched
        // and checked.
        m_game->holder(cGame::kGamePanel).open();
        frame();
        panel = m_game->panel();
        ASSERT_NE(panel, nullptr);
    }
    // Scene loading has to finish before the base class takes the game down, and the input is
    // cleared so that no key carries over into the next test.
    void TearDown() override {
        cSceneLoaderBase::waitForAll(5000);
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }

    void frame(SDL_Scancode key = SDL_SCANCODE_UNKNOWN) { screentest::keyFrame(key); }
    // Frames until the menu is gone (at most two seconds); false when it stays.
    bool runUntilGone() {
        // Hiding takes 0.3 s, so the loop normally ends well before its 20 frames. Once this
        // returns true the menu no longer exists, and a pointer to it must not be used.
        for (int i = 0; i < 20 && cGameMenuWindow::openMenu(); ++i) frame();
        return cGameMenuWindow::openMenu() == nullptr;
    }
    // The frame after opening brings the menu to its shown state, which the tests rely on.
    cGameMenuWindow* openMenu() {
        cGameMenuWindow* menu = cGameMenuWindow::open();
        frame();
        return menu;
    }

    cGamePanel* panel = nullptr;
};

// Both ways out run against the same game, so the second pass also shows that the menu can be
// opened again after a resume.
TEST_F(GameMenuTest, ThePanelWaitsWhileTheMenuExistsAndEscapeOrBackResumes) {
    for (const char* how : {"escape", "back"}) {
        cGameMenuWindow* menu = openMenu();
        ASSERT_EQ(cGameMenuWindow::openMenu(), menu);
        EXPECT_EQ(menu->state(), cSceneWindow::kShown) << how;
        EXPECT_EQ(menu->parent(), cGameScene::instance()->camera());
        EXPECT_EQ(menu->sortKey(), 110);
        EXPECT_TRUE(panel->isBlockedByWindow()) << how;
        if (std::string(how) == "escape") frame(SDL_SCANCODE_ESCAPE);
        else menu->onGame(nullptr);
        EXPECT_EQ(menu->state(), cSceneWindow::kHiding) << how;
        // The hold on the panel ends with the menu's existence, not with the click, so the panel
        // cannot be used during the 0.3 s of hiding.
        EXPECT_TRUE(panel->isBlockedByWindow()) << "still held while the menu hides";
        ASSERT_TRUE(runUntilGone()) << how;
        EXPECT_FALSE(panel->isBlockedByWindow()) << how;
        EXPECT_TRUE(panel->isVisible()) << "the game goes on";
        // Resuming must not lead to the main menu, whose holder still has no window.
        EXPECT_EQ(m_game->holder(cGame::kMainMenu).window(), nullptr);
    }
}

// Stopping takes the speaker's window away but leaves the dialog in the queue, and that entry is
// what makes it start again later.
TEST_F(GameMenuTest, ThePanelsMenuButtonStopsARunningDialogWhichStartsAgainAfterTheMenu) {
    cDialogManager* dialogs = m_game->dialogManager();
    ASSERT_NE(dialogs, nullptr);
    state->dialogQueue = {{"hall", "talk"}};
    // The update takes up the waiting dialog, and the frame after it is run before the speaker's
    // window is looked for.
    dialogs->update(0.1f);
    ASSERT_TRUE(dialogs->running());
    frame();
    ASSERT_NE(cGameScene::instance()->camera()->findChild(std::string("dialog_window_hero")), nullptr);

    panel->openGameMenu();  // what the panel's menu button does
    ASSERT_NE(cGameMenuWindow::openMenu(), nullptr);
    // The dialog is stopped inside the call that opens the menu, so this holds before any frame;
    // the speaker's window is checked after one.
    EXPECT_FALSE(dialogs->running()) << "no speaker stays under the menu";
    EXPECT_EQ(dialogs->remainingLines(), 0u);
    frame();
    EXPECT_EQ(cGameScene::instance()->camera()->findChild(std::string("dialog_window_hero")), nullptr);
    EXPECT_EQ(state->dialogQueue.size(), 1u) << "the dialog waits at the front of the queue";

    cGameMenuWindow::openMenu()->onGame(nullptr);
    ASSERT_TRUE(runUntilGone());
    dialogs->update(0.1f);
    EXPECT_TRUE(dialogs->running()) << "after the menu it starts again";
    EXPECT_EQ(dialogs->remainingLines(), 2u) << "from its first line";
    // The restarted dialog is stopped so that none is running when the fixture is taken down.
    dialogs->stop();
}

// The options window is a child of the menu and sorts at 111, one above the menu's 110. The menu
// keeps it after closing, so the same pointer must come back the second time.
TEST_F(GameMenuTest, TheOptionsAreBuiltOnceAndHoldEscapeWhileOpen) {
    cGameMenuWindow* menu = openMenu();
    menu->onOptions(nullptr);
    cOptionsWindow* options = menu->optionsWindow();
    ASSERT_NE(options, nullptr);
    frame();
    EXPECT_EQ(options->parent(), menu);
    EXPECT_EQ(options->sortKey(), 111) << "drawn over the menu";
    // The same key is sent twice in this test: under open options it leaves the menu alone, and
    // after OK it closes the menu.
    frame(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(menu->state(), cSceneWindow::kShown) << "Escape does not reach the menu under its options";
    options->onCancel(nullptr);
    frame();
    menu->onOptions(nullptr);
    EXPECT_EQ(menu->optionsWindow(), options) << "opened again, not built again";
    options->onOk(nullptr);
    frame();
    frame(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(menu->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(runUntilGone());
}

TEST_F(GameMenuTest, LeavingReturnsToTheMainMenuOnlyOnceTheMenuHasHidden) {
    // The fixture opens the panel without marking a game as running, so the flag is set by hand;
    // otherwise finding it false at the end would prove nothing.
    m_game->setGameInProgress(true);
    cGameMenuWindow* menu = openMenu();
    menu->onLeave(menu->findByMarker(std::string("exit")));
    frame();
    EXPECT_EQ(cGameMenuWindow::openMenu(), menu) << "the menu plays its hiding first";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(m_game->gameInProgress());
    ASSERT_TRUE(runUntilGone());
    EXPECT_FALSE(m_game->gameInProgress()) << "back to the main menu";
    // The panel is asked for again from the game, because the point is whether the game still has
    // one after the return.
    cGamePanel* stillThere = m_game->panel();
    ASSERT_NE(stillThere, nullptr) << "the panel stays, hidden, for the next game";
    EXPECT_FALSE(stillThere->isVisible()) << "the panel vanished at once";
    // The main menu's scene comes through the scene loader, so the loading is awaited and one more
    // frame is run before its holder is checked for a window.
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    frame();
    EXPECT_NE(m_game->holder(cGame::kMainMenu).window(), nullptr) << "the main menu was built";
}

}  // namespace

namespace {

// The return is started by the game and not by the menu's own button, so the menu has to be told
// to hide; here it does so within the call.
TEST_F(GameMenuTest, GoingBackToTheMainMenuFromElsewhereClosesAnOpenMenu) {
    cGameMenuWindow* menu = openMenu();
    m_game->returnToMainMenu();
    EXPECT_EQ(menu->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(runUntilGone());
    EXPECT_FALSE(m_game->gameInProgress());
}

}  // namespace
