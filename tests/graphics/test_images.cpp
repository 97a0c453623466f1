// Image codecs: every file format decodes a small fixture to the expected pixels, encoders round-trip,
// pixel-format conversions, and damaged or truncated files are refused without reading past them.
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cTextureResource.h"
#include "support/BytesAccessor.h"
#include "support/ImageFileKit.h"
#include "support/ResourceTestKit.h"

namespace {

using Bytes = std::vector<u8>;

// Stores the low 16 bits, low byte first, and drops anything above them: 0x8040 becomes the bytes
// 40 80.
void put16(Bytes& b, u32 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}
// Low half first, so the four bytes come out little-endian; u32(-2), the negative height of a
// top-down BMP, becomes FE FF FF FF.
void put32(Bytes& b, u32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// 3 x 2 ARGB pixels with distinct channels.
const u32 kPixels[6] = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0, 0x40D0E0F0, 0xFF010203};

// The source is tightly packed and must hold w * h values. Rows are copied one at a time through
// row(), so the copy does not depend on how far apart the image keeps them.
cImage argbImage(const u32* pixels, u32 w, u32 h) {
    cImage image;
    image.allocate(w, h, kPixelA8R8G8B8);
    for (u32 y = 0; y < h; ++y) std::memcpy(image.row(y), pixels + y * w, w * 4);
    return image;
}

// Converts the whole image on every call, which is fine for fixtures this small. The index counts
// width values per row, without pitch, and x and y must lie inside the image.
u32 pixelAt(const cImage& image, u32 x, u32 y) { return imageToArgb(image)[y * image.width + x]; }

// Both row orders describe the same picture, so the two variants must decode to the same pixels.
// The alpha of kPixels is not stored.
Bytes bmp24(bool topDown) {
    // 3 x 2, rows padded to 12 bytes.
    Bytes b = {'B', 'M'};
    // Pixels start at 54, after a 14-byte file header and a 40-byte info header, and take 2 rows
    // of 12 bytes. A negative height marks rows stored from the top.
    put32(b, 54 + 24), put32(b, 0), put32(b, 54), put32(b, 40), put32(b, 3), put32(b, topDown ? u32(-2) : 2);
    put16(b, 1), put16(b, 24), put32(b, 0), put32(b, 24);
    for (int i = 0; i < 4; ++i) put32(b, 0);
    for (int row = 0; row < 2; ++row) {
        // With a positive height the file's first row is the bottom one, so row 0 takes picture
        // row 1.
        const int y = topDown ? row : 1 - row;
        for (int x = 0; x < 3; ++x) {
            const u32 c = kPixels[y * 3 + x];
            b.push_back(u8(c)), b.push_back(u8(c >> 8)), b.push_back(u8(c >> 16));
        }
        // Three pixels take 9 bytes, so 3 more reach the 4-byte boundary. They are not zero, so a
        // decoder that read them as pixels would get visibly wrong colours in the next row.
        b.insert(b.end(), 3, 0xEE);  // padding must be skipped
    }
    return b;
}

// The file size and image size fields stay 0, so this fixture decodes only if the decoder does not
// depend on them. The two 4-byte palette entries move the pixels to offset 62.
Bytes bmp8Palette() {
    Bytes b = {'B', 'M'};
    put32(b, 0), put32(b, 0), put32(b, 54 + 8), put32(b, 40), put32(b, 3), put32(b, u32(-2));
    put16(b, 1), put16(b, 8), put32(b, 0), put32(b, 0);
    // The palette count 2 sits at byte 46 of the file; the damaged-file test overwrites it there,
    // so the fields before it must keep their sizes.
    put32(b, 0), put32(b, 0), put32(b, 2), put32(b, 0);  // two palette entries
    put32(b, 0x00112233), put32(b, 0x00445566);
    // One index per pixel plus a padding byte to make 4. The 9 is outside the two-entry palette
    // and must never be looked up.
    const u8 rows[2][4] = {{0, 1, 0, 9}, {1, 1, 0, 9}};
    for (const auto& r : rows) b.insert(b.end(), r, r + 4);
    return b;
}

// Compression value 3 means that channel masks follow the info header, here three of 4 bytes each,
// so the pixels start at 66.
Bytes bmp565() {
    Bytes b = {'B', 'M'};
    put32(b, 0), put32(b, 0), put32(b, 54 + 12), put32(b, 40), put32(b, 1), put32(b, 1);
    put16(b, 1), put16(b, 16), put32(b, 3), put32(b, 4);
    for (int i = 0; i < 4; ++i) put32(b, 0);
    put32(b, 0xF800), put32(b, 0x7E0), put32(b, 0x1F);
    // All red and blue bits set and no green gives 0xFFFF00FF. The second value pads the 2-byte
    // row to 4 bytes.
    put16(b, 0xF81F), put16(b, 0);
    return b;
}

// Produces exactly 18 bytes, with a zero-length id field first, so the colour map or the pixels
// begin at byte 18. The damaged-file test relies on that offset.
Bytes tgaHeader(u8 type, u8 bits, u8 descriptor, u16 w, u16 h, u8 mapType = 0, u16 mapLength = 0, u8 mapBits = 0) {
    Bytes b = {0, mapType, type};
    put16(b, 0), put16(b, mapLength);
    b.push_back(mapBits);
    put16(b, 0), put16(b, 0), put16(b, w), put16(b, h);
    b.push_back(bits), b.push_back(descriptor);
    return b;
}

// Descriptor 0 puts the origin at the bottom left, so picture row 1 is written first. Unlike BMP,
// TGA rows have no padding: the pixels are 18 bytes in all.
Bytes tga24BottomUp() {
    Bytes b = tgaHeader(2, 24, 0, 3, 2);
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 3; ++x) {
            const u32 c = kPixels[y * 3 + x];
            b.push_back(u8(c)), b.push_back(u8(c >> 8)), b.push_back(u8(c >> 16));
        }
    return b;
}

