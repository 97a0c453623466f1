// cVertexBuffer: one vertex buffer with its vertex format (an FVF code or a declaration), grown on
// demand; the vertices stay in memory too, so the device copy is made or refreshed on the main thread.
#pragma once

#include <vector>

#include "core/Types.h"
#include "graphics/cDeviceResource.h"
#include "platform/PlatformGraphics.h"

// FVF codes.
enum : u32 {
    kFvfXyz = 0x002, kFvfXyzRhw = 0x004, kFvfXyzB1 = 0x006, kFvfXyzB2 = 0x008, kFvfXyzB3 = 0x00a,
    kFvfXyzB4 = 0x00c, kFvfXyzB5 = 0x00e, kFvfXyzW = 0x4002, kFvfPositionMask = 0x400e,
    kFvfNormal = 0x010, kFvfPSize = 0x020, kFvfDiffuse = 0x040, kFvfSpecular = 0x080,
    kFvfTexCountMask = 0xf00, kFvfTexCountShift = 8, kFvfTex1 = 0x100, kFvfTex2 = 0x200,
    kFvfLastBetaUByte4 = 0x1000, kFvfLastBetaColor = 0x8000
};
// The "use the declaration" FVF value.
constexpr u32 kFvfDeclaration = 0xFFFFFFFFu;

// One element of a vertex declaration; the list ends with {0xFF, 0, kDeclUnused, 0, 0, 0}.
struct sVertexElement {
    u16 stream;
    u16 offset;
    u8 type;
    u8 method;
    u8 usage;
    u8 usageIndex;
};
enum : u8 { kDeclFloat1 = 0, kDeclFloat2 = 1, kDeclFloat3 = 2, kDeclFloat4 = 3, kDeclColor = 4, kDeclUByte4 = 5, kDeclUnused = 17 };
enum : u8 {
    kUsagePosition = 0, kUsageBlendWeight = 1, kUsageBlendIndices = 2, kUsageNormal = 3, kUsageTexCoord = 5,
    kUsagePositionT = 9, kUsageColor = 10
};

// The vertex size of an FVF code.
u32 fvfVertexSize(u32 fvf);

class cDirectGraphicsShader;

// Bytes of one vertex element of a declaration type (0 for a type the device cannot feed).
u32 declTypeSize(u8 type);

class cVertexBuffer : public cDeviceResource {
public:
    enum : u32 {
        kDynamic = 1,        // re-made by the device's reset pass; in the device-resource list
        kDefaultPool = 4,    // device memory without the dynamic usage
        kContentsLost = 8    // re-made after a reset: the owner refills it
    };

    cVertexBuffer() = default;
    cVertexBuffer(u32 fvf, const sVertexElement* elements, u32 elementCount);
    ~cVertexBuffer() override;
    cVertexBuffer(const cVertexBuffer&) = delete;
    cVertexBuffer& operator=(const cVertexBuffer&) = delete;

    void setFormat(u32 fvf, const sVertexElement* elements, u32 elementCount);
    void copyFormat(const cVertexBuffer& other);
    // Re-allocation to exactly n vertices; the vertices below min(count, n) are kept.
    void setCapacity(u32 n);
    // count = n, growing the capacity to exactly n when it is smaller.
    void resize(u32 n);
    // Vertices [start, start + n) for writing (n 0: up to count); null past the count.
    void* lock(u32 start, u32 n);
    void unlock();
    // Copies n vertices to start, growing count (and the capacity) when they pass it.
    void write(u32 start, const void* src, u32 n);
    // Makes this the stream-0 source (skipped when it already is); uploads pending changes.
    void bind();
    void bindWithEffect(cDirectGraphicsShader* shader, u32 baseVertex);
    void setFlags(u32 mask, bool on);

    void onLostDevice() override;
    void onResetDevice() override;

    u32 count() const { return m_count; }
    u32 capacity() const { return m_capacity; }
    u32 stride() const { return m_stride; }
    u32 fvf() const { return m_fvf; }
    u32 flags() const { return m_flags; }
    bool hasBuffer() const { return m_buffer != 0; }
    bool hasDeclaration() const { return !m_declaration.empty(); }
    const platform::gfx::VertexLayout& layout() const { return m_layout; }
    // The vertices as the buffer holds them (capacity * stride bytes).
    const u8* data() const { return m_bytes.data(); }

private:
    void createBuffer();
    void releaseBuffer();

    u32 m_buffer = 0;  // the device object's handle, 0 while there is none
    std::vector<sVertexElement> m_declaration;
    u32 m_count = 0;
    u32 m_capacity = 0;
    u32 m_stride = 0;
    u32 m_fvf = 0;
    u32 m_flags = 0;
    platform::gfx::VertexLayout m_layout;
    std::vector<u8> m_bytes;
    // Bytes changed since the last upload: [m_dirtyBegin, m_dirtyEnd).
    size_t m_dirtyBegin = 0, m_dirtyEnd = 0;
    u32 m_lockStart = 0, m_lockCount = 0;
};
