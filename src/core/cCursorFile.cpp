// Reader of ".cur"/".ico" image directories and ".ani" animated cursors: every count, size and
// offset is checked against the bytes really there before it is used.
#include "core/cCursorFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/cByteReader.h"
#include "core/cLog.h"

namespace {

// Turns cursor bytes into 32-bit colour images and a list of timed steps. decode picks the path by
// the RIFF and ACON tags: decodeAnimation gathers the chunks, checks them against the header and
// passes each counted frame to decodeDirectory, which also handles a still file whole.
// decodeDirectory ranks the images by size and tries decodeBitmap on them until one succeeds. Bad
// data is reported by throwing Failure, caught in decodeDirectory to try the next image and in
// decode to become a false result. Spans only point into the caller's bytes, which must stay alive
// until decoding ends.
bool tagIs(const u8* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// A byte range inside the data.
struct Span {
    const u8* data = nullptr;
    size_t size = 0;
};

// Both types share one entry layout, but only a cursor's two words after the first four bytes are
// used as a hotspot.
constexpr u32 kTypeIcon = 1;
constexpr u32 kTypeCursor = 2;
// The standard cursor size, which the image closest to is chosen.
constexpr int kPreferredSize = 32;

struct Failure {
    std::string reason;
};

[[noreturn]] void fail(const std::string& reason) { throw Failure{reason}; }

// One bitmap image (info header, palette, colour rows, mask rows) into out.
void decodeBitmap(Span image, platform::CursorImage& out) {
    static const u8 kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Tested before the header is parsed, because the signature's first four bytes would otherwise
    // be taken for the header size and give a misleading reason.
    if (image.size >= 8 && std::memcmp(image.data, kPng, 8) == 0)
        fail("PNG-compressed images are not supported");
    cByteReader in(image.data, image.size);
    u32 headerSize = 0, compression = 0, colorsUsed = 0;
    i32 width = 0, doubleHeight = 0;
    u16 bitCount = 0;
    // This one check covers the fixed header reads below, which take 36 of the 40 bytes, so their
    // results are not tested one by one.
    if (!in.fits(40, 1)) fail("image header truncated");
    in.readU32(headerSize, "header size");
    in.readI32(width, "width");
    in.readI32(doubleHeight, "height");
    in.skip(2, "planes");
    in.readU16(bitCount, "bit count");
    in.readU32(compression, "compression");
    in.skip(12, "image size and resolution");
    in.readU32(colorsUsed, "colours used");
    if (headerSize < 40 || headerSize > image.size) fail("bad image header size");
    // Limiting both sides to 256 before any size is computed keeps the stride and pixel arithmetic
    // below from overflowing.
    if (width <= 0 || width > static_cast<i32>(cCursorFile::kMaxSize)) fail("bad image width");
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel-high
    // image says 64 and an odd number cannot be valid.
    if (doubleHeight <= 0 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > static_cast<i32>(cCursorFile::kMaxSize))
        fail("bad image height");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        fail("unsupported bit count");
    // Uncompressed only; 32-bit bitfields are the usual BGRA layout.
    if (compression != 0 && !(compression == 3 && bitCount == 32))
        fail("compressed images are not supported");
    const int height = doubleHeight / 2;

    u32 paletteCount = 0;
    if (bitCount <= 8) {
        // Zero colours used means a full table: at 4 bits per pixel, 1 << 4 = 16 entries. The
        // limits here and in the next branch keep paletteCount * 4 within 1024 bytes.
        const u32 full = 1u << bitCount;
        if (colorsUsed > full) fail("bad palette size");
        paletteCount = colorsUsed ? colorsUsed : full;
    } else if (colorsUsed > 256) {
        fail("bad palette size");
    } else {
        paletteCount = colorsUsed;  // an optional palette that true-colour images do not use
    }
    size_t offset = headerSize;
    if (compression == 3 && headerSize == 40) offset += 12;  // the three masks follow a short header
    std::span<const u8> paletteBytes;
    // The palette is read even when the pixels do not use it, because this leaves the reader at
    // the first colour row.
    if (!in.seek(offset, "palette") || !in.readSpan(paletteBytes, paletteCount * 4, "palette"))
        fail("palette truncated");
    const u8* palette = paletteBytes.data();

    // Rows are padded to whole 32-bit words. A 17-pixel row at 24 bits needs 408 bits: (408 + 31)
    // / 32 = 13 words, or 52 bytes; its mask row takes one word, 4 bytes.
    const size_t colorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colorBytes = colorStride * static_cast<size_t>(height);
    const size_t maskBytes = maskStride * static_cast<size_t>(height);
    std::span<const u8> colorRows;
    if (!in.readSpan(colorRows, colorBytes, "colour rows")) fail("colour rows truncated");
    const u8* colors = colorRows.data();
    // A 32-bit image carries its own alpha and may leave out the mask.
    std::span<const u8> maskRows;
    const bool hasMask = in.readSpan(maskRows, maskBytes, "mask rows");
    if (!hasMask && bitCount != 32) fail("mask rows truncated");
    const u8* mask = hasMask ? maskRows.data() : nullptr;

    // A 32-bit image may leave its alpha bytes all zero. Using them would make the whole image
    // invisible, so such an image counts as opaque and the mask, if there is one, decides what is
    // transparent.
    bool anyAlpha = false;
    if (bitCount == 32) {
        for (int y = 0; y < height && !anyAlpha; ++y) {
            const u8* row = colors + colorStride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x)
                if (row[x * 4 + 3]) {
                    anyAlpha = true;
                    break;
                }
        }
    }

    // Nothing below calls fail, so a rejected image leaves out untouched for the next candidate in
    // decodeDirectory.
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const size_t sourceRow = static_cast<size_t>(height - 1 - y);
        const u8* row = colors + colorStride * sourceRow;
        const u8* maskRow = mask ? mask + maskStride * sourceRow : nullptr;
        for (int x = 0; x < width; ++x) {
            u32 b = 0, g = 0, r = 0, a = 255;
            if (bitCount == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
                if (anyAlpha) a = row[x * 4 + 3];
            } else if (bitCount == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                const int bitIndex = x * bitCount;
                const u32 packed = row[bitIndex / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bitIndex 8,
                // so byte 1 shifted by 4 (the high half); x = 3 gives bitIndex 12, so the same
                // byte shifted by 0.
                const u32 index = (packed >> (8 - bitCount - bitIndex % 8)) & ((1u << bitCount) - 1);
                // A palette may be shorter than the bit count allows; an index past its end stays
                // black instead of reading beyond the table.
                if (index < paletteCount) {
                    b = palette[index * 4];
                    g = palette[index * 4 + 1];
                    r = palette[index * 4 + 2];
                }
            }
            // The mask counts only when the image has no alpha of its own. Its bits also run from
            // the high end: x = 10 tests bit 5 of byte 1.
            const bool masked = maskRow && !anyAlpha && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
            if (masked) {
                // A masked black pixel is transparent; a masked coloured one inverts the screen,
                // which a colour cursor cannot do: it shows black.
                const bool inverts = (r | g | b) != 0;
                r = g = b = 0;
                a = inverts ? 255 : 0;
            }
            // Output rows run top-down and a pixel is packed as 0xAARRGGBB, so opaque red is
            // 0xFFFF0000.
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// An image directory (".cur" or ".ico" bytes): the image closest to the standard cursor size.
void decodeDirectory(Span file, platform::CursorImage& out) {
    cByteReader in(file.data, file.size);
    u16 reserved = 0, type = 0, count = 0;
    if (!in.readU16(reserved, "reserved") || !in.readU16(type, "type") || !in.readU16(count, "count"))
        fail("directory header truncated");
    if (reserved != 0 || (type != kTypeIcon && type != kTypeCursor)) fail("not a cursor or icon file");
    if (count == 0) fail("no images");
    // Covers the unchecked reads in the loop below, which consume exactly 16 bytes per entry.
    if (!in.fits(count, 16)) fail("directory entries truncated");

    struct Entry {
        int width, height, hotX, hotY;
        Span image;
    };
    std::vector<Entry> entries;
    for (u32 i = 0; i < count; ++i) {
        u8 width = 0, height = 0;
        u16 hotX = 0, hotY = 0;
        u32 bytes = 0, offset = 0;
        in.readU8(width, "entry");
        in.readU8(height, "entry");
        in.skip(2, "entry");
        in.readU16(hotX, "entry");
        in.readU16(hotY, "entry");
        in.readU32(bytes, "entry");
        in.readU32(offset, "entry");
        Entry entry;
        // The size is stored in one byte, so 256 is written as 0.
        entry.width = width ? width : 256;
        entry.height = height ? height : 256;
        // Image offsets count from the start of the file, so a second reader does the seek while
        // in stays at the next entry. One entry pointing outside the file rejects the whole
        // directory, not just that image.
        cByteReader whole(file.data, file.size);
        std::span<const u8> image;
        if (!whole.seek(offset, "image") || !whole.readSpan(image, bytes, "image")) fail("image data outside the file");
        entry.image = Span{image.data(), image.size()};
        if (type == kTypeCursor) {
            entry.hotX = hotX;
            entry.hotY = hotY;
        } else {
            entry.hotX = -1;  // icons point at their centre
            entry.hotY = -1;
        }
        entries.push_back(entry);
    }
    // Closest to the standard size first; the larger image of two as close.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The score is the distance from 32 summed over both sides: 16x16 and 48x48 both score 32,
        // while 32x32 scores 0.
        const int da = std::abs(a.width - kPreferredSize) + std::abs(a.height - kPreferredSize);
        const int db = std::abs(b.width - kPreferredSize) + std::abs(b.height - kPreferredSize);
        if (da != db) return da < db;
        // Larger means more bytes, so of two images with equal dimensions the one with more colour
        // data usually wins. Equal byte counts keep their file order through the stable sort.
        return a.image.size > b.image.size;
    });
    std::string firstReason;
    for (const Entry& entry : entries) {
        try {
            decodeBitmap(entry.image, out);
        } catch (const Failure& failure) {
            // If every image fails, the reason reported is that of the best-ranked one.
            if (firstReason.empty()) firstReason = failure.reason;
            continue;
        }
        if (entry.hotX < 0) {
            // The centre and the limits below use the decoded size, since the size in the
            // directory entry may differ from the bitmap's own.
            out.hotX = out.width / 2;
            out.hotY = out.height / 2;
        } else {
            // A hotspot outside the image is pulled onto its edge.
            out.hotX = std::min(entry.hotX, out.width - 1);
            out.hotY = std::min(entry.hotY, out.height - 1);
        }
        return;
    }
    // At least one entry exists because a count of zero was refused above, so firstReason has been
    // set here.
    fail(firstReason);
}

// The chunks of one RIFF list body; a chunk that runs past the end is an error.
template <class Visit>
void walkChunks(Span body, Visit visit) {
    cByteReader in(body.data, body.size);
    while (in.left() > 0) {
        // Taken before the reader moves on, so visit gets a pointer to the four tag bytes. Each
        // round consumes at least the 8 header bytes, so empty chunks cannot stall the loop.
        const u8* header = in.here();
        u32 length = 0;
        if (!in.skip(4, "tag") || !in.readU32(length, "length")) fail("chunk header truncated");
        std::span<const u8> chunk;
        if (!in.readSpan(chunk, length, "chunk")) fail("chunk runs past its container");
        visit(header, Span{chunk.data(), chunk.size()});
        // A chunk of odd length is followed by a pad byte: length 5 takes 8 + 5 + 1 = 14 bytes.
        // The limit lets the last chunk leave its pad out.
        in.skip(std::min<size_t>(length & 1, in.left()), "pad");
    }
}

// Needs at least 12 bytes, which decode has checked; the tag reads and file.size - 8 depend on it.
void decodeAnimation(Span file, platform::CursorData& out) {
    const u32 riffLength = loadU32LE(file.data + 4);
    // The RIFF length counts from byte 8 and includes the 4-byte form tag. In a 1000-byte file it
    // may be at most 992, which leaves a body of 988 bytes from byte 12; bytes after the stated
    // length are ignored.
    if (riffLength < 4 || riffLength > file.size - 8) fail("RIFF size beyond the data");
    const Span body{file.data + 12, riffLength - 4};

    bool haveHeader = false;
    u32 frameCount = 0, stepCount = 0, displayRate = 0, flags = 0;
    Span rates, sequence;
    bool haveRates = false, haveSequence = false;
    std::vector<Span> frames;
    // The walk only collects, and the pieces are compared with each other afterwards, so the
    // chunks may come in any order. If a header, rate or sequence chunk is repeated, the last one
    // counts.
    walkChunks(body, [&](const u8* header, Span chunk) {
        if (tagIs(header, "anih")) {
            if (chunk.size < 36) fail("animation header truncated");
            haveHeader = true;
            frameCount = loadU32LE(chunk.data + 4);
            stepCount = loadU32LE(chunk.data + 8);
            displayRate = loadU32LE(chunk.data + 28);
            flags = loadU32LE(chunk.data + 32);
        } else if (tagIs(header, "rate")) {
            rates = chunk;
            haveRates = true;
        } else if (tagIs(header, "seq ")) {
            sequence = chunk;
            haveSequence = true;
        } else if (tagIs(header, "LIST")) {
            if (chunk.size < 4) fail("list truncated");
            if (!tagIs(chunk.data, "fram")) return;
            walkChunks(Span{chunk.data + 4, chunk.size - 4}, [&](const u8* frameHeader, Span frame) {
                if (!tagIs(frameHeader, "icon")) return;
                // Checked here as well as on frameCount, because the list may hold far more frames
                // than the header states.
                if (frames.size() >= cCursorFile::kMaxFrames) fail("too many frames");
                frames.push_back(frame);
            });
        }
    });

    if (!haveHeader) fail("no animation header");
    if (frameCount == 0 || frameCount > cCursorFile::kMaxFrames) fail("bad frame count");
    if (stepCount == 0 || stepCount > cCursorFile::kMaxSteps) fail("bad step count");
    if (!(flags & 1)) fail("raw frames are not supported");
    if (frames.size() < frameCount) fail("fewer frames than the header counts");
    // Without a sequence, step i shows frame i, so there cannot be more steps than frames.
    if (!haveSequence && stepCount > frameCount) fail("more steps than frames without a sequence");
    if (haveSequence && sequence.size / 4 < stepCount) fail("sequence truncated");
    if (haveRates && rates.size / 4 < stepCount) fail("rates truncated");

    out.steps.resize(stepCount);
    for (u32 i = 0; i < stepCount; ++i) {
        platform::CursorStep& step = out.steps[i];
        step.image = haveSequence ? loadU32LE(sequence.data + i * 4) : i;
        if (step.image >= frameCount) fail("sequence names a missing frame");
        step.jiffies = haveRates ? loadU32LE(rates.data + i * 4) : displayRate;
    }
    out.images.resize(frameCount);
    u64 pixels = 0;
    for (u32 i = 0; i < frameCount; ++i) {
        // Each frame is a complete image directory of its own. Frames that no step shows are
        // decoded too, so a bad one fails the whole animation.
        decodeDirectory(frames[i], out.images[i]);
        pixels += out.images[i].pixels.size();
        // The limit is 4,194,304 pixels, which is exactly 64 images of 256x256. Checking after
        // each image means it is exceeded by one image at most before decoding stops.
        if (pixels > cCursorFile::kMaxPixels) fail("images too large");
    }
}

}  // namespace

bool cCursorFile::decode(const u8* data, size_t size, platform::CursorData& out, std::string& error) {
    out = platform::CursorData();
    error.clear();
    try {
        if (!data || size == 0) fail("no data");
        // The size test must come first, as the tags reach up to byte 12. RIFF data of another
        // form falls through to decodeDirectory, which refuses it because the reserved word is not
        // zero.
        if (size >= 12 && tagIs(data, "RIFF") && tagIs(data + 8, "ACON")) {
            decodeAnimation(Span{data, size}, out);
        } else {
            out.images.resize(1);
            decodeDirectory(Span{data, size}, out.images[0]);
            out.steps.push_back(platform::CursorStep{0, 0});
        }
    } catch (const Failure& failure) {
        // Drops images and steps decoded before the failure, so the caller never gets a partial
        // cursor.
        out = platform::CursorData();
        error = failure.reason;
        return false;
    }
    return true;
}

bool cCursorFile::read(const u8* data, size_t size, platform::CursorData& out) {
    std::string error;
    if (decode(data, size, out, error)) return true;
    VLOG(kLogNotice, "Bad cursor data: %s\n", error.c_str());
    return false;
}

void* cCursorFile::createCursor(const u8* data, size_t size) {
    platform::CursorData decoded;
    if (!read(data, size, decoded)) return nullptr;
    return platform::createColourCursor(std::move(decoded));
}
