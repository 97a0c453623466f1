// The configuration: defaults and the wide default, config.xml read and written back, conversions
// of the key texts, damaged files, the device's mode at exit, and a failed write keeping the old file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cConfig.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

// Company and application name together make the settings path. settings() joins them as
// "zorvi-games/Velmor_survey" below the temporary folder, and cConfig gets the same two strings,
// so both sides must agree on the place.
const char* const kCompany = "zorvi-games";
const char* const kApp = "Velmor_survey";

// Binary mode keeps line ends and control bytes as given, and the string's own length carries a
// NUL through, which the byte-for-byte checks on damaged files depend on. The stream closes on
// return, so the text is on disk before a cConfig opens it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The file as the writer lays it out, from "key=value" lines in order.
std::string configText(const std::vector<std::string>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>";
    for (const std::string& entry : entries) {
        // Splits at the first '=', so "video.width=1024" becomes a tab and <video.width
        // value="1024"/>. Each entry needs its '=', and values go in unescaped, so they must hold
        // no quotes or markup.
        const size_t eq = entry.find('=');
        text += "\n\t<" + entry.substr(0, eq) + " value=\"" + entry.substr(eq + 1) + "\"/>";
    }
    return text + "\n</config>";
}

// Compared as whole text, so the order counts as much as the values. "video.widescreen" is true
// because open() passes a 1920 x 1080 desktop by default, and there is no "lang" entry because
// SetUp() empties the language.
const std::vector<std::string> kDefaultsOnWideDesktop = {
    "video.width=1024",       "video.height=768",          "video.bpp=32",
    "video.window=false",     "video.widescreen=true",     "system_cursor=false",
    "low_quality=false",      "sound.volume=0.700000",     "speach.volume=0.700000",
    "music.volume=0.700000"};

class ConfigTest : public ::testing::Test {
protected:
    // The folder must be redirected before a test opens a cConfig, or it would look for another
    // config.xml. The language lives in a singleton and outlasts a test: a "deu" left by an
    // earlier one would add a lang element to the files compared here.
    void SetUp() override {
        setAppDataFolder(folder.str() + "/");
        cWin32Data::instance()->setLanguage("");
    }
    // The query is static and outlives each cConfig. Left in place, it would put its own mode into
    // the files that later tests write.
    void TearDown() override { cConfig::setCurrentModeQuery(nullptr); }

    std::string settings() const { return folder / (std::string(kCompany) + "/" + kApp); }
    std::string configPath() const { return settings() + "/config.xml"; }
    // Runs before a cConfig has made the folder, hence the create_directories. An existing file is
    // truncated, so loops can call this once per case.
    void writeConfig(const std::string& text) {
        std::filesystem::create_directories(settings());
        writeText(configPath(), text);
    }
    // Held by pointer so that a test can pick the moment of the exit: reset() runs the destructor,
    // and that is what writes config.xml. The default desktop is wide, 1920 / 1080 = 1.78.
    std::unique_ptr<cConfig> open(bool windowed = false, int width = 1920, int height = 1080) {
        return std::make_unique<cConfig>(kCompany, kApp, windowed, width, height);
    }
    // Asks the live property set and not the file, so the result is the converted value turned
    // back into text: a bool given as "1" comes out as "true".
    std::string text(cConfig& config, const char* key) {
        std::string out;
        config.properties().find(key)->getString(out);
        return out;
    }

    TempFolder folder;
    QuietLogCapture log;
};

}  // namespace

TEST_F(ConfigTest, FirstRunKeepsTheDefaultsAndWritesThemAtExit) {
    auto config = open();
    EXPECT_TRUE(std::filesystem::is_directory(settings()));
    EXPECT_FALSE(std::filesystem::exists(configPath())) << "nothing is written before the exit";
    // The last two fields are fullscreen and wide. Fullscreen is the inverse of the key
    // "video.window", so true here matches "video.window=false" in the written file.
    EXPECT_EQ(config->mode, (cVideoMode{1024, 768, 32, true, true}));
    config.reset();
    EXPECT_EQ(readText(configPath()), configText(kDefaultsOnWideDesktop));
}

