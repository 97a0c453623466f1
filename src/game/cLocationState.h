// cLocationState: what the game keeps about one location between visits (script callbacks, pending
// names, sounds, delay, exit lock, timers) and the byte snapshot of its objects' states.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cNameRegistry.h"
#include "game/cTimerSet.h"

// The stored state of one object, 40 bytes in the snapshot.
struct ObjectRecord {
    static constexpr u32 kVisible = 0x1;
    static constexpr u32 kEnabled = 0x4;
    static constexpr size_t kBytes = 40;

    i32 name = 0;
    u32 firstChild = 0;
    u32 endChild = 0;
    u32 flags = 0;
    i32 motionAnimation = -1;
    u32 motionPlaying = 0;
    float motionTime = 0.0f;
    i32 renderAnimation = -1;
    u32 renderPlaying = 0;
    float renderTime = 0.0f;
};

// A decoded snapshot: record 0 is the location's root object.
struct ObjectStateTables {
    // Nesting deeper than this is taken for damage.
    static constexpr u32 kMaxDepth = 256;

    std::vector<std::string> names;
    std::vector<std::string> animations;
    std::vector<ObjectRecord> records;
    i32 passThrough = -1;  // name index of "zoomer" while paths are looked up

    // Decodes and checks a snapshot: every name and animation index within its table, every child
    // range inside the records and after its parent, no record claimed by two parents, nesting at
    // most kMaxDepth. False (with the reader's failure set) on the first fault.
    bool decode(cByteReader& in);
    // The same checks without keeping anything.
    static bool check(cByteReader& in);
    void encode(cByteWriter& out) const;
};

// Index of text in the table, appended first when absent.
i32 addUniqueString(std::vector<std::string>& table, const std::string& text);
// The record that path names below parent (through "zoomer" records), or null.
ObjectRecord* findObjectRecord(ObjectStateTables& tables, const ObjectRecord& parent, const ObjectPath& path,
                               u32 depth = 0);

class cGameObject;

// Tells the children that keep their own saved state (open sub-locations); they are left out.
using OwnStateTest = std::function<bool(const cGameObject*)>;

void collectObjectRecord(const cGameObject* object, ObjectStateTables& tables, u32 record);
void collectChildren(const cGameObject* object, ObjectStateTables& tables, u32 record, const OwnStateTest& ownState);
bool applyObjectRecord(cGameObject* object, const ObjectStateTables& tables, u32 record);

class cLocationState {
public:
    cLocationState() { init(); }
    void init();

    void write(cByteWriter& out) const;
    // False on a damaged record (a bad snapshot included); the fields are then unspecified.
    bool read(cByteReader& in);

    // Replaces the snapshot with the states of root's subtree.
    void storeObjects(const cGameObject* root, const OwnStateTest& ownState = {});
    // Applies the snapshot to root's subtree; false (nothing applied) when it is empty, damaged or
    // made for an object of another name.
    bool restoreObjects(cGameObject* root) const;

    // Edit one stored record of the snapshot; nothing when the snapshot is empty or the path leads
    // to no record.
    void setObjectEnabled(const ObjectPath& path, bool enable);
    void setObjectVisible(const ObjectPath& path, bool show);

    std::string onClick;
    std::string onInventory;
    std::string onMouseUp;
    std::string sequenceCallback;
    std::string pendingSubLocation;
    std::string onExit;
    std::string onTimeout;
    std::string onIspyEnd;
    std::string hiddenObjectClick;
    std::string onFreeze;
    std::string awaitedAnimation;
    std::string musicTrack;
    std::string pendingMinigame;
    std::vector<std::string> animationSequence;
    std::vector<std::string> ambientSounds;
    std::vector<std::string> playingSounds;
    float ambientCountdown = 0.0f;
    float delay = -1.0f;
    bool exitLock = false;
    cTimerSet timers;
    std::vector<u8> objectStates;  // the snapshot bytes; empty until the first store

private:
    void setRecordFlag(const ObjectPath& path, u32 flag, bool set);
};
