// Interning, reverse lookup and the name path types.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/cNameRegistry.h"

namespace {
// The reverse lookup gives an empty string both for an unknown id and for the interned empty text,
// so a check that must tell them apart has to look at the id itself.
std::string text(NameId id) { return id.toString(); }
}  // namespace

TEST(Names, NewTextsGetTheNextIdsAndKeepThem) {
    cNameRegistry* reg = cNameRegistry::instance();
    // The registry is one shared instance that may already hold names, so the checks count from
    // this value instead of from zero.
    const u32 before = reg->count();
    // Declarators are initialised from left to right, which makes the order of the two new ids
    // certain. Both texts must be new to the registry.
    NameId a("names-test-first"), b("names-test-second");
    EXPECT_EQ(a.value(), before + 1);
    EXPECT_EQ(b.value(), before + 2);
    EXPECT_EQ(NameId("names-test-first"), a);
    EXPECT_EQ(reg->count(), before + 2);
}

TEST(Names, CaseMattersAndTheEmptyTextIsAName) {
    EXPECT_NE(NameId("Door"), NameId("door"));
    const NameId empty("");
    // A non-zero id keeps the interned empty text apart from id 0, although both convert to an
    // empty string.
    EXPECT_NE(empty.value(), 0u);
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty, NameId(std::string()));
    EXPECT_EQ(text(empty), "");
}

TEST(Names, ReverseLookupOfUnknownIdsIsEmpty) {
    const u32 last = cNameRegistry::instance()->count();
    // Ids are handed out without gaps, so last + 1 has not been given to a text yet. The other two
    // are the extremes of the range.
    for (u32 id : {0u, 0xFFFFFFFFu, last + 1}) EXPECT_EQ(text(NameId::fromValue(id)), "") << id;
    EXPECT_EQ(text(NameId("lamp")), "lamp");
}

TEST(Names, FindEntryDoesNotIntern) {
    // Taking the count first exposes a lookup that adds an entry. The text looked up must not be
    // interned elsewhere, or the next check fails.
    const u32 before = cNameRegistry::instance()->count();
    EXPECT_FALSE(cNameRegistry::instance()->findEntry("names-test-never-interned").has_value());
    EXPECT_EQ(cNameRegistry::instance()->count(), before);
    const NameId id("names-test-known");
    EXPECT_EQ(cNameRegistry::instance()->findEntry("names-test-known"), id);
}

TEST(Names, ConcurrentInterningGivesOneIdPerText) {
    constexpr int kThreads = 8, kNames = 2000;
    // The vectors get their full size before the threads start, and each thread writes only to its
    // own row, so the registry is the contended state under test.
    std::vector<std::vector<u32>> ids(kThreads, std::vector<u32>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids] {
            for (int i = 0; i < kNames; ++i) ids[t][i] = NameId("concurrent-" + std::to_string(i)).value();
        });
    }
    // The ids may be read only after every thread has been joined.
    for (auto& th : threads) th.join();
    std::set<u32> distinct;
    for (int i = 0; i < kNames; ++i) {
        // The loop shows that all threads got one id for a text. The set shows the converse,
        // because two texts sharing an id would leave fewer than 2000 distinct values.
        for (int t = 1; t < kThreads; ++t) ASSERT_EQ(ids[t][i], ids[0][i]);
        distinct.insert(ids[0][i]);
        EXPECT_EQ(text(NameId::fromValue(ids[0][i])), "concurrent-" + std::to_string(i));
    }
    EXPECT_EQ(distinct.size(), size_t(kNames));
}

