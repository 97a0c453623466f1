// The velmor executable: runs the engine's entry with the game's main function.
#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cWin32Data.h"
#include "core/Entry.h"
#include "core/NameConstants.h"
#include "core/cLog.h"
#include "platform/PlatformWindow.h"
#include "sound/cSnd.h"

namespace {

// Until the game object exists: an application that shows black frames until the window closes.
class cBlankApplication : public cApplication {
public:
    bool update(float /*dt*/) override { return true; }
    void updateInactive(float /*dt*/) override {}
    void render() override { platform::presentBlackFrame(); }
};

// The game's main function: the window (one instance only), the configuration, the build time, the
// frame loop; config.xml is written when the configuration goes at the end.
int gameMain(const WinMainArgs& args) {
    cWin32Data* window = cWin32Data::instance();
    if (!window->createWindow(args, texts::kApplicationId.c_str(), true)) return 0;
    // Binding the volume keys creates the sound manager.
    cSnd::registerConfigKeys();
    cConfig config(texts::kCompanyId, texts::kApplicationId, false);
    VLOG(0, "Build time: %s\n", __DATE__ " " __TIME__);
    // The design size, windowed, as the graphics device will ask for it.
    window->setWindowMode(0, 0, 1024, 768, false);
    cBlankApplication application;
    if (application.start({})) window->run(application);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return runEntry(argc, argv, &gameMain); }
