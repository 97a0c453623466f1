// cGameState: the saved progress of the current profile, its reset, and the checked slot body.
#include "game/cGameState.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "core/SaturatingMath.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "scene/cCursor.h"

namespace {
// Set by onLoaded and cleared by the destructor of the state it points to; null when no state is
// loaded.
std::atomic<cGameState*> g_currentGameState{nullptr};

// ---- writing ----

void putBool(cByteWriter& out, bool v) { out.u8le(v ? 1 : 0); }
// The cast keeps the bit pattern, so -1 is written as 0xFFFFFFFF and comes back as -1.
void putI32(cByteWriter& out, i32 v) { out.u32le(u32(v)); }

// Layout: a u32 count, then the strings. Vectors and lists share it, so either getStrings overload
// can read it.
template <class Container>
void putStrings(cByteWriter& out, const Container& v) {
    out.u32le(u32(v.size()));
    for (const std::string& s : v) out.string(s);
}

// Takes lists of pairs as well as maps. A map written here, such as gameEvents, is read back by
// getMap, because both use a count followed by key and value.
template <class Container>
void putPairs(cByteWriter& out, const Container& v) {
    out.u32le(u32(v.size()));
    for (const auto& [a, b] : v) out.string(a).string(b);
}

// ---- reading: every count is bounded by the bytes left, every failure recorded in the reader ----

bool getBool(cByteReader& in, bool& v, const char* what) {
    u8 byte = 0;
    if (!in.readU8(byte, what)) return false;
    // Only 0 and 1 are ever written, so a larger byte shows that the data is damaged or the
    // reading has lost its place.
    if (byte > 1) return in.fail(what);
    v = byte != 0;
    return true;
}

// Numbers the game only ever keeps within a range are read back within it, so that a damaged or
// edited slot cannot start arithmetic beyond it; a value in range reads as it was written.
// A count or a guide page: never below 0.
bool getCountValue(cByteReader& in, i32& v, const char* what) {
    if (!in.readI32(v, what)) return false;
    v = std::max(v, 0);
    return true;
}

// A hint charge, a fraction of full: within 0 to 1, NaN read as empty.
bool getCharge(cByteReader& in, float& v, const char* what) {
    if (!in.readFloat(v, what)) return false;
    v = clampedFloat(v, 0.0f, 1.0f, 0.0f);
    return true;
}

// A count of elements that each take at least minBytes.
bool getCount(cByteReader& in, u32& count, size_t minBytes, const char* what) {
    // The check comes before the caller allocates: a count of 1000 with minBytes 8 needs 8000
    // bytes left, so a damaged count can't demand a huge container.
    return in.readCount(count, minBytes, what);
}

// The 4 is the length in front of each string, which even an empty string takes. On failure the
// vector may be partly filled.
bool getStrings(cByteReader& in, std::vector<std::string>& v, const char* what) {
    u32 count = 0;
    if (!getCount(in, count, 4, what)) return false;
    v.assign(count, std::string());
    for (std::string& s : v)
        if (!in.readString(s, what)) return false;
    return true;
}

// Reads through a vector and moves the strings over, so a failed read leaves the list as it was.
bool getStrings(cByteReader& in, std::list<std::string>& v, const char* what) {
    std::vector<std::string> tmp;
    if (!getStrings(in, tmp, what)) return false;
    v.assign(std::make_move_iterator(tmp.begin()), std::make_move_iterator(tmp.end()));
    return true;
}

// Each pair takes at least 8 bytes, two lengths of 4. Order and repeated pairs are kept, unlike in
// getMap.
template <class Container>
bool getPairs(cByteReader& in, Container& v, const char* what) {
    u32 count = 0;
    if (!getCount(in, count, 8, what)) return false;
    v.clear();
    for (u32 i = 0; i < count; ++i) {
        StringPair p;
        if (!in.readString(p.first, what) || !in.readString(p.second, what)) return false;
        v.push_back(std::move(p));
    }
    return true;
}

// Slots hold names as text, and the id is made again from that text on reading.
bool getNameId(cByteReader& in, NameId& id, const char* what) {
    std::string_view text;
    if (!in.readString(text, what)) return false;
    id.assign(text);
    return true;
}

// A map: count (entries of at least minEntry bytes), then key and value per entry; a repeated key
// is damage.
template <class Map, class ReadKey, class ReadValue>
bool getMap(cByteReader& in, Map& map, size_t minEntry, const char* what, ReadKey readKey, ReadValue readValue) {
    u32 count = 0;
    if (!getCount(in, count, minEntry, what)) return false;
    map.clear();
    for (u32 i = 0; i < count; ++i) {
        typename Map::key_type key{};
        // Keys out of order are still accepted. For a, c, b, the first two go at the end and b
        // takes the ordinary insert; a second a would fail the read.
        typename Map::mapped_type value{};
        if (!readKey(key) || !readValue(value)) return false;
        // Saved maps list their keys in order, so the next key usually goes at the end.
        if (map.empty() || map.key_comp()(std::prev(map.end())->first, key))
            map.emplace_hint(map.end(), std::move(key), std::move(value));
        else if (!map.emplace(std::move(key), std::move(value)).second)
            return in.fail(what);
    }
    return true;
}
}  // namespace

