// Tests of "rpfe" packs: writing a folder as a pack, mounting it, entry streams and damaged packs.
#include <cstring>
#include <fstream>

#include "app/cPackEntryStream.h"
#include "app/cResourcesContainer.h"
#include "support/ResourceTestKit.h"
#include "support/TempFolder.h"

namespace {

// Checks rpfe packs from both ends: folders written out as packs and mounted again, and packs
// built byte by byte so their layout, or a chosen damage, is exact. putU32 and packBytes build
// those bytes, and getU32 reads a field back from a written pack. The fixture tests go through
// cResourceManager, where a resource is found by name, loaded by its first reference and compared
// with what went in. The PackEntryStream tests skip the manager and put an entry stream straight
// over a memory or file stream, with one lock object per test.
void putU32(std::string& out, u32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// The inverse of putU32: it starts at the highest byte, at + 3, and shifts down to the lowest. The
// cast to u8 keeps a byte of 0x80 or more from being sign-extended and setting the upper bits. The
// caller must leave four bytes after at.
u32 getU32(const std::string& bytes, size_t at) {
    u32 value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<u8>(bytes[at + i]);
    return value;
}

// One record of the entry table, written as 16 bytes in this order. offset counts from the start
// of the pack, not from the start of the data, while type and name are indexes into the name
// table.
struct PackEntry {
    u32 offset, size, type, name;
};

// A pack's bytes from its parts; data follows the tables as given.
std::string packBytes(const std::vector<std::string>& names, const std::vector<PackEntry>& entries,
                      const std::string& data) {
    // Nothing is checked here, so a test can pass offsets or indexes that do not fit. Names carry
    // a length and no terminator. With no names, entries or data the result is 12 bytes: the magic
    // and two zero counts.
    std::string out = "rpfe";
    putU32(out, static_cast<u32>(names.size()));
    for (const std::string& n : names) {
        putU32(out, static_cast<u32>(n.size()));
        out += n;
    }
    putU32(out, static_cast<u32>(entries.size()));
    for (const PackEntry& e : entries) {
        putU32(out, e.offset);
        putU32(out, e.size);
        putU32(out, e.type);
        putU32(out, e.name);
    }
    return out + data;
}

class PacksTest : public MountingTest {
protected:
    void SetUp() override { registerTestTypes(); }
};

// Reads the same five resources from the folder and then from the pack written from it, and
// compares the two lists as a whole, so a change of order fails as well as a change of content.
TEST_F(PacksTest, FolderPackMountRoundTripKeepsNamesTypesOrderAndBytes) {
    ContentFolder content("round_trip/rt_src");
    ContentFolder out("round_trip/out");
    std::string big(70000, '\0');
    // The pattern runs through all byte values, zero included (i = 219 gives 1536, whose low byte
    // is 0), so text handling that stops at a zero would be noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
    content.write("sub/Big.tres", big);
    content.write("empty.tres", "");
    content.write("test_res.tres", "named like its type");
    content.write("other.toth", "other bytes");
    content.write("scene.resource", "<r><resource name=\"Described\" type=\"test_res\" text=\"from descriptor\"/></r>");
    ASSERT_TRUE(mount(content.path()));
    const std::string packPath = out.path("rt_pack.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));

    struct Seen {
        std::string name, type, bytes;
        // The defaulted comparison covers all three fields, which lets two vectors of Seen be
        // compared in one expectation.
        bool operator==(const Seen&) const = default;
    };
    auto collect = [](const std::string& key) {
        std::vector<Seen> seen;
        for (cResource* r : cResourceManager::instance()->findContainer(key)->resources()) {
            // The reference has to come before the text is read, because the first one loads the
            // resource. The bytes are copied out before release, which may unload them again.
            r->addRef();
            // Whatever is not a cTestResource is cast to cOtherResource unchecked. A file of a
            // third type added to this folder would need its own branch.
            std::string bytes = r->typeId() == cTestResource::type() ? static_cast<cTestResource*>(r)->text
                                                                     : static_cast<cOtherResource*>(r)->text;
            seen.push_back({r->name().toString(), r->typeId().toString(), bytes});
            r->release();
        }
        return seen;
    };
    const std::vector<Seen> fromFolder = collect(content.path());
    // The folder goes before the pack is mounted, so the second list cannot be served by resources
    // that are still registered from the folder.
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    mounted.clear();

    ASSERT_TRUE(mount(packPath));
    cResourcesContainer* pack = cResourceManager::instance()->findContainer(packPath);
    ASSERT_TRUE(pack->isPack());
    // The accessor's class shows that the data comes out of the pack and not from the loose files,
    // which are still on disk.
    for (cResource* r : pack->resources()) EXPECT_NE(dynamic_cast<cPackDataAccessor*>(r->accessor()), nullptr);
    const std::vector<Seen> fromPack = collect(packPath);
    EXPECT_EQ(fromPack, fromFolder);
    // An assertion, since the lines below index the list up to 3. The expected order is sub/Big
    // first, then the folder's own files by name: empty, other, scene, test_res.
    ASSERT_EQ(fromPack.size(), 5u);
    EXPECT_EQ(fromPack[0].bytes, big);
    EXPECT_EQ(fromPack[3].name, "Described");
    EXPECT_EQ(fromPack[3].bytes, "from descriptor");

    // A name equal to a type string is stored once in the name table.
    const std::string bytes = readBinary(packPath);
    // The name count sits right after the four magic bytes. Five names and two types would make
    // seven strings, but the resource called test_res shares its string with the type.
    EXPECT_EQ(getU32(bytes, 4), 6u);  // big, test_res, empty, other, test_other, Described
}

// The writer gathers small resources into large writes: resources that fill a write, cross its end,
// are as large as one write or larger, and tiny ones between them all keep their bytes.
TEST_F(PacksTest, ResourcesOfEverySizeAroundTheWritersBatchKeepTheirBytes) {
    ContentFolder content("batch/batch_src");
    ContentFolder out("batch/out");
    const size_t megabyte = 1 << 20;
    // With a write of one megabyte (1048576 bytes), the first two resources together pass its end
    // at 1200000. The later sizes are exactly one write, one byte more and two writes, with 3, 0
    // and 5 bytes between them.
    const std::vector<size_t> sizes = {600000, 600000, 3, megabyte, 0, megabyte + 1, megabyte - 600000, 5, 2 * megabyte};
    std::vector<std::string> texts;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string bytes(sizes[i], '\0');
        // Resource number and 4096-byte block both enter the value, so swapped resources or a
        // shifted block show up. Resources 0 and 1 have the same length, yet start with 0 and 101.
        for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b * 13 + i * 101 + b / 4096);
        texts.push_back(bytes);
        content.write("r" + std::to_string(i) + ".tres", bytes);
    }
    ASSERT_TRUE(mount(content.path()));
    const std::string packPath = out.path("batch.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    mounted.clear();

    ASSERT_TRUE(mount(packPath));
    size_t checked = 0;
    for (cResource* r : cResourceManager::instance()->findContainer(packPath)->resources()) {
        // The name leads back to the source bytes whatever order the pack lists its resources in:
        // "r5" gives index 5.
        const size_t i = std::stoul(r->name().toString().substr(1));
        ASSERT_LT(i, texts.size());
        r->addRef();
        // Compared inside EXPECT_TRUE so that a mismatch prints the resource's name rather than
        // megabytes of bytes.
        EXPECT_TRUE(static_cast<cTestResource*>(r)->text == texts[i]) << r->name().toString();
        r->release();
        ++checked;
    }
    // Without this count a pack that lost resources would pass, as the loop checks just those it
    // finds.
    EXPECT_EQ(checked, sizes.size());
}

TEST_F(PacksTest, PackLayout) {
    ContentFolder content("layout/layout_src");
    ContentFolder empty("layout/layout_empty");
    content.write("a.tres", "AA");
    content.write("b.tres", "BBB");
    content.write("c.toth", "C");
    ASSERT_TRUE(mount(content.path()));
    ASSERT_TRUE(mount(empty.path()));

    cMemoryStream out;
    ASSERT_TRUE(cResourceManager::instance()->writePack(empty.path(), out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()), packBytes({}, {}, ""));

    // The stream still holds the empty pack from above, and the comparison below expects the
    // second pack alone, so writePack must replace the old contents and not append to them.
    ASSERT_TRUE(cResourceManager::instance()->writePack(content.path(), out));
    // Three resources of two types: five strings; records point at the data in order.
    const std::vector<std::string> names = {"a", "test_res", "b", "c", "test_other"};
    // Adds up to 101: 8 bytes of magic and name count, 20 of string lengths, 21 of characters, 4
    // of entry count and 48 of records. The data of a, b and c then starts at 101, 103 and 106.
    const u32 dataAt = 4 + 4 + (4 * 5 + 1 + 8 + 1 + 1 + 10) + 4 + 3 * 16;
    const std::string expected =
        packBytes(names, {{dataAt, 2, 1, 0}, {dataAt + 2, 3, 1, 2}, {dataAt + 5, 1, 4, 3}}, "AABBBC");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()), expected);
    EXPECT_FALSE(cResourceManager::instance()->writePack("not_mounted", out));
}

