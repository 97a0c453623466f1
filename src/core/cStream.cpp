// Memory and file streams, and whole-file loading and saving.
#include "core/cStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/cLog.h"
#include "platform/PlatformFiles.h"

namespace {
// The bytes a copy of count takes from source: what is left after its position, or for kAll the
// whole source, which is then read from its start.
u64 bytesToCopy(cStream& source, u64 count) {
    if (count == cStream::kAll) {
        source.seek(0, cStream::kBegin);
        return source.size();
    }
    const u64 size = source.size();
    const u64 pos = source.tell();
    // A file may be positioned past its end, so the subtraction is guarded: at position 12 of 10
    // bytes the result is 0, not a huge wrapped number.
    return std::min(count, size > pos ? size - pos : 0);
}
}  // namespace

// Copies through a buffer of at most 1 MiB: 2.5 MiB go over as pieces of 1, 1 and 0.5 MiB when
// each read delivers in full. A source that delivers nothing ends the copy early, without an
// error.
void cStream::copyFrom(cStream& source, u64 count) {
    if (count == 0) return;
    u64 n = bytesToCopy(source, count);
    u64 chunk = std::min<u64>(n, 1u << 20);
    if (chunk == 0) return;
    std::unique_ptr<u8[]> buffer(new u8[chunk]);
    while (n && chunk) {
        const u32 got = source.read(buffer.get(), static_cast<u32>(chunk));
        if (got == 0) break;
        write(buffer.get(), got);
        n -= got;
        chunk = std::min(n, chunk);
    }
}

cMemoryStream::cMemoryStream(const cMemoryStream& other) : cStream() {
    setSize(other.m_size);
    if (other.m_size) std::memcpy(m_buffer.data, other.m_buffer.data, other.m_size);
    m_position = other.m_position;
}

cMemoryStream& cMemoryStream::operator=(const cMemoryStream& other) {
    if (this != &other) {
        setSize(other.m_size);
        if (other.m_size) std::memcpy(m_buffer.data, other.m_buffer.data, other.m_size);
        m_position = other.m_position;
    }
    return *this;
}

// The source's size is only a promise until read has filled the buffer; a short read cuts the
// stream down to the bytes received. Unlike copyFrom, this makes a single read call.
void cMemoryStream::assign(cStream& source) {
    setSize(source.size());
    source.seek(0, kBegin);
    const u32 got = m_size ? source.read(m_buffer.data, m_size) : 0;
    if (got < m_size) setSize(got);
    m_position = 0;
}

void cMemoryStream::reserve(u64 capacity) {
    if (capacity > 0xFFFFFFFFull) throw std::bad_alloc();
    if (capacity > m_buffer.capacity) m_buffer.reserve(static_cast<u32>(capacity));
    m_position = std::min(m_position, m_size);
}

// Shrinking keeps the capacity and pulls the position back to the new end. That keeps m_position
// <= m_size, which read and write rely on: their m_size - m_position would wrap otherwise.
void cMemoryStream::setSize(u64 size) {
    if (size > 0xFFFFFFFFull) throw std::bad_alloc();
    if (size > m_buffer.capacity) m_buffer.reserve(static_cast<u32>(size));
    m_size = static_cast<u32>(size);
    m_position = std::min(m_position, m_size);
}

u32 cMemoryStream::read(void* buffer, u32 count) {
    const u32 k = std::min(count, m_size - m_position);
    if (k == 0) return 0;
    std::memcpy(buffer, m_buffer.data + m_position, k);
    m_position += k;
    return k;
}

u32 cMemoryStream::write(const void* buffer, u32 count) {
    if (count == 0) return 0;
    // Compared by subtraction because m_position + count could wrap in 32 bits. A write that fits
    // inside the stream overwrites bytes and leaves the size alone.
    if (count > m_size - m_position) {
        // The buffer grows at least by half its capacity, so that a stream written in many small
        // pieces (a saved document) copies its bytes a bounded number of times, not once per write.
        const u64 needed = u64(m_position) + count;
        // With a capacity of 1000 and 1010 bytes needed, 1500 are reserved. A need beyond 32 bits
        // skips this step, and setSize below throws with the stream unchanged.
        if (needed > m_buffer.capacity && needed <= 0xFFFFFFFFull)
            m_buffer.reserve(static_cast<u32>(std::min<u64>(std::max<u64>(needed, u64(m_buffer.capacity) * 3 / 2), 0xFFFFFFFFull)));
        setSize(needed);
    }
    std::memcpy(m_buffer.data + m_position, buffer, count);
    m_position += count;
    return count;
}

