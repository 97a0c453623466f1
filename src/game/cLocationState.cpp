// cLocationState: a location's saved fields, their stored form, and the checked object snapshot.
#include "game/cLocationState.h"

#include <algorithm>

i32 addUniqueString(std::vector<std::string>& table, const std::string& text) {
    auto it = std::find(table.begin(), table.end(), text);
    if (it != table.end()) return i32(it - table.begin());
    table.push_back(text);
    return i32(table.size() - 1);
}

namespace {
bool readTable(cByteReader& in, std::vector<std::string>& table, const char* what) {
    u32 count = 0;
    if (!in.readCount(count, 4, what)) return false;
    table.assign(count, std::string());
    for (std::string& s : table)
        if (!in.readString(s, what)) return false;
    return true;
}

void writeTable(cByteWriter& out, const std::vector<std::string>& table) {
    out.u32le(u32(table.size()));
    for (const std::string& s : table) out.string(s);
}

bool animationIndexOk(i32 index, size_t tableSize) { return index == -1 || (index >= 0 && size_t(index) < tableSize); }
}  // namespace

namespace {
// Skips a table of strings, giving its size.
bool skipTable(cByteReader& in, size_t& size, const char* what) {
    u32 count = 0;
    if (!in.readCount(count, 4, what)) return false;
    std::string_view text;
    for (u32 i = 0; i < count; ++i)
        if (!in.readString(text, what)) return false;
    size = count;
    return true;
}

// Checks the records (count of them, 40 bytes each at bytes) against the table sizes.
bool checkRecords(cByteReader& in, const u8* bytes, u32 count, size_t nameCount, size_t animationCount) {
    std::vector<u32> depth(count, 0);
    std::vector<bool> claimed(count, false);
    for (u32 i = 0; i < count; ++i) {
        const u8* r = bytes + size_t(i) * ObjectRecord::kBytes;
        const i32 name = i32(loadU32LE(r));
        const u32 first = loadU32LE(r + 4);
        const u32 end = loadU32LE(r + 8);
        if (name < 0 || size_t(name) >= nameCount) return in.fail("record name index outside the table");
        if (!animationIndexOk(i32(loadU32LE(r + 16)), animationCount) ||
            !animationIndexOk(i32(loadU32LE(r + 28)), animationCount))
            return in.fail("record animation index outside the table");
        if (first > end || end > count) return in.fail("record child range outside the records");
        if (first == end) continue;
        if (first <= i) return in.fail("record child range not after the record");
        if (depth[i] >= ObjectStateTables::kMaxDepth) return in.fail("snapshot nested too deep");
        for (u32 c = first; c < end; ++c) {
            if (claimed[c]) return in.fail("record claimed by two parents");
            claimed[c] = true;
            depth[c] = depth[i] + 1;
        }
    }
    return true;
}

bool readRecordBlock(cByteReader& in, u32& count, std::span<const u8>& block) {
    return in.readCount(count, ObjectRecord::kBytes, "snapshot record count") &&
           in.readSpan(block, size_t(count) * ObjectRecord::kBytes, "snapshot records");
}
}  // namespace

bool ObjectStateTables::check(cByteReader& in) {
    size_t nameCount = 0, animationCount = 0;
    u32 count = 0;
    std::span<const u8> block;
    return skipTable(in, nameCount, "snapshot name table") &&
           skipTable(in, animationCount, "snapshot animation table") && readRecordBlock(in, count, block) &&
           checkRecords(in, block.data(), count, nameCount, animationCount);
}

bool ObjectStateTables::decode(cByteReader& in) {
    names.clear();
    animations.clear();
    records.clear();
    passThrough = -1;
    u32 count = 0;
    std::span<const u8> block;
    if (!readTable(in, names, "snapshot name table") || !readTable(in, animations, "snapshot animation table") ||
        !readRecordBlock(in, count, block) || !checkRecords(in, block.data(), count, names.size(), animations.size()))
        return false;
    records.resize(count);
    for (u32 i = 0; i < count; ++i) {
        const u8* p = block.data() + size_t(i) * ObjectRecord::kBytes;
        ObjectRecord& r = records[i];
        r.name = i32(loadU32LE(p));
        r.firstChild = loadU32LE(p + 4);
        r.endChild = loadU32LE(p + 8);
        r.flags = loadU32LE(p + 12);
        r.motionAnimation = i32(loadU32LE(p + 16));
        r.motionPlaying = loadU32LE(p + 20);
        r.motionTime = loadFloatLE(p + 24);
        r.renderAnimation = i32(loadU32LE(p + 28));
        r.renderPlaying = loadU32LE(p + 32);
        r.renderTime = loadFloatLE(p + 36);
    }
    return true;
}

void ObjectStateTables::encode(cByteWriter& out) const {
    writeTable(out, names);
    writeTable(out, animations);
    out.u32le(u32(records.size()));
    for (const ObjectRecord& r : records) {
        out.u32le(u32(r.name)).u32le(r.firstChild).u32le(r.endChild).u32le(r.flags);
        out.u32le(u32(r.motionAnimation)).u32le(r.motionPlaying).floatle(r.motionTime);
        out.u32le(u32(r.renderAnimation)).u32le(r.renderPlaying).floatle(r.renderTime);
    }
}

