// cProfileManager: the list of player profiles kept in "profile_desc.info", their slot files, the
// current profile's data, and the cheat flag.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/cSingleton.h"

class cByteReader;
class cByteWriter;
class cProfileData;

// A block of the application's own written after the profile list in the index.
class cProfileIndexExtra {
public:
    virtual ~cProfileIndexExtra() = default;
    virtual void write(cByteWriter& out) const = 0;
    virtual bool read(cByteReader& in) = 0;
};

class cProfileManager : public cSingleton<cProfileManager> {
public:
    using Factory = std::function<cProfileData*()>;
    using ProfileMap = std::map<std::u16string, std::string>;

    static constexpr const char* kIndexFileName = "profile_desc.info";
    // The profile that is never saved; only the test entry points may create it.
    static constexpr const char16_t* kNoSaveName = u"*moonfox*";

    cProfileManager() = default;
    ~cProfileManager() override;
    const char* className() const override { return "cProfileManager"; }

    // The accessor's one-time initialisation does nothing; the real set-up is the init below.
    using cSingletonBase::init;
    // Stores the arguments, creates the profile folder (application-data folder/companyId/appId/),
    // loads the index and puts the manager in front of the scene in the singleton registry.
    void init(const std::string& companyId, const std::string& appId, Factory factory,
              cProfileIndexExtra* extra, u32 version);
    // The same over a folder given whole (ending in a separator).
    void initInFolder(const std::string& folder, Factory factory, cProfileIndexExtra* extra, u32 version);

    // Reads the index. An index that cannot be read is kept as "profile_desc.info.bad" and a fresh,
    // empty one is written; no slot file is ever deleted here.
    void loadIndex();
    // Writes the index through the atomic write; a failure keeps the old file, is logged and gives false.
    bool writeIndex();

    void selectProfile(const std::u16string& name);
    // A name trimmed of blanks and control characters, not empty, not the no-save name and not
    // equal to another profile's ignoring case. allowNoSaveName is for the test entry points.
    bool createProfile(const std::u16string& name, bool allowNoSaveName = false);
    bool deleteProfile(const std::u16string& name);
    // The trimmed new name, not empty and not the no-save name, unless another profile has exactly
    // that name (case counts here); the slot file stays.
    bool renameProfile(const std::u16string& oldName, const std::u16string& newName);
    void setCheatMode(bool requested);
    // Replaces the current profile's data, unsaved, by a fresh game state under the no-save name,
    // which is not in the index and so has no slot file: the test entry points play on it and
    // nothing they do reaches the disk. The index and every slot file stay as they are, and an index
    // written meanwhile keeps the player's profile as the current one.
    void useThrowAwayProfile();
    // Drops the throw-away profile, unsaved, and selects the player's profile of that name again
    // (loaded from its slot file).
    void leaveThrowAwayProfile(const std::u16string& name);

    const ProfileMap& profiles() const { return m_profiles; }
    cProfileData* current() const { return m_current.get(); }
    bool cheat() const { return m_cheat; }
    bool damaged() const { return m_damaged; }
    void clearDamaged() { m_damaged = false; }
    std::string slotFileName(const std::u16string& name) const;
    const std::string& folder() const { return m_folder; }

    // Whether a slot file name read from outside is one this manager makes: "slot<digits>.slot".
    static bool isSlotFileName(const std::string& name);
    // The name with blanks and control characters cut from both ends.
    static std::u16string trimName(const std::u16string& name);

private:
    std::string indexPath() const { return m_folder + kIndexFileName; }
    // Parses the index bytes into the map and the current name; false when they are damaged.
    bool parseIndex(const std::vector<u8>& bytes, u32& version, std::u16string& currentName);
    bool nameTaken(const std::u16string& name, const std::u16string* except) const;

    ProfileMap m_profiles;
    Factory m_factory;
    cProfileIndexExtra* m_extra = nullptr;
    u32 m_version = 0;
    std::unique_ptr<cProfileData> m_current;
    // The player's profile that the throw-away one stands in for (empty when none).
    std::u16string m_playerName;
    std::string m_folder;
    bool m_cheat = false;
    bool m_cheatRequested = false;
    bool m_damaged = false;
};