u64 cMemoryStream::seek(i64 offset, u32 origin) {
    // An offset of 0xFFFFFFFF therefore means -1: from kEnd in a 10-byte stream it gives position
    // 9.
    const i64 low = static_cast<i32>(static_cast<u32>(offset));  // only the low 32 bits count
    i64 pos;
    switch (origin) {
        case kBegin: pos = low; break;
        case kCurrent: pos = i64(m_position) + low; break;
        case kEnd: pos = i64(m_size) + low; break;
        default: return m_position;
    }
    if (pos < 0) pos = 0;
    if (pos > i64(m_size)) pos = m_size;
    m_position = static_cast<u32>(pos);
    return m_position;
}

void cMemoryStream::copyFrom(cStream& source, u64 count) {
    const u64 n = bytesToCopy(source, count);
    if (n == 0) return;
    // Checked before the size changes, so an oversized copy leaves this stream's bytes and
    // position as they were.
    if (u64(m_position) + n > 0xFFFFFFFFull) throw std::bad_alloc();
    const u32 oldSize = m_size;
    if (m_position + n > m_size) setSize(m_position + n);
    // The source may deliver less than its size promised (a file that shrank, a failed read): the
    // stream then ends after the last byte really read, or keeps its old end when that lies beyond.
    u32 got = 0;
    while (got < n) {
        const u32 more = source.read(m_buffer.data + m_position + got, static_cast<u32>(n - got));
        if (more == 0) break;
        got += more;
    }
    m_position += got;
    // With size 10, position 8 and 6 bytes promised, the size first became 14. If 1 byte arrived
    // it returns to 10; if 4 arrived it becomes 12.
    if (got < n) setSize(std::max(oldSize, m_position));
}

// The available bytes are already copied and the position moved when the throw happens, so a
// caller that wants to retry must seek back.
u32 cStrictMemoryStream::read(void* buffer, u32 count) {
    const u32 got = cMemoryStream::read(buffer, count);
    if (got < count) throw "";
    return got;
}

bool cFile::open(const std::string& path, u32 disposition, u32 access, u32 /*share*/) {
    close();
    m_sizeAtOpen = 0;
    m_fd = platform::openFile(path, disposition, access, &m_sizeAtOpen);
    return m_fd >= 0;
}

void cFile::close() {
    platform::closeFile(m_fd);
    // Forgetting the descriptor keeps a second close, such as the destructor's, from closing a
    // number that the system has since given to another file.
    m_fd = -1;
}

u64 cFile::size() const { return platform::fileSize(m_fd); }
u32 cFile::read(void* buffer, u32 count) { return platform::readFile(m_fd, buffer, count); }
u32 cFile::readAt(u64 offset, void* buffer, u32 count) { return platform::readFileAt(m_fd, offset, buffer, count); }
u32 cFile::write(const void* buffer, u32 count) { return platform::writeFile(m_fd, buffer, count); }
u64 cFile::seek(i64 offset, u32 origin) { return platform::seekFile(m_fd, offset, origin); }
bool cFile::setSize(u64 size) { return platform::truncateFile(m_fd, size); }
bool cFile::sync() { return platform::syncFile(m_fd); }

bool loadFile(const std::string& path, std::recursive_mutex* lock, cStream& target) {
    std::unique_lock<std::recursive_mutex> guard;
    // A null lock leaves guard empty; otherwise the mutex is held until return, so also while
    // target is filled.
    if (lock) guard = std::unique_lock<std::recursive_mutex>(*lock);
    cFileStream file(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    if (!file.isOpen()) return false;
    const u64 size = file.size();
    cMemoryStream bytes;
    bytes.copyFrom(file, cStream::kAll);
    if (bytes.size() != size) {
        VLOG(kLogError, "File '%s' could not be read whole: %llu of %llu bytes\n", path.c_str(),
             static_cast<unsigned long long>(bytes.size()), static_cast<unsigned long long>(size));
        return false;
    }
    target.copyFrom(bytes, cStream::kAll);
    target.seek(0, cStream::kBegin);
    return true;
}

bool saveFile(const std::string& path, std::recursive_mutex* lock, cMemoryStream& source) {
    // The write below takes data() and size(), so the position does not limit what is saved;
    // source is left at its start even on failure.
    source.seek(0, cStream::kBegin);
    std::unique_lock<std::recursive_mutex> guard;
    if (lock) guard = std::unique_lock<std::recursive_mutex>(*lock);
    return platform::writeFileAtomically(path, source.data(), source.size());
}
