// Tests of the bounded byte reader: typed little-endian reads, checked counts and strings,
// sub-spans, and the one failure record that stops every later read.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/cByteReader.h"
#include "core/cByteWriter.h"

namespace {

// Reads one field of each type from a single buffer, so each read depends on the one before having
// moved the position by exactly its own size: the fields start at bytes 0, 1, 3, 7, 11 and 15. A
// read of the wrong width would shift every value after it.
TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
    // The sizes are 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes, and nothing may be left over at the end.
    // Adding a field here needs a matching read below.
    const u8 bytes[] = {0xAB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                        0x00, 0x00, 0xC0, 0x3F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    cByteReader in(bytes, sizeof bytes);
    u8 a = 0;
    u16 b = 0;
    u32 c = 0;
    i32 d = 0;
    float e = 0;
    u64 f = 0;
    ASSERT_TRUE(in.readU8(a, "a") && in.readU16(b, "b") && in.readU32(c, "c") && in.readI32(d, "d") &&
                in.readFloat(e, "e") && in.readU64(f, "f"));
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, 0x12345678u);
    // FE FF FF FF is the word 0xFFFFFFFE, which is -2 as a signed 32-bit value.
    EXPECT_EQ(d, -2);
    // 0x3FC00000 is exactly 1.5, so a plain comparison is enough.
    EXPECT_EQ(e, 1.5f);
    EXPECT_EQ(f, 0x8807060504030201ull);
    EXPECT_EQ(in.left(), 0u);
    EXPECT_TRUE(in.ok());
}

TEST(ByteReader, LoadAndStoreHelpersAgree) {
    u8 word[4];
    storeU32LE(word, 0xA1B2C3D4u);
    EXPECT_EQ(word[0], 0xD4);
    EXPECT_EQ(word[3], 0xA1);
    EXPECT_EQ(loadU32LE(word), 0xA1B2C3D4u);
    // Only the first two bytes of word are rewritten; the load below reads just those two.
    storeU16LE(word, 0xBEEF);
    EXPECT_EQ(loadU16LE(word), 0xBEEF);
    storeFloatLE(word, -0.25f);
    EXPECT_EQ(loadFloatLE(word), -0.25f);
}

// Each read that passes the end fails, names itself, keeps the position and leaves its output alone.
TEST(ByteReader, ShortReadsFailWithTheirNameAndOffset) {
    const u8 bytes[] = {1, 2};
    struct Case {
        const char* what;
        bool (*read)(cByteReader&);
    };
    // A lambda returns true if its read succeeded or, where it checks a variable, if that variable
    // lost its starting 7. One EXPECT_FALSE thus covers both. The name given to the read must
    // equal the case's what, since failure() is compared with it.
    const Case cases[] = {
        {"u16", [](cByteReader& r) { u16 v = 7; return r.readU16(v, "u16") || v != 7; }},
        {"u32", [](cByteReader& r) { u32 v = 7; return r.readU32(v, "u32") || v != 7; }},
        {"u64", [](cByteReader& r) { u64 v = 7; return r.readU64(v, "u64") || v != 7; }},
        {"float", [](cByteReader& r) { float v = 7; return r.readFloat(v, "float") || v != 7; }},
        {"bytes", [](cByteReader& r) { u8 v[2] = {}; return r.readBytes(v, 2, "bytes"); }},
        {"skip", [](cByteReader& r) { return r.skip(2, "skip"); }},
        {"seek", [](cByteReader& r) { return r.seek(3, "seek"); }},
        {"span", [](cByteReader& r) {
             std::span<const u8> s;
             return r.readSpan(s, 2, "span");
         }},
    };
    for (const Case& c : cases) {
        cByteReader in(bytes, sizeof bytes);
        // One of the two bytes is left after this, too few for any of the reads, while seek(3)
        // goes past the size of 2. Starting from byte 1 also tells a recorded offset apart from a
        // plain 0.
        ASSERT_TRUE(in.skip(1, "head"));
        EXPECT_FALSE(c.read(in)) << c.what;
        EXPECT_FALSE(in.ok()) << c.what;
        EXPECT_STREQ(in.failure(), c.what);
        EXPECT_EQ(in.failureOffset(), 1u) << c.what;
        EXPECT_EQ(in.position(), 1u) << c.what;
    }
}

