// cByteReader: bounded little-endian reads over a span of bytes, with checked counts, strings and
// sub-spans, and one failure record (what failed and where); the little-endian load and store helpers.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/Types.h"

// Little-endian values at a byte address (no alignment needed).
inline u16 loadU16LE(const u8* p) { return u16(p[0] | (p[1] << 8)); }
inline u32 loadU32LE(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline u64 loadU64LE(const u8* p) { return u64(loadU32LE(p)) | u64(loadU32LE(p + 4)) << 32; }
inline float loadFloatLE(const u8* p) {
    const u32 bits = loadU32LE(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline void storeU16LE(u8* p, u16 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}
inline void storeU32LE(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}
inline void storeFloatLE(u8* p, float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    storeU32LE(p, bits);
}

// Reads front to back and never past the end. Every read names what it reads; the first read
// that does not fit (or the first fail() of the caller) is recorded with its offset, and from then
// on every read fails, so a reader checks once at the end or at each step and logs one message.
// A failed read leaves its output untouched and the position where it was.
class cByteReader {
public:
    cByteReader() = default;
    cByteReader(const void* data, size_t size)
        : m_data(static_cast<const u8*>(data)), m_size(data ? size : 0) {}
    explicit cByteReader(std::span<const u8> bytes) : cByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return m_failure == nullptr; }
    size_t size() const { return m_size; }
    size_t position() const { return m_position; }
    size_t left() const { return m_size - m_position; }
    const u8* data() const { return m_data; }
    // The byte at the position.
    const u8* here() const { return m_data + m_position; }

    // What failed ("" while ok) and the position it failed at.
    const char* failure() const { return m_failure ? m_failure : ""; }
    size_t failureOffset() const { return m_failureOffset; }
    // "<what> at byte <offset>" of the failure, for a log line.
    std::string describeFailure() const;

    // Records a fault the caller found in what it read (at the current position); keeps an earlier
    // failure. Always false.
    bool fail(const char* what);

    // The reads that every decoder makes by the thousand are defined inline below.
    bool readU8(u8& out, const char* what);
    bool readU16(u16& out, const char* what);
    bool readU32(u32& out, const char* what);
    bool readI32(i32& out, const char* what);
    bool readU64(u64& out, const char* what);
    bool readFloat(float& out, const char* what);
    // n raw bytes into out.
    bool readBytes(void* out, size_t n, const char* what);
    // A u32 count of elements of elementSize bytes each (at least 1) that must all fit in the bytes
    // left, keeping reserve more bytes after them. The product never overflows.
    bool readCount(u32& count, size_t elementSize, const char* what, size_t reserve = 0);
    // Whether count elements of elementSize bytes fit in the bytes left (no failure recorded).
    bool fits(u64 count, size_t elementSize) const;
    // A u32 length, then that many bytes of text.
    bool readString(std::string& out, const char* what);
    bool readString(std::string_view& out, const char* what);
    // Skips count strings, with the same checks and failure as that many readString calls.
    bool skipStrings(u32 count, const char* what);
    // The next n bytes as a span, or as a reader of their own, and skipped here.
    bool readSpan(std::span<const u8>& out, size_t n, const char* what);
    bool readSub(cByteReader& out, size_t n, const char* what);
    bool skip(size_t n, const char* what);
    // Moves to an offset from the start (at most size()).
    bool seek(size_t offset, const char* what);

private:
    bool take(size_t n, const char* what) {
        if (!ok()) return false;
        if (n > left()) return fail(what);
        return true;
    }

    const u8* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
    const char* m_failure = nullptr;
    size_t m_failureOffset = 0;
};

inline bool cByteReader::readU8(u8& out, const char* what) {
    if (!take(1, what)) return false;
    out = m_data[m_position++];
    return true;
}

inline bool cByteReader::readU16(u16& out, const char* what) {
    if (!take(2, what)) return false;
    out = loadU16LE(here());
    m_position += 2;
    return true;
}

inline bool cByteReader::readU32(u32& out, const char* what) {
    if (!take(4, what)) return false;
    out = loadU32LE(here());
    m_position += 4;
    return true;
}

inline bool cByteReader::readI32(i32& out, const char* what) {
    u32 bits = 0;
    if (!readU32(bits, what)) return false;
    out = static_cast<i32>(bits);
    return true;
}

inline bool cByteReader::readFloat(float& out, const char* what) {
    if (!take(4, what)) return false;
    out = loadFloatLE(here());
    m_position += 4;
    return true;
}

inline bool cByteReader::readCount(u32& count, size_t elementSize, const char* what, size_t reserve) {
    if (!ok()) return false;
    if (left() < 4) return fail(what);
    const u32 value = loadU32LE(here());
    const size_t room = left() - 4;
    if (reserve > room || (elementSize && value > (room - reserve) / elementSize)) return fail(what);
    m_position += 4;
    count = value;
    return true;
}

inline bool cByteReader::readString(std::string_view& out, const char* what) {
    if (!ok()) return false;
    if (left() < 4) return fail(what);
    const u32 length = loadU32LE(here());
    if (length > left() - 4) return fail(what);
    out = std::string_view(reinterpret_cast<const char*>(here()) + 4, length);
    m_position += 4 + size_t(length);
    return true;
}

inline bool cByteReader::readString(std::string& out, const char* what) {
    std::string_view text;
    if (!readString(text, what)) return false;
    if (text.size() < sizeof(std::string) / 2) {
        // A short text fits in the string itself, so making the string anew cannot fail, and it
        // costs less than an assignment, which must allow for the text overlapping its own bytes.
        std::destroy_at(&out);
        std::construct_at(&out, text);
    } else {
        out.assign(text);
    }
    return true;
}

inline bool cByteReader::skipStrings(u32 count, const char* what) {
    if (!ok()) return false;
    size_t at = m_position;
    for (u32 i = 0; i < count; ++i) {
        const size_t room = m_size - at;
        if (room < 4 || loadU32LE(m_data + at) > room - 4) {
            m_position = at;
            return fail(what);
        }
        at += 4 + size_t(loadU32LE(m_data + at));
    }
    m_position = at;
    return true;
}

inline bool cByteReader::readSpan(std::span<const u8>& out, size_t n, const char* what) {
    if (!take(n, what)) return false;
    out = std::span<const u8>(here(), n);
    m_position += n;
    return true;
}

inline bool cByteReader::skip(size_t n, const char* what) {
    if (!take(n, what)) return false;
    m_position += n;
    return true;
}