// Clones every record, so that a copied state and its source never change each other's locations.
// The copy is built aside and moved in last, so an exception on the way leaves the present records
// alone. Records must not be null, as each one is dereferenced.
LocationStateMap& LocationStateMap::operator=(const LocationStateMap& other) {
    if (this == &other) return *this;
    Records copy;
    for (const auto& [name, record] : other.m_records)
        copy.emplace_hint(copy.end(), name, std::make_shared<cLocationState>(*record));
    m_records = std::move(copy);
    return *this;
}

// Creates the record on first request. Map and caller then own it together, so a caller's pointer
// outlives an erase or a replaced map, though changes made through it are no longer saved.
std::shared_ptr<cLocationState> LocationStateMap::share(const NameId& name) {
    std::shared_ptr<cLocationState>& record = m_records[name];
    if (!record) record = std::make_shared<cLocationState>();
    return record;
}

// Unlike share, adds nothing for an unknown name and returns null.
std::shared_ptr<cLocationState> LocationStateMap::find(const NameId& name) const {
    const auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second;
}

// Returns false and keeps the earlier record when the name is already there; readSlotBody treats
// that as damage.
bool LocationStateMap::insert(const NameId& name, std::shared_ptr<cLocationState> record) {
    // Saved records list their names in order, so the next one usually goes at the end.
    if (m_records.empty() || std::prev(m_records.end())->first < name) {
        m_records.emplace_hint(m_records.end(), name, std::move(record));
        return true;
    }
    return m_records.emplace(name, std::move(record)).second;
}