TEST(ByteReader, TheFirstFailureStopsEveryLaterRead) {
    const u8 bytes[] = {1, 0, 0, 0, 2, 0, 0, 0};
    cByteReader in(bytes, sizeof bytes);
    u32 v = 0;
    ASSERT_TRUE(in.readU32(v, "first"));
    // fail() returns false and records the current position, here 4 because the first u32 has been
    // read.
    EXPECT_FALSE(in.fail("a bad value"));
    EXPECT_FALSE(in.readU32(v, "second"));
    // Skipping nothing succeeds on a reader in good state, so the false here can only come from
    // the failure already recorded.
    EXPECT_FALSE(in.skip(0, "nothing"));
    EXPECT_FALSE(in.fail("later fault"));
    // Bytes 4 to 7 hold the value 2, so a v still at 1 shows that the second read stored nothing.
    EXPECT_EQ(v, 1u);
    EXPECT_STREQ(in.failure(), "a bad value");
    EXPECT_EQ(in.failureOffset(), 4u);
    EXPECT_EQ(in.describeFailure(), "a bad value at byte 4");
}

// Builds a count followed by that many payload bytes of zero. The two are independent on purpose,
// so a test can state a count that the payload cannot hold.
std::vector<u8> withCount(u32 count, size_t payload) {
    std::vector<u8> bytes(4 + payload, 0);
    storeU32LE(bytes.data(), count);
    return bytes;
}

// A count holds only when count x element size (plus what must follow) fits in the bytes left,
// including counts whose product would overflow.
TEST(ByteReader, CountsAreCheckedAgainstTheBytesLeft) {
    struct Case {
        u32 count;
        size_t payload, elementSize, reserve;
        bool ok;
    };
    // With 3 elements of 16 bytes the table needs 48 bytes: a payload of 48 passes and 47 fails. A
    // reserve of 8 raises the need to 56, so 56 passes and 55 fails.
    const Case cases[] = {
        {0, 0, 16, 0, true},
        {3, 48, 16, 0, true},
        {3, 47, 16, 0, false},
        {3, 56, 16, 8, true},
        {3, 55, 16, 8, false},
        {0, 4, 16, 8, false},  // not even the bytes that must follow
        {0xFFFFFFFFu, 64, 16, 0, false},
        {0xFFFFFFFFu, 64, size_t(1) << 62, 0, false},
        {0x40000000u, 16, 4, 0, false},  // 4 GiB as a 32-bit product would be 0
        {5, 0, 0, 0, true},              // elements of no size always fit
    };
    for (const Case& c : cases) {
        const std::vector<u8> bytes = withCount(c.count, c.payload);
        cByteReader in(bytes.data(), bytes.size());
        // A value that no case uses as its count, so a failed read that wrote to it would show.
        u32 count = 12345;
        EXPECT_EQ(in.readCount(count, c.elementSize, "table", c.reserve), c.ok) << c.count << " x " << c.elementSize;
        if (c.ok) {
            EXPECT_EQ(count, c.count);
            // Only the count itself is consumed; the elements are still to be read.
            EXPECT_EQ(in.position(), 4u);
        } else {
            EXPECT_EQ(count, 12345u);
            EXPECT_STREQ(in.failure(), "table");
            EXPECT_EQ(in.failureOffset(), 0u);  // the count's own offset
        }
    }
}

