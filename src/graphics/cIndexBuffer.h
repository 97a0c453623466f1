// cIndexBuffer: one buffer of 16-bit indices; the indices stay in memory too, so the device copy is
// made or refreshed on the main thread.
#pragma once

#include <vector>

#include "core/Types.h"
#include "graphics/cDeviceResource.h"

class cIndexBuffer : public cDeviceResource {
public:
    cIndexBuffer() = default;
    ~cIndexBuffer() override;
    cIndexBuffer(const cIndexBuffer&) = delete;
    cIndexBuffer& operator=(const cIndexBuffer&) = delete;

    // Re-allocation to exactly n indices; the indices below min(count, n) are kept.
    void setCapacity(u32 n);
    // count = n, growing the capacity to exactly n when it is smaller.
    void resize(u32 n);
    // Indices [start, start + n) for writing (n 0: up to count); null past the count.
    u16* lock(u32 start, u32 n);
    void unlock();
    // Makes this the device's index source; uploads pending changes.
    void bind();

    u32 count() const { return m_count; }
    u32 capacity() const { return m_capacity; }
    bool hasBuffer() const { return m_buffer != 0; }
    const u16* data() const { return m_indices.data(); }

private:
    u32 m_buffer = 0;
    u32 m_count = 0;
    u32 m_capacity = 0;
    std::vector<u16> m_indices;
    size_t m_dirtyBegin = 0, m_dirtyEnd = 0;
    u32 m_lockStart = 0, m_lockCount = 0;
};
