// Image files decoded into and encoded from the engine's pixel formats in memory: PNG (libpng),
// JPEG (libjpeg), DDS, BMP and TGA; pixel-format numbering, conversions and DXT decompression.
#pragma once

#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Types.h"

// The engine's pixel-format numbers (0 keeps an image file's own format).
enum PixelFormat : u32 {
    kPixelUnknown = 0,
    kPixelR8G8B8 = 1,
    kPixelA8R8G8B8 = 2,
    kPixelX8R8G8B8 = 3,
    kPixelR5G6B5 = 4,
    kPixelA1R5G5B5 = 5,
    kPixelA4R4G4B4 = 6,
    kPixelL8 = 7,
    kPixelL16 = 8,
    kPixelV8U8 = 9,
    kPixelV16U16 = 10,
    kPixelA16B16G16R16 = 11,
    kPixelDXT1 = 12,
    kPixelDXT3 = 13,
    kPixelDXT5 = 14,
    kPixelFormatCount = 15,
};

// The device's format codes of the engine formats.
namespace d3dfmt {
constexpr u32 kUnknown = 0;
constexpr u32 kR8G8B8 = 20;
constexpr u32 kA8R8G8B8 = 21;
constexpr u32 kX8R8G8B8 = 22;
constexpr u32 kR5G6B5 = 23;
constexpr u32 kX1R5G5B5 = 24;
constexpr u32 kA1R5G5B5 = 25;
constexpr u32 kA4R4G4B4 = 26;
constexpr u32 kA16B16G16R16 = 36;
constexpr u32 kL8 = 50;
constexpr u32 kV8U8 = 60;
constexpr u32 kV16U16 = 64;
constexpr u32 kL16 = 81;
constexpr u32 fourCC(char a, char b, char c, char d) {
    return u32(u8(a)) | (u32(u8(b)) << 8) | (u32(u8(c)) << 16) | (u32(u8(d)) << 24);
}
constexpr u32 kDXT1 = fourCC('D', 'X', 'T', '1');
constexpr u32 kDXT3 = fourCC('D', 'X', 'T', '3');
constexpr u32 kDXT5 = fourCC('D', 'X', 'T', '5');
}  // namespace d3dfmt

// Number to device format; any other number gives kUnknown.
u32 toD3DFormat(u32 pixelFormat);
// Device format back to a number, only for R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4,
// V16U16 and the three DXT formats; every other format gives 0.
u32 fromD3DFormat(u32 d3dFormat);

// Bytes per pixel of an uncompressed format (0 for 0, the DXT formats and unknown numbers).
u32 pixelFormatBytes(u32 pixelFormat);
bool isCompressedFormat(u32 pixelFormat);
// Bits per pixel (DXT1 4, DXT3 and DXT5 8, unknown 0).
u32 pixelFormatBits(u32 pixelFormat);

// Largest width or height an image may have.
constexpr u32 kMaxImageSide = 8192;

// Result codes of the image functions (the values the device's image loader reported).
constexpr u32 kImageOk = 0;
constexpr u32 kImageInvalidData = 0x88760B59;
constexpr u32 kImageOutOfMemory = 0x8007000E;
constexpr u32 kImageUnsupported = 0x8876086C;

// The allocator of image pixels: a vector of them sized without a value (resize(n)) leaves its new
// bytes unset, for a decoder that writes every byte; a size with a value fills as usual.
template <class T>
struct PixelAllocator : std::allocator<T> {
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T, class U>
bool operator==(const PixelAllocator<T>&, const PixelAllocator<U>&) {
    return true;
}

// One image in memory in an engine pixel format. Rows are `pitch` bytes apart (rows of 4 x 4
// blocks for the DXT formats); every pitch is a multiple of 4.
struct cImage {
    u32 width = 0;
    u32 height = 0;
    u32 format = kPixelUnknown;
    u32 pitch = 0;
    std::vector<u8, PixelAllocator<u8>> pixels;

    // Sizes the image, its pixels zeroed unless zeroed is false (for a decoder that writes every
    // byte, padding included); false when the size or format is not allowed.
    bool allocate(u32 width, u32 height, u32 format, bool zeroed = true);
    // Rows of pixel data: the height, or the block rows of a DXT format.
    u32 rows() const;
    // Bytes of one row that carry pixels (the pitch may add padding).
    u32 rowBytes() const;
    u8* row(u32 y) { return pixels.data() + size_t(y) * pitch; }
    const u8* row(u32 y) const { return pixels.data() + size_t(y) * pitch; }
    bool empty() const { return pixels.empty(); }
};

// The pitch of a row of width pixels in a format (4-byte aligned).
u32 imagePitch(u32 width, u32 pixelFormat);

// Copies rows of rowBytes bytes from source (sourcePitch apart) to target (targetPitch apart).
void copyRows(u8* target, u32 targetPitch, const u8* source, u32 sourcePitch, u32 rowBytes, u32 rows);

// File formats of the savers (the device's file-format numbers).
enum ImageFileFormat : u32 {
    kImageFileBmp = 0,
    kImageFileJpg = 1,
    kImageFileTga = 2,
    kImageFilePng = 3,
    kImageFileDds = 4,
};

// Decodes an image file (PNG, JPEG, DDS, BMP or TGA, found by its signature) into out in the file's
// own format (pixelFormat 0) or converted to pixelFormat. Returns kImageOk or the failure's code;
// reads nothing outside data[0, size).
u32 decodeImage(const u8* data, size_t size, u32 pixelFormat, cImage& out);
u32 decodePng(const u8* data, size_t size, cImage& out);
u32 decodeJpeg(const u8* data, size_t size, cImage& out);
u32 decodeDds(const u8* data, size_t size, cImage& out);
u32 decodeBmp(const u8* data, size_t size, cImage& out);
u32 decodeTga(const u8* data, size_t size, cImage& out);

// Converts image to pixelFormat in place (0 or the same format changes nothing). Conversion into a
// DXT format is not done: such a request gives A8R8G8B8. False for an unknown format.
bool convertImage(cImage& image, u32 pixelFormat);
// Expands any image into 32-bit A8R8G8B8 pixels (width x height, tightly packed).
std::vector<u32> imageToArgb(const cImage& image);
// Decompresses the 4 x 4 blocks of a DXT1, DXT3 or DXT5 image into packed A8R8G8B8 pixels.
void decompressDxt(u32 pixelFormat, const u8* blocks, u32 blockPitch, u32 width, u32 height, u32* argb);

// Encodes image as a file; false when the format is not one of the savers' or encoding failed.
bool encodeImage(const cImage& image, u32 fileFormat, std::vector<u8>& out);
bool encodePng(const cImage& image, std::vector<u8>& out);
bool encodeJpeg(const cImage& image, std::vector<u8>& out, int quality = 90);
bool encodeBmp(const cImage& image, std::vector<u8>& out);
bool encodeTga(const cImage& image, std::vector<u8>& out);
bool encodeDds(const cImage& image, std::vector<u8>& out);
