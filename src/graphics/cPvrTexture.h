// PowerVR texture containers (legacy version-2 and version-3 headers) turned into textures, and the
// PVRTC 2 and 4 bits-per-pixel decompressor.
#pragma once

#include <cstddef>

#include "core/Types.h"

class cDirectGraphicsTexture;
class cStream;

constexpr u32 kPvrHeaderSize = 52;
constexpr u32 kPvrV2Tag = 0x21525650;      // "PVR!"
constexpr u32 kPvrV3Version = 0x03525650;  // 'P', 'V', 'R', 3

// The pixel layouts the loader takes (kPvrRejected: any other).
enum PvrPixelKind : u32 {
    kPvrRejected = 0,
    kPvrtc2,
    kPvrtc4,
    kPvrRgba8888,
    kPvrRgba4444,
    kPvrRgba5551,
    kPvrRgb565,
    kPvrRgb888,
};

// Whether the 52 header bytes (size bytes available) are a legacy header: size 52, the tag, and
// width, height and data size not 0.
bool isPvrV2Header(const u8* header, size_t size);
// Whether they are a version-3 header (version, width and height not 0) or else a legacy header.
bool isPvrHeader(const u8* header, size_t size);
// The layout of a legacy pixel type or a version-3 pixel format.
PvrPixelKind pvrPixelKindV2(u32 pixelType);
PvrPixelKind pvrPixelKindV3(u64 pixelFormat);

// Loads the container at the stream's position into texture (its own width and height); false when
// it is empty, no container, a rejected layout, too short for its pixels, or the texture cannot be made.
bool loadPvrTexture(cDirectGraphicsTexture& texture, cStream& stream);
bool loadPvrTexture(cDirectGraphicsTexture& texture, const u8* data, size_t size);

// Decompresses width x height PVRTC pixels into rgba (bytes R, G, B, A per pixel); width and height
// are powers of two. Returns the compressed size (width * height / 4 for 2 bpp, / 2 for 4 bpp).
// data must hold the blocks of the working size (pvrtcDataSize).
u32 pvrtcDecompress(const void* data, bool fourBitsPerPixel, u32 width, u32 height, u32* rgba);
// Bytes of PVRTC blocks pvrtcDecompress reads for an image (at least 16 x 8 or 8 x 8 pixels of blocks).
u64 pvrtcDataSize(bool fourBitsPerPixel, u32 width, u32 height);
