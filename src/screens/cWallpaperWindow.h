// cWallpaperWindow: the eleven desktop wallpapers, scrolled one at a time with two arrows; "install"
// writes the picture that fits the screen's shape into the pictures folder as a BMP file and makes
// it the desktop background.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cMemoryStream;

class cWallpaperWindow : public cModalWindow {
public:
    static constexpr int kWallpaperCount = 11;

    // Builds the window from the scene description of that name at wallpaper 1 (index 0).
    cWallpaperWindow(const NameId& scene, cGameObject* parent);
    ~cWallpaperWindow() override;

    // Enables the arrows that lead somewhere, then the window's own input rule.
    bool handleInput() override;

    // Scroll one wallpaper with the "move" animations; ignored while any animation plays.
    void onLeft(cGameObject* sender);
    void onRight(cGameObject* sender);
    // Installs the wallpaper on display and tells the player where the file went: the texts
    // "wallpaper_path_*" when the desktop took it, "wallpaper_saved_*" when it was only saved; the
    // folder stands in place of "#folder#" in the message, or after it.
    void onInstall(cGameObject* sender);
    void onBack(cGameObject* sender);

    int index() const { return m_index; }

    // The picture of wallpaper index (0 to 10) for a screen of that size: "wallpaper_<n>_4x3" up to
    // a width-to-height ratio of 1.5 (and for an unknown size), "_16x9" above that up to 1.7,
    // "_16x10" above 1.7.
    static std::string pictureName(int index, int screenWidth, int screenHeight);
    // The file name the wallpaper is installed under, without extension: "calavera_<n>".
    static std::string fileName(int index);
    // Rewrites image as a BMP file unless it already is one. False, with image unchanged, when the
    // bytes are no image that can be decoded.
    static bool convertToBmp(cMemoryStream& image);

private:
    cGameObject* m_left = nullptr;
    cGameObject* m_right = nullptr;
    int m_index = 0;
};
