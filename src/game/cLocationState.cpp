// cLocationState: a location's saved fields, their stored form, and the checked object snapshot.
#include "game/cLocationState.h"

#include <algorithm>

#include "core/cLog.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"

// Turns a location's fields and its object tree into bytes and back. The tree is stored flat: a
// table of names, a table of animation names, then fixed-size records that refer to both tables by
// index and to their children by a range of record indices, with the end excluded. storeObjects()
// walks the live tree into such tables and encodes them; restoreObjects() and setRecordFlag()
// decode them again, which checks the indices and ranges before they are followed. Between these
// calls the snapshot stays as plain bytes, which write() and read() carry along with the other
// fields.
i32 addUniqueString(std::vector<std::string>& table, const std::string& text) {
    auto it = std::find(table.begin(), table.end(), text);
    if (it != table.end()) return i32(it - table.begin());
    // Entries are only appended, so indices already stored in records keep their meaning.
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

// -1 stands for no animation; a table of 3 therefore allows -1 to 2.
bool animationIndexOk(i32 index, size_t tableSize) { return index == -1 || (index >= 0 && size_t(index) < tableSize); }
}  // namespace

namespace {
// Skips a table of strings, giving its size.
bool skipTable(cByteReader& in, size_t& size, const char* what) {
    u32 count = 0;
    if (!in.readCount(count, 4, what) || !in.skipStrings(count, what)) return false;
    size = count;
    return true;
}

// The usual snapshot, checked in one pass: every child range lies after all earlier ones, so no
// record is claimed twice, and there are too few records to nest deeper than the limit. True
// when the records are sound that way; false leaves the full check to find the fault, if any.
bool recordsInOrder(const u8* bytes, u32 count, size_t nameCount, size_t animationCount) {
    // A larger snapshot always goes to the full check, even when it is sound.
    if (count > ObjectStateTables::kMaxDepth || nameCount >= (1u << 30) || animationCount >= (1u << 30)) return false;
    u32 claimedTo = 0;  // every record below this has a parent already
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        const u8* r = bytes + size_t(i) * ObjectRecord::kBytes;
        // An index is within a table of n when it is below n as an unsigned number (the tables have
        // fewer than 2^30 entries here, so no negative index passes); an animation index may also
        // be -1, which the added 1 turns into 0.
        const u32 name = loadU32LE(r);
        const u32 motion = loadU32LE(r + 16) + 1u;
        const u32 render = loadU32LE(r + 28) + 1u;
        const u32 first = loadU32LE(r + 4);
        const u32 end = loadU32LE(r + 8);
        ok &= name < nameCount;
        ok &= (motion <= animationCount) & (render <= animationCount);
        ok &= (first <= end) & (end <= count);
        if (first != end) {
            // Sound records can fail this test. If record 0 has children 1 and 2, record 1 has 3
            // and 4, record 3 has 5 and 6, and record 2 has 7, then record 2 moves claimedTo to 8
            // and record 3, starting at 5, fails. collectChildren() produces such layouts, so a
            // failure here must lead to the full check and not to a rejection.
            ok &= (first > i) & (first >= claimedTo);
            claimedTo = end;
        }
    }
    return ok;
}

