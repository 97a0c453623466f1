// Shell services: which addresses and files "open" hands on, the XDG user folders, the files written
// for documents, wallpapers and screensavers, the language codes and the guarded call.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ShellServices.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "platform/PlatformShell.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace fs = std::filesystem;

namespace {

// One recorded call of the runner: the argument vector, program name first, and whether the caller
// asked to wait for the program.
struct Launch {
    std::vector<std::string> argv;
    bool wait;
};
std::vector<Launch> g_launches;
// What the recorder returns to the code under test: 0 stands for success, another value for
// failure. SetUp puts it back to 0, so a test that changes it does not affect the next ShellTest.
int g_runnerResult = 0;

// Stands in for the real runner and starts nothing, so a test can check the exact arguments
// without opening a browser or changing the desktop.
int recordingRunner(const std::vector<std::string>& argv, bool wait) {
    g_launches.push_back({argv, wait});
    return g_runnerResult;
}


// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        // Saves a value on the first change of a name alone. SetUp sets XDG_CONFIG_HOME and one
        // test later removes it; saving again there would store the test's own path and restore
        // that instead of the original.
        if (!m_saved.count(name)) {
            const char* old = getenv(name);
            // nullopt records that the variable was unset, which differs from set but empty, so
            // the destructor knows whether to unset it.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

cMemoryStream streamOf(const std::string& text) {
    cMemoryStream s;
    s.write(text.data(), static_cast<u32>(text.size()));
    return s;
}

// Runner hook, log capture and a temporary home with its own config folder.
class ShellTest : public ::testing::Test {
protected:
    // Both variables must point into the temporary folder before a service runs, since the user
    // folders are worked out from them. Otherwise the tests would read and write in the real home.
    void SetUp() override {
        g_launches.clear();
        g_runnerResult = 0;
        setProgramRunnerForTesting(&recordingRunner);
        m_home = m_temp.path;
        fs::create_directories(m_home / "cfg");
        m_env.set("HOME", m_home.string());
        m_env.set("XDG_CONFIG_HOME", (m_home / "cfg").string());
    }
    void TearDown() override {
        // The hook is set outside the fixture and would outlast it, so it is taken out after each
        // test.
        setProgramRunnerForTesting(nullptr);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it. A second call replaces the whole file.
    void writeUserDirs(const std::string& text) { std::ofstream(m_home / "cfg" / "user-dirs.dirs") << text; }
    std::string allLog() const { return m_capture.text(); }

    // Members are destroyed in reverse order, so this one goes last and the variables get their
    // old values back after m_temp and m_capture are gone.
    EnvGuard m_env;
    fs::path m_home;
    QuietLogCapture m_capture;
    TempFolder m_temp;
};

}  // namespace

TEST_F(ShellTest, OpenUrlHandsOnOnlyWebAddresses) {
    // The fixed part is 20 bytes long, so the padding brings the address to exactly kMaxUrlLength,
    // the longest one accepted. One more "a" in the table below is refused.
    const std::string longest = "https://example.com/" + std::string(kMaxUrlLength - 20, 'a');
    ASSERT_EQ(longest.size(), kMaxUrlLength);
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme matches in either case and bytes above 0x7f pass, while spaces, control
    // characters and 0x7f are refused. A leading "-e" must not pass, or the opener could take it
    // for an option. The NUL case needs its explicit length of 21 (19 bytes of address, the NUL
    // and "x"); without it the string would end early as a valid address.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?a=1&b=2#top", true},
        {"HTTPS://Example.COM/", true},
        {"https://example.com/caf\xc3\xa9", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        {"-e http://example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\nrm -rf", false},
        {"http://example.com/\t", false},
        {"http://example.com/\x7f", false},
        {std::string("http://example.com/\0x", 21), false},
        {"http:example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        // Launches and log are emptied for each case, because the checks below compare the full
        // log text and the exact number of launches.
        g_launches.clear();
        m_capture.clear();
        EXPECT_EQ(isOpenableUrl(c.url), c.opened);
        openUrl(c.url);
        if (c.opened) {
            ASSERT_EQ(g_launches.size(), 1u);
            // The address is one argument of its own, so characters such as & and ? reach xdg-open
            // unchanged.
            EXPECT_EQ(g_launches[0].argv, (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_FALSE(g_launches[0].wait);
            // The log's entry holds up to 999 bytes.
            EXPECT_EQ(allLog(), ("URL Exec succeeded. URL: '" + c.url + "'").substr(0, 999));
        } else {
            EXPECT_TRUE(g_launches.empty());
            // rfind with position 0 can match at the start alone, which makes this a "starts with"
            // test.
            EXPECT_EQ(allLog().rfind("Error execute file '", 0), 0u) << allLog();
            // 0x16 is 22, EINVAL on Linux: the address is refused before the runner is called.
            EXPECT_NE(allLog().find("[errno: 0x00000016]"), std::string::npos);
            // A refused text never breaks the log's lines.
            EXPECT_EQ(allLog().find('\n'), std::string::npos);
        }
    }
}

TEST_F(ShellTest, OpenUrlLogsALaunchFailure) {
    // The runner's result is logged as the errno, in hex with eight digits: ENOENT is 2, hence
    // 0x00000002.
    g_runnerResult = ENOENT;
    openUrl("https://example.com");
    EXPECT_EQ(allLog(), "Error execute file 'https://example.com' [errno: 0x00000002]");
}

TEST_F(ShellTest, OpenFileOpensOnlyExistingLocalFiles) {
    const fs::path file = m_home / "printable.pdf";
    std::ofstream(file) << "%PDF";
    openFile(file.string());
    ASSERT_EQ(g_launches.size(), 1u);
    EXPECT_EQ(g_launches[0].argv, (std::vector<std::string>{"xdg-open", file.string()}));

    // A relative path is made absolute, so it cannot be read as an option.
    g_launches.clear();
    // The working directory belongs to the whole process. It is put back right after the call and
    // before the next ASSERT, which could leave the test early.
    const fs::path old = fs::current_path();
    fs::current_path(m_home);
    openFile("printable.pdf");
    fs::current_path(old);
    ASSERT_EQ(g_launches.size(), 1u);
    EXPECT_EQ(g_launches[0].argv[1], file.string());

    g_launches.clear();
    m_capture.clear();
    openFile((m_home / "missing.pdf").string());
    openFile(m_home.string());  // a folder
    openFile("https://example.com");
    openFile("");
    EXPECT_TRUE(g_launches.empty());
    // One entry for each of the four refused calls: a missing file, a folder, a web address and an
    // empty path.
    EXPECT_EQ(m_capture.entries.size(), 4u);
    for (const std::string& e : m_capture.entries) EXPECT_EQ(e.rfind("Error execute file '", 0), 0u) << e;
}

TEST(UserDirs, ParsesTheUserDirsFile) {
    const std::string home = "/home/ann";
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last entry for a key wins, a trailing slash is dropped, backslash escapes are resolved
    // and CRLF line ends are accepted. The result is empty for a commented line, a relative path,
    // a longer variable name such as $HOMEX, a missing closing quote or a key that merely starts
    // with the wanted one.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ann/Documents"},
        {"# comment\n  XDG_DOCUMENTS_DIR = \"$HOME/My Files/\"  \n", "/home/ann/My Files"},
        {"XDG_DOCUMENTS_DIR=\"${HOME}/Docs\"", "/home/ann/Docs"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n", "/home/ann/a \"b\" \\c"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/one\"\nXDG_DOCUMENTS_DIR=\"$HOME/two\"\n", "/home/ann/two"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/one\"\r\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\r\n", "/home/ann/one"},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/Documents\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\n", ""},
        {"XDG_DOCUMENTS_DIRX=\"$HOME/Documents\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseUserDirs(c.text, "XDG_DOCUMENTS_DIR", home), c.expected);
    }
}

TEST_F(ShellTest, UserFoldersComeFromUserDirsOrTheHome) {
    fs::create_directories(m_home / "Docs");
    fs::create_directories(m_home / "Bilder");
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The folder getters add a trailing slash, although parseUserDirs strips it, so callers can
    // append a file name directly.
    EXPECT_EQ(getDocumentsFolder(), (m_home / "Docs").string() + "/");
    EXPECT_EQ(getPicturesFolder(), (m_home / "Bilder").string() + "/");

    // A folder that does not exist falls back to the home folder, as does a missing entry.
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(getDocumentsFolder(), m_home.string() + "/");
    // The rewrite replaced the whole file, so the pictures entry is gone and the home folder is
    // returned even though Bilder still exists.
    EXPECT_EQ(getPicturesFolder(), m_home.string() + "/");

    // Without XDG_CONFIG_HOME the file is read from the home's .config folder.
    m_env.set("XDG_CONFIG_HOME", std::nullopt);
    fs::create_directories(m_home / ".config");
    std::ofstream(m_home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(getPicturesFolder(), (m_home / "Bilder").string() + "/");
}

TEST_F(ShellTest, SaveToDocumentsWritesTheWholeFileAndReturnsTheFolder) {
    fs::create_directories(m_home / "Docs");
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    cMemoryStream first = streamOf("a long first version");
    first.seek(5, cStream::kBegin);  // the whole stream is written, wherever its position
    // The player's own file of the same name beside the game's folder is never touched.
    std::ofstream(m_home / "Docs" / "printable.txt") << "mine";
    const std::string folder = saveToDocuments(first, "printable.txt");
    // The game's folder was not created by the test: saveToDocuments makes it inside the documents
    // folder and returns its path with a trailing slash.
    EXPECT_EQ(folder, (m_home / "Docs" / kGameFilesFolder).string() + "/");
    EXPECT_EQ(readText(m_home / "Docs" / "printable.txt"), "mine");
    EXPECT_EQ(readText(folder + "printable.txt"), "a long first version");

    // Five bytes go over a file of twenty. If the old content were not cut off, the file would
    // read "shortg first version".
    cMemoryStream second = streamOf("short");
    saveToDocuments(second, "printable.txt");
    EXPECT_EQ(readText(folder + "printable.txt"), "short");

    // Names that would leave the folder are refused: no folder is reported.
    m_capture.clear();
    cMemoryStream third = streamOf("x");
    // The backslash name is refused as well, although a backslash is an ordinary file name
    // character on Linux.
    for (const char* name : {"../escape.txt", "sub/file.txt", "..\\escape.txt", "..", ""})
        EXPECT_EQ(saveToDocuments(third, name), "");
    EXPECT_FALSE(fs::exists(m_home / "escape.txt"));
    // Each of the five refused names leaves one log entry.
    EXPECT_EQ(m_capture.entries.size(), 5u);
}

TEST_F(ShellTest, WallpaperIsSavedAndSetOnGnome) {
    fs::create_directories(m_home / "Pictures");
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    // This variable holds a list separated by colons, and GNOME is its second entry here, so
    // comparing the whole value with "GNOME" would miss it.
    m_env.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    std::ofstream(m_home / "Pictures" / "sea view.bmp") << "mine";
    cMemoryStream big = streamOf("BM-a-large-picture");
    bool installed = false;
    const std::string folder = setWallpaper("sea view", big, &installed);
    EXPECT_TRUE(installed);
    EXPECT_EQ(folder, (m_home / "Pictures" / kGameFilesFolder).string() + "/");
    EXPECT_EQ(readText(m_home / "Pictures" / "sea view.bmp"), "mine");
    EXPECT_EQ(readText(folder + "sea view.bmp"), "BM-a-large-picture");

    // The space becomes %20 because the setting holds a URI. The single quotes are part of the
    // argument: gsettings parses the value as GVariant text, where a string is quoted.
    const std::string uri = "'file://" + (m_home / "Pictures").string() + "/" + kGameFilesFolder + "/sea%20view.bmp'";
    const std::string schema = "org.gnome.desktop.background";
    ASSERT_EQ(g_launches.size(), 3u);
    EXPECT_EQ(g_launches[0].argv, (std::vector<std::string>{"gsettings", "set", schema, "picture-uri", uri}));
    EXPECT_EQ(g_launches[1].argv, (std::vector<std::string>{"gsettings", "set", schema, "picture-uri-dark", uri}));
    EXPECT_EQ(g_launches[2].argv, (std::vector<std::string>{"gsettings", "set", schema, "picture-options", "stretched"}));
    // The launches are waited for, since the result of the command decides whether the wallpaper
    // counts as installed.
    for (const Launch& l : g_launches) EXPECT_TRUE(l.wait);

    // The same name again replaces the earlier file completely; a desktop that refuses the picture
    // leaves it only saved.
    g_runnerResult = 1;
    cMemoryStream small = streamOf("BM");
    // The two results are independent: the returned folder says that the picture was saved,
    // installed says whether the desktop took it. Here the runner reports 1, so the folder comes
    // back while installed turns false.
    EXPECT_EQ(setWallpaper("sea view", small, &installed), folder);
    EXPECT_FALSE(installed);
    EXPECT_EQ(readText(folder + "sea view.bmp"), "BM");
}

TEST_F(ShellTest, WallpaperElsewhereIsOnlySaved) {
    m_env.set("XDG_CURRENT_DESKTOP", "KDE");
    cMemoryStream image = streamOf("BM");
    // Starts as true, so the check below passes only if setWallpaper writes false itself.
    bool installed = true;
    const std::string folder = setWallpaper("forest", image, &installed);
    EXPECT_FALSE(installed);
    // No user-dirs.dirs was written in this test, so the pictures folder falls back to the home
    // and the game's folder is made there.
    EXPECT_EQ(folder, (m_home / kGameFilesFolder).string() + "/");
    EXPECT_EQ(readText(m_home / kGameFilesFolder / "forest.bmp"), "BM");
    EXPECT_TRUE(g_launches.empty());
    EXPECT_NE(allLog().find("no standard command"), std::string::npos) << allLog();
}

TEST_F(ShellTest, ScreensaverWritesItsTwoFilesOnlyIntoTheGamesFolder) {
    fs::create_directories(m_home / "Pictures");
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    std::ofstream(m_home / "Pictures" / "waves.scr") << "mine";
    cMemoryStream program = streamOf("program bytes");
    cMemoryStream data = streamOf("data bytes");
    // Both file names are built from the one base name: "waves" gives waves.scr for the first
    // stream and waves_data.dat for the second.
    const std::string folder = installScreensaver("waves", program, data);
    EXPECT_EQ(folder, (m_home / "Pictures" / kGameFilesFolder).string() + "/");
    EXPECT_EQ(readText(folder + "waves.scr"), "program bytes");
    EXPECT_EQ(readText(folder + "waves_data.dat"), "data bytes");
    EXPECT_EQ(readText(m_home / "Pictures" / "waves.scr"), "mine") << "the player's file of that name stays";
    EXPECT_TRUE(g_launches.empty());
}

TEST_F(ShellTest, AFileThatCannotBeWrittenGivesNoFolderAndKeepsAnEarlierFile) {
    fs::create_directories(m_home / "Pictures" / kGameFilesFolder);
    fs::create_directories(m_home / "Docs");
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    // Folders stand where the files would go, and a file where the documents' game folder would go.
    fs::create_directories(m_home / "Pictures" / kGameFilesFolder / "forest.bmp");
    // A folder of that name cannot be opened as a file for writing, which makes the write fail
    // whatever rights the test runs with.
    fs::create_directories(m_home / "Pictures" / kGameFilesFolder / "waves.scr");
    std::ofstream(m_home / "Docs" / kGameFilesFolder) << "not a folder";
    m_capture.clear();
    cMemoryStream bytes = streamOf("BM");
    // The pointer for the installed result is left out here, so callers that need just the folder
    // may omit it.
    EXPECT_EQ(setWallpaper("forest", bytes), "");
    EXPECT_EQ(saveToDocuments(bytes, "book.pdf"), "");
    EXPECT_EQ(installScreensaver("waves", bytes, bytes), "");
    EXPECT_TRUE(g_launches.empty()) << "nothing is made the wallpaper";
    EXPECT_NE(allLog().find("Can't write file"), std::string::npos) << allLog();
    EXPECT_EQ(readText(m_home / "Docs" / kGameFilesFolder), "not a folder");
}

TEST(Language, LocaleNamesMapToThreeLetterCodes) {
    // A region with a code of its own gets it (en_GB gives eng, de_AT gives dea); another region
    // falls back to its language, so de_BE gives deu and en_IN gives enu. The encoding after the
    // dot does not matter, nor does case, and a hyphen works like an underscore. Unknown
    // languages, C, POSIX and an empty name give enu.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "enu"}, {"en_GB.UTF-8", "eng"}, {"en", "enu"},        {"en_IN", "enu"},
        {"de_DE.UTF-8", "deu"}, {"de_AT", "dea"},       {"de_CH.utf8", "des"}, {"de_BE", "deu"},
        {"fr_FR", "fra"},       {"fr_CA.UTF-8", "frc"}, {"es_ES", "esn"},     {"es_MX", "esm"},
        {"pt_BR.UTF-8", "ptb"}, {"pt_PT", "ptg"},       {"it_IT", "ita"},     {"ru_RU.KOI8-R", "rus"},
        {"pl_PL", "plk"},       {"cs_CZ", "csy"},       {"ja_JP.eucJP", "jpn"}, {"zh_CN.UTF-8", "chs"},
        {"zh_TW", "cht"},       {"sr_RS@latin", "srl"}, {"de-DE", "deu"},     {"DE_de", "deu"},
        {"C", "enu"},           {"C.UTF-8", "enu"},     {"POSIX", "enu"},     {"", "enu"},
        {"xx_YY", "enu"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(languageCodeForLocale(locale), code) << locale;
}

TEST(Language, SystemLanguageFollowsTheLocaleVariables) {
    // This test has no ShellTest fixture, so it needs its own guard to restore the locale
    // variables.
    EnvGuard env;
    env.set("LC_ALL", std::nullopt);
    env.set("LC_MESSAGES", "fr_FR.UTF-8");
    env.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(getSystemLanguage(), "fra");
    // An empty variable counts as unset: LC_MESSAGES is skipped and LANG decides. The order is
    // LC_ALL, LC_MESSAGES, LANG, and enu when none of them gives a value.
    env.set("LC_MESSAGES", "");
    EXPECT_EQ(getSystemLanguage(), "deu");
    env.set("LC_ALL", "it_IT");
    EXPECT_EQ(getSystemLanguage(), "ita");
    env.set("LC_ALL", std::nullopt);
    env.set("LANG", std::nullopt);
    EXPECT_EQ(getSystemLanguage(), "enu");
    EXPECT_EQ(toLowerWide(u"ENU Deu"), u"enu deu");
}

namespace {
struct Callee {
    int calls = 0;
    // Starts non-null, so the nullptr found after the call proves that runCallee was handed null
    // and did not just leave the initial value.
    void* received = reinterpret_cast<void*>(1);
};
void runCallee(Callee* c, void* arg) {
    ++c->calls;
    c->received = arg;
}
void failWithException(Callee*, void*) { throw std::runtime_error("short read"); }
// Throws a const char*, which a handler for std::exception does not catch, so invokeGuarded needs
// a wider handler to return false here.
void failWithPointer(Callee*, void*) { throw ""; }
}  // namespace

TEST(InvokeGuarded, ReportsWhetherAnExceptionLeftTheCall) {
    Callee c;
    // An empty delegate has nothing to call and counts as success, so callers need not test for it
    // first.
    EXPECT_TRUE(invokeGuarded(cSharedPtr<cDelegateBase>()));
    EXPECT_TRUE(invokeGuarded(cSharedPtr<cDelegateBase>(new cFunctionDelegate(&runCallee, &c))));
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.received, nullptr);
    EXPECT_FALSE(invokeGuarded(cSharedPtr<cDelegateBase>(new cFunctionDelegate(&failWithException, &c))));
    EXPECT_FALSE(invokeGuarded(cSharedPtr<cDelegateBase>(new cFunctionDelegate(&failWithPointer, &c))));
}

TEST(PlatformShell, StartsProgramsWithoutAShell) {
    // Starts at a value that neither program exits with, so the 0 below must have been written by
    // runAndWait.
    int status = -2;
    EXPECT_EQ(platform::runAndWait({"true"}, &status), 0);
    EXPECT_EQ(status, 0);
    // The return value tells whether the program could be started, status how it ended: "false"
    // starts without trouble, hence 0, and exits with 1.
    EXPECT_EQ(platform::runAndWait({"false"}, &status), 0);
    EXPECT_EQ(status, 1);
    // Shell syntax is one plain argument: no shell runs, so the program name is looked up literally.
    EXPECT_EQ(platform::runAndWait({"true; false"}, &status), ENOENT);
    // Nothing waits for a detached program to end, yet a failed start must still be reported to
    // the caller.
    EXPECT_EQ(platform::startDetached({"velmor-no-such-program"}), ENOENT);
    EXPECT_EQ(platform::startDetached({"true"}), 0);
    // An empty list has no program name to start, so it is refused with EINVAL.
    EXPECT_EQ(platform::startDetached({}), EINVAL);
    EXPECT_TRUE(platform::findProgram("true"));
    EXPECT_FALSE(platform::findProgram("velmor-no-such-program"));
}