// The order of the writes is the format, as nothing in the body marks where a field begins.
// readSlotBody must read the same fields in the same order, and its minimum sizes must follow any
// change here. hintVisited and minigamePanel are not written; cGameState::read carries them over.
void writeSlotBody(const GameStateMembers& s, cByteWriter& out) {
    out.u32le(u32(s.locationStates.size()));
    for (const auto& [name, state] : s.locationStates) {
        out.string(name.toString());
        state->write(out);
    }
    putPairs(out, s.dialogQueue);
    out.u32le(u32(s.hiddenObjectScenes.size()));
    for (const auto& [name, ispy] : s.hiddenObjectScenes) {
        out.string(name);
        putStrings(out, ispy.itemPaths);
        putStrings(out, ispy.itemMarkers);
        putStrings(out, ispy.interactives);
        putStrings(out, ispy.foundItems);
        out.string(ispy.field).floatle(ispy.elapsed).string(ispy.collectEffect);
    }
    putBool(out, s.hiddenObjectsChanged);
    putStrings(out, s.comicsPages);
    putPairs(out, s.gameEvents);
    out.u32le(u32(s.interactionRoots.size()));
    for (const auto& [name, paths] : s.interactionRoots) {
        out.string(name.toString());
        putStrings(out, paths);
    }
    out.u32le(u32(s.inventory.size()));
    for (const InventoryEntry& e : s.inventory) {
        out.string(e.item);
        putI32(out, e.count);
    }
    out.u32le(u32(s.variables.size()));
    for (const auto& [scope, vars] : s.variables) {
        out.string(scope.toString());
        putPairs(out, vars);
    }
    putPairs(out, s.spareTextPairs);
    out.string(s.currentLocationName).floatle(s.hintClock).floatle(s.savedHintClock);
    out.u32le(u32(s.hints.size()));
    for (const auto& [location, entries] : s.hints) {
        out.string(location).u32le(u32(entries.size()));
        // resultKind is left out because it belongs to an answer of findHint and not to the stored
        // entry.
        for (const HintEntry& h : entries) {
            putI32(out, h.id);
            putI32(out, h.kind);
            out.string(h.object).string(h.target);
            putI32(out, h.count);
        }
    }
    putBool(out, s.panelShown);
    out.string(s.previousLocationName).string(s.pendingMovie);
    putBool(out, s.hintButtonShown);
    putBool(out, s.restartRequested);
    putStrings(out, s.diaryPages);
    out.u32le(s.diaryPageIndex);
    putPairs(out, s.diaryBackgrounds);
    putI32(out, s.bonusMax);
    putI32(out, s.bonusFound);
    out.u32le(u32(s.itemCounts.size()));
    for (const auto& [item, count] : s.itemCounts) {
        out.string(item);
        putI32(out, count);
    }
    out.u32le(u32(s.specialPanelModes.size()));
    for (const auto& [mode, flag] : s.specialPanelModes) {
        out.string(mode);
        putBool(out, flag);
    }
    putI32(out, s.difficulty);
    putStrings(out, s.specialHandlers);
    putBool(out, s.extrasNoticeShown);
    putBool(out, s.guideAtChapterList);
    putI32(out, s.guideChapter);
    out.string(s.pendingMessageBox.title).string(s.pendingMessageBox.message);
    putBool(out, s.pendingMessageBox.yesNo);
    putStrings(out, s.earnedAchievements);
    putStrings(out, s.unseenAchievements);
    putStrings(out, s.achievementPopups);
    putStrings(out, s.messages);
    out.u32le(u32(s.arcadeResults.size()));
    for (const auto& [game, result] : s.arcadeResults) out.string(game).u32le(result.first).u32le(result.second);
    putStrings(out, s.foundSkulls);
    putStrings(out, s.newSkulls);
    out.u32le(u32(s.achievementProgress.size()));
    for (const AchievementProgress& p : s.achievementProgress) {
        // The text length counts UTF-16 units and not bytes: a text of three units writes 3 and
        // then 6 bytes.
        out.string(p.id).u32le(u32(p.text.size()));
        for (char16_t unit : p.text) out.u16le(u16(unit));
        out.floatle(p.value);
    }
    putStrings(out, s.mapPlaces);
    putStrings(out, s.newMapPlaces);
    putStrings(out, s.disabledMapPlaces);
    putBool(out, s.mapButtonVisible);
    putBool(out, s.mapButtonEnabled);
    out.string(s.mapBackground);
    putPairs(out, s.cursorReplacements);
    putBool(out, s.itemsAcquiredPending);
}

