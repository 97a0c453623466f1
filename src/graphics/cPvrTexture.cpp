// PowerVR containers: header tests, pixel layouts and their transfer into textures; PVRTC 1
// decompression by cells between block centres.
#include "graphics/cPvrTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/cByteReader.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"

namespace {

// Turns a PowerVR container in memory into a device texture. The header yields size, layout and
// pixel offset; unsupported layouts, oversized images and short data are turned away before a
// texture is created. PVRTC pixels pass through the decompressor, which unpacks 8-byte blocks and
// blends two interpolated colours per pixel, while plain layouts are rearranged or copied row by
// row. The result is built in a separate texture and swapped in last, so a failed load leaves the
// caller's texture as it was.
bool isPowerOfTwo(u32 v) { return v && !(v & (v - 1)); }

// ---- PVRTC ----

// One block unpacked: colours A and B (5-bit red, green, blue, 4-bit alpha), the modulation of
// each pixel and, for 2 bpp, the block's mode and which pixels are stored.
struct PvrtcBlock {
    int a[4];
    int b[4];
    u8 value[4][8];  // [y][x]: 2 bpp raw index 0..3; 4 bpp final value (0..8, 14 for punch-through)
    u8 mode;         // 2 bpp: 0 direct, 1 both directions, 2 horizontal, 3 vertical
};

// Bit 15 marks an opaque colour. Colour A has one blue bit fewer than B, because bit 0 of its half
// is the block's mode flag. Short channels are widened by repeating their top bits: a 4-bit 1001
// becomes 10011 (19), a 3-bit 101 becomes 10110 (22). Translucent alpha has 3 bits and is doubled,
// giving 0 to 14, so 15 occurs only in opaque colours.
void unpackColor(u32 c, bool isA, int out[4]) {
    if (c & 0x8000) {
        out[0] = int((c >> 10) & 31);
        out[1] = int((c >> 5) & 31);
        out[2] = isA ? int((((c >> 1) & 15) << 1) | ((c >> 4) & 1)) : int(c & 31);
        out[3] = 15;
    } else {
        out[0] = int((((c >> 8) & 15) << 1) | ((c >> 11) & 1));
        out[1] = int((((c >> 4) & 15) << 1) | ((c >> 7) & 1));
        out[2] = isA ? int((((c >> 1) & 7) << 2) | ((c >> 2) & 3)) : int(((c & 15) << 1) | ((c >> 3) & 1));
        out[3] = int(((c >> 12) & 7) << 1);
    }
}

void unpackBlock(const u8* word, bool fourBpp, PvrtcBlock& block) {
    u32 modulation = loadU32LE(word);
    const u32 color = loadU32LE(word + 4);
    unpackColor(color & 0xFFFF, true, block.a);
    unpackColor(color >> 16, false, block.b);
    const bool modeFlag = (color & 1) != 0;
    if (fourBpp) {
        // Weights are eighths of colour B. The 14 is 4 + 10: an even blend whose alpha the
        // decompressor then clears.
        static constexpr u8 direct[4] = {0, 3, 5, 8}, punch[4] = {0, 4, 14, 8};
        const u8* values = modeFlag ? punch : direct;
        for (u32 i = 0; i < 16; ++i) {
            const u32 index = (modulation >> (2u * i)) & 3u;
            block.value[i / 4][i % 4] = values[index];
        }
        block.mode = 0;
        return;
    }
    if (!modeFlag) {
        // One bit per pixel is stored as raw index 0 or 3, which the decompressor's table maps to
        // weight 0 or 8, so direct and interpolated blocks can be neighbours in one grid.
        for (int i = 0; i < 32; ++i) block.value[i / 8][i % 8] = ((modulation >> i) & 1) ? 3 : 0;
        block.mode = 0;
        return;
    }
    // Bits 0 and 20 are the low bits of two stored pixels, borrowed to select the mode. Each gets
    // a copy of the bit above it, so those pixels read as 0 or 3. Bit 20 is borrowed only when bit
    // 0 is set; in mode 1 its pixel keeps both bits.
    if (modulation & 1) {
        block.mode = (modulation & (1u << 20)) ? 3 : 2;
        modulation = (modulation & ~(1u << 20)) | (((modulation >> 21) & 1) << 20);
    } else {
        block.mode = 1;
    }
    modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
    int shift = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Only pixels with even x + y are stored, 16 pairs of bits filling the 32-bit word.
            // The others are derived from neighbours during decompression.
            if ((x + y) & 1) {
                block.value[y][x] = 0;
                continue;
            }
            block.value[y][x] = u8((modulation >> shift) & 3);
            shift += 2;
        }
    }
}

