// cByteWriter: little-endian values, raw bytes and u32-length strings appended to a growing byte
// buffer, with words patched in place later; the writing side of cByteReader.
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"
#include "core/cByteReader.h"

class cByteWriter {
public:
    cByteWriter& u8le(u8 v) {
        m_bytes.push_back(v);
        return *this;
    }
    cByteWriter& u16le(u16 v) {
        const size_t at = grow(2);
        storeU16LE(m_bytes.data() + at, v);
        return *this;
    }
    cByteWriter& u32le(u32 v) {
        const size_t at = grow(4);
        storeU32LE(m_bytes.data() + at, v);
        return *this;
    }
    cByteWriter& floatle(float v) {
        const size_t at = grow(4);
        storeFloatLE(m_bytes.data() + at, v);
        return *this;
    }
    cByteWriter& bytes(const void* data, size_t n) {
        if (n) {
            const size_t at = grow(n);
            std::memcpy(m_bytes.data() + at, data, n);
        }
        return *this;
    }
    // A u32 length, then the text.
    cByteWriter& string(std::string_view text) {
        u32le(static_cast<u32>(text.size()));
        return bytes(text.data(), text.size());
    }
    // Overwrites the u32 at offset (which must already be written).
    void patchU32(size_t offset, u32 v) { storeU32LE(m_bytes.data() + offset, v); }

    size_t size() const { return m_bytes.size(); }
    void reserve(size_t n) { m_bytes.reserve(n); }
    const std::vector<u8>& data() const { return m_bytes; }
    std::vector<u8>& data() { return m_bytes; }

private:
    size_t grow(size_t n) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        return at;
    }

    std::vector<u8> m_bytes;
};
