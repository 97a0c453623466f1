// cConfig: binding the settings keys, reading config.xml at start and writing it at exit.
#include "app/cConfig.h"

#include <map>
#include <mutex>

#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"

namespace {

constexpr const char* kFileName = "config.xml";
constexpr const char* kBadSuffix = ".bad";

struct sHooks {
    std::mutex lock;
    std::map<std::string, cConfig::KeyBinder> binders;
    cConfig::CurrentModeQuery modeQuery = nullptr;
};

sHooks& hooks() {
    static sHooks* h = new sHooks();  // kept to the end of the process
    return *h;
}

cConfig::KeyBinder binderOf(const std::string& key) {
    sHooks& h = hooks();
    std::lock_guard<std::mutex> guard(h.lock);
    auto it = h.binders.find(key);
    return it == h.binders.end() ? nullptr : it->second;
}

}  // namespace

const char* const cConfig::kKeys[11] = {"video.width",   "video.height",  "video.bpp",     "video.window",
                                        "video.widescreen", "lang",      "system_cursor", "low_quality",
                                        "sound.volume",  "speach.volume", "music.volume"};

void cConfig::setKeyBinder(const std::string& key, KeyBinder binder) {
    sHooks& h = hooks();
    std::lock_guard<std::mutex> guard(h.lock);
    if (binder) {
        h.binders[key] = binder;
    } else {
        h.binders.erase(key);
    }
}

void cConfig::setCurrentModeQuery(CurrentModeQuery query) {
    sHooks& h = hooks();
    std::lock_guard<std::mutex> guard(h.lock);
    h.modeQuery = query;
}

cConfig::cConfig(const std::string& companyId, const std::string& appId, bool windowed)
    : cConfig(companyId, appId, windowed, cWin32Data::instance()->screenWidth(),
              cWin32Data::instance()->screenHeight()) {}

cConfig::cConfig(const std::string& companyId, const std::string& appId, bool windowed, int desktopWidth,
                 int desktopHeight)
    : m_applicationId(appId), m_companyId(companyId), m_window(cWin32Data::instance()) {
    m_settingsFolder = getAppDataFolder() + m_companyId + "/" + m_applicationId;
    createDirectories(m_settingsFolder);

    mode = cVideoMode{};
    mode.fullscreen = !windowed;
    mode.wide = false;
    // A desktop not measured (no height) is not wide.
    if (desktopHeight > 0) {
        const float ratio = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight);
        if (ratio >= 1.35f) mode.wide = true;
    }
    m_defaultMode = mode;

    bindKeys();
    read();
}

cConfig::~cConfig() { save(); }

std::string cConfig::filePath() const { return m_settingsFolder + "/" + kFileName; }

