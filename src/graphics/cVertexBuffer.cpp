// cVertexBuffer: vertex formats (FVF codes and declarations), growth that keeps the vertices, the
// copy in memory uploaded on the main thread, and the device-resource protocol of dynamic buffers.
#include "graphics/cVertexBuffer.h"

#include <algorithm>
#include <cstring>

#include "graphics/cDirectGraphics.h"

namespace gfx = platform::gfx;

namespace {

// Each texture coordinate set has a two-bit size code, set 0 in bits 16 and 17, set 1 in bits 18
// and 19. The codes are not in order of size: 0 means two floats, so a format that leaves these
// bits clear gets plain u, v pairs.
u32 texCoordFloats(u32 fvf, u32 index) {
    switch ((fvf >> (16 + 2 * index)) & 3) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 1;
        default: return 2;
    }
}

// Adds nothing for a slot already present or a full layout. Callers advance their own offset, so a
// dropped attribute still takes its room in the vertex.
void addAttribute(gfx::VertexLayout& layout, u8 slot, u8 components, u8 type, u32 offset) {
    if (layout.count >= gfx::kAttrCount) return;
    for (u8 i = 0; i < layout.count; ++i)
        if (layout.attributes[i].slot == slot) return;  // the first element of a slot wins
    layout.attributes[layout.count++] = {slot, components, type, u16(offset)};
}

// Walks the fields in the fixed order in which an FVF vertex stores them, with offset as the
// running position. For kFvfXyz | kFvfTex1 the position takes bytes 0 to 11, the coordinates start
// at 12 and the stride is 20.
gfx::VertexLayout layoutOfFvf(u32 fvf) {
    gfx::VertexLayout layout;
    u32 offset = 0;
    const u32 position = fvf & kFvfPositionMask;
    if (position == kFvfXyzRhw || position == kFvfXyzW) {
        addAttribute(layout, gfx::kAttrPosition, 4, gfx::kCompFloat, 0);
        layout.pretransformed = position == kFvfXyzRhw;
        offset = 16;
    } else if (position != 0) {
        addAttribute(layout, gfx::kAttrPosition, 3, gfx::kCompFloat, 0);
        offset = 12;
        if (position >= kFvfXyzB1 && position <= kFvfXyzB5) {
            // The B1 to B5 codes are two apart, hence the halving. With B3 and indices in the last
            // beta, betas is 3 and weights is 2: the weights start at byte 12, the indices at 20,
            // and the next field at 24.
            u32 betas = (position - kFvfXyzB1) / 2 + 1;
            const bool lastIsIndices = (fvf & (kFvfLastBetaUByte4 | kFvfLastBetaColor)) != 0;
            const u32 weights = lastIsIndices ? betas - 1 : betas;
            if (weights) addAttribute(layout, gfx::kAttrBlendWeight, u8(std::min(weights, 4u)), gfx::kCompFloat, offset);
            layout.blendWeights = u8(weights);
            if (lastIsIndices)
                addAttribute(layout, gfx::kAttrBlendIndices, 4,
                             (fvf & kFvfLastBetaColor) ? gfx::kCompColor : gfx::kCompUByte4, offset + weights * 4);
            offset += betas * 4;
        }
    }
    if (fvf & kFvfNormal) addAttribute(layout, gfx::kAttrNormal, 3, gfx::kCompFloat, offset), offset += 12;
    // Point size and specular get no attribute, but their four bytes must be counted or the later
    // fields would be read from the wrong place.
    if (fvf & kFvfPSize) offset += 4;
    if (fvf & kFvfDiffuse) addAttribute(layout, gfx::kAttrDiffuse, 4, gfx::kCompColor, offset), offset += 4;
    if (fvf & kFvfSpecular) offset += 4;
    const u32 texCount = std::min<u32>((fvf & kFvfTexCountMask) >> kFvfTexCountShift, 8);
    for (u32 i = 0; i < texCount; ++i) {
        const u32 floats = texCoordFloats(fvf, i);
        // Only the first two sets become attributes; the others still add to the stride.
        if (i < 2) addAttribute(layout, u8(gfx::kAttrTex0 + i), u8(floats), gfx::kCompFloat, offset);
        offset += floats * 4;
    }
    layout.stride = offset;
    return layout;
}


