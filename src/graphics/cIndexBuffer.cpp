// cIndexBuffer: 16-bit indices kept in memory and uploaded on the main thread when bound.
#include "graphics/cIndexBuffer.h"

#include <algorithm>

#include "platform/PlatformGraphics.h"

namespace gfx = platform::gfx;

// Indices are edited in a memory copy and one dirty range collects what the device has not seen.
// lock widens that range, and bind uploads it as bytes on the device thread, then selects the
// buffer. A capacity change replaces the device buffer, so everything becomes dirty again.
cIndexBuffer::~cIndexBuffer() {
    if (m_buffer) gfx::destroyObject(m_buffer);
}

void cIndexBuffer::setCapacity(u32 n) {
    if (n == m_capacity) return;
    m_capacity = n;
    if (m_buffer) gfx::destroyObject(m_buffer);
    m_buffer = 0;
    m_count = std::min(m_count, n);
    m_indices.resize(n);
    if (n == 0) {
        m_indices.shrink_to_fit();
        return;
    }
    m_buffer = gfx::createBuffer();
    m_dirtyBegin = 0;
    m_dirtyEnd = m_indices.size();
}

void cIndexBuffer::resize(u32 n) {
    if (n > m_capacity) setCapacity(n);
    m_count = n;
}

u16* cIndexBuffer::lock(u32 start, u32 n) {
    if (start >= m_count || !m_buffer) return nullptr;
    if (n == 0) n = m_count - start;
    n = std::min(n, m_count - start);
    if (n == 0) return nullptr;
    // An empty range is replaced, otherwise the union is kept, gap included: locks of 0..6 and
    // 12..18 leave 0..18 to upload.
    if (m_dirtyBegin == m_dirtyEnd) {
        m_dirtyBegin = start, m_dirtyEnd = start + n;
    } else {
        m_dirtyBegin = std::min<size_t>(m_dirtyBegin, start), m_dirtyEnd = std::max<size_t>(m_dirtyEnd, start + n);
    }
    m_lockStart = start, m_lockCount = n;
    return m_indices.data() + start;
}

void cIndexBuffer::unlock() { m_lockCount = 0; }

void cIndexBuffer::bind() {
    if (!m_buffer) return;
    // Off the device thread the range stays pending for a later bind.
    if (m_dirtyEnd > m_dirtyBegin && gfx::onDeviceThread()) {
        gfx::uploadBuffer(m_buffer, m_indices.size() * 2, m_dirtyBegin * 2, m_indices.data() + m_dirtyBegin,
                          (m_dirtyEnd - m_dirtyBegin) * 2);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    gfx::setIndices(m_buffer);
}
