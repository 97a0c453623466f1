// Texture objects (loading, padding, creation, locking, frames, swaps, the device layer), masked
// images, saving, PowerVR containers with PVRTC decoding, and texture resources from folders and packs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/cResourcesContainer.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cPvrTexture.h"
#include "graphics/cTextureResource.h"
#include "support/ImageFileKit.h"
#include "support/ResourceTestKit.h"

namespace {

using Bytes = std::vector<u8>;

// Appends the value low byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01. The PowerVR headers and the hand-built masked file below depend on this order.
void put32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

// Each pixel is copied as a whole 32-bit value, so texel() reads back the same number. The step of
// 4 bytes holds only for the four-byte format allocated here.
cImage solidImage(u32 w, u32 h, u32 argb) {
    cImage image;
    image.allocate(w, h, kPixelA8R8G8B8);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) std::memcpy(image.row(y) + x * 4, &argb, 4);
    return image;
}

// A failed encode is reported but does not stop the test; the caller then goes on with whatever
// bytes were written.
Bytes encoded(const cImage& image, u32 fileFormat = kImageFilePng) {
    Bytes out;
    EXPECT_TRUE(encodeImage(image, fileFormat, out));
    return out;
}

cMemoryStream streamOf(const Bytes& bytes) {
    cMemoryStream stream;
    stream.write(bytes.data(), u32(bytes.size()));
    // Writing leaves the position at the end, and loaders read from the current position, so
    // without the seek they would find no data.
    stream.seek(0, cStream::kBegin);
    return stream;
}

// Built from the byte range rather than a C string, so zero bytes inside image files survive.
std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Reads one pixel of level 0 as a 32-bit value, so it suits four-byte formats only. The lock and
// unlock also count as a change of the pixels: the next bind uploads them again, which matters
// when uploads are being counted.
u32 texel(cDirectGraphicsTexture& texture, u32 x, u32 y) {
    cLockedRect rect;
    texture.lock(rect, 0, false);
    // No pixels to lock: the marker value makes the caller's comparison fail visibly instead of
    // reading through a null pointer.
    if (!rect.bits) return 0xDEADBEEF;
    u32 v;
    // Rows are pitch bytes apart, which can be more than width times pixel size, so the row offset
    // must come from the pitch.
    std::memcpy(&v, static_cast<u8*>(rect.bits) + y * rect.pitch + x * 4, 4);
    texture.unlock(0);
    return v;
}

// Records what textures ask of the device layer.
struct FakeLayer : cTextureDeviceLayer {
    // Handles are given out from 1 upwards, because 0 stands for no texture both in unbind() and
    // in deviceTexture().
    u32 next = 1, creates = 0, defines = 0, uploads = 0, renderTargets = 0;
    // Kept in order of destruction, so a test can tell which object went and not just how many.
    std::vector<u32> destroyed;
    // Starts at a value no test binds, so a recorded stage or handle of 0 proves that a call was
    // really made.
    u32 boundStage = 99, boundHandle = 99;
    cMatrix transform = cMatrix::identity;
    // The comma counts the call first and then returns the handle before its increment: the first
    // call leaves creates at 1 and returns 1, the second returns 2.
    u32 createTexture() override { return ++creates, next++; }
    void defineTexture(u32, u32, u32, u32, u32) override { ++defines; }
    void uploadTexture(u32, u32, const void*, u32) override { ++uploads; }
    bool makeRenderTarget(u32) override { return ++renderTargets, true; }
    void destroyTexture(u32 handle) override { destroyed.push_back(handle); }
    void setTexture(u32 stage, u32 handle) override { boundStage = stage, boundHandle = handle; }
    void setTextureTransform(u32, const cMatrix& m) override { transform = m; }
};

// Installs the recording layer for the length of a scope. Textures made under it must be gone
// before the scope ends, since their destruction is reported to this layer.
struct LayerScope {
    FakeLayer layer;
    // The layer before, which may be the one of a device a test before made: later tests draw on it.
    cTextureDeviceLayer* const before = cDirectGraphicsTexture::deviceLayer();
    // Members are initialised before this body runs, so the previous layer has already been saved
    // when the new one replaces it.
    LayerScope() { cDirectGraphicsTexture::setDeviceLayer(&layer); }
    ~LayerScope() { cDirectGraphicsTexture::setDeviceLayer(before); }
};

using imagetest::maskedFile;

// ---- PowerVR fixtures ----

