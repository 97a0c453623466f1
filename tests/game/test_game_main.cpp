// The game's start of the graphics device: the configured mode, then the default one when it does not
// start, and config.xml recording only a mode that started; a worker's fatal entry and the way out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cVideoMode.h"
#include "app/cWin32Data.h"
#include "core/Entry.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "game/GameMain.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

std::vector<cVideoMode> g_attempts;
std::vector<cVideoMode> g_failing;  // the modes the fake device cannot start

bool fakeStart(const cVideoMode& mode) {
    g_attempts.push_back(mode);
    for (const cVideoMode& failing : g_failing)
        if (failing == mode) return false;
    return true;
}

}  // namespace

TEST(GraphicsStart, ConfiguredModeFirstThenTheDefaultAndOnlyAStartedModeIsWritten) {
    TempFolder folder;
    setAppDataFolder(folder.str() + "/");
    QuietLogCapture log;
    cConfig::setCurrentModeQuery(nullptr);  // the file records the configuration's mode
    const std::string settings = folder.str() + "/zorvi-games/Velmor_survey";
    createDirectories(settings);

    const cVideoMode configured{1600, 1200, 16, false, false};
    const cVideoMode fallback{1024, 768, 32, true, false};  // the default on a 1280 x 1024 desktop
    struct Case {
        const char* what;
        std::vector<cVideoMode> failing;
        bool started;
        std::vector<cVideoMode> attempts;
        cVideoMode recorded;
        const char* logged;  // null: nothing about the mode
    } cases[] = {
        {"the configured mode starts", {}, true, {configured}, configured, nullptr},
        {"the default starts instead", {configured}, true, {configured, fallback}, fallback,
         "Video mode 1600 x 1200, 16 bits, windowed did not start; trying the default 1024 x 768, 32 bits, full "
         "screen"},
        {"neither starts", {configured, fallback}, false, {configured, fallback}, fallback,
         "The default video mode did not start either"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(settings + "/config.xml", std::ios::trunc)
            << "<config><video.width value=\"1600\"/><video.height value=\"1200\"/><video.bpp value=\"16\"/>"
               "<video.window value=\"true\"/></config>";
        g_attempts.clear();
        g_failing = c.failing;
        log.clear();
        auto config = std::make_unique<cConfig>("zorvi-games", "Velmor_survey", false, 1280, 1024);
        ASSERT_EQ(config->mode, configured);
        EXPECT_EQ(startGraphicsDevice(*config, &fakeStart), c.started);
        EXPECT_EQ(g_attempts, c.attempts);
        EXPECT_EQ(config->mode, c.recorded);
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        } else {
            EXPECT_EQ(log.text().find("Video mode"), std::string::npos) << log.text();
        }
        config.reset();
        const std::string written = readText(settings + "/config.xml");
        for (const std::string& element : {"<video.width value=\"" + std::to_string(c.recorded.width) + "\"/>",
                                          "<video.height value=\"" + std::to_string(c.recorded.height) + "\"/>",
                                          "<video.bpp value=\"" + std::to_string(c.recorded.bitsPerPixel) + "\"/>",
                                          std::string("<video.window value=\"") +
                                              (c.recorded.fullscreen ? "false" : "true") + "\"/>"})
            EXPECT_NE(written.find(element), std::string::npos) << element << " in " << written;
    }

    // A configured mode that is the default is not tried twice.
    std::filesystem::remove(settings + "/config.xml");
    g_attempts.clear();
    g_failing = {fallback};
    auto config = std::make_unique<cConfig>("zorvi-games", "Velmor_survey", false, 1280, 1024);
    EXPECT_FALSE(startGraphicsDevice(*config, &fakeStart));
    EXPECT_EQ(g_attempts, std::vector<cVideoMode>{fallback});
    config.reset();
}

namespace {

// An application whose first frame starts a worker that writes a fatal entry; it counts its frames.
class cFatalWorkerApp : public cApplication {
public:
    bool update(float /*dt*/) override {
        if (++frames == 1) {
            std::thread([] { VLOG(kLogFatal, "worker failed\n"); }).detach();
        }
        return true;
    }
    void updateInactive(float /*dt*/) override {}
    void render() override {}
    int frames = 0;
};

}  // namespace

TEST(GameMainDeathTest, AWorkersFatalEntryEndsTheLoopSoTheWayOutRunsBeforeTheFailureExit) {
    TempFolder folder;
    const std::string marker = folder / "saved";
    EXPECT_EXIT(
        {
            std::filesystem::current_path(folder.path);
            cLog::setEchoToStderr(false);
            if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            WinMainArgs args;
            args.commandLine = "";
            cWin32Data::instance()->createWindow(args, "velmor-game-tests", false);
            cFatalWorkerApp app;
            cWin32Data::instance()->run(app);
            // The game's way out: what it saves here must reach the disk before the exit.
            std::ofstream(marker) << app.frames;
            cLog::exitIfFatalPending();
            std::_Exit(7);  // not reached: the pending fatal entry ends the process with code 1
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the way out ran before the process ended";
}