TEST_F(ConfigTest, WideDefaultFollowsTheDesktopRatio) {
    struct Case {
        int width, height;
        bool wide;
    };
    // The limit is a ratio of 1.35, itself included: 1366 / 768 = 1.78 and 1080 / 800 = 1.35 are
    // wide, while 1440 / 1080 = 1.33 and 1280 / 1024 = 1.25 are not. A desktop of 0 x 0 has no
    // ratio and counts as not wide.
    const Case cases[] = {
        {1920, 1080, true}, {1366, 768, true}, {1280, 1024, false}, {1440, 1080, false},
        {1080, 800, true},  // exactly 1.35
        {0, 0, false},      // no desktop measured
    };
    for (const Case& c : cases) {
        auto config = open(true, c.width, c.height);
        EXPECT_EQ(config->mode.wide, c.wide) << c.width << " x " << c.height;
        EXPECT_FALSE(config->mode.fullscreen);
        EXPECT_EQ(text(*config, "video.widescreen"), c.wide ? "true" : "false");
        config.reset();
        // The reset has just written "video.widescreen" to the file. If it stayed, the next case
        // would read that value back and the desktop's ratio would no longer decide.
        std::filesystem::remove(configPath());
    }
}

TEST_F(ConfigTest, ReadsKeysInDocumentOrderAndWritesThemBackInKeyOrder) {
    // Any root tag, any order; a repeated key's last value wins; unknown tags are dropped.
    writeConfig(
        "<?xml version=\"1.0\"?>\n<settings>\n"
        "<music.volume value=\"1\"/><lang value=\"deu\"/><video.width value=\"640\"/>"
        "<unknown value=\"x\"/><video.height value=\"600\"/><video.bpp value=\"16\"/>"
        "<video.window value=\"true\"/><video.widescreen value=\"false\"/><system_cursor value=\"true\"/>"
        "<low_quality value=\"1\"/><sound.volume value=\"0.5\"/><speach.volume value=\"0.25\"/>"
        "<video.width value=\"800\"/></settings>");
    auto config = open();
    // Width is 800 because the second video.width element overrides the 640 before it. Fullscreen
    // is false because "video.window" is true.
    EXPECT_EQ(config->mode, (cVideoMode{800, 600, 16, false, false}));
    // The language is not kept in the mode but handed to the cWin32Data singleton, from which the
    // exit write takes it again.
    EXPECT_EQ(cWin32Data::instance()->language(), "deu");
    EXPECT_EQ(text(*config, "unknown"), "");
    config.reset();
    // The order is now the writer's: music.volume came first in the input and ends last, and lang
    // stands between the video keys and system_cursor. Values are normalised too, "1" to "true"
    // for a bool and "0.5" to "0.500000" for a volume.
    EXPECT_EQ(readText(configPath()),
              configText({"video.width=800", "video.height=600", "video.bpp=16", "video.window=true",
                          "video.widescreen=false", "lang=deu", "system_cursor=true", "low_quality=true",
                          "sound.volume=0.500000", "speach.volume=0.250000", "music.volume=1.000000"}));

    // The written file reads back to the same file.
    const std::string first = readText(configPath());
    open().reset();
    EXPECT_EQ(readText(configPath()), first);
}