Bytes pvrV2(u32 type, u32 w, u32 h, const Bytes& pixels) {
    // The header is thirteen 32-bit words, 52 bytes in all, with height ahead of width. Six words
    // and five zeros come before the tag, which puts the tag at byte 44; the bad-tag case below
    // patches that offset.
    Bytes b;
    put32(b, 52), put32(b, h), put32(b, w), put32(b, 0), put32(b, type), put32(b, u32(pixels.size()));
    for (int i = 0; i < 5; ++i) put32(b, 0);
    put32(b, kPvrV2Tag), put32(b, 1);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Builds a version 3 file, also with thirteen header words. The 64-bit format goes in low word
// first, height again precedes width, and the metadata size is the last word, at byte 48. The
// metadata itself lies between header and pixels.
Bytes pvrV3(u64 format, u32 w, u32 h, const Bytes& pixels, u32 metadata = 0) {
    Bytes b;
    put32(b, kPvrV3Version), put32(b, 0), put32(b, u32(format)), put32(b, u32(format >> 32));
    put32(b, 0), put32(b, 0), put32(b, h), put32(b, w), put32(b, 1), put32(b, 1), put32(b, 1), put32(b, 1);
    put32(b, metadata);
    // Filler that differs from the pixel values in use: a loader that failed to skip the metadata
    // would show 0xAB in the first row.
    b.insert(b.end(), metadata, 0xAB);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// PVRTC blocks: colour word with A opaque red and B opaque blue (A's bit 0 is the mode flag).
constexpr u32 kRedA = 0x8000 | (31u << 10);
// Colour B belongs in the upper half of the colour word, hence the shift by 16 at each use: 0x801F
// << 16 joined with 0xFC00 gives 0x801FFC00.
constexpr u32 kBlueB = 0x8000 | 31u;
// Each block is 8 bytes, the modulation word first and the colour word 4 bytes in. Four blocks
// make 32 bytes, just enough for 8 x 8 pixels at 4 bits or 16 x 8 at 2 bits.
Bytes pvrtcBlocks(u32 count, u32 modulation, u32 color) {
    Bytes b;
    for (u32 i = 0; i < count; ++i) put32(b, modulation), put32(b, color);
    return b;
}

}  // namespace

// ---- Texture objects -------------------------------------------------------------------------------

TEST(Textures, LoadKeepsTheImageSizeOrPadsToPowersOfTwo) {
    // Neither 300 nor 200 is a power of two, so the plain load and the padded load of the same
    // bytes must give different sizes.
    const Bytes png = encoded(solidImage(300, 200, 0xFF336699));
    cMemoryStream stream = streamOf(png);
    cDirectGraphicsTexture texture(stream, 0, kPoolManaged);
    ASSERT_TRUE(texture.hasTexture());
    EXPECT_EQ(texture.width(), 300u);
    EXPECT_EQ(texture.height(), 200u);
    EXPECT_EQ(texture.levelDesc().width, 300u);
    EXPECT_EQ(texture.levelDesc().format, d3dfmt::kA8R8G8B8);
    EXPECT_EQ(texture.levelDesc().pool, u32(kPoolManaged));
    EXPECT_TRUE(texture.textureMatrix() == cMatrix::identity);

    cDirectGraphicsTexture padded;
    cImageInfo info;
    // The info reports the size stored in the file, while the level is rounded up to the next
    // powers of two: 300 x 200 becomes 512 x 256.
    ASSERT_EQ(padded.loadFromMemory(png.data(), png.size(), 0, kPoolManaged, true, &info), kImageOk);
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(padded.levelDesc().width, 512u);
    EXPECT_EQ(padded.levelDesc().height, 256u);
    // The matrix scales texture coordinates down to the part the image occupies: 300 / 512 =
    // 0.5859375 across and 200 / 256 = 0.78125 down.
    EXPECT_FLOAT_EQ(padded.textureMatrix()[0][0], 0.5859375f);
    EXPECT_FLOAT_EQ(padded.textureMatrix()[1][1], 0.78125f);
    // The last pixel of the image, right beside the padding: it shows that rows were copied with
    // the padded pitch.
    EXPECT_EQ(texel(padded, 299, 199), 0xFF336699u);
    EXPECT_EQ(texel(padded, 300, 0), 0u);  // padding is transparent black

    // The image starts at the stream's position; a requested format converts it.
    Bytes prefixed = {1, 2, 3};
    prefixed.insert(prefixed.end(), png.begin(), png.end());
    cMemoryStream shifted = streamOf(prefixed);
    // Skips the three bytes put in front of the PNG; starting at 0 would present the loader with
    // something that has no PNG signature.
    shifted.seek(3, cStream::kBegin);
    cDirectGraphicsTexture converted(shifted, kPixelR5G6B5, kPoolManaged);
    ASSERT_TRUE(converted.hasTexture());
    EXPECT_EQ(converted.pixelFormat(), u32(kPixelR5G6B5));
    EXPECT_EQ(converted.levelDesc().format, d3dfmt::kR5G6B5);
}

// Covers the ways a texture can end up without pixels: undecodable data, an empty stream, a size
// that is too large and a refused format. Each leaves a usable object whose hasTexture() is false.
TEST(Textures, FailuresAreLoggedAndLeaveNoTexture) {
    ResourceLogCapture log;
    const char junk[] = "not an image at all";
    cMemoryStream stream;
    stream.write(junk, sizeof junk);
    stream.seek(0, cStream::kBegin);
    cDirectGraphicsTexture bad(stream, 0, kPoolManaged);
    EXPECT_FALSE(bad.hasTexture());
    EXPECT_TRUE(log.contains("Loading image failed: 0x88760b59"));
    cLockedRect rect;
    // Any non-null address will do; it shows that a failed lock writes null itself, so callers may
    // test bits without clearing it first.
    rect.bits = &rect;
    bad.lock(rect, 0, false);
    EXPECT_EQ(rect.bits, nullptr);
    bad.unlock(0);  // harmless without a lock

    cMemoryStream empty;
    cDirectGraphicsTexture none(empty, 0, kPoolManaged);
    EXPECT_FALSE(none.hasTexture());

    cDirectGraphicsTexture tooBig(9000, 10, kPixelA8R8G8B8, kPoolManaged, false);
    EXPECT_FALSE(tooBig.hasTexture());
    // The requested width is still reported although creation failed, so width() cannot be used to
    // tell whether there are pixels.
    EXPECT_EQ(tooBig.width(), 9000u);
    EXPECT_TRUE(log.contains("Create texture failed( 8876086c )"));
    // This constructor logs its message with a space before the bracket and the one above without.
    // Neither text contains the other, so each log check proves its own path.
    cDirectGraphicsTexture badFormat(4, 4, 15, 1, 0, kPoolManaged);
    EXPECT_FALSE(badFormat.hasTexture());
    EXPECT_TRUE(log.contains("Create texture failed ( 8876086c )"));
}

TEST(Textures, CreatedTexturesLockFillAndTakeFrames) {
    // R8G8B8 rows of 3 pixels are 9 bytes of pixels, 12 apart.
    cDirectGraphicsTexture rgb(3, 2, kPixelR8G8B8, kPoolManaged, false);
    ASSERT_TRUE(rgb.hasTexture());
    cLockedRect rect;
    rgb.lock(rect, 0, true);
    ASSERT_NE(rect.bits, nullptr);
    // Rows are aligned to 4 bytes: 3 pixels of 3 bytes make 9, rounded up to 12.
    EXPECT_EQ(rect.pitch, 12u);
    EXPECT_EQ(rect.rows, 2u);
    rgb.unlock(0);
    rgb.lock(rect, 1, false);
    EXPECT_EQ(rect.bits, nullptr);  // only level 0 holds pixels
    rgb.fill(0xFF112233);
    // The format stores no alpha, so the conversion to ARGB supplies 0xFF; six values stand for
    // the 3 x 2 pixels, without the row padding.
    EXPECT_EQ(imageToArgb(rgb.image()), std::vector<u32>(6, 0xFF112233));

    cDirectGraphicsTexture frame;
    // Rows follow each other without gaps, so pixel (x, y) is element y * 3 + x: (0, 1) is the
    // fourth value and (2, 1) the sixth.
    const u32 first[6] = {1, 2, 3, 4, 5, 6};
    frame.setPixels(first, 3, 2);
    ASSERT_TRUE(frame.hasTexture());
    EXPECT_EQ(frame.width(), 3u);
    EXPECT_EQ(texel(frame, 0, 1), 4u);
    EXPECT_EQ(texel(frame, 2, 1), 6u);
    // Remembered only to compare addresses. Once a frame of another size has been set, this
    // pointer may no longer be valid.
    const u8* before = frame.image().pixels.data();
    const u32 second[6] = {7, 8, 9, 10, 11, 12};
    frame.setPixels(second, 3, 2);
    EXPECT_EQ(frame.image().pixels.data(), before);  // same size: same storage, only copied
    EXPECT_EQ(texel(frame, 1, 1), 11u);
    const u32 bigger[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    frame.setPixels(bigger, 4, 2);
    EXPECT_EQ(frame.width(), 4u);
    EXPECT_EQ(texel(frame, 3, 1), 8u);
}

// Follows one texture through its device life: created and uploaded at the first bind, uploaded
// again only after a lock, handed over by a swap and destroyed with its owner.
TEST(Textures, DeviceLayerGetsObjectsOnFirstUseAndChangesOnce) {
    LayerScope scope;
    FakeLayer& layer = scope.layer;
    {
        cDirectGraphicsTexture texture(4, 4, kPixelA8R8G8B8, kPoolManaged, false);
        EXPECT_EQ(layer.creates, 0u);  // nothing reaches the device before the first bind
        texture.bind(2);
        EXPECT_EQ(layer.creates, 1u);
        EXPECT_EQ(layer.uploads, 1u);
        EXPECT_EQ(layer.boundStage, 2u);
        EXPECT_EQ(layer.boundHandle, 1u);
        // Same pixels, so the second bind sends nothing; the upload count has to stay at 1.
        texture.bind(2);
        EXPECT_EQ(layer.uploads, 1u);
        cLockedRect rect;
        // Nothing is written here. Locking and unlocking alone mark the pixels as changed, so the
        // next bind uploads into the existing device object instead of creating another.
        texture.lock(rect, 0, false);
        texture.unlock(0);
        texture.bind(0);
        EXPECT_EQ(layer.uploads, 2u);
        EXPECT_EQ(layer.creates, 1u);
        cDirectGraphicsTexture::unbind(0);
        EXPECT_EQ(layer.boundHandle, 0u);

        // A swap keeps each object's address; the temporary takes the old device object away.
        auto* fresh = new cDirectGraphicsTexture(8, 2, kPixelA8R8G8B8, kPoolManaged, false);
        // The new texture was never bound and owns no device object. After the swap it holds
        // handle 1, so deleting it destroys that one, and the surviving texture has none until its
        // next bind creates handle 2.
        texture.swap(*fresh);
        delete fresh;
        EXPECT_EQ(layer.destroyed, std::vector<u32>{1});
        EXPECT_EQ(texture.width(), 8u);
        texture.bind(0);
        EXPECT_EQ(layer.boundHandle, 2u);

        cDirectGraphicsTexture target(4, 4, kPixelA8R8G8B8, kPoolDefault, true);
        // A render target gets its device object without being bound; this is handle 3.
        EXPECT_NE(target.deviceTexture(), 0u);
        EXPECT_EQ(layer.renderTargets, 1u);
        cDirectGraphicsTexture scratch(4, 4, kPixelA8R8G8B8, kPoolSystemMem, false);
        // System memory textures stay off the device, so asking for the handle gives 0 and creates
        // nothing.
        EXPECT_EQ(scratch.deviceTexture(), 0u);
    }
    // Read after the inner block so that its textures are gone: handle 1 went with the swapped
    // temporary, handles 2 and 3 with the texture and the render target. The system memory texture
    // adds none.
    EXPECT_EQ(layer.destroyed.size(), 3u);
}

TEST(Textures, SavingPicksPngOrJpegByPathAndLoadsBack) {
    ContentFolder folder("textures_save");
    cDirectGraphicsTexture texture;
    std::vector<u32> pixels(8 * 8, 0xFF2060A0);
    texture.setPixels(pixels.data(), 8, 8);
    struct Case {
        const char* name;
        bool png;
    };
    // Anything not recognised as PNG is written as JPEG, a missing or unknown extension included.
    // The last case pins that a name with two extensions also gives JPEG, although it ends in
    // .png.
    for (const Case& c : {Case{"shot.png", true}, Case{"shot.bmp", false}, Case{"shot", false}, Case{"a.jpg.png", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saveTextureToFile(folder.path(c.name), texture));
        const std::string bytes = readBinary(folder.path(c.name));
        ASSERT_GE(bytes.size(), 4u);
        // The first byte tells the formats apart: PNG files start with 0x89, JPEG files with 0xFF.
        EXPECT_EQ(u8(bytes[0]), c.png ? 0x89 : 0xFF);
        cMemoryStream stream;
        stream.write(bytes.data(), u32(bytes.size()));
        stream.seek(0, cStream::kBegin);
        cDirectGraphicsTexture back(stream, 0, kPoolManaged);
        ASSERT_TRUE(back.hasTexture());
        EXPECT_EQ(back.width(), 8u);
        // JPEG is lossy, so its colour may come back slightly changed; only PNG has to return the
        // exact value.
        if (c.png) {
            EXPECT_EQ(texel(back, 7, 7), 0xFF2060A0u);
        }
    }
    cMemoryStream out;
    EXPECT_TRUE(saveTextureToStream(texture, out, kImageFilePng));
    // A PNG signature alone takes 8 bytes, so more than that means image data followed it.
    EXPECT_GT(out.size(), 8u);
    cDirectGraphicsTexture empty;
    EXPECT_FALSE(saveTextureToStream(empty, out, kImageFilePng));
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(saveTextureToFile(folder.path("missing/dir/x.png"), texture));
}

// ---- Masked images ---------------------------------------------------------------------------------

TEST(MaskedImages, MaskBrightnessBecomesAlphaOverTheCoveredArea) {
    // Colour 4 x 3 opaque; mask 3 x 2 (padded to 4 x 2 in memory, the fourth column transparent black).
    const Bytes color = encoded(solidImage(4, 3, 0xFF808080));
    // The three channels differ, so the result shows that their average is used: 31 + 20 + 10 =
    // 61, and 61 / 3 gives 20. Picking a single channel would give 31 or 10 in two of the three
    // cases.
    cImage maskImage = solidImage(3, 2, 0xFF000000 | (31u << 16) | (20u << 8) | 10u);
    // Turns only the first pixel of the second row white, so a mask row read at the wrong offset
    // would show up.
    std::memcpy(maskImage.row(1), "\xFF\xFF\xFF\xFF", 4);
    const Bytes file = maskedFile(color, encoded(maskImage, kImageFileBmp));
    cMemoryStream stream = streamOf(file);
    cDirectGraphicsTexture* texture = loadMaskedTexture(stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), u32(kPixelA8R8G8B8));
    EXPECT_EQ(texel(*texture, 0, 0) >> 24, 20u);   // (10 + 20 + 31) / 3
    EXPECT_EQ(texel(*texture, 0, 1) >> 24, 255u);  // white
    EXPECT_EQ(texel(*texture, 2, 1) >> 24, 20u);
    EXPECT_EQ(texel(*texture, 3, 0) >> 24, 0u);     // the mask's padding column
    EXPECT_EQ(texel(*texture, 1, 2) >> 24, 255u);   // below the mask's rows: the colour's own alpha
    // Merging replaces the alpha byte alone; the colour channels stay as they were loaded.
    EXPECT_EQ(texel(*texture, 1, 2) & 0xFFFFFF, 0x808080u);
    // The loader hands over ownership, so the caller deletes the texture.
    delete texture;
}

TEST(MaskedImages, DamagedPartsAndLengths) {
    ResourceLogCapture log;
    const Bytes color = encoded(solidImage(2, 2, 0x7F404040));
    const Bytes mask = encoded(solidImage(2, 2, 0xFFFFFFFF));

    // A colour length beyond the file: refused before anything is read from it.
    for (u32 length : {u32(color.size() + mask.size() + 5), 0xFFFFFFFFu, 0xFFFFFFFCu}) {
        // The two largest lengths are there for overflow: in 32 bits, adding the 4 bytes of the
        // length field turns 0xFFFFFFFC into 0 and 0xFFFFFFFF into 3, so a bounds check on that
        // sum would let them through.
        Bytes file = maskedFile(color, mask);
        std::memcpy(file.data(), &length, 4);
        cMemoryStream stream = streamOf(file);
        EXPECT_EQ(loadMaskedTexture(stream), nullptr) << length;
    }
    EXPECT_TRUE(log.contains("Loading image failed: 0x88760b59"));
    // Too short to hold even the four-byte colour length.
    for (size_t size : {0, 3}) {
        Bytes file(size, 0);
        cMemoryStream stream = streamOf(file);
        EXPECT_EQ(loadMaskedTexture(stream), nullptr);
    }

    // A bad colour part gives nothing; a bad or missing mask keeps the colour's own alpha.
    cMemoryStream badColor = streamOf(maskedFile(Bytes(10, 0x55), mask));
    EXPECT_EQ(loadMaskedTexture(badColor), nullptr);
    // Three masks that cannot be used: ten bytes of junk, an empty one, and a file that stops
    // right after the colour image.
    for (const Bytes& file : {maskedFile(color, Bytes(10, 0x55)), maskedFile(color, {}), [&] {
             Bytes only;
             put32(only, u32(color.size()));
             only.insert(only.end(), color.begin(), color.end());
             return only;
         }()}) {
        cMemoryStream stream = streamOf(file);
        cDirectGraphicsTexture* texture = loadMaskedTexture(stream);
        ASSERT_NE(texture, nullptr);
        // Alpha 0x7F is the colour's own; the white mask would have made it 0xFF.
        EXPECT_EQ(texel(*texture, 1, 1), 0x7F404040u);
        delete texture;
    }
}

// The merge writes the fourth byte of each colour pixel and averages three mask channels, so both
// formats must have room for them. One-byte masks, two-byte colours and textures without pixels
// are refused.
TEST(MaskedImages, MergeNeedsFourByteColourAndThreeByteMask) {
    cDirectGraphicsTexture color(2, 2, kPixelA8R8G8B8, kPoolManaged, false);
    cDirectGraphicsTexture narrowMask(2, 2, kPixelL8, kPoolSystemMem, false);
    cDirectGraphicsTexture wideMask(2, 2, kPixelX8R8G8B8, kPoolSystemMem, false);
    cDirectGraphicsTexture rgb565(2, 2, kPixelR5G6B5, kPoolManaged, false);
    cDirectGraphicsTexture empty;
    const cImageInfo info{2, 2, kPixelA8R8G8B8};
    EXPECT_FALSE(mergeAlphaMask(color, narrowMask, info, info));
    EXPECT_FALSE(mergeAlphaMask(rgb565, wideMask, info, info));
    EXPECT_FALSE(mergeAlphaMask(color, empty, info, info));
    wideMask.fill(0xFF060606);
    // Rows are limited by the textures themselves even when the infos claim more.
    EXPECT_TRUE(mergeAlphaMask(color, wideMask, cImageInfo{2, 50, 0}, cImageInfo{2, 50, 0}));
    // The mask value is (6 + 6 + 6) / 3 = 6. This is the last pixel of the 2 x 2 textures, so the
    // real rows were all reached while the claimed 50 were not followed.
    EXPECT_EQ(texel(color, 1, 1) >> 24, 6u);
}

// ---- PowerVR containers ----------------------------------------------------------------------------

TEST(PvrContainers, UncompressedLayoutsLandInTheTextureRowByRow) {
    // Expected rows are the bytes as they lie in the texture, after any channel reordering. Images
    // one row high leave the second row empty.
    struct Case {
        const char* name;
        Bytes file;
        u32 format, width, height;
        Bytes expectedRow0, expectedRow1;
    };
    // File bytes are R, G, B, A and texture bytes B, G, R, A, so 1 2 3 4 turns into 3 2 1 4.
    const Bytes rgba = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
    // File rows are packed at 9 bytes each, so the second starts at value 10. Copying the pixels
    // as one run into a texture with 12-byte rows would put 13 there.
    const Bytes rgb888 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const Bytes rgb565 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes rgba4444 = {0x34, 0x12, 0xCD, 0xAB};              // 0x1234 -> 0x4123
    // Bit 15 stays in place while the two outer five-bit channels trade places: the low 31 of
    // 0x801F moves to bits 10 to 14, giving 0x8000 + 0x7C00 = 0xFC00.
    const Bytes rgba5551 = {0x1F, 0x80, 0x00, 0x7C};              // 0x801F -> 0xFC00, 0x7C00 -> 0x001F
    const Case cases[] = {
        {"v2 rgba8888", pvrV2(18, 2, 2, rgba), kPixelA8R8G8B8, 2, 2, {3, 2, 1, 4, 3, 2, 1, 4}, {3, 2, 1, 4, 3, 2, 1, 4}},
        {"v3 rgba8888", pvrV3(0x0808080861626772ull, 2, 2, rgba, 7), kPixelA8R8G8B8, 2, 2, {3, 2, 1, 4, 3, 2, 1, 4},
         {3, 2, 1, 4, 3, 2, 1, 4}},
        {"v2 rgb888", pvrV2(21, 3, 2, rgb888), kPixelR8G8B8, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"v3 rgb565", pvrV3(0x0005060500626772ull, 3, 2, rgb565), kPixelR5G6B5, 3, 2, {1, 2, 3, 4, 5, 6},
         {7, 8, 9, 10, 11, 12}},
        {"v2 rgba4444", pvrV2(16, 2, 1, rgba4444), kPixelA4R4G4B4, 2, 1, {0x23, 0x41, 0xBC, 0xDA}, {}},
        {"v3 rgba5551", pvrV3(0x0105050561626772ull, 2, 1, rgba5551), kPixelA1R5G5B5, 2, 1, {0x00, 0xFC, 0x1F, 0x00}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDirectGraphicsTexture texture;
        ASSERT_TRUE(loadPvrTexture(texture, c.file.data(), c.file.size()));
        EXPECT_EQ(texture.pixelFormat(), c.format);
        EXPECT_EQ(texture.width(), c.width);
        EXPECT_EQ(texture.height(), c.height);
        const cImage& image = texture.image();
        // Compares just the pixel bytes; whatever padding follows them in the row is not checked.
        EXPECT_EQ(Bytes(image.row(0), image.row(0) + c.expectedRow0.size()), c.expectedRow0);
        if (c.height > 1) {
            EXPECT_EQ(Bytes(image.row(1), image.row(1) + c.expectedRow1.size()), c.expectedRow1);
        }
    }
    // The texture constructor falls back to the PowerVR loader.
    cMemoryStream stream = streamOf(pvrV2(18, 2, 2, rgba));
    cDirectGraphicsTexture loaded(stream, 0, kPoolManaged);
    ASSERT_TRUE(loaded.hasTexture());
    // As a 32-bit value the pixel is alpha 4, red 1, green 2, blue 3.
    EXPECT_EQ(texel(loaded, 1, 1), 0x04010203u);
}

TEST(PvrContainers, RejectedLayoutsAndShortFiles) {
    // 32 bytes are the full amount for 8 x 8 at 4 bits, so the cases using them are refused for
    // their format and not for their length.
    const Bytes blocks = pvrtcBlocks(4, 0, kRedA | (kBlueB << 16));
    cDirectGraphicsTexture texture;
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes badTag = pvrV2(18, 2, 2, Bytes(16, 0));
    badTag[44] = 'X';
    // Each case has a single fault. The short ones lack one byte (15 of 16, 31 of 32), and the 12
    // x 8 one carries 64 bytes, more than the 48 its pixels need, so only its width can be the
    // reason.
    const Case cases[] = {
        {"legacy type 20", pvrV2(20, 2, 2, Bytes(8, 0))},
        {"legacy type 14", pvrV2(14, 8, 8, blocks)},
        {"v3 format 6", pvrV3(6, 8, 8, blocks)},
        {"short pixels", pvrV2(18, 2, 2, Bytes(15, 0))},
        {"short pvrtc", pvrV2(13, 8, 8, Bytes(31, 0))},
        {"pvrtc not power of two", pvrV2(13, 12, 8, Bytes(64, 0))},
        {"metadata past the end", pvrV3(0x0808080861626772ull, 1, 1, Bytes(4, 0), 0)},
        {"bad tag", badTag},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        // Overwrites the metadata size with 0xFFFFFFFF. Added to the 52-byte header in 32 bits it
        // would wrap to 51, which looks like an offset inside the file.
        if (std::string(c.name) == "metadata past the end") file[48] = 0xFF, file[49] = 0xFF, file[50] = 0xFF, file[51] = 0xFF;
        EXPECT_FALSE(loadPvrTexture(texture, file.data(), file.size()));
        EXPECT_FALSE(texture.hasTexture());
    }
    const Bytes good = pvrV2(13, 8, 8, blocks);
    EXPECT_TRUE(isPvrHeader(good.data(), good.size()));
    EXPECT_TRUE(isPvrV2Header(good.data(), good.size()));
    // One byte less than the 52-byte header.
    EXPECT_FALSE(isPvrHeader(good.data(), 51));
    // Tries every shorter length, from nothing through a cut header to one missing pixel byte; the
    // full file is 52 + 32 = 84 bytes.
    for (size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + long(length));
        EXPECT_FALSE(loadPvrTexture(texture, cut.data(), cut.size())) << length;
    }
}

TEST(PvrContainers, PvrtcBlocksDecode) {
    // The buffer starts out filled with a pattern, so pixels the decoder leaves unwritten differ
    // from the expected ones. It must also return the bytes used by the requested size: 32 for 8 x
    // 8 at 4 bits, 32 for 16 x 8 at 2 bits.
    auto decode = [](const Bytes& data, bool four, u32 w, u32 h) {
        std::vector<u32> rgba(w * h, 0xCDCDCDCD);
        EXPECT_EQ(pvrtcDecompress(data.data(), four, w, h, rgba.data()), four ? w * h / 2 : w * h / 4);
        return rgba;
    };
    constexpr u32 kRed = 0xFF0000FF, kBlue = 0xFFFF0000;  // bytes R, G, B, A
    // 4 bpp, direct modulation: 0 gives colour A, 3 (value 8) colour B.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0, kRedA | (kBlueB << 16)), true, 8, 8), std::vector<u32>(64, kRed));
    EXPECT_EQ(decode(pvrtcBlocks(4, 0xFFFFFFFF, kRedA | (kBlueB << 16)), true, 8, 8), std::vector<u32>(64, kBlue));
    // 4 bpp, punch-through modulation 2 everywhere: the average of A and B with alpha 0.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0xAAAAAAAA, kRedA | 1 | (kBlueB << 16)), true, 8, 8),
              std::vector<u32>(64, 0x007F007F));
    // 2 bpp, mode flag 0: all bits set give colour B, all clear colour A.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0xFFFFFFFF, kRedA | (kBlueB << 16)), false, 16, 8), std::vector<u32>(128, kBlue));
    EXPECT_EQ(decode(pvrtcBlocks(4, 0, kRedA | (kBlueB << 16)), false, 16, 8), std::vector<u32>(128, kRed));
    // Small images decode at the working size and keep the top-left pixels.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0, kRedA | (kBlueB << 16)), true, 4, 4), std::vector<u32>(16, kRed));
    // The return value still follows the requested size, 8 * 8 / 4 = 16 bytes, although the
    // decoder works on a larger area and all four blocks are supplied.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0xFFFFFFFF, kRedA | (kBlueB << 16)), false, 8, 8), std::vector<u32>(64, kBlue));
    // Translucent colour A (bit 15 clear): alpha 7 << 1 = 14 of 15 expands to 238.
    EXPECT_EQ(decode(pvrtcBlocks(4, 0, (7u << 12) | (15u << 8) | (kBlueB << 16)), true, 8, 8),
              std::vector<u32>(64, 0xEE0000FF));

    // Blocks in Morton order: block (1, 0) is the third word; its centre pixel (6, 2) shows its own
    // colour A, the other centres the red of theirs, and between them the colours blend.
    Bytes mixed = pvrtcBlocks(4, 0, kRedA | (kBlueB << 16));
    const u32 greenA = 0x8000 | (31u << 5);
    // Byte 2 * 8 + 4 = 20 is the colour word of the third block. Copying two bytes replaces colour
    // A only and leaves colour B blue in the upper half.
    std::memcpy(mixed.data() + 2 * 8 + 4, &greenA, 2);
    const std::vector<u32> image = decode(mixed, true, 8, 8);
    // Pixels are indexed y * 8 + x, so this is column 6, row 2.
    EXPECT_EQ(image[2 * 8 + 6], 0xFF00FF00u);
    EXPECT_EQ(image[2 * 8 + 2], kRed);
    EXPECT_EQ(image[6 * 8 + 6], kRed);
    EXPECT_EQ(image[6 * 8 + 2], kRed);
    // Column 4 lies halfway between the centres at columns 2 and 6, so red and green must both be
    // present; the exact mix is left open.
    const u32 between = image[2 * 8 + 4];
    EXPECT_GT(between & 0xFF, 0u);
    EXPECT_GT((between >> 8) & 0xFF, 0u);

    // Legacy types 24 and 25 decode exactly like 12 and 13.
    for (auto [older, newer, w] : {std::tuple{12u, 24u, 16u}, std::tuple{13u, 25u, 8u}}) {
        Bytes data = mixed;
        // The widths differ so that the same 32 bytes fit both depths: 16 x 8 at 2 bits and 8 x 8
        // at 4 bits.
        const Bytes a = pvrV2(older, w, 8, data), b = pvrV2(newer, w, 8, data);
        cDirectGraphicsTexture ta, tb;
        ASSERT_TRUE(loadPvrTexture(ta, a.data(), a.size()));
        ASSERT_TRUE(loadPvrTexture(tb, b.data(), b.size()));
        EXPECT_EQ(ta.image().pixels, tb.image().pixels);
        EXPECT_EQ(ta.pixelFormat(), u32(kPixelA8R8G8B8));
    }
    // In the texture the channels are B, G, R, A.
    const Bytes file = pvrV3(2, 8, 8, pvrtcBlocks(4, 0, kRedA | (kBlueB << 16)));
    cDirectGraphicsTexture texture;
    ASSERT_TRUE(loadPvrTexture(texture, file.data(), file.size()));
    // Red again, but in the texture's order: the decoder's 0xFF0000FF has red in the low byte, the
    // texture has it in bits 16 to 23.
    EXPECT_EQ(texel(texture, 3, 3), 0xFFFF0000u);
}

// ---- Texture resources -----------------------------------------------------------------------------

class TextureResources : public MountingTest {
protected:
    // Runs ahead of each test body, so the types are already registered when a test mounts its
    // content.
    void SetUp() override {
        registerMaskedTextureType(*cResourceManager::instance());
        registerTextureTypes(*cResourceManager::instance());
    }
};

// Loads one file of each kind by bare name, first from the mounted folder and then from a pack
// written from it, with the same expectations both times.
TEST_F(TextureResources, ExtensionsGiveTheirTypesAndEveryKindLoadsByName) {
    ContentFolder content("textures_res/tex_content");
    content.write("photo.jpg", asString(encoded(solidImage(4, 4, 0xFF808080), kImageFileJpg)));
    // Asked for as "icon" below: lookup ignores the case of the file name.
    content.write("Icon.PNG", asString(encoded(solidImage(5, 3, 0x80FF0000))));
    content.write("ui.dds", asString(encoded(solidImage(2, 2, 0xFF00FF00), kImageFileDds)));
    // Asked for as "pic": the subfolder is not part of the resource name.
    content.write("sub/pic.bmp", asString(encoded(solidImage(3, 3, 0xFF0000FF), kImageFileBmp)));
    content.write("pic2.tga", asString(encoded(solidImage(1, 2, 0x11223344), kImageFileTga)));
    content.write("t.pvr", asString(pvrV2(18, 2, 2, Bytes(16, 9))));
    // The extension alone decides the resource type; the content is a PowerVR version 3 file and
    // is decoded as such.
    content.write("a.atc", asString(pvrV3(3, 8, 8, pvrtcBlocks(4, 0, kRedA | (kBlueB << 16)))));
    // The mask colour is 10, 20, 31, whose average of 20 is 0x14, hence the expected pixel
    // 0x14808080.
    content.write("m.ctex", asString(maskedFile(encoded(solidImage(2, 2, 0xFF808080)),
                                                encoded(solidImage(2, 2, 0xFF0A141F), kImageFileBmp))));
    ASSERT_TRUE(mount(content.path()));
    const ContentFolder out("textures_res/out");
    const std::string pack = out.path("textures.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), pack));

    struct Expect {
        const char* name;
        const NameId& type;
        u32 width, height;
        u32 pixel;  // texel (0, 0); 0 skips the check (lossy)
    };
    const Expect expected[] = {
        {"photo", textureTypeKey(), 4, 4, 0},
        {"icon", textureTypeKey(), 5, 3, 0x80FF0000},
        {"ui", ddsTextureTypeKey(), 2, 2, 0xFF00FF00},
        {"pic", textureTypeKey(), 3, 3, 0xFF0000FF},
        {"pic2", textureTypeKey(), 1, 2, 0x11223344},
        {"t", pvrTextureTypeKey(), 2, 2, 0x09090909},
        {"a", atcTextureTypeKey(), 8, 8, 0xFFFF0000},
        {"m", maskedTextureTypeKey(), 2, 2, 0x14808080},
    };
    // A failed ASSERT leaves only this lambda, so the pack round still runs after a failure in the
    // folder round.
    auto checkAll = [&](const char* where) {
        SCOPED_TRACE(where);
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.name);
            cResourceHandle<cTextureResource> handle;
            handle.acquire(NameId(e.name));
            ASSERT_TRUE(handle);
            EXPECT_EQ(handle->typeId(), e.type);
            cDirectGraphicsTexture* texture = handle->getTexture();
            ASSERT_NE(texture, nullptr);
            ASSERT_TRUE(texture->hasTexture());
            EXPECT_EQ(texture->width(), e.width);
            EXPECT_EQ(texture->height(), e.height);
            if (e.pixel) {
                EXPECT_EQ(imageToArgb(texture->image())[0], e.pixel);
            }
            // Dropping the only reference frees the texture, while the resource object stays
            // registered and can still be found by name.
            handle.release();
            EXPECT_EQ(cTextureResource::find(NameId(e.name))->getTexture(), nullptr);
        }
    };
    checkAll("folder");
    // With the folder gone, the second round can be served by the pack alone.
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    mounted.clear();
    ASSERT_TRUE(mount(pack));
    checkAll("pack");
}

