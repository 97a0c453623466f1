// cPackEntryStream: a read-only stream over one entry of a pack file shared by all its entries.
#pragma once

#include <memory>
#include <mutex>

#include "core/cStream.h"

// Each read of the shared pack stream seeks and reads in one step under the container's lock, so
// readers on several threads never interleave on the shared file position; a pack file on disk is
// read at the entry's offset in one call instead, without the seek. Small reads are served
// from a window of the entry read ahead in one step; large ones go straight to the file.
class cPackEntryStream : public cStream {
public:
    // Bytes read ahead for small reads.
    static constexpr u32 kWindowSize = 16 * 1024;

    cPackEntryStream(cStream* packFile, std::recursive_mutex* lock, u32 offset, u32 size)
        : m_packFile(packFile),
          m_diskFile(dynamic_cast<cFileStream*>(packFile)),
          m_lock(lock),
          m_offset(offset),
          m_size(size) {}

    bool eof() const override { return m_position >= static_cast<i64>(m_size); }
    u64 size() const override { return m_size; }
    void setSize(u64) override {}
    u32 read(void* buffer, u32 count) override;
    u32 write(const void*, u32) override { return 0; }
    // Origin 0, 1 or 2 (another origin keeps the position), clamped to [0, size]. Only the low
    // 32 bits of offset count.
    u64 seek(i64 offset, u32 origin) override;
    // Frees the read-ahead window (it comes back with the next small read).
    void releaseWindow();

    std::recursive_mutex* lock() const { return m_lock; }
    u32 offset() const { return m_offset; }

private:
    // Reads count bytes at the entry's position at from the pack file (the caller holds the lock).
    u32 readAt(u64 at, void* buffer, u32 count);

    cStream* m_packFile;
    cFileStream* m_diskFile;  // the pack file when it is one on disk
    std::recursive_mutex* m_lock;
    u32 m_offset;
    u32 m_size;
    i64 m_position = 0;  // kept in [0, size]
    std::unique_ptr<u8[]> m_window;
    u32 m_windowStart = 0;  // entry position of the window's first byte
    u32 m_windowSize = 0;   // bytes held
};