ObjectRecord* findObjectRecord(ObjectStateTables& tables, const ObjectRecord& parent, const ObjectPath& path,
                               u32 depth) {
    if (depth > ObjectStateTables::kMaxDepth) return nullptr;
    const std::string& headText = path.head.toString();
    i32 head = -1;
    auto it = std::find(tables.names.begin(), tables.names.end(), headText);
    if (it != tables.names.end()) head = i32(it - tables.names.begin());
    for (u32 c = parent.firstChild; c < parent.endChild && c < tables.records.size(); ++c) {
        ObjectRecord& child = tables.records[c];
        if (tables.passThrough >= 0 && child.name == tables.passThrough)
            return findObjectRecord(tables, child, path, depth + 1);
        if (child.name == head) {
            if (path.rest.empty()) return &child;
            return findObjectRecord(tables, child, path.tail(), depth + 1);
        }
    }
    return nullptr;
}

void cLocationState::init() {
    onClick.clear();
    onInventory.clear();
    onMouseUp.clear();
    sequenceCallback.clear();
    pendingSubLocation.clear();
    onExit.clear();
    onTimeout.clear();
    onIspyEnd.clear();
    hiddenObjectClick.clear();
    onFreeze.clear();
    awaitedAnimation.clear();
    musicTrack.clear();
    pendingMinigame.clear();
    animationSequence.clear();
    ambientSounds.clear();
    playingSounds.clear();
    ambientCountdown = 0.0f;
    delay = -1.0f;
    exitLock = false;
    timers.reset();
    timers.setActive(true);
    objectStates.clear();
}

namespace {
void writeStrings(cByteWriter& out, const std::vector<std::string>& v) {
    out.u32le(u32(v.size()));
    for (const std::string& s : v) out.string(s);
}

bool readStrings(cByteReader& in, std::vector<std::string>& v, const char* what) {
    u32 count = 0;
    if (!in.readCount(count, 4, what)) return false;
    v.assign(count, std::string());
    for (std::string& s : v)
        if (!in.readString(s, what)) return false;
    return true;
}
}  // namespace

void cLocationState::write(cByteWriter& out) const {
    out.u32le(u32(objectStates.size())).bytes(objectStates.data(), objectStates.size());
    for (const std::string* s : {&onClick, &onInventory, &onMouseUp, &sequenceCallback, &pendingSubLocation, &onExit,
                                 &onTimeout, &onIspyEnd, &hiddenObjectClick, &onFreeze, &awaitedAnimation,
                                 &musicTrack, &pendingMinigame})
        out.string(*s);
    writeStrings(out, animationSequence);
    writeStrings(out, ambientSounds);
    writeStrings(out, playingSounds);
    out.floatle(ambientCountdown).floatle(delay).u8le(exitLock ? 1 : 0);
    timers.write(out);
}

bool cLocationState::read(cByteReader& in) {
    u32 snapshotSize = 0;
    std::span<const u8> snapshot;
    if (!in.readCount(snapshotSize, 1, "snapshot size") || !in.readSpan(snapshot, snapshotSize, "snapshot"))
        return false;
    if (!snapshot.empty()) {
        cByteReader check(snapshot);
        if (!ObjectStateTables::check(check)) return in.fail(check.failure());
    }
    objectStates.assign(snapshot.begin(), snapshot.end());
    for (std::string* s : {&onClick, &onInventory, &onMouseUp, &sequenceCallback, &pendingSubLocation, &onExit,
                           &onTimeout, &onIspyEnd, &hiddenObjectClick, &onFreeze, &awaitedAnimation, &musicTrack,
                           &pendingMinigame})
        if (!in.readString(*s, "location callback name")) return false;
    u8 lock = 0;
    if (!readStrings(in, animationSequence, "animation sequence") || !readStrings(in, ambientSounds, "ambient sounds") ||
        !readStrings(in, playingSounds, "playing sounds") || !in.readFloat(ambientCountdown, "ambient countdown") ||
        !in.readFloat(delay, "delay") || !in.readU8(lock, "exit lock"))
        return false;
    if (lock > 1) return in.fail("exit lock");
    exitLock = lock != 0;
    return timers.read(in);
}

void cLocationState::setRecordFlag(const ObjectPath& path, u32 flag, bool set) {
    if (objectStates.empty()) return;
    cByteReader in(objectStates.data(), objectStates.size());
    ObjectStateTables tables;
    if (!tables.decode(in) || tables.records.empty()) return;
    auto zoomer = std::find(tables.names.begin(), tables.names.end(), std::string("zoomer"));
    tables.passThrough = zoomer == tables.names.end() ? -1 : i32(zoomer - tables.names.begin());
    ObjectRecord* record = findObjectRecord(tables, tables.records[0], path);
    if (!record) return;
    record->flags = set ? (record->flags | flag) : (record->flags & ~flag);
    cByteWriter out;
    tables.encode(out);
    objectStates = std::move(out.data());
}

void cLocationState::setObjectEnabled(const ObjectPath& path, bool enable) {
    setRecordFlag(path, ObjectRecord::kEnabled, enable);
}

void cLocationState::setObjectVisible(const ObjectPath& path, bool show) {
    setRecordFlag(path, ObjectRecord::kVisible, show);
}
