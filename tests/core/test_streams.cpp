// Memory, strict and file streams, stream copies, and whole-file load and save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cStream.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"

namespace {
cMemoryStream streamOf(u32 size, u32 position) {
    cMemoryStream s;
    std::vector<u8> data(size);
    for (u32 i = 0; i < size; ++i) data[i] = static_cast<u8>(i);
    s.write(data.data(), size);
    s.seek(position, cStream::kBegin);
    return s;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stream that counts its reads, to see how copies move data.
struct CountingStream : cMemoryStream {
    std::vector<u32> reads;
    u32 read(void* buffer, u32 count) override {
        reads.push_back(count);
        return cMemoryStream::read(buffer, count);
    }
};
}  // namespace

TEST(MemoryStream, SeekClampsAndIgnoresUnknownOrigins) {
    struct Case {
        i64 offset;
        u32 origin;
        u32 expected;
    } cases[] = {
        {-5, 0, 0}, {100, 0, 10}, {3, 0, 3}, {2, 1, 6}, {-10, 1, 0}, {-1, 2, 9}, {5, 2, 10}, {1, 7, 4},
    };
    for (const Case& c : cases) {
        cMemoryStream s = streamOf(10, 4);
        EXPECT_EQ(s.seek(c.offset, c.origin), c.expected) << c.offset << "," << c.origin;
        EXPECT_EQ(s.position(), c.expected);
    }
}

TEST(MemoryStream, WritesGrowReadsStopAtTheEnd) {
    cMemoryStream s = streamOf(10, 8);
    const u8 four[4] = {9, 9, 9, 9};
    EXPECT_EQ(s.write(four, 4), 4u);
    EXPECT_EQ(s.size(), 12u);
    EXPECT_GE(s.capacity(), 15u);  // grown by at least half its capacity, not by the write alone

    s.seek(8, cStream::kBegin);
    u8 buffer[10] = {};
    EXPECT_EQ(s.read(buffer, 10), 4u);
    EXPECT_EQ(s.position(), 12u);
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.read(buffer, 10), 0u);
    EXPECT_EQ(s.write(four, 0), 0u);
}

TEST(MemoryStream, ManySmallWritesKeepTheirBytesAndGrowTheBufferGeometrically) {
    cMemoryStream s;
    std::vector<u8> expected;
    u32 growths = 0;
    for (u32 i = 0; i < 100000; ++i) {
        const u8 piece[3] = {u8(i), u8(i >> 8), u8(i >> 16)};
        const u32 before = s.capacity();
        EXPECT_EQ(s.write(piece, 3), 3u);
        growths += s.capacity() != before;
        expected.insert(expected.end(), piece, piece + 3);
    }
    ASSERT_EQ(s.size(), expected.size());
    EXPECT_EQ(0, std::memcmp(s.data(), expected.data(), expected.size()));
    EXPECT_LT(growths, 40u);  // one growth per write would copy the stream 100000 times
    // An explicit size still gets exactly what it asks for.
    cMemoryStream exact;
    exact.setSize(12);
    EXPECT_EQ(exact.capacity(), 12u);
}

TEST(MemoryStream, SetSizeClampsThePositionAndKeepsTheBuffer) {
    cMemoryStream s = streamOf(10, 7);
    s.setSize(3);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.position(), 3u);
    EXPECT_EQ(s.capacity(), 10u);
    s.reserve(50);
    EXPECT_EQ(s.capacity(), 50u);
    EXPECT_EQ(s.size(), 3u);
}

TEST(MemoryStream, CopiesAndAssignment) {
    cMemoryStream a = streamOf(6, 2);
    cMemoryStream b(a);
    EXPECT_EQ(b.size(), 6u);
    EXPECT_EQ(b.position(), 2u);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), 6));

    cMemoryStream c;
    c.assign(a);
    EXPECT_EQ(c.position(), 0u);
    EXPECT_EQ(c.size(), 6u);

    // Copying "all" takes the whole source even when the source sits at its end.
    cMemoryStream source = streamOf(5, 5);
    cMemoryStream target;
    target.copyFrom(source, cStream::kAll);
    EXPECT_EQ(target.size(), 5u);
    EXPECT_EQ(target.data()[4], 4);

    // A counted copy takes what is left of the source at most.
    cMemoryStream partial;
    source.seek(3, cStream::kBegin);
    partial.copyFrom(source, 100);
    EXPECT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial.data()[0], 3);
}

