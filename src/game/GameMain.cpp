// The game's main function: the window (one instance only), the cursor style, the configuration, the
// graphics device, input, the managers, the game object and its frame loop, then the way out. With
// the environment variable VELMOR_TEST_SOCKET set it also connects the test-automation client (and
// VELMOR_TEST_FRAME_RATE holds its frames to that many a second).
#include "game/GameMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cScriptServer.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/DesignSize.h"
#include "core/Entry.h"
#include "core/NameConstants.h"
#include "core/cLog.h"
#include "core/cTestsClient.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "game/cInventoryStrip.h"
#include "game/cProfileManager.h"
#include "graphics/GraphicsServices.h"
#include "graphics/cDirectGraphics.h"
#include "platform/PlatformWindow.h"
#include "scene/SceneServices.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cSceneInspector.h"
#include "screens/cMessageBox.h"
#include "sound/SoundServices.h"

namespace {

// The device over the design rectangle, no shaders.
bool startDevice(const cVideoMode& mode) {
    const i32 shaderVersions[2] = {0, 0};
    return cDirectGraphics::instance()->init(mode, sRect{0, 0, kDesignWidth, kDesignHeight}, shaderVersions, sRect{});
}

// Test automation: a client on the socket the environment names and the scene inspector answering
// through it, polled after every presented frame. The game presents without waiting for the
// display, so under a virtual display every game runs as many frames as the processor gives it:
// several games tested side by side on a small machine then take the processor from one another
// and from the tests that look at them. A frame rate in the environment paces the frames as a
// display's refresh would.
struct TestAutomation {
    std::unique_ptr<cTestsClient> client;
    std::unique_ptr<cSceneInspector> inspector;
    std::chrono::steady_clock::duration frameInterval{};
    std::chrono::steady_clock::time_point nextFrame{};
};
TestAutomation* g_automation = nullptr;

void pollTestAutomation() {
    if (!g_automation || !g_automation->inspector) return;
    // A test tool may come and go during one run: a client without a channel (the tool ended, or was
    // not listening yet) tries again once a frame.
    if (!g_automation->client->isConnected()) {
        g_automation->client->connect();
        if (g_automation->client->isConnected()) g_automation->inspector->attach();
    }
    g_automation->inspector->update();
    if (g_automation->frameInterval.count() > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (g_automation->nextFrame > now) std::this_thread::sleep_until(g_automation->nextFrame);
        // A frame that came late starts the count anew: late frames are not made up by fast ones.
        g_automation->nextFrame = std::max(g_automation->nextFrame, now) + g_automation->frameInterval;
    }
}

void startTestAutomation(TestAutomation& automation) {
    const char* socketPath = std::getenv("VELMOR_TEST_SOCKET");
    if (!socketPath || !*socketPath) return;
    cTestsClient::setChannelPath(socketPath);
    automation.client = std::make_unique<cTestsClient>();
    automation.inspector = std::make_unique<cSceneInspector>();
    automation.inspector->attach();
    if (const char* rate = std::getenv("VELMOR_TEST_FRAME_RATE")) {
        const double perSecond = std::strtod(rate, nullptr);
        if (perSecond >= 1.0 && perSecond <= 1000.0)
            automation.frameInterval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / perSecond));
    }
    g_automation = &automation;
    cWin32Data::instance()->setFrameObserver(&pollTestAutomation);
}

void stopTestAutomation(TestAutomation& automation) {
    cWin32Data::instance()->setFrameObserver(nullptr);
    g_automation = nullptr;
    automation.inspector.reset();
    automation.client.reset();
}

// A start that cannot show the game ends with this message on stderr and in the log.
void reportFailedStart(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    VLOG(kLogError, "%s\n", message.c_str());
}

}  // namespace

bool saveCurrentProfile() {
    cGameState* state = cGameState::current();
    if (!state) return false;
    // The reserved profile of the test entries is never written.
    if (state->name() == cProfileManager::kNoSaveName) return false;
    return state->save();
}

