// Tests of the localized texts: text ids and lookups, descriptor tables, the packed form and its
// damaged variants, and tables read from folders and packs through the resource manager.
#include <cstring>

#include "app/cPackedTextTable.h"
#include "app/cResourcesContainer.h"
#include "app/cTextManager.h"
#include "app/cTextTableResource.h"
#include "core/cXmlDocument.h"
#include "support/ResourceTestKit.h"

namespace {

// A source of bytes held in memory, standing in for a pack entry.
class cBytesAccessor : public cDataAccessor {
public:
    explicit cBytesAccessor(std::string bytes) : m_stream(bytes.size()) {
        if (!bytes.empty()) std::memcpy(m_stream.data(), bytes.data(), bytes.size());
    }
    cStream* getStream() override { return &m_stream; }
    bool readAll(cMemoryStream& out) override {
        m_stream.seek(0, cStream::kBegin);
        out.assign(m_stream);
        return out.size() > 0;
    }

private:
    cMemoryStream m_stream;
};

cTextRecord record(const char* section, const char* group, const char* key, const std::u16string& text) {
    return {NameId(section), NameId(group), NameId(key), text};
}

std::string packed(const std::vector<cTextRecord>& records) {
    cMemoryStream out;
    EXPECT_TRUE(cPackedTextTable::fromRecords(records).write(out));
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

void putU32(std::string& out, u32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void setU32(std::string& bytes, size_t at, u32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::vector<cTextRecord> recordsOfXml(const std::string& text) {
    cMemoryStream source(text.size());
    std::memcpy(source.data(), text.data(), text.size());
    cXmlDocument document(source);
    std::vector<cTextRecord> records;
    const cXmlNode* resource = document.root.findChild(NameId("resource"));
    EXPECT_NE(resource, nullptr);
    if (resource) readTextRecords(*resource, records);
    return records;
}

class TextsTest : public MountingTest {
protected:
    void SetUp() override { registerTextTableCreator(*cResourceManager::instance()); }
};

const std::u16string& lookup(const char* id) { return cTextManager::instance()->getText(NamePath(id)); }

}  // namespace

TEST_F(TextsTest, TextIdsInAllTheirFormsFindTheirTextsAndMissingOnesGiveTheEmptyText) {
    cTextManager::instance()->addTable({
        record("default", "default", "ids_hint", u"hint text"),
        record("default", "ids_group", "ids_key", u"grouped"),
        record("ids_menu", "buttons", "ok", u"OK"),
    });
    struct Case {
        const char* id;
        std::u16string expected;
    } cases[] = {
        {"ids_hint", u"hint text"},                     // a key alone: section and group default
        {"default\\default\\ids_hint", u"hint text"},
        {"ids_group\\ids_key", u"grouped"},             // group and key: section default
        {"default\\ids_group\\ids_key", u"grouped"},
        {"ids_menu\\buttons\\ok", u"OK"},
        {"buttons\\ok", u""},                           // the section is default, not ids_menu
        {"ids_menu\\buttons\\cancel", u""},             // section and group exist, the key does not
        {"ids_menu\\nothing\\ok", u""},                 // the group does not
        {"ids_nowhere\\buttons\\ok", u""},              // the section does not
        {"IDS_MENU\\buttons\\ok", u""},                 // names are case-sensitive
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(lookup(c.id), c.expected) << c.id;

    // Missing texts all answer with the one empty text of the manager.
    EXPECT_EQ(&lookup("ids_menu\\buttons\\cancel"), &lookup("ids_nowhere\\x\\y"));
    EXPECT_EQ(NamePath("ids_menu\\buttons\\ok").toString(), "ids_menu\\buttons\\ok");
    EXPECT_EQ(NamePath("ids_hint").toString(), "default\\default\\ids_hint");
}

TEST_F(TextsTest, TheRecordAddedLastWinsWithinATableAndAcrossTables) {
    cTextManager* texts = cTextManager::instance();
    texts->addTable({record("last_wins", "g", "a", u"first"), record("last_wins", "g", "a", u"second"),
                     record("last_wins", "g", "b", u"kept")});
    const std::u16string& b = lookup("last_wins\\g\\b");
    EXPECT_EQ(lookup("last_wins\\g\\a"), u"second");
    texts->addTable({record("last_wins", "g", "a", u"third"), record("last_wins", "h", "c", u"new group")});
    EXPECT_EQ(lookup("last_wins\\g\\a"), u"third");
    EXPECT_EQ(lookup("last_wins\\h\\c"), u"new group");
    // Adding other texts neither removes nor moves a text already handed out.
    EXPECT_EQ(&b, &lookup("last_wins\\g\\b"));
    EXPECT_EQ(b, u"kept");
}

TEST_F(TextsTest, DescriptorEntriesBecomeRecordsInDocumentOrderWithTheirDefaults) {
    const auto records = recordsOfXml(
        "<root><resource name=\"t\" type=\"texts\">"
        "<chapter name=\"menu\">"
        "  <section name=\"main\"><phrase name=\"play\" text=\"Play\"/><anything name=\"quit\" text=\"Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC\"/></section>"
        "  <other name=\"skipped\"><phrase name=\"x\" text=\"x\"/></other>"
        "  <section><phrase text=\"no key\"/><phrase name=\"no_text\"/><phrase name=\"\" text=\"\"/></section>"
        "</chapter>"
        "<section name=\"top_level_sections_are_skipped\"><phrase name=\"y\" text=\"y\"/></section>"
        "<chapter><section name=\"g\"><phrase name=\"k\" text=\"in default\"/></section></chapter>"
        "</resource></root>");
    const std::vector<cTextRecord> expected = {
        record("menu", "main", "play", u"Play"),
        record("menu", "main", "quit", u"Gr\u00FC\u00DFe \u20AC"),
        record("menu", "default", "default", u"no key"),
        record("menu", "default", "no_text", u"def"),
        record("menu", "default", "", u""),  // present but empty: the empty name and text, not the defaults
        record("default", "g", "k", u"in default"),
    };
    EXPECT_EQ(records, expected);

    // A chapter without a name serves ids written as a group and key, or a key alone.
    cTextManager::instance()->addTable(recordsOfXml(
        "<r><resource><chapter><section><phrase name=\"descriptor_only_key\" text=\"found\"/></section>"
        "</chapter></resource></r>"));
    EXPECT_EQ(lookup("descriptor_only_key"), u"found");
}

TEST_F(TextsTest, PackedFormStoresEachNameAndTextOnceInOrderOfFirstUse) {
    const std::vector<cTextRecord> records = {record("s", "g", "one", u"same"), record("s", "g", "two", u"same"),
                                              record("s", "s", "g", u"\u00E9")};
    std::string expected;
    putU32(expected, 4);  // names: s, g, one, two
    for (const char* name : {"s", "g", "one", "two"}) {
        putU32(expected, static_cast<u32>(std::strlen(name)));
        expected += name;
    }
    putU32(expected, 2);  // texts: "same", "\u00E9"
    putU32(expected, 4);
    for (char c : std::string("same")) expected += std::string{c, '\0'};
    putU32(expected, 1);
    expected += std::string("\xE9\x00", 2);
    putU32(expected, 3);
    for (u32 index : {0u, 1u, 2u, 0u, 0u, 1u, 3u, 0u, 0u, 0u, 1u, 1u}) putU32(expected, index);
    EXPECT_EQ(packed(records), expected);

    // The empty table is its three counts.
    EXPECT_EQ(packed({}), std::string(12, '\0'));
    cPackedTextTable empty;
    std::string error;
    ASSERT_TRUE(empty.read(reinterpret_cast<const u8*>(std::string(12, '\0').data()), 12, error));
    EXPECT_TRUE(empty.entries.empty());
}

TEST_F(TextsTest, PackedFormReadsBackTheSameRecordsUnitForUnit) {
    std::u16string all_units;
    for (u32 unit = 0; unit < 0x10000; unit += 251) all_units.push_back(static_cast<char16_t>(unit));
    all_units += u"\U0001F600";  // a surrogate pair stays two units
    const std::vector<cTextRecord> records = {
        record("rt", "a", "k1", all_units), record("rt", "b", "k2", u""), record("", "", "", u"empty names"),
        record("rt", "a", "k1", u"repeated id"), record("rt", "b", "k3", all_units)};
    const std::string bytes = packed(records);
    cPackedTextTable table;
    std::string error;
    ASSERT_TRUE(table.read(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), error)) << error;
    EXPECT_EQ(table.trailingBytes, 0u);
    std::vector<cTextRecord> read;
    EXPECT_EQ(table.toRecords(read), 0u);
    EXPECT_EQ(read, records);
}

TEST_F(TextsTest, DamagedPackedTablesAreRejectedWithoutReadingPastTheirBytes) {
    const std::string good = packed({record("d", "g", "k", u"text"), record("d", "g", "k2", u"more")});
    // Layout of good: names (d, g, k, k2), then texts (text, more), then two records.
    const size_t textsAt = 4 + (4 + 1) * 3 + (4 + 2), recordsAt = textsAt + 4 + (4 + 8) * 2;
    ASSERT_EQ(good.size(), recordsAt + 4 + 2 * 16);

    struct Case {
        const char* what;
        size_t at;
        u32 value;
        const char* reason;
    } cases[] = {
        {"name count", 0, 0xFFFFFFFFu, "name count 4294967295 runs past the end"},
        {"name count", 0, 1000, "name count 1000 runs past the end"},
        {"name length", 4, 0x7FFFFFFFu, "name 0 of 4 runs past the end"},
        {"text count", textsAt, 0xFFFFFFFFu, "text count 4294967295 runs past the end"},
        {"text length", textsAt + 4, 0x80000000u, "text 0 of 2 runs past the end"},  // 2 * length wraps in 32 bits
        {"text length", textsAt + 4, 0x7FFFFFFFu, "text 0 of 2 runs past the end"},
        {"record count", recordsAt, 3, "record count 3 runs past the end"},
        {"record count", recordsAt, 0x10000001u, "record count 268435457 runs past the end"},  // 16 * count wraps
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        setU32(bytes, c.at, c.value);
        cPackedTextTable table;
        std::string error;
        EXPECT_FALSE(table.read(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        EXPECT_TRUE(table.names.empty() && table.texts.empty() && table.entries.empty()) << c.what;
    }

    // Every cut short copy fails; each is an exactly sized buffer, so a read past it is caught.
    for (size_t size = 0; size < good.size(); ++size) {
        std::vector<u8> cut(good.begin(), good.begin() + size);
        cPackedTextTable table;
        std::string error;
        EXPECT_FALSE(table.read(cut.data(), cut.size(), error)) << size;
    }
}

TEST_F(TextsTest, LoadingADamagedTableLogsItKeepsItsRecordsAndSkipsOnlyRecordsOutsideTheTables) {
    ResourceLogCapture log;
    const std::string good = packed({record("dmg", "g", "a", u"A"), record("dmg", "g", "b", u"B")});
    const size_t recordsAt = good.size() - 4 - 2 * 16;

    // A table cut short: logged, the records it held stay, the load still succeeds.
    std::string cut = good.substr(0, good.size() - 3);
    cTextTableResource truncated(NameId("dmg_truncated"), new cBytesAccessor(cut));
    truncated.records = {record("dmg", "g", "old", u"kept")};
    EXPECT_TRUE(truncated.load());
    EXPECT_TRUE(log.contains("Text table 'dmg_truncated' is damaged: record count 2 runs past the end\n"));
    EXPECT_EQ(truncated.records, std::vector<cTextRecord>{record("dmg", "g", "old", u"kept")});

    // Indices outside the tables: those records are skipped, the others are read.
    const struct {
        size_t field;
        u32 value;
    } outside[] = {{0, 4}, {4, 0xFFFFFFFFu}, {8, 4}, {12, 2}};
    for (const auto& o : outside) {
        std::string bytes = good;
        setU32(bytes, recordsAt + 4 + o.field, o.value);
        cTextTableResource table(NameId("dmg_index"), new cBytesAccessor(bytes));
        log.clear();
        EXPECT_TRUE(table.load());
        EXPECT_TRUE(log.contains("Text table 'dmg_index' is damaged: 1 of 2 records point outside its tables and are skipped\n"));
        EXPECT_EQ(table.records, std::vector<cTextRecord>{record("dmg", "g", "b", u"B")}) << o.field;
    }

    // Bytes after the records are reported; the records are good.
    cTextTableResource trailing(NameId("dmg_trailing"), new cBytesAccessor(good + "xyz"));
    log.clear();
    EXPECT_TRUE(trailing.load());
    EXPECT_TRUE(log.contains("Text table 'dmg_trailing' has 3 bytes after its records\n"));
    EXPECT_EQ(trailing.records.size(), 2u);

    // An empty entry cannot be read: nothing changes and nothing is logged.
    cTextTableResource empty(NameId("dmg_empty"), new cBytesAccessor(""));
    empty.records = {record("dmg", "g", "old", u"kept")};
    log.clear();
    EXPECT_TRUE(empty.load());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(empty.records.size(), 1u);
}

TEST_F(TextsTest, DescriptorAndPackedTablesGiveTheSameTextsThroughTheResourceManager) {
    ContentFolder content("texts_lang");
    ContentFolder out("texts_out");
    ResourceLogCapture log;
    content.write("english.resource",
                  "<r><resource name=\"english\" type=\"texts\">"
                  "<chapter name=\"en_menu\"><section name=\"main\">"
                  "<p name=\"play\" text=\"Play \xE2\x80\x94 now\"/><p name=\"quit\" text=\"Quit\"/><p name=\"back\"/>"
                  "</section></chapter>"
                  "<chapter><section><p name=\"en_hint\" text=\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"/>"
                  "</section></chapter></resource></r>");
    content.write("Extra.resource",
                  "<r><resource name=\"extra\" type=\"texts\"><chapter name=\"en_menu\"><section name=\"main\">"
                  "<p name=\"quit\" text=\"Leave\"/></section></chapter></resource></r>");
    // A table whose texts a comment hid: the reader and the container both name the file.
    content.write("hidden.resource",
                  "<r><resource name=\"hidden\" type=\"texts\"><!-- all-->\n<chapter name=\"h\"><section name=\"s\">"
                  "<p name=\"k\" text=\"v\"/></section></chapter><!-- --></resource></r>");
    ASSERT_TRUE(mount(content.path()));
    EXPECT_TRUE(log.contains("hidden.resource line 1: \"-->\" without a blank")) << ::testing::PrintToString(log.entries);
    EXPECT_TRUE(log.contains("hidden.resource: resource 'hidden' ['texts'] has nothing in it"))
        << ::testing::PrintToString(log.entries);
    EXPECT_EQ(log.count("has nothing in it"), 1u);

    cTextTableResource* english = cTextTableResource::find(NameId("english"));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->accessor(), nullptr);
    EXPECT_EQ(english->typeId(), NameId("texts"));
    EXPECT_EQ(textsRegistry().at(NameId("english")), english);
    const std::vector<cTextRecord> fromDescriptor = english->records;
    ASSERT_EQ(fromDescriptor.size(), 4u);
    EXPECT_EQ(fromDescriptor[0].text, u"Play \u2014 now");
    EXPECT_EQ(fromDescriptor[3].text, u"\u041F\u0440\u0438\u0432\u0435\u0442");
    // Loading and unloading a descriptor table leaves its records: it has no source to read again.
    english->addRef();
    english->release();
    EXPECT_EQ(english->records, fromDescriptor);

    const std::string packPath = out.path("texts_lang.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));
    cResourceManager::instance()->removeContainer(content.path());
    EXPECT_EQ(cTextTableResource::find(NameId("english")), nullptr);
    ASSERT_TRUE(mount(packPath));

    english = cTextTableResource::find(NameId("english"));
    ASSERT_NE(english, nullptr);
    ASSERT_NE(english->accessor(), nullptr);
    EXPECT_TRUE(english->records.empty());  // a packed table reads its records on its first load
    cResource* slot = nullptr;
    findTexts(slot, NameId("english"));
    ASSERT_EQ(slot, english);
    EXPECT_EQ(english->refCount(), 1);
    EXPECT_EQ(english->records, fromDescriptor);

    // The start-up order: each table's records in turn, the later table's text winning.
    cTextManager::instance()->addTable(english->records);
    findTexts(slot, NameId("extra"));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(english->refCount(), 0);
    EXPECT_TRUE(english->records.empty());  // released by the slot, unloaded
    cTextManager::instance()->addTable(static_cast<cTextTableResource*>(slot)->records);
    findTexts(slot, NameId("no_such_table"));
    EXPECT_EQ(slot, nullptr);

    EXPECT_EQ(lookup("en_menu\\main\\play"), u"Play \u2014 now");
    EXPECT_EQ(lookup("en_menu\\main\\quit"), u"Leave");
    EXPECT_EQ(lookup("en_menu\\main\\back"), u"def");
    EXPECT_EQ(lookup("en_hint"), u"\u041F\u0440\u0438\u0432\u0435\u0442");

    // Packing the pack again: an unloaded packed table stores its entry's bytes unchanged, a loaded
    // one writes the records it read, which are the same bytes.
    cMemoryStream entry, unloaded, loaded;
    english->accessor()->readAll(entry);
    english->readInto(unloaded);
    english->addRef();
    english->readInto(loaded);
    english->release();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unloaded.data()), unloaded.size()),
              std::string(reinterpret_cast<const char*>(entry.data()), entry.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.data()), loaded.size()),
              std::string(reinterpret_cast<const char*>(entry.data()), entry.size()));
}
