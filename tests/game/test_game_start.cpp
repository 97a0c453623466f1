// The game's command-line words (a "-form" name from the entry's arguments kept whole) and the special
// address opened on the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cScriptServer.h"
#include "app/cWin32Data.h"
#include "core/Entry.h"
#include "core/ShellServices.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "scene/cGameScene.h"
#include "support/OffscreenDevice.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::vector<std::string>> g_launches;

int recordingRunner(const std::vector<std::string>& argv, bool /*wait*/) {
    g_launches.push_back(argv);
    return 0;
}

}  // namespace

TEST(GameOptions, AnOptionIsTheFirstEqualWordAndItsValueTheNextWord) {
    struct Case {
        std::vector<std::string> words;
        const char* option;
        const char* value;  // null: absent
    };
    const std::vector<Case> cases = {
        {{"-form", "intro_1"}, "-form", "intro_1"},
        {{"-x", "-form", "a", "-form", "b"}, "-form", "a"},  // the first one counts
        {{"-minigame"}, "-minigame", nullptr},               // last word: absent
        {{"-Form", "intro_1"}, "-form", nullptr},            // case matters
        {{"--form", "intro_1"}, "-form", nullptr},           // whole words only
        {{"-play", "-form"}, "-play", "-form"},              // the next word, whatever it is
        {{}, "-form", nullptr},
    };
    for (const Case& c : cases) {
        const std::string* value = findOptionValue(c.words, c.option);
        if (!c.value) {
            EXPECT_EQ(value, nullptr) << c.option;
        } else {
            ASSERT_NE(value, nullptr) << c.option;
            EXPECT_EQ(*value, c.value);
        }
    }
    EXPECT_TRUE(hasOption({"a", "-pack"}, "-pack"));
    EXPECT_FALSE(hasOption({"a", "-packed"}, "-pack"));
}

class SpecialUrl : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_temp.path;
        m_previous = fs::current_path();
        fs::current_path(m_folder);
        g_launches.clear();
        setProgramRunnerForTesting(&recordingRunner);
        cLog::setEchoToStderr(false);
    }
    void TearDown() override {
        setProgramRunnerForTesting(nullptr);
        fs::current_path(m_previous);
    }
    static void write(const char* name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    TempFolder m_temp;
    fs::path m_folder, m_previous;
};

TEST_F(SpecialUrl, ShortcutFirstThenTheAddressFileAndOnlyWebAddresses) {
    struct Case {
        const char* what;
        const char* shortcut;  // null: no url.url
        const char* text;      // null: no url.txt
        std::vector<std::string> opened;
    };
    const std::string text0("https://b.example/x\0https://never.example/", 42);
    const std::vector<Case> cases = {
        {"shortcut", "[InternetShortcut]\r\nURL=https://a.example/page\r\n", "https://b.example/", {"https://a.example/page"}},
        {"empty shortcut falls through", "", "https://b.example/x", {"https://b.example/x"}},
        {"shortcut without an address stops", "[InternetShortcut]\n", "https://b.example/x", {}},
        {"the text ends at its first zero byte", nullptr, text0.c_str(), {"https://b.example/x"}},
        {"neither file", nullptr, nullptr, {}},
        {"not a web address", nullptr, "file:///etc/passwd", {}},
    };
    for (const Case& c : cases) {
        fs::remove("url.url");
        fs::remove("url.txt");
        if (c.shortcut) write("url.url", c.shortcut);
        if (c.text) write("url.txt", c.text == text0.c_str() ? text0 : std::string(c.text));
        g_launches.clear();
        openSpecialUrl();
        std::vector<std::string> opened;
        for (const auto& argv : g_launches) {
            ASSERT_EQ(argv.size(), 2u) << c.what;
            EXPECT_EQ(argv[0], "xdg-open") << c.what;
            opened.push_back(argv[1]);
        }
        EXPECT_EQ(opened, c.opened) << c.what;
    }
}

// A content folder of its own for the game object: game_pack with the "main" script, and optionally
// the guide pack.
class GameObject : public SpecialUrl {
protected:
    void SetUp() override {
        SpecialUrl::SetUp();
        cScriptServer::instance();  // scripts are a resource type once the server exists
    }
    static void makeContent(bool withGuide) {
        fs::create_directories("game_pack/scripts");
        write("game_pack/scripts/main.lua", "function on_start_game() return 1 end\n");
        write("game_pack/config.xml", "<config><title name=\"t\"/></config>\n");
        if (withGuide) {
            fs::create_directories("game_pack_guide");
            write("game_pack_guide/guide.xml", "<guide/>\n");
        }
    }
};

