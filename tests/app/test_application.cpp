// Tests of the application object: mounting and the language pack, the "config" walk through the
// hooks, the start from the command line, the packer (written, read back, replaced, failing), quitting.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/cApplication.h"
#include "app/cDataResource.h"
#include "app/cResourcesContainer.h"
#include "app/cTextManager.h"
#include "app/cTextTableResource.h"
#include "app/cWin32Data.h"
#include "core/Entry.h"
#include "core/HookReport.h"
#include "core/StringUtils.h"
#include "platform/PlatformWindow.h"
#include "support/ResourceTestKit.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// ---- Hooks that record what the application asks of the higher layers ----------------------------

struct HookLog {
    // One line of text per hook call, in call order. Tests compare the whole list, so an extra
    // call, a missing one or a changed order fails just like a wrong argument.
    std::vector<std::string> calls;
    // Holds the delegate after showYesNo has returned, so that a test can answer the question
    // later. Assigning a fresh HookLog lets go of it.
    cSharedPtr<cDelegateBase> onYes;
};
// Global because the recording lambdas capture nothing and write here directly. The fixture starts
// every test with an empty one, and cases that construct or start several applications empty it
// again in between.
HookLog g_hooks;

// An invalid id becomes "-", which makes a missing attribute visible in the recorded text, as in
// "cursor hand anim=- res=- speed=0".
std::string nameText(const NameId& id) { return id.isValid() ? id.toString() : "-"; }

// Builds a full set of hooks that only write down what they were given. The expected lists in the
// tests repeat these text formats literally, so changing a format here means changing those lists
// too.
cApplicationServices recordingServices() {
    cApplicationServices services;
    services.addFont = [](int id, const NameId& name) {
        g_hooks.calls.push_back("font " + std::to_string(id) + " " + nameText(name));
    };
    services.loadCursors = [](const NameId& scene) { g_hooks.calls.push_back("cursors " + nameText(scene)); };
    // The speed is printed with %g, which drops trailing zeros: 1.5 reads "speed=1.5", 2 reads
    // "speed=2" and a missing speed "speed=0".
    services.addCursor = [](const NameId& name, const NameId& animation, const NameId& resId, float speed) {
        g_hooks.calls.push_back(formatString("cursor %s anim=%s res=%s speed=%g", nameText(name).c_str(),
                                             nameText(animation).c_str(), nameText(resId).c_str(), speed));
    };
    services.deleteCameraChildren = [] { g_hooks.calls.push_back("delete camera children"); };
    services.createMessageBoxes = [] { g_hooks.calls.push_back("message boxes"); };
    // Title and message arrive as UTF-16 and are recorded as UTF-8. The answer is only stored, not
    // invoked, so showing the question has no effect of its own.
    services.showYesNo = [](const std::u16string& title, const std::u16string& message,
                            const cSharedPtr<cDelegateBase>& onYes) {
        g_hooks.calls.push_back("yes/no " + toUtf8(title) + " | " + toUtf8(message));
        g_hooks.onYes = onYes;
    };
    return services;
}

// Constructing one is already the start-up under test: it mounts the containers and walks the
// "config" data through the hooks. Services, language and current folder must therefore be in
// place before the object is made. The frame functions do nothing, as the tests look at
// construction, start and the quit question.
class TestApplication : public cApplication {
public:
    bool update(float) override { return true; }
    void updateInactive(float) override {}
    void render() override {}
};

// Every container name the start-up or the packer can mount from the test content.
const char* const kContainerKeys[] = {"game_pack", "game_pack_guide", "lang_pack", "lang_pack.deu",
                                      "lang_pack.fra", "audio_pack", "splash"};

// Containers belong to the shared resource manager and stay mounted after the application object
// is gone. A loop that constructs one application per case calls this at the end of the case, or
// the next one would find containers of the last. The list is tried whole, whether or not a name
// is mounted.
void unmountAll() {
    for (const char* key : kContainerKeys) cResourceManager::instance()->removeContainer(key);
}

