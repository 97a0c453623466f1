// Tests of the cursor file reader on small .cur/.ico/.ani files built here: pixels, masks, hotspots,
// image choice, frames, rates and sequences, the animation's timing, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/cCursorFile.h"
#include "core/cLog.h"
#include "platform/PlatformCursor.h"
#include "support/QuietLogCapture.h"

namespace {

using Bytes = std::vector<u8>;

// Stores the low 16 bits, low byte first, and drops the rest. This and put32 give the files the
// little-endian order that the formats use on any host.
void put16(Bytes& b, u32 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
void put32(Bytes& b, u32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters, so a shorter tag must be padded by the caller, as in "seq " with
// its space.
void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Overwrites four bytes in place without growing the buffer; at + 3 must lie inside it. The
// damaged-file cases use it to change one field of a good file.
void set32(Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

// A bitmap image: colour(x, y) gives 0xAARRGGBB (top row y = 0), masked(x, y) the mask bit.
// bitCount 32 or 24 stores the colour; 1, 4 and 8 store the index colour(x, y) & 0xFF into a
// palette of grey levels (index i is grey i * 0x11 for 4 bits, i for 8 bits, 0 / 255 for 1 bit).
struct Image {
    // The defaults make an opaque black 2x2 image, so a test sets only what it is about.
    int width = 2, height = 2, bitCount = 32;
    std::function<u32(int, int)> colour = [](int, int) { return 0xFF000000u; };
    std::function<bool(int, int)> masked = [](int, int) { return false; };
    bool withMask = true;
};

// Gives the grey level of a palette index, both for writing the palette and for the values a test
// expects. The index must fit the bit count: for 4 bits 0xA gives 0xAA, and 15 gives 255.
u8 greyOf(int bitCount, u32 index) {
    if (bitCount == 1) return index ? 255 : 0;
    if (bitCount == 4) return static_cast<u8>(index * 0x11);
    return static_cast<u8>(index);
}

// Lays out the image as it stands in a cursor file: a 40-byte header, the palette if there is one,
// the colour rows and then the mask rows. Tests patch the result by offset, with the width at byte
// 4 and the colours used at byte 32, so the field order must stay as it is.
Bytes bitmap(const Image& im) {
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<u32>(im.width));
    // The header counts the colour rows and the mask rows together, so a 2-row image states 4.
    put32(b, static_cast<u32>(im.height * 2));
    put16(b, 1);
    put16(b, static_cast<u32>(im.bitCount));
    put32(b, 0);  // uncompressed
    // These fill bytes 20 to 39. The fourth, at byte 32, is the number of colours used, where 0
    // stands for the full palette of the bit count.
    for (int i = 0; i < 5; ++i) put32(b, 0);
    if (im.bitCount <= 8) {
        for (u32 i = 0; i < (1u << im.bitCount); ++i) {
            const u8 g = greyOf(im.bitCount, i);
            // An entry is blue, green, red and an unused byte; for grey the first three are equal.
            b.insert(b.end(), {g, g, g, 0});
        }
    }
    // Rows are padded to whole 32-bit words. Three 24-bit pixels are 72 bits, which gives (72 +
    // 31) / 32 = 3 words, or 12 bytes.
    const size_t stride = ((static_cast<size_t>(im.width) * im.bitCount + 31) / 32) * 4;
    // Rows are stored bottom first, so the loop starts at the last y.
    for (int y = im.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < im.width; ++x) {
            const u32 c = im.colour(x, y);
            if (im.bitCount == 32) {
                // The low byte goes first, so 0xAARRGGBB is stored as blue, green, red, alpha. The
                // 24-bit branch does the same without the alpha.
                for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<u8>(c >> (8 * i));
            } else if (im.bitCount == 24) {
                for (int i = 0; i < 3; ++i) row[x * 3 + i] = static_cast<u8>(c >> (8 * i));
            } else {
                const int bit = x * im.bitCount;
                // Pixels fill a byte from its high bits down. With 4 bits, x = 1 starts at bit 4
                // and is shifted by 8 - 4 - 4 = 0, into the low half; with 1 bit, x = 8 lands in
                // the top bit of the second byte.
                row[bit / 8] |= static_cast<u8>((c & ((1u << im.bitCount) - 1)) << (8 - im.bitCount - bit % 8));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (im.withMask) {
        // The mask has one bit per pixel whatever the colour depth, with the same padding to 32
        // bits.
        const size_t maskStride = ((static_cast<size_t>(im.width) + 31) / 32) * 4;
        for (int y = im.height - 1; y >= 0; --y) {
            Bytes row(maskStride, 0);
            for (int x = 0; x < im.width; ++x)
                if (im.masked(x, y)) row[x / 8] |= static_cast<u8>(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

// The sizes here go into the directory only and are not taken from the image, so the two must be
// kept equal by hand.
struct Entry {
    Bytes image;
    int width, height, hotX, hotY;
};

// A ".cur" (type 2) or ".ico" (type 1) directory of the given images.
Bytes directory(const std::vector<Entry>& entries, u32 type = 2) {
    Bytes b;
    put16(b, 0);
    put16(b, type);
    put16(b, static_cast<u32>(entries.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image. With a single
    // entry that is byte 22, the offset the damaged-file cases add to.
    u32 offset = 6 + 16 * static_cast<u32>(entries.size());
    for (const Entry& e : entries) {
        // The size fields are one byte each, so a width of 256 would be stored as 0, which is how
        // the format writes it.
        b.push_back(static_cast<u8>(e.width & 0xFF));
        b.push_back(static_cast<u8>(e.height & 0xFF));
        b.push_back(0);
        b.push_back(0);
        // In a cursor these two fields are the hotspot; in an icon the same bytes hold the colour
        // planes and the bits per pixel.
        put16(b, static_cast<u32>(e.hotX));
        put16(b, static_cast<u32>(e.hotY));
        put32(b, static_cast<u32>(e.image.size()));
        put32(b, offset);
        offset += static_cast<u32>(e.image.size());
    }
    for (const Entry& e : entries) b.insert(b.end(), e.image.begin(), e.image.end());
    return b;
}

// Wraps one image as a whole cursor file, with the directory's size taken from the image itself.
Bytes cursorOf(const Image& im, int hotX, int hotY) { return directory({{bitmap(im), im.width, im.height, hotX, hotY}}); }

// The size field states the body without its padding. A body of 5 bytes is written as size 5
// followed by 6 bytes, so that the next chunk starts at an even offset.
void chunk(Bytes& b, const char* tag, const Bytes& body) {
    putTag(b, tag);
    put32(b, static_cast<u32>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// The counts are written to the header as given and not derived from the vectors, which lets a
// test make them disagree. An empty rates or sequence leaves its chunk out of the file.
struct Animation {
    std::vector<Bytes> frames;  // whole .cur files
    u32 frameCount = 0, stepCount = 0, displayRate = 6, flags = 1;
    std::vector<u32> rates, sequence;
    bool withInfo = true;
};

// Builds the body from the inside out, since a chunk's size must be known before it is written:
// the optional info list, the header, the optional rates and sequence and the frame list, all
// wrapped in one RIFF chunk.
Bytes ani(const Animation& a) {
    Bytes body;
    putTag(body, "ACON");
    if (a.withInfo) {
        Bytes info;
        putTag(info, "INFO");
        chunk(info, "INAM", Bytes{'h', 'a', 'n', 'd', 0});  // odd length: padded
        chunk(body, "LIST", info);
    }
    Bytes header;
    // The header states its own size: nine 32-bit fields, 36 bytes.
    put32(header, 36);
    put32(header, a.frameCount);
    put32(header, a.stepCount);
    for (int i = 0; i < 4; ++i) put32(header, 0);
    put32(header, a.displayRate);
    put32(header, a.flags);
    chunk(body, "anih", header);
    if (!a.rates.empty()) {
        Bytes r;
        for (u32 v : a.rates) put32(r, v);
        chunk(body, "rate", r);
    }
    if (!a.sequence.empty()) {
        Bytes s;
        for (u32 v : a.sequence) put32(s, v);
        chunk(body, "seq ", s);
    }
    Bytes list;
    putTag(list, "fram");
    for (const Bytes& f : a.frames) chunk(list, "icon", f);
    chunk(body, "LIST", list);
    Bytes file;
    chunk(file, "RIFF", body);
    return file;
}

// A frame whose every pixel has one colour, of the given size, with its hotspot.
Bytes solidCursor(u32 colour, int size, int hotX, int hotY) {
    Image im;
    im.width = im.height = size;
    im.colour = [colour](int, int) { return colour; };
    return cursorOf(im, hotX, hotY);
}

// Three frames shown in four steps, with frame 1 appearing twice. Rates belong to steps and not to
// frames, so frame 1 lasts 10 the first time and 20 the second. Each frame has its own colour and
// hotspot, so a mix-up shows.
Animation threeFrameAnimation() {
    Animation a;
    a.frames = {solidCursor(0xFFFF0000, 4, 0, 0), solidCursor(0xFF00FF00, 4, 1, 2), solidCursor(0xFF0000FF, 4, 3, 3)};
    a.frameCount = 3;
    a.stepCount = 4;
    a.rates = {5, 10, 5, 20};
    a.sequence = {0, 1, 2, 1};
    return a;
}

// Decodes bytes copied into a block of exactly their size, so that a read past the end is caught by
// the address sanitizer.
bool decodeExact(const Bytes& bytes, platform::CursorData& out, std::string& error) {
    // Empty input still gets a block of one byte, so the decoder receives a real pointer together
    // with the size 0.
    std::unique_ptr<u8[]> block(new u8[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    return cCursorFile::decode(block.get(), bytes.size(), out, error);
}

// The pixels must come back bit for bit. 0x01020304 has colours larger than its alpha, so
// multiplying them by the alpha would show, and the two rows differ so that a flipped image would
// too.
TEST(CursorFile, TrueColourCursorKeepsAlphaRowOrderAndHotspot) {
    Image im;
    im.width = 3;
    im.height = 2;
    const u32 pixels[2][3] = {{0xFF102030, 0x80405060, 0x00000000}, {0xFFFFFFFF, 0x01020304, 0xFF000000}};
    im.colour = [&](int x, int y) { return pixels[y][x]; };
    platform::CursorData data;
    std::string error;
    ASSERT_TRUE(decodeExact(cursorOf(im, 2, 1), data, error)) << error;
    ASSERT_EQ(data.images.size(), 1u);
    ASSERT_EQ(data.steps.size(), 1u);
    // A still cursor is handled like an animation of one step that shows its only image.
    EXPECT_EQ(data.steps[0].image, 0u);
    const platform::CursorImage& image = data.images[0];
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixels[y * 3 + x], pixels[y][x]) << x << "," << y;
}

TEST(CursorFile, MaskDecidesTransparencyWhenTheImageHasNoAlpha) {
    // Columns: unmasked colour (opaque), masked black (transparent), masked colour (inverting,
    // shown black). Rows differ so that an upside-down read shows.
    const u32 colours[2][3] = {{0x00C08040, 0x00000000, 0x00FFFFFF}, {0x00102030, 0x00000000, 0x00FF0000}};
    struct Case {
        int bitCount;
        std::vector<u32> expected;  // top row first
    };
    const Case cases[] = {
        {32, {0xFFC08040, 0x00000000, 0xFF000000, 0xFF102030, 0x00000000, 0xFF000000}},
        {24, {0xFFC08040, 0x00000000, 0xFF000000, 0xFF102030, 0x00000000, 0xFF000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        Image im;
        im.width = 3;
        im.height = 2;
        im.bitCount = c.bitCount;
        im.colour = [&](int x, int y) { return colours[y][x]; };
        // Masks columns 1 and 2. The alpha byte of every source pixel is 0, so the 32-bit image
        // must also fall back to the mask, or it would come out fully transparent.
        im.masked = [](int x, int) { return x > 0; };
        platform::CursorData data;
        std::string error;
        ASSERT_TRUE(decodeExact(cursorOf(im, 0, 0), data, error)) << error;
        EXPECT_EQ(data.images[0].pixels, c.expected);
    }
}

TEST(CursorFile, PaletteImagesOfOneFourAndEightBits) {
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        Image im;
        im.width = 9;  // a row of 1-bit pixels that spans two bytes
        im.height = 2;
        im.bitCount = bits;
        // An index that fits the bit count and gives a visible grey: 1 becomes 255, 0xA becomes
        // 0xAA and 0xC8 stays as it is.
        const u32 top = bits == 1 ? 1 : bits == 4 ? 0xA : 0xC8;
        im.colour = [&](int x, int y) { return (y == 0 && x % 2 == 0) ? top : 0u; };
        // Masks only the last pixel of the bottom row, index 1 * 9 + 8 = 17, the one checked last.
        im.masked = [](int x, int y) { return y == 1 && x == 8; };
        platform::CursorData data;
        std::string error;
        ASSERT_TRUE(decodeExact(cursorOf(im, 0, 0), data, error)) << error;
        const auto& pixels = data.images[0].pixels;
        const u32 g = greyOf(bits, top);
        const u32 grey = 0xFF000000u | (g << 16) | (g << 8) | g;
        EXPECT_EQ(pixels[0], grey);
        EXPECT_EQ(pixels[1], 0xFF000000u);
        // The ninth pixel. At 1 bit it is the first one stored in the second byte of the row.
        EXPECT_EQ(pixels[8], grey);
        EXPECT_EQ(pixels[9], 0xFF000000u);
        EXPECT_EQ(pixels[17], 0x00000000u);  // masked black
    }
}

TEST(CursorFile, DirectoryChoosesTheImageClosestToThirtyTwoPixels) {
    // The 32-pixel image is neither first nor last, and each entry has its own hotspot, so both a
    // wrong choice and a hotspot taken from another entry would show.
    const Bytes file = directory({
        {bitmap([] { Image i; i.width = i.height = 16; return i; }()), 16, 16, 1, 1},
        {bitmap([] { Image i; i.width = i.height = 32; return i; }()), 32, 32, 7, 9},
        {bitmap([] { Image i; i.width = i.height = 48; return i; }()), 48, 48, 2, 2},
    });
    platform::CursorData data;
    std::string error;
    ASSERT_TRUE(decodeExact(file, data, error)) << error;
    EXPECT_EQ(data.images[0].width, 32);
    EXPECT_EQ(data.images[0].hotX, 7);
    EXPECT_EQ(data.images[0].hotY, 9);

    // An icon points at its centre; a hotspot past the image is pulled onto its edge.
    Image im;
    im.width = im.height = 8;
    // As an icon, the 1 and 32 are planes and bits per pixel. Read as a hotspot they would give
    // (1, 7) after clamping instead of the centre (4, 4).
    ASSERT_TRUE(decodeExact(directory({{bitmap(im), 8, 8, 1, 32}}, 1), data, error)) << error;
    EXPECT_EQ(data.images[0].hotX, 4);
    EXPECT_EQ(data.images[0].hotY, 4);
    // The hotspot column 100 becomes 7, the last column of an 8-pixel image, while row 3 is inside
    // and stays.
    ASSERT_TRUE(decodeExact(cursorOf(im, 100, 3), data, error)) << error;
    EXPECT_EQ(data.images[0].hotX, 7);
    EXPECT_EQ(data.images[0].hotY, 3);
}

TEST(CursorFile, AnimationReadsFramesRatesAndSequence) {
    platform::CursorData data;
    std::string error;
    ASSERT_TRUE(decodeExact(ani(threeFrameAnimation()), data, error)) << error;
    ASSERT_EQ(data.images.size(), 3u);
    ASSERT_EQ(data.steps.size(), 4u);
    const u32 images[] = {0, 1, 2, 1};
    const u32 jiffies[] = {5, 10, 5, 20};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(data.steps[i].image, images[i]) << i;
        EXPECT_EQ(data.steps[i].jiffies, jiffies[i]) << i;
    }
    EXPECT_EQ(data.images[1].pixels[0], 0xFF00FF00u);
    EXPECT_EQ(data.images[1].hotX, 1);
    EXPECT_EQ(data.images[1].hotY, 2);
    EXPECT_EQ(data.images[2].hotX, 3);

    // Without a rate chunk every step lasts the header's rate; without a sequence step i shows
    // frame i.
    Animation plain = threeFrameAnimation();
    plain.rates.clear();
    plain.sequence.clear();
    // Without a sequence each step needs a frame of its own, so the four steps have to become
    // three.
    plain.stepCount = 3;
    plain.displayRate = 8;
    plain.withInfo = false;
    ASSERT_TRUE(decodeExact(ani(plain), data, error)) << error;
    ASSERT_EQ(data.steps.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(data.steps[i].image, i);
        EXPECT_EQ(data.steps[i].jiffies, 8u);
    }
}

TEST(CursorFile, AnimatedCursorStepsFollowTheRatesAndRepeat) {
    platform::CursorData data;
    std::string error;
    ASSERT_TRUE(decodeExact(ani(threeFrameAnimation()), data, error)) << error;
    // The data is moved into the cursor, so from here on it is read back through the cursor and
    // not from the local variable.
    void* cursor = platform::createColourCursor(std::move(data));
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(platform::isColourCursor(cursor));
    // Steps of 5, 10, 5 and 20 jiffies (1/60 s): a cycle of 40 jiffies, 666 ms.
    const std::pair<u64, int> times[] = {{0, 0},   {83, 0},  {84, 1},  {249, 1}, {250, 2},
                                         {333, 2}, {334, 3}, {666, 3}, {667, 0}, {750, 1}};
    // The steps end after 5, 15, 20 and 40 jiffies, at 83.3, 250, 333.3 and 666.7 ms. The times
    // sit on both sides of each boundary, and 750 ms is 45 jiffies, 5 into the second cycle, which
    // is step 1.
    for (const auto& [ms, step] : times) EXPECT_EQ(platform::colourCursorStepAt(cursor, ms), step) << ms;
    EXPECT_EQ(platform::colourCursorData(cursor)->steps.size(), 4u);
    EXPECT_TRUE(platform::destroyColourCursor(cursor));
    EXPECT_FALSE(platform::isColourCursor(cursor));
    // A destroyed cursor is no longer known, and an unknown one has the step -1, which cannot be
    // mistaken for step 0.
    EXPECT_EQ(platform::colourCursorStepAt(cursor, 0), -1);

    // Data that breaks the rules makes no cursor.
    platform::CursorData bad;
    bad.images.resize(1);
    bad.images[0].width = bad.images[0].height = 1;
    bad.images[0].pixels = {0};
    // The image is well formed; the step is not, as it names image 1 where only image 0 exists.
    bad.steps = {{1, 0}};
    EXPECT_EQ(platform::createColourCursor(std::move(bad)), nullptr);
    // The address of something that is not a cursor must be refused and not used as one.
    int other = 0;
    EXPECT_FALSE(platform::destroyColourCursor(&other));
    EXPECT_FALSE(platform::selectColourCursor(&other));
}

TEST(CursorFile, CursorMadeFromFileBytes) {
    const Bytes file = solidCursor(0xFF123456, 4, 1, 1);
    void* cursor = cCursorFile::createCursor(file.data(), file.size());
    ASSERT_NE(cursor, nullptr);
    // In a 4-pixel row, index 5 is the second pixel of the second row.
    EXPECT_EQ(platform::colourCursorData(cursor)->images[0].pixels[5], 0xFF123456u);
    // With one step, any time falls on step 0.
    EXPECT_EQ(platform::colourCursorStepAt(cursor, 5000), 0);
    platform::destroyColourCursor(cursor);
}

// Each case breaks one thing in a good file and names the reason it must be rejected for, so that
// a file refused by some other check does not pass. The outputs must stay empty, one log entry
// must be written and no cursor made.
TEST(CursorFile, DamagedFilesAreLoggedAndRejected) {
    const Bytes goodAni = ani(threeFrameAnimation());
    const Bytes goodCur = solidCursor(0xFFFFFFFF, 4, 0, 0);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "no data"});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', '!', '!'}, "not a cursor or icon file"});
    {
        Bytes b = goodCur;
        // The high byte of the entry count: with the 1 already in the low byte it reads 0x7F01.
        b[5] = 0x7F;  // 32,513 entries, one there
        cases.push_back({"entries past the end", b, "directory entries truncated"});
    }
    {
        Bytes b = goodCur;
        // Byte 18 is the image offset in the first directory entry. Only 4 bytes follow the new
        // offset, fewer than the entry's size.
        set32(b, 6 + 12, static_cast<u32>(b.size()) - 4);  // image offset near the end
        cases.push_back({"image outside the file", b, "image data outside the file"});
    }
    {
        Bytes b = goodCur;
        set32(b, 22 + 4, 0x10000);  // width
        cases.push_back({"huge width", b, "bad image width"});
    }
    {
        Image im;
        im.bitCount = 8;
        Bytes b = cursorOf(im, 0, 0);
        set32(b, 22 + 32, 300);  // colours used beyond 256
        cases.push_back({"palette too large", b, "bad palette size"});
    }
    {
        // A 2x2 8-bit image: 40 header bytes, 1024 of palette, 8 of colour rows and 8 of mask rows.
        // Its directory entry gives it fewer bytes than that, or its header a size it cannot have.
        Image im;
        im.bitCount = 8;
        const Bytes whole = cursorOf(im, 0, 0);
        // Offset 6 + 8 is the image size in the directory entry, and 22 is the size field that
        // opens the image header. The whole image has 1080 bytes, so 1081 is one too many, and
        // each cut stops one byte short of the part it names.
        const struct {
            const char* name;
            size_t at;
            u32 value;
            const char* reason;
        } cuts[] = {
            {"image shorter than its header", 6 + 8, 39, "image header truncated"},
            {"header size below 40", 22, 39, "bad image header size"},
            {"header size past the image", 22, 1081, "bad image header size"},
            {"image cut in the palette", 6 + 8, 40 + 1023, "palette truncated"},
            {"image cut in the colour rows", 6 + 8, 40 + 1024 + 7, "colour rows truncated"},
            {"image cut in the mask rows", 6 + 8, 40 + 1024 + 8 + 7, "mask rows truncated"},
        };
        for (const auto& cut : cuts) {
            Bytes b = whole;
            set32(b, cut.at, cut.value);
            cases.push_back({cut.name, b, cut.reason});
        }
    }
    {
        Bytes b = goodCur;
        static const u8 png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // Replaces the start of the image, where the bitmap header's size would be, with the PNG
        // signature.
        std::copy(png, png + 8, b.begin() + 22);
        cases.push_back({"PNG image", b, "PNG-compressed images are not supported"});
    }
    {
        Bytes b = goodAni;
        set32(b, 4, static_cast<u32>(b.size()));  // 8 bytes more than there are
        cases.push_back({"RIFF size", b, "RIFF size beyond the data"});
    }
    {
        Animation a = threeFrameAnimation();
        a.frameCount = 4;
        // Frame 3 is valid by the header's count of 4, so the sequence itself is in order and the
        // missing frame is what gets reported.
        a.sequence = {0, 1, 2, 3};
        cases.push_back({"missing frame", ani(a), "fewer frames than the header counts"});
    }
    {
        Animation a = threeFrameAnimation();
        a.sequence = {0, 1, 3, 1};
        cases.push_back({"sequence past the frames", ani(a), "sequence names a missing frame"});
    }
    {
        Animation a = threeFrameAnimation();
        // Two rates for four steps.
        a.rates = {5, 10};
        cases.push_back({"short rate chunk", ani(a), "rates truncated"});
    }
    {
        Animation a = threeFrameAnimation();
        a.sequence.clear();
        cases.push_back({"more steps than frames", ani(a), "more steps than frames without a sequence"});
    }
    {
        Animation a = threeFrameAnimation();
        // Bit 0 marks the frames as icon or cursor data; a value of 2 leaves it clear.
        a.flags = 2;
        cases.push_back({"raw frames", ani(a), "raw frames are not supported"});
    }
    {
        Animation a = threeFrameAnimation();
        a.stepCount = 0;
        cases.push_back({"no steps", ani(a), "bad step count"});
    }
    {
        Animation a = threeFrameAnimation();
        // Four bytes of a 6-byte directory header. The frame before it is good, so this also shows
        // that an error inside a later frame rejects the whole animation with the frame's own
        // reason.
        a.frames[1] = Bytes{0, 0, 2, 0};
        cases.push_back({"broken frame", ani(a), "directory header truncated"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of one below covers this case alone.
        QuietLogCapture log;
        platform::CursorData data;
        std::unique_ptr<u8[]> block(new u8[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), block.get());
        EXPECT_FALSE(cCursorFile::read(block.get(), c.bytes.size(), data));
        EXPECT_TRUE(data.images.empty());
        EXPECT_TRUE(data.steps.empty());
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_NE(log.entries[0].find(std::string("Bad cursor data: ") + c.reason), std::string::npos)
            << log.entries[0];
        EXPECT_EQ(cCursorFile::createCursor(block.get(), c.bytes.size()), nullptr);
    }
}

TEST(CursorFile, EveryTruncationOfAGoodFileIsRejectedWithoutReadingPastIt) {
    QuietLogCapture quiet;
    // Covers both formats. The cursor ends in 5 mask rows of 4 bytes, so losing just its last byte
    // must still be noticed; in the animation the RIFF size no longer matches the data after any
    // cut.
    for (const Bytes& good : {ani(threeFrameAnimation()), solidCursor(0xFF00FF00, 5, 2, 2)}) {
        platform::CursorData data;
        std::string error;
        ASSERT_TRUE(decodeExact(good, data, error)) << error;
        // Runs from no bytes to one short of the full size; the full file is the one accepted
        // above.
        for (size_t length = 0; length < good.size(); ++length) {
            const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(decodeExact(cut, data, error)) << "length " << length;
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