TEST_F(PacksTest, APackThatWouldPassItsLimitIsNotWrittenAndLeavesTheOldFile) {
    ContentFolder content("limit/limit_src");
    ContentFolder out("limit/out");
    content.write("a.tres", std::string(100, 'a'));
    content.write("b.tres", std::string(100, 'b'));
    ASSERT_TRUE(mount(content.path()));
    cResourcesContainer* container = cResourceManager::instance()->findContainer(content.path());
    out.write("old.rpfe", "old pack");

    ResourceLogCapture log;
    // The tables take 66 bytes, so a ends at 166 and fits in 250, while b would end at 266. That
    // is why the message names b.
    EXPECT_FALSE(container->writePackFile(out.path("old.rpfe"), 250));
    EXPECT_TRUE(log.contains("Pack would pass its size limit at resource b\n"));
    EXPECT_EQ(readBinary(out.path("old.rpfe")), "old pack");
    EXPECT_FALSE(std::filesystem::exists(out.path("old.rpfe.partial")));
    // Exactly one item in the folder means that no temporary file stays behind under another name
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);

    EXPECT_FALSE(container->writePackFile(out.path("missing_folder/new.rpfe")));
    // Run without a limit argument on the same container: the refused attempts have not spoiled
    // it, and a write that succeeds does replace the old file.
    EXPECT_TRUE(container->writePackFile(out.path("old.rpfe")));
    EXPECT_EQ(readBinary(out.path("old.rpfe")).size(), 4 + 4 + 4 + 1 + 4 + 8 + 4 + 1 + 4 + 2 * 16 + 200u);
}