TEST(MemoryStream, CopyEndsAfterTheBytesTheSourceReallyDelivered) {
    // A source whose size promises more than its reads deliver, as a file that shrinks while it is
    // read or fails part way; it can also hand out its bytes in small pieces.
    struct ShortSource : cMemoryStream {
        u64 promised = 0;
        u32 piece = 0;
        u64 size() const override { return promised; }
        u32 read(void* buffer, u32 count) override {
            return cMemoryStream::read(buffer, piece ? std::min(count, piece) : count);
        }
    };
    struct Case {
        u32 targetSize, targetPosition;
        u32 delivered, promised, piece;
        u32 size, position;
    } cases[] = {
        {0, 0, 6, 10, 0, 6, 6},     // an empty target ends with what came
        {5, 3, 6, 10, 0, 9, 9},     // past the old end: the end follows the bytes read
        {20, 2, 6, 10, 0, 20, 8},   // inside the old bytes: the old end stays
        {4, 4, 0, 10, 0, 4, 4},     // nothing delivered: nothing changes
        {0, 0, 10, 10, 3, 10, 10},  // a whole copy in pieces of three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetSize << "/" << c.targetPosition << " " << c.delivered << " of "
                                        << c.promised);
        ShortSource source;
        for (u32 i = 0; i < c.delivered; ++i) {
            const u8 byte = static_cast<u8>(100 + i);
            source.write(&byte, 1);
        }
        source.seek(0, cStream::kBegin);
        source.promised = c.promised;
        source.piece = c.piece;
        cMemoryStream target = streamOf(c.targetSize, c.targetPosition);
        target.copyFrom(source, cStream::kAll);
        EXPECT_EQ(target.size(), c.size);
        EXPECT_EQ(target.position(), c.position);
        for (u32 i = 0; i < c.size; ++i) {
            const bool copied = i >= c.targetPosition && i < c.targetPosition + c.delivered;
            const u32 expected = copied ? 100 + (i - c.targetPosition) : i;
            ASSERT_EQ(target.data()[i], expected) << i;
        }
    }
}

TEST(MemoryStream, StrictReadThrowsOnShortReads) {
    cStrictMemoryStream s;
    const u8 three[3] = {1, 2, 3};
    s.write(three, 3);
    s.seek(0, cStream::kBegin);
    u8 out[4];
    EXPECT_THROW(s.read(out, 4), const char*);
    s.seek(0, cStream::kBegin);
    EXPECT_EQ(s.read(out, 3), 3u);
}

TEST(Stream, BaseCopyMovesOneMegabyteAtATime) {
    CountingStream source;
    source.setSize(3u << 20);
    struct Sink : cStream {
        u64 written = 0;
        bool eof() const override { return false; }
        u64 size() const override { return written; }
        void setSize(u64) override {}
        u32 read(void*, u32) override { return 0; }
        u32 write(const void*, u32 count) override {
            written += count;
            return count;
        }
        u64 seek(i64, u32) override { return written; }
    } sink;
    sink.cStream::copyFrom(source, cStream::kAll);
    EXPECT_EQ(sink.written, 3u << 20);
    EXPECT_EQ(source.reads, (std::vector<u32>{1u << 20, 1u << 20, 1u << 20}));
}

TEST(FileStream, ReadWriteSizeAndTruncate) {
    TempFolder dir;
    const std::string path = dir / "data.bin";
    {
        cFileStream f(path, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, cFile::kShareRead);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.write("hello world", 11), 11u);
        EXPECT_EQ(f.size(), 11u);
        EXPECT_EQ(f.seek(6, cStream::kBegin), 6u);
        char buffer[16] = {};
        EXPECT_EQ(f.read(buffer, 16), 5u);
        EXPECT_STREQ(buffer, "world");
        EXPECT_FALSE(f.eof());
    }
    {
        cFileStream f(path, cFile::kOpenExisting, cFile::kRead | cFile::kWrite, cFile::kShareRead);
        f.setSize(0);
        EXPECT_EQ(f.size(), 0u);
    }
    EXPECT_EQ(readAll(path), "");

    cFileStream missing(dir / "nope.bin", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    EXPECT_FALSE(missing.isOpen());
    char c;
    EXPECT_EQ(missing.read(&c, 1), 0u);
    EXPECT_EQ(missing.size(), 0u);
    cFileStream createNew(path, cFile::kCreateNew, cFile::kWrite, 0);
    EXPECT_FALSE(createNew.isOpen());  // it exists already
}

TEST(FileStream, ContentPathsUseBackslashesAndAnyCase) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path / "Game_Pack" / "Scripts");
    std::ofstream(dir / "Game_Pack/Scripts/Main.LUA") << "print()";
    cFileStream f(dir.str() + "\\game_pack\\scripts\\main.lua", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.size(), 7u);
}