// Stops at the first failure and leaves s partly filled, so callers should pass a scratch object,
// as cGameState::read does. The chained conditions also fix the reading order, since || and && run
// left to right and stop at the first failure.
bool readSlotBody(GameStateMembers& s, cByteReader& in) {
    // These helpers bind the reader and a label, giving getMap the one-argument functions it
    // expects for keys and values.
    auto string = [&in](const char* what) { return [&in, what](std::string& v) { return in.readString(v, what); }; };
    auto nameId = [&in](const char* what) { return [&in, what](NameId& v) { return getNameId(in, v, what); }; };
    auto i32Value = [&in](const char* what) { return [&in, what](i32& v) { return in.readI32(v, what); }; };

    // A location state is at least its snapshot size, 13 strings, 3 counts, 2 floats, a byte and a
    // timer set (a byte, a float and a count).
    constexpr size_t kMinLocationState = 4 + 13 * 4 + 3 * 4 + 8 + 1 + 9;
    {
        u32 count = 0;
        // The record minimum adds up to 86 bytes, and the name's length makes it 90, so a count of
        // 100 needs at least 9000 bytes left.
        if (!getCount(in, count, 4 + kMinLocationState, "location states")) return false;
        s.locationStates.clear();
        for (u32 i = 0; i < count; ++i) {
            NameId key;
            if (!getNameId(in, key, "location name")) return false;
            auto record = std::make_shared<cLocationState>();
            if (!record->read(in)) return false;
            if (!s.locationStates.insert(key, std::move(record))) return in.fail("location states");
        }
    }
    if (!getPairs(in, s.dialogQueue, "dialog queue")) return false;
    // The minimum is 32 bytes: the name's length, four list counts, the field's length, the clock
    // and the effect's length.
    if (!getMap(in, s.hiddenObjectScenes, 4 + 4 * 4 + 4 + 4 + 4, "hidden-object scenes", string("hidden-object scene"),
                [&in](cIspyState& v) {
                    return getStrings(in, v.itemPaths, "hidden-object items") &&
                           getStrings(in, v.itemMarkers, "hidden-object markers") &&
                           getStrings(in, v.interactives, "hidden-object interactives") &&
                           getStrings(in, v.foundItems, "hidden-object found items") &&
                           in.readString(v.field, "hidden-object field") &&
                           in.readFloat(v.elapsed, "hidden-object clock") &&
                           in.readString(v.collectEffect, "hidden-object effect");
                }))
        return false;
    if (!getBool(in, s.hiddenObjectsChanged, "hidden-objects changed flag") ||
        !getStrings(in, s.comicsPages, "comics pages") ||
        !getMap(in, s.gameEvents, 8, "game events", string("event name"), string("event function")) ||
        !getMap(in, s.interactionRoots, 8, "interaction roots", nameId("interaction location"),
                [&in](std::vector<std::string>& v) { return getStrings(in, v, "interaction roots"); }))
        return false;
    u32 count = 0;
    if (!getCount(in, count, 8, "inventory")) return false;
    // The whole vector is allocated at once, which is bounded because getCount has already matched
    // the count with the bytes left.
    s.inventory.assign(count, InventoryEntry());
    for (InventoryEntry& e : s.inventory)
        if (!in.readString(e.item, "inventory item") || !getCountValue(in, e.count, "inventory count")) return false;
    // A nested map: each scope takes at least 8 bytes, the length of its name and the count of its
    // variables, and each variable at least two string lengths.
    if (!getMap(in, s.variables, 8, "variable scopes", nameId("variable scope"),
                [&](std::map<std::string, std::string>& v) {
                    return getMap(in, v, 8, "variables", string("variable name"), string("variable text"));
                }) ||
        !getPairs(in, s.spareTextPairs, "spare text pairs") ||
        !in.readString(s.currentLocationName, "current location") || !getCharge(in, s.hintClock, "hint clock") ||
        !getCharge(in, s.savedHintClock, "saved hint clock"))
        return false;
    if (!getMap(in, s.hints, 8, "hint locations", string("hint location"), [&in](std::vector<HintEntry>& v) {
            u32 n = 0;
            // An entry takes at least 20 bytes: three numbers and two string lengths of 4 each.
            if (!getCount(in, n, 20, "hint entries")) return false;
            v.assign(n, HintEntry());
            for (HintEntry& h : v)
                if (!in.readI32(h.id, "hint id") || !in.readI32(h.kind, "hint kind") ||
                    !in.readString(h.object, "hint object") || !in.readString(h.target, "hint target") ||
                    !in.readI32(h.count, "hint count"))
                    return false;
            return true;
        }))
        return false;
    // Bonus finds and the guide chapter are raised to 0 if negative, while the difficulty is read
    // as it stands, because reset gives it -1 and that must survive a save. A panel mode needs
    // only 5 bytes, a string length and a flag byte.
    if (!getBool(in, s.panelShown, "panel shown flag") ||
        !in.readString(s.previousLocationName, "previous location") ||
        !in.readString(s.pendingMovie, "pending movie") || !getBool(in, s.hintButtonShown, "hint button flag") ||
        !getBool(in, s.restartRequested, "restart flag") || !getStrings(in, s.diaryPages, "diary pages") ||
        !in.readU32(s.diaryPageIndex, "diary page index") ||
        !getPairs(in, s.diaryBackgrounds, "diary backgrounds") || !in.readI32(s.bonusMax, "bonus count") ||
        !getCountValue(in, s.bonusFound, "bonus found") ||
        !getMap(in, s.itemCounts, 8, "item counts", string("item name"), i32Value("item count")) ||
        !getMap(in, s.specialPanelModes, 5, "special panel modes", string("panel mode"),
                [&in](bool& v) { return getBool(in, v, "panel mode flag"); }) ||
        !in.readI32(s.difficulty, "difficulty") || !getStrings(in, s.specialHandlers, "special handlers") ||
        !getBool(in, s.extrasNoticeShown, "extras notice flag") ||
        !getBool(in, s.guideAtChapterList, "guide list flag") || !getCountValue(in, s.guideChapter, "guide chapter") ||
        !in.readString(s.pendingMessageBox.title, "message box title") ||
        !in.readString(s.pendingMessageBox.message, "message box text") ||
        !getBool(in, s.pendingMessageBox.yesNo, "message box kind") ||
        !getStrings(in, s.earnedAchievements, "earned achievements") ||
        !getStrings(in, s.unseenAchievements, "unseen achievements") ||
        !getStrings(in, s.achievementPopups, "achievement popups") || !getStrings(in, s.messages, "messages") ||
        !getMap(in, s.arcadeResults, 12, "arcade results", string("minigame name"),
                [&in](std::pair<u32, u32>& v) {
                    return in.readU32(v.first, "arcade result") && in.readU32(v.second, "arcade result");
                }) ||
        !getStrings(in, s.foundSkulls, "found skulls") || !getStrings(in, s.newSkulls, "new skulls"))
        return false;
    // At least 12 bytes each: the id's length, the text's unit count and the value.
    if (!getCount(in, count, 12, "achievement progress")) return false;
    s.achievementProgress.assign(count, AchievementProgress());
    for (AchievementProgress& p : s.achievementProgress) {
        u32 units = 0;
        // Each unit takes 2 bytes, so the resize below can't go beyond what the slot really holds.
        if (!in.readString(p.id, "achievement id") || !getCount(in, units, 2, "achievement text")) return false;
        p.text.resize(units);
        for (char16_t& unit : p.text) {
            u16 v = 0;
            if (!in.readU16(v, "achievement text")) return false;
            unit = char16_t(v);
        }
        if (!in.readFloat(p.value, "achievement value")) return false;
    }
    return getStrings(in, s.mapPlaces, "map places") && getStrings(in, s.newMapPlaces, "new map places") &&
           getStrings(in, s.disabledMapPlaces, "disabled map places") &&
           getBool(in, s.mapButtonVisible, "map button flag") && getBool(in, s.mapButtonEnabled, "map button flag") &&
           in.readString(s.mapBackground, "map background") &&
           getMap(in, s.cursorReplacements, 8, "cursor replacements", string("cursor name"),
                  string("cursor replacement")) &&
           getBool(in, s.itemsAcquiredPending, "items acquired flag");
}

