// The game state's slot body: the layout of a fresh body, a filled state written and read back, a
// body cut short or damaged is refused and changes nothing, reset keeps what survives a new game,
// and the location snapshot's record edits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/cGameState.h"

namespace {

// Checks the game state by turning whole states into bytes and comparing the byte vectors, so that
// one comparison covers each field the body holds. A filled state and a small, valid object
// snapshot serve as the sound starting point; the refusal tests cut or alter them and expect the
// reader to fail and leave its target as it was. The later tests leave the body aside and call the
// hint, item, cursor, achievement and snapshot edits directly. The last one can save some of the
// same bodies as files.
std::vector<u8> bodyOf(const cGameState& state) {
    cByteWriter out;
    state.write(out);
    return out.data();
}

// root with children A and zoomer; zoomer holds B; A holds C.
ObjectStateTables sampleTables() {
    ObjectStateTables t;
    // Records refer to these names by index. Records 3 and 4 carry names 4 and 3, so mixing up
    // record and name indexes gives a wrong tree.
    t.names = {"room", "A", "zoomer", "B", "C"};
    t.animations = {"idle"};
    t.records.resize(5);
    // Child ranges are record indexes with the end left out: the root's 1 to 3 covers records 1
    // and 2, and a leaf has both ends equal, as in 5 to 5.
    const auto set = [&t](u32 i, i32 name, u32 first, u32 end, u32 flags) {
        t.records[i].name = name;
        t.records[i].firstChild = first;
        t.records[i].endChild = end;
        t.records[i].flags = flags;
    };
    set(0, 0, 1, 3, 5);
    set(1, 1, 3, 4, 5);  // A -> C
    set(2, 2, 4, 5, 5);  // zoomer -> B
    set(3, 4, 5, 5, 1);  // C
    set(4, 3, 5, 5, 4);  // B
    t.records[1].motionAnimation = 0;
    t.records[1].motionPlaying = 4;
    t.records[1].motionTime = 0.25f;
    return t;
}

// Encoding does not check the tables, which lets the tests below produce damaged snapshots and
// leaves the refusal to the reader.
std::vector<u8> snapshotBytes(const ObjectStateTables& tables) {
    cByteWriter out;
    tables.encode(out);
    return out.data();
}

// Returns nothing because it uses ASSERT; if that fails, the rest stays unfilled and the calling
// test goes on.
void fill(cGameState& s) {
    cLocationState& hall = *s.locationState(NameId("hall"));
    hall.onClick = "hall_click";
    hall.musicTrack = "theme";
    hall.animationSequence = {"open", "close"};
    hall.ambientSounds = {"wind"};
    hall.delay = 2.5f;
    hall.exitLock = true;
    hall.objectStates = snapshotBytes(sampleTables());
    ASSERT_TRUE(hall.timers.create("bell", 1.5f));
    hall.timers.find("bell")->function = "ring";
    hall.timers.find("bell")->enabled = true;
    // Asking for an unknown location creates it with default values. The hall reference is not
    // used after this insertion, so it does not matter whether it stays valid.
    s.locationState(NameId("cellar"));
    s.dialogQueue = {{"hall", "greeting"}};
    s.hiddenObjectsChanged = false;
    s.comicsPages = {"page1"};
    cIspyState& ispy = s.hiddenObjectScenes["hall"];
    ispy.itemPaths = {"a\\b"};
    ispy.foundItems = {"b"};
    ispy.field = "field";
    ispy.elapsed = 12.5f;
    ispy.collectEffect = "sparkle";
    s.gameEvents = {{"on_change_item", "hall.changed"}};
    s.interactionRoots[NameId("hall")] = {"door", "window"};
    s.specialPanelModes = {{"dark", true}};
    s.hints["hall"] = {{3, 5, 1, "key", "door", 2}};
    // The highest 32-bit value shows that the second number survives as unsigned.
    s.arcadeResults["match"] = {7, 0xFFFFFFFFu};
    s.pendingMovie = "intro";
    s.restartRequested = true;
    s.itemsAcquiredPending = true;
    s.diaryPages = {"d1", "d2"};
    s.foundSkulls = {"skull1"};
    s.newSkulls = {"skull1"};
    // A negative count, so that a lost sign would show.
    s.itemCounts = {{"coin", -3}};
    s.diaryBackgrounds = {{"left", "right"}};
    s.diaryPageIndex = 4;
    s.specialHandlers = {"h"};
    s.messages = {"msg"};
    s.cursorReplacements = {{"hand", "key_hand"}};
    s.earnedAchievements = {"first"};
    // The check mark does not fit in 8 bits, so the text survives only if whole 16-bit units are
    // stored.
    s.achievementProgress = {{"first", u"\u00e9t\u00e9 \u2713", 0.5f}};
    s.unseenAchievements = {"first"};
    s.achievementPopups = {"first"};
    s.mapButtonVisible = true;
    s.mapButtonEnabled = true;
    s.mapBackground = "region_2";
    s.mapPlaces = {"hall"};
    s.newMapPlaces = {"cellar"};
    s.disabledMapPlaces = {"attic"};
    s.inventory = {{"key", 1}, {"coin", 12}};
    s.variables[NameId("global")] = {{"door", "open"}, {"count", "3"}};
    s.variables[NameId("hall")] = {{"lamp", ""}};
    s.spareTextPairs = {{"x", "y"}};
    // True in a fresh state, like hintButtonShown, hiddenObjectsChanged and guideAtChapterList.
    // Setting them to false shows that they are really read back, and lets the reset test tell a
    // restored value from a kept one.
    s.panelShown = false;
    s.hintButtonShown = false;
    s.bonusMax = 10;
    s.bonusFound = 2;
    s.difficulty = 1;
    s.extrasNoticeShown = true;
    s.guideAtChapterList = false;
    s.guideChapter = 3;
    s.pendingMessageBox = {"title", "text", true};
    s.currentLocationName = "hall";
    s.previousLocationName = "cellar";
    s.hintClock = 0.75f;
    s.savedHintClock = 0.25f;
}

// The expected bytes are put together by hand, in order and width, so a field that is added, moved
// or resized in the body must be changed here too.
TEST(GameState, FreshBodyHasTheExactLayout) {
    cGameState state;
    cByteWriter e;
    e.u32le(0).u32le(0).u32le(0);            // location states, dialogs, hidden-object scenes
    e.u8le(1);                               // hidden objects changed
    e.u32le(0).u32le(0).u32le(0);            // comics pages, game events, interaction roots
    e.u32le(0).u32le(0).u32le(0);            // inventory, variables, spare pairs
    e.u32le(0).floatle(0).floatle(0);        // current location, hint clocks
    e.u32le(0);                              // hints
    e.u8le(1).u32le(0).u32le(0).u8le(1).u8le(0);  // panel, previous location, movie, hint button, restart
    e.u32le(0).u32le(0).u32le(0);            // diary pages, page index, backgrounds
    e.u32le(0).u32le(0).u32le(0).u32le(0);   // bonus max and found, item counts, panel modes
    // Difficulty starts at -1, which as 32 bits is 0xFFFFFFFF.
    e.u32le(0xFFFFFFFFu).u32le(0);           // difficulty, special handlers
    e.u8le(0).u8le(1).u32le(0);              // extras notice, guide at list, guide chapter
    e.u32le(0).u32le(0).u8le(0);             // pending message box
    e.u32le(0).u32le(0).u32le(0).u32le(0);   // achievements earned, unseen, popups; messages
    e.u32le(0).u32le(0).u32le(0).u32le(0);   // arcade results, skulls found and new, progress
    e.u32le(0).u32le(0).u32le(0);            // map places, new, disabled
    e.u8le(0).u8le(0).string("region_1");    // map button visible, enabled; map background
    e.u32le(0).u8le(0);                      // cursor replacements, items acquired
    EXPECT_EQ(bodyOf(state), e.data());

    cGameState back;
    // Differs from the default, so the comparison passes only if reading really replaces the
    // value.
    back.mapBackground = "elsewhere";
    cByteReader in(e.data());
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(bodyOf(back), e.data());
}

TEST(GameState, FilledStateReadsBackWhole) {
    cGameState state;
    fill(state);
    const std::vector<u8> body = bodyOf(state);

    cGameState back;
    back.minigamePanel = "arcade";  // not in the body: stays
    cByteReader in(body);
    ASSERT_TRUE(back.read(in));
    // Nothing may be left over: the reader has to use up exactly what the writer produced.
    EXPECT_EQ(in.left(), 0u);
    EXPECT_EQ(bodyOf(back), body);
    EXPECT_EQ(back.minigamePanel, "arcade");
    // Equal bytes alone would not reveal a field that the writer leaves out, so some values are
    // also checked in the state itself.
    EXPECT_EQ(back.variables[NameId("global")]["door"], "open");
    EXPECT_EQ(back.achievementProgress.at(0).text, u"\u00e9t\u00e9 \u2713");
    EXPECT_EQ(back.arcadeResults["match"].second, 0xFFFFFFFFu);
    ASSERT_EQ(back.inventory.size(), 2u);
    EXPECT_EQ(back.inventory[1].count, 12);
    ASSERT_NE(back.locationStates.find(NameId("hall")), nullptr);
    ASSERT_NE(back.locationStates.find(NameId("cellar")), nullptr);
    const cLocationState& hall = *back.locationStates.find(NameId("hall"));
    EXPECT_EQ(hall.objectStates, snapshotBytes(sampleTables()));
    EXPECT_EQ(hall.delay, 2.5f);
    EXPECT_TRUE(hall.exitLock);
    ASSERT_NE(hall.timers.timers().size(), 0u);
    EXPECT_EQ(hall.timers.timers().front().function, "ring");
    // The second location was left at its defaults and must not pick up the 2.5 of the first.
    EXPECT_EQ(back.locationStates.find(NameId("cellar"))->delay, -1.0f);
}

TEST(GameState, BodyCutAtAnyLengthIsRefusedAndChangesNothing) {
    cGameState state;
    fill(state);
    const std::vector<u8> body = bodyOf(state);
    cGameState target;
    // The target gets content of its own, so both a partly taken over body and a cleared target
    // would differ from "before".
    target.bonusMax = 99;
    target.locationState(NameId("kept"));
    const std::vector<u8> before = bodyOf(target);
    // Stops one byte short of the full length, because the whole body is valid. The same target
    // serves for each length and must come through them unchanged.
    for (size_t length = 0; length < body.size(); ++length) {
        cByteReader in(body.data(), length);
        ASSERT_FALSE(target.read(in)) << length;
        ASSERT_EQ(bodyOf(target), before) << length;
    }
}

// A body holding one location state whose snapshot or timers are damaged.
std::vector<u8> bodyWithLocation(const std::vector<u8>& snapshot, u32 timerCount) {
    cGameState state;
    cLocationState& loc = *state.locationState(NameId("hall"));
    loc.objectStates = snapshot;
    cByteWriter out;
    state.write(out);
    // With 0 the body stays as written, so the same helper also makes the sound bodies.
    if (timerCount) {
        // location count, "hall", snapshot, 13 strings, 3 lists, 2 floats, exit lock, timer active
        // flag and clock, then the timer count
        const size_t countAt = 4 + 4 + 4 + 4 + snapshot.size() + 13 * 4 + 3 * 4 + 8 + 1 + 1 + 4;
        // With an empty snapshot the offset is 16 + 52 + 12 + 8 + 1 + 1 + 4 = 94. It holds only
        // while the strings and lists of this location are empty, at 4 bytes of length each, and
        // while the name has four letters.
        out.patchU32(countAt, timerCount);
    }
    return out.data();
}

TEST(GameState, DamagedCountsIndexesAndRangesAreRefused) {
    // Each damaged snapshot is the valid sample with one change, so a refusal can be put down to
    // that change.
    const auto tablesWith = [](auto change) {
        ObjectStateTables t = sampleTables();
        change(t);
        return snapshotBytes(t);
    };
    struct Case {
        // Compared word for word with the reader's own message, so rewording one there means
        // changing it here.
        const char* failure;
        std::vector<u8> body;
    };
    std::vector<u8> hugeCount = bodyOf(cGameState());
    // The body begins with the number of location states; this one promises far more entries than
    // the bytes behind it could hold.
    storeU32LE(hugeCount.data(), 0xFFFFFFF0u);
    std::vector<u8> hugeVariables;
    {
        cGameState s;
        s.variables[NameId("global")]["a"] = "b";
        // The offset patched below is 43: eight 4-byte counts, of which the last is the scope
        // count, one flag byte, 4 bytes of name length and the 6 letters of "global".
        hugeVariables = bodyOf(s);
        // scope count sits after 8 zero counts and a byte; the scope's variable count after "global"
        storeU32LE(hugeVariables.data() + 4 * 8 + 1 + 4 + 6, 0x7FFFFFFFu);
    }
    // The sample has five names, five records and one animation. Name index 5 and animation index
    // 1 are therefore the first ones outside, while a range end may be 5 but not 6.
    const std::vector<Case> cases = {
        {"location states", hugeCount},
        {"variables", hugeVariables},
        {"record name index outside the table",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) { t.records[3].name = 5; }), 0)},
        {"record name index outside the table", bodyWithLocation(tablesWith([](ObjectStateTables& t) { t.records[3].name = -1; }), 0)},
        {"record animation index outside the table",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) { t.records[1].renderAnimation = 1; }), 0)},
        {"record child range outside the records",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) { t.records[2].endChild = 6; }), 0)},
        {"record child range not after the record",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) {
             // The range 1 to 2 makes record 1 its own child, and a walk down the tree would never
             // end.
             t.records[1].firstChild = 1;
             t.records[1].endChild = 2;
         }), 0)},
        {"record claimed by two parents",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) {
             // The range 3 to 5 takes in record 3, which record 1 already holds with its range 3
             // to 4.
             t.records[2].firstChild = 3;
             t.records[2].endChild = 5;
         }), 0)},
        {"record child range outside the records",
         bodyWithLocation(tablesWith([](ObjectStateTables& t) {
             // The end lies before the start. This is reported with the same message as a range
             // past the last record.
             t.records[3].firstChild = 5;
             t.records[3].endChild = 4;
         }), 0)},
        {"timer count", bodyWithLocation({}, 17)},  // no timer bytes follow the count
    };
    // The same bodies undamaged read well, also when the child ranges do not follow record order.
    const std::vector<u8> childrenOutOfOrder = tablesWith([](ObjectStateTables& t) {
        // Record 1 now holds record 4, and record 2 holds record 3. Each child still comes after
        // its parent and has only one, so the tree is valid.
        t.records[1].firstChild = 4;  // A -> B
        t.records[1].endChild = 5;
        t.records[2].firstChild = 3;  // zoomer -> C
        t.records[2].endChild = 4;
    });
    // If these were refused, the cases below might fail for some reason other than their damage.
    for (std::vector<u8> sound : {bodyWithLocation(snapshotBytes(sampleTables()), 0), bodyWithLocation({}, 0),
                                  bodyWithLocation(childrenOutOfOrder, 0)}) {
        cGameState target;
        cByteReader in(sound);
        EXPECT_TRUE(target.read(in));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // Each body is read twice: directly, to get at the failure message, and then through the
        // state, to see that a refusal leaves it alone.
        GameStateMembers members;
        cByteReader probe(c.body);
        EXPECT_FALSE(readSlotBody(members, probe));
        EXPECT_STREQ(probe.failure(), c.failure);
        cGameState target;
        // Neither the fresh value of -1 nor anything the bodies hold, so a reset and a partial
        // read would both show.
        target.difficulty = 2;
        cByteReader in(c.body);
        EXPECT_FALSE(target.read(in));
        EXPECT_EQ(target.difficulty, 2);
        EXPECT_TRUE(target.locationStates.empty());
    }
}

