// Image decoders and encoders (PNG through libpng, JPEG through libjpeg, DDS, BMP and TGA by our
// own code), pixel-format tables, conversions through 32-bit ARGB and DXT decompression.
#include "graphics/ImageCodecs.h"

#include "core/cByteReader.h"

#include <png.h>
#include <setjmp.h>

#include <array>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12. Bits above the low
// 16 are dropped.
void put16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}
void put32(std::vector<u8>& out, u32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Repeats the top bits in the freed low bits, so the full range is reached: 31 becomes 248 | 7 =
// 255 and 16 becomes 128 | 4 = 132. The input must already be masked to 5 bits.
u32 expand5(u32 v) { return (v << 3) | (v >> 2); }
// The same for 6 bits: 63 becomes 252 | 3 = 255.
u32 expand6(u32 v) { return (v << 2) | (v >> 4); }
// The weights add up to 256 and 128 rounds to nearest, so a gray pixel keeps its value exactly:
// 200 gives (200 * 256 + 128) >> 8 = 200. The TGA decoder's gray path through argbToPixel relies
// on this.
u32 luminance(u32 argb) {
    const u32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (r * 54 + g * 183 + b * 19 + 128) >> 8;
}

// One pixel of an uncompressed format as ARGB.
u32 pixelToArgb(u32 format, const u8* p) {
    // Block-compressed formats have no single pixel to read and fall to the default; imageToArgb
    // sends them to decompressDxt instead.
    switch (format) {
    case kPixelR8G8B8: return 0xFF000000u | (u32(p[2]) << 16) | (u32(p[1]) << 8) | p[0];
    case kPixelA8R8G8B8: return loadU32LE(p);
    case kPixelX8R8G8B8: return loadU32LE(p) | 0xFF000000u;
    case kPixelR5G6B5: {
        const u32 v = loadU16LE(p);
        return 0xFF000000u | (expand5(v >> 11) << 16) | (expand6((v >> 5) & 63) << 8) | expand5(v & 31);
    }
    case kPixelA1R5G5B5: {
        const u32 v = loadU16LE(p);
        return ((v & 0x8000) ? 0xFF000000u : 0) | (expand5((v >> 10) & 31) << 16) | (expand5((v >> 5) & 31) << 8) |
               expand5(v & 31);
    }
    case kPixelA4R4G4B4: {
        const u32 v = loadU16LE(p);
        // Multiplying by 17 repeats the four bits in both halves of the byte: 15 becomes 255 and 8
        // becomes 136.
        return (((v >> 12) & 15) * 17u << 24) | (((v >> 8) & 15) * 17u << 16) | (((v >> 4) & 15) * 17u << 8) |
               ((v & 15) * 17u);
    }
    case kPixelL8: return 0xFF000000u | p[0] * 0x010101u;
    // Only the high byte, stored second, is used; the low byte is lost in 8-bit ARGB.
    case kPixelL16: return 0xFF000000u | p[1] * 0x010101u;
    // The components are signed bytes. Flipping the top bit moves -128..127 to 0..255, so a stored
    // 0 shows as 128. The two components land in red and green, and blue stays 0.
    case kPixelV8U8: return 0xFF000000u | (u32(p[0] ^ 0x80) << 16) | (u32(p[1] ^ 0x80) << 8);
    case kPixelV16U16: return 0xFF000000u | (u32(p[1] ^ 0x80) << 16) | (u32(p[3] ^ 0x80) << 8);
    // The channels are stored as red, green, blue, alpha with 16 bits each, low byte first, so the
    // odd offsets hold the high bytes.
    case kPixelA16B16G16R16: return (u32(p[7]) << 24) | (u32(p[1]) << 16) | (u32(p[3]) << 8) | p[5];
    default: return 0;
    }
}

// The reverse of pixelToArgb. Narrow channels simply drop their low bits, which returns the
// original value after expand5 or expand6. The target needs pixelFormatBytes(format) bytes, and a
// format not listed writes nothing.
void argbToPixel(u32 format, u32 argb, u8* p) {
    const u32 a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    auto w16 = [p](u32 v) {
        p[0] = u8(v);
        p[1] = u8(v >> 8);
    };
    switch (format) {
    case kPixelR8G8B8:
        p[0] = u8(b), p[1] = u8(g), p[2] = u8(r);
        break;
    case kPixelA8R8G8B8:
    case kPixelX8R8G8B8:
        // The unused byte of X8R8G8B8 is written as 0xFF, so the same bytes read as A8R8G8B8 are
        // opaque.
        p[0] = u8(b), p[1] = u8(g), p[2] = u8(r), p[3] = u8(format == kPixelA8R8G8B8 ? a : 0xFF);
        break;
    case kPixelR5G6B5: w16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
    // One alpha bit cannot hold a gradient: 127 becomes transparent, 128 opaque.
    case kPixelA1R5G5B5: w16((a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    case kPixelA4R4G4B4: w16(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case kPixelL8: p[0] = u8(luminance(argb)); break;
    // 257 is 0x101, which repeats the byte in both halves: 255 becomes 65535 and 0 stays 0.
    case kPixelL16: w16(luminance(argb) * 257); break;
    case kPixelV8U8:
        p[0] = u8(r ^ 0x80), p[1] = u8(g ^ 0x80);
        break;
    case kPixelV16U16:
        p[0] = 0, p[1] = u8(r ^ 0x80), p[2] = 0, p[3] = u8(g ^ 0x80);
        break;
    case kPixelA16B16G16R16:
        // Both bytes of each 16-bit channel get the same 8-bit value, as the multiplication by 257
        // does for red.
        w16(r * 257);
        p[2] = p[3] = u8(g), p[4] = p[5] = u8(b), p[6] = p[7] = u8(a);
        break;
    default: break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Formats and images

u32 toD3DFormat(u32 pixelFormat) {
    // Indexed by the kPixel value, so the order of the entries must follow that enumeration, and a
    // new format needs its entry in the same place here and in the pixelFormatBytes table.
    static constexpr u32 table[kPixelFormatCount] = {
        d3dfmt::kUnknown, d3dfmt::kR8G8B8, d3dfmt::kA8R8G8B8, d3dfmt::kX8R8G8B8, d3dfmt::kR5G6B5,
        d3dfmt::kA1R5G5B5, d3dfmt::kA4R4G4B4, d3dfmt::kL8, d3dfmt::kL16, d3dfmt::kV8U8,
        d3dfmt::kV16U16, d3dfmt::kA16B16G16R16, d3dfmt::kDXT1, d3dfmt::kDXT3, d3dfmt::kDXT5};
    return pixelFormat < kPixelFormatCount ? table[pixelFormat] : d3dfmt::kUnknown;
}

// Covers fewer formats than toD3DFormat: L8, L16, V8U8 and A16B16G16R16 also give 0 here, so not
// every format survives a trip through both functions.
u32 fromD3DFormat(u32 d3dFormat) {
    switch (d3dFormat) {
    case d3dfmt::kR8G8B8: return kPixelR8G8B8;
    case d3dfmt::kA8R8G8B8: return kPixelA8R8G8B8;
    case d3dfmt::kX8R8G8B8: return kPixelX8R8G8B8;
    case d3dfmt::kR5G6B5: return kPixelR5G6B5;
    case d3dfmt::kA1R5G5B5: return kPixelA1R5G5B5;
    case d3dfmt::kA4R4G4B4: return kPixelA4R4G4B4;
    case d3dfmt::kV16U16: return kPixelV16U16;
    case d3dfmt::kDXT1: return kPixelDXT1;
    case d3dfmt::kDXT3: return kPixelDXT3;
    case d3dfmt::kDXT5: return kPixelDXT5;
    default: return 0;
    }
}

u32 pixelFormatBytes(u32 pixelFormat) {
    // The zeros belong to the unknown format and to the three DXT formats, whose pixels have no
    // whole number of bytes. Code that handles compressed images must use imagePitch or
    // pixelFormatBits.
    static constexpr u32 table[kPixelFormatCount] = {0, 3, 4, 4, 2, 2, 2, 1, 2, 2, 4, 8, 0, 0, 0};
    return pixelFormat < kPixelFormatCount ? table[pixelFormat] : 0;
}

// Relies on the three DXT values being consecutive in the enumeration.
bool isCompressedFormat(u32 pixelFormat) { return pixelFormat >= kPixelDXT1 && pixelFormat <= kPixelDXT5; }

u32 pixelFormatBits(u32 pixelFormat) {
    // A DXT1 block packs 16 pixels into 8 bytes, the other two into 16 bytes. An unknown format
    // ends up with 0 bits, which is how cImage::allocate recognises and refuses it.
    if (pixelFormat == kPixelDXT1) return 4;
    if (isCompressedFormat(pixelFormat)) return 8;
    return pixelFormatBytes(pixelFormat) * 8;
}

u32 imagePitch(u32 width, u32 pixelFormat) {
    // For a compressed format the pitch spans one row of 4 x 4 blocks, with partial blocks counted
    // whole: width 5 in DXT1 needs 2 blocks, 16 bytes.
    if (isCompressedFormat(pixelFormat)) return ((width + 3) / 4) * (pixelFormat == kPixelDXT1 ? 8 : 16);
    // Uncompressed rows are padded to a multiple of 4 bytes: width 5 in R8G8B8 takes 15 bytes and
    // gets a pitch of 16.
    return (width * pixelFormatBytes(pixelFormat) + 3) & ~3u;
}

// The old contents are dropped before the arguments are checked, so a refused size or format
// leaves an empty image rather than the previous one.
bool cImage::allocate(u32 w, u32 h, u32 f, bool zeroed) {
    pixels.clear();
    width = height = pitch = 0;
    format = kPixelUnknown;
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || pixelFormatBits(f) == 0) return false;
    width = w;
    height = h;
    format = f;
    pitch = imagePitch(w, f);
    // rows() reads the format and height members, so both must be set before this line.
    pixels.resize(size_t(pitch) * rows());
    // Without zeroed the caller has to write the pixels itself and must not count on the bytes it
    // skips, row padding included.
    if (zeroed) std::memset(pixels.data(), 0, pixels.size());
    return true;
}

// Counts rows of blocks for compressed formats: a height of 5 gives 2. Loops over stored rows must
// use this instead of height.
u32 cImage::rows() const { return isCompressedFormat(format) ? (height + 3) / 4 : height; }

// The meaningful bytes of one row, without the padding that pitch includes. For compressed formats
// the two are equal.
u32 cImage::rowBytes() const {
    return isCompressedFormat(format) ? pitch : width * pixelFormatBytes(format);
}

// The two pitches may differ, which lets tightly packed file rows land in padded image rows. Each
// buffer must hold rowBytes in its last row too, and the buffers must not overlap.
void copyRows(u8* target, u32 targetPitch, const u8* source, u32 sourcePitch, u32 rowBytes, u32 rows) {
    for (u32 y = 0; y < rows; ++y) std::memcpy(target + size_t(y) * targetPitch, source + size_t(y) * sourcePitch, rowBytes);
}


// ---------------------------------------------------------------------------------------------------
// DXT

namespace {

// The components are not masked, so a value above 255 would spill into the next channel.
u32 packArgb(u32 a, u32 r, u32 g, u32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The four colours of a DXT colour block; DXT1 blocks with colour 0 <= colour 1 have three colours
// and transparent black.
void dxtColors(const u8* block, u32 colors[4], bool dxt1) {
    // The raw 16-bit values are kept for the comparison below, because their order is what selects
    // the block's mode.
    const u32 c0 = loadU16LE(block), c1 = loadU16LE(block + 2);
    const u32 r0 = expand5(c0 >> 11), g0 = expand6((c0 >> 5) & 63), b0 = expand5(c0 & 31);
    const u32 r1 = expand5(c1 >> 11), g1 = expand6((c1 >> 5) & 63), b1 = expand5(c1 & 31);
    colors[0] = packArgb(255, r0, g0, b0);
    colors[1] = packArgb(255, r1, g1, b1);
    // DXT3 and DXT5 blocks use the four-colour mode whatever the order of the two colours. The
    // extra colours lie at one and two thirds: red 255 and 0 give 170 and 85.
    if (c0 > c1 || !dxt1) {
        colors[2] = packArgb(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        colors[3] = packArgb(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    } else {
        colors[2] = packArgb(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
        colors[3] = 0;
    }
}

}  // namespace

void decompressDxt(u32 pixelFormat, const u8* blocks, u32 blockPitch, u32 width, u32 height, u32* argb) {
    // blocks must hold every block row at blockPitch, and argb must have room for width * height
    // pixels without padding. Neither is checked here; the decoders check the file's size before
    // the blocks are stored.
    const u32 blockBytes = pixelFormat == kPixelDXT1 ? 8 : 16;
    for (u32 by = 0; by < (height + 3) / 4; ++by) {
        for (u32 bx = 0; bx < (width + 3) / 4; ++bx) {
            const u8* block = blocks + size_t(by) * blockPitch + size_t(bx) * blockBytes;
            u32 alpha[16];
            for (u32& a : alpha) a = 255;
            const u8* colorBlock = block;
            if (pixelFormat == kPixelDXT3) {
                // Four bits per pixel, the low half of each byte first: pixel 0 takes the low half
                // of byte 0, pixel 1 its high half. The colour block follows these 8 bytes.
                for (int i = 0; i < 16; ++i) alpha[i] = ((block[i / 2] >> ((i & 1) * 4)) & 15) * 17;
                colorBlock = block + 8;
            } else if (pixelFormat == kPixelDXT5) {
                const u32 a0 = block[0], a1 = block[1];
                u32 table[8] = {a0, a1};
                for (u32 i = 2; i < 8; ++i) {
                    // With a0 > a1 there are six steps in between: 200 and 60 give (6 * 200 + 60)
                    // / 7 = 180 for entry 2. Otherwise there are four steps, and entries 6 and 7
                    // are fixed at 0 and 255: 60 and 200 give (4 * 60 + 200) / 5 = 88 for entry 2.
                    if (a0 > a1) table[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
                    else table[i] = i < 6 ? ((6 - i) * a0 + (i - 1) * a1) / 5 : (i == 6 ? 0 : 255);
                }
                u64 bits = 0;
                // Sixteen 3-bit indices fill 48 bits and cross byte borders (pixel 2 uses bits 6
                // to 8), so the six bytes are joined into one number before indexing.
                for (int i = 0; i < 6; ++i) bits |= u64(block[2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
                colorBlock = block + 8;
            }
            u32 colors[4];
            dxtColors(colorBlock, colors, pixelFormat == kPixelDXT1);
            // Two bits per pixel from the lowest upwards, row by row: pixel 5 uses bits 10 and 11
            // and sits at column 1, row 1 of the block.
            const u32 indices = loadU32LE(colorBlock + 4);
            for (u32 i = 0; i < 16; ++i) {
                const u32 x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                // Blocks at the right and bottom edge can reach past the image. With width 5, only
                // column 0 of the second block is kept; writing the rest would spill into the next
                // row or past the end.
                if (x >= width || y >= height) continue;
                u32 c = colors[(indices >> (2 * i)) & 3];
                // DXT1 keeps the alpha that dxtColors gave, otherwise its transparent entry would
                // turn opaque.
                if (pixelFormat != kPixelDXT1) c = (c & 0x00FFFFFF) | (alpha[i] << 24);
                argb[size_t(y) * width + x] = c;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Conversions

std::vector<u32> imageToArgb(const cImage& image) {
    // The result has no row padding: pixel (x, y) is at y * width + x, top row first. The encoders
    // below index it or hand it on that way.
    std::vector<u32> argb(size_t(image.width) * image.height);
    if (image.empty()) return argb;
    if (isCompressedFormat(image.format)) {
        decompressDxt(image.format, image.pixels.data(), image.pitch, image.width, image.height, argb.data());
        return argb;
    }
    const u32 bpp = pixelFormatBytes(image.format);
    for (u32 y = 0; y < image.height; ++y) {
        const u8* row = image.row(y);
        u32* out = argb.data() + size_t(y) * image.width;
        // These pixels are already stored as little-endian ARGB words, so on a little-endian host
        // a whole row can be copied. The copy goes row by row because source and target may differ
        // in pitch.
        if (image.format == kPixelA8R8G8B8) {
            std::memcpy(out, row, size_t(image.width) * 4);
            continue;
        }
        for (u32 x = 0; x < image.width; ++x) out[x] = pixelToArgb(image.format, row + size_t(x) * bpp);
    }
    return argb;
}

bool convertImage(cImage& image, u32 pixelFormat) {
    if (pixelFormat >= kPixelFormatCount) return false;
    // There is no DXT compressor here, so a compressed target means A8R8G8B8. Because this comes
    // before the comparison of formats, an image already in DXT1 that is asked for DXT1 is
    // unpacked as well.
    if (isCompressedFormat(pixelFormat)) pixelFormat = kPixelA8R8G8B8;
    // The unknown format means that the image stays as it is, which counts as success.
    if (pixelFormat == kPixelUnknown || pixelFormat == image.format || image.empty()) return true;
    const std::vector<u32> argb = imageToArgb(image);
    // Built in a separate image and moved over at the end, so a failed allocation leaves the
    // caller's image unchanged.
    cImage converted;
    if (!converted.allocate(image.width, image.height, pixelFormat)) return false;
    const u32 bpp = pixelFormatBytes(pixelFormat);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = converted.row(y);
        const u32* in = argb.data() + size_t(y) * image.width;
        for (u32 x = 0; x < image.width; ++x) argbToPixel(pixelFormat, in[x], row + size_t(x) * bpp);
    }
    image = std::move(converted);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Decoding

u32 decodeImage(const u8* data, size_t size, u32 pixelFormat, cImage& out) {
    // out is emptied before data is read, so data must not point into out's own pixels.
    out = cImage();
    if (!data || size < 4) return kImageInvalidData;
    u32 result = kImageInvalidData;
    // The formats with a signature are tried first. TGA has none, so it comes last and receives
    // everything unrecognised, to be accepted or refused by its header checks. The size test above
    // covers the 4-byte comparisons; the PNG signature needs its own.
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) result = decodePng(data, size, out);
    else if (data[0] == 0xFF && data[1] == 0xD8) result = decodeJpeg(data, size, out);
    else if (std::memcmp(data, "DDS ", 4) == 0) result = decodeDds(data, size, out);
    else if (data[0] == 'B' && data[1] == 'M') result = decodeBmp(data, size, out);
    else result = decodeTga(data, size, out);
    // A decoder may fail after it has allocated or partly filled out, so every failure empties it
    // here.
    if (result != kImageOk) {
        out = cImage();
        return result;
    }
    if (!convertImage(out, pixelFormat)) {
        out = cImage();
        return kImageUnsupported;
    }
    return kImageOk;
}

// PNG ------------------------------------------------------------------------------------------------

namespace {

// The read position in the file's bytes, plus the row pointers given to libpng. The vector lives
// here, in decodePng's frame, because a jump out of pngDecode would skip its destructor there.
struct PngSource {
    const u8* data;
    size_t size;
    size_t position;
    std::vector<png_bytep> rows;
};

void pngRead(png_structp png, png_bytep target, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // position never exceeds size, so the subtraction cannot wrap around. png_error does not
    // return, so the copy below runs only when enough bytes are left.
    if (count > source->size - source->position) png_error(png, "truncated");
    std::memcpy(target, source->data + source->position, count);
    source->position += count;
}
// Used for reading and writing alike: control returns to the setjmp of decodePng or encodePng.
// libpng requires that its error handler does not return.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// The libpng calls; an error jumps back to decodePng's setjmp, so nothing here owns memory.
bool pngDecode(png_structp png, png_infop info, PngSource& source, cImage& out) {
    png_set_read_fn(png, &source, pngRead);
    // Larger sides make png_read_info raise an error, before anything is allocated for the pixels.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    const u32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // The conversions chosen from here on reduce every kind of PNG to one of three layouts with 8
    // bits per channel. They must all be requested before png_read_update_info, which works out
    // the final row size.
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    const bool alpha = transparency || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool gray = (colorType & PNG_COLOR_MASK_COLOR) == 0 && colorType != PNG_COLOR_TYPE_PALETTE;
    // Gray without transparency stays at one byte per pixel. Gray with alpha is widened to colour,
    // because no gray format with alpha is used here.
    u32 format = kPixelL8;
    if (!gray || alpha) {
        if (gray) png_set_gray_to_rgb(png);
        // libpng delivers red first; the ARGB formats store blue first in memory.
        png_set_bgr(png);
        // Adds a fourth byte of 0xFF after each blue, green, red triple, as X8R8G8B8 needs.
        if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        format = alpha ? kPixelA8R8G8B8 : kPixelX8R8G8B8;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (!out.allocate(width, height, format)) return false;
    // libpng writes its own row size through the row pointers, so a size different from the
    // image's rows would overrun them or leave gaps.
    if (png_get_rowbytes(png, info) != out.rowBytes()) return false;
    source.rows.resize(height);
    // The pointers lead straight into out's pixels, so out must not be reallocated before
    // png_read_image is done.
    for (u32 y = 0; y < height; ++y) source.rows[y] = out.row(y);
    png_read_image(png, source.rows.data());
    return true;
}

}  // namespace

u32 decodePng(const u8* data, size_t size, cImage& out) {
    PngSource source{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return kImageOutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kImageOutOfMemory;
    }
    // From here on a libpng error continues inside this block with a nonzero result. The source
    // object was built before it, so its vector is still destroyed normally on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out = cImage();
        return kImageInvalidData;
    }
    const bool ok = pngDecode(png, info, source, out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) out = cImage();
    return ok ? kImageOk : kImageInvalidData;
}

// JPEG -----------------------------------------------------------------------------------------------

namespace {

// manager has to stay the first member: libjpeg only knows the pointer to it, and jpegErrorExit
// casts that pointer back to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};
// Replaces the library's default handler, which would end the whole process. It must not return,
// so it jumps to the setjmp of the function that is decoding or encoding.
void jpegErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
// Drops warnings and trace messages. A damaged stream that libjpeg can patch up therefore still
// counts as decoded.
void jpegMessage(j_common_ptr, int) {}

JpegErrors* jpegErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegMessage;
    return &errors;
}

bool jpegDecode(jpeg_decompress_struct& info, const u8* data, size_t size, cImage& out) {
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked between the header and jpeg_start_decompress, so an oversized image is refused
    // before the decompressor allocates its working buffers. The caller's jpeg_destroy_decompress
    // cleans up after the early return.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
        info.image_height > kMaxImageSide)
        return false;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so both are read as CMYK and converted
    // at the end of this function.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    u32 format = kPixelX8R8G8B8;
    if (info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = kPixelL8;
    } else {
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    }
    jpeg_start_decompress(&info);
    // libjpeg writes every byte of every row, even of a damaged stream, whose missing end it makes
    // up; a fatal error empties the image. Only the padding of rows it leaves untouched.
    const bool padded = imagePitch(info.output_width, format) != info.output_width * u32(info.output_components);
    // The padding is zeroed only where there is some: a gray image of width 5 has 5 bytes per row
    // but a pitch of 8. The second test makes sure libjpeg's rows have exactly the size of the
    // image's rows.
    if (!out.allocate(info.output_width, info.output_height, format, padded) ||
        info.output_width * u32(info.output_components) != out.rowBytes()) {
        jpeg_abort_decompress(&info);
        return false;
    }
    // libjpeg advances output_scanline itself with each row it delivers, so the loop has no
    // counter of its own.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.row(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    if (cmyk) {
        // Adobe's inverted CMYK: each channel times K.
        for (u32 y = 0; y < out.height; ++y) {
            u8* p = out.row(y);
            for (u32 x = 0; x < out.width; ++x, p += 4) {
                // All four values are read before any is written, because the conversion happens
                // in place. Cyan becomes red in byte 2 and yellow becomes blue in byte 0: a stored
                // cyan of 255 with K 128 gives red 255 * 128 / 255 = 128.
                const u32 c = p[0], m = p[1], ye = p[2], k = p[3];
                p[0] = u8(ye * k / 255), p[1] = u8(m * k / 255), p[2] = u8(c * k / 255), p[3] = 0xFF;
            }
        }
    }
    return true;
}

}  // namespace

u32 decodeJpeg(const u8* data, size_t size, cImage& out) {
    jpeg_decompress_struct info;
    // jpeg_create_decompress can already fail through the error handler. The zeroed struct then
    // has a null memory manager, which jpeg_destroy_decompress accepts.
    std::memset(&info, 0, sizeof info);
    JpegErrors errors;
    info.err = &jpegErrors(errors)->manager;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out = cImage();
        return kImageInvalidData;
    }
    jpeg_create_decompress(&info);
    const bool ok = jpegDecode(info, data, size, out);
    jpeg_destroy_decompress(&info);
    if (!ok) out = cImage();
    return ok ? kImageOk : kImageInvalidData;
}

// Bit-mask pixels (DDS and BMP) -------------------------------------------------------------------

namespace {

// One channel of a pixel described by a bit mask. shift is the position of the lowest set bit and
// bits the length of the run of ones from there: 0x7E0 gives shift 5 and bits 6. A zero mask
// leaves both at 0, and to8 then returns 0.
struct MaskChannel {
    u32 mask = 0, shift = 0, bits = 0;
    explicit MaskChannel(u32 m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
    }
    u32 to8(u32 value) const {
        if (!bits) return 0;
        const u32 v = (value & mask) >> shift;
        // Wide channels keep their top 8 bits, so 1023 of 10 bits becomes 255. Narrow ones are
        // scaled with rounding down: 16 of 5 bits becomes 16 * 255 / 31 = 131, one less than
        // expand5 gives.
        if (bits >= 8) return v >> (bits - 8);
        return v * 255 / ((1u << bits) - 1);
    }
};

struct MaskLayout {
    MaskChannel r, g, b, a;
    bool luminance;
    u32 toArgb(u32 value) const {
        // A layout without an alpha mask describes opaque pixels.
        const u32 alpha = a.mask ? a.to8(value) : 255;
        // Luminance files describe their single channel with the red mask.
        if (luminance) return packArgb(alpha, r.to8(value), r.to8(value), r.to8(value));
        return packArgb(alpha, r.to8(value), g.to8(value), b.to8(value));
    }
};

u32 readLe(const u8* p, u32 bytes) {
    u32 v = 0;
    for (u32 i = 0; i < bytes; ++i) v |= u32(p[i]) << (8 * i);
    return v;
}

// Fills out (already allocated) from rows of bytesPerPixel-byte pixels through the masks; sourceRow
// gives the start of image row y.
template <class RowOf>
void decodeMasked(cImage& out, u32 bytesPerPixel, const MaskLayout& layout, RowOf sourceRow) {
    // Row order and row size are left to sourceRow, so the same loop serves the top-down DDS rows
    // and the BMP rows in either direction. The callers have checked that all rows lie inside the
    // file.
    const u32 bpp = pixelFormatBytes(out.format);
    for (u32 y = 0; y < out.height; ++y) {
        const u8* src = sourceRow(y);
        u8* dst = out.row(y);
        for (u32 x = 0; x < out.width; ++x)
            argbToPixel(out.format, layout.toArgb(readLe(src + size_t(x) * bytesPerPixel, bytesPerPixel)),
                        dst + size_t(x) * bpp);
    }
}

// Takes 64 bits so that a large unsigned side is not mistaken for a negative one, and the negated
// height of a BMP still fits.
bool validSide(i64 side) { return side > 0 && side <= kMaxImageSide; }

}  // namespace

// DDS ------------------------------------------------------------------------------------------------

u32 decodeDds(const u8* data, size_t size, cImage& out) {
    // The 4-byte signature plus the 124-byte header; the offsets below count from the start of the
    // file, signature included.
    constexpr size_t kHeader = 128;
    constexpr u32 kFourCC = 0x4, kRgb = 0x40, kLuminance = 0x20000, kBump = 0x80000, kAlphaPixels = 0x1,
                  kAlphaOnly = 0x2;
    if (size < kHeader || std::memcmp(data, "DDS ", 4) != 0 || loadU32LE(data + 4) != 124) return kImageInvalidData;
    const u32 height = loadU32LE(data + 12), width = loadU32LE(data + 16);
    const u32 flags = loadU32LE(data + 80), fourCC = loadU32LE(data + 84), bitCount = loadU32LE(data + 88);
    const u32 rMask = loadU32LE(data + 92), gMask = loadU32LE(data + 96), bMask = loadU32LE(data + 100);
    // The alpha mask counts only when the flags announce alpha; otherwise whatever the field holds
    // is ignored and the image is opaque.
    const u32 aMask = (flags & (kAlphaPixels | kAlphaOnly)) ? loadU32LE(data + 104) : 0;
    if (!validSide(width) || !validSide(height)) return kImageInvalidData;
    cByteReader in(data, size);
    in.seek(kHeader, "pixels");
    const u8* pixels = in.here();

    u32 format = kPixelUnknown;
    if (flags & kFourCC) {
        switch (fourCC) {
        case d3dfmt::kDXT1: format = kPixelDXT1; break;
        // DXT2 and DXT4 have the same block layout as DXT3 and DXT5 and differ only in colours
        // premultiplied by alpha, which are kept as stored.
        case d3dfmt::fourCC('D', 'X', 'T', '2'):
        case d3dfmt::kDXT3: format = kPixelDXT3; break;
        case d3dfmt::fourCC('D', 'X', 'T', '4'):
        case d3dfmt::kDXT5: format = kPixelDXT5; break;
        case d3dfmt::kA16B16G16R16: format = kPixelA16B16G16R16; break;
        default: return kImageUnsupported;
        }
        const u32 pitch = imagePitch(width, format);
        // Rows in the file are taken as unpadded, while out's rows may have padding, hence the
        // separate size. Only the first surface is read; smaller mip levels behind it are ignored.
        const u32 rowBytes = isCompressedFormat(format) ? pitch : width * pixelFormatBytes(format);
        const u32 rows = isCompressedFormat(format) ? (height + 3) / 4 : height;
        if (!in.fits(rows, rowBytes)) return kImageInvalidData;
        if (!out.allocate(width, height, format)) return kImageOutOfMemory;
        copyRows(out.pixels.data(), out.pitch, pixels, rowBytes, rowBytes, rows);
        return kImageOk;
    }

    if (!(flags & (kRgb | kLuminance | kBump | kAlphaOnly))) return kImageUnsupported;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return kImageUnsupported;
    const u32 sourceBytes = bitCount / 8;
    // The pitch is worked out from the width, and the header's own pitch field is not read: width
    // 5 at 24 bits is 15 bytes here, against 16 in the image.
    const u32 sourcePitch = width * sourceBytes;
    if (!in.fits(height, sourcePitch)) return kImageInvalidData;

    struct Exact {
        u32 bits, r, g, b, a, flag, format;
    };
    // Layouts that equal one of our formats bit for bit, so their rows can be copied without
    // touching single pixels. All four masks, the bit count and the kind flag have to agree.
    static constexpr Exact exact[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kRgb, kPixelA8R8G8B8},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, kRgb, kPixelX8R8G8B8},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, kRgb, kPixelR8G8B8},
        {16, 0xF800, 0x7E0, 0x1F, 0, kRgb, kPixelR5G6B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, kRgb, kPixelA1R5G5B5},
        {16, 0xF00, 0xF0, 0xF, 0xF000, kRgb, kPixelA4R4G4B4},
        {8, 0xFF, 0, 0, 0, kLuminance, kPixelL8},
        {16, 0xFFFF, 0, 0, 0, kLuminance, kPixelL16},
        {16, 0xFF, 0xFF00, 0, 0, kBump, kPixelV8U8},
        {32, 0xFFFF, 0xFFFF0000, 0, 0, kBump, kPixelV16U16},
    };
    for (const Exact& e : exact) {
        if ((flags & e.flag) && bitCount == e.bits && rMask == e.r && gMask == e.g && bMask == e.b && aMask == e.a) {
            format = e.format;
            break;
        }
    }
    if (format != kPixelUnknown) {
        if (!out.allocate(width, height, format)) return kImageOutOfMemory;
        copyRows(out.pixels.data(), out.pitch, pixels, sourcePitch, sourcePitch, height);
        return kImageOk;
    }
    // The mask path below treats channels as unsigned colours, which would misread the signed
    // components of a bump map.
    if (flags & kBump) return kImageUnsupported;
    // What remains is unpacked through its masks, for example 32-bit pixels with red in the lowest
    // byte, or 16-bit luminance with alpha.
    const MaskLayout layout{MaskChannel(rMask), MaskChannel(gMask), MaskChannel(bMask), MaskChannel(aMask),
                            (flags & kLuminance) != 0};
    if (!out.allocate(width, height, aMask ? kPixelA8R8G8B8 : kPixelX8R8G8B8)) return kImageOutOfMemory;
    decodeMasked(out, sourceBytes, layout, [&](u32 y) { return pixels + size_t(y) * sourcePitch; });
    return kImageOk;
}

// BMP ------------------------------------------------------------------------------------------------

u32 decodeBmp(const u8* data, size_t size, cImage& out) {
    // 26 bytes are the 14-byte file header and the smallest info header of 12. This also keeps
    // size - 14 below from wrapping around.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return kImageInvalidData;
    const u32 offBits = loadU32LE(data + 10), headerSize = loadU32LE(data + 14);
    i64 width = 0, height = 0;
    u32 bits = 0, compression = 0, colorsUsed = 0, paletteEntry = 4;
    if (headerSize == 12) {
        // The old 12-byte header has 16-bit sides and palette entries of 3 bytes instead of 4.
        width = loadU16LE(data + 18);
        height = i16(loadU16LE(data + 20));
        bits = loadU16LE(data + 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= size - 14) {
        width = i32(loadU32LE(data + 18));
        height = i32(loadU32LE(data + 22));
        bits = loadU16LE(data + 28);
        compression = loadU32LE(data + 30);
        colorsUsed = loadU32LE(data + 46);
    } else {
        return kImageInvalidData;
    }
    if (size_t(14) + headerSize > size) return kImageInvalidData;
    const bool topDown = height < 0;
    // A negative height marks rows stored from the top down. The 64-bit type makes the negation
    // valid even for the lowest 32-bit value.
    if (topDown) height = -height;
    if (!validSide(width) || !validSide(height)) return kImageInvalidData;
    const u32 w = u32(width), h = u32(height);
    // Accepts plain pixels (0) and the two kinds with bit masks (3 and 6); run-length and embedded
    // compressed images are refused.
    if (compression != 0 && compression != 3 && compression != 6) return kImageUnsupported;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return kImageUnsupported;

    // Rows are padded to whole 32-bit units, counted in bits because pixels can be smaller than a
    // byte: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 = 1 unit, 4 bytes.
    const u64 sourcePitch = ((u64(w) * bits + 31) / 32) * 4;
    cByteReader in(data, size);
    // This one check covers all the rows, so the loops below read through sourceRow without
    // further tests.
    if (!in.seek(offBits, "pixels") || !in.fits(h, size_t(sourcePitch))) return kImageInvalidData;
    const u8* pixels = in.here();
    // Rows usually run from the bottom up, so image row 0 is the last one in the file.
    auto sourceRow = [&](u32 y) { return pixels + size_t((topDown ? y : h - 1 - y) * sourcePitch); };

    if (bits <= 8) {
        const size_t paletteOffset = size_t(14) + headerSize;
        // A count of 0 means a full palette, and a larger count than the pixel size can address is
        // cut: 4-bit pixels use at most 16 entries.
        u32 entries = colorsUsed ? colorsUsed : (1u << bits);
        if (entries > (1u << bits)) entries = 1u << bits;
        cByteReader paletteIn(data, size);
        if (!paletteIn.seek(paletteOffset, "palette") || !paletteIn.fits(entries, paletteEntry))
            return kImageInvalidData;
        // Filled with zeros, so a pixel index beyond the entries in the file gives 0 instead of an
        // undefined value.
        u32 palette[256] = {};
        for (u32 i = 0; i < entries; ++i) {
            const u8* e = data + paletteOffset + size_t(i) * paletteEntry;
            palette[i] = packArgb(255, e[2], e[1], e[0]);
        }
        if (!out.allocate(w, h, kPixelX8R8G8B8)) return kImageOutOfMemory;
        const u32 mask = (1u << bits) - 1;
        for (u32 y = 0; y < h; ++y) {
            const u8* src = sourceRow(y);
            u8* dst = out.row(y);
            for (u32 x = 0; x < w; ++x) {
                const u32 bit = x * bits;
                // The leftmost pixel is in the highest bits. With 4 bits, pixel 0 is shifted by 8
                // - 4 - 0 = 4 and pixel 1 by 8 - 4 - 4 = 0.
                const u32 index = (src[bit / 8] >> (8 - bits - bit % 8)) & mask;
                std::memcpy(dst + size_t(x) * 4, &palette[index], 4);
            }
        }
        return kImageOk;
    }

    // The layouts that hold when the file brings no masks: 5 bits per channel at 16 bits, 8 per
    // channel at 32.
    u32 rMask = bits == 16 ? 0x7C00 : 0xFF0000, gMask = bits == 16 ? 0x3E0 : 0xFF00, bMask = bits == 16 ? 0x1F : 0xFF;
    u32 aMask = 0;
    if (compression != 0) {
        if (bits == 24) return kImageUnsupported;
        // The masks start at offset 54 either way, as the first bytes behind a 40-byte header or
        // as fields of a longer one. The alpha mask is the fourth, present with compression 6 or a
        // header of at least 56 bytes.
        const bool alpha = compression == 6 || headerSize >= 56;
        if (size < size_t(54) + (alpha ? 16 : 12)) return kImageInvalidData;
        rMask = loadU32LE(data + 54), gMask = loadU32LE(data + 58), bMask = loadU32LE(data + 62);
        if (alpha) aMask = loadU32LE(data + 66);
    }
    if (bits == 24) {
        if (!out.allocate(w, h, kPixelX8R8G8B8)) return kImageOutOfMemory;
        for (u32 y = 0; y < h; ++y) {
            const u8* src = sourceRow(y);
            u8* dst = out.row(y);
            for (u32 x = 0; x < w; ++x, src += 3, dst += 4) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 0xFF;
        }
        return kImageOk;
    }
    // As in the DDS decoder, layouts that match a format of ours are copied row by row, and the
    // rest goes through the masks.
    u32 format = kPixelUnknown;
    if (bits == 16 && rMask == 0xF800 && gMask == 0x7E0 && bMask == 0x1F && aMask == 0) format = kPixelR5G6B5;
    if (bits == 16 && rMask == 0x7C00 && gMask == 0x3E0 && bMask == 0x1F && (aMask == 0 || aMask == 0x8000))
        format = kPixelA1R5G5B5;
    if (bits == 32 && rMask == 0xFF0000 && gMask == 0xFF00 && bMask == 0xFF && (aMask == 0 || aMask == 0xFF000000))
        format = aMask ? kPixelA8R8G8B8 : kPixelX8R8G8B8;
    if (format != kPixelUnknown) {
        if (!out.allocate(w, h, format)) return kImageOutOfMemory;
        for (u32 y = 0; y < h; ++y) std::memcpy(out.row(y), sourceRow(y), out.rowBytes());
        // Without an alpha mask the top bit has no meaning in the file, so it is set to make every
        // pixel opaque. It sits in the second byte of each little-endian pixel.
        if (aMask == 0 && format == kPixelA1R5G5B5)
            for (u32 y = 0; y < h; ++y)
                for (u32 x = 0; x < w; ++x) out.row(y)[x * 2 + 1] |= 0x80;
        // The file may hold anything in the unused fourth byte; it is set to 0xFF like in the
        // other X8R8G8B8 results.
        if (format == kPixelX8R8G8B8)
            for (u32 y = 0; y < h; ++y)
                for (u32 x = 0; x < w; ++x) out.row(y)[x * 4 + 3] = 0xFF;
        return kImageOk;
    }
    const MaskLayout layout{MaskChannel(rMask), MaskChannel(gMask), MaskChannel(bMask), MaskChannel(aMask), false};
    if (!out.allocate(w, h, aMask ? kPixelA8R8G8B8 : kPixelX8R8G8B8)) return kImageOutOfMemory;
    decodeMasked(out, bits / 8, layout, sourceRow);
    return kImageOk;
}

// TGA ------------------------------------------------------------------------------------------------

namespace {

// Reads one pixel or colour map entry. Without alpha, or with 15 bits, the result is opaque; a
// 16-bit pixel with alpha is opaque only when its top bit is set.
u32 tgaColor(const u8* p, u32 bits, bool alpha) {
    switch (bits) {
    case 15:
    case 16: {
        const u32 v = loadU16LE(p);
        return packArgb((!alpha || bits == 15 || (v & 0x8000)) ? 255 : 0, expand5((v >> 10) & 31),
                        expand5((v >> 5) & 31), expand5(v & 31));
    }
    case 24: return packArgb(255, p[2], p[1], p[0]);
    case 32: return packArgb(alpha ? p[3] : 255, p[2], p[1], p[0]);
    default: return 0;
    }
}

}  // namespace

u32 decodeTga(const u8* data, size_t size, cImage& out) {
    if (size < 18) return kImageInvalidData;
    const u32 idLength = data[0], mapType = data[1], type = data[2];
    const u32 mapFirst = loadU16LE(data + 3), mapLength = loadU16LE(data + 5), mapBits = data[7];
    const u32 width = loadU16LE(data + 12), height = loadU16LE(data + 14), bits = data[16], descriptor = data[17];
    // Bit 3 of the type marks run-length encoding; the rest is the kind of image: 1 colour-mapped,
    // 2 true colour, 3 gray. Type 10 is thus run-length encoded true colour.
    const u32 base = type & ~8u;
    const bool rle = (type & 8) != 0;
    if (base < 1 || base > 3 || type > 11 || mapType > 1) return kImageInvalidData;
    if (!validSide(width) || !validSide(height)) return kImageInvalidData;
    // The low four bits of the descriptor count the alpha bits. With a count of 0, the fourth byte
    // of a 32-bit colour is ignored.
    const bool alpha = (descriptor & 15) != 0;
    cByteReader in(data, size);
    // The result is not tested here; in.ok() is asked below, before the pixel stream is used.
    in.seek(18 + idLength, "image id");
    const u8* map = nullptr;
    const u32 mapBytes = (mapBits + 7) / 8;
    // The map is read past even when the image is true colour or gray, because the pixels start
    // behind it.
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return kImageInvalidData;
        std::span<const u8> entries;
        if (!in.readSpan(entries, size_t(mapLength) * mapBytes, "colour map")) return kImageInvalidData;
        map = entries.data();
    }
    u32 format = kPixelX8R8G8B8;
    switch (base) {
    case 1:
        if (!map || (bits != 8 && bits != 16)) return kImageInvalidData;
        format = mapBits == 32 && alpha ? kPixelA8R8G8B8 : kPixelX8R8G8B8;
        break;
    case 2:
        if (bits == 15 || bits == 16) format = kPixelA1R5G5B5;
        else if (bits == 24) format = kPixelX8R8G8B8;
        else if (bits == 32) format = alpha ? kPixelA8R8G8B8 : kPixelX8R8G8B8;
        else return kImageInvalidData;
        break;
    default:
        if (bits == 8) format = kPixelL8;
        else if (bits == 16) format = kPixelA8R8G8B8;
        else return kImageInvalidData;
        break;
    }
    // Rounded up, so a 15-bit pixel takes 2 bytes.
    const u32 pixelBytes = (bits + 7) / 8;
    const size_t total = size_t(width) * height * pixelBytes;
    if (!in.ok()) return kImageInvalidData;

    // The pixel stream, unpacked when run-length encoded (never past the file's end).
    const u8* stream = in.here();
    std::vector<u8> unpacked;
    if (rle) {
        // Limited by the bytes left in the file, so a short file with huge sides in its header
        // cannot demand a huge buffer at once. The vector still grows when the data really unpacks
        // to more.
        unpacked.reserve(std::min(total, in.left() * 4));
        while (unpacked.size() < total) {
            u8 header = 0;
            if (!in.readU8(header, "run header")) return kImageInvalidData;
            // The low 7 bits hold the count less one: header 0x83 stands for one pixel repeated 4
            // times, header 0x03 for 4 separate pixels.
            const u32 count = (header & 0x7F) + 1;
            const size_t bytes = size_t(count) * pixelBytes;
            // A packet that would run past the last pixel is refused, so the loop ends with
            // exactly total bytes and the row reads below stay inside them.
            if (unpacked.size() + bytes > total) return kImageInvalidData;
            std::span<const u8> run;
            if (!in.readSpan(run, (header & 0x80) ? pixelBytes : bytes, "run")) return kImageInvalidData;
            if (header & 0x80) {
                for (u32 i = 0; i < count; ++i) unpacked.insert(unpacked.end(), run.begin(), run.end());
            } else {
                unpacked.insert(unpacked.end(), run.begin(), run.end());
            }
        }
        stream = unpacked.data();
    } else if (!in.fits(total, 1)) {
        return kImageInvalidData;
    }

    if (!out.allocate(width, height, format)) return kImageOutOfMemory;
    const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    const u32 outBytes = pixelFormatBytes(format);
    for (u32 y = 0; y < height; ++y) {
        // The rows are stored from the bottom up unless bit 0x20 of the descriptor is set.
        const u8* src = stream + size_t(topDown ? y : height - 1 - y) * width * pixelBytes;
        u8* dst = out.row(y);
        for (u32 x = 0; x < width; ++x) {
            const u8* p = src + size_t(rightToLeft ? width - 1 - x : x) * pixelBytes;
            u32 argb = 0;
            if (base == 1) {
                const u32 index = pixelBytes == 1 ? p[0] : loadU16LE(p);
                // The map may start at an index other than 0: with mapFirst 16, pixel value 20
                // takes stored entry 4. Values outside the map leave argb at 0.
                if (index >= mapFirst && index - mapFirst < mapLength)
                    argb = tgaColor(map + size_t(index - mapFirst) * mapBytes, mapBits, alpha);
            } else if (base == 2) {
                argb = tgaColor(p, bits, alpha);
            } else {
                // 16-bit gray is a gray byte followed by an alpha byte.
                argb = packArgb(bits == 16 ? p[1] : 255, p[0], p[0], p[0]);
            }
            argbToPixel(format, argb, dst + size_t(x) * outBytes);
        }
    }
    return kImageOk;
}

// ---------------------------------------------------------------------------------------------------
// Encoding

namespace {

// Decides whether encodePng writes an alpha channel. DXT1 counts because its blocks can hold
// transparent pixels.
bool formatHasAlpha(u32 format) {
    return format == kPixelA8R8G8B8 || format == kPixelA1R5G5B5 || format == kPixelA4R4G4B4 ||
           format == kPixelA16B16G16R16 || format == kPixelDXT1 || format == kPixelDXT3 || format == kPixelDXT5;
}

// Holds everything pngEncode uses that owns memory. It is built before encodePng's setjmp, so a
// libpng error cannot skip its destructors.
struct PngSink {
    std::vector<u8>* out;
    std::vector<png_bytep> rows;
    std::vector<u32> argb;
};
void pngWrite(png_structp png, png_bytep bytes, png_size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), bytes, bytes + count);
}
void pngFlush(png_structp) {}

void pngEncode(png_structp png, png_infop info, const cImage& image, PngSink& sink) {
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    const bool alpha = formatHasAlpha(image.format);
    png_set_IHDR(png, info, image.width, image.height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    // In writing, the filler setting drops the fourth byte of each pixel, as the file has only
    // three channels. Like the blue-first order it is set after png_write_info, so it affects the
    // rows and not the header.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, sink.rows.data());
    png_write_end(png, nullptr);
}

}  // namespace

bool encodePng(const cImage& image, std::vector<u8>& out) {
    if (image.empty()) return false;
    // Cleared only now, so an empty image leaves the caller's buffer as it was. Later failures
    // return with it empty.
    out.clear();
    PngSink sink{&out, {}, imageToArgb(image)};
    sink.rows.resize(image.height);
    for (u32 y = 0; y < image.height; ++y)
        sink.rows[y] = reinterpret_cast<png_bytep>(sink.argb.data() + size_t(y) * image.width);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    pngEncode(png, info, image, sink);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {

void jpegEncode(jpeg_compress_struct& info, const cImage& image, const std::vector<u32>& argb, int quality,
                unsigned char** buffer, unsigned long* length) {
    // libjpeg allocates the output buffer itself and stores its address and size through these
    // pointers; the caller has to free it.
    jpeg_mem_dest(&info, buffer, length);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 4;
    // Describes the ARGB words as they lie in memory on a little-endian host. The fourth byte is
    // skipped, so alpha is lost. It must be set before jpeg_set_defaults, which derives the file's
    // colour space from it.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    // After jpeg_set_defaults, which would otherwise overwrite the quality tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const, but the compressor only reads from it.
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const u8*>(argb.data() + size_t(info.next_scanline) * image.width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
}

}  // namespace

bool encodeJpeg(const cImage& image, std::vector<u8>& out, int quality) {
    if (image.empty()) return false;
    const std::vector<u32> argb = imageToArgb(image);
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegErrors errors;
    info.err = &jpegErrors(errors)->manager;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpegEncode(info, image, argb, quality, &buffer, &length);
    jpeg_destroy_compress(&info);
    // out is touched only here, after success; every failure leaves the caller's old contents.
    out.assign(buffer, buffer + length);
    free(buffer);
    return true;
}

bool encodeBmp(const cImage& image, std::vector<u8>& out) {
    if (image.empty()) return false;
    const std::vector<u32> argb = imageToArgb(image);
    // Three bytes per pixel, padded to a multiple of 4: width 5 gives 15 bytes and a pitch of 16.
    // Alpha is not stored.
    const u32 pitch = (image.width * 3 + 3) & ~3u;
    out.clear();
    out.push_back('B'), out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; there is no palette, so the
    // pixels start right there.
    put32(out, 54 + pitch * image.height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, image.width);
    put32(out, image.height);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pitch * image.height);
    put32(out, 2835), put32(out, 2835), put32(out, 0), put32(out, 0);
    // The positive height written above means bottom-up rows, so the last row goes first. The test
    // before the decrement lets the unsigned counter stop after row 0.
    for (u32 y = image.height; y-- > 0;) {
        const size_t start = out.size();
        for (u32 x = 0; x < image.width; ++x) {
            const u32 c = argb[size_t(y) * image.width + x];
            out.push_back(u8(c)), out.push_back(u8(c >> 8)), out.push_back(u8(c >> 16));
        }
        // Fills the row up with zeros to the pitch: with width 5, one byte after the 15 of the
        // pixels.
        out.resize(start + pitch, 0);
    }
    return true;
}

bool encodeTga(const cImage& image, std::vector<u8>& out) {
    if (image.empty()) return false;
    const std::vector<u32> argb = imageToArgb(image);
    // The zeros already say what most fields need: no image id, no colour map, origin at 0. Only
    // type 2 (plain true colour), the sides, the depth and the descriptor are filled in.
    out.assign(18, 0);
    out[2] = 2;
    out[12] = u8(image.width), out[13] = u8(image.width >> 8);
    out[14] = u8(image.height), out[15] = u8(image.height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-left origin, 8 alpha bits
    const u8* bytes = reinterpret_cast<const u8*>(argb.data());
    // On a little-endian host the ARGB words lie in memory as blue, green, red, alpha, the order
    // TGA stores. They have no padding and start with the top row, so one copy is enough.
    out.insert(out.end(), bytes, bytes + argb.size() * 4);
    return true;
}

bool encodeDds(const cImage& image, std::vector<u8>& out) {
    if (image.empty()) return false;
    struct Layout {
        u32 format, flags, fourCC, bits, r, g, b, a;
    };
    // Pixels are written in the image's own format, without conversion. The flags are those
    // decodeDds tests, and each entry matches what it recognises, so every listed format reads
    // back as itself.
    static constexpr Layout layouts[] = {
        {kPixelR8G8B8, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {kPixelA8R8G8B8, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {kPixelX8R8G8B8, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
        {kPixelR5G6B5, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
        {kPixelA1R5G5B5, 0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
        {kPixelA4R4G4B4, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
        {kPixelL8, 0x20000, 0, 8, 0xFF, 0, 0, 0},
        {kPixelL16, 0x20000, 0, 16, 0xFFFF, 0, 0, 0},
        {kPixelV8U8, 0x80000, 0, 16, 0xFF, 0xFF00, 0, 0},
        {kPixelV16U16, 0x80000, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0},
        {kPixelA16B16G16R16, 0x4, d3dfmt::kA16B16G16R16, 0, 0, 0, 0, 0},
        {kPixelDXT1, 0x4, d3dfmt::kDXT1, 0, 0, 0, 0, 0},
        {kPixelDXT3, 0x4, d3dfmt::kDXT3, 0, 0, 0, 0, 0},
        {kPixelDXT5, 0x4, d3dfmt::kDXT5, 0, 0, 0, 0, 0},
    };
    const Layout* layout = nullptr;
    for (const Layout& l : layouts)
        if (l.format == image.format) layout = &l;
    if (!layout) return false;
    out.clear();
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    put32(out, 124);
    // Besides the required fields, the flags tell how to read the size written after the sides:
    // the whole surface for compressed formats (0x80000), one row otherwise (0x8). The two lines
    // must change together.
    put32(out, 0x1007 | (isCompressedFormat(image.format) ? 0x80000 : 0x8));
    put32(out, image.height);
    put32(out, image.width);
    put32(out, isCompressedFormat(image.format) ? image.pitch * image.rows() : image.rowBytes());
    put32(out, 0), put32(out, 1);
    for (int i = 0; i < 11; ++i) put32(out, 0);
    // The pixel format block: its own size, then flags, code, bit count and masks. With the fields
    // around it the header comes to 31 words, the 124 bytes announced at its start.
    put32(out, 32);
    put32(out, layout->flags), put32(out, layout->fourCC), put32(out, layout->bits);
    put32(out, layout->r), put32(out, layout->g), put32(out, layout->b), put32(out, layout->a);
    put32(out, 0x1000);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    // Rows go out without the image's padding, as the row size in the header says and as decodeDds
    // expects.
    for (u32 y = 0; y < image.rows(); ++y) out.insert(out.end(), image.row(y), image.row(y) + image.rowBytes());
    return true;
}

// A false result can mean an unknown file format, an empty image, an encoder's failure or, for
// DDS, a pixel format without a layout.
bool encodeImage(const cImage& image, u32 fileFormat, std::vector<u8>& out) {
    switch (fileFormat) {
    case kImageFileBmp: return encodeBmp(image, out);
    case kImageFileJpg: return encodeJpeg(image, out);
    case kImageFileTga: return encodeTga(image, out);
    case kImageFilePng: return encodePng(image, out);
    case kImageFileDds: return encodeDds(image, out);
    default: return false;
    }
}