// A new state begins with the same values that reset gives a used one.
cGameState::cGameState() { reset(); }

cGameState::~cGameState() {
    cGameState* self = this;
    // Clears the global only if it still points here, so deleting an old state after another was
    // loaded leaves the new one current. The exchange overwrites its first argument on failure,
    // hence the local copy of this.
    g_currentGameState.compare_exchange_strong(self, nullptr);
}

// The caller receives a plain pointer from new and has to see to its deletion.
cProfileData* cGameState::create() { return new cGameState(); }

cGameState* cGameState::current() { return g_currentGameState.load(); }

// Makes this the state that current() returns, in place of any earlier one, which is not deleted.
void cGameState::onLoaded() { g_currentGameState.store(this); }

// Clears the progress of one playthrough. Achievements and their progress, arcade results, skulls
// and cursor replacements are not touched and so outlast a reset. A new member of GameStateMembers
// needs a line here if it should start over as well.
void cGameState::reset() {
    locationStates.clear();
    dialogQueue.clear();
    hiddenObjectsChanged = true;
    comicsPages.clear();
    hiddenObjectScenes.clear();
    gameEvents.clear();
    interactionRoots.clear();
    specialPanelModes.clear();
    minigamePanel.clear();
    hints.clear();
    pendingMovie.clear();
    restartRequested = false;
    itemsAcquiredPending = false;
    diaryPages.clear();
    itemCounts.clear();
    diaryBackgrounds.clear();
    diaryPageIndex = 0;
    specialHandlers.clear();
    messages.clear();
    mapButtonVisible = false;
    mapButtonEnabled = false;
    mapBackground = "region_1";
    mapPlaces.clear();
    newMapPlaces.clear();
    disabledMapPlaces.clear();
    inventory.clear();
    variables.clear();
    spareTextPairs.clear();
    panelShown = true;
    hintButtonShown = true;
    bonusMax = 0;
    bonusFound = 0;
    difficulty = -1;
    extrasNoticeShown = false;
    currentLocationName.clear();
    hintClock = 0.0f;
    savedHintClock = 0.0f;
}