TEST(GameState, SnapshotNestedTooDeeplyIsRefused) {
    for (u32 depth : {ObjectStateTables::kMaxDepth, ObjectStateTables::kMaxDepth + 1}) {
        ObjectStateTables t;
        t.names = {"n"};
        // A single chain: each record has the next one as its only child. For a depth of 2 there
        // are three records with the ranges 1 to 2, 2 to 3 and 3 to 3.
        t.records.resize(depth + 1);
        for (u32 i = 0; i < depth; ++i) {
            t.records[i].firstChild = i + 1;
            t.records[i].endChild = i + 2;
        }
        t.records[depth].firstChild = t.records[depth].endChild = depth + 1;
        const std::vector<u8> bytes = snapshotBytes(t);
        cByteReader in(bytes);
        ObjectStateTables back;
        // The root counts as depth 0, so a chain of kMaxDepth steps below it is still read and one
        // step more is refused.
        EXPECT_EQ(back.decode(in), depth <= ObjectStateTables::kMaxDepth) << depth;
    }
}

TEST(GameState, ResetKeepsWhatSurvivesANewGame) {
    cGameState state;
    fill(state);
    state.reset();
    EXPECT_TRUE(state.locationStates.empty());
    EXPECT_TRUE(state.variables.empty());
    EXPECT_TRUE(state.inventory.empty());
    // From here to the map background the values must be back at those of a fresh state, not at
    // those set by fill.
    EXPECT_EQ(state.difficulty, -1);
    EXPECT_TRUE(state.panelShown);
    EXPECT_TRUE(state.hintButtonShown);
    EXPECT_TRUE(state.hiddenObjectsChanged);
    EXPECT_EQ(state.mapBackground, "region_1");
    // The values from here on are the ones fill stored, and a new game must not lose them.
    EXPECT_EQ(state.earnedAchievements, std::vector<std::string>{"first"});
    EXPECT_EQ(state.foundSkulls, std::vector<std::string>{"skull1"});
    EXPECT_EQ(state.arcadeResults.size(), 1u);
    EXPECT_EQ(state.cursorReplacements.size(), 1u);
    EXPECT_FALSE(state.guideAtChapterList);
    EXPECT_EQ(state.guideChapter, 3);
    EXPECT_TRUE(state.pendingMessageBox.yesNo);
    EXPECT_EQ(state.previousLocationName, "cellar");
}

