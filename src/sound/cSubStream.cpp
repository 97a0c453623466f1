// SoundDataWindow seeking and locked reads; cSubStream is inline.
#include "sound/cSubStream.h"

#include <algorithm>

// Moves and reads a window over a shared stream: seek changes only the window's own position, and
// read places the stream, under the lock when there is one, just before taking the bytes.
i32 SoundDataWindow::seek(i64 offset, u32 origin) {
    i64 target = position;
    switch (origin) {
        case 0: target = offset; break;
        case 1: target = static_cast<i64>(position) + offset; break;
        case 2: target = static_cast<i64>(size) + offset; break;
        default: break;
    }
    position = static_cast<i32>(std::clamp<i64>(target, 0, size));
    return position;
}

u32 SoundDataWindow::read(void* buffer, u32 count) {
    // The field is public, so it may stand outside the window; past the end, size - position would
    // turn negative and become a huge unsigned count.
    if (position < 0 || position > size) position = std::clamp(position, 0, size);
    const u32 n = std::min<u32>(count, static_cast<u32>(size - position));
    if (n == 0 || !stream || !buffer) return 0;
    u32 got = 0;
    {
        std::unique_lock<std::recursive_mutex> guard;
        if (lock) guard = std::unique_lock<std::recursive_mutex>(*lock);
        const i64 at = static_cast<i64>(baseOffset) + position;
        if (stream->seek(at, cStream::kBegin) == static_cast<u64>(at)) got = stream->read(buffer, n);
    }
    got = std::min(got, n);
    position = std::min(position + static_cast<i32>(got), size);
    return got;
}