std::string probe(const char* name) {
    cMemoryStream bytes;
    if (!cDataResource::readByName(NameId(name), bytes)) return "<none>";
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What a container holds, as a pack keeps it: name, type and the packable bytes of each resource.
struct Stored {
    std::string name, type, bytes;
    bool operator==(const Stored&) const = default;
    // Orders by name alone, while equality compares name, type and bytes. Sorting two lists gives
    // the same sequence only if names are unique within a container, which holds for the content
    // the tests write.
    bool operator<(const Stored& other) const { return name < other.name; }
};

// Mounts the container for the time of the call and removes it again at the end, so it is meant
// for paths that are not mounted at that moment. Works for a folder and a pack file alike, which
// lets a test compare the two.
std::vector<Stored> storedResources(const std::string& path) {
    cResourceManager* manager = cResourceManager::instance();
    std::vector<Stored> out;
    // A failed mount is recorded as a test failure here, because the empty list returned could
    // otherwise equal another empty list and let a comparison pass.
    if (!manager->addContainer(path)) {
        ADD_FAILURE() << path << " does not mount";
        return out;
    }
    for (cResource* resource : manager->findContainer(path)->resources()) {
        cMemoryStream bytes;
        resource->readInto(bytes);
        out.push_back({resource->name().toString(), resource->typeId().toString(),
                       std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
    }
    manager->removeContainer(path);
    // A pack and a folder need not list their resources in the same order, so the order is taken
    // out of the comparison.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting lets the result be compared with a literal
    // list. Subfolders are named but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

// The window object with its command line (kept by pointer, so the text must live on), and the
// program's window when this machine can make one. Without a display SDL's offscreen driver stands
// in (unless the environment names a driver); with one, the usual driver stays, so that later tests
// of this program that need a real display still get it.
bool windowWithCommandLine(const char* commandLine) {
    // The final 0 tells setenv to leave a value that is already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WinMainArgs args;
    args.commandLine = commandLine;
    args.showCommand = kShowDefault;
    return cWin32Data::instance()->createWindow(args, "velmor-app-tests", false);
}

// Without a window the text "<no window>" is returned, so a failed comparison says why and SDL is
// not asked about a null window.
std::string windowTitle() {
    SDL_Window* window = static_cast<SDL_Window*>(platform::mainWindowHandle());
    return window ? SDL_GetWindowTitle(window) : "<no window>";
}

// Entries of the section "default" in the chapter "default" are reachable by bare name, such as
// "exit_title"; the others need the full path, such as "app_test\menu\play". The bytes E2 82 AC
// are the euro sign in UTF-8, which carries a non-ASCII character through the conversion to UTF-16
// and back.
const char* const kTextsDescriptor =
    "<r><resource name=\"app_texts\" type=\"texts\"><chapter name=\"default\"><section name=\"default\">"
    "<p name=\"exit_title\" text=\"Leave the game?\"/><p name=\"exit_message\" text=\"Progress is kept \xE2\x82\xAC\"/>"
    "</section></chapter><chapter name=\"app_test\"><section name=\"menu\"><p name=\"play\" text=\"Play\"/>"
    "</section></chapter></resource></r>";

// Runs every test inside a content folder of its own as the current folder, which is why the tests
// can use plain relative names such as "lang_pack.deu" or "packed". Language, services, log echo
// and current folder are shared by the whole process, so they are set before the test and put back
// after it.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : content(std::string("application/") + testName()) {}

    // Static, so the constructor can use it in its initializer list. GoogleTest knows the current
    // test only while one runs, and the fixture is constructed within that time.
    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // The language is fixed to "deu", so unless a test changes it the start-up picks lang_pack.deu
    // whatever the machine's locale is. The recording hooks go in here because the first calls
    // come as early as the application's constructor.
    void SetUp() override {
        savedFolder = fs::current_path();
        fs::current_path(content.path());
        savedLanguage = cWin32Data::instance()->language();
        cWin32Data::instance()->setLanguage("deu");
        g_hooks = HookLog();
        cApplication::setServices(recordingServices());
        cLog::setEchoToStderr(false);
    }
    // Also runs after a failed ASSERT or a skip in the test body, so it cleans up whatever such a
    // test left mounted. Unmounting comes first, while the current folder is still the one the
    // containers were mounted from.
    void TearDown() override {
        unmountAll();
        cApplication::setServices(cApplicationServices());
        g_hooks = HookLog();
        cWin32Data::instance()->setLanguage(savedLanguage);
        cLog::setEchoToStderr(true);
        fs::current_path(savedFolder);
    }

    // The content of a small game: every container, a text table and probes that tell the
    // containers apart.
    void writeGame(const std::string& config) {
        // An empty config writes no file but does not remove one from an earlier call either. A
        // test that goes from a case with a config to one without must delete config.xml itself.
        if (!config.empty()) content.write("game_pack/config.xml", config);
        content.write("game_pack/app_texts.resource", kTextsDescriptor);
        // Each probe name lies in several containers with different content: probe_a in game,
        // language and German pack, probe_b in both language packs and audio, probe_c in audio and
        // splash. Reading a probe thus shows which container takes precedence.
        content.write("game_pack/probe_a.dat", "game");
        // The explicit length of 10 is needed because the data starts with a zero byte, where a
        // plain C string would end: three control bytes, a blank and the six letters of "nested".
        content.write("game_pack/sub/deeper/nested.dat", std::string("\0\1\2 nested", 10));
        content.write("game_pack_guide/guide.dat", "guide");
        content.write("lang_pack/probe_a.dat", "lang");
        content.write("lang_pack/probe_b.dat", "lang");
        content.write("lang_pack/words.xml", "<words><w text=\"hello\"/></words>");
        content.write("lang_pack.deu/probe_a.dat", "deu");
        content.write("lang_pack.deu/probe_b.dat", "deu");
        content.write("lang_pack.deu/words.xml", "<words><w text=\"hallo\"/></words>");
        content.write("audio_pack/probe_b.dat", "audio");
        content.write("audio_pack/probe_c.dat", "audio");
        content.write("splash/probe_c.dat", "splash");
    }

    ContentFolder content;
    ResourceLogCapture log;
    fs::path savedFolder;
    std::string savedLanguage;
};

// One entry for every section the start-up handles. With the recording hooks it gives exactly
// three calls: "font 3 main_font", "cursors cursor_scene" and "cursor arrow anim=idle
// res=arrow_cur speed=1.5"; texts and title go elsewhere and leave no line.
const char* const kFullConfig =
    "<config>"
    "<fonts><font id=\"3\" name=\"Main_Font\"/></fonts>"
    "<cursors scene=\"cursor_scene\"><cursor name=\"arrow\" res_id=\"arrow_cur\" animation=\"idle\" speed=\"1.5\"/>"
    "</cursors>"
    "<texts><table name=\"app_texts\"/></texts>"
    "<title name=\"Sample\"/>"
    "</config>";

}  // namespace

// ---- Mounting -----------------------------------------------------------------------------------

TEST_F(ApplicationTest, ContainersMountInOrderWithTheLanguagePackOfTheWindowOrTheSystem) {
    writeGame(kFullConfig);
    // A pack file named like a language variant, made from a scratch folder.
    content.write("deu_source/probe_a.dat", "deu file");
    content.write("deu_source/probe_b.dat", "deu file");
    // The scratch folder is mounted only to be written out as a pack and is then removed, so that
    // its probes cannot answer in the cases below. What remains is the file deu_pack_file, which a
    // case copies into place.
    cResourceManager* manager = cResourceManager::instance();
    ASSERT_TRUE(manager->addContainer(content.path("deu_source")));
    ASSERT_TRUE(manager->writePackFile("deu_source", content.path("deu_pack_file")));
    manager->removeContainer("deu_source");

    // What stands under the name lang_pack.deu in the content folder during a case: nothing, a
    // folder or a pack file.
    enum Entry { kNone, kFolder, kPackFile };
    struct Case {
        const char* what;
        // A configured language beats the system's: "deu" under fr_FR.UTF-8 still gives
        // lang_pack.deu. Only an empty one lets the locale decide. With "fra" the result is plain
        // lang_pack, since no lang_pack.fra exists here and the German variant does not fit.
        const char* windowLanguage;
        const char* systemLocale;
        Entry deuEntry;
        const char* expectedPack;
        const char* expectedProbeA;
    } cases[] = {
        {"configured language with its folder", "deu", "fr_FR.UTF-8", kFolder, "lang_pack.deu", "deu"},
        {"configured language without an entry", "deu", "de_DE.UTF-8", kNone, "lang_pack", "lang"},
        {"configured language with a pack file", "deu", "fr_FR.UTF-8", kPackFile, "lang_pack.deu", "deu file"},
        {"another language leaves the variant", "fra", "de_DE.UTF-8", kFolder, "lang_pack", "lang"},
        {"no configured language: the system's", "", "de_DE.UTF-8", kFolder, "lang_pack.deu", "deu"},
        {"no configured language, other system", "", "fr_FR.UTF-8", kFolder, "lang_pack", "lang"},
    };
    const char* savedLocale = std::getenv("LC_ALL");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable. Afterwards savedLocale serves only to tell whether the variable
    // existed.
    const std::string restoreLocale = savedLocale ? savedLocale : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away either form the last case left, folder or pack file, and does not mind if
        // there is none. Without it a "no entry" case would find the earlier variant.
        fs::remove_all("lang_pack.deu");
        if (c.deuEntry == kFolder) {
            content.write("lang_pack.deu/probe_a.dat", "deu");
            content.write("lang_pack.deu/probe_b.dat", "deu");
        } else if (c.deuEntry == kPackFile) {
            fs::copy_file("deu_pack_file", "lang_pack.deu");
        }
        cWin32Data::instance()->setLanguage(c.windowLanguage);
        ::setenv("LC_ALL", c.systemLocale, 1);

        // The name is already settled before an application exists: it follows from the language,
        // the locale and what lies in the current folder. Both functions must agree on it.
        EXPECT_EQ(languagePackName(), c.expectedPack);
        EXPECT_EQ(cApplication::localizedPackName("lang_pack"), c.expectedPack);
        {
            TestApplication app;
            for (const char* key : {"game_pack", "audio_pack", "splash"}) EXPECT_NE(manager->findContainer(key), nullptr) << key;
            // An ASSERT rather than an EXPECT, because the container is dereferenced a few lines
            // further on.
            ASSERT_NE(manager->findContainer(c.expectedPack), nullptr);
            const bool variant = std::string(c.expectedPack) != "lang_pack";
            // The variant replaces the base language pack instead of being laid over it, so
            // exactly one of the two may be mounted.
            EXPECT_EQ(manager->findContainer(variant ? "lang_pack" : "lang_pack.deu"), nullptr);
            // Being a pack is expected only if the German entry is a pack file and was the one
            // chosen; the base lang_pack is a folder in every case.
            EXPECT_EQ(manager->findContainer(c.expectedPack)->isPack(), c.deuEntry == kPackFile && variant);
            // A name in two containers resolves to the one mounted later: game < language < audio <
            // splash.
            EXPECT_EQ(probe("probe_a"), c.expectedProbeA);
            EXPECT_EQ(probe("probe_b"), "audio");
            EXPECT_EQ(probe("probe_c"), "splash");
        }
        // The containers outlive the application object.
        EXPECT_NE(manager->findContainer("game_pack"), nullptr);
        // A container left over here would break the next case: lang_pack.deu from the first one
        // would still be found in the second, which expects it to be absent.
        unmountAll();
    }
    // A variable that was not set is removed again rather than set to an empty text, since the two
    // are different states of the environment.
    if (savedLocale) {
        ::setenv("LC_ALL", restoreLocale.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

// ---- The "config" data --------------------------------------------------------------------------

TEST_F(ApplicationTest, ConfigElementsReachTheHooksInDocumentOrderWithTheirDefaults) {
    // A missing name is treated differently by the two sections: the font with id 6 leaves no
    // call, while the nameless cursor with speed 2 is still passed on as "cursor - anim=- res=-
    // speed=2". Text that is not a number falls back to 0, as for the id "x7" and the speed
    // "fast".
    struct Case {
        const char* what;
        std::string config;
        std::vector<std::string> calls;
    } cases[] = {
        {"fonts: names lower-cased, id 0 when missing or not a number, no name registers nothing",
         "<config><fonts>"
         "<font id=\"3\" name=\"Main_Font\"/><font name=\"NoId\"/><font id=\"5\" name=\"\"/><font id=\"6\"/>"
         "<other id=\"x7\" name=\"any_tag\"/><font id=\"-2\" name=\"negative\"/>"
         "</fonts></config>",
         {"font 3 main_font", "font 0 noid", "font 0 any_tag", "font -2 negative"}},
        {"cursors: the scene first, then one entry per child whatever its tag; names keep their case",
         "<config><cursors scene=\"Cursor_Scene\">"
         "<cursor name=\"Arrow\" res_id=\"arrow_cur\" animation=\"idle\" speed=\"1.5\"/>"
         "<cursor name=\"hand\"/><talk name=\"talk\" speed=\"fast\"/><c speed=\"2\"/>"
         "</cursors></config>",
         {"cursors Cursor_Scene", "cursor Arrow anim=idle res=arrow_cur speed=1.5", "cursor hand anim=- res=- speed=0",
          "cursor talk anim=- res=- speed=0", "cursor - anim=- res=- speed=2"}},
        {"cursors without a scene or children",
         "<config><cursors/></config>",
         {"cursors -"}},
        {"any root tag, document order, repeated elements, unknown tags skipped",
         "<anything><unknown><font id=\"1\" name=\"skipped\"/></unknown>"
         "<cursors scene=\"s\"><c name=\"n\"/></cursors><fonts><font id=\"2\" name=\"F\"/></fonts>"
         "<FONTS><font id=\"8\" name=\"upper_tag\"/></FONTS><fonts><font id=\"4\" name=\"G\"/></fonts></anything>",
         {"cursors s", "cursor n anim=- res=- speed=0", "font 2 f", "font 4 g"}},
        {"a document cut short inside an element", "<config><fonts>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGame(c.config);
        // Must be emptied before the application is constructed, since the constructor makes the
        // calls that are compared.
        g_hooks = HookLog();
        TestApplication app;
        EXPECT_EQ(g_hooks.calls, c.calls);
        unmountAll();
    }
}

TEST_F(ApplicationTest, NamedTextTablesReachTheTextManagerAndEveryReferenceIsGivenBack) {
    // An unknown table and an entry without a name stand ahead of the real one, so the texts below
    // are found only if neither of them stops the walk.
    writeGame("<config><texts><table name=\"no_such_table\"/><table/><table name=\"app_texts\"/></texts></config>");
    {
        TestApplication app;
        // A full path names chapter, section and entry; the bare name on the next line is found
        // through the default chapter and section.
        EXPECT_EQ(cTextManager::instance()->getText(NamePath("app_test\\menu\\play")), u"Play");
        EXPECT_EQ(cTextManager::instance()->getText(NamePath("exit_title")), u"Leave the game?");
        // Neither the table nor the "config" data stays referenced or loaded by the start-up.
        cTextTableResource* table = cTextTableResource::find(NameId("app_texts"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->refCount(), 0);
        cXmlResource* config = cXmlResource::find(NameId("config"));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->refCount(), 0);
        EXPECT_EQ(config->document(), nullptr);
    }
    // The start-up logs these words when the data configuration is not found, so their absence
    // shows it was read.
    EXPECT_FALSE(log.contains("is missing"));
}

TEST_F(ApplicationTest, MissingConfigIsLoggedAndTheStartUpGoesOn) {
    struct Case {
        const char* what;
        bool writeEmptyFile;
    } cases[] = {{"no config file", false}, {"an empty config file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGame("");
        // Needed because writeGame leaves config.xml alone when given an empty text. It also sets
        // both cases off from the same state before the empty file is written.
        fs::remove("game_pack/config.xml");
        if (c.writeEmptyFile) content.write("game_pack/config.xml", "");
        // Otherwise the message of the first case would satisfy the check in the second.
        log.clear();
        TestApplication app;
        EXPECT_TRUE(log.contains("Data configuration \"config\" is missing\n"));
        EXPECT_TRUE(g_hooks.calls.empty());
        // The containers are mounted whether or not the configuration is there, so all of them
        // must be present and resolve in their usual order.
        for (const char* key : {"game_pack", "lang_pack.deu", "audio_pack", "splash"})
            EXPECT_NE(cResourceManager::instance()->findContainer(key), nullptr) << key;
        EXPECT_EQ(probe("probe_c"), "splash");
        unmountAll();
    }
}

TEST_F(ApplicationTest, AConfigThatYieldsNothingNamesItsFile) {
    // A comment end written without its blank hides the fonts, cursors and texts: both the reader
    // and the start-up name the file, so that the author knows which one to mend.
    writeGame("<config>\n<!-- every section-->\n<fonts><font id=\"3\" name=\"f\"/></fonts>\n"
              "<cursors scene=\"s\"/>\n<texts><table name=\"app_texts\"/></texts>\n<!-- end -->\n</config>");
    {
        TestApplication app;
        // The comment opened in the second line of the config is not closed by "section-->", as no
        // blank stands before the end mark. It runs on to the "-->" after "end", so fonts, cursors
        // and texts are all comment text and no hook is called.
        EXPECT_TRUE(g_hooks.calls.empty());
    }
    // (The path is the container's folder and the file, joined with a backslash.)
    EXPECT_TRUE(log.contains("config.xml line 2: \"-->\" without a blank")) << ::testing::PrintToString(log.entries);
    EXPECT_TRUE(log.contains("game_pack\\config.xml has no fonts, cursors or texts"))
        << ::testing::PrintToString(log.entries);
    unmountAll();

    // A config with only a title is just as empty; one with any section is not.
    for (const char* config : {"<config><title name=\"t\"/></config>", "<config><cursors/></config>"}) {
        writeGame(config);
        // The entries from the config above contain the same message, so without this the check
        // for its absence would fail.
        log.clear();
        { TestApplication app; }
        // The expectation is derived from the config itself: the one containing "title" must be
        // reported, the one with <cursors/> must not. An element without children is thus enough
        // to count as a section.
        EXPECT_EQ(log.contains("has no fonts, cursors or texts"), std::string(config).find("title") != std::string::npos)
            << config;
        unmountAll();
    }
}

TEST_F(ApplicationTest, TitleElementNamesTheWindowAndGameIsTheDefault) {
    // Both conditions matter: creation must have succeeded and a window handle must exist, since
    // the title is read back from the real window. Skipping leaves the test body at once, but the
    // fixture's clean-up still runs.
    if (!windowWithCommandLine("") || !platform::mainWindowHandle()) GTEST_SKIP() << "no window on this machine";
    struct Case {
        const char* what;
        std::string config;  // empty: no config file
        std::string title;
    } cases[] = {
        {"named, UTF-8", "<config><title name=\"Sample \xC3\xBC\"/></config>", "Sample \xC3\xBC"},
        {"without a name", "<config><title/></config>", "game"},
        {"the last title element wins", "<config><title name=\"first\"/><title name=\"second\"/></config>", "second"},
        {"no title element", "<config><fonts/></config>", "before"},
        {"no config", "", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGame(c.config);
        // The config of the case before would otherwise still be on disk.
        if (c.config.empty()) fs::remove("game_pack/config.xml");
        // A known title set beforehand shows whether the start-up touched it. "before" survives
        // when there is no title element at all, while a title element without a name gives
        // "game".
        cWin32Data::instance()->setWindowTitle("before");
        TestApplication app;
        EXPECT_EQ(windowTitle(), c.title);
        unmountAll();
    }
}

TEST(WindowText, CutToTheBoundAtACharacterBoundary) {
    const std::string euro = "\xE2\x82\xAC", e = "\xC3\xA9";
    // With the bound of 1024 bytes, a euro sign after 1022 letters would end at byte 1025, so it
    // is dropped whole and 1022 bytes remain. After 1021 letters it ends exactly at 1024 and is
    // kept; only the "z" behind it goes.
    const size_t bound = cWin32Data::kMaxWindowText;
    struct Case {
        const char* what;
        std::string text;
        size_t kept;  // bytes of text kept
    } cases[] = {
        {"short", "Sample " + euro, 10},
        {"exactly the bound", std::string(bound, 'a'), bound},
        {"one byte over", std::string(bound + 1, 'a'), bound},
        {"a two-byte character across the bound", std::string(bound - 1, 'a') + e, bound - 1},
        {"a three-byte character across the bound", std::string(bound - 2, 'a') + euro + "z", bound - 2},
        {"a three-byte character ending at the bound", std::string(bound - 3, 'a') + euro + "z", bound},
        {"32 MB", std::string(32u << 20, 'x'), bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cWin32Data::windowText(c.text), c.text.substr(0, c.kept));
    }
}

TEST_F(ApplicationTest, HugeTitleFromTheDataIsCutAndLogged) {
    if (!windowWithCommandLine("") || !platform::mainWindowHandle()) GTEST_SKIP() << "no window on this machine";
    // 32 shifted left by 20 bits is 33554432, the byte count the log message must show.
    const std::string huge(32u << 20, 'T');
    writeGame("<config><title name=\"" + huge + "\"/></config>");
    log.clear();
    TestApplication app;
    EXPECT_EQ(windowTitle(), std::string(cWin32Data::kMaxWindowText, 'T'));
    EXPECT_TRUE(log.contains("Window title of 33554432 bytes cut to 1024")) << "not logged";
    // The wide form goes the same way.
    log.clear();
    // U+00E9 takes two bytes in UTF-8, so 2000 characters become the 4000 bytes named in the log.
    // The bound of 1024 falls between two characters, and 512 of them are kept in full.
    cWin32Data::instance()->setWindowTextWide(std::u16string(2000, u'\u00E9'));
    EXPECT_EQ(windowTitle().size(), 1024u);
    EXPECT_TRUE(log.contains("Window title of 4000 bytes cut to 1024"));
}

// ---- Start and the packer -----------------------------------------------------------------------

TEST_F(ApplicationTest, OnlyAWholeWordPackStartsThePacker) {
    writeGame(kFullConfig);
    // The third case puts all near misses into one list: a longer word, one without the dash, one
    // in capitals and one with a prefix. The word has to match exactly, including case, but may
    // stand anywhere in the list.
    struct Case {
        std::vector<std::string> words;
        bool normalStart;
    } cases[] = {
        {{}, true},
        {{"-window"}, true},
        {{"-packed", "pack", "-PACK", "x-pack"}, true},
        {{"-pack"}, false},
        {{"-window", "-lang", "deu", "-pack"}, false},
        {{"-pack", "-window"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        // Clears the result of an earlier packer run, so that the existence check speaks for this
        // case alone.
        fs::remove_all("packed");
        TestApplication app;
        // Emptied after construction, because the config walk has already called hooks. What
        // remains is what start itself does: nothing on a normal start, and one deletion of the
        // camera's children when packing.
        g_hooks = HookLog();
        EXPECT_EQ(app.start(c.words), c.normalStart);
        EXPECT_EQ(fs::exists("packed/game_pack"), !c.normalStart);
        EXPECT_EQ(g_hooks.calls, c.normalStart ? std::vector<std::string>{}
                                                : std::vector<std::string>{"delete camera children"});
        unmountAll();
    }
}

TEST_F(ApplicationTest, StartFromTheCommandLineCreatesTheMessageBoxesOnlyForANormalStart) {
    writeGame(kFullConfig);
    // Here the text is split into words, and both repeated blanks and a tab separate them.
    // "\t-pack" therefore yields the word "-pack" and starts the packer.
    struct Case {
        const char* commandLine;
        bool normalStart;
        std::vector<std::string> calls;
    } cases[] = {
        {"", true, {"message boxes"}},
        {"-window  -lang deu", true, {"message boxes"}},
        {"-window -pack", false, {"delete camera children"}},
        {"\t-pack", false, {"delete camera children"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        fs::remove_all("packed");
        windowWithCommandLine(c.commandLine);  // the command line is kept even without a display
        ASSERT_STREQ(cWin32Data::instance()->commandLine(), c.commandLine);
        TestApplication app;
        g_hooks = HookLog();
        // Unlike start called directly, this one also creates the message boxes, but only when
        // start reports a normal start.
        EXPECT_EQ(app.startFromCommandLine(), c.normalStart);
        EXPECT_EQ(g_hooks.calls, c.calls);
        EXPECT_EQ(fs::exists("packed/game_pack"), !c.normalStart);
        unmountAll();
    }
}

TEST_F(ApplicationTest, ArgumentsHandedOverOneByOneReachStartWhole) {
    // An application that records the words its start gets.
    struct RecordingApplication : TestApplication {
        // startFromCommandLine reaches this override through the virtual call, so seen holds
        // exactly the words it passed on. The base version still runs and its result is returned
        // unchanged.
        bool start(const std::vector<std::string>& words) override {
            seen = words;
            return cApplication::start(words);
        }
        std::vector<std::string> seen;
    };
    writeGame(kFullConfig);
    const std::vector<std::string> arguments = {"-form", "my \"odd\" scene", "-play", "a=b", "", "\t-pack"};
    struct Case {
        const char* what;
        // Null means that only the command line's text is handed over and has to be split.
        const std::vector<std::string>* arguments;
        // With the argument list present the words equal it exactly, quotes, blanks and empty
        // entry included. From the text alone the quoted part comes out as an empty word and the
        // list ends with "a", so neither form contains a word "-pack".
        std::vector<std::string> words;
    } cases[] = {
        {"the entry's arguments, each whole", &arguments, arguments},
        {"only a text: split into words", nullptr, {"-form", "my", "", "scene", "-play", "a"}},
    };
    // Joined with one blank between arguments. The string lives outside the loop because the
    // window object keeps the pointer it is given.
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i) text += (i ? " " : "") + arguments[i];
    windowWithCommandLine("");  // the video driver where there is no display
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinMainArgs args;
        args.commandLine = text.c_str();
        args.arguments = c.arguments;
        cWin32Data::instance()->createWindow(args, "velmor-app-tests", false);
        EXPECT_EQ(cWin32Data::instance()->commandWords(), c.words);
        RecordingApplication app;
        EXPECT_TRUE(app.startFromCommandLine());  // "\t-pack" is no "-pack" word
        EXPECT_EQ(app.seen, c.words);
        unmountAll();
    }
    // Puts a literal in place as the command line, so that the window object is not left pointing
    // into the local text once the test ends.
    windowWithCommandLine("");
}

// Runs the entry as main does with arguments holding quotes and blanks; 0 when the game's main
// function gets each of them whole, and the command line's text as they read joined.
int runEntryWithOddArguments() {
    // Gives the entry's log a temporary home for application data instead of the user's own. The
    // folder must outlive runEntry, hence a local of the whole function.
    const TempFolder home;
    ::setenv("XDG_DATA_HOME", home.str().c_str(), 1);
    cLog::setEchoToStderr(false);
    // Writable arrays, because argv is made of non-const char pointers. The count of 5 passed
    // below includes the program name but not the closing null pointer.
    char program[] = "velmor", form[] = "-form", name[] = "my \"odd\" scene", blank[] = " ", empty[] = "";
    char* argv[] = {program, form, name, blank, empty, nullptr};
    const int code = runEntry(5, argv, [](const WinMainArgs& args) {
        // The program name is not part of what the game receives; the single blank and the empty
        // argument are.
        const std::vector<std::string> expected = {"-form", "my \"odd\" scene", " ", ""};
        const bool whole = args.arguments && *args.arguments == expected;
        // Three blanks end the text: the separator before the blank argument, that argument
        // itself, and the separator before the empty one.
        const bool text = args.commandLine && std::string(args.commandLine) == "-form my \"odd\" scene   ";
        return whole && text ? 0 : 1;
    });
    // Returns instead of exiting here, so the temporary folder is cleaned up first; std::exit,
    // called by the test with this value, does not run the destructors of local objects.
    return code;
}

TEST(Entry, HandsTheProgramsArgumentsToTheGameOneByOne) {
    // The entry starts the log in the application-data folder: a process of its own does it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The code 0 comes from the callback and means that both its checks held. The empty pattern
    // accepts any error output.
    EXPECT_EXIT(std::exit(runEntryWithOddArguments()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, PackerWritesEveryContentFolderAsAPackThatReadsBackAsTheFolder) {
    writeGame(kFullConfig);
    content.write("lang_pack.fra/probe_a.dat", "fra");
    // The name begins like a content folder of the game, yet it is a file, so the packer has to
    // pass it over.
    content.write("game_pack_old", "a plain file named like a pack folder");
    content.write("audio_pack_stale/only.dat", "");  // a folder of one empty file still becomes a pack
    cResourceManager* manager = cResourceManager::instance();
    TestApplication app;
    // Makes the later check meaningful: the packer can only be shown to unmount this container if
    // it was mounted before.
    ASSERT_NE(manager->findContainer("lang_pack.deu"), nullptr);
    g_hooks = HookLog();
    log.clear();

    // False means that no normal start follows, not that something went wrong. Whether packing
    // worked is told by packingFailed alone.
    EXPECT_FALSE(app.start({"-pack"}));
    EXPECT_FALSE(app.packingFailed());
    // Each pack written is logged.
    for (const char* name : {"audio_pack", "audio_pack_stale", "game_pack", "game_pack_guide", "lang_pack",
                             "lang_pack.deu", "lang_pack.fra"})
        EXPECT_TRUE(log.contains(std::string("Folder ") + name + " is packed into packed/" + name)) << name;

    // One pack per folder of the three families, named as the folder; splash and plain files stay out.
    EXPECT_EQ(folderEntries("packed"),
              (std::vector<std::string>{"audio_pack", "audio_pack_stale", "game_pack", "game_pack_guide", "lang_pack",
                                        "lang_pack.deu", "lang_pack.fra"}));
    // Each written container is unmounted again, the language pack of the start-up among them;
    // splash, which is not packed, stays.
    for (const char* key : {"game_pack", "game_pack_guide", "lang_pack", "lang_pack.deu", "lang_pack.fra",
                            "audio_pack", "audio_pack_stale"})
        EXPECT_EQ(manager->findContainer(key), nullptr) << key;
    EXPECT_NE(manager->findContainer("splash"), nullptr);
    EXPECT_EQ(g_hooks.calls, std::vector<std::string>{"delete camera children"});

    for (const std::string& name : folderEntries("packed")) {
        SCOPED_TRACE(name);
        const std::vector<Stored> fromPack = storedResources("packed/" + name);
        // Two empty lists would compare equal, so the pack must hold something. Even
        // audio_pack_stale does: one resource with no bytes.
        EXPECT_FALSE(fromPack.empty());
        EXPECT_EQ(fromPack, storedResources(name));
    }
    // The game starts from the packs alone: the data configuration and texts are found in them.
    fs::rename("game_pack", "game_pack_folder");
    // The pack file takes over the name the folder had, since the start-up looks for "game_pack"
    // without caring which of the two it is.
    fs::rename("packed/game_pack", "game_pack");
    g_hooks = HookLog();
    TestApplication fromPacks;
    EXPECT_TRUE(manager->findContainer("game_pack")->isPack());
    EXPECT_EQ(g_hooks.calls, (std::vector<std::string>{"font 3 main_font", "cursors cursor_scene",
                                                       "cursor arrow anim=idle res=arrow_cur speed=1.5"}));
    // The German language pack still takes precedence when the game container under it is a pack
    // file.
    EXPECT_EQ(probe("probe_a"), "deu");
}

TEST_F(ApplicationTest, PackerUnmountsTheLanguagePackOfTheStartUpAlsoWhenItIsAPackFile) {
    writeGame(kFullConfig);
    cResourceManager* manager = cResourceManager::instance();
    ASSERT_TRUE(manager->addContainer("lang_pack.deu"));
    // Written under another name first, because the folder still occupies lang_pack.deu. The
    // container is then unmounted and the folder deleted before the file can take the name.
    ASSERT_TRUE(manager->writePackFile("lang_pack.deu", content.path("deu_pack")));
    manager->removeContainer("lang_pack.deu");
    fs::remove_all("lang_pack.deu");
    fs::rename("deu_pack", "lang_pack.deu");
    TestApplication app;
    // The first half guards the second, which would otherwise dereference a null container.
    ASSERT_TRUE(manager->findContainer("lang_pack.deu") && manager->findContainer("lang_pack.deu")->isPack());

    EXPECT_FALSE(app.start({"-pack"}));
    EXPECT_EQ(manager->findContainer("lang_pack.deu"), nullptr);
    // Pack files are not packed again; the folders are.
    EXPECT_FALSE(fs::exists("packed/lang_pack.deu"));
    EXPECT_TRUE(fs::exists("packed/lang_pack"));
}

TEST_F(ApplicationTest, PackingAgainReplacesEveryEarlierPackWhole) {
    writeGame(kFullConfig);
    fs::create_directories("packed");
    // Older files, longer than the packs that replace them.
    for (const char* name : {"game_pack", "audio_pack", "lang_pack"})
        content.write(std::string("packed/") + name, std::string(200000, 'x'));
    {
        TestApplication app;
        EXPECT_FALSE(app.start({"-pack"}));
    }
    // The content changes: a file goes, another one changes, a new one comes.
    fs::remove("game_pack/probe_a.dat");
    // The three changes cover removal, new content under an old name and an added file. The packs
    // of the second run must show them all and nothing of the first run.
    content.write("game_pack/sub/deeper/nested.dat", "changed");
    content.write("audio_pack/new.dat", "new");
    // The next application should mount the folders as they are now. The packer leaves splash
    // mounted, so containers can still be present at this point.
    unmountAll();
    {
        TestApplication app;
        EXPECT_FALSE(app.start({"-pack"}));
    }
    cResourceManager* manager = cResourceManager::instance();
    for (const char* name : {"game_pack", "audio_pack", "lang_pack", "lang_pack.deu"}) {
        SCOPED_TRACE(name);
        // The same bytes as a pack written afresh from the folder as it is now.
        ASSERT_TRUE(manager->addContainer(name));
        // Comparing raw bytes with a fresh pack is stricter than comparing resources: leftover "x"
        // bytes behind a shorter new pack would show up here even if the resources read back
        // correctly.
        ASSERT_TRUE(manager->writePackFile(name, content.path(std::string("fresh_") + name)));
        manager->removeContainer(name);
        EXPECT_EQ(readBinary(content.path(std::string("packed/") + name)),
                  readBinary(content.path(std::string("fresh_") + name)));
        EXPECT_EQ(storedResources(std::string("packed/") + name), storedResources(name));
    }
    // The exact list also rules out stray files beside the packs.
    EXPECT_EQ(folderEntries("packed"),
              (std::vector<std::string>{"audio_pack", "game_pack", "game_pack_guide", "lang_pack", "lang_pack.deu"}));
}

TEST_F(ApplicationTest, AFailedPackWriteIsLoggedKeepsWhatWasThereAndTheOthersAreWritten) {
    writeGame(kFullConfig);
    // Something that cannot be replaced by a file stands where the audio pack would go.
    content.write("packed/audio_pack/old.txt", "old");
    TestApplication app;
    log.clear();
    // The result is false here too, as after a successful run; the next line is what tells the two
    // apart.
    EXPECT_FALSE(app.start({"-pack"}));
    EXPECT_TRUE(app.packingFailed());
    EXPECT_TRUE(log.contains("Folder audio_pack is not packed"));
    EXPECT_TRUE(log.contains("Not every pack was written into 'packed'"));
    EXPECT_TRUE(log.contains("Folder game_pack is packed into packed/game_pack"));
    // The message for the failure reads "is not packed", so this text would appear only if success
    // had been logged as well.
    EXPECT_FALSE(log.contains("Folder audio_pack is packed"));
    EXPECT_EQ(readBinary(content.path("packed/audio_pack/old.txt")), "old");
    // The container is unmounted even though its pack could not be written.
    EXPECT_EQ(cResourceManager::instance()->findContainer("audio_pack"), nullptr);
    for (const char* name : {"game_pack", "game_pack_guide", "lang_pack", "lang_pack.deu"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(storedResources(std::string("packed/") + name), storedResources(name));
    }
    // No temporary file is left behind.
    EXPECT_EQ(folderEntries("packed"),
              (std::vector<std::string>{"audio_pack", "game_pack", "game_pack_guide", "lang_pack", "lang_pack.deu"}));
}

TEST_F(ApplicationTest, NoPackWrittenWhenThePackedFolderCannotBeMade) {
    writeGame(kFullConfig);
    content.write("packed", "a plain file where the folder would go");
    TestApplication app;
    log.clear();
    EXPECT_FALSE(app.start({"-pack"}));
    EXPECT_TRUE(app.packingFailed());
    // The failure is reported folder by folder, so a missing target folder gives one entry for
    // each content folder rather than a single one.
    for (const char* name : {"game_pack", "game_pack_guide", "audio_pack", "lang_pack", "lang_pack.deu"})
        EXPECT_TRUE(log.contains(std::string("Folder ") + name + " is not packed")) << name;
    EXPECT_FALSE(log.contains("is packed into"));
    EXPECT_EQ(readBinary(content.path("packed")), "a plain file where the folder would go");
    // Without the packer nothing failed.
    TestApplication normal;
    EXPECT_TRUE(normal.start({"-window"}));
    // The flag belongs to the application object: it is set on the one above, whose packing
    // failed, and stays clear on this one.
    EXPECT_FALSE(normal.packingFailed());
}

// ---- The quit question --------------------------------------------------------------------------

TEST_F(ApplicationTest, AskQuitShowsTheLocalizedQuestionAndYesEndsTheLoop) {
    writeGame("<config><texts><table name=\"app_texts\"/></texts></config>");
    TestApplication app;

    // Without the message box service nothing is shown and nothing ends.
    cApplication::setServices(cApplicationServices());
    // With an empty set of services the question cannot be shown, and that must not count as a
    // yes.
    app.askQuit();
    EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());

    cApplication::setServices(recordingServices());
    g_hooks = HookLog();
    app.askQuit();
    EXPECT_EQ(g_hooks.calls, std::vector<std::string>{"yes/no Leave the game? | Progress is kept \xE2\x82\xAC"});
    // The delegate is invoked further down, so the test stops here if none was recorded.
    ASSERT_TRUE(g_hooks.onYes);
    EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());
    // The message box calls its handlers with the sending button (none here). The quit flag cannot
    // be taken back, so the answer is given in a child process: later tests keep a running window.
    EXPECT_EXIT(
        {
            g_hooks.onYes->invoke<void(cGameObject*)>(static_cast<cGameObject*>(nullptr));
            std::_Exit(cWin32Data::instance()->isQuitRequested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The yes was given in the child process, whose memory is separate, so the flag in this
    // process must still be clear.
    EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());
}

// ---- Hooks no layer installed -------------------------------------------------------------------

TEST_F(ApplicationTest, AHookLeftOutIsLoggedOnceByNameAndTheRestStillRuns) {
    writeGame(kFullConfig);
    struct Case {
        // Has to match the member's name in cApplicationServices letter for letter, as it is used
        // to build the expected log entry.
        const char* hook;
        // Plain function pointers suffice, since the lambdas in the table capture nothing.
        void (*leaveOut)(cApplicationServices& services);
        // What the application does that needs the hook; done twice.
        void (*use)(TestApplication& app);
        // What the remaining hooks must still record. For the hooks used at start-up, the use
        // constructs a temporary application, which walks the whole config once more.
        std::vector<std::string> callsOfTheOthers;  // of one use
    } cases[] = {
        {"addFont", [](cApplicationServices& s) { s.addFont = nullptr; }, [](TestApplication&) { TestApplication(); },
         {"cursors cursor_scene", "cursor arrow anim=idle res=arrow_cur speed=1.5"}},
        {"loadCursors", [](cApplicationServices& s) { s.loadCursors = nullptr; },
         [](TestApplication&) { TestApplication(); }, {"font 3 main_font", "cursor arrow anim=idle res=arrow_cur speed=1.5"}},
        {"addCursor", [](cApplicationServices& s) { s.addCursor = nullptr; },
         [](TestApplication&) { TestApplication(); }, {"font 3 main_font", "cursors cursor_scene"}},
        {"deleteCameraChildren", [](cApplicationServices& s) { s.deleteCameraChildren = nullptr; },
         [](TestApplication& app) { app.start({"-pack"}); }, {}},
        {"createMessageBoxes", [](cApplicationServices& s) { s.createMessageBoxes = nullptr; },
         [](TestApplication& app) { app.startFromCommandLine(); }, {}},
        {"showYesNo", [](cApplicationServices& s) { s.showYesNo = nullptr; }, [](TestApplication& app) { app.askQuit(); },
         {}},
    };
    // An empty command line makes startFromCommandLine take the normal path, the one that needs
    // createMessageBoxes.
    windowWithCommandLine("");
    TestApplication app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        cApplicationServices services = recordingServices();
        c.leaveOut(services);
        cApplication::setServices(services);
        // The reports already made are remembered beyond a single application, so they are
        // forgotten here to let the next missing hook be logged afresh.
        forgetMissingHookReports();
        log.clear();
        g_hooks = HookLog();
        c.use(app);
        // Checked after the first use only. The second use adds its calls to the same list and
        // serves just to show that the log entry is not repeated.
        EXPECT_EQ(g_hooks.calls, c.callsOfTheOthers);
        c.use(app);
        const std::string entry = std::string("No hook cApplicationServices::") + c.hook + " was installed";
        size_t reports = 0, errorReports = 0, otherReports = 0;
        for (const std::string& e : log.entries) {
            const bool names = e.find(entry) != std::string::npos;
            // A bool adds as 0 or 1, so these lines count three things: entries naming this hook,
            // those among them marked as errors, and entries about some other missing hook.
            reports += names;
            errorReports += names && e.find("Error!") != std::string::npos;
            otherReports += !names && e.find("No hook") != std::string::npos;
        }
        EXPECT_EQ(reports, 1u) << "logged once however often the hook is needed";
        EXPECT_EQ(errorReports, reports) << "an error entry";
        EXPECT_EQ(otherReports, 0u);
        // A missing hook must not end the program, least of all showYesNo, where nobody could
        // answer the question.
        EXPECT_FALSE(cWin32Data::instance()->isQuitRequested());
        fs::remove_all("packed");
    }
}

