// Start-up: the fixed names and their ids, the text constants and identity matrices, the random
// generator, and the velmor program run end to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/NameConstants.h"
#include "core/Random.h"
#include "core/cNameRegistry.h"
#include "core/cSingleton.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace fs = std::filesystem;

TEST(StartupNames, FixedNamesHoldTheFirstIdsInTableOrder) {
    // Ids follow the first appearance of each text in the start-up table, whatever interned later.
    struct Expected {
        NameId constant;
        const char* text;
        u32 id;
    };
    const Expected cases[] = {
        {names::achievements_screen::kUnknown, "?", 1},
        {names::achievements_screen::kAchivements, "achivements", 2},
        {names::achievements_screen::kImage, "image", 3},
        {names::achievement_popup::kCaption, "caption", 8},
        {names::fader::kBlack, "black", 13},
        {names::location_cursor::kCursor, "cursor", 16},
        {names::shuffle::kItems[0], "keys", 53},
        {names::shuffle::kItems[23], "candle", 76},
        {names::boat::kMg03bLevel, "mg03b_level", 77},
        {names::maze::kShowUi, "show_ui", 127},
        {names::game_effects::kEffIspy, "eff_ispy", 154},
        {names::engine::kDefault, "default", 159},
        {names::engine::kOnClick, "on_click", 166},
        {names::text_tables::kChapter, "chapter", 171},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.constant.value(), c.id);
        EXPECT_EQ(c.constant.toString(), c.text);
        EXPECT_EQ(NameId(c.text).value(), c.id);
    }
    // The table's distinct texts are exactly the first ids: nothing interned before or between them.
    EXPECT_EQ(startup::fixedNameCount(), 171u);
}

TEST(StartupNames, SameTextInSeveralModulesHasOneId) {
    EXPECT_EQ(names::ispy_search::kIspy, names::ispy_strategy1::kIspy);
    EXPECT_EQ(names::ispy_strategy2::kIspy, names::ispy_strategy3::kIspy);
    EXPECT_EQ(names::ispy_search::kIspy, names::ispy_strategy3::kIspy);
    EXPECT_EQ(names::achievement_popup_copy::kCaption, names::achievement_popup::kCaption);
    EXPECT_EQ(names::game_effects::kAppear, names::engine::kAppear);
    EXPECT_EQ(names::hint_actor::kMouseOver, names::diary_button::kMouseOver);
    EXPECT_EQ(names::units_links::kLightOn, names::hands_head::kLightOn);
    // A module's second constant of a text.
    EXPECT_EQ(names::boat::kVortex, names::boat::kVortex2);
    EXPECT_EQ(names::boat::kInit, names::boat::kInit2);
    EXPECT_EQ(names::shuffle::kKeys, names::shuffle::kItems[0]);
}

TEST(StartupNames, ShuffleItemsKeepTheirOrder) {
    const char* expected[] = {"keys",   "flag",    "paper",  "choco",   "ruler", "fan",     "photo", "calc",
                              "clock",  "glass",   "shell",  "scissors", "feather", "leaf_1", "leaf_2", "comb",
                              "candy",  "chalk_y", "leaf_3", "chalk_r", "stone", "chalk_g", "frog",  "candle"};
    ASSERT_EQ(std::size(expected), names::shuffle::kItemCount);
    for (u32 i = 0; i < names::shuffle::kItemCount; ++i) {
        EXPECT_EQ(names::shuffle::kItems[i].toString(), expected[i]) << i;
        // Consecutive items are new texts, so their ids are consecutive too.
        EXPECT_EQ(names::shuffle::kItems[i].value(), 53 + i);
    }
}

TEST(StartupNames, NamePathUsesTheDefaultConstant) {
    const NamePath path("caption");
    EXPECT_EQ(path.section, names::engine::kDefault);
    EXPECT_EQ(path.group, names::engine::kDefault);
    EXPECT_EQ(path.key, names::achievement_popup::kCaption);
}

