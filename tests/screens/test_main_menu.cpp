// The main menu over a game: the greeting follows the current profile, a menu without a profile asks
// for one and keeps its game buttons still, new game closes the menu and begins play, the cheat code
// is found inside the typed text (case-sensitive) and only while the setting has one, the exit
// question, and the link the game state asks for, which is taken on the loader thread and opened
// on the main thread under the web-address rule.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>
#include <thread>

#include "app/cPackedTextTable.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "platform/PlatformInput.h"
#include "scene/cEditBox.h"
#include "scene/cGameScene.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/ScreenFrame.h"
#include "screens/ScreenUtilities.h"
#include "screens/cMainMenu.h"
#include "screens/cMessageBox.h"
#include "screens/cProfileWindow.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"

namespace {

const char* kMenu = R"(<s><text name="w" marker="welcome"/><button name="start" marker="start"/>
    <button name="exit" marker="exit"/></s>)";
const char* kProfiles = R"(<s><object name="list" marker="profile"><button_menu name="user_text_0"><object name="selection"/></button_menu>
    <button_menu name="user_text_1"><object name="selection"/></button_menu></object></s>)";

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
        cTextManager::instance()->addTable({
            {NameId("default"), NameId("default"), NameId("profile1"), u"Hello, "},
            {NameId("default"), NameId("default"), NameId("profile2"), u"!"},
            {NameId("default"), NameId("default"), NameId("exit_message"), u"Really quit?"},
        });
        m_game = std::make_unique<cGame>();
        cMessageBox::createWindows();
        frame();
        // The sound-device notice belongs to the first menu of a run, not to these tests.
        cMainMenuWindow::setSoundDeviceNoticePending(false);
    }
    void TearDown() override {
        cMainMenu::setConfiguredCheatCode("quilmest");
        cProfileManager::instance()->setCheatMode(false);
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }

    cMainMenu* showMenu() {
        auto* menu = new cMainMenu(NameId("main_menu"), &cGameScene::instance()->root());
        menu->show();
        frame();
        frame();
        return menu;
    }
    void frame(SDL_Scancode key = SDL_SCANCODE_UNKNOWN) { screentest::keyFrame(key); }
    static std::string welcome(cMainMenu* menu) {
        auto* text = dynamic_cast<cTextObject*>(menu->findByMarker(std::string("welcome")));
        return text ? toUtf8(text->text()->text()) : std::string("(no text)");
    }
};

TEST_F(MainMenuTest, WithoutAProfileTheMenuAsksForOneAndItsGameButtonsWait) {
    cMainMenu* menu = showMenu();
    ASSERT_EQ(menu->state(), cSceneWindow::kShown);
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::textBox()) << "the first run asks for a name";
    menu->onStartGame(nullptr);
    EXPECT_EQ(menu->state(), cSceneWindow::kShown) << "no game without a profile";

    cMessageBox::textBox()->setFieldText(u"Ann");
    cMessageBox::textBox()->accept();
    frame();
    EXPECT_EQ(welcome(menu), "Hello, Ann!");
    cProfileManager::instance()->createProfile(u"Bea");
    frame();
    EXPECT_EQ(welcome(menu), "Hello, Bea!") << "the greeting follows the current profile";

    menu->onStartGame(nullptr);
    EXPECT_EQ(menu->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(m_game->gameInProgress()) << "new game begins play";
}

TEST_F(MainMenuTest, TheCheatCodeCountsInsideTheTextWithItsCaseAndOnlyWhileSet) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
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
        cProfileManager::instance()->setCheatMode(false);
        cMainMenu::setConfiguredCheatCode(c.setting);
        cMainMenu* menu = showMenu();
        frame(SDL_SCANCODE_F10);
        cEditBox* field = menu->cheatField();
        ASSERT_NE(field, nullptr) << "F10 opens the field";
        frame(SDL_SCANCODE_F10);
        EXPECT_EQ(menu->cheatField(), field) << "F10 again opens no second field";
        setPropertyText(field, "text", c.typed);
        menu->onCheatTextChanged(field);
        EXPECT_EQ(cProfileManager::instance()->cheat(), c.cheat) << c.setting << " / " << c.typed;
        frame(SDL_SCANCODE_RETURN);
        EXPECT_EQ(menu->cheatField(), nullptr) << "Enter closes the field, found or not";
        menu->close();
        for (int i = 0; i < 3; ++i) frame();
    }
}

TEST_F(MainMenuTest, QuitAsksFirstAndNoKeepsTheGame) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cMainMenu* menu = showMenu();
    menu->onExitClicked(nullptr);
    ASSERT_EQ(cMessageBox::boxOnScreen(), cMessageBox::yesNoBox());
    cMessageBox::yesNoBox()->answerNo();
    frame();
    EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());
    EXPECT_EQ(menu->state(), cSceneWindow::kShown);
}

TEST_F(MainMenuTest, TheLinkIsTakenOnTheLoaderThreadAndOpenedOnTheMainThreadOnlyAsAWebAddress) {
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    auto& global = cGameState::current()->variables[NameId("global")];
    global["survey_link_open"] = "true";
    std::ofstream("url.txt") << "file:///etc/passwd";
    LogCapture log;
    cMainMenu* menu = nullptr;
    std::thread loader([&menu] { menu = new cMainMenu(NameId("main_menu"), nullptr); });
    loader.join();
    EXPECT_EQ(global["survey_link_open"], "false") << "the request is taken once";
    EXPECT_FALSE(log.contains("file:///etc/passwd")) << "nothing is opened on the loader thread";
    cGameScene::instance()->queueAttach(menu, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    frame();
    menu->show();
    EXPECT_TRUE(log.contains("Error execute file 'file:///etc/passwd'")) << "only http(s) addresses are opened";
    menu->close();
    frame();
    log.entries.clear();
    showMenu();
    EXPECT_FALSE(log.contains("etc/passwd")) << "a later menu opens nothing";
}

}  // namespace