void installLayerServices() {
    installGraphicsServices();
    installSoundServices();
    installSceneServices();
    cMessageBox::installServices();
}

bool startGraphicsDevice(cConfig& config, DeviceStart start) {
    if (start(config.mode)) return true;
    const cVideoMode configured = config.mode;
    // From here on the configuration records the default: the configured mode never started.
    config.mode = config.defaultMode();
    if (configured == config.mode) return false;
    VLOG(kLogError, "Video mode %i x %i, %i bits, %s did not start; trying the default %i x %i, %i bits, %s\n",
         configured.width, configured.height, configured.bitsPerPixel,
         configured.fullscreen ? "full screen" : "windowed", config.mode.width, config.mode.height,
         config.mode.bitsPerPixel, config.mode.fullscreen ? "full screen" : "windowed");
    if (start(config.mode)) return true;
    VLOG(kLogError, "The default video mode did not start either\n");
    return false;
}

int gameMain(const WinMainArgs& args) {
    cWin32Data* window = cWin32Data::instance();
    if (!window->createWindow(args, texts::kApplicationId.c_str(), true)) return 0;
    // A game nobody can see would run until killed: without a display only the packer goes on.
    if (platform::displayMissing() && !cApplication::isPackerRun(window->commandWords())) {
        reportFailedStart(
            "No display to show the game on: start it in a desktop session (X11 or Wayland, with DISPLAY or "
            "WAYLAND_DISPLAY set)");
        return 1;
    }
    // Every layer's hooks into the layers below it, before anything reads the configuration or
    // starts the device.
    installLayerServices();
    // The game draws its own cursor unless the configuration asks for the system's.
    cCursor::instance()->setSystemCursor(false);
    auto config = std::make_unique<cConfig>(texts::kCompanyId, texts::kApplicationId, false);
    VLOG(kLogPlain, "Build time: %s\n", __DATE__ " " __TIME__);

    // The graphics device in the configured mode (or the default one) over the design rectangle, no
    // shaders.
    cDirectGraphics* graphics = cDirectGraphics::instance();
    if (!startGraphicsDevice(*config, &startDevice)) {
        config.reset();  // written on the way out all the same
        return 0;
    }
    // One texel per pixel at the design size: point filtering.
    const DeviceViewport& backBuffer = graphics->fullViewport();
    if (backBuffer.width == kDesignWidth && backBuffer.height == kDesignHeight) {
        graphics->setDefaultFilter(platform::gfx::kFilterPoint);
    }
    graphics->setZEnable(true);
    graphics->setZWriteEnable(false);
    cWin32Input::instance();

    // The text manager, the scene (drawing through the device) and the script server.
    cTextManager::instance();
    cGameScene::instance();
    cScriptServer::instance();
    registerMovieSupport();
    // The game's own object type, and the six places the inventory strip shows at once.
    registerInventoryType(*cGameScene::instance());
    cInventoryStrip::visiblePlaces = 6;
    cCursor::instance()->setVisible(true);

    TestAutomation automation;
    bool packingFailed = false;
    bool startFailed = false;
    {
        cGame game;
        cCursor::instance()->select(NameId("cursor"));
        startTestAutomation(automation);
        if (game.startFromCommandLine()) window->run(game);
        packingFailed = game.packingFailed();
        // Content the first screen cannot be built from would leave a black window for ever.
        startFailed = !game.startFailure().empty();
        if (startFailed) reportFailedStart(game.startFailure());
        game.shutdown();
        // A game that never ran has nothing to save, and the profile read beside damaged content
        // must not be written over the player's saved game; nor does it send the player to an
        // address.
        if (!startFailed) {
            saveCurrentProfile();
            openSpecialUrl();
        }
        stopTestAutomation(automation);
    }
    config.reset();
    // A fatal entry of another thread ended the loop: the profile and the configuration are written,
    // now the process ends with a failure code.
    cLog::exitIfFatalPending();
    // A packer that could not write its packs, or a game without its first screen, tells the script
    // or player that ran it.
    return packingFailed || startFailed ? 1 : 0;
}