TEST(PackEntryStream, SeekClampsAndReadsStopAtTheEntryEnd) {
    cMemoryStream file;
    const std::string bytes = "headerABCDEFGHIJtrailer";
    file.write(bytes.data(), static_cast<u32>(bytes.size()));
    std::recursive_mutex lock;
    // The entry begins after the six bytes of "header" and is ten bytes long, A to J. The trailer
    // behind it makes any read past the end visible.
    cPackEntryStream entry(&file, &lock, 6, 10);

    struct SeekCase {
        i64 offset;
        u32 origin;
        u64 expected;
    };
    // The cases share one stream and depend on their order, since kCurrent counts from where the
    // previous case stopped: 3 + 2 gives 5, then 5 - 9 would be -4 and is held at 0. A case put in
    // between changes the ones after it.
    const SeekCase cases[] = {
        {-4, cStream::kEnd, 6},  {3, cStream::kBegin, 3},      {2, cStream::kCurrent, 5},
        {-9, cStream::kCurrent, 0}, {50, cStream::kBegin, 10}, {4, 7, 10},  // another origin keeps it
        {0x100000003ll, cStream::kBegin, 3},                               // only the low 32 bits count
    };
    for (const SeekCase& c : cases) EXPECT_EQ(entry.seek(c.offset, c.origin), c.expected) << c.offset;

    char buffer[100];
    entry.seek(-4, cStream::kEnd);
    // Starts at 6, where four bytes are left, so a request for 100 is cut to 4 and the next one
    // gives 0.
    EXPECT_EQ(entry.read(buffer, 100), 4u);
    EXPECT_EQ(std::string(buffer, 4), "GHIJ");
    EXPECT_TRUE(entry.eof());
    EXPECT_EQ(entry.read(buffer, 100), 0u);
    // An entry is read-only: a write takes nothing, and setSize leaves the size as it was.
    EXPECT_EQ(entry.write("x", 1), 0u);
    entry.setSize(0);
    EXPECT_EQ(entry.size(), 10u);
    entry.seek(0, cStream::kBegin);
    cMemoryStream all(entry);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.data()), all.size()), "ABCDEFGHIJ");
}