Bytes tga32Rle() {
    // Top-left origin, 8 alpha bits: a run of 3 of pixel 0, then 3 raw pixels.
    Bytes b = tgaHeader(10, 32, 0x28, 3, 2);
    // The high bit marks a run and the low seven bits hold the count minus one: 0x82 repeats the
    // next pixel 2 + 1 = 3 times.
    b.push_back(0x82);
    put32(b, kPixels[0]);
    // Without the high bit the packet is raw: 0x02 announces 3 separate pixels, which make up the
    // second row.
    b.push_back(0x02);
    for (int i = 3; i < 6; ++i) put32(b, kPixels[i]);
    return b;
}

Bytes tgaGray() {
    Bytes b = tgaHeader(3, 8, 0x20, 2, 1);
    b.push_back(0x10), b.push_back(0xF0);
    return b;
}

// The header announces a map of two 24-bit entries, stored blue first, which comes before the
// one-byte pixel indices.
Bytes tgaMapped() {
    Bytes b = tgaHeader(1, 8, 0x20, 3, 1, 1, 2, 24);
    b.push_back(0x33), b.push_back(0x22), b.push_back(0x11);  // entry 0: 112233
    b.push_back(0x66), b.push_back(0x55), b.push_back(0x44);  // entry 1: 445566
    // An index outside the map does not make the file invalid: the expected pixel is opaque black.
    b.push_back(1), b.push_back(0), b.push_back(7);            // 7 is outside the map
    return b;
}

// Gives the 4-byte magic and the 124-byte header, 128 bytes in all, so callers append pixel data
// directly. Block-compressed fixtures pass a fourCC and zero masks; the others pass fourCC 0, a
// bit count and masks.
Bytes ddsHeader(u32 w, u32 h, u32 flags, u32 fourCC, u32 bits, u32 r, u32 g, u32 bl, u32 a) {
    Bytes b = {'D', 'D', 'S', ' '};
    // DDS stores the height before the width, the reverse of this function's parameters.
    put32(b, 124), put32(b, 0x1007), put32(b, h), put32(b, w), put32(b, 0), put32(b, 0), put32(b, 1);
    for (int i = 0; i < 11; ++i) put32(b, 0);
    put32(b, 32), put32(b, flags), put32(b, fourCC), put32(b, bits), put32(b, r), put32(b, g), put32(b, bl), put32(b, a);
    put32(b, 0x1000);
    for (int i = 0; i < 4; ++i) put32(b, 0);
    return b;
}