// Block index in Morton order: y bits go to even positions and x bits to odd ones, as far as the
// shorter side reaches. The longer side's remaining bits go on top. With 8 x 4 blocks, x = 5, y =
// 0 gives 2 from the low bits plus 1 << 4, so 18.
u32 twiddle(u32 x, u32 y, u32 blocksX, u32 blocksY) {
    const u32 minimum = std::min(blocksX, blocksY);
    u32 result = 0, bits = 0;
    for (u32 i = 0; (1u << i) < minimum; ++i, ++bits) {
        result |= ((y >> i) & 1) << (2 * i);
        result |= ((x >> i) & 1) << (2 * i + 1);
    }
    const u32 rest = blocksX <= blocksY ? y : x;
    return result | ((rest >> bits) << (2 * bits));
}

}  // namespace

u64 pvrtcDataSize(bool fourBpp, u32 width, u32 height) {
    // The minimum is two blocks each way, so a 4 x 4 image at 4 bpp still occupies 2 * 2 * 8 = 32
    // bytes.
    const u64 w = std::max<u32>(width, fourBpp ? 8 : 16), h = std::max<u32>(height, 8);
    return (w / (fourBpp ? 4 : 8)) * (h / 4) * 8;
}

u32 pvrtcDecompress(const void* data, bool fourBpp, u32 width, u32 height, u32* rgba) {
    const u8* words = static_cast<const u8*>(data);
    const int bw = fourBpp ? 4 : 8, bh = 4;
    const u32 W = std::max<u32>(width, fourBpp ? 8 : 16), H = std::max<u32>(height, 8);
    const u32 blocksX = W / bw, blocksY = H / bh;
    std::vector<u32> scratch;
    u32* image = rgba;
    // Images below the minimum size are decoded whole into scratch, and their top left part is
    // copied out at the end.
    if (W != width || H != height) {
        scratch.assign(size_t(W) * H, 0);
        image = scratch.data();
    }
    auto fetch = [&](int bx, int by, PvrtcBlock& block) {
        // The masks wrap block -1 to the last one, so edges blend with the opposite side. They
        // work only for power-of-two block counts.
        const u32 x = u32(bx) & (blocksX - 1), y = u32(by) & (blocksY - 1);
        unpackBlock(words + size_t(twiddle(x, y, blocksX, blocksY)) * 8, fourBpp, block);
    };
    static constexpr int table[4] = {0, 3, 5, 8};
    PvrtcBlock quad[4];  // P, Q, R, S
    u8 grid[8][16];
    u8 modes[8][16];
    // Each step fills the cell between the centres of four blocks, P and Q above R and S. Starting
    // at -1 gives blocksX * blocksY cells, so each pixel is written once.
    for (int by = -1; by <= int(blocksY) - 2; ++by) {
        for (int bx = -1; bx <= int(blocksX) - 2; ++bx) {
            if (bx == -1) {
                fetch(bx, by, quad[0]);
                fetch(bx, by + 1, quad[2]);
            } else {
                // Moving one block right, the old right pair becomes the left pair and only two
                // blocks need unpacking.
                quad[0] = quad[1];
                quad[2] = quad[3];
            }
            fetch(bx + 1, by, quad[1]);
            fetch(bx + 1, by + 1, quad[3]);
            for (int q = 0; q < 4; ++q) {
                const int ox = (q & 1) * bw, oy = (q >> 1) * bh;
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw; ++x) {
                        grid[oy + y][ox + x] = quad[q].value[y][x];
                        modes[oy + y][ox + x] = quad[q].mode;
                    }
            }
            const PvrtcBlock &P = quad[0], &Q = quad[1], &R = quad[2], &S = quad[3];
            for (int x = 0; x < bw; ++x) {
                int topA[4], bottomA[4], topB[4], bottomB[4];
                for (int c = 0; c < 4; ++c) {
                    // Interpolation stays in integers by leaving out the divisions: the row step
                    // scales by bw and the column step by 4, so va and vb carry a factor of 16 at
                    // 4 bpp and 32 at 2 bpp.
                    topA[c] = P.a[c] * bw + x * (Q.a[c] - P.a[c]);
                    bottomA[c] = R.a[c] * bw + x * (S.a[c] - R.a[c]);
                    topB[c] = P.b[c] * bw + x * (Q.b[c] - P.b[c]);
                    bottomB[c] = R.b[c] * bw + x * (S.b[c] - R.b[c]);
                }
                for (int y = 0; y < bh; ++y) {
                    int colorA[4], colorB[4];
                    for (int c = 0; c < 4; ++c) {
                        const int va = 4 * topA[c] + y * (bottomA[c] - topA[c]);
                        const int vb = 4 * topB[c] + y * (bottomB[c] - topB[c]);
                        if (fourBpp) {
                            // Removes the scale and widens to 8 bits in one go. At 4 bpp a full
                            // red of 31 arrives as 496, giving 7 + 248 = 255; a full alpha of 15
                            // arrives as 240, giving 15 + 240 = 255.
                            colorA[c] = c < 3 ? (va >> 6) + (va >> 1) : (va >> 4) + va;
                            colorB[c] = c < 3 ? (vb >> 6) + (vb >> 1) : (vb >> 4) + vb;
                        } else {
                            colorA[c] = c < 3 ? (va >> 7) + (va >> 2) : (va >> 5) + (va >> 1);
                            colorB[c] = c < 3 ? (vb >> 7) + (vb >> 2) : (vb >> 5) + (vb >> 1);
                        }
                    }
                    // The cell starts half a block into P. At 2 bpp gx runs 4..11 and gy 2..5, so
                    // the neighbour reads below stay inside the grid.
                    const int gx = x + bw / 2, gy = y + bh / 2;
                    int m;
                    if (fourBpp) {
                        m = grid[gy][gx];
                    } else {
                        const int mode = modes[gy][gx];
                        if (mode == 0 || ((gx + gy) & 1) == 0) {
                            m = table[grid[gy][gx]];
                        } else {
                            const int left = table[grid[gy][gx - 1]], right = table[grid[gy][gx + 1]];
                            const int above = table[grid[gy - 1][gx]], below = table[grid[gy + 1][gx]];
                            // Averages are rounded: weights 0, 3, 5 and 8 give 18 / 4 = 4.
                            if (mode == 1) m = (left + right + above + below + 2) / 4;
                            else if (mode == 2) m = (left + right + 1) / 2;
                            else m = (above + below + 1) / 2;
                        }
                    }
                    bool punchThrough = false;
                    if (m > 10) {
                        punchThrough = true;
                        m -= 10;
                    }
                    u32 pixel = 0;
                    for (int c = 0; c < 4; ++c) {
                        int v = (colorA[c] * (8 - m) + colorB[c] * m) / 8;
                        if (c == 3 && punchThrough) v = 0;
                        pixel |= u32(v & 0xFF) << (8 * c);
                    }
                    // Cells at -1 wrap to the far edge: with W = 8 and bw = 4, x = 0 gives -2,
                    // which masks to column 6.
                    const u32 ix = u32(bx * bw + bw / 2 + x) & (W - 1);
                    const u32 iy = u32(by * bh + bh / 2 + y) & (H - 1);
                    image[size_t(iy) * W + ix] = pixel;
                }
            }
        }
    }
    if (image != rgba)
        for (u32 y = 0; y < height; ++y) std::memcpy(rgba + size_t(y) * width, image + size_t(y) * W, size_t(width) * 4);
    // Counts the requested size, not the enlarged one: 4 x 4 at 4 bpp returns 8 although 32 bytes
    // were read.
    return fourBpp ? width * height / 2 : width * height / 4;
}