TEST_F(ConfigTest, KeyTextsConvertAsTheirTypes) {
    struct Case {
        std::string element;  // inside <config>
        std::string key;
        std::string expected;  // the key's text afterwards
    };
    // For a bool just "true" and "1" count as true, in lower case; "yes" and "TRUE" give false.
    // Numbers take the leading digits, so "1280px" is 1280 and "abc" is 0. An element without a
    // value still sets its key: sound.volume drops from its default 0.7 to 0, which is in range
    // and therefore stays.
    const Case cases[] = {
        {"<video.window value=\"true\"/>", "video.window", "true"},
        {"<video.window value=\"1\"/>", "video.window", "true"},
        {"<video.window value=\"yes\"/>", "video.window", "false"},
        {"<video.window value=\"TRUE\"/>", "video.window", "false"},
        {"<sound.volume/>", "sound.volume", "0.000000"},  // no value: set from the empty text
        {"<video.width value=\"1280px\"/>", "video.width", "1280"},
        {"<sound.volume value=\"abc\"/>", "sound.volume", "0.000000"},
        {"<low_quality/>", "low_quality", "false"},
    };
    for (const Case& c : cases) {
        writeConfig("<config>" + c.element + "</config>");
        auto config = open();
        EXPECT_EQ(text(*config, c.key.c_str()), c.expected) << c.element;
        if (c.key == "video.window") {
            EXPECT_EQ(config->mode.fullscreen, c.expected != "true") << c.element;
        }
    }
}

TEST_F(ConfigTest, ValuesNoDeviceOrChannelCanTakeFallBackToTheDefaultsAndAreLogged) {
    struct Case {
        std::string elements;  // inside <config>
        cVideoMode mode;
        std::vector<std::string> volumes;  // sound, speech, music
        const char* logged;                // null: nothing
    };
    const std::vector<std::string> defaultVolumes = {"0.700000", "0.700000", "0.700000"};
    // Sizes pass from 320 x 240 up to 8192 x 8192, and one bad side rejects both: 800 x 8193 gives
    // 1024 x 768, not 800 x 768. Other keys are untouched, so the windowed case stays windowed.
    // Volumes are judged one by one: with sound at 1.5 and speech at 0.5, only sound returns to
    // 0.7. A missing value reads as 0, which is a valid volume but no valid width or colour depth.
    const Case cases[] = {
        {"<video.window value=\"true\"/><video.width value=\"100000\"/><video.height value=\"-5\"/>",
         {1024, 768, 32, false, true}, defaultVolumes, "video size 100000 x -5 is not one a device can make"},
        {"<video.width value=\"320\"/><video.height value=\"240\"/>", {320, 240, 32, true, true}, defaultVolumes,
         nullptr},
        {"<video.width value=\"8192\"/><video.height value=\"8192\"/>", {8192, 8192, 32, true, true},
         defaultVolumes, nullptr},
        {"<video.width value=\"319\"/><video.height value=\"600\"/>", {1024, 768, 32, true, true}, defaultVolumes,
         "video size 319 x 600"},
        {"<video.width value=\"800\"/><video.height value=\"8193\"/>", {1024, 768, 32, true, true},
         defaultVolumes, "video size 800 x 8193"},
        {"<video.width/>", {1024, 768, 32, true, true}, defaultVolumes, "video size 0 x 768"},
        {"<video.bpp value=\"24\"/>", {1024, 768, 32, true, true}, defaultVolumes, "video.bpp 24 is neither"},
        {"<video.bpp value=\"16\"/>", {1024, 768, 16, true, true}, defaultVolumes, nullptr},
        {"<video.bpp/>", {1024, 768, 32, true, true}, defaultVolumes, "video.bpp 0 is neither"},
        {"<sound.volume value=\"0\"/><speach.volume value=\"1\"/><music.volume value=\"0.25\"/>",
         {1024, 768, 32, true, true}, {"0.000000", "1.000000", "0.250000"}, nullptr},
        {"<sound.volume value=\"1.5\"/><speach.volume value=\"0.5\"/>", {1024, 768, 32, true, true},
         {"0.700000", "0.500000", "0.700000"}, "sound.volume 1.500000 is outside 0..1"},
        {"<music.volume value=\"-0.1\"/>", {1024, 768, 32, true, true}, defaultVolumes, "music.volume -0.100000"},
        {"<speach.volume value=\"1e9\"/>", {1024, 768, 32, true, true}, defaultVolumes, "speach.volume 1000000000"},
        // Beyond a float's range the text reads as infinity, which must not be written back as "inf".
        {"<music.volume value=\"1e39\"/>", {1024, 768, 32, true, true}, defaultVolumes, "music.volume inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        // The capture lasts for the whole test. Without clearing it, a message from an earlier
        // case could satisfy this one or break a case that expects none.
        log.clear();
        writeConfig("<config>" + c.elements + "</config>");
        auto config = open();
        EXPECT_EQ(config->mode, c.mode);
        EXPECT_EQ((std::vector<std::string>{text(*config, "sound.volume"), text(*config, "speach.volume"),
                                            text(*config, "music.volume")}),
                  c.volumes);
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        } else {
            // The fallback messages share the prefix "Settings:", so its absence covers each of
            // them without naming the key.
            EXPECT_EQ(log.text().find("Settings:"), std::string::npos) << log.text();
        }
        config.reset();
        // What is written back reads again without a fallback.
        log.clear();
        // The first cConfig has written its corrected values, so a second one must accept them
        // silently. A rejected value that reached the file would be reported again here.
        auto again = open();
        EXPECT_EQ(again->mode, c.mode);
        EXPECT_EQ(log.text().find("Settings:"), std::string::npos) << log.text();
    }
}

