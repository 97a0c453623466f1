// cProfileManager: the profile index file, slot file choice, profile selection, creation, renaming
// and deletion.
#include "game/cProfileManager.h"

#include <cstdio>
#include <utility>

#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "game/cProfileData.h"
#include "scene/cGameScene.h"

namespace {

// Keeps a map from profile name to slot file name and at most one loaded profile, and mirrors the
// list and the current name in a checksummed index file. Set-up runs from initInFolder through
// loadIndex and parseIndex to selectProfile, which saves the old profile, builds the next with the
// factory and writes the index. Creating a profile and replacing a deleted current one use
// selectProfile too. The slot files are read and written by cProfileData, which asks slotFileName
// for its file.
void writeWide(cByteWriter& out, const std::u16string& text) {
    out.u32le(static_cast<u32>(text.size()));
    for (char16_t unit : text) out.u16le(static_cast<u16>(unit));
}

bool readWide(cByteReader& in, std::u16string& text, const char* what) {
    u32 length = 0;
    if (!in.readCount(length, 2, what)) return false;
    std::u16string units(length, u'\0');
    for (u32 i = 0; i < length; ++i) {
        u16 unit = 0;
        if (!in.readU16(unit, what)) return false;
        units[i] = static_cast<char16_t>(unit);
    }
    text = std::move(units);
    return true;
}

// Adds the bytes up in 64 bits: 1, 2 and 255 give 258. writeIndex and parseIndex must sum the same
// range, which is all that follows the checksum.
u64 byteSum(const u8* data, size_t size) {
    u64 sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return sum;
}

std::u16string lowered(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& unit : out) unit = toLowerUnit(unit);
    return out;
}

}  // namespace

// Drops the current profile unsaved. Done here, m_folder and m_playerName, which are declared
// after m_current, still exist while the profile is destroyed.
cProfileManager::~cProfileManager() { m_current.reset(); }

void cProfileManager::init(const std::string& companyId, const std::string& appId, Factory factory,
                           cProfileIndexExtra* extra, u32 version) {
    initInFolder(getAppDataFolder() + companyId + "/" + appId + "/", std::move(factory), extra, version);
    if (cGameScene* scene = cGameScene::existing()) cSingletonRegistry::moveBefore(scene, this);
}

void cProfileManager::initInFolder(const std::string& folder, Factory factory, cProfileIndexExtra* extra,
                                   u32 version) {
    // Nothing of another folder's profiles is carried over.
    m_current.reset();
    m_profiles.clear();
    m_folder = folder;
    m_factory = std::move(factory);
    m_extra = extra;
    m_version = version;
    createDirectories(m_folder);
    // Comes last because it uses the folder, version, extra block and factory set above, and may
    // write a fresh index into the folder.
    loadIndex();
}