void cConfig::bindKeys() {
    // The keys are interned here, in this order, so that their ids ascend in the order of writing.
    m_keys.reserve(std::size(kKeys));
    for (const char* key : kKeys) m_keys.emplace_back(key);

    m_properties.addInt(m_keys[0], this, &cConfig::getWidth, &cConfig::setWidth);
    m_properties.addInt(m_keys[1], this, &cConfig::getHeight, &cConfig::setHeight);
    m_properties.addInt(m_keys[2], this, &cConfig::getBitsPerPixel, &cConfig::setBitsPerPixel);
    m_properties.addBool(m_keys[3], this, &cConfig::getWindowed, &cConfig::setWindowed);
    m_properties.addBool(m_keys[4], this, &cConfig::getWide, &cConfig::setWide);
    m_properties.addString(m_keys[5], this, &cConfig::getLanguage, &cConfig::setLanguage);

    // The keys of the cursor manager, the scene and the sound manager.
    bool* const flags[2] = {&m_systemCursor, &m_lowQuality};
    for (size_t i = 0; i < 2; ++i) {
        const NameId key = m_keys[6 + i];
        if (KeyBinder binder = binderOf(kKeys[6 + i])) {
            binder(m_properties, key);
        } else {
            m_properties.bindBool(key, flags[i]);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        const NameId key = m_keys[8 + i];
        if (KeyBinder binder = binderOf(kKeys[8 + i])) {
            binder(m_properties, key);
        } else {
            m_properties.bindFloat(key, &m_volumes[i]);
        }
    }
}

void cConfig::read() {
    const std::string path = filePath();
    cMemoryStream bytes;
    if (fileExists(path) && loadFile(path, nullptr, bytes)) {
        // A document that does not parse is logged by the reader and leaves no elements.
        cXmlDocument document;
        const bool parsed = document.parse(bytes, path);
        static const NameId kValue("value");
        for (const cXmlNode* element = document.root.firstChild; element; element = element->next) {
            // A tag that is no key reaches the set's fallback, which ignores the write.
            m_properties.find(element->tag)->setString(getXmlAttribute(element, kValue, ""));
        }
        // Bytes that give no element at all are no settings either; an empty file is no loss.
        if (!parsed || (document.root.tag.toString().empty() && !isBlank(bytes))) keepUnreadable(bytes);
        validate();
    }
    if (cLog::isInAppDataFolder()) cLog::moveToFolder(m_settingsFolder + "/");
}

bool cConfig::isBlank(const cMemoryStream& bytes) {
    for (u64 i = 0; i < bytes.size(); ++i) {
        if (bytes.data()[i] > ' ') return false;
    }
    return true;
}

void cConfig::keepUnreadable(const cMemoryStream& bytes) {
    // The file is rewritten with the defaults at exit: the player's own text is kept beside it.
    const std::string kept = filePath() + kBadSuffix;
    cFileStream copy(kept, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead);
    const u32 size = static_cast<u32>(bytes.size());
    if (copy.isOpen() && copy.write(bytes.data(), size) == size) {
        VLOG(kLogError, "Settings file '%s' cannot be read: kept as '%s', the defaults are used\n", filePath().c_str(),
             kept.c_str());
        return;
    }
    // Without the copy the unreadable file is the only one: it is not replaced at exit.
    m_keepFile = true;
    VLOG(kLogError, "Settings file '%s' cannot be read nor kept as '%s': it is left as it is\n", filePath().c_str(),
         kept.c_str());
}

void cConfig::validate() {
    // A mode no device can make fails every start, and would be written back at exit.
    if (mode.width < kMinWidth || mode.width > kMaxSide || mode.height < kMinHeight || mode.height > kMaxSide) {
        VLOG(kLogError, "Settings: video size %i x %i is not one a device can make; the default %i x %i is used\n",
             mode.width, mode.height, m_defaultMode.width, m_defaultMode.height);
        mode.width = m_defaultMode.width;
        mode.height = m_defaultMode.height;
    }
    if (mode.bitsPerPixel != 16 && mode.bitsPerPixel != 32) {
        VLOG(kLogError, "Settings: video.bpp %i is neither 16 nor 32; the default %i is used\n", mode.bitsPerPixel,
             m_defaultMode.bitsPerPixel);
        mode.bitsPerPixel = m_defaultMode.bitsPerPixel;
    }
    for (size_t i = 8; i < 11; ++i) {
        const cSharedPtr<cPropertyAccessor>& volume = m_properties.find(m_keys[i]);
        float value = kDefaultVolume;
        volume->getFloat(value);
        if (value >= 0.0f && value <= 1.0f) continue;  // also false for NaN
        VLOG(kLogError, "Settings: %s %f is outside 0..1; the default %f is used\n", kKeys[i], double(value),
             double(kDefaultVolume));
        volume->setFloat(kDefaultVolume);
    }
}

void cConfig::save() {
    if (m_keepFile) return;
    cXmlDocument document(std::string("config"));
    static const NameId kValue("value");
    for (const NameId& key : m_keys) {
        std::string text;
        m_properties.find(key)->getString(text);
        if (!text.empty()) document.root.addChild(key)->addAttribute(kValue)->value = text;
    }
    const std::string path = filePath();
    if (!document.saveToFile(path)) VLOG(kLogError, "Can't write the settings to '%s'\n", path.c_str());
}

cVideoMode cConfig::currentMode() const {
    CurrentModeQuery query;
    {
        sHooks& h = hooks();
        std::lock_guard<std::mutex> guard(h.lock);
        query = h.modeQuery;
    }
    cVideoMode current;
    if (query && query(current)) return current;
    return mode;
}

void cConfig::getLanguage(std::string& out) const { out = m_window->language(); }

void cConfig::setLanguage(const std::string& value) { m_window->setLanguage(value); }