// Rows are packed at 9 bytes in the file, while the decoded image keeps them 12 apart, so the
// decoder has to place each row separately.
Bytes ddsRgb888() {
    Bytes b = ddsHeader(3, 2, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    for (u32 c : kPixels) b.push_back(u8(c)), b.push_back(u8(c >> 8)), b.push_back(u8(c >> 16));
    return b;
}

Bytes ddsDxt1() {
    // One 4 x 4 block: colour 0 red, colour 1 blue; pixel 0 index 0, pixel 1 index 1, the rest index 2.
    Bytes b = ddsHeader(4, 4, 0x4, d3dfmt::kDXT1, 0, 0, 0, 0, 0);
    // The first endpoint is the larger number, which selects the four-colour mode. Index 2 is then
    // two thirds red and one third blue: 170, 0, 85, or 0xFFAA0055.
    put16(b, 0xF800), put16(b, 0x001F);
    // Two bits per pixel, lowest first: the final 0xA4 is 10 10 01 00, giving indices 0, 1, 2, 2
    // for the first row, and each 0xAA gives four times index 2.
    put32(b, 0xAAAAAAA4);
    return b;
}

Bytes ddsDxt5() {
    Bytes b = ddsHeader(4, 4, 0x4, d3dfmt::kDXT5, 0, 0, 0, 0, 0);
    b.push_back(200), b.push_back(100);         // alpha endpoints
    // Alpha indices take three bits per pixel, lowest first, so 16 pixels fill 6 bytes: this one
    // and the five zeros.
    b.push_back(0x01), b.insert(b.end(), 5, 0);  // pixel 0 -> alpha index 1 (100), rest index 0 (200)
    // Equal endpoints with all indices 0 make every pixel pure green, so the test sees differences
    // in alpha only.
    put16(b, 0x07E0), put16(b, 0x07E0);          // green
    put32(b, 0);
    return b;
}

Bytes ddsLuminanceAlpha() {
    // A8L8 is not one of the engine's formats: it comes out as A8R8G8B8.
    Bytes b = ddsHeader(1, 1, 0x20001, 0, 16, 0xFF, 0, 0, 0xFF00);
    // The masks take luminance from the low byte and alpha from the high one: 0x40 is copied to
    // all three colours and 0x80 becomes alpha, giving 0x80404040.
    put16(b, 0x8040);
    return b;
}

// A grayscale JPEG made by libjpeg itself (the engine's encoder writes colour only).
Bytes grayJpeg(u32 w, u32 h) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it, and it must live as long as info.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Starting from a null buffer and zero length makes libjpeg allocate the output with malloc;
    // the caller then owns it.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults are chosen from in_color_space, so it must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<u8> row(w);
    // jpeg_write_scanlines advances next_scanline, which ends the loop and also varies the values
    // from row to row.
    while (info.next_scanline < h) {
        for (u32 x = 0; x < w; ++x) row[x] = u8(x * 19 + info.next_scanline * 7);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The final pointer and length are known only after jpeg_finish_compress. Destroying the
    // compressor does not release this buffer, so it is copied and then freed by hand.
    Bytes file(buffer, buffer + length);
    free(buffer);
    return file;
}

// Frees many blocks of size bytes filled with pattern, so that pixel bytes a decoder leaves
// unwritten in a new image of that size show what the memory held.
void dirtyFreedMemory(u8 pattern, size_t size) {
    // All blocks stay alive until the function returns and are then freed together, which leaves
    // many candidates of the right size for the allocator to hand out next.
    std::vector<std::vector<u8>> blocks;
    for (int i = 0; i < 64; ++i) blocks.emplace_back(size, pattern);
}

}  // namespace

