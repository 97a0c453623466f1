// SoundDataWindow, a window over a byte range of a shared stream read under the stream's lock, and
// cSubStream, the same window offered as a read-only cStream.
#pragma once

#include <mutex>

#include "core/Types.h"
#include "core/cStream.h"

// A plain record, copied by value: each copy keeps its own position over the same shared stream.
// Every read seeks the shared stream and reads in one step under the lock, so readers on several
// threads (a pack's one file) never see each other's position.
struct SoundDataWindow {
    cStream* stream = nullptr;             // not owned
    std::recursive_mutex* lock = nullptr;  // guards stream; none when the stream is not shared
    i32 baseOffset = 0;                    // where the window starts in the stream
    i32 size = 0;                          // the window's length
    i32 position = 0;                      // inside the window, kept in [0, size]

    SoundDataWindow() = default;
    SoundDataWindow(cStream* stream, std::recursive_mutex* lock, i32 baseOffset, i32 size)
        : stream(stream), lock(lock), baseOffset(baseOffset), size(size < 0 ? 0 : size) {}

    // Origin 0 sets the position to offset, 1 adds offset, 2 sets it to size + offset; the result
    // is clamped to [0, size]. Another origin keeps the position. Returns the new position.
    i32 seek(i64 offset, u32 origin);
    // Reads up to count bytes at the position (never past the window's end) and advances by the
    // bytes really read. Returns that count.
    u32 read(void* buffer, u32 count);

    i32 remaining() const { return size - position; }
    bool atEnd() const { return position >= size; }
};

// The window as a cStream (for readers written against streams); writing is refused.
class cSubStream : public cStream {
public:
    explicit cSubStream(const SoundDataWindow& window) : m_window(window) {}
    cSubStream(cStream* stream, std::recursive_mutex* lock, i32 baseOffset, i32 size)
        : m_window(stream, lock, baseOffset, size) {}

    bool eof() const override { return m_window.atEnd(); }
    u64 size() const override { return static_cast<u64>(m_window.size); }
    void setSize(u64) override {}
    u32 read(void* buffer, u32 count) override { return m_window.read(buffer, count); }
    u32 write(const void*, u32) override { return 0; }
    u64 seek(i64 offset, u32 origin) override { return static_cast<u64>(m_window.seek(offset, origin)); }

    SoundDataWindow& window() { return m_window; }

private:
    SoundDataWindow m_window;
};