TEST(StartupTexts, TextConstantsAndIdentityMatrices) {
    EXPECT_EQ(texts::kApplicationId, "Velmor_survey");
    EXPECT_EQ(texts::kCompanyId, "zorvi-games");
    const std::vector<std::string> cursors = {texts::kCurLeft,     texts::kCurUp,       texts::kCurDown,
                                              texts::kCurRight,    texts::kCurLeftUp,   texts::kCurLeftDown,
                                              texts::kCurRightUp, texts::kCurRightDown};
    EXPECT_EQ(cursors, (std::vector<std::string>{"cur_left", "cur_up", "cur_down", "cur_right", "cur_left_up",
                                                 "cur_left_down", "cur_right_up", "cur_right_down"}));
    const std::vector<std::string> colours(texts::kBridgeColours, texts::kBridgeColours + texts::kBridgeColourCount);
    EXPECT_EQ(colours, (std::vector<std::string>{"red", "yellow", "white", "blue", "green", "brown", "orange", "gray",
                                                 ""}));
    EXPECT_EQ(texts::kButton, "button");
    for (u32 i = 0; i < startup::kIdentityMatrixCount; ++i) EXPECT_TRUE(startup::kIdentityMatrices[i] == cMatrix::identity) << i;
}

TEST(Random, FifteenBitSequenceThatASeedRepeats) {
    randomSeed(1);
    const int first[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : first) EXPECT_EQ(randomNext(), expected);

    randomSeed(12345);
    std::vector<int> a;
    for (int i = 0; i < 1000; ++i) a.push_back(randomNext());
    randomSeed(12345);
    std::set<int> distinct;
    for (int i = 0; i < 1000; ++i) {
        const int v = randomNext();
        EXPECT_EQ(v, a[i]);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandomMax);
        distinct.insert(v);
    }
    EXPECT_GT(distinct.size(), 900u);
    EXPECT_EQ(kRandomMax, 32767);
}

namespace {
int g_exitReportFd = -1;

// A manager that reports, from its destructor at exit, what it can still read.
class cExitProbe : public cSingleton<cExitProbe> {
public:
    const char* className() const override { return "cExitProbe"; }
    ~cExitProbe() override {
        const std::string seen = texts::kApplicationId + " " + texts::kCurRightDown + " " +
                                 names::engine::kDefault.toString() + " " + std::to_string(NameId("late").value());
        [[maybe_unused]] const ssize_t n = write(g_exitReportFd, seen.data(), seen.size());
    }
};
}  // namespace

TEST(StartupExit, ManagersAreDestroyedWhileNamesAndTextsStillExist) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        g_exitReportFd = fds[1];
        cExitProbe::instance();
        std::exit(0);  // the exit processing deletes the manager
    }
    close(fds[1]);
    std::string seen;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The manager could read the text constants and look up and intern names in its destructor.
    EXPECT_EQ(seen.rfind("Velmor_survey cur_right_down default ", 0), 0u) << seen;
    EXPECT_GT(seen.size(), std::string("Velmor_survey cur_right_down default ").size());
}

static bool contains(const fs::path& path, const std::string& text) {
    return readText(path).find(text) != std::string::npos;
}