gfx::VertexLayout layoutOfDeclaration(const std::vector<sVertexElement>& elements, u32 stride) {
    gfx::VertexLayout layout;
    for (const sVertexElement& e : elements) {
        // The end marker stops the walk, so elements after it are ignored.
        if (e.stream == 0xFF || e.type == kDeclUnused) break;
        const u32 size = declTypeSize(e.type);
        if (!size) continue;
        const u8 type = e.type == kDeclColor ? gfx::kCompColor : e.type == kDeclUByte4 ? gfx::kCompUByte4 : gfx::kCompFloat;
        // A float type has one component per four bytes, so 12 bytes give 3; the two packed types
        // hold four one-byte components.
        const u8 components = type == gfx::kCompFloat ? u8(size / 4) : 4;
        switch (e.usage) {
            case kUsagePositionT: layout.pretransformed = true; [[fallthrough]];
            case kUsagePosition:
                if (e.usageIndex == 0) addAttribute(layout, gfx::kAttrPosition, components, type, e.offset);
                break;
            case kUsageBlendWeight:
                addAttribute(layout, gfx::kAttrBlendWeight, components, type, e.offset);
                layout.blendWeights = components;
                break;
            case kUsageBlendIndices: addAttribute(layout, gfx::kAttrBlendIndices, 4, type, e.offset); break;
            case kUsageNormal: addAttribute(layout, gfx::kAttrNormal, std::min<u8>(components, 3), type, e.offset); break;
            case kUsageColor:
                if (e.usageIndex == 0) addAttribute(layout, gfx::kAttrDiffuse, components, type, e.offset);
                break;
            case kUsageTexCoord:
                if (e.usageIndex < 2) addAttribute(layout, u8(gfx::kAttrTex0 + e.usageIndex), components, type, e.offset);
                break;
            default: break;
        }
    }
    layout.stride = stride;
    return layout;
}

}  // namespace

// Zero marks a type that the layout cannot use: layoutOfDeclaration skips such an element, and it
// adds nothing to the stride in setFormat.
u32 declTypeSize(u8 type) {
    switch (type) {
        case kDeclFloat1: return 4;
        case kDeclFloat2: return 8;
        case kDeclFloat3: return 12;
        case kDeclFloat4: return 16;
        case kDeclColor:
        case kDeclUByte4: return 4;
        default: return 0;
    }
}

u32 fvfVertexSize(u32 fvf) { return layoutOfFvf(fvf).stride; }

cVertexBuffer::cVertexBuffer(u32 fvf, const sVertexElement* elements, u32 elementCount) {
    setFormat(fvf, elements, elementCount);
}

cVertexBuffer::~cVertexBuffer() {
    // Unregistering comes first, so that no device callback can reach a buffer being destroyed.
    if (m_flags & kDynamic) cDirectGraphics::removeDeviceResource(this);
    releaseBuffer();
}

void cVertexBuffer::setFormat(u32 fvf, const sVertexElement* elements, u32 elementCount) {
    m_declaration.clear();
    if (fvf != kFvfDeclaration) {
        m_fvf = fvf;
        m_layout = layoutOfFvf(fvf);
        m_stride = m_layout.stride;
    } else {
        m_fvf = 0;
        u32 stride = 0;
        if (elements && elementCount) {
            m_declaration.assign(elements, elements + elementCount);
            // The last element is taken to be the end marker and left out. The stride is a sum of
            // sizes, not of offsets, so the elements must be packed without gaps.
            for (u32 i = 0; i + 1 < elementCount; ++i) stride += declTypeSize(elements[i].type);
        }
        m_stride = stride;
        m_layout = layoutOfDeclaration(m_declaration, stride);
    }
    // Stored bytes follow the old stride and mean nothing in the new format, so the storage is
    // dropped.
    setCapacity(0);
}

void cVertexBuffer::copyFormat(const cVertexBuffer& other) {
    m_fvf = other.m_fvf;
    m_stride = other.m_stride;
    m_declaration = other.m_declaration;
    m_layout = other.m_layout;
    setCapacity(0);
}

void cVertexBuffer::releaseBuffer() {
    // bind skips a buffer that is recorded as bound, so a stale entry would keep the replacement
    // buffer from being set.
    if (cDirectGraphics::boundVertexBuffer() == this) cDirectGraphics::boundVertexBuffer() = nullptr;
    if (m_buffer) gfx::destroyObject(m_buffer);
    m_buffer = 0;
}