TEST(NamePath, ParsesSectionGroupAndKey) {
    // Parts are assigned from the right: the last is the key, the one before it the group, and
    // what remains is the section, so x\y\b\c has the section x\y. An absent part becomes
    // "default", whereas a part that is present but empty stays empty, as the group of \c does.
    struct Case {
        const char* text;
        const char* section;
        const char* group;
        const char* key;
    } cases[] = {
        {"a\\b\\c", "a", "b", "c"},
        {"b\\c", "default", "b", "c"},
        {"c", "default", "default", "c"},
        {"x\\y\\b\\c", "x\\y", "b", "c"},
        {"a\\b\\", "a", "b", ""},
        {"\\c", "default", "", "c"},
        {"ispy\\texts\\count", "ispy", "texts", "count"},
        {"default_player", "default", "default", "default_player"},
    };
    for (const Case& c : cases) {
        NamePath p;
        EXPECT_FALSE(p.key.isValid());
        p.parse(c.text);
        EXPECT_EQ(text(p.section), c.section) << c.text;
        EXPECT_EQ(text(p.group), c.group) << c.text;
        EXPECT_EQ(text(p.key), c.key) << c.text;
    }
    // Output writes the filled-in defaults too, so a short path does not come back in its original
    // form.
    EXPECT_EQ(NamePath("c").toString(), "default\\default\\c");
    EXPECT_EQ(NamePath("x\\y\\b\\c").toString(), "x\\y\\b\\c");
}

// This path is consumed from the left, unlike NamePath. The head is an interned name, the rest
// stays plain text, and tail() splits that rest again.
TEST(ObjectPath, WalksOnePartAtATime) {
    ObjectPath p("a\\b\\c");
    EXPECT_EQ(text(p.head), "a");
    EXPECT_EQ(p.rest, "b\\c");
    p = p.tail();
    EXPECT_EQ(text(p.head), "b");
    EXPECT_EQ(p.rest, "c");
    p = p.tail();
    EXPECT_EQ(text(p.head), "c");
    EXPECT_EQ(p.rest, "");
    // Stepping past the last part gives an invalid head instead of an error, so a walk can use
    // that as its end condition.
    p = p.tail();
    EXPECT_FALSE(p.head.isValid());
    EXPECT_EQ(p.rest, "");

    // A trailing separator adds no empty last part: the path behaves like a plain "a".
    ObjectPath trailing("a\\");
    EXPECT_EQ(text(trailing.head), "a");
    EXPECT_TRUE(trailing.rest.empty());
    EXPECT_FALSE(trailing.tail().head.isValid());
}

TEST(Names, ObjectTypeIdIsTheIdOfObject) { EXPECT_EQ(objectTypeId(), NameId("object")); }

TEST(Names, RollBackForgetsOnlyTheEntriesAfterTheMark) {
    cNameRegistry* reg = cNameRegistry::instance();
    // Interned before the mark is taken, so its id is at or below the mark and must survive.
    const NameId kept("names-rollback-kept");
    const u32 mark = reg->count();
    // Enough entries to grow the table several times, with texts too long for the small-string buffer.
    std::vector<NameId> later;
    for (int i = 0; i < 20000; ++i) later.emplace_back("names-rollback-later-" + std::string(40, 'x') + std::to_string(i));
    // The count grows by exactly 20000 only if each text was new, which the lookups after the
    // rollback rely on.
    ASSERT_EQ(reg->count(), mark + 20000);

    reg->rollBackTo(mark);
    EXPECT_EQ(reg->count(), mark);
    EXPECT_EQ(reg->findEntry("names-rollback-kept"), kept);
    // Interning a surviving text must find its old entry and not append a second one.
    EXPECT_EQ(NameId("names-rollback-kept"), kept);
    EXPECT_EQ(reg->findText(kept.value()), "names-rollback-kept");
    for (int i : {0, 1, 19999}) {
        const std::string text = "names-rollback-later-" + std::string(40, 'x') + std::to_string(i);
        EXPECT_FALSE(reg->findEntry(text).has_value()) << i;
    }
    // The NameId object still carries its number after the rollback, but the number has no text
    // now. Such ids must not be kept, since the same number is later given to another text.
    EXPECT_EQ(reg->findText(later.back().value()), "");
    // Every entry from before the mark is still found under its own id.
    for (u32 id = 1; id <= mark; ++id) {
        const std::string& text = reg->findText(id);
        EXPECT_EQ(reg->findEntry(text), NameId::fromValue(id)) << id;
    }
    // Ids after the mark are handed out again, and a mark at or past the count changes nothing.
    EXPECT_EQ(NameId("names-rollback-again").value(), mark + 1);
    reg->rollBackTo(reg->count());
    EXPECT_EQ(reg->findEntry("names-rollback-again"), NameId::fromValue(mark + 1));
    // Removes the entry added above, leaving the registry at the mark.
    reg->rollBackTo(mark);
}
