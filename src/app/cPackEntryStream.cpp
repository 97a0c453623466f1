// cPackEntryStream: seek-and-read of one pack entry under the container's lock.
#include "app/cPackEntryStream.h"

#include <algorithm>

u32 cPackEntryStream::read(void* buffer, u32 count) {
    const u64 left = static_cast<u64>(m_size) - static_cast<u64>(m_position);
    const u32 k = static_cast<u32>(std::min<u64>(count, left));
    if (k == 0 || !m_packFile) return 0;
    std::unique_lock<std::recursive_mutex> guard;
    if (m_lock) guard = std::unique_lock<std::recursive_mutex>(*m_lock);
    const u64 at = static_cast<u64>(m_offset) + static_cast<u64>(m_position);
    u32 n = 0;
    if (m_packFile->seek(static_cast<i64>(at), kBegin) == at) n = m_packFile->read(buffer, k);
    seek(static_cast<i64>(n), kCurrent);
    return n;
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
