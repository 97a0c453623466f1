// The wallpapers window: scrolling, the picture for the screen's shape and its installation.
#include "screens/cWallpaperWindow.h"

#include <vector>

#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "core/ShellServices.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cTextureResource.h"
#include "screens/cMessageBox.h"

namespace {

cSharedPtr<cDelegateBase> handler(cWallpaperWindow* owner, void (cWallpaperWindow::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

NameId moveAnimation(int step) { return NameId("move" + std::to_string(step)); }

// The message with the folder in place of "#folder#", or after it when the text has no such mark.
std::u16string withFolder(std::u16string message, const std::string& folder) {
    static const std::u16string mark = u"#folder#";
    const size_t at = message.find(mark);
    if (at == std::u16string::npos) return message + utf8ToWide(folder);
    return message.replace(at, mark.size(), utf8ToWide(folder));
}

}  // namespace

cWallpaperWindow::cWallpaperWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    initFromSceneDescription(*this, scene);
    m_left = findByMarker(std::string("left"));
    m_right = findByMarker(std::string("right"));
    m_index = 0;
    static const NameId click("on_click");
    setChildEventHandler(NameId("left"), click, handler(this, &cWallpaperWindow::onLeft));
    setChildEventHandler(NameId("right"), click, handler(this, &cWallpaperWindow::onRight));
    setChildEventHandler(NameId("install"), click, handler(this, &cWallpaperWindow::onInstall));
    setChildEventHandler(NameId("back"), click, handler(this, &cWallpaperWindow::onBack));
}

cWallpaperWindow::~cWallpaperWindow() = default;

bool cWallpaperWindow::handleInput() {
    if (m_left) m_left->setEnabled(m_index >= 1);
    if (m_right) m_right->setEnabled(m_index < kWallpaperCount - 1);
    return cModalWindow::handleInput();
}

void cWallpaperWindow::onLeft(cGameObject*) {
    if (animations().isAnyPlaying() || m_index == 0) return;
    const NameId anim = moveAnimation(m_index);
    --m_index;
    animations().play(anim);
    animations().setReversed(anim, true);
    animations().setProgress(anim, 1.0f);
}

void cWallpaperWindow::onRight(cGameObject*) {
    if (animations().isAnyPlaying() || m_index == kWallpaperCount - 1) return;
    ++m_index;
    const NameId anim = moveAnimation(m_index);
    animations().play(anim);
    animations().setReversed(anim, false);
}

void cWallpaperWindow::onBack(cGameObject*) { close(); }

std::string cWallpaperWindow::pictureName(int index, int screenWidth, int screenHeight) {
    const float ratio = screenHeight > 0 ? float(screenWidth) / float(screenHeight) : 0.0f;
    // The wider shape takes the "16x10" pictures and the narrower one "16x9": the names are the
    // game's own and stay as they are.
    const char* shape = ratio > 1.7f ? "_16x10" : ratio > 1.5f ? "_16x9" : "_4x3";
    return "wallpaper_" + std::to_string(index + 1) + shape;
}

std::string cWallpaperWindow::fileName(int index) { return "calavera_" + std::to_string(index + 1); }

bool cWallpaperWindow::convertToBmp(cMemoryStream& image) {
    const u8* bytes = image.data();
    const size_t size = static_cast<size_t>(image.size());
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return true;
    cImage decoded;
    if (size == 0 || decodeImage(bytes, size, kPixelUnknown, decoded) != kImageOk) return false;
    // A 24-bit BMP: a wallpaper is opaque, and every desktop reads that kind.
    std::vector<u8> bmp;
    if (!encodeBmp(decoded, bmp)) return false;
    image.setSize(0);
    image.seek(0, cStream::kBegin);
    image.write(bmp.data(), static_cast<u32>(bmp.size()));
    image.seek(0, cStream::kBegin);
    return true;
}

void cWallpaperWindow::onInstall(cGameObject*) {
    const cWin32Data* app = cWin32Data::instance();
    const std::string name = pictureName(m_index, app ? app->screenWidth() : 0, app ? app->screenHeight() : 0);
    cMemoryStream image;
    if (!cTextureResource::readByName(NameId(name), image))
        cTextureResource::readByName(NameId(pictureName(m_index, 0, 0)), image);
    if (image.size() == 0) {
        VLOG(kLogNotice, "Wallpaper '%s' has no picture; nothing installed\n", name.c_str());
        return;
    }
    if (!convertToBmp(image)) {
        VLOG(kLogNotice, "Wallpaper '%s' is no readable image; nothing installed\n", name.c_str());
        return;
    }
    bool installed = false;
    const std::string folder = setWallpaper(fileName(m_index), image, &installed);
    cTextManager* texts = cTextManager::instance();
    if (folder.empty()) {
        // The writer has logged why; the player learns that nothing was installed.
        VLOG(kLogError, "Wallpaper '%s' was not saved; nothing installed\n", name.c_str());
        if (texts) {
            cMessageBox::showOk(texts->getText(NamePath("wallpaper_failed_title")),
                                texts->getText(NamePath("wallpaper_failed_message")), cSharedPtr<cDelegateBase>());
        }
        return;
    }
    if (!texts) return;
    // Where the desktop has no command for its background the picture is only saved: the box says
    // so and where it lies, rather than claiming an installation.
    const char* title = installed ? "wallpaper_path_title" : "wallpaper_saved_title";
    const char* message = installed ? "wallpaper_path_message" : "wallpaper_saved_message";
    VLOG(kLogPlain, "Wallpaper box: %s with '%s'\n", title, folder.c_str());
    cMessageBox::showOk(texts->getText(NamePath(title)), withFolder(texts->getText(NamePath(message)), folder),
                        cSharedPtr<cDelegateBase>());
}