TEST(ImageCodecs, EveryFormatDecodesItsFixture) {
    struct Case {
        const char* name;
        Bytes file;
        u32 format, width, height;
        std::vector<u32> expected;  // row by row, as ARGB
    };
    // Formats without alpha are expected to come out opaque, so 0x80405060 appears as 0xFF405060
    // in those rows and keeps its own alpha only in the 32-bit TGA.
    const Case cases[] = {
        {"bmp 24 bottom-up", bmp24(false), kPixelX8R8G8B8, 3, 2,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}},
        {"bmp 24 top-down", bmp24(true), kPixelX8R8G8B8, 3, 2,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}},
        {"bmp 8 palette", bmp8Palette(), kPixelX8R8G8B8, 3, 2,
         {0xFF112233, 0xFF445566, 0xFF112233, 0xFF445566, 0xFF445566, 0xFF112233}},
        {"bmp 565", bmp565(), kPixelR5G6B5, 1, 1, {0xFFFF00FF}},
        {"tga 24", tga24BottomUp(), kPixelX8R8G8B8, 3, 2,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}},
        {"tga 32 rle", tga32Rle(), kPixelA8R8G8B8, 3, 2,
         {kPixels[0], kPixels[0], kPixels[0], kPixels[3], kPixels[4], kPixels[5]}},
        {"tga gray", tgaGray(), kPixelL8, 2, 1, {0xFF101010, 0xFFF0F0F0}},
        {"tga mapped", tgaMapped(), kPixelX8R8G8B8, 3, 1, {0xFF445566, 0xFF112233, 0xFF000000}},
        {"dds rgb888", ddsRgb888(), kPixelR8G8B8, 3, 2,
         {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}},
        {"dds dxt1", ddsDxt1(), kPixelDXT1, 4, 4,
         {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055,
          0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055, 0xFFAA0055}},
        {"dds a8l8", ddsLuminanceAlpha(), kPixelA8R8G8B8, 1, 1, {0x80404040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        ASSERT_EQ(decodeImage(c.file.data(), c.file.size(), 0, image), kImageOk);
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Rows are padded to 4 bytes even where the pixels need less: the 565 image has 2 bytes
        // per row and the gray one also 2.
        EXPECT_EQ(image.pitch % 4, 0u);
        EXPECT_EQ(imageToArgb(image), c.expected);
    }
    // The R8G8B8 rows are padded in memory: 9 bytes of pixels, 12 apart.
    cImage rgb;
    const Bytes file = ddsRgb888();
    ASSERT_EQ(decodeDds(file.data(), file.size(), rgb), kImageOk);
    EXPECT_EQ(rgb.pitch, 12u);
    // The first byte of row 1 is the blue of pixel 3, 0xFFA0B0C0. Finding it here shows that row()
    // steps by the pitch and not by 9.
    EXPECT_EQ(rgb.row(1)[0], 0xC0);

    cImage dxt5;
    const Bytes five = ddsDxt5();
    ASSERT_EQ(decodeImage(five.data(), five.size(), 0, dxt5), kImageOk);
    // Alpha index 1 selects endpoint 100, or 0x64; the neighbour below uses index 0, which is 200,
    // or 0xC8.
    EXPECT_EQ(pixelAt(dxt5, 0, 0), 0x6400FF00u);
    EXPECT_EQ(pixelAt(dxt5, 1, 0), 0xC800FF00u);
}

TEST(ImageCodecs, PngAndJpegRoundTrip) {
    const cImage source = argbImage(kPixels, 3, 2);
    Bytes png;
    ASSERT_TRUE(encodePng(source, png));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    cImage decoded;
    ASSERT_EQ(decodeImage(png.data(), png.size(), 0, decoded), kImageOk);
    EXPECT_EQ(decoded.format, kPixelA8R8G8B8);
    EXPECT_EQ(imageToArgb(decoded), std::vector<u32>(kPixels, kPixels + 6));

    // Without alpha the PNG is RGB and loads as X8R8G8B8.
    cImage opaque = source;
    // Going to 565 drops alpha and the low colour bits, so the result is compared with the
    // converted image and not with kPixels.
    ASSERT_TRUE(convertImage(opaque, kPixelR5G6B5));
    // png still holds the first file. If the encoder appended instead of replacing, the old image
    // with alpha would be decoded and the format check would fail.
    ASSERT_TRUE(encodePng(opaque, png));
    ASSERT_EQ(decodeImage(png.data(), png.size(), 0, decoded), kImageOk);
    EXPECT_EQ(decoded.format, kPixelX8R8G8B8);
    EXPECT_EQ(imageToArgb(decoded), imageToArgb(opaque));

    // JPEG is lossy: a flat image comes back within a few levels.
    std::vector<u32> flat(16 * 16, 0xFF4080C0);
    Bytes jpg;
    ASSERT_TRUE(encodeJpeg(argbImage(flat.data(), 16, 16), jpg));
    // FF D8 is the marker that starts every JPEG file.
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    ASSERT_EQ(decodeImage(jpg.data(), jpg.size(), 0, decoded), kImageOk);
    EXPECT_EQ(decoded.format, kPixelX8R8G8B8);
    ASSERT_EQ(decoded.width, 16u);
    for (u32 c : imageToArgb(decoded)) {
        EXPECT_EQ(c >> 24, 0xFFu);
        EXPECT_NEAR(int((c >> 16) & 0xFF), 0x40, 3);
        EXPECT_NEAR(int((c >> 8) & 0xFF), 0x80, 3);
        EXPECT_NEAR(int(c & 0xFF), 0xC0, 3);
    }
}