void cVertexBuffer::createBuffer() {
    m_buffer = gfx::createBuffer();
    // Marks the whole memory copy as changed, so the first upload fills the new device buffer
    // completely.
    m_dirtyBegin = 0;
    m_dirtyEnd = m_bytes.size();
}

void cVertexBuffer::setCapacity(u32 n) {
    if (n == m_capacity) return;
    m_capacity = n;
    releaseBuffer();
    m_count = std::min(m_count, n);
    // The vertices in use stay: the new buffer starts with them.
    m_bytes.resize(size_t(n) * m_stride);
    if (n == 0) {
        m_bytes.shrink_to_fit();
        return;
    }
    createBuffer();
}

// Lowering the count keeps the storage, so a caller can reserve for the worst case, write, then
// trim without a new buffer. Growth goes to exactly n, with no spare room.
void cVertexBuffer::resize(u32 n) {
    if (n > m_capacity) setCapacity(n);
    m_count = n;
}

// The pointer leads into the memory copy and holds until the capacity changes. An n of 0 means up
// to the last vertex, and a larger n is cut there.
void* cVertexBuffer::lock(u32 start, u32 n) {
    if (start >= m_count || !m_buffer) return nullptr;
    if (n == 0) n = m_count - start;
    n = std::min(n, m_count - start);
    if (n == 0) return nullptr;
    const size_t begin = size_t(start) * m_stride, end = begin + size_t(n) * m_stride;
    if (m_dirtyBegin == m_dirtyEnd) {
        m_dirtyBegin = begin, m_dirtyEnd = end;
    } else {
        // One range covers all changes since the last upload. With a stride of 20, locking
        // vertices 0 to 3 and then 10 to 11 gives bytes 0 to 240, the untouched middle included.
        m_dirtyBegin = std::min(m_dirtyBegin, begin), m_dirtyEnd = std::max(m_dirtyEnd, end);
    }
    m_lockStart = start, m_lockCount = n;
    return m_bytes.data() + begin;
}

void cVertexBuffer::unlock() { m_lockCount = 0; }

void cVertexBuffer::write(u32 start, const void* src, u32 n) {
    if (start + n > m_count) resize(start + n);
    void* target = lock(start, n);
    if (!target) return;
    std::memcpy(target, src, size_t(n) * m_stride);
    unlock();
}

void cVertexBuffer::bind() {
    if (!m_buffer) return;
    // Off the device thread the range stays marked, and a later bind on that thread uploads it.
    // This comes before the bound check because a buffer that is already bound may have new
    // vertices too.
    if (m_dirtyEnd > m_dirtyBegin && gfx::onDeviceThread()) {
        gfx::uploadBuffer(m_buffer, m_bytes.size(), m_dirtyBegin, m_bytes.data() + m_dirtyBegin, m_dirtyEnd - m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    if (cDirectGraphics::boundVertexBuffer() == this) return;
    cDirectGraphics::boundVertexBuffer() = this;
    gfx::setStreamSource(m_buffer, m_layout);
}

void cVertexBuffer::bindWithEffect(cDirectGraphicsShader* /*shader*/, u32 /*baseVertex*/) { bind(); }

void cVertexBuffer::setFlags(u32 mask, bool on) {
    const u32 old = m_flags;
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
    const u32 changed = old ^ m_flags;
    // Acting only on a real change keeps registration and removal in pairs when the same flag is
    // set twice.
    if (changed & kDynamic) {
        if (m_flags & kDynamic) cDirectGraphics::addDeviceResource(this);
        else cDirectGraphics::removeDeviceResource(this);
    }
    // Changing either of these flags discards the vertices, so set them before filling the buffer.
    if (changed & (kDynamic | kDefaultPool)) setCapacity(0);
}

// The memory copy and the counts stay; until the reset, lock returns null and bind does nothing.
void cVertexBuffer::onLostDevice() { releaseBuffer(); }

void cVertexBuffer::onResetDevice() {
    const u32 kept = m_capacity;
    // setCapacity returns early when the size is unchanged, so zero is stored to make it create a
    // buffer. The byte array keeps its size and contents, and all of it is marked for upload.
    m_capacity = 0;
    setCapacity(kept);
    m_flags |= kContentsLost;
}