// Writes the members as they stand. The stream overload first refreshes the location records and
// then comes through here.
void cGameState::write(cByteWriter& out) const { writeSlotBody(*this, out); }

// Gathers the body in memory and hands it to the stream in a single write.
void cGameState::write(cStream& stream) {
    // The objects of the location the player is in (and of its open close-ups) go into their
    // records first, so that the slot holds them as they are now, like the variables and the
    // inventory beside them.
    if (current() == this)
        if (const cGame* game = cGame::instance())
            if (cGameLocation* location = game->currentLocation()) location->storeStates();
    // The reserve only saves regrowth; a body longer than kSaveBufferSize still fits.
    cByteWriter out;
    out.reserve(kSaveBufferSize);
    write(out);
    stream.write(out.data().data(), u32(out.size()));
}

// Takes everything from the stream's position to its end, so the body must come last: at position
// 24 of 1000 bytes, 976 are read. With nothing left, the body is rejected at its first count.
bool cGameState::read(cStream& stream) {
    const u64 left = stream.size() - stream.tell();
    std::vector<u8> bytes(static_cast<size_t>(left));
    if (!bytes.empty()) stream.read(bytes.data(), u32(bytes.size()));
    cByteReader in(bytes.data(), bytes.size());
    return read(in);
}

// All or nothing: the body is read into a separate object, and a rejected slot leaves this state
// exactly as it was.
bool cGameState::read(cByteReader& in) {
    // The kept members a body does not hold stay as they are, so the copy starts from this state.
    GameStateMembers fresh;
    // The body holds neither of these two, and without the copies the move below would replace
    // them with defaults.
    fresh.hintVisited = hintVisited;
    fresh.minigamePanel = minigamePanel;
    if (!readSlotBody(fresh, in)) {
        VLOG(2, "Slot body rejected: %s.\n", in.describeFailure().c_str());
        return false;
    }
    // The cast limits the move to the saved members, so the rest of the object stays untouched.
    static_cast<GameStateMembers&>(*this) = std::move(fresh);
    return true;
}

void cGameState::forgetLocation(const std::string& name) {
    // A name missing from the registry can't be a key of the map, so there is nothing to erase,
    // and asking through findEntry spares making an id for it.
    if (auto id = cNameRegistry::instance()->findEntry(name)) locationStates.erase(*id);
}

// Returns false for an id already used in this location or for an unknown kind. The location's
// list is created even then, and the searches treat an empty list as no hint.
bool cGameState::addHint(const std::string& location, const std::string& kind, int id, const std::string& object,
                         const std::string& target, int count) {
    std::lock_guard<std::recursive_mutex> guard(lock());
    std::vector<HintEntry>& entries = hints[location];
    for (const HintEntry& e : entries)
        if (e.id == id) return false;
    // The position in this table is the stored kind, so its order must match HintKind: "use_loc"
    // is at 2 and "loc" at 4.
    static const char* const kKinds[] = {"pick", "use", "use_loc", "open", "loc"};
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds), [&kind](const char* k) { return kind == k; });
    if (found == std::end(kKinds)) return false;
    // The 5 fills resultKind and lies outside HintKind's 0 to 4, so an entry that no search has
    // answered can't pass for a real kind.
    entries.push_back({id, 5, i32(found - std::begin(kKinds)), object, target, count});
    return true;
}