// Counts the reads that reach the pack file.
class cCountingStream : public cMemoryStream {
public:
    u32 read(void* buffer, u32 count) override {
        // Counts calls, not bytes, so it shows how many times the file was visited however much
        // each visit asked for.
        ++reads;
        return cMemoryStream::read(buffer, count);
    }
    int reads = 0;
};

// The bytes of a pack file around one entry of kEntry bytes at kAt.
constexpr u32 kEntry = 40000, kAt = 100;
std::string entryFileBytes() {
    std::string bytes(kAt + kEntry + 100, '\0');
    // The i / 251 term breaks the 256-byte period that i * 13 alone would have. Bytes 256 apart
    // differ by 1 or 2, so data taken from a wrong offset of that kind does not match by chance.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
    return bytes;
}

// Any mix of small reads, seeks and large reads gives the entry's bytes exactly, and never bytes of
// the entries around it.
void expectExactReads(cPackEntryStream& entry, const std::string& expected) {
    std::string got;
    char piece[256];
    // Callers may hand over a stream at any position, so it is rewound first. The loop then ends
    // at a read of 0 and not at a short one: 40000 bytes make 156 full pieces and a last one of
    // 64.
    entry.seek(0, cStream::kBegin);
    while (const u32 n = entry.read(piece, sizeof piece)) got.append(piece, n);
    EXPECT_EQ(got, expected);

    struct Step {
        i64 seekTo;
        u32 count;
    };
    // The steps run on one stream, so each read meets whatever window the one before it left
    // behind. That mix is the point: a stale window would give bytes from the wrong place.
    const Step steps[] = {
        {10, 100},                                        // inside the current window
        {cPackEntryStream::kWindowSize - 50, 100},        // across a window's end
        {5, 30000},                                       // large: straight from the file
        {kEntry - 10, 100},                               // stops at the entry's end
        {0, kEntry},                                      // the whole entry at once
        {kEntry / 2, 1},
    };
    std::string buffer(kEntry, '\0');
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seekTo);
        entry.seek(s.seekTo, cStream::kBegin);
        const u32 n = entry.read(buffer.data(), s.count);
        // What the entry can still give: at kEntry - 10 a request for 100 yields 10. No step may
        // seek past kEntry, or this unsigned subtraction would wrap around.
        const u32 want = static_cast<u32>(std::min<u64>(s.count, kEntry - s.seekTo));
        ASSERT_EQ(n, want);
        // The buffer is reused between steps, so just its first n bytes belong to this read.
        EXPECT_EQ(buffer.substr(0, n), expected.substr(static_cast<size_t>(s.seekTo), n));
        // A seek of 0 from the current position reports it without moving. It must have advanced
        // by the bytes delivered, whether they came from a window or straight from the file.
        EXPECT_EQ(entry.seek(0, cStream::kCurrent), static_cast<u64>(s.seekTo) + n);
    }
    // After the window is given up the stream must still work: the next small read has to fetch
    // its bytes again.
    entry.releaseWindow();
    entry.seek(1, cStream::kBegin);
    ASSERT_EQ(entry.read(piece, 4), 4u);
    EXPECT_EQ(std::string(piece, 4), expected.substr(1, 4));
}

// Small reads come from a window read ahead in one step.
TEST(PackEntryStream, SmallReadsShareOneReadAheadAndStayExact) {
    const std::string bytes = entryFileBytes();
    cCountingStream file;
    file.write(bytes.data(), static_cast<u32>(bytes.size()));
    std::recursive_mutex lock;
    cPackEntryStream entry(&file, &lock, kAt, kEntry);

    std::string got;
    char piece[256];
    while (const u32 n = entry.read(piece, sizeof piece)) got.append(piece, n);
    EXPECT_EQ(got, bytes.substr(kAt, kEntry));
    // Rounded up, so a partly filled last window counts as one. Without reading ahead, the loop
    // above would reach the file at least 157 times.
    const int windows = (kEntry + cPackEntryStream::kWindowSize - 1) / cPackEntryStream::kWindowSize;
    // Checked before expectExactReads, whose own reads raise the same counter.
    EXPECT_LE(file.reads, windows);
    expectExactReads(entry, bytes.substr(kAt, kEntry));
}

