// cGameState: all saved progress of the current player profile (location states, variables,
// inventory, hints, events, collectibles, flags and clocks), its reset, and the slot body it is
// written to and read from.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cNameRegistry.h"
#include "game/cIspyState.h"
#include "game/cLocationState.h"
#include "game/cProfileData.h"

struct HintEntry {
    i32 id = 0;
    i32 resultKind = 5;  // not saved
    i32 kind = 0;        // 0 pick, 1 use, 2 use_loc, 3 open, 4 loc
    std::string object;
    std::string target;
    i32 count = 0;
};

struct InventoryEntry {
    std::string item;
    i32 count = 0;
};

struct AchievementProgress {
    std::string id;
    std::u16string text;
    float value = 0.0f;
};

struct PendingMessageBox {
    std::string title;
    std::string message;
    bool yesNo = false;
};

using StringPair = std::pair<std::string, std::string>;

// The saved records of the locations, by name. Each record is held by shared ownership, and every
// accessor hands out a share: a location takes its own while it is built and open, and whoever keeps
// a record across anything that can run a script (a stop, a close, a game event, a window's show, a
// script call) keeps it alive as long as it holds it. So dropping a record here (a restart of the
// place, a new game's reset, a slot read over the state, the state's end) never frees it under a
// location, a close-up, a search, a minigame or a caller still working on it; they go on with a
// record that is no longer the game's, whose changes reach nothing of the game, and the next visit
// of the place finds the game's record, or a new one. A copy of the whole copies each record.
class LocationStateMap {
public:
    using Records = std::map<NameId, std::shared_ptr<cLocationState>>;
    using const_iterator = Records::const_iterator;

    LocationStateMap() = default;
    LocationStateMap(const LocationStateMap& other) { *this = other; }
    LocationStateMap& operator=(const LocationStateMap& other);
    LocationStateMap(LocationStateMap&&) noexcept = default;
    LocationStateMap& operator=(LocationStateMap&&) noexcept = default;

    // The record of that location, created empty on first use.
    std::shared_ptr<cLocationState> share(const NameId& name);
    // The record of that location, or null when there is none.
    std::shared_ptr<cLocationState> find(const NameId& name) const;
    // Adds a record read elsewhere; false when the location has one already.
    bool insert(const NameId& name, std::shared_ptr<cLocationState> record);

    size_t count(const NameId& name) const { return m_records.count(name); }
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    size_t erase(const NameId& name) { return m_records.erase(name); }
    void clear() { m_records.clear(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }

private:
    Records m_records;
};

// The members of a game state, apart from its lock and profile name, so that a body can be read
// whole into a separate copy and taken over only when it is sound.
struct GameStateMembers {
    LocationStateMap locationStates;
    std::deque<NameId> hintVisited;
    std::list<StringPair> dialogQueue;
    bool hiddenObjectsChanged = true;
    std::list<std::string> comicsPages;
    std::map<std::string, cIspyState> hiddenObjectScenes;
    std::map<std::string, std::string> gameEvents;
    std::map<NameId, std::vector<std::string>> interactionRoots;
    std::map<std::string, bool> specialPanelModes;
    std::string minigamePanel;
    std::map<std::string, std::vector<HintEntry>> hints;
    std::map<std::string, std::pair<u32, u32>> arcadeResults;
    std::string pendingMovie;
    bool restartRequested = false;
    bool itemsAcquiredPending = false;
    std::vector<std::string> diaryPages;
    std::vector<std::string> foundSkulls;
    std::vector<std::string> newSkulls;
    std::map<std::string, i32> itemCounts;
    std::vector<StringPair> diaryBackgrounds;
    u32 diaryPageIndex = 0;
    std::vector<std::string> specialHandlers;
    std::vector<std::string> messages;
    std::map<std::string, std::string> cursorReplacements;
    std::vector<std::string> earnedAchievements;
    std::vector<AchievementProgress> achievementProgress;
    std::vector<std::string> unseenAchievements;
    std::vector<std::string> achievementPopups;
    bool mapButtonVisible = false;
    bool mapButtonEnabled = false;
    std::string mapBackground;
    std::vector<std::string> mapPlaces;
    std::vector<std::string> newMapPlaces;
    std::vector<std::string> disabledMapPlaces;
    std::vector<InventoryEntry> inventory;
    std::map<NameId, std::map<std::string, std::string>> variables;
    std::vector<StringPair> spareTextPairs;
    bool panelShown = true;
    bool hintButtonShown = true;
    i32 bonusMax = 0;
    i32 bonusFound = 0;
    i32 difficulty = -1;
    bool extrasNoticeShown = false;
    bool guideAtChapterList = true;
    i32 guideChapter = 0;
    PendingMessageBox pendingMessageBox;
    std::string currentLocationName;
    std::string previousLocationName;
    float hintClock = 0.0f;
    float savedHintClock = 0.0f;
};

// The profile data of the game: the base gives it the game-state lock, the profile name and the
// slot file; the slot file holds the body below.
class cGameState : public cProfileData, public GameStateMembers {
public:
    // The profile name whose holder may use the cheat keys, by default; the data configuration can
    // change it or, with an empty name, switch the cheat profile off.
    static constexpr const char16_t* kCheatProfileName = u"Pinwold";
    static const std::u16string& cheatProfileName();
    static void setCheatProfileName(const std::u16string& name);
    static constexpr u32 kSaveBufferSize = 1048576;

