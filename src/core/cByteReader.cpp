// cByteReader: the checked reads, counts, strings and sub-spans, and the failure record.
#include "core/cByteReader.h"

// Implements the failure record and the reads kept out of line. readU64, readBytes and readSub
// check the room through take() first and move the position last.
std::string cByteReader::describeFailure() const {
    return std::string(failure()) + " at byte " + std::to_string(m_failureOffset);
}

bool cByteReader::fail(const char* what) {
    if (!m_failure) {
        // Only the pointer is kept, so the text must outlive the reader, as a literal does.
        m_failure = what && *what ? what : "damaged data";
        m_failureOffset = m_position;
    }
    return false;
}

bool cByteReader::readU64(u64& out, const char* what) {
    if (!take(8, what)) return false;
    out = loadU64LE(here());
    m_position += 8;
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
    // Dividing avoids an overflowing product: 10 bytes left hold 2 elements of 4 bytes.
    return count <= left() / elementSize;
}

bool cByteReader::readSub(cByteReader& out, size_t n, const char* what) {
    if (!take(n, what)) return false;
    // The new reader counts offsets from zero and records its own failures.
    out = cByteReader(here(), n);
    m_position += n;
    return true;
}

bool cByteReader::seek(size_t offset, const char* what) {
    if (!ok()) return false;
    if (offset > m_size) return fail(what);
    m_position = offset;
    return true;
}
