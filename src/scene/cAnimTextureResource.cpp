// cAnimTextureResource: parsing of ".anim" files through the bounded byte reader, the frame decoder,
// and the type's registration.
#include "scene/cAnimTextureResource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/cResourceManager.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"

// Turns the bytes of an "ANIM" file into tables of frames, blocks and named ranges, and decodes
// single frames from them on demand. load() reads the file into a temporary stream, parse() checks
// its structure and keeps a copy of the bytes, and decodeFrame() later passes the blocks of one
// frame to decodeBlock(). The pixel values stay coded in that copy and the block offsets index it,
// so bytes, frames and blocks are only valid together. Until parse() has succeeded the size is 0 x
// 0 and there are no frames.
void cAnimTextureData::clear() {
    m_valid = false;
    m_width = m_height = 0;
    m_bytes.clear();
    m_frames.clear();
    m_blocks.clear();
    m_animations.clear();
}

// The pointer leads into m_animations, so it must not be kept across a later parse() or clear().
const cAnimTextureRecord* cAnimTextureData::animation(const NameId& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : &it->second;
}

// The old content goes first, so data must not point into this object's own bytes(). Reads are not
// tested one by one: a failure stays in the reader, and values are acted on only behind in.ok().
bool cAnimTextureData::parse(const u8* data, size_t size, std::string* why) {
    clear();
    cByteReader in(data, size);
    u32 magic = 0;
    u16 headerSize = 0, unused16 = 0, width = 0, height = 0, frameCount = 0;
    u8 animationCount = 0, unused8 = 0;
    in.readU32(magic, "magic");
    if (in.ok() && magic != kMagic) in.fail("magic");
    in.readU16(headerSize, "header size");
    // The fixed fields add up to this size: 4 + 2 + 2 + 1 + 1 + 2 + 2 + 2 + 2 = 18 bytes.
    if (in.ok() && headerSize != kHeaderSize) in.fail("header size");
    in.readU16(unused16, "header field");
    in.readU8(animationCount, "animation count");
    in.readU8(unused8, "header byte");
    in.readU16(width, "width");
    in.readU16(height, "height");
    // The component keeps one frame of width x height pixels in memory and in a texture: a frame
    // larger than any image the game reads is refused, as the image readers refuse it.
    if (in.ok() && (width > kMaxImageSide || height > kMaxImageSide)) in.fail("frame size");
    in.readU16(unused16, "header field");
    in.readU16(frameCount, "frame count");

    // The tables are built in locals and moved into the members at the end, so a fault halfway
    // leaves the object cleared.
    std::map<NameId, cAnimTextureRecord> animations;
    for (u32 i = 0; in.ok() && i < animationCount; ++i) {
        u8 nameLength = 0;
        std::string name;
        cAnimTextureRecord record;
        in.readU8(nameLength, "animation name length");
        if (in.ok()) {
            name.resize(nameLength);
            in.readBytes(name.data(), nameLength, "animation name");
        }
        in.readU8(record.loop, "loop flag");
        in.readU16(record.first, "first frame");
        in.readU16(record.last, "last frame");
        in.readFloat(record.length, "animation length");
        // When two records share a name, the later one replaces the earlier.
        if (in.ok()) animations[NameId(name)] = record;
    }

    // Each frame takes at least its 8-byte header: a count beyond the bytes left is a damaged file.
    if (in.ok() && !in.fits(frameCount, 8)) in.fail("frame count");
    // The reserve has to follow the count check above, which ties its size to the bytes really
    // left.
    std::vector<Frame> frames;
    std::vector<Block> blocks;
    if (in.ok()) frames.reserve(frameCount);
    for (u32 f = 0; in.ok() && f < frameCount; ++f) {
        u16 frameMagic = 0, blockCount = 0;
        in.readU16(frameMagic, "frame magic");
        in.readU16(unused16, "frame field");
        in.readU16(unused16, "frame field");
        in.readU16(blockCount, "block count");
        if (in.ok() && frameMagic != kFrameMagic) in.fail("frame magic");
        // A block header is four 16-bit fields, 8 bytes, so the same bound holds for the block
        // count.
        if (in.ok() && !in.fits(blockCount, 8)) in.fail("block count");
        if (!in.ok()) break;
        // firstBlock is taken before the frame's own blocks are appended: a first frame with 3
        // blocks gets {0, 3}, and a second with 2 gets {3, 2}.
        frames.push_back({u32(blocks.size()), blockCount});
        for (u32 b = 0; in.ok() && b < blockCount; ++b) {
            u16 blockMagic = 0;
            Block block;
            in.readU16(blockMagic, "block magic");
            in.readU16(block.row, "block row");
            in.readU16(block.column, "block column");
            in.readU16(block.length, "block length");
            if (in.ok() && blockMagic != kBlockMagic) in.fail("block magic");
            // The position is taken after the block header and before the skip, so it marks the
            // first coded value.
            block.offset = in.position();
            // A block is listed only when its data could be skipped in full; decodeBlock() relies
            // on this, as it does not know where the file ends.
            if (in.skip(block.length, "block data")) blocks.push_back(block);
        }
    }
    if (!in.ok()) {
        if (why) *why = in.describeFailure();
        return false;
    }
    m_valid = true;
    m_width = width;
    m_height = height;
    // The whole input is copied from its start, so the offsets stay correct after the caller's
    // buffer is gone.
    m_bytes.assign(data, data + size);
    m_frames = std::move(frames);
    m_blocks = std::move(blocks);
    m_animations = std::move(animations);
    return true;
}