    cGameState();
    ~cGameState() override;
    cGameState(const cGameState&) = delete;
    cGameState& operator=(const cGameState&) = delete;

    // The factory the profile manager is given: a new game state for the profile being selected.
    static cProfileData* create();

    // The one current game state, or null.
    static cGameState* current();
    // This object becomes the current game state.
    void onLoaded() override;
    void onSaved() override { onLoaded(); }

    // Back to the defaults of a new game; achievements, skulls, arcade results, cursor
    // replacements, the guide position, the pending message box and the previous location survive.
    void reset() override;

    // The slot file: write puts the body into the stream, once the current location (of the current
    // game state) has stored its objects into their records; read takes every byte left in the stream
    // as one body and gives false, leaving the state as it was, when the body is rejected.
    void write(cStream& stream) override;
    bool read(cStream& stream) override;

    // The slot body. write appends it to out; read takes a whole body and fills the members only
    // when every count, index and range in it checks out; otherwise it logs the fault, leaves the
    // members as they were and returns false.
    void write(cByteWriter& out) const;
    bool read(cByteReader& in);

    bool isCheatProfile() const override { return !cheatProfileName().empty() && name() == cheatProfileName(); }
    u32 saveBufferSize() const override { return kSaveBufferSize; }

    // The location's saved state, created empty on first use; the caller's share keeps it alive for
    // as long as it holds it.
    std::shared_ptr<cLocationState> locationState(NameId location) { return locationStates.share(location); }
    void forgetLocation(const std::string& name);

    // Adds a hint entry under the lock; false for an id the location has already and for a kind
    // other than "pick", "use", "use_loc", "open" and "loc".
    bool addHint(const std::string& location, const std::string& kind, int id, const std::string& object,
                 const std::string& target, int count);
    // Removes the location's entry with that id under the lock; false when there is none.
    bool removeHint(const std::string& location, int id);

    // The hint for a location: a "pick", a doable "use", a "use_loc", or the first "open" or "loc"
    // entry whose target location (entered once per search, tracked in visited, or in hintVisited
    // when that is null) has a hint; a chain of "loc" entries reports its deepest place. Sorts the
    // location's entries by kind.
    bool findHint(const std::string& location, HintEntry& out, std::deque<NameId>* visited);
    // Whether the location has a hint the player can act on there or behind an "open" entry.
    bool hasDoableHint(const std::string& location);

    // The count of the first inventory entry of that item; 0 when there is none.
    int itemCount(const std::string& item) const;
    // Set or add to the count of the first entry of the item (a negative sum becomes 0). Without
    // existingOnly an absent item is appended; with it, a count or delta of 0 or less erases the
    // entry found and nothing is appended.
    void setItemCount(const std::string& item, int count, bool existingOnly);
    void addItemCount(const std::string& item, int delta, bool existingOnly);

    // The cursor shown for name: its non-empty replacement, else name itself.
    const std::string& cursorFor(const std::string& name) const;
    // Selects cursorFor(name) on the cursor, when there is one.
    void selectCursor(const std::string& name) const;

    // Records an earned achievement as unseen and waiting for its popup; false when earned already.
    bool addAchievement(const std::string& id);
};

// The body reader and writer on their own, for a members copy.
void writeSlotBody(const GameStateMembers& state, cByteWriter& out);
bool readSlotBody(GameStateMembers& state, cByteReader& in);
