// cByteReader: the checked reads, counts, strings and sub-spans, and the failure record.
#include "core/cByteReader.h"

std::string cByteReader::describeFailure() const {
    return std::string(failure()) + " at byte " + std::to_string(m_failureOffset);
}

bool cByteReader::fail(const char* what) {
    if (!m_failure) {
        m_failure = what && *what ? what : "damaged data";
        m_failureOffset = m_position;
    }
    return false;
}

bool cByteReader::readU8(u8& out, const char* what) {
    if (!take(1, what)) return false;
    out = m_data[m_position++];
    return true;
}

bool cByteReader::readU16(u16& out, const char* what) {
    if (!take(2, what)) return false;
    out = loadU16LE(here());
    m_position += 2;
    return true;
}

bool cByteReader::readU32(u32& out, const char* what) {
    if (!take(4, what)) return false;
    out = loadU32LE(here());
    m_position += 4;
    return true;
}

bool cByteReader::readI32(i32& out, const char* what) {
    u32 bits = 0;
    if (!readU32(bits, what)) return false;
    out = static_cast<i32>(bits);
    return true;
}

bool cByteReader::readU64(u64& out, const char* what) {
    if (!take(8, what)) return false;
    out = loadU64LE(here());
    m_position += 8;
    return true;
}

bool cByteReader::readFloat(float& out, const char* what) {
    if (!take(4, what)) return false;
    out = loadFloatLE(here());
    m_position += 4;
    return true;
}

bool cByteReader::readBytes(void* out, size_t n, const char* what) {
    if (!take(n, what)) return false;
    if (n) std::memcpy(out, here(), n);
    m_position += n;
    return true;
}

bool cByteReader::fits(u64 count, size_t elementSize) const {
    if (elementSize == 0) return true;
    return count <= left() / elementSize;
}

bool cByteReader::readCount(u32& count, size_t elementSize, const char* what, size_t reserve) {
    if (!ok()) return false;
    const size_t start = m_position;
    u32 value = 0;
    if (!readU32(value, what)) return false;
    const size_t room = left();
    if (reserve > room || (elementSize && value > (room - reserve) / elementSize)) {
        m_position = start;
        return fail(what);
    }
    count = value;
    return true;
}

bool cByteReader::readString(std::string_view& out, const char* what) {
    if (!ok()) return false;
    const size_t start = m_position;
    u32 length = 0;
    if (!readU32(length, what)) return false;
    if (length > left()) {
        m_position = start;
        return fail(what);
    }
    out = std::string_view(reinterpret_cast<const char*>(here()), length);
    m_position += length;
    return true;
}

bool cByteReader::readString(std::string& out, const char* what) {
    std::string_view text;
    if (!readString(text, what)) return false;
    out.assign(text);
    return true;
}

bool cByteReader::readSpan(std::span<const u8>& out, size_t n, const char* what) {
    if (!take(n, what)) return false;
    out = std::span<const u8>(here(), n);
    m_position += n;
    return true;
}

bool cByteReader::readSub(cByteReader& out, size_t n, const char* what) {
    if (!take(n, what)) return false;
    out = cByteReader(here(), n);
    m_position += n;
    return true;
}

bool cByteReader::skip(size_t n, const char* what) {
    if (!take(n, what)) return false;
    m_position += n;
    return true;
}

bool cByteReader::seek(size_t offset, const char* what) {
    if (!ok()) return false;
    if (offset > m_size) return fail(what);
    m_position = offset;
    return true;
}
