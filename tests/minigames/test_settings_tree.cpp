// The settings tree read from INI text (nesting, prototypes, reopened sections, failures) and the
// minigames' tuning lookups with their defaults, also through the "minigames" resource, whose
// texts that do not load are logged.
#include "app/cDataResource.h"
#include "minigames/MinigameSettings.h"
#include "minigames/cSettingsTree.h"
#include "support/LogCapture.h"
#include "support/ResourceTestKit.h"

namespace {

cIniTokenizer tokenize(const std::string& text) {
    cIniTokenizer tokens;
    tokens.tokenize(reinterpret_cast<const u8*>(text.data()), static_cast<u32>(text.size()));
    return tokens;
}

// Loads the text into the tree; returns the load's result.
bool loadText(cSettingsTree& tree, const std::string& text) { return tree.load(tokenize(text)); }

std::string valueAt(const cSettingsTree& tree, const std::vector<std::string>& path, const char* key) {
    const cSettingsNode* node = tree.resolve(path);
    if (!node) return "<no node>";
    const cSettingsValues::Entry* entry = node->values.find(NameId(key));
    return entry ? entry->text : "<no key>";
}

std::vector<std::string> keysOf(const cSettingsNode* node) {
    std::vector<std::string> keys;
    for (size_t index = 0; index < node->values.count(); ++index) keys.push_back(node->values.at(index).key.toString());
    return keys;
}

}  // namespace