TEST_F(ConfigTest, EmptyOrMissingLanguageIsNotWritten) {
    for (const std::string body : {"<lang value=\"\"/>", "<lang/>", ""}) {
        // Set anew in each pass, because the first two bodies replace it with an empty language.
        cWin32Data::instance()->setLanguage("fra");
        writeConfig("<config>" + body + "</config>");
        auto config = open();
        config.reset();
        const std::string written = readText(configPath());
        if (body.empty()) {
            // Nothing in the file changes the window's language.
            EXPECT_NE(written.find("<lang value=\"fra\"/>"), std::string::npos);
        } else {
            // A lang element that is empty or has no value still sets the key, so "fra" is cleared
            // and the writer leaves the element out. The file then equals the plain defaults.
            EXPECT_EQ(written, configText(kDefaultsOnWideDesktop)) << body;
        }
    }
}

TEST_F(ConfigTest, DamagedFileIsKeptAsBadTheDefaultsStandAndAreWrittenAtExit) {
    // The first text holds a sound width of 800 before its error, yet the test expects 1024:
    // nothing read ahead of the error may be applied. The third needs its explicit length of 8,
    // since the NUL inside would otherwise end it after five bytes.
    const std::string damaged[] = {
        "<config><video.width value=\"800\"/><video.height value 600/></config>",
        "<config>\n<video.width value=\"1280/>\n<video.height value=\"1024\"/>\n</config>\n",  // a quote missing
        std::string("\x01\x02\xff<>\0<<", 8),
        "settings: width 1280\n",  // no markup at all
    };
    const std::string bad = configPath() + ".bad";
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        log.clear();
        // Removes the copy kept in the previous pass, so that the one compared below can only come
        // from this file.
        std::filesystem::remove(bad);
        writeConfig(bytes);
        auto config = open();
        EXPECT_EQ(config->mode, (cVideoMode{1024, 768, 32, true, true}));
        EXPECT_NE(log.text().find("cannot be read: kept as '" + bad + "'"), std::string::npos) << log.text();
        EXPECT_EQ(readText(bad), bytes) << "the player's file is kept byte for byte";
        config.reset();
        EXPECT_EQ(readText(configPath()), configText(kDefaultsOnWideDesktop)) << "replaced at exit";
        EXPECT_EQ(readText(bad), bytes);
    }
}

TEST_F(ConfigTest, ReadableOrEmptyFileIsNotKeptAsBad) {
    const std::string bad = configPath() + ".bad";
    // Empty text, white space alone and a root without children all count as readable: they set
    // nothing, and no ".bad" copy is made.
    for (const std::string bytes : {"", " \n\t", "<config/>", "<config><lang value=\"deu\"/></config>"}) {
        SCOPED_TRACE(bytes);
        writeConfig(bytes);
        open().reset();
        EXPECT_FALSE(std::filesystem::exists(bad));
        EXPECT_EQ(log.text().find("cannot be read"), std::string::npos) << log.text();
    }
}

