// The graphics layer's start-up wiring: the hooks it installs into the application, the
// configuration and its models.
#include "graphics/GraphicsServices.h"

#include "app/cApplication.h"
#include "app/cConfig.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cGMeshAnimation.h"

namespace {

void addFont(int id, const NameId& name) { cDirectGraphicsText::instance()->addFont(id, name); }

// The mode config.xml records: the device's while its last reset succeeded; otherwise the
// configuration's own, a mode that started (or the default).
bool currentDeviceMode(cVideoMode& out) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device || !device->resetSucceeded()) return false;
    out = device->mode();
    return true;
}

}  // namespace

void installGraphicsServices() {
    installMeshAnimations();  // models built from graphics scenes get their mesh animations
    cApplicationServices services = cApplication::services();
    services.addFont = &addFont;
    cApplication::setServices(services);
    cConfig::setCurrentModeQuery(&currentDeviceMode);
}
