// The velmor executable: runs the engine's entry with the game's main function.
#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cScriptServer.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "core/Entry.h"
#include "core/NameConstants.h"
#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGMeshAnimation.h"
#include "scene/GSceneCollision.h"
#include "scene/cGameScene.h"
#include "scene/cParticleResource.h"
#include "sound/cSnd.h"

namespace {

// Until the game object exists: an application that shows black frames until the window closes.
class cBlankApplication : public cApplication {
public:
    bool update(float /*dt*/) override { return true; }
    void updateInactive(float /*dt*/) override {}
    void render() override {
        cDirectGraphics* graphics = cDirectGraphics::device();
        if (!graphics) return;
        graphics->beginFrame();
        graphics->endFrame();
    }
};

// The game's main function: the window (one instance only), the configuration, the build time, the
// graphics device in the configured mode, the frame loop; config.xml is written when the configuration
// goes at the end.
int gameMain(const WinMainArgs& args) {
    cWin32Data* window = cWin32Data::instance();
    if (!window->createWindow(args, texts::kApplicationId.c_str(), true)) return 0;
    // Binding the volume keys creates the sound manager.
    cSnd::registerConfigKeys();
    cConfig config(texts::kCompanyId, texts::kApplicationId, false);
    VLOG(0, "Build time: %s\n", __DATE__ " " __TIME__);
    // The graphics device in the configured mode over the 1024 x 768 design rectangle, no shaders.
    addGraphicsRegistrationHook(&registerParticlesResource);
    installMeshAnimations();  // models built from graphics scenes get their mesh animations
    cDirectGraphics* graphics = cDirectGraphics::instance();
    cConfig::setCurrentModeQuery([](cVideoMode& out) {
        cDirectGraphics* device = cDirectGraphics::device();
        if (!device) return false;
        out = device->mode();
        return true;
    });
    const i32 shaderVersions[2] = {0, 0};
    if (!graphics->init(config.mode, sRect{0, 0, 1024, 768}, shaderVersions, sRect{})) return 0;
    graphics->setZEnable(true);
    graphics->setZWriteEnable(false);
    const DeviceViewport& backBuffer = graphics->fullViewport();
    if (backBuffer.width == 1024 && backBuffer.height == 768) graphics->setDefaultFilter(platform::gfx::kFilterPoint);
    // After the device: the text manager, the scene (drawing through the device) and the script server.
    cTextManager::instance();
    useGraphicsDeviceForScene();
    installGSceneCollisionLoader();
    cGameScene::instance();
    cScriptServer::instance();
    cBlankApplication application;
    if (application.start({})) window->run(application);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return runEntry(argc, argv, &gameMain); }