TEST(ByteReader, StringsHaveAU32Length) {
    std::vector<u8> bytes = withCount(5, 5);
    std::memcpy(bytes.data() + 4, "hello", 5);
    {
        cByteReader in(bytes.data(), bytes.size());
        std::string text;
        ASSERT_TRUE(in.readString(text, "name"));
        EXPECT_EQ(text, "hello");
    }
    {
        // A length one past the end: no text, the failure at the length field.
        storeU32LE(bytes.data(), 6);
        cByteReader in(bytes.data(), bytes.size());
        // Uses the string_view form with text already in it, to show that a failed read does not
        // clear its output.
        std::string_view text = "kept";
        EXPECT_FALSE(in.readString(text, "name"));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(in.failureOffset(), 0u);
    }
    {
        // The largest length: added to the 4 bytes of the length field in 32 bits it would wrap to
        // 3 and seem to fit.
        storeU32LE(bytes.data(), 0xFFFFFFFFu);
        cByteReader in(bytes.data(), bytes.size());
        std::string text;
        EXPECT_FALSE(in.readString(text, "name"));
    }
}

TEST(ByteReader, SubReadersStayInsideTheirSpan) {
    const u8 bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    cByteReader in(bytes, sizeof bytes);
    // Starts without data; readSub gives it the next four bytes of the outer reader, which moves
    // past them.
    cByteReader part;
    ASSERT_TRUE(in.skip(4, "head") && in.readSub(part, 4, "part"));
    EXPECT_EQ(in.position(), 8u);
    u32 v = 0;
    ASSERT_TRUE(part.readU32(v, "value"));
    EXPECT_EQ(v, 2u);
    // Byte 8 exists in the outer buffer, but the part ends there, so the read must fail instead of
    // returning 3.
    EXPECT_FALSE(part.readU32(v, "past the part"));
    EXPECT_EQ(v, 2u);
    EXPECT_TRUE(in.ok());  // the part's failure is its own
    ASSERT_TRUE(in.readU32(v, "tail"));
    EXPECT_EQ(v, 3u);
    // Seeking to the size itself is allowed: the end is a valid position, only one with nothing
    // left to read.
    EXPECT_TRUE(in.seek(0, "start") && in.seek(sizeof bytes, "end"));
}

TEST(ByteReader, NoDataReadsAsEmpty) {
    // A null pointer makes the stated size of 100 count as 0.
    cByteReader in(nullptr, 100);
    EXPECT_EQ(in.size(), 0u);
    u32 count = 0;
    std::string_view text;
    // This must come before the failing reads below, because after a failure even an empty skip
    // returns false.
    EXPECT_TRUE(in.skip(0, "nothing"));
    EXPECT_FALSE(in.readString(text, "text"));
    EXPECT_FALSE(in.readCount(count, 1, "count"));
}

// What the writer puts down, the reader takes back in the same order; patched words land in place.
TEST(ByteWriter, WritesWhatTheReaderReads) {
    cByteWriter out;
    // The u32 starts at byte 3, after the u8 and the u16. It is written as 0 and filled in by the
    // patch, as is done with a size known only later.
    out.u8le(7).u16le(0xBEEF).u32le(0).floatle(2.5f).string("name").string("").bytes("xyz", 3);
    out.patchU32(3, 0xCAFEF00Du);
    // A string takes a 4-byte length and its characters without a terminator, so "name" adds 8
    // bytes and "" adds 4; the total is 26.
    EXPECT_EQ(out.size(), 1u + 2 + 4 + 4 + (4 + 4) + 4 + 3);

    cByteReader in(out.data().data(), out.size());
    u8 a = 0;
    u16 b = 0;
    u32 c = 0;
    float d = 0;
    // The second string starts as "x", so the empty string read into it must really replace the
    // old text.
    std::string name, empty = "x";
    char tail[3];
    ASSERT_TRUE(in.readU8(a, "a") && in.readU16(b, "b") && in.readU32(c, "c") && in.readFloat(d, "d") &&
                in.readString(name, "name") && in.readString(empty, "empty") && in.readBytes(tail, 3, "tail"));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0xBEEF);
    EXPECT_EQ(c, 0xCAFEF00Du);
    EXPECT_EQ(d, 2.5f);
    EXPECT_EQ(name, "name");
    EXPECT_EQ(empty, "");
    // The raw bytes have no terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(tail, 3), "xyz");
    EXPECT_EQ(in.left(), 0u);
}

}  // namespace
