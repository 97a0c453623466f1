// cAnimTextureData and cAnimTextureResource: the "anim_texture" resource read from ".anim" files
// (equally sized frames stored as skip-coded pixel blocks, with named frame ranges) and its frame decoder.
#pragma once

#include <map>
#include <vector>

#include "app/cResource.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"

// One named animation: a frame range of the file played over a length.
struct cAnimTextureRecord {
    u8 loop = 0;  // 1 loops
    u16 first = 0;
    u16 last = 0;
    float length = 0.0f;  // seconds
};

class cAnimTextureData {
public:
    static constexpr u32 kMagic = 0x4D494E41;  // "ANIM"
    static constexpr u16 kHeaderSize = 18;
    static constexpr u16 kFrameMagic = 0x4B50;  // "PK"
    static constexpr u16 kBlockMagic = 0x4E4C;  // "LN"

    // A run of skip-coded pixel values written from (row, column) on; its bytes lie in the file.
    struct Block {
        u16 row = 0;
        u16 column = 0;
        size_t offset = 0;  // into bytes()
        u16 length = 0;
    };
    struct Frame {
        u32 firstBlock = 0;  // into blocks()
        u32 blockCount = 0;
    };

    // Reads a whole file; a frame side above kMaxImageSide is a fault. On failure everything is
    // cleared, valid() is false and why names the fault.
    bool parse(const u8* data, size_t size, std::string* why = nullptr);
    void clear();

    bool valid() const { return m_valid; }
    u32 width() const { return m_width; }
    u32 height() const { return m_height; }
    u32 frameCount() const { return u32(m_frames.size()); }
    const std::vector<Frame>& frames() const { return m_frames; }
    const std::vector<Block>& blocks() const { return m_blocks; }
    const std::vector<u8>& bytes() const { return m_bytes; }
    const std::map<NameId, cAnimTextureRecord>& animations() const { return m_animations; }
    // The record of an animation, or null when the file has none of that name.
    const cAnimTextureRecord* animation(const NameId& name) const;

    // Clears pixels (width x height values) and decodes frame index into it; a frame the file does
    // not hold leaves it cleared.
    void decodeFrame(u32 index, u32* pixels) const;
    // Decodes one block's values into a width x height buffer: a value after two zeros in a row is
    // a skip count, a zero skips one pixel, anything else is a pixel. Nothing is written outside.
    static void decodeBlock(const u8* values, size_t length, u32 row, u32 column, u32 width, u32 height, u32* pixels);

private:
    bool m_valid = false;
    u32 m_width = 0;
    u32 m_height = 0;
    std::vector<u8> m_bytes;
    std::vector<Frame> m_frames;
    std::vector<Block> m_blocks;
    std::map<NameId, cAnimTextureRecord> m_animations;
};

class cAnimTextureResource : public cRegisteredResource<cAnimTextureResource> {
public:
    cAnimTextureResource(const NameId& name, cDataAccessor* accessor);
    ~cAnimTextureResource() override;

    // Reads and parses the bytes; on failure (logged) the resource is left without data.
    bool load() override;
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    // "anim_texture"
    static const NameId& type();

    // The parsed file, or null while unloaded or after a failed load.
    const cAnimTextureData* data() const { return m_data.get(); }
    // Replaces the data (tools and tests).
    void setData(std::unique_ptr<cAnimTextureData> data) { m_data = std::move(data); }

private:
    std::unique_ptr<cAnimTextureData> m_data;
};

// Registers the "anim_texture" creator and maps the extension "anim" to it.
void registerAnimTextureResource();