// Runs the velmor program in folder with XDG_DATA_HOME set to dataHome and no real display or sound.
// Once ready() says the game is running, asks it to quit as a desktop would (SIGTERM); a program
// that ends on its own is fine too. Returns the wait status, or -1 when it had to be killed. With
// errors given, the program's standard error goes to that file.
static int runVelmor(const fs::path& folder, const fs::path& dataHome, const std::function<bool()>& ready,
                     const fs::path& errors = {}) {
    const std::string binary = VELMOR_BINARY_DIR "/velmor";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        if (!errors.empty() && !freopen(errors.c_str(), "w", stderr)) _exit(122);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    int status = -1;
    bool quitSent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (!quitSent && ready()) {
            kill(pid, SIGTERM);
            quitSent = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class VelmorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_folder.path;
        m_work = m_root / "work";
        m_data = m_root / "data" / "share";  // missing: the entry creates it
        // The least content the game starts on (with none it has no first screen and ends): one
        // splash that draws nothing.
        fs::create_directories(m_work / "game_pack");
        std::ofstream(m_work / "game_pack" / "intro_1.resource")
            << R"(<scene><resource name="intro_1" type="resource_scene"><clip_rect name="blank"/></resource></scene>)"
            << "\n";
    }
    TempFolder m_folder;
    fs::path m_root, m_work, m_data;
};

TEST_F(VelmorProgram, StartsLogsInTheCurrentFolderAndExitsZero) {
    // A stale log from an earlier run is emptied at start.
    std::ofstream(m_work / "log.txt") << "old entries\n";
    const fs::path log = m_work / "log.txt";
    const int status = runVelmor(m_work, m_data, [&] { return contains(log, "Build time: "); });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string text = readText(log);
    EXPECT_EQ(text.find("old entries"), std::string::npos);
    EXPECT_NE(text.find("Build time: "), std::string::npos) << text;
    EXPECT_TRUE(fs::is_directory(m_data));
    EXPECT_FALSE(fs::exists(m_data / "log.txt"));
}

TEST_F(VelmorProgram, LogGoesToTheDataFolderWhenTheCurrentFolderCannotTakeIt) {
    // A folder named log.txt cannot be opened as the log, so the log goes to the application-data
    // folder (from where the configuration may move it into its settings folder).
    fs::create_directories(m_work / "log.txt");
    const fs::path logs[] = {m_data / "log.txt", m_data / texts::kCompanyId / texts::kApplicationId / "log.txt"};
    auto started = [&] { return contains(logs[0], "Build time: ") || contains(logs[1], "Build time: "); };
    const int status = runVelmor(m_work, m_data, started);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(started());
}

TEST_F(VelmorProgram, ASecondInstanceLeavesTheRunningOnesLogAlone) {
    const fs::path log = m_work / "log.txt";
    int second = -2;
    auto startSecondOnceRunning = [&] {
        if (!contains(log, "Build time: ")) return false;
        // Same folder, same settings: it finds the instance lock taken and ends by itself.
        second = runVelmor(m_work, m_data, [] { return false; });
        return true;
    };
    const int first = runVelmor(m_work, m_data, startSecondOnceRunning);
    ASSERT_TRUE(WIFEXITED(second)) << second;
    EXPECT_EQ(WEXITSTATUS(second), 0);
    ASSERT_TRUE(WIFEXITED(first)) << first;
    EXPECT_EQ(WEXITSTATUS(first), 0);
    EXPECT_NE(readText(log).find("Build time: "), std::string::npos) << "the running instance's log was emptied";
}

TEST_F(VelmorProgram, ReadOnlyGameFolderLogsIntoTheSettingsFolderAndSaysSo) {
    // The current folder cannot take log.txt (a folder of that name stands there), so the log goes
    // to the settings folder next to config.xml, and that is the path the program reports.
    fs::create_directories(m_work / "log.txt");
    const fs::path settings = m_data / texts::kCompanyId / texts::kApplicationId;
    const fs::path errors = m_root / "stderr.txt";
    const int status =
        runVelmor(m_work, m_data, [&] { return contains(settings / "log.txt", "Build time: "); }, errors);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(contains(settings / "log.txt", "Build time: "));
    EXPECT_FALSE(fs::exists(m_data / "log.txt")) << "a stray log in the data folder";
    const std::string reported = readText(errors);
    EXPECT_NE(reported.find((settings / "log.txt").string() + "\n"), std::string::npos) << reported;
    EXPECT_EQ(reported.find((m_data / "log.txt").string()), std::string::npos) << reported;
}