// ---- Containers ----

bool isPvrV2Header(const u8* h, size_t size) {
    return size >= kPvrHeaderSize && loadU32LE(h) == kPvrHeaderSize && loadU32LE(h + 44) == kPvrV2Tag &&
           loadU32LE(h + 8) != 0 && loadU32LE(h + 4) != 0 && loadU32LE(h + 20) != 0;
}

bool isPvrHeader(const u8* h, size_t size) {
    if (size >= kPvrHeaderSize && loadU32LE(h) == kPvrV3Version && loadU32LE(h + 28) != 0 && loadU32LE(h + 24) != 0)
        return true;
    return isPvrV2Header(h, size);
}

PvrPixelKind pvrPixelKindV2(u32 type) {
    switch (type) {
    case 12:
    case 24: return kPvrtc2;
    case 13:
    case 25: return kPvrtc4;
    case 16: return kPvrRgba4444;
    case 17: return kPvrRgba5551;
    case 18: return kPvrRgba8888;
    case 19: return kPvrRgb565;
    case 21: return kPvrRgb888;
    default: return kPvrRejected;
    }
}

PvrPixelKind pvrPixelKindV3(u64 format) {
    // A zero high half means the low half is a format number. Otherwise the low half names the
    // channels and the high half gives their bit counts, lowest byte first.
    const u32 low = u32(format), high = u32(format >> 32);
    if (high == 0) {
        if (low == 0 || low == 1) return kPvrtc2;
        if (low == 2 || low == 3) return kPvrtc4;
        if (low == 16) return kPvrRgba4444;
        return kPvrRejected;
    }
    if (low == 0x61626772 && high == 0x08080808) return kPvrRgba8888;
    if (low == 0x61626772 && high == 0x01050505) return kPvrRgba5551;
    if (low == 0x00626772 && high == 0x00050605) return kPvrRgb565;
    if (low == 0x00626772 && high == 0x00080808) return kPvrRgb888;
    return kPvrRejected;
}

