// cPackEntryStream: seek-and-read of one pack entry under the container's lock, with a read-ahead
// window for small reads.
#include "app/cPackEntryStream.h"

#include <algorithm>
#include <cstring>

u32 cPackEntryStream::readAt(u64 at, void* buffer, u32 count) {
    const u64 from = static_cast<u64>(m_offset) + at;
    if (m_diskFile) return m_diskFile->readAt(from, buffer, count);
    if (m_packFile->seek(static_cast<i64>(from), kBegin) != from) return 0;
    return m_packFile->read(buffer, count);
}

u32 cPackEntryStream::read(void* buffer, u32 count) {
    const u64 left = static_cast<u64>(m_size) - static_cast<u64>(m_position);
    const u32 k = static_cast<u32>(std::min<u64>(count, left));
    if (k == 0 || !m_packFile) return 0;
    // The lock covers the window too, which the stream's other users may fill or free.
    std::unique_lock<std::recursive_mutex> guard;
    if (m_lock) guard = std::unique_lock<std::recursive_mutex>(*m_lock);
    u8* out = static_cast<u8*>(buffer);
    u32 done = 0;
    while (done < k) {
        const u32 at = static_cast<u32>(m_position);
        if (at >= m_windowStart && at < m_windowStart + m_windowSize) {
            const u32 n = std::min(k - done, m_windowStart + m_windowSize - at);
            std::memcpy(out + done, m_window.get() + (at - m_windowStart), n);
            done += n;
            m_position += n;
            continue;
        }
        const u32 rest = k - done;
        // A large read, or one that takes the entry to its end, gains nothing from reading ahead.
        if (rest >= kWindowSize || at + rest == m_size) {
            const u32 n = readAt(at, out + done, rest);
            done += n;
            m_position += n;
            break;
        }
        if (!m_window) m_window = std::make_unique<u8[]>(kWindowSize);
        const u32 want = static_cast<u32>(std::min<u64>(kWindowSize, static_cast<u64>(m_size) - at));
        m_windowStart = at;
        m_windowSize = readAt(at, m_window.get(), want);
        if (m_windowSize == 0) break;
    }
    return done;
}

void cPackEntryStream::releaseWindow() {
    std::unique_lock<std::recursive_mutex> guard;
    if (m_lock) guard = std::unique_lock<std::recursive_mutex>(*m_lock);
    m_window.reset();
    m_windowStart = 0;
    m_windowSize = 0;
}

u64 cPackEntryStream::seek(i64 offset, u32 origin) {
    const i64 low = static_cast<i32>(static_cast<u32>(offset));  // only the low 32 bits count
    i64 position = m_position;
    switch (origin) {
        case kBegin: position = low; break;
        case kCurrent: position = m_position + low; break;
        case kEnd: position = static_cast<i64>(m_size) + low; break;
        default: break;
    }
    m_position = std::clamp<i64>(position, 0, static_cast<i64>(m_size));
    return static_cast<u64>(m_position);
}