// Returns false when the location or the id is unknown. The location keeps its list even when the
// last entry goes.
bool cGameState::removeHint(const std::string& location, int id) {
    std::lock_guard<std::recursive_mutex> guard(lock());
    auto it = hints.find(location);
    if (it == hints.end()) return false;
    std::vector<HintEntry>& entries = it->second;
    auto entry = std::find_if(entries.begin(), entries.end(), [id](const HintEntry& e) { return e.id == id; });
    if (entry == entries.end()) return false;
    entries.erase(entry);
    return true;
}

namespace {
// These numbers are stored in slots and match cGamePanel's own HintKind, so renumbering would
// change the meaning of saved hints. Their order is also the order of preference, as directHint
// sorts by it.
enum HintKind : i32 { kPick = 0, kUse = 1, kUseLocation = 2, kOpen = 3, kGoTo = 4 };
}  // namespace

// Steps shared by both searches: sorts the entries, and answers for a "pick", a doable "use" or a
// "use_loc"; otherwise gives the index of the first entry after the "use" run (entries.size() when
// none is left).
static const HintEntry* directHint(std::vector<HintEntry>& entries, const std::vector<InventoryEntry>& inventory,
                                   size_t& rest, i32& resultKind) {
    // Sorts the stored list itself, and the steps below depend on it: a "pick" can only be first,
    // and the "use" entries form one run. std::sort is not stable, so entries of equal kind may
    // change places. The returned pointer points into this list.
    std::sort(entries.begin(), entries.end(), [](const HintEntry& a, const HintEntry& b) { return a.kind < b.kind; });
    rest = entries.size();
    if (entries.empty()) return nullptr;
    if (entries[0].kind == kPick) {
        resultKind = kPick;
        return &entries[0];
    }
    size_t i = 0;
    for (; i < entries.size() && entries[i].kind == kUse; ++i) {
        const HintEntry& e = entries[i];
        // A "use" is doable when the inventory holds enough of its item. An entry asking for 3 of
        // an item is passed over while the player has 2, and the next "use" is tried.
        for (const InventoryEntry& item : inventory)
            if (item.item == e.target && item.count >= e.count) {
                resultKind = kUse;
                return &e;
            }
    }
    // For kinds use, use, open, loc with neither "use" doable, rest becomes 2 and the caller goes
    // on from the "open" entry.
    rest = i;
    if (i < entries.size() && entries[i].kind == kUseLocation) {
        resultKind = kUseLocation;
        return &entries[i];
    }
    return nullptr;
}

// Looks for something to do here first, and otherwise follows the "open" and "loc" entries into
// the locations named by their targets, depth first. Returns true with the entry in out, whose
// object is always one of this location. Without a list from the caller, hintVisited is used and
// starts with this location.
bool cGameState::findHint(const std::string& location, HintEntry& out, std::deque<NameId>* visited) {
    auto it = hints.find(location);
    if (it == hints.end()) return false;
    std::vector<HintEntry>& entries = it->second;
    size_t rest = 0;
    i32 resultKind = 5;
    if (const HintEntry* direct = directHint(entries, inventory, rest, resultKind)) {
        out = *direct;
        out.resultKind = resultKind;
        return true;
    }
    if (rest >= entries.size()) return false;
    if (!visited) {
        visited = &hintVisited;
        visited->clear();
        visited->push_back(NameId(location));
    }
    for (size_t i = rest; i < entries.size(); ++i) {
        const NameId target(entries[i].target);
        // Each location is entered once at most, so places that lead to each other can't make the
        // recursion endless.
        if (std::find(visited->begin(), visited->end(), target) != visited->end()) continue;
        visited->push_back(target);
        HintEntry deeper;
        deeper.resultKind = 5;
        if (findHint(entries[i].target, deeper, visited)) {
            out = entries[i];
            // Say "hall" has a "loc" to "yard", "yard" a "loc" to "barn", and "barn" a "pick". In
            // "yard" the deeper result is kPick, so the answer takes the entry's own kind, kGoTo.
            // In "hall" the deeper result is kGoTo, so the target becomes "barn" while the object
            // stays the one in "hall" that leads to "yard".
            if (deeper.resultKind == kGoTo) {
                out.resultKind = kGoTo;
                out.kind = deeper.kind;
                out.target = deeper.target;
            } else {
                out.resultKind = entries[i].kind;
            }
            return true;
        }
    }
    return false;
}