TEST_F(ConfigTest, UnreadableFileThatCannotBeKeptIsLeftAsItIs) {
    const std::string bytes = "<config><video.width value 800/></config>";
    writeConfig(bytes);
    // Something that a file cannot replace stands where the copy would go.
    std::filesystem::create_directories(configPath() + ".bad/inside");
    // With the ".bad" name taken by a folder that is not empty, config.xml is the only copy of the
    // player's text. The exit write must then be skipped, or the defaults would overwrite it.
    auto config = open();
    EXPECT_NE(log.text().find("cannot be read nor kept"), std::string::npos) << log.text();
    config.reset();
    EXPECT_EQ(readText(configPath()), bytes);
}

TEST_F(ConfigTest, WritesTheModeTheDeviceIsIn) {
    auto config = open();
    // Installed after the opening and asked at the exit. Returning true says that the mode was
    // filled in; each size differs from the start-up mode, so the file shows which of the two was
    // written.
    cConfig::setCurrentModeQuery([](cVideoMode& out) {
        out = cVideoMode{1280, 720, 24, true, false};
        return true;
    });
    EXPECT_EQ(config->mode, (cVideoMode{1024, 768, 32, true, true})) << "the start-up mode stays";
    config.reset();
    const std::string written = readText(configPath());
    for (const char* element : {"<video.width value=\"1280\"/>", "<video.height value=\"720\"/>",
                                "<video.bpp value=\"24\"/>", "<video.window value=\"false\"/>",
                                "<video.widescreen value=\"false\"/>"})
        EXPECT_NE(written.find(element), std::string::npos) << element;
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFileAndIsLogged) {
    const std::string old = configText({"video.width=800", "lang=deu"});
    writeConfig(old);
    auto config = open();
    // Makes the new content differ from the old, which says 800, so an unchanged file proves that
    // the write did not get through.
    config->mode.width = 640;

    // Files may not grow beyond 16 bytes while the configuration is written.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the configuration can handle, so this must come before the
    // limit is lowered.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone. The hard one stays, which is what allows the old value to be
    // restored. The XML declaration by itself is longer than 16 bytes, so the write is sure to
    // fail.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    config.reset();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are back before the checks, so nothing written from here on is cut short.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readText(configPath()), old);
    EXPECT_NE(log.text().find("Can't write the settings"), std::string::npos) << log.text();
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(settings()))
        leftovers.push_back(entry.path().filename().string());
    EXPECT_EQ(leftovers, std::vector<std::string>{"config.xml"}) << "no temporary file is left";
}

TEST_F(ConfigTest, KeysOfOtherSubsystemsGoThroughTheirBinders) {
    // Static, so the lambda can use both without a capture and the bound address stays valid until
    // the exit write reads it.
    static bool lowQuality = false;
    static std::vector<std::string> bound;
    bound.clear();
    // Binders run while a cConfig is being opened, so this one has to be in place before open().
    cConfig::setKeyBinder("low_quality", [](cPropertySet& properties, NameId key) {
        bound.push_back(key.toString());
        properties.bindBool(key, &lowQuality);
    });
    writeConfig("<config><low_quality value=\"true\"/></config>");
    auto config = open();
    // Removing the binder does not undo the binding already made: the open configuration still
    // writes from lowQuality. Later tests get the key's normal handling back.
    cConfig::setKeyBinder("low_quality", nullptr);
    EXPECT_EQ(bound, std::vector<std::string>{"low_quality"});
    EXPECT_TRUE(lowQuality);
    lowQuality = false;  // changed during play
    config.reset();
    // The file said true; false can only come from reading the bound variable at the exit.
    EXPECT_NE(readText(configPath()).find("<low_quality value=\"false\"/>"), std::string::npos);
}
