// cProfileData: loading, recovery and atomic saving of one profile's slot file.
#include "game/cProfileData.h"

#include <cstdio>

#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "game/cProfileManager.h"

cProfileManager& cProfileData::manager() const { return m_manager ? *m_manager : *cProfileManager::instance(); }

std::string cProfileData::slotPath() const {
    const cProfileManager& owner = manager();
    return owner.folder() + owner.slotFileName(m_name);
}

void cProfileData::load() {
    cStrictMemoryStream stream;
    const std::string path = slotPath();
    if (!fileExists(path)) return;
    if (!loadFile(path, &lock(), stream)) {
        VLOG(2, "Profile: slot file '%s' cannot be read\n", path.c_str());
        throw "slot file unreadable";
    }
    m_loaded = read(stream);
    // A body the reader rejects is as damaged as a short one: it goes the same recovery way, so
    // that it is kept aside and the player is told instead of it being overwritten at the next save.
    if (!m_loaded) {
        VLOG(2, "Profile: slot file '%s' holds no valid saved data\n", path.c_str());
        throw "slot file rejected";
    }
}

bool cProfileData::loadOrReset() {
    m_loadFailed = false;
    m_loaded = false;
    bool threw = false;
    try {
        load();
    } catch (...) {
        threw = true;
    }
    if (threw) {
        const std::string path = slotPath();
        const std::string aside = path + ".bad";
        reset();
        // The damaged file is kept for the player; the defaults are written only once it is safe.
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            VLOG(2, "Profile: slot file '%s' is damaged: kept as '%s', the profile starts anew\n", path.c_str(),
                 aside.c_str());
            save();
        } else {
            // The defaults in memory let the game go on; the damaged file stays for the player.
            m_keepDamagedSlot = true;
            VLOG(2, "Profile: slot file '%s' is damaged and cannot be kept aside: it is left as it is and "
                    "not saved over\n",
                 path.c_str());
        }
        m_loadFailed = true;
    }
    return m_loaded;
}

bool cProfileData::save() {
    if (m_keepDamagedSlot) {
        VLOG(2, "Profile: the damaged slot file '%s' could not be kept aside: it is not saved over\n",
             slotPath().c_str());
        return false;
    }
    m_loadFailed = false;
    cMemoryStream stream;
    stream.reserve(saveBufferSize());
    write(stream);
    stream.setSize(stream.tell());
    if (manager().slotFileName(m_name).empty()) {
        VLOG(2, "Profile: no slot file for this profile: it is not saved\n");
        return false;
    }
    const std::string path = slotPath();
    if (saveFile(path, &lock(), stream)) return true;
    VLOG(2, "Profile: slot file '%s' cannot be written: the previous one is kept\n", path.c_str());
    return false;
}

bool cProfileData::saveAndNotify() {
    const bool saved = save();
    onSaved();
    return saved;
}

bool cProfileData::loadAndNotify() {
    const bool read = loadOrReset();
    onLoaded();
    return read;
}
