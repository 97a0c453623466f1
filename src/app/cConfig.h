// cConfig: the player's settings (video mode, language, cursor style, low quality, volumes), bound as
// properties and kept in config.xml in the per-user settings folder.
#pragma once

#include <string>
#include <vector>

#include "app/cVideoMode.h"
#include "core/cNameRegistry.h"
#include "core/cPropertySet.h"

class cMemoryStream;
class cWin32Data;

class cConfig {
public:
    // The keys in binding order, which is also the order they are written in.
    static const char* const kKeys[11];

    // What config.xml may ask for; a value outside is replaced by its default when the file is read
    // (logged). Width and height go together: either outside gives the default size.
    static constexpr i32 kMinWidth = 320;
    static constexpr i32 kMinHeight = 240;
    static constexpr i32 kMaxSide = 8192;  // the largest back buffer side a device is sure to make
    static constexpr float kDefaultVolume = 0.7f;  // volumes lie in 0..1

    // Keys owned by subsystems above this one ("system_cursor", "low_quality" and the three volumes)
    // are bound by a binder that subsystem registers before the configuration is built; the binder
    // binds its value under key. A key without a binder keeps its value in the configuration itself.
    using KeyBinder = void (*)(cPropertySet& properties, NameId key);
    static void setKeyBinder(const std::string& key, KeyBinder binder);  // null removes the binder
    // The graphics device's current mode, which the file records; while none is registered (or it
    // answers false) the file records the mode record below.
    using CurrentModeQuery = bool (*)(cVideoMode& out);
    static void setCurrentModeQuery(CurrentModeQuery query);

    // Creates the settings folder (application-data folder / companyId / appId), binds the keys and
    // reads config.xml. The default mode is full screen unless windowed, wide when the desktop the
    // window object measured is at least 1.35 times as wide as high.
    cConfig(const std::string& companyId, const std::string& appId, bool windowed);
    // The same with the desktop's size given.
    cConfig(const std::string& companyId, const std::string& appId, bool windowed, int desktopWidth,
            int desktopHeight);
    // Writes config.xml.
    virtual ~cConfig();

    cConfig(const cConfig&) = delete;
    cConfig& operator=(const cConfig&) = delete;

    // Writes config.xml through a temporary file renamed over the old one, one element per key
    // whose text is not empty; a failed write keeps the old file and is logged. A config.xml that
    // could not be read was copied to config.xml.bad when it was read (logged); when that copy
    // could not be made, nothing is written.
    void save();

    const std::string& settingsFolder() const { return m_settingsFolder; }
    std::string filePath() const;
    cPropertySet& properties() { return m_properties; }

    // The start-up mode of the graphics device.
    cVideoMode mode;
    // The mode of a first run: 1024 x 768, 32 bits, full screen unless windowed, wide after the
    // desktop. The game starts in it when the configured mode does not start.
    const cVideoMode& defaultMode() const { return m_defaultMode; }

private:
    void bindKeys();
    void read();
    static bool isBlank(const cMemoryStream& bytes);
    // Copies the bytes of a config.xml that cannot be read to config.xml.bad before the file is
    // written anew; when the copy fails the file is not written at all.
    void keepUnreadable(const cMemoryStream& bytes);
    // Replaces the values read that no device or channel can take by their defaults.
    void validate();
    cVideoMode currentMode() const;

    void getWidth(i32& out) const { out = currentMode().width; }
    void setWidth(const i32& value) { mode.width = value; }
    void getHeight(i32& out) const { out = currentMode().height; }
    void setHeight(const i32& value) { mode.height = value; }
    void getBitsPerPixel(i32& out) const { out = currentMode().bitsPerPixel; }
    void setBitsPerPixel(const i32& value) { mode.bitsPerPixel = value; }
    void getWindowed(bool& out) const { out = !currentMode().fullscreen; }
    void setWindowed(const bool& value) { mode.fullscreen = !value; }
    void getWide(bool& out) const { out = currentMode().wide; }
    void setWide(const bool& value) { mode.wide = value; }
    void getLanguage(std::string& out) const;
    void setLanguage(const std::string& value);

    cPropertySet m_properties;
    std::string m_applicationId;
    std::string m_companyId;
    std::string m_settingsFolder;
    cWin32Data* m_window;
    cVideoMode m_defaultMode;
    std::vector<NameId> m_keys;  // binding order
    bool m_keepFile = false;     // an unreadable config.xml that could not be copied aside
    // Where the keys of other subsystems live while those subsystems register no binder.
    bool m_systemCursor = false;
    bool m_lowQuality = false;
    float m_volumes[3] = {kDefaultVolume, kDefaultVolume, kDefaultVolume};  // sound, speech, music
};