TEST(SettingsTree, DottedHeadersNestNodesAndIntermediatePartsStartEmpty) {
    cSettingsTree tree;
    ASSERT_TRUE(loadText(tree, "[a.b.c]\nx = 1\n[a.b]\ny=2\n"));
    const cSettingsNode* a = tree.find(NameId("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->values.count(), 0u);
    EXPECT_EQ(a->parent, nullptr);
    const cSettingsNode* b = a->children.find(NameId("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(valueAt(tree, {"a", "b", "c"}, "x"), "1");
    EXPECT_EQ(tree.resolve({"a", "b", "c"})->parent, b);
    // The later header reopens the intermediate node b.
    EXPECT_EQ(valueAt(tree, {"a", "b"}, "y"), "2");
    EXPECT_EQ(tree.count(), 1u);
    EXPECT_EQ(tree.nodeCount(), 3u);
    EXPECT_EQ(tree.resolve({}), nullptr);
    EXPECT_EQ(tree.resolve({"a", "zz"}), nullptr);
}

TEST(SettingsTree, PrototypesCopyValuesOnlyWhenTheNodeIsMade) {
    struct Case {
        const char* text;
        std::vector<std::string> node;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        // b starts with a copy of a; its own line changes only the copy.
        {"[a]\nx = 1\n[b : a]\nx = 5\n", {"b"}, "x", "5"},
        {"[a]\nx = 1\n[b : a]\nx = 5\n", {"a"}, "x", "1"},
        {"[a]\nx = 1\ny = 2\n[b : a]\n", {"b"}, "y", "2"},
        // Later changes of the prototype do not reach the copy.
        {"[a]\nx = 1\n[b : a]\n[a]\nx = 9\n", {"b"}, "x", "1"},
        // A prototype that does not exist yet: no values; a is made later as an ordinary node.
        {"[b : a]\n[a]\nx = 1\n", {"b"}, "x", "<no key>"},
        {"[a : z]\nx = 3\n", {"a"}, "x", "3"},
        // A reopened node keeps its first prototype and ignores the new one.
        {"[p]\nx = 1\n[q]\nx = 2\n[b : p]\n[b : q]\n", {"b"}, "x", "1"},
        // A child made from a dotted path takes a prototype resolved from the root level.
        {"[base]\nspeed = 4\n[maze.link : base]\n", {"maze", "link"}, "speed", "4"},
        // Never its own parent.
        {"[a]\nx = 1\n[a.b : a]\n", {"a", "b"}, "x", "<no key>"},
        // Children of the prototype are not copied.
        {"[a.c]\nx = 1\n[b : a]\n", {"b", "c"}, "x", "<no node>"},
    };
    for (const Case& c : cases) {
        cSettingsTree tree;
        ASSERT_TRUE(loadText(tree, c.text)) << c.text;
        EXPECT_EQ(valueAt(tree, c.node, c.key), c.expected) << c.text;
    }
}

TEST(SettingsTree, ARepeatedHeaderAddsToTheNodeAndKeysKeepTheirFirstPlace) {
    cSettingsTree tree;
    ASSERT_TRUE(loadText(tree, "[a]\nx = 1\ny = 2\n[a]\nz = 3\nx = 4\n"));
    const cSettingsNode* a = tree.find(NameId("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(keysOf(a), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(valueAt(tree, {"a"}, "x"), "4");
    EXPECT_EQ(tree.nodeCount(), 1u);
}

TEST(SettingsTree, LoadFailuresStopAtTheFailingTokenAndKeepWhatLoaded) {
    struct Case {
        const char* text;
        size_t nodesAfter;
    };
    const Case cases[] = {
        {"x = 1\n[a]\n", 0},           // a key before the first header
        {"[a]\ny = 2\n[ : b]\n", 1},   // a header without a path
        {"[a]\n[]\nx = 1\n", 1},       // empty brackets
        {"[a]\n\tx = 1\n", 0},         // the tokenizer refuses a tab at a line's start: nothing loads
        {"[a]\nx = 1\n[b", 0},         // unterminated header
    };
    for (const Case& c : cases) {
        cSettingsTree tree;
        EXPECT_FALSE(loadText(tree, c.text)) << c.text;
        EXPECT_EQ(tree.nodeCount(), c.nodesAfter) << c.text;
    }
    cSettingsTree kept;
    EXPECT_FALSE(loadText(kept, "[a]\ny = 2\n[ : b]\n"));
    EXPECT_EQ(valueAt(kept, {"a"}, "y"), "2");
}

TEST(SettingsTree, ValuesMergeAddAndGetOrAddFollowTheirRules) {
    cSettingsValues values;
    EXPECT_TRUE(values.add(NameId("a"), "1"));
    EXPECT_FALSE(values.add(NameId("a"), "2"));
    EXPECT_EQ(values.find(NameId("a"))->text, "1");
    EXPECT_FALSE(values.contains(NameId("b")));
    EXPECT_EQ(values.getOrAdd(NameId("b")).text, "");
    EXPECT_TRUE(values.contains(NameId("b")));
    cSettingsValues other;
    other.add(NameId("c"), "3");
    other.add(NameId("a"), "9");
    values.merge(other);
    ASSERT_EQ(values.count(), 3u);
    EXPECT_EQ(values.at(0).text, "9");
    EXPECT_EQ(values.at(2).key, NameId("c"));

    cSettingsTree tree;
    cSettingsNode* node = tree.createNode(NameId("n"), nullptr);
    EXPECT_EQ(node->tree, &tree);
    EXPECT_EQ(tree.count(), 0u);  // made, not inserted
    EXPECT_TRUE(tree.insert(node));
    EXPECT_TRUE(tree.contains(NameId("n")));
    cSettingsNode* other2 = tree.createNode(NameId("n"), nullptr);
    EXPECT_FALSE(tree.remove(other2));  // the name maps to another node
    EXPECT_TRUE(tree.remove(node));
    EXPECT_FALSE(tree.removeName(NameId("n")));
}

TEST(MinigameTuning, LookupsFallBackToDefaultsAndReadNumbersLikeAtof) {
    cSettingsTree tree;
    ASSERT_TRUE(loadText(tree,
                         "[mg]\nspeed = 2.5x\nname = boat\nempty =\nword = abc\n"
                         "not_a_number = nan\nhuge = 1e40\nminus_inf = -inf\n"));
    const cSettingsNode* node = tree.find(NameId("mg"));
    struct Case {
        const char* key;
        bool found;
        float number;
    };
    // A text that gives no finite number is there, but takes the default, as a missing key does.
    const Case cases[] = {{"speed", true, 2.5f},   {"empty", true, 0.f},        {"word", true, 0.f},
                          {"missing", false, 7.f}, {"not_a_number", true, 7.f}, {"huge", true, 7.f},
                          {"minus_inf", true, 7.f}};
    for (const Case& c : cases) {
        float number = -1.f;
        EXPECT_EQ(getSettingFloat(node, NameId(c.key), number, 7.f), c.found) << c.key;
        EXPECT_FLOAT_EQ(number, c.number) << c.key;
    }
    std::string text;
    EXPECT_TRUE(getSettingText(node, NameId("empty"), text, "fallback"));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(getSettingText(node, NameId("missing"), text, "fallback"));
    EXPECT_EQ(text, "fallback");
    float number = 0.f;
    EXPECT_FALSE(getSettingFloat(nullptr, NameId("speed"), number, 3.f));
    EXPECT_FLOAT_EQ(number, 3.f);
}

class MinigameTuningResource : public MountingTest {
protected:
    void SetUp() override { registerDataResourceCreators(*cResourceManager::instance()); }
};

TEST_F(MinigameTuningResource, AMinigameFindsItsSectionOnlyWhenTheResourceLoads) {
    {
        // No "minigames" resource at all: no section, nothing else happens.
        cMinigameSettings settings(NameId("mgame_l28"));
        EXPECT_EQ(settings.section(), nullptr);
    }
    ContentFolder content("minigame_tuning");
    content.write("minigames.ini", "[base]\ntraverse_time = 2\n[mgame_l28 : base]\ngesture_dist = 30\n[mgame_l04]\n");
    ASSERT_TRUE(mount(content.path()));
    {
        cMinigameSettings settings(NameId("mgame_l28"));
        ASSERT_NE(settings.section(), nullptr);
        float value = 0.f;
        EXPECT_TRUE(getSettingFloat(settings.section(), NameId("traverse_time"), value, 1.f));
        EXPECT_FLOAT_EQ(value, 2.f);
        EXPECT_TRUE(getSettingFloat(settings.section(), NameId("gesture_dist"), value, 1.f));
        EXPECT_FLOAT_EQ(value, 30.f);
    }
    {
        cMinigameSettings empty(NameId("mgame_l04"));
        ASSERT_NE(empty.section(), nullptr);
        EXPECT_EQ(empty.section()->values.count(), 0u);
        cMinigameSettings missing(NameId("mgame_l08"));
        EXPECT_EQ(missing.section(), nullptr);
    }
    // The resource is released with the last reader.
    EXPECT_EQ(cIniResource::find(NameId("minigames"))->refCount(), 0);
}

TEST_F(MinigameTuningResource, ATextThatDoesNotLoadIsLoggedWithItsFileAndWhere) {
    // Forty good lines before the mistake, so that the line told is the mistake's own.
    std::string good = "[mgame_l28]\n";
    for (int line = 2; line <= 41; ++line) good += "key_" + std::to_string(line) + " = 1\n";
    std::string lacksEquals = good;
    for (int line = 0; line < 5000; ++line) lacksEquals += "no equals sign here\n";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // empty: nothing is logged
    };
    const Case cases[] = {
        {"lines without '='", lacksEquals, "line 42, column 4: Unexpacted symbol."},
        {"a header never closed", good + "[mgame_l04", "line 42, column 11: Unexpacted end of file."},
        {"a key before the first header", "speed = 1\n" + good, "has a key before its first section header"},
        {"a good text", good, ""},
    };
    ContentFolder content("minigame_tuning_broken");
    content.write("minigames.ini", good);
    ASSERT_TRUE(mount(content.path()));
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content.write("minigames.ini", c.text);
        log.clear();
        {
            cMinigameSettings settings(NameId("mgame_l28"));
            EXPECT_EQ(settings.section() != nullptr, *c.logged == 0);
        }
        // One entry, naming the minigame, the resource and its file.
        const size_t expected = *c.logged ? 1 : 0;
        EXPECT_EQ(log.count("Minigame mgame_l28: ini resource 'minigames' ("), expected);
        EXPECT_EQ(log.count("minigames.ini)"), expected);
        if (*c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u);
        }
        EXPECT_EQ(log.entries.size(), expected);
    }
}
