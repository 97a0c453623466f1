// cProfileData: the abstract saved data of one player profile, with its name, its lock and the
// loading and saving of its slot file around the reader and writer a derived class supplies.
#pragma once

#include <mutex>
#include <string>

#include "core/Types.h"

class cStream;
class cProfileManager;

class cProfileData {
public:
    cProfileData() = default;
    cProfileData(const cProfileData&) = delete;
    cProfileData& operator=(const cProfileData&) = delete;
    virtual ~cProfileData() = default;

    // Called once the object is the new current profile (after its load or reset).
    virtual void onLoaded() = 0;
    // Called after a save made because another profile is being selected, just before deletion.
    virtual void onSaved() = 0;
    // Writes the whole saved data; read takes back what write wrote and false rejects it. A read
    // that runs out of bytes throws (the stream is strict).
    virtual void write(cStream& stream) = 0;
    virtual bool read(cStream& stream) = 0;
    virtual bool isCheatProfile() const { return false; }
    // The capacity reserved for the save buffer before writing.
    virtual u32 saveBufferSize() const = 0;
    // Puts every member back to the defaults of a new profile.
    virtual void reset() = 0;

    // The profile folder followed by the slot file name the manager gives this name (the folder
    // alone when the manager has no slot file for it).
    std::string slotPath() const;

    // Reads the slot file and hands it to read; a missing file reads nothing. Throws when read runs
    // out of bytes or rejects what it was given.
    void load();
    // load with recovery: a slot file that cannot be read is moved aside as "<slot>.bad", the
    // defaults are restored and saved, and loadFailed tells whoever wants to warn the player. When
    // it cannot be moved aside the defaults are restored but never saved over it. Returns loaded.
    bool loadOrReset();
    // Writes the slot file through the atomic write; a failure keeps the old file, is logged and
    // gives false. A damaged slot that could not be moved aside is never written over (false).
    bool save();
    bool saveAndNotify();
    bool loadAndNotify();

    // The game-state lock, held while the slot file is read or written; re-entrant, since a
    // location's teardown and a save can nest.
    virtual std::recursive_mutex& lock() { return m_lock; }
    bool loadFailed() const { return m_loadFailed; }
    bool loaded() const { return m_loaded; }
    const std::u16string& name() const { return m_name; }
    void setName(const std::u16string& name) { m_name = name; }
    // The manager whose folder and slot names this profile uses (the process-wide one when unset).
    void setManager(cProfileManager* manager) { m_manager = manager; }

private:
    cProfileManager& manager() const;

    std::recursive_mutex m_lock;
    bool m_loadFailed = false;
    bool m_loaded = false;
    bool m_keepDamagedSlot = false;
    std::u16string m_name;
    cProfileManager* m_manager = nullptr;
};