TEST(ImageCodecs, JpegPixelsDoNotDependOnWhatTheMemoryHeld) {
    // Colour, and grayscale whose odd width pads its rows, whole and cut short (the decoder makes
    // up the missing end): every byte of the image is the same whatever freed memory held before,
    // and the padding is zero.
    std::vector<u32> noise(37 * 21);
    // A multiplicative hash gives uneven but repeatable colours, and the OR makes each one opaque:
    // i = 1 gives 0xFF9E3779.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xFF000000u | u32(i * 2654435761u >> 8);
    Bytes colour;
    ASSERT_TRUE(encodeJpeg(argbImage(noise.data(), 37, 21), colour));
    const Bytes gray = grayJpeg(13, 9);
    struct Case {
        const char* name;
        Bytes file;
        size_t imageBytes;
    };
    // Sizes are pitch times height: 148 * 21 bytes for colour, and 16 * 9 for gray, whose 13-byte
    // rows are padded to 16. They must match the real pixel buffer, or the dirtied blocks would
    // not be the ones reused.
    const Case cases[] = {
        {"colour", colour, 37 * 4 * 21},
        {"colour cut short", Bytes(colour.begin(), colour.begin() + long(colour.size() / 2)), 37 * 4 * 21},
        {"gray", gray, 16 * 9},
        {"gray cut short", Bytes(gray.begin(), gray.end() - 8), 16 * 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage first, second;
        // Must come directly before the decode, so that little else takes the freed blocks. The
        // second pattern, 0x54, is the bitwise complement of 0xAB, so a byte left unwritten
        // differs between the two images.
        dirtyFreedMemory(0xAB, c.imageBytes);
        ASSERT_EQ(decodeImage(c.file.data(), c.file.size(), 0, first), kImageOk);
        dirtyFreedMemory(0x54, c.imageBytes);
        ASSERT_EQ(decodeImage(c.file.data(), c.file.size(), 0, second), kImageOk);
        ASSERT_EQ(first.pixels.size(), c.imageBytes);
        EXPECT_TRUE(first.pixels == second.pixels);
        // For gray this visits bytes 13 to 15 of each row. Equal images alone would not prove that
        // the padding is zero.
        for (u32 y = 0; y < first.height; ++y)
            for (u32 x = first.rowBytes(); x < first.pitch; ++x) EXPECT_EQ(first.row(y)[x], 0) << x << "," << y;
    }
}

TEST(ImageCodecs, OwnEncodersRoundTripThroughTheDecoders) {
    const cImage source = argbImage(kPixels, 3, 2);
    struct Case {
        u32 fileFormat;
        u32 loadedFormat;
        bool keepsAlpha;
    };
    for (const Case& c : {Case{kImageFileBmp, kPixelX8R8G8B8, false}, Case{kImageFileTga, kPixelA8R8G8B8, true},
                          Case{kImageFileDds, kPixelA8R8G8B8, true}}) {
        SCOPED_TRACE(c.fileFormat);
        Bytes file;
        ASSERT_TRUE(encodeImage(source, c.fileFormat, file));
        cImage decoded;
        ASSERT_EQ(decodeImage(file.data(), file.size(), 0, decoded), kImageOk);
        EXPECT_EQ(decoded.format, c.loadedFormat);
        const std::vector<u32> pixels = imageToArgb(decoded);
        // A format that loses alpha must load as opaque, so its expected value is the source pixel
        // with the top byte forced to FF.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], c.keepsAlpha ? kPixels[i] : (kPixels[i] | 0xFF000000));
    }
}

TEST(ImageCodecs, ConversionsBetweenFormats) {
    struct Case {
        u32 format;
        u32 in, out;
    };
    // Narrow channels are widened by repeating their high bits: green 0x80 becomes 32 in six bits
    // and returns as 0x82. One-bit alpha follows the top bit, so 0x80 gives FF and 0x7F gives 00.
    // 0x8844CCFF survives four bits per channel because each byte repeats one digit.
    const Case cases[] = {
        {kPixelR8G8B8, 0x80123456, 0xFF123456},  {kPixelX8R8G8B8, 0x80123456, 0xFF123456},
        {kPixelR5G6B5, 0x80FF8000, 0xFFFF8200},  {kPixelA1R5G5B5, 0x80FF0000, 0xFFFF0000},
        {kPixelA1R5G5B5, 0x7FFF0000, 0x00FF0000}, {kPixelA4R4G4B4, 0x8844CCFF, 0x8844CCFF},
        {kPixelL8, 0xFF808080, 0xFF808080},      {kPixelL16, 0xFF404040, 0xFF404040},
        {kPixelA16B16G16R16, 0x80123456, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        cImage image = argbImage(&c.in, 1, 1);
        ASSERT_TRUE(convertImage(image, c.format));
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.pitch, imagePitch(1, c.format));
        EXPECT_EQ(pixelAt(image, 0, 0), c.out);
    }
    cImage image = argbImage(kPixels, 3, 2);
    // Number 15 has no Direct3D format, as the toD3DFormat check below shows, so the conversion
    // reports failure.
    EXPECT_FALSE(convertImage(image, 15));
    ASSERT_TRUE(convertImage(image, kPixelDXT5));  // never compressed: stays A8R8G8B8
    EXPECT_EQ(image.format, kPixelA8R8G8B8);

    EXPECT_EQ(toD3DFormat(2), d3dfmt::kA8R8G8B8);
    EXPECT_EQ(toD3DFormat(12), d3dfmt::kDXT1);
    EXPECT_EQ(toD3DFormat(15), d3dfmt::kUnknown);
    for (u32 n = 0; n < kPixelFormatCount; ++n) {
        // These four numbers do not survive the trip through Direct3D formats: the reverse lookup
        // yields 0 for them, while the others return to themselves.
        const bool mapsBack = n != 7 && n != 8 && n != 9 && n != 11;
        EXPECT_EQ(fromD3DFormat(toD3DFormat(n)), mapsBack ? n : 0u) << n;
    }
}

TEST(ImageCodecs, DamagedAndTruncatedFilesAreRefused) {
    cImage image;
    const Bytes fixtures[] = {bmp24(false), bmp8Palette(), bmp565(), tga24BottomUp(), tga32Rle(), tgaMapped(),
                              ddsRgb888(), ddsDxt1(), ddsDxt5()};
    for (const Bytes& whole : fixtures) {
        // Tries every shorter length, from an empty file to one missing only its last byte, so
        // even lost row padding in a BMP is an error.
        for (size_t length = 0; length < whole.size(); ++length) {
            // An exact-size copy, so the sanitizers see any read past the end.
            std::vector<u8> cut(whole.begin(), whole.begin() + long(length));
            EXPECT_NE(decodeImage(cut.data(), cut.size(), 0, image), kImageOk) << length;
            // A failed decode must leave the image empty, so no partly decoded pixels can be taken
            // for a result.
            EXPECT_TRUE(image.empty());
        }
    }
    Bytes png;
    ASSERT_TRUE(encodePng(argbImage(kPixels, 3, 2), png));
    // 8 bytes are the signature alone and 30 end inside the header chunk. The closing chunk takes
    // 12 bytes, so dropping 13 also removes the last byte of the chunk before it.
    for (size_t length : {size_t(8), size_t(30), png.size() - 13}) {
        Bytes cut(png.begin(), png.begin() + long(length));
        EXPECT_NE(decodeImage(cut.data(), cut.size(), 0, image), kImageOk) << length;
    }
    Bytes corrupt = png;
    corrupt[40] ^= 0xFF;  // inside the image data: a checksum failure
    EXPECT_NE(decodeImage(corrupt.data(), corrupt.size(), 0, image), kImageOk);

    // Sizes beyond the limit, zero sizes, unknown kinds.
    Bytes huge = tgaHeader(2, 24, 0, 9000, 1);
    // Supplies all 27000 pixel bytes, so the refusal comes from the width and not from missing
    // data.
    huge.resize(huge.size() + 9000 * 3);
    EXPECT_EQ(decodeImage(huge.data(), huge.size(), 0, image), kImageInvalidData);
    Bytes zero = tgaHeader(2, 24, 0, 0, 1);
    EXPECT_EQ(decodeImage(zero.data(), zero.size(), 0, image), kImageInvalidData);
    Bytes rle = tga32Rle();
    // Byte 18 is the first packet after the header; 0xFF asks for 127 + 1 = 128 pixels in an image
    // of 6.
    rle[18] = 0xFF;  // a run longer than the image
    EXPECT_EQ(decodeImage(rle.data(), rle.size(), 0, image), kImageInvalidData);
    Bytes bmp = bmp8Palette();
    // Raises the palette count from 2 to 65535, which would need 262140 bytes of entries.
    bmp[46] = 0xFF, bmp[47] = 0xFF;  // more palette entries than the file holds
    EXPECT_EQ(decodeImage(bmp.data(), bmp.size(), 0, image), kImageInvalidData);
    // The header is well formed and data follows it, so the decoder must answer that the kind is
    // unsupported, not that the data is invalid.
    Bytes dx10 = ddsHeader(4, 4, 0x4, d3dfmt::fourCC('D', 'X', '1', '0'), 0, 0, 0, 0, 0);
    dx10.resize(dx10.size() + 64);
    EXPECT_EQ(decodeImage(dx10.data(), dx10.size(), 0, image), kImageUnsupported);
    const char text[] = "just some text, not an image";
    EXPECT_NE(decodeImage(reinterpret_cast<const u8*>(text), sizeof text, 0, image), kImageOk);
    EXPECT_NE(decodeImage(nullptr, 0, 0, image), kImageOk);
}

TEST(TextureResourceImages, ImagesThatDoNotLoadAreLoggedWithTheResourceName) {
    Bytes png;
    ASSERT_TRUE(encodePng(argbImage(kPixels, 3, 2), png));
    const Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // Half the file still has the PNG signature, so it fails during decoding, unlike the junk
    // bytes, which match no format.
    const Bytes truncated(png.begin(), png.begin() + long(png.size() / 2));
    struct Case {
        const char* name;
        Bytes bytes;
        bool maskedClass;
        bool loads;
    };
    const Case cases[] = {
        {"img_log_junk", junk, false, false},
        {"img_log_truncated_png", truncated, false, false},
        {"img_log_good_png", png, false, true},
        {"img_log_masked_bad_colour", imagetest::maskedFile(junk, png), true, false},
        // A mask that does not decode leaves the colour image: nothing to report.
        {"img_log_masked_bad_mask", imagetest::maskedFile(png, junk), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the resource, so messages from loading are captured, and anew for each
        // case, so none carry over from the previous one.
        ResourceLogCapture log;
        auto* accessor = new cBytesAccessor(c.bytes);
        std::unique_ptr<cTextureResource> resource;
        if (c.maskedClass) resource.reset(new cMaskedTextureResource(NameId(c.name), accessor));
        else resource.reset(new cPlainTextureResource(NameId(c.name), accessor));
        // load() succeeds even when the image does not decode; the failure shows only in the
        // texture and in the log.
        EXPECT_TRUE(resource->load());
        cDirectGraphicsTexture* texture = resource->getTexture();
        EXPECT_EQ(texture && texture->hasTexture(), c.loads);
        // The name is searched for with its quotes, so only a message quoting the whole resource
        // name counts. A case that loads must not mention it.
        EXPECT_EQ(log.contains(std::string("\"") + c.name + "\""), !c.loads);
        // A reload of the same bytes reports the same.
        log.clear();
        resource->reload();
        // A report is expected again only if the first load produced a texture object. The pointer
        // is just tested for null here, not read through after the reload.
        EXPECT_EQ(log.contains(std::string("\"") + c.name + "\""), !c.loads && texture);
    }
}