TEST(GameState, HintEntriesRefuseRepeatedIdsAndUnknownKinds) {
    cGameState state;
    EXPECT_TRUE(state.addHint("hall", "use", 3, "key", "door", 2));
    // Refused for the id alone; the other kind and item do not make it a new entry.
    EXPECT_FALSE(state.addHint("hall", "pick", 3, "coin", "", 0));
    EXPECT_TRUE(state.addHint("hall", "loc", 4, "", "cellar", 0));
    // Kind names are matched with their case. A refused entry is not stored, hence the size of 2
    // below.
    EXPECT_FALSE(state.addHint("hall", "Pick", 5, "coin", "", 0));
    ASSERT_EQ(state.hints["hall"].size(), 2u);
    EXPECT_EQ(state.hints["hall"][0].kind, 1);
    EXPECT_EQ(state.hints["hall"][1].kind, 4);
    // The caller gives no result kind; a new entry starts with 5.
    EXPECT_EQ(state.hints["hall"][1].resultKind, 5);
    EXPECT_TRUE(state.removeHint("hall", 3));
    EXPECT_FALSE(state.removeHint("hall", 3));
    EXPECT_FALSE(state.removeHint("attic", 4));
}

TEST(GameState, HintSearchFollowsOpenAndLocEntries) {
    struct Entry {
        const char* location;
        const char* kind;
        const char* target;
        int count;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        int keys;  // inventory count of "key"
        // Found and doable are separate answers: a chain of loc entries is found, yet there is
        // nothing to do in the place itself.
        bool found;
        int resultKind;
        const char* target;
        bool doable;
    };
    // The order of entries does not decide: the pick wins although the open entry was added first.
    // An open entry reports the place next door, B with kind 3, while loc entries are followed to
    // the end and report C with kind 4, not B. Two places that point at each other must not keep
    // the search going round.
    const std::vector<Case> cases = {
        {"a pick comes first", {{"A", "open", "B", 0}, {"A", "pick", "", 0}}, 0, true, 0, "", true},
        {"a use needing 2 keys is doable with 2", {{"A", "use", "key", 2}}, 2, true, 1, "key", true},
        {"and not with 1", {{"A", "use", "key", 2}}, 1, false, 5, "", false},
        {"a use_loc after an undoable use", {{"A", "use", "key", 2}, {"A", "use_loc", "door", 0}}, 0, true, 2, "door",
         true},
        {"open entries pointing at each other end", {{"A", "open", "B", 0}, {"B", "open", "A", 0}}, 0, false, 5, "",
         false},
        {"a chain of loc entries reports the deepest place",
         {{"A", "loc", "B", 0}, {"B", "loc", "C", 0}, {"C", "pick", "", 0}},
         0,
         true,
         4,
         "C",
         false},
        {"an open entry to a place with a pick", {{"A", "open", "B", 0}, {"B", "pick", "", 0}}, 0, true, 3, "B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGameState state;
        int id = 0;
        // Ids count up from 1 in each case, because a repeated one would be refused.
        for (const Entry& e : c.entries) ASSERT_TRUE(state.addHint(e.location, e.kind, ++id, "obj", e.target, e.count));
        if (c.keys) state.inventory.push_back({"key", c.keys});
        HintEntry out;
        EXPECT_EQ(state.findHint("A", out, nullptr), c.found);
        // Without a hit the entry is not looked at, so the result kind and target of those rows
        // play no part.
        if (c.found) {
            EXPECT_EQ(out.resultKind, c.resultKind);
            EXPECT_EQ(out.target, c.target);
        }
        EXPECT_EQ(state.hasDoableHint("A"), c.doable);
    }
}

TEST(GameState, ItemCountChanges) {
    struct Case {
        const char* what;
        bool add;
        int argument;
        bool existingOnly;
        // A list rather than a number, to tell an absent item (empty) from one that is present
        // with a count of 0.
        std::vector<int> before;  // the count of "key" when present
        std::vector<int> after;
    };
    // A plain add of -5 to 2 stops at 0 and keeps the entry, but existing-only set to 0 removes
    // it. An existing-only add with a negative delta also removes it, whatever is left: 5 - 1 does
    // not become 4.
    const std::vector<Case> cases = {
        {"set on an absent item appends it, count 0 included", false, 0, false, {}, {0}},
        {"set on a present item", false, 7, false, {2}, {7}},
        {"set existing-only on an absent item appends nothing", false, 7, true, {}, {}},
        {"set existing-only to 0 erases", false, 0, true, {2}, {}},
        {"add goes no lower than 0", true, -5, false, {2}, {0}},
        {"add existing-only with a negative delta erases even a count of 5", true, -1, true, {5}, {}},
        {"add existing-only with a positive delta", true, 3, true, {5}, {8}},
        {"add on an absent item appends the delta", true, 4, false, {}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGameState state;
        // A bystander whose count must stay 1 whatever happens to the key.
        state.inventory.push_back({"coin", 1});
        for (int n : c.before) state.inventory.push_back({"key", n});
        if (c.add)
            state.addItemCount("key", c.argument, c.existingOnly);
        else
            state.setItemCount("key", c.argument, c.existingOnly);
        // Collects each entry for the key, so a second one appended by mistake would show up.
        std::vector<int> after;
        for (const InventoryEntry& e : state.inventory)
            if (e.item == "key") after.push_back(e.count);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(state.itemCount("coin"), 1);
        EXPECT_EQ(state.itemCount("key"), c.after.empty() ? 0 : c.after[0]);
    }
}

TEST(GameState, CursorReplacementsAskForANonEmptyReplacement) {
    cGameState state;
    state.cursorReplacements = {{"hand", "key_hand"}, {"arrow", ""}};
    EXPECT_EQ(state.cursorFor("hand"), "key_hand");
    // An empty replacement counts as none, so the cursor keeps its own name, just like one that
    // has no entry.
    EXPECT_EQ(state.cursorFor("arrow"), "arrow");
    EXPECT_EQ(state.cursorFor("talk"), "talk");
}

TEST(GameState, AchievementIsEarnedOnce) {
    cGameState state;
    EXPECT_TRUE(state.addAchievement("first"));
    // The refused second call must also leave the three lists below with one entry each.
    EXPECT_FALSE(state.addAchievement("first"));
    EXPECT_EQ(state.earnedAchievements, std::vector<std::string>{"first"});
    EXPECT_EQ(state.unseenAchievements, std::vector<std::string>{"first"});
    EXPECT_EQ(state.achievementPopups, std::vector<std::string>{"first"});
}

TEST(GameState, LockIsReentrantAndCheatProfileIsExact) {
    cGameState state;
    std::lock_guard<std::recursive_mutex> outer(state.lock());
    EXPECT_TRUE(state.lock().try_lock());
    // Gives back only the hold taken by try_lock; the guard still has its own until the test ends.
    state.lock().unlock();
    state.setName(u"Pinwold");
    EXPECT_TRUE(state.isCheatProfile());
    state.setName(u"pinwold");
    EXPECT_FALSE(state.isCheatProfile());
}

TEST(LocationState, RecordEditsFollowPathsThroughZoomer) {
    struct Case {
        const char* path;
        bool visible;
        int record;  // the record whose visible bit changes, -1 for none
    };
    // The children of "zoomer" are looked up as if they belonged to its parent, so B is reached
    // from the root without naming "zoomer". C is reached only through A.
    const std::vector<Case> cases = {
        {"A", false, 1},
        {"A\\C", false, 3},
        {"B", true, 4},   // under "zoomer", found through it
        {"C", false, -1}, // not a child of the root
        {"zoomer", false, -1},  // "zoomer" passes through, never matches itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        cLocationState loc;
        loc.objectStates = snapshotBytes(sampleTables());
        loc.setObjectVisible(ObjectPath(c.path), c.visible);
        cByteReader in(loc.objectStates);
        ObjectStateTables after;
        ASSERT_TRUE(after.decode(in));
        ObjectStateTables expected = sampleTables();
        if (c.record >= 0) {
            u32& flags = expected.records[c.record].flags;
            flags = c.visible ? flags | ObjectRecord::kVisible : flags & ~ObjectRecord::kVisible;
        }
        // Comparing the whole snapshot also catches a change to another record. For the paths
        // without a match the bytes must be exactly the ones from before.
        EXPECT_EQ(loc.objectStates, snapshotBytes(expected));
    }
    cLocationState empty;
    // Without a snapshot the edit does nothing, and it must not create one.
    empty.setObjectEnabled(ObjectPath("A"), false);
    EXPECT_TRUE(empty.objectStates.empty());
}

// Writes the slot-body fuzz seeds when VELMOR_WRITE_SEEDS names a folder.
TEST(GameState, WritesFuzzSeedsOnRequest) {
    const char* folder = std::getenv("VELMOR_WRITE_SEEDS");
    // Skipping ends the test here, so an ordinary run writes no files.
    if (!folder) GTEST_SKIP() << "VELMOR_WRITE_SEEDS is not set";
    cGameState filled;
    fill(filled);
    // Two sound bodies and two that are refused, made by the same helpers as in the tests above.
    const std::vector<std::pair<const char*, std::vector<u8>>> seeds = {
        {"fresh.bin", bodyOf(cGameState())},
        {"filled.bin", bodyOf(filled)},
        {"bad_child_range.bin", bodyWithLocation([] {
             ObjectStateTables t = sampleTables();
             t.records[2].endChild = 6;
             return snapshotBytes(t);
         }(), 0)},
        {"too_many_timers.bin", bodyWithLocation({}, 17)},
    };
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        // Files of the same name are replaced. Binary mode keeps the bytes from being translated
        // as line ends.
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

}  // namespace