bool loadPvrTexture(cDirectGraphicsTexture& texture, cStream& stream) {
    const u64 position = stream.tell();
    // A memory stream is parsed in place; other streams have their remaining bytes copied first.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&stream)) {
        if (!memory->data() || position >= memory->size()) return false;
        return loadPvrTexture(texture, memory->data() + position, size_t(memory->size() - position));
    }
    cMemoryStream copy;
    copy.copyFrom(stream, stream.size() > position ? stream.size() - position : 0);
    return loadPvrTexture(texture, copy.data(), size_t(copy.size()));
}

bool loadPvrTexture(cDirectGraphicsTexture& texture, const u8* data, size_t size) {
    if (!data || size == 0 || !isPvrHeader(data, size)) return false;
    u32 width, height;
    u64 offset;
    PvrPixelKind kind;
    if (loadU32LE(data) == kPvrV3Version && loadU32LE(data + 28) != 0 && loadU32LE(data + 24) != 0) {
        width = loadU32LE(data + 28);
        height = loadU32LE(data + 24);
        kind = pvrPixelKindV3(u64(loadU32LE(data + 8)) | (u64(loadU32LE(data + 12)) << 32));
        // The version-3 header is followed by metadata of the length stored at byte 48. The sum is
        // 64-bit so that a huge length cannot wrap.
        offset = u64(kPvrHeaderSize) + loadU32LE(data + 48);
    } else {
        width = loadU32LE(data + 8);
        height = loadU32LE(data + 4);
        // Only the low byte of this word selects the layout.
        kind = pvrPixelKindV2(data[16]);
        offset = kPvrHeaderSize;
    }
    if (kind == kPvrRejected || width > kMaxImageSide || height > kMaxImageSide) return false;
    const bool pvrtc = kind == kPvrtc2 || kind == kPvrtc4;
    // The decompressor wraps coordinates with masks, which need powers of two.
    if (pvrtc && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return false;
    // Both tables are indexed by PvrPixelKind and must follow its order. The PVRTC entries here
    // are 0 because pvrtcDataSize supplies their size.
    static constexpr u32 sourceBytes[] = {0, 0, 0, 4, 2, 2, 2, 3};
    static constexpr u32 formats[] = {0, kPixelA8R8G8B8, kPixelA8R8G8B8, kPixelA8R8G8B8, kPixelA4R4G4B4,
                                      kPixelA1R5G5B5, kPixelR5G6B5, kPixelR8G8B8};
    const u64 needed = pvrtc ? pvrtcDataSize(kind == kPvrtc4, width, height) : u64(width) * height * sourceBytes[kind];
    cByteReader in(data, size);
    std::span<const u8> pixelBytes;
    if (!in.seek(size_t(offset), "pixel data") || !in.readSpan(pixelBytes, size_t(needed), "pixel data")) return false;
    const u8* pixels = pixelBytes.data();

    cDirectGraphicsTexture created(width, height, formats[kind], kPoolManaged, false);
    cLockedRect rect;
    created.lock(rect, 0, true);
    if (!rect.bits) return false;
    u8* target = static_cast<u8*>(rect.bits);
    if (pvrtc) {
        std::vector<u32> rgba(size_t(width) * height);
        pvrtcDecompress(pixels, kind == kPvrtc4, width, height, rgba.data());
        for (u32 y = 0; y < height; ++y) {
            u8* row = target + size_t(y) * rect.pitch;
            const u8* src = reinterpret_cast<const u8*>(rgba.data() + size_t(y) * width);
            // Swaps red and blue, since A8R8G8B8 keeps blue in the lowest byte.
            for (u32 x = 0; x < width; ++x, src += 4, row += 4) row[0] = src[2], row[1] = src[1], row[2] = src[0], row[3] = src[3];
        }
    } else {
        const u32 rowBytes = width * sourceBytes[kind];
        for (u32 y = 0; y < height; ++y) {
            const u8* src = pixels + size_t(y) * rowBytes;
            u8* row = target + size_t(y) * rect.pitch;
            switch (kind) {
            case kPvrRgba8888:
                for (u32 x = 0; x < width; ++x, src += 4, row += 4) row[0] = src[2], row[1] = src[1], row[2] = src[0], row[3] = src[3];
                break;
            case kPvrRgba4444:
                for (u32 x = 0; x < width; ++x, src += 2, row += 2) {
                    const u32 v = loadU16LE(src);
                    // Rotates right by 4 bits to bring alpha from the bottom to the top: 0x1234
                    // becomes 0x4123.
                    const u32 r = ((v >> 4) | (v << 12)) & 0xFFFF;
                    row[0] = u8(r), row[1] = u8(r >> 8);
                }
                break;
            case kPvrRgba5551:
                for (u32 x = 0; x < width; ++x, src += 2, row += 2) {
                    const u32 v = loadU16LE(src);
                    // Alpha and green stay in place while the two outer 5-bit fields trade places:
                    // 0x001F becomes 0x7C00.
                    const u32 r = (v & 0x83E0) | ((v & 0x1F) << 10) | ((v >> 10) & 0x1F);
                    row[0] = u8(r), row[1] = u8(r >> 8);
                }
                break;
            default: std::memcpy(row, src, rowBytes); break;
            }
        }
    }
    created.unlock(0);
    texture.swap(created);
    return true;
}