// An existing file is opened by its name as written, and only when nothing has that name by a match
// in another case; a folder named as a file, or a name found in no case, does not open.
TEST(FileStream, OpensTheNameAsWrittenBeforeAnotherCase) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path / "Maps" / "Yard");
    std::ofstream(dir / "Maps/Hall.xml") << "upper";
    std::ofstream(dir / "Maps/hall.xml") << "lower case";
    std::ofstream(dir / "Maps/Yard/gate.txt") << "gate";
    struct Case {
        const char* name;
        const char* content;  // null: the open fails
    };
    const Case cases[] = {
        {"Maps/Hall.xml", "upper"},       {"Maps\\hall.xml", "lower case"}, {"MAPS/yard/GATE.TXT", "gate"},
        {"maps\\Yard\\Gate.txt", "gate"}, {"Maps/Yard", nullptr},           {"maps/YARD", nullptr},
        {"Maps/Cellar.xml", nullptr},     {"Cellar/hall.xml", nullptr},     {"Maps/Hall.xml/inner", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.str() + "/" + c.name;
        cFileStream f(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
        ASSERT_EQ(f.isOpen(), c.content != nullptr);
        char buffer[32] = {};
        const u32 got = f.read(buffer, sizeof buffer);
        if (!c.content) {
            EXPECT_EQ(got, 0u);
            EXPECT_EQ(f.sizeAtOpen(), 0u);
            cMemoryStream untouched = streamOf(3, 1);
            EXPECT_FALSE(loadFile(path, nullptr, untouched));
            EXPECT_EQ(untouched.size(), 3u);
            continue;
        }
        EXPECT_EQ(std::string(buffer, got), c.content);
        EXPECT_EQ(f.sizeAtOpen(), got);
    }
    // Opened for writing, a name in another case still reaches the existing file.
    {
        cFileStream f(dir.str() + "/maps/yard/GATE.txt", cFile::kOpenExisting, cFile::kWrite, 0);
        ASSERT_TRUE(f.isOpen());
        f.write("G", 1);
    }
    EXPECT_EQ(readAll(dir / "Maps/Yard/gate.txt"), "Gate");
}

TEST(FileStream, ReadAtLeavesThePosition) {
    TempFolder dir;
    std::ofstream(dir / "data.bin", std::ios::binary) << "0123456789";
    cFileStream f(dir / "data.bin", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    f.seek(2, cStream::kBegin);
    char buffer[8] = {};
    EXPECT_EQ(f.readAt(6, buffer, 8), 4u);  // stops at the end
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(f.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    cFileStream missing(dir / "nope.bin", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    EXPECT_EQ(missing.readAt(0, buffer, 1), 0u);
}

TEST(WholeFiles, LoadFile) {
    TempFolder dir;
    cMemoryStream target = streamOf(3, 0);
    EXPECT_FALSE(loadFile(dir / "missing.slot", nullptr, target));
    EXPECT_EQ(target.size(), 3u);  // untouched

    std::ofstream(dir / "a.slot", std::ios::binary) << "abcdef";
    std::recursive_mutex lock;
    cMemoryStream loaded;
    ASSERT_TRUE(loadFile(dir / "a.slot", &lock, loaded));
    EXPECT_EQ(loaded.size(), 6u);
    EXPECT_EQ(loaded.position(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.data()), 6), "abcdef");
    EXPECT_TRUE(lock.try_lock());  // released again
    lock.unlock();
}

TEST(WholeFiles, LoadFileFailsWhenTheFileHoldsLessThanItsSize) {
    // Kernel attribute files report a size of a page and hold a few bytes: every read of them is
    // short, as a file that shrank during the load would be.
    const std::string path = "/sys/devices/system/cpu/online";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || readAll(path).size() >= static_cast<size_t>(st.st_size)) {
        GTEST_SKIP() << "no file that holds less than its size here";
    }
    QuietLogCapture log;
    cMemoryStream target = streamOf(3, 1);
    EXPECT_FALSE(loadFile(path, nullptr, target));
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(target.position(), 1u);
    EXPECT_TRUE(log.contains("could not be read whole")) << log.text();
}

TEST(WholeFiles, SaveReplacesTheFileWhole) {
    TempFolder dir;
    const std::string path = dir / "slot1.slot";
    std::ofstream(path, std::ios::binary) << "an old and longer content";
    cMemoryStream source;
    source.write("new", 3);
    ASSERT_TRUE(saveFile(path, nullptr, source));
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(source.position(), 0u);
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(WholeFiles, FailedSaveKeepsTheOldFileAndReportsIt) {
    if (::geteuid() == 0) {
        // root ignores folder permissions: make the target folder vanish instead.
        TempFolder dir;
        cMemoryStream source;
        source.write("x", 1);
        EXPECT_FALSE(saveFile(dir / "no-such-folder/slot.slot", nullptr, source));
        return;
    }
    TempFolder dir;
    const std::string path = dir / "slot1.slot";
    std::ofstream(path, std::ios::binary) << "precious";
    ::chmod(dir.str().c_str(), 0500);
    cMemoryStream source;
    source.write("new", 3);
    EXPECT_FALSE(saveFile(path, nullptr, source));
    ::chmod(dir.str().c_str(), 0700);
    EXPECT_EQ(readAll(path), "precious");
}