TEST_F(GameObject, TakesTheMainScriptAndMountsTheGuideWhenThereIsOne) {
    for (bool withGuide : {false, true}) {
        fs::remove_all("game_pack");
        fs::remove_all("game_pack_guide");
        makeContent(withGuide);
        cGame game;
        EXPECT_EQ(cGame::instance(), &game);
        EXPECT_NE(game.mainScript(), nullptr);
        EXPECT_EQ(game.guideAvailable(), withGuide);
        EXPECT_FALSE(game.gameInProgress());
    }
    EXPECT_EQ(cGame::instance(), nullptr);
}

TEST_F(GameObject, AfterThePackerTheGameHoldsNothingOfTheUnmountedContent) {
    makeContent(false);
    {
        cGame game;
        ASSERT_NE(game.mainScript(), nullptr);
        EXPECT_FALSE(game.start({"-x", "-pack"}));
        // The packer removed game_pack and the script with it; the game must not release it later.
        EXPECT_EQ(game.mainScript(), nullptr);
    }
    EXPECT_TRUE(fs::exists("packed/game_pack"));
}

TEST_F(GameObject, FormNameFromTheEntrysArgumentsStaysWhole) {
    makeContent(false);
    // Blanks and quotes inside one argument, as a shell hands them over.
    const std::vector<std::string> arguments = {"-form", "my \"odd\" scene", "-play", "a b"};
    WinMainArgs args;
    args.commandLine = "-form my \"odd\" scene -play a b";
    args.arguments = &arguments;
    // The window outlives this test: it is made at the size the drawing tests of this program need,
    // and the start-up below takes it over (the words reach the game with or without a window).
    openOffscreenWindow("velmor-game-tests", "game tests");
    cWin32Data::instance()->createWindow(args, "velmor-game-tests", false);
    {
        cGame game;
        EXPECT_TRUE(game.startFromCommandLine());
        cGameObject& root = cGameScene::instance()->root();
        cGameObject* form = root.findChild(NameId("my \"odd\" scene"));
        ASSERT_NE(form, nullptr) << "no window named after the whole argument";
        EXPECT_EQ(form->name().toString(), "my \"odd\" scene");
        for (const char* piece : {"my", "scene", "odd"}) EXPECT_EQ(root.findChild(NameId(piece)), nullptr) << piece;
        delete form;
    }
    WinMainArgs none;
    none.commandLine = "";
    cWin32Data::instance()->createWindow(none, "velmor-game-tests", false);
}

TEST(GameOptions, TheFirstOptionPresentInTheFixedOrderWins) {
    struct Case {
        std::vector<std::string> words;
        const char* option;  // "" : the logo sequence
        const char* value;
    };
    const std::vector<Case> cases = {
        {{}, "", ""},
        {{"-minigame", "mgame_l01"}, "-minigame", "mgame_l01"},
        {{"-arcade", "pool"}, "-arcade", "pool"},
        {{"-form", "menu", "-play", "appear"}, "-form", "menu"},
        {{"-location", "room"}, "-location", "room"},
        {{"-script", "say_hello"}, "-script", "say_hello"},
        {{"-load"}, "-load", ""},
        {{"-movie", "intro"}, "-movie", "intro"},
        // An option that needs a value and is the last word counts as absent.
        {{"-minigame"}, "", ""},
        {{"-form", "menu", "-minigame"}, "-form", "menu"},
        {{"-movie"}, "", ""},
        // Tried in the fixed order, whatever the order of the words.
        {{"-script", "say_hello", "-location", "room"}, "-location", "room"},
        {{"-movie", "intro", "-load"}, "-load", ""},
        {{"-load", "-arcade", "pool", "-minigame", "m"}, "-minigame", "m"},
        // The value is the next word, whatever it is.
        {{"-location", "-script", "x"}, "-location", "-script"},
        // Unknown words and other spellings start the logo sequence.
        {{"-unknown", "x"}, "", ""},
        {{"-Location", "room"}, "", ""},
        {{"-pack"}, "", ""},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const std::string& w : c.words) words += w + " ";
        const StartOption chosen = chooseStartOption(c.words);
        EXPECT_EQ(chosen.option, c.option) << words;
        EXPECT_EQ(chosen.value, c.value) << words;
    }
}