// Checks the records (count of them, 40 bytes each at bytes) against the table sizes.
bool checkRecords(cByteReader& in, const u8* bytes, u32 count, size_t nameCount, size_t animationCount) {
    if (recordsInOrder(bytes, count, nameCount, animationCount)) return true;
    // Scratch kept by the thread: a saved game checks one snapshot per location.
    static thread_local std::vector<u32> depth;
    static thread_local std::vector<u8> claimed;
    // Both arrays are reset in full, or marks from the previous snapshot would count against this
    // one.
    depth.assign(count, 0);
    claimed.assign(count, 0);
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
        // A childless record is stored as 0 to 0, which would fail the test below that children
        // come after their parent.
        if (first == end) continue;
        if (first <= i) return in.fail("record child range not after the record");
        // A record at depth 256 is accepted as long as it has no children.
        if (depth[i] >= ObjectStateTables::kMaxDepth) return in.fail("snapshot nested too deep");
        for (u32 c = first; c < end; ++c) {
            // One parent at most, together with children placed after it, rules out cycles, so the
            // recursion in applyObjectRecord() ends. It also means depth[i] is final by the time
            // the loop reaches i.
            if (claimed[c]) return in.fail("record claimed by two parents");
            claimed[c] = 1;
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
    // Old contents go first so that the tables can be reused. After a failure the name tables may
    // be partly filled, but records stays empty because it is sized only once all checks have
    // passed.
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
    // Ten fields of 4 bytes make up ObjectRecord::kBytes, and their order must match the offsets
    // in decode(). The passThrough index is not stored.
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
    // A head missing from the table stays -1, which matches no decoded record, yet the loop must
    // still run because a pass-through child can be entered.
    i32 head = -1;
    auto it = std::find(tables.names.begin(), tables.names.end(), headText);
    if (it != tables.names.end()) head = i32(it - tables.names.begin());
    for (u32 c = parent.firstChild; c < parent.endChild && c < tables.records.size(); ++c) {
        ObjectRecord& child = tables.records[c];
        // The path is handed down whole, since a pass-through record uses up no part of it; a
        // matching child below takes the head off instead.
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
    // With no bytes here, restoreObjects() returns false and the flag setters do nothing until
    // storeObjects() has run.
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
    // The fields carry no tags, so their order is the format: any change here must be made in
    // read() too. The size in front lets read() cut the snapshot out before it looks inside.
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
    // An empty snapshot is valid and means none was stored, but it would fail the check, which
    // expects table counts. The separate reader confines the check to the snapshot's own bytes,
    // and its failure is passed on to the outer reader.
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
    // write() stores only 0 or 1, so a larger byte is taken for damage.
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
    // This has to follow decode(), which resets passThrough to -1 and fills the name table that
    // the index refers to.
    tables.passThrough = zoomer == tables.names.end() ? -1 : i32(zoomer - tables.names.begin());
    // The search begins among the children of record 0, so the root's own name is not part of the
    // path.
    ObjectRecord* record = findObjectRecord(tables, tables.records[0], path);
    if (!record) return;
    // Flags of 5 mean visible and enabled; clearing kEnabled (4) leaves 1.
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

namespace {
void collectAnimation(cAnimationController* controller, ObjectStateTables& tables, i32& animation, u32& playing,
                      float& time) {
    if (!controller) return;
    const std::string& name = controller->currentAnimation().toString();
    // Returning here leaves the record's default of -1, which applyAnimation() takes as nothing to
    // restore.
    if (name.empty()) return;
    playing = controller->hasFlags(cAnimationController::kPlaying) ? 4 : 0;
    animation = addUniqueString(tables.animations, name);
    time = controller->time();
}

void applyAnimation(cAnimationController* controller, const ObjectStateTables& tables, i32 animation, u32 playing,
                    float time) {
    if (!controller || animation < 0) return;
    // Playing comes first because it selects the animation that the time belongs to; one that was
    // not playing is then stopped at that time.
    controller->play(NameId(tables.animations[size_t(animation)]));
    controller->setTime(time);
    if (playing == 0) controller->stop();
}
}  // namespace

void collectObjectRecord(const cGameObject* object, ObjectStateTables& tables, u32 record) {
    const i32 name = addUniqueString(tables.names, object->name().toString());
    // The record must already exist. The reference stays valid through the calls below because
    // they add to the name and animation tables, not to the records.
    ObjectRecord& r = tables.records[record];
    r.name = name;
    r.firstChild = r.endChild = 0;
    r.flags = (object->isEnabled() ? ObjectRecord::kEnabled : 0) | (object->isVisible() ? ObjectRecord::kVisible : 0);
    collectAnimation(object->motionController(), tables, r.motionAnimation, r.motionPlaying, r.motionTime);
    cRenderComponent* render = object->renderComponent();
    collectAnimation(render ? render->animationController() : nullptr, tables, r.renderAnimation, r.renderPlaying,
                     r.renderTime);
}

void collectChildren(const cGameObject* object, ObjectStateTables& tables, u32 record, const OwnStateTest& ownState) {
    std::vector<const cGameObject*> kept;
    for (const cGameObject* child : object->children())
        if (!ownState || !ownState(child)) kept.push_back(child);
    const u32 first = u32(tables.records.size());
    tables.records[record].firstChild = first;
    tables.records[record].endChild = first + u32(kept.size());
    // The whole block of siblings is reserved before any of them is descended into, which keeps
    // their range unbroken. With one record present and two children kept, the range is 1 to 3 and
    // grandchildren start at 3. Since resizing can move the records, the parent is reached by
    // index and not through a held reference.
    tables.records.resize(first + kept.size());
    for (u32 i = 0; i < kept.size(); ++i) {
        collectObjectRecord(kept[i], tables, first + i);
        collectChildren(kept[i], tables, first + i, ownState);
    }
}

bool applyObjectRecord(cGameObject* object, const ObjectStateTables& tables, u32 record) {
    const ObjectRecord& r = tables.records[record];
    // The name is compared before anything is changed, so a snapshot of another object leaves this
    // one untouched.
    if (tables.names[size_t(r.name)] != object->name().toString()) return false;
    const bool visible = (r.flags & ObjectRecord::kVisible) != 0;
    if (object->isVisible() != visible) object->setVisible(visible);
    object->setEnabled((r.flags & ObjectRecord::kEnabled) != 0);
    applyAnimation(object->motionController(), tables, r.motionAnimation, r.motionPlaying, r.motionTime);
    cRenderComponent* render = object->renderComponent();
    applyAnimation(render ? render->animationController() : nullptr, tables, r.renderAnimation, r.renderPlaying,
                   r.renderTime);
    for (u32 c = r.firstChild; c < r.endChild; ++c) {
        const ObjectRecord& childRecord = tables.records[c];
        // A stored child that the live tree lacks is skipped with its whole subtree, and live
        // children without a record keep their present state.
        if (cGameObject* child = object->findChild(tables.names[size_t(childRecord.name)]))
            applyObjectRecord(child, tables, c);
    }
    return true;
}

void cLocationState::storeObjects(const cGameObject* root, const OwnStateTest& ownState) {
    ObjectStateTables tables;
    // Record 0 is the root's and has to exist before it is filled in.
    tables.records.resize(1);
    collectObjectRecord(root, tables, 0);
    collectChildren(root, tables, 0, ownState);
    cByteWriter out;
    tables.encode(out);
    objectStates = std::move(out.data());
}

bool cLocationState::restoreObjects(cGameObject* root) const {
    if (objectStates.empty()) return false;
    cByteReader in(objectStates.data(), objectStates.size());
    ObjectStateTables tables;
    if (!tables.decode(in) || tables.records.empty()) {
        // Only damage is logged; a sound snapshot with no records returns false silently.
        if (!in.ok()) VLOG(2, "Object states of '%s' ignored: %s.\n", root->name().toString().c_str(),
                           in.describeFailure().c_str());
        return false;
    }
    return applyObjectRecord(root, tables, 0);
}