// A pack on disk is read at each entry's offset, whatever its file's own position is.
TEST(PackEntryStream, ReadsAPackOnDiskAtTheEntrysOffset) {
    TempFolder dir;
    const std::string bytes = entryFileBytes();
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is opened below.
    std::ofstream(dir / "pack.rpfe", std::ios::binary) << bytes;
    cFileStream file(dir / "pack.rpfe", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    ASSERT_TRUE(file.isOpen());
    // An odd position that belongs to no entry. The check at the end expects it unchanged, so
    // entry reads must neither rely on the file's position nor leave it moved.
    file.seek(7, cStream::kBegin);
    std::recursive_mutex lock;
    cPackEntryStream entry(&file, &lock, kAt, kEntry);
    expectExactReads(entry, bytes.substr(kAt, kEntry));
    EXPECT_EQ(file.seek(0, cStream::kCurrent), 7u);
}

TEST_F(PacksTest, DamagedPacksAreLoggedAndNotMounted) {
    const std::vector<std::string> names = {"victim", "test_res"};
    // Comes to 50, which makes the good pack 54 bytes long. The cuts and ranges below are measured
    // from these two numbers.
    const u32 dataAt = 4 + 4 + (4 + 6) + (4 + 8) + 4 + 16;
    const std::string good = packBytes(names, {{dataAt, 4, 1, 0}}, "DATA");
    struct BadPack {
        const char* label;
        std::string bytes;
        const char* message;
    };
    // Each case breaks one thing and expects the table at fault to be named. A cut at 14 leaves
    // two letters of "victim", and index 2 is the first one past two names. The size 0xFFFFFFFF
    // also catches a sum done in 32 bits: 50 plus it wraps to 49, which would look like a range
    // inside the file.
    const BadPack cases[] = {
        {"wrong magic", "RPFE" + good.substr(4), "is not an rpfe pack"},
        {"too short for the magic", "rp", "is not an rpfe pack"},
        {"truncated name table", good.substr(0, 14), "is damaged (name table)"},
        {"huge name count", packBytes({}, {}, "").substr(0, 4) + std::string("\xff\xff\xff\x7f", 4), "is damaged (name table)"},
        {"truncated entry table", good.substr(0, dataAt - 3), "is damaged (entry table)"},
        {"truncated data", good.substr(0, good.size() - 1), "is damaged (entry range)"},
        {"type index out of range", packBytes(names, {{dataAt, 4, 2, 0}}, "DATA"), "is damaged (entry index)"},
        {"name index out of range", packBytes(names, {{dataAt, 4, 1, 0xFFFFFFFF}}, "DATA"), "is damaged (entry index)"},
        {"range past the end", packBytes(names, {{dataAt, 0xFFFFFFFF, 1, 0}}, "DATA"), "is damaged (entry range)"},
        {"range over the tables", packBytes(names, {{4, 4, 1, 0}}, "DATA"), "is damaged (entry range)"},
    };
    ContentFolder folder("damaged");
    for (const BadPack& c : cases) {
        SCOPED_TRACE(c.label);
        folder.write("bad.rpfe", c.bytes);
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        ResourceLogCapture log;
        EXPECT_FALSE(mount(folder.path("bad.rpfe")));
        EXPECT_TRUE(log.contains("Pack " + folder.path("bad.rpfe") + " " + c.message)) << log.entries.size();
        EXPECT_EQ(cResourceManager::instance()->findContainer("bad.rpfe"), nullptr);
        // A refused pack must not leave its resource findable by name, even where the tables were
        // readable and just the range was wrong.
        EXPECT_EQ(cTestResource::find(NameId("victim")), nullptr);
    }

    ResourceLogCapture log;
    EXPECT_FALSE(mount(folder.path("missing.rpfe")));
    EXPECT_TRUE(log.contains("Pack " + folder.path("missing.rpfe") + " cannot be opened"));

    // The well-formed pack mounts under the same key afterwards.
    folder.write("bad.rpfe", good);
    // Uses the key that failed in every case above, so it also shows that a failed mount does not
    // leave the key taken.
    ASSERT_TRUE(mount(folder.path("bad.rpfe")));
    cResourceHandle<cTestResource> handle;
    handle.acquire(NameId("victim"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text, "DATA");
}

// Tables far longer than one read of the index: every name and entry arrives, and a cut anywhere in
// them is still named by its table.
TEST_F(PacksTest, TablesLongerThanOneReadMountWholeAndCutsAreFound) {
    constexpr u32 kCount = 3000;
    std::vector<std::string> names = {"test_res"};
    for (u32 i = 0; i < kCount; ++i) names.push_back("resource_with_a_long_name_" + std::to_string(i));
    // The fixed part: magic, two counts and the records. The loop below adds the names, which
    // gives 148914.
    u32 dataAt = 4 + 4 + 4 + kCount * 16;
    for (const std::string& n : names) dataAt += 4 + static_cast<u32>(n.size());
    std::vector<PackEntry> entries;
    std::string data;
    for (u32 i = 0; i < kCount; ++i) {
        // Name 0 is the type shared by all entries, so entry i has its name at i + 1 and its
        // single data byte at dataAt + i.
        entries.push_back({dataAt + i, 1, 0, i + 1});
        data.push_back(static_cast<char>('a' + i % 26));
    }
    const std::string good = packBytes(names, entries, data);
    // Where the last name ends and the entry count begins, 100910 here. The assertion keeps the
    // table long if the names or kCount are changed.
    const size_t namesEnd = dataAt - 4 - kCount * 16;
    ASSERT_GT(namesEnd, 100000u);

    ContentFolder folder("long_tables");
    folder.write("long.rpfe", good);
    ASSERT_TRUE(mount(folder.path("long.rpfe")));
    const auto& resources = cResourceManager::instance()->findContainer("long.rpfe")->resources();
    ASSERT_EQ(resources.size(), kCount);
    EXPECT_EQ(resources.back()->name(), NameId(names.back()));
    cResourceHandle<cTestResource> handle;
    handle.acquire(NameId(names.back()));
    ASSERT_TRUE(handle);
    // The last entry is the one that a slip in any earlier record would move: 2999 % 26 is 9, so
    // its byte is 'j'.
    EXPECT_EQ(handle->text, std::string(1, static_cast<char>('a' + (kCount - 1) % 26)));
    handle.release();

    // The cuts fall inside the last name, inside the four bytes of the entry count, inside the
    // last record, and just before the last data byte. The second shows that a broken count is
    // blamed on the entry table.
    const std::pair<size_t, const char*> cuts[] = {
        {namesEnd - 10, "is damaged (name table)"},
        {namesEnd + 2, "is damaged (entry table)"},
        {dataAt - 1, "is damaged (entry table)"},
        {good.size() - 1, "is damaged (entry range)"},
    };
    for (const auto& [size, message] : cuts) {
        SCOPED_TRACE(size);
        folder.write("cut.rpfe", good.substr(0, size));
        ResourceLogCapture log;
        EXPECT_FALSE(mount(folder.path("cut.rpfe")));
        EXPECT_TRUE(log.contains("Pack " + folder.path("cut.rpfe") + " " + message));
    }
}

TEST_F(PacksTest, EntriesOfUnclaimedTypesAreSkippedSilently) {
    const std::vector<std::string> names = {"kept", "test_res", "music", "sound_of_no_class"};
    const u32 dataAt = 4 + 4 + (4 + 4) + (4 + 8) + (4 + 5) + (4 + 17) + 4 + 2 * 16;
    ContentFolder folder("unclaimed_pack");
    // The entry of the unclaimed type comes first, so the test also shows that loading goes on to
    // the next record after a skip. Its type is index 3 and its name index 2.
    folder.write("mixed.rpfe", packBytes(names, {{dataAt, 1, 3, 2}, {dataAt + 1, 1, 1, 0}}, "mk"));
    ResourceLogCapture log;
    ASSERT_TRUE(mount(folder.path("mixed.rpfe")));
    EXPECT_TRUE(log.entries.empty());
    const auto& resources = cResourceManager::instance()->findContainer("mixed.rpfe")->resources();
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0]->name(), NameId("kept"));
}

}  // namespace