void cAnimTextureData::decodeBlock(const u8* values, size_t length, u32 row, u32 column, u32 width, u32 height,
                                   u32* pixels) {
    const u64 total = u64(width) * height;
    // Positions are 64-bit and count through the whole image, so a large row or skip cannot wrap
    // round to a low pixel, and a run may continue into the next row.
    u64 position = u64(row) * width + column;
    u32 zeros = 0;
    // One to three leftover bytes at the end are ignored.
    for (size_t i = 0; i + 4 <= length && position < total; i += 4) {
        const u32 value = loadU32LE(values + i);
        // With width 4, start (0, 0) and values A, 0, 0, 3, B, A lands at 0, the zeros move on to
        // 3, the count moves on to 6, and B lands at row 1, column 2. A third zero is a count of
        // 0.
        if (zeros >= 2) {
            position += value;
            zeros = 0;
        } else if (value == 0) {
            ++position;
            ++zeros;
        } else {
            pixels[position++] = value;
            zeros = 0;
        }
    }
}

void cAnimTextureData::decodeFrame(u32 index, u32* pixels) const {
    const size_t total = size_t(m_width) * m_height;
    // Skipped pixels are never written, so the clearing is what makes them 0 and each frame
    // independent of the one decoded before. The buffer must hold width x height values.
    std::fill(pixels, pixels + total, 0u);
    if (index >= m_frames.size()) return;
    const Frame& frame = m_frames[index];
    for (u32 b = 0; b < frame.blockCount; ++b) {
        const Block& block = m_blocks[frame.firstBlock + b];
        decodeBlock(m_bytes.data() + block.offset, block.length, block.row, block.column, m_width, m_height, pixels);
    }
}

cAnimTextureResource::cAnimTextureResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cAnimTextureResource>(name, accessor) {}

cAnimTextureResource::~cAnimTextureResource() = default;

const NameId& cAnimTextureResource::type() {
    static const NameId id("anim_texture");
    return id;
}

bool cAnimTextureResource::load() {
    cMemoryStream stream;
    if (!m_accessor || !m_accessor->readAll(stream)) {
        VLOG(1, "Animated texture %s cannot be read\n", m_name.toString().c_str());
        return false;
    }
    auto data = std::make_unique<cAnimTextureData>();
    std::string why;
    // The new data object reaches m_data only after it has parsed, so data() never hands out a
    // half-read file.
    if (!data->parse(stream.data(), stream.size(), &why)) {
        VLOG(1, "Animated texture %s is damaged: %s\n", m_name.toString().c_str(), why.c_str());
        return false;
    }
    m_data = std::move(data);
    return true;
}

// Pointers obtained from data() or animation() are dead after this.
bool cAnimTextureResource::unload() {
    m_data.reset();
    return true;
}

void registerAnimTextureResource() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cAnimTextureResource::type(), &createResource<cAnimTextureResource>);
    manager->registerExtension("anim", cAnimTextureResource::type());
}
