// The location timer set: due order, looping, disabled timers re-armed, the limit of 16, remaining
// time kept across a stop, and the stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cTimerSet.h"

namespace {

// Checks cTimerSet by moving its clock by hand, so each due time can be worked out from the ticks
// alone. A test creates timers, arms them with restart, advances the set with tick and then
// compares the names on the due list. That list has to be emptied between ticks, which drain does.
// The later tests write a set to bytes, read it back into another one and feed read with damaged
// bytes.
struct TimerSetUp {
    const char* name;
    float duration;
    bool loop;
    bool enabled;
};

struct TickCase {
    const char* what;
    std::vector<TimerSetUp> timers;
    // The test loop reads ticks and fired with the same index, so both need the same length.
    std::vector<float> ticks;
    // Names that came due in each tick, joined by spaces.
    std::vector<std::string> fired;
};

// Joins the names in list order, so a comparison checks the order as well as the names. Clearing
// the list keeps one tick's names out of the next check; an empty string means nothing came due.
std::string drain(cTimerSet& set) {
    std::string names;
    for (const TimerRecord& t : set.dueList()) names += (names.empty() ? "" : " ") + t.name;
    set.dueList().clear();
    return names;
}

TEST(TimerSet, FiresInDueOrderLoopsAndReArmsDisabledTimers) {
    const std::vector<TickCase> cases = {
        {"one plain timer fires once, 1.5 s later", {{"a", 1.5f, false, true}}, {1.0f, 0.5f, 5.0f}, {"", "a", ""}},
        {"a looping timer keeps its period", {{"a", 1.5f, true, true}}, {1.5f, 1.0f, 0.5f, 1.5f}, {"a", "", "a", "a"}},
        {"two timers in one tick come in due order",
         {{"late", 2.0f, false, true}, {"early", 1.0f, false, true}},
         {3.0f},
         {"early late"}},
        {"equal due times keep the order they were added in",
         {{"first", 1.0f, false, true}, {"second", 1.0f, false, true}},
         {1.0f},
         {"first second"}},
        {"a disabled timer never fires and stays in the set", {{"off", 1.0f, false, false}}, {1.0f, 1.0f}, {"", ""}},
        {"a zero-length looping timer comes due on every tick", {{"z", 0.0f, true, true}}, {0.1f, 0.1f}, {"z", "z"}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.what);
        cTimerSet set;
        for (const TimerSetUp& timer : c.timers) {
            ASSERT_TRUE(set.create(timer.name, timer.duration));
            TimerRecord* t = set.find(timer.name);
            t->loop = timer.loop;
            t->enabled = timer.enabled;
            set.restart(timer.name);
        }
        // For the looping case the clock reads 1.5, 2.5, 3.0 and 4.5 after the four ticks; with a
        // period of 1.5 the timer is due at 1.5, 3.0 and 4.5, so only the second tick stays empty.
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            set.tick(c.ticks[i]);
            EXPECT_EQ(drain(set), c.fired[i]) << "tick " << i;
        }
    }
}

TEST(TimerSet, DisabledTimerEnabledLaterFiresAtItsNextDueTimeNotAtOnce) {
    cTimerSet set;
    ASSERT_TRUE(set.create("t", 1.0f));
    set.restart("t");
    set.tick(1.0f);  // due but disabled: re-armed to clock 2
    EXPECT_EQ(drain(set), "");
    set.find("t")->enabled = true;
    // The clock is now 1.5, short of the new due time; the next half second reaches 2.
    set.tick(0.5f);
    EXPECT_EQ(drain(set), "");
    set.tick(0.5f);
    EXPECT_EQ(drain(set), "t");
}

TEST(TimerSet, HoldsAtMostSixteenAndRefusesAnExistingName) {
    cTimerSet set;
    ASSERT_TRUE(set.create("same", 7.0f));
    EXPECT_FALSE(set.create("same", 1.0f));
    // The refused create must leave the existing record as it was, not overwrite its duration.
    EXPECT_EQ(set.find("same")->duration, 7.0f);
    // "same" already holds one place, so t1 to t15 fill the other fifteen.
    for (int i = 1; i < 16; ++i) EXPECT_TRUE(set.create("t" + std::to_string(i), 1.0f)) << i;
    EXPECT_FALSE(set.create("t16", 1.0f));
    EXPECT_EQ(set.size(), 16u);
    EXPECT_TRUE(set.remove("t3"));
    EXPECT_FALSE(set.remove("t3"));
    // The place freed by t3 lets in the name that was refused when the set was full.
    EXPECT_TRUE(set.create("t16", 1.0f));
}