TEST_F(TextureResources, ReloadSwapsIntoTheSameObjectAndBadFilesAreLogged) {
    ContentFolder content("textures_res/reload_content");
    content.write("swap.png", asString(encoded(solidImage(2, 2, 0xFF010203))));
    // A correct PNG signature with no image after it, so the file is recognised as PNG and fails
    // only while decoding.
    content.write("broken.png", "\x89PNG\r\n\x1a\n but nothing after");
    ASSERT_TRUE(mount(content.path()));
    ResourceLogCapture log;

    cResourceHandle<cTextureResource> broken;
    broken.acquire(NameId("broken"));
    ASSERT_TRUE(broken);
    ASSERT_NE(broken->getTexture(), nullptr);  // loaded, but draws nothing
    EXPECT_FALSE(broken->getTexture()->hasTexture());
    EXPECT_TRUE(log.contains("Loading image failed"));

    cResourceHandle<cTextureResource> handle;
    handle.acquire(NameId("swap"));
    // Stands for code that keeps the plain pointer across reloads; the checks below require the
    // address to stay the same while size and pixels change.
    cDirectGraphicsTexture* held = handle->getTexture();
    ASSERT_NE(held, nullptr);
    content.write("swap.png", asString(encoded(solidImage(4, 1, 0xFF0A0B0C))));
    handle->reload();
    EXPECT_EQ(handle->getTexture(), held);
    EXPECT_EQ(held->width(), 4u);
    EXPECT_EQ(imageToArgb(held->image())[3], 0xFF0A0B0Cu);
    content.write("swap.png", "garbage");
    // A failed reload does not keep the previous picture: the object stays at its address but
    // loses its pixels.
    handle->reload();
    EXPECT_EQ(handle->getTexture(), held);
    EXPECT_FALSE(held->hasTexture());

    // Taken before the release, because the handle gives up its resource there while the checks
    // below still need the object.
    cTextureResource* resource = handle.get();
    handle.release();
    EXPECT_EQ(resource->getTexture(), nullptr);
    EXPECT_TRUE(resource->unload());
    resource->reload();  // nothing while unloaded
    EXPECT_EQ(resource->getTexture(), nullptr);
}
