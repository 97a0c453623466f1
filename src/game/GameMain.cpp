// The game's main function: the window (one instance only), the cursor style, the configuration, the
// graphics device, input, the managers, the game object and its frame loop, then the way out. With
// the environment variable VELMOR_TEST_SOCKET set it also connects the test-automation client.
#include "game/GameMain.h"

#include <cstdlib>
#include <memory>

#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cScriptServer.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/Entry.h"
#include "core/NameConstants.h"
#include "core/cLog.h"
#include "core/cTestsClient.h"
#include "game/cGame.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cGMeshAnimation.h"
#include "scene/GSceneCollision.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cParticleResource.h"
#include "scene/cSceneInspector.h"
#include "sound/cSnd.h"

namespace {

// The services of the layers above the application that its start-up calls.
void addFont(int id, const NameId& name) { cDirectGraphicsText::instance()->addFont(id, name); }
void loadCursors(const NameId& scene) { cCursor::instance()->loadCursors(scene); }
void addCursor(const NameId& name, const NameId& animation, const NameId& resId, float speed) {
    cCursor::instance()->addCursor(name, animation, resId, speed);
}
void deleteCameraChildren() { cGameScene::instance()->deleteCameraChildren(); }

// The device over the 1024 x 768 design rectangle, no shaders.
bool startDevice(const cVideoMode& mode) {
    const i32 shaderVersions[2] = {0, 0};
    return cDirectGraphics::instance()->init(mode, sRect{0, 0, 1024, 768}, shaderVersions, sRect{});
}

// The mode config.xml records: the device's while its last reset succeeded; otherwise the
// configuration's own, a mode that started (or the default).
bool currentDeviceMode(cVideoMode& out) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device || !device->resetSucceeded()) return false;
    out = device->mode();
    return true;
}

void installApplicationServices() {
    cApplicationServices services;
    services.addFont = &addFont;
    services.loadCursors = &loadCursors;
    services.addCursor = &addCursor;
    services.deleteCameraChildren = &deleteCameraChildren;
    cApplication::setServices(services);
}

// Test automation: a client on the socket the environment names and the scene inspector answering
// through it, polled after every presented frame.
struct TestAutomation {
    std::unique_ptr<cTestsClient> client;
    std::unique_ptr<cSceneInspector> inspector;
};
TestAutomation* g_automation = nullptr;

void pollTestAutomation() {
    if (g_automation && g_automation->inspector) g_automation->inspector->update();
}

void startTestAutomation(TestAutomation& automation) {
    const char* socketPath = std::getenv("VELMOR_TEST_SOCKET");
    if (!socketPath || !*socketPath) return;
    cTestsClient::setChannelPath(socketPath);
    automation.client = std::make_unique<cTestsClient>();
    automation.inspector = std::make_unique<cSceneInspector>();
    automation.inspector->attach();
    g_automation = &automation;
    cWin32Data::instance()->setFrameObserver(&pollTestAutomation);
}

void stopTestAutomation(TestAutomation& automation) {
    cWin32Data::instance()->setFrameObserver(nullptr);
    g_automation = nullptr;
    automation.inspector.reset();
    automation.client.reset();
}

}  // namespace

bool startGraphicsDevice(cConfig& config, DeviceStart start) {
    if (start(config.mode)) return true;
    const cVideoMode configured = config.mode;
    // From here on the configuration records the default: the configured mode never started.
    config.mode = config.defaultMode();
    if (configured == config.mode) return false;
    VLOG(2, "Video mode %i x %i, %i bits, %s did not start; trying the default %i x %i, %i bits, %s\n",
         configured.width, configured.height, configured.bitsPerPixel,
         configured.fullscreen ? "full screen" : "windowed", config.mode.width, config.mode.height,
         config.mode.bitsPerPixel, config.mode.fullscreen ? "full screen" : "windowed");
    if (start(config.mode)) return true;
    VLOG(2, "The default video mode did not start either\n");
    return false;
}

int gameMain(const WinMainArgs& args) {
    cWin32Data* window = cWin32Data::instance();
    if (!window->createWindow(args, texts::kApplicationId.c_str(), true)) return 0;
    // The game draws its own cursor unless the configuration asks for the system's.
    cCursor::registerConfigKeys();
    cGameScene::registerConfigKeys();  // low_quality
    cCursor::instance()->setSystemCursor(false);
    // Binding the volume keys creates the sound manager.
    cSnd::registerConfigKeys();
    auto config = std::make_unique<cConfig>(texts::kCompanyId, texts::kApplicationId, false);
    VLOG(0, "Build time: %s\n", __DATE__ " " __TIME__);

    // The graphics device in the configured mode (or the default one) over the 1024 x 768 design
    // rectangle, no shaders.
    addGraphicsRegistrationHook(&registerParticlesResource);
    installMeshAnimations();  // models built from graphics scenes get their mesh animations
    cDirectGraphics* graphics = cDirectGraphics::instance();
    cConfig::setCurrentModeQuery(&currentDeviceMode);
    if (!startGraphicsDevice(*config, &startDevice)) {
        config.reset();  // written on the way out all the same
        return 0;
    }
    // One texel per pixel at the design size: point filtering.
    const DeviceViewport& backBuffer = graphics->fullViewport();
    if (backBuffer.width == 1024 && backBuffer.height == 768) graphics->setDefaultFilter(platform::gfx::kFilterPoint);
    graphics->setZEnable(true);
    graphics->setZWriteEnable(false);
    cWin32Input::instance();

    // The text manager, the scene (drawing through the device) and the script server.
    cTextManager::instance();
    useGraphicsDeviceForScene();
    installGSceneCollisionLoader();
    cGameScene::instance();
    cScriptServer::instance();
    cCursor::instance()->setVisible(true);

    installApplicationServices();
    TestAutomation automation;
    bool packingFailed = false;
    {
        cGame game;
        cCursor::instance()->select(NameId("cursor"));
        startTestAutomation(automation);
        if (game.startFromCommandLine()) window->run(game);
        packingFailed = game.packingFailed();
        game.shutdown();
        openSpecialUrl();
        stopTestAutomation(automation);
    }
    config.reset();
    // A packer that could not write its packs tells the script or build that ran it.
    return packingFailed ? 1 : 0;
}