// The fixed parts take 9 characters, so lengths 10 to 19 leave room for one to ten digits, enough
// for any u32. "slot0.slot" passes and "slot.slot" fails; with only digits in the middle, the name
// cannot hold a path separator.
bool cProfileManager::isSlotFileName(const std::string& name) {
    const std::string head = "slot", tail = ".slot";
    if (name.size() <= head.size() + tail.size() || name.size() > head.size() + tail.size() + 10) return false;
    if (name.compare(0, head.size(), head) != 0) return false;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Cuts code units up to 32: " Bob " gives begin 1 and end 4, so "Bob". A name of blanks alone
// becomes empty, which createProfile and renameProfile refuse.
std::u16string cProfileManager::trimName(const std::u16string& name) {
    size_t begin = 0, end = name.size();
    while (begin < end && name[begin] <= 32) ++begin;
    while (end > begin && name[end - 1] <= 32) --end;
    return name.substr(begin, end - begin);
}

std::string cProfileManager::slotFileName(const std::u16string& name) const {
    const auto found = m_profiles.find(name);
    return found == m_profiles.end() ? std::string() : found->second;
}

bool cProfileManager::parseIndex(const std::vector<u8>& bytes, u32& version, std::u16string& currentName) {
    cByteReader in(bytes.data(), bytes.size());
    u64 checksum = 0;
    if (!in.readU64(checksum, "checksum")) {
        VLOG(2, "Profiles: index '%s' is damaged (%s)\n", indexPath().c_str(), in.describeFailure().c_str());
        return false;
    }
    if (checksum != byteSum(in.here(), in.left())) {
        VLOG(2, "Profiles: index '%s' fails its checksum\n", indexPath().c_str());
        return false;
    }
    u32 versionRead = 0;
    if (!in.readU32(versionRead, "version")) {
        VLOG(2, "Profiles: index '%s' is damaged (%s)\n", indexPath().c_str(), in.describeFailure().c_str());
        return false;
    }
    // Another version is not damage: it is handed back with true and the rest stays unparsed.
    // loadIndex sees the mismatch and starts a new index.
    if (versionRead != m_version) {
        VLOG(2, "Profiles: index '%s' has version %u, not %u\n", indexPath().c_str(), versionRead, m_version);
        version = versionRead;
        return true;
    }
    std::u16string name;
    ProfileMap profiles;
    u32 count = 0;
    if (readWide(in, name, "current name") && in.readCount(count, 8, "profile count")) {
        for (u32 i = 0; i < count && in.ok(); ++i) {
            std::u16string profile;
            std::string slot;
            if (!readWide(in, profile, "profile name") || !in.readString(slot, "slot file name")) break;
            // Both strings are already read, so dropping the entry leaves the reader at the start
            // of the next one.
            if (!isSlotFileName(slot)) {
                VLOG(2, "Profiles: index entry '%s' names the slot file '%s', which is not one of ours: dropped\n",
                     toUtf8(profile).c_str(), slot.c_str());
                continue;
            }
            profiles[profile] = slot;
        }
        // An extra block that refuses its data without failing the reader is made a reader
        // failure, so that the check below catches both.
        if (in.ok() && m_extra && !m_extra->read(in) && in.ok()) in.fail("extra block");
    }
    if (!in.ok()) {
        VLOG(2, "Profiles: index '%s' is damaged (%s)\n", indexPath().c_str(), in.describeFailure().c_str());
        return false;
    }
    // The list is replaced only after the whole index was read, so a damaged one leaves m_profiles
    // as it was.
    m_profiles = std::move(profiles);
    if (name.empty() && !m_profiles.empty()) name = m_profiles.begin()->first;
    currentName = std::move(name);
    version = versionRead;
    return true;
}

void cProfileManager::loadIndex() {
    m_damaged = false;
    // Keeps this value when the file is missing, empty or damaged, so these cases take the same
    // branch as a foreign version. Only a non-empty file that fails to parse sets m_damaged.
    u32 version = 0xFFFFFFFFu;
    std::u16string name;
    const std::string path = indexPath();
    cMemoryStream file;
    std::vector<u8> bytes;
    if (loadFile(path, nullptr, file)) bytes.assign(file.data(), file.data() + file.size());
    if (!bytes.empty() && !parseIndex(bytes, version, name)) m_damaged = true;
    if (version != m_version) {
        // The slot files stay where they are: they hold the players' progress whatever the index says.
        if (!bytes.empty()) {
            const std::string aside = path + ".bad";
            if (std::rename(path.c_str(), aside.c_str()) == 0)
                VLOG(2, "Profiles: the unreadable index is kept as '%s'; the profile list starts empty\n",
                     aside.c_str());
            else
                VLOG(2, "Profiles: the unreadable index cannot be kept aside as '%s'\n", aside.c_str());
        }
        // writeIndex clears m_damaged, so the result of the parse is carried across the call.
        const bool damaged = m_damaged;
        writeIndex();
        m_damaged = damaged;
        return;
    }
    selectProfile(name);
}

bool cProfileManager::writeIndex() {
    m_damaged = false;
    cByteWriter body;
    body.u32le(m_version);
    // The throw-away profile of a test entry is in no list: the player's profile stays the current one.
    std::u16string current = m_current ? m_current->name() : std::u16string();
    if (current == kNoSaveName) current = m_playerName;
    writeWide(body, current);
    body.u32le(static_cast<u32>(m_profiles.size()));
    for (const auto& [name, slot] : m_profiles) {
        writeWide(body, name);
        body.string(slot);
    }
    if (m_extra) m_extra->write(body);
    // The checksum stands in front of the bytes it covers, so the body is built first. The low
    // half goes out first: 258 is written as 258, then 0.
    const u64 sum = byteSum(body.data().data(), body.size());
    cByteWriter head;
    head.u32le(static_cast<u32>(sum)).u32le(static_cast<u32>(sum >> 32));
    cMemoryStream stream;
    stream.write(head.data().data(), static_cast<u32>(head.size()));
    stream.write(body.data().data(), static_cast<u32>(body.size()));
    if (saveFile(indexPath(), nullptr, stream)) return true;
    VLOG(2, "Profiles: index '%s' cannot be written: the previous one is kept\n", indexPath().c_str());
    return false;
}

// A name that is unlisted or already current only has the cheat flag worked out again. Otherwise
// the old profile is saved and destroyed before the factory runs. The manager and name must be set
// before loadAndNotify, which finds the slot file through them, and the index is written last so
// that it holds the new current name.
void cProfileManager::selectProfile(const std::u16string& name) {
    const bool same = m_current && m_current->name() == name;
    if (!same && m_profiles.count(name)) {
        if (m_current) {
            m_current->saveAndNotify();
            m_current.reset();
        }
        if (m_factory) {
            m_current.reset(m_factory());
            if (m_current) {
                m_current->setManager(this);
                m_current->setName(name);
                m_current->loadAndNotify();
            }
        }
        writeIndex();
    }
    m_cheat = m_cheatRequested || (m_current && m_current->isCheatProfile());
}

bool cProfileManager::nameTaken(const std::u16string& name, const std::u16string* except) const {
    const std::u16string low = lowered(name);
    for (const auto& entry : m_profiles) {
        if (except && entry.first == *except) continue;
        if (lowered(entry.first) == low) return true;
    }
    return false;
}

void cProfileManager::useThrowAwayProfile() {
    // A second call in a row finds the throw-away profile current and keeps the name remembered by
    // the first.
    if (m_current && m_current->name() != kNoSaveName) m_playerName = m_current->name();
    m_current.reset();
    if (!m_factory) return;
    m_current.reset(m_factory());
    if (!m_current) return;
    m_current->setManager(this);
    m_current->setName(kNoSaveName);
    m_current->reset();
    m_current->onLoaded();
    m_cheat = m_cheatRequested;
}

void cProfileManager::leaveThrowAwayProfile(const std::u16string& name) {
    // Dropped first, so that selectProfile neither saves it nor calls its onSaved.
    if (m_current && m_current->name() == kNoSaveName) m_current.reset();
    selectProfile(name);
}

bool cProfileManager::createProfile(const std::u16string& name, bool allowNoSaveName) {
    const std::u16string trimmed = trimName(name);
    if (trimmed.empty()) return false;
    if (!allowNoSaveName && trimmed == kNoSaveName) {
        VLOG(2, "Profiles: the name '%s' is reserved\n", toUtf8(trimmed).c_str());
        return false;
    }
    if (nameTaken(trimmed, nullptr)) return false;
    // The first number no profile uses and no file left on disk holds, so that no earlier progress
    // is taken over by a new profile.
    std::string slot;
    // With slot0 listed and a leftover slot1.slot on disk, the choice is slot2. The list is
    // checked as well as the disk because a new profile has no file until its first save.
    for (u32 number = 0;; ++number) {
        slot = "slot" + std::to_string(number) + ".slot";
        bool used = fileExists(m_folder + slot);
        for (const auto& entry : m_profiles) used = used || entry.second == slot;
        if (!used) break;
    }
    m_profiles[trimmed] = slot;
    selectProfile(trimmed);
    return true;
}

bool cProfileManager::deleteProfile(const std::u16string& name) {
    const auto found = m_profiles.find(name);
    if (found == m_profiles.end()) return false;
    const std::string slot = found->second;
    if (m_playerName == name) m_playerName.clear();
    if (m_current && m_current->name() == name) {
        // Dropped unsaved, or selectProfile would save the profile being deleted. Its entry stays
        // in the map for now so that found can lead to a neighbour: of A, B and C, deleting B
        // selects C and deleting C selects B.
        m_current.reset();
        // The next profile in map order, or the one before it when the deleted one was the last.
        if (const auto next = std::next(found); next != m_profiles.end())
            selectProfile(next->first);
        else if (found != m_profiles.begin())
            selectProfile(std::prev(found)->first);
    }
    deleteFile(m_folder + slot);
    m_profiles.erase(name);
    return true;
}

bool cProfileManager::renameProfile(const std::u16string& oldName, const std::u16string& newName) {
    const auto found = m_profiles.find(oldName);
    if (found == m_profiles.end()) return false;
    const std::u16string trimmed = trimName(newName);
    if (trimmed.empty() || trimmed == kNoSaveName) return false;
    // Must precede the lookup below, which would find the profile itself and refuse.
    if (trimmed == oldName) return true;
    // Renaming compares names exactly (only creation ignores case): "bob" may become "ALICE" beside
    // an "Alice", but not "Alice".
    if (m_profiles.count(trimmed)) return false;
    const std::string slot = found->second;
    m_profiles.erase(found);
    m_profiles[trimmed] = slot;
    // The loaded profile looks its slot file up by name, so without this its next save would find
    // none.
    if (m_current && m_current->name() == oldName) m_current->setName(trimmed);
    if (m_playerName == oldName) m_playerName = trimmed;
    return true;
}

// Turning the request off leaves the flag on while the current profile is itself a cheat profile.
void cProfileManager::setCheatMode(bool requested) {
    m_cheatRequested = requested;
    m_cheat = requested || (m_current && m_current->isCheatProfile());
}