// Follows only "open" entries, where findHint also follows "loc", so the answer covers this
// location and what opens from it but not other places to walk to.
static bool doableHint(cGameState& state, const std::string& location, std::vector<std::string>& entered) {
    auto it = state.hints.find(location);
    if (it == state.hints.end()) return false;
    std::vector<HintEntry>& entries = it->second;
    size_t rest = 0;
    i32 resultKind = 5;
    if (directHint(entries, state.inventory, rest, resultKind)) return true;
    for (size_t i = rest; i < entries.size(); ++i) {
        if (entries[i].kind != kOpen) continue;
        const std::string target = entries[i].target;
        if (std::find(entered.begin(), entered.end(), target) != entered.end()) continue;
        entered.push_back(target);
        if (doableHint(state, target, entered)) return true;
    }
    return false;
}

bool cGameState::hasDoableHint(const std::string& location) {
    // Starting with the location itself keeps an "open" chain from coming back to it.
    std::vector<std::string> entered{location};
    return doableHint(*this, location, entered);
}

// An item that isn't in the inventory counts as 0.
int cGameState::itemCount(const std::string& item) const {
    for (const InventoryEntry& e : inventory)
        if (e.item == item) return e.count;
    return 0;
}

namespace {
template <class Change>
void changeItem(std::vector<InventoryEntry>& inventory, const std::string& item, int argument, bool existingOnly,
                Change change) {
    auto it = std::find_if(inventory.begin(), inventory.end(), [&item](const InventoryEntry& e) { return e.item == item; });
    // An item already present gets the change; a new one is added with the argument as its count,
    // without the change being applied. With existingOnly set, a missing item stays missing.
    if (it != inventory.end()) change(it->count);
    if (!existingOnly) {
        if (it == inventory.end()) inventory.push_back({item, argument});
    } else if (it != inventory.end() && argument <= 0) {
        inventory.erase(it);
    }
}
}  // namespace

// A count of 0 keeps the entry at 0, unless existingOnly is set, in which case the entry is
// removed.
void cGameState::setItemCount(const std::string& item, int count, bool existingOnly) {
    changeItem(inventory, item, count, existingOnly, [count](i32& c) { c = count; });
}

void cGameState::addItemCount(const std::string& item, int delta, bool existingOnly) {
    // The sum saturates instead of overflowing and is held at 0 or above: 2 with a delta of -5
    // gives 0.
    changeItem(inventory, item, delta, existingOnly, [delta](i32& c) { c = std::max(0, saturatingAdd(c, delta)); });
}

// Returns true only the first time. The earned list alone decides that, so emptying the unseen or
// popup list can't bring an achievement back as new.
bool cGameState::addAchievement(const std::string& id) {
    if (std::find(earnedAchievements.begin(), earnedAchievements.end(), id) != earnedAchievements.end()) return false;
    earnedAchievements.push_back(id);
    unseenAchievements.push_back(id);
    achievementPopups.push_back(id);
    return true;
}

// An empty replacement counts as none. The reference is either to the map's text or to the
// caller's own name, so it must not outlive that name or a change to the replacements.
const std::string& cGameState::cursorFor(const std::string& name) const {
    auto it = cursorReplacements.find(name);
    return it != cursorReplacements.end() && !it->second.empty() ? it->second : name;
}

// Applies any replacement before selecting, and does nothing while no cursor exists.
void cGameState::selectCursor(const std::string& name) const {
    if (cCursor* cursor = cCursor::existing()) cursor->select(NameId(cursorFor(name)));
}

namespace {
// Built on first use from the constant, so it is ready even if another static's constructor asks
// for it. The setting is shared by all states and lasts for the run.
std::u16string& cheatProfileSetting() {
    static std::u16string name = cGameState::kCheatProfileName;
    return name;
}
}  // namespace

// Returns a reference to the setting itself, so a caller that keeps it sees later changes made by
// setCheatProfileName.
const std::u16string& cGameState::cheatProfileName() { return cheatProfileSetting(); }
void cGameState::setCheatProfileName(const std::u16string& name) { cheatProfileSetting() = name; }