TEST(TimerSet, CopiesAndMovesKeepTheirOwnIndex) {
    cTimerSet original;
    ASSERT_TRUE(original.create("a", 1.0f));
    ASSERT_TRUE(original.create("b", 2.0f));
    cTimerSet copy(original);
    // Removing "a" here must not disturb lookups in the original, and "b" must still be found in
    // the copy afterwards.
    EXPECT_TRUE(copy.remove("a"));
    copy.find("b")->duration = 9.0f;
    ASSERT_NE(original.find("a"), nullptr);
    EXPECT_EQ(original.find("b")->duration, 2.0f);
    cTimerSet moved(std::move(copy));
    ASSERT_NE(moved.find("b"), nullptr);
    EXPECT_EQ(moved.find("b")->duration, 9.0f);
    EXPECT_TRUE(moved.remove("b"));
    EXPECT_EQ(moved.size(), 0u);
}

TEST(TimerSet, NormalizeKeepsTheRemainingTimeAcrossAStop) {
    cTimerSet set;
    ASSERT_TRUE(set.create("t", 3.0f));
    set.find("t")->enabled = true;
    set.restart("t");
    set.tick(1.0f);
    set.normalize();  // the location stopped with 2 s left
    // The due time moves back with the clock: due at 3 with the clock at 1 becomes due at 2 with
    // the clock at 0, which the ticks of 1.5 and 0.5 reach.
    EXPECT_EQ(set.clock(), 0.0f);
    set.tick(1.5f);
    EXPECT_EQ(drain(set), "");
    set.tick(0.5f);
    EXPECT_EQ(drain(set), "t");
}

TEST(TimerSet, StoredFormKeepsEveryFieldButTheDueTime) {
    cTimerSet set;
    ASSERT_TRUE(set.create("plain", 5.0f));
    ASSERT_TRUE(set.create("looped", 4.0f));
    ASSERT_TRUE(set.create("off", 3.0f));
    set.find("plain")->enabled = true;
    set.find("plain")->function = "on_plain";
    set.find("looped")->enabled = true;
    set.find("looped")->loop = true;
    for (const char* name : {"plain", "looped", "off"}) set.restart(name);
    // Nothing is due yet, but the tick sorts the timers by due time: off at 3, looped at 4, plain
    // at 5.
    set.tick(1.0f);
    set.setActive(false);

    cByteWriter out;
    // The sizes add up to 9 bytes of header, 14 fixed bytes for each of three timers and 22
    // characters of text, 73 in all.
    set.write(out);
    // active, clock, count, then name, function, duration, enabled, loop per timer
    ASSERT_EQ(out.size(), 1u + 4 + 4 + 3 * (4 + 4 + 4 + 1 + 1) + 5 + 6 + 3 + 8);
    EXPECT_EQ(out.data()[0], 0);

    cTimerSet back;
    cByteReader in(out.data());
    bool hadTimers = false;
    ASSERT_TRUE(back.read(in, &hadTimers));
    EXPECT_TRUE(hadTimers);
    EXPECT_EQ(in.left(), 0u);
    EXPECT_FALSE(back.active());
    EXPECT_EQ(back.clock(), 0.0f);
    ASSERT_EQ(back.size(), 3u);
    const TimerRecord* plain = back.find("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->function, "on_plain");
    EXPECT_EQ(plain->duration, 5.0f);
    EXPECT_TRUE(plain->enabled);
    EXPECT_FALSE(plain->loop);
    EXPECT_TRUE(back.find("looped")->loop);
    EXPECT_FALSE(back.find("off")->enabled);

    // The stored form has no due time: after a reload each enabled timer comes due at the first
    // tick, the looping one then keeps its period and the disabled one is re-armed.
    back.setActive(true);
    back.normalize();
    back.tick(0.01f);
    EXPECT_EQ(drain(back), "looped plain");  // stored in the sorted order of the last tick
    back.tick(3.5f);
    EXPECT_EQ(drain(back), "");
    // The clock passes 4 here, one period after the looping timer first fired; the plain timer
    // does not come back.
    back.tick(0.5f);
    EXPECT_EQ(drain(back), "looped");
}

TEST(TimerSet, DamagedStoredFormIsRejectedAndLeavesAnEmptySet) {
    const auto timerBytes = [](cByteWriter& w, const char* name) {
        w.string(name).string("f").floatle(1.0f).u8le(1).u8le(0);
    };
    struct Case {
        const char* what;
        // Kept apart from names so that the header can claim more timers than the bytes hold.
        u32 count;
        std::vector<const char*> names;
        u8 active;
    };
    const std::vector<Case> cases = {
        {"seventeen timers", 17, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"}, 1},
        {"a count far beyond the bytes", 0xFFFFFFFFu, {"a"}, 1},
        {"a repeated name", 2, {"a", "a"}, 1},
        {"an active byte that is not a bool", 1, {"a"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cByteWriter w;
        w.u8le(c.active).floatle(0.0f).u32le(c.count);
        for (const char* name : c.names) timerBytes(w, name);
        cTimerSet set;
        // An earlier timer shows that a failed read also drops what the set held before.
        ASSERT_TRUE(set.create("old", 1.0f));
        cByteReader in(w.data());
        EXPECT_FALSE(set.read(in));
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(set.size(), 0u);
    }
}

}  // namespace
