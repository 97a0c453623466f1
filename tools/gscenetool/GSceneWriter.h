// cGSceneWriter: writes "gscene" files (string pool, names, textures, record tables, vertex and index
// buffers); buildGSceneFromText: the small text description that the gscenetool turns into a scene.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Types.h"
#include "graphics/GSceneFormat.h"
#include "graphics/cVertexBuffer.h"

class cGSceneWriter {
public:
    // Where the parts of the last written file start (byte offsets in the file).
    struct Layout {
        u32 poolSizeAt = 0;         // the poolSize field
        u32 nameCountAt = 0;        // the nameCount field
        u32 textureCountAt = 0;     // the textureCount field
        u32 directoryAt = 0;        // the record directory: {offset, count} of table k at directoryAt + 8k
        u32 bufferDirectoryAt = 0;  // vertex descriptors, index descriptors, element table
        u32 dataSizeAt = 0;
        u32 dataAt = 0;             // the data block
        u32 bufferAreaAt = 0;       // P: the first byte after the data block
        u32 elementsAt = 0;         // the vertex-element table
        u32 rawAt = 0;              // the raw vertex and index data
    };

    // The index of a name in the name table (added on first use).
    u32 name(const std::string& text);
    // The index of a texture in the texture list (added on first use).
    u32 texture(const std::string& name);
    u32 nameCount() const { return u32(m_names.size()); }

    // Appends a record of table k (T's size must be the table's record size); returns its index.
    template <class T>
    u32 add(u32 table, const T& record) {
        static_assert(std::is_trivially_copyable_v<T>);
        checkRecordSize(table, sizeof(T));
        std::vector<u8>& bytes = m_tables[table];
        const u32 index = u32(bytes.size() / kGSceneRecordSizes[table]);
        bytes.resize(bytes.size() + sizeof(T));
        std::memcpy(bytes.data() + bytes.size() - sizeof(T), &record, sizeof(T));
        return index;
    }
    // Appends records; returns the index of the first.
    template <class T>
    u32 addAll(u32 table, const std::vector<T>& records) {
        const u32 first = count(table);
        for (const T& r : records) add(table, r);
        return first;
    }
    u32 count(u32 table) const { return u32(m_tables[table].size() / kGSceneRecordSizes[table]); }
    // The records of table k as written.
    const std::vector<u8>& tableBytes(u32 table) const { return m_tables[table]; }
    // Record i of table k, for changes after adding.
    template <class T>
    T& at(u32 table, u32 index) {
        checkRecordSize(table, sizeof(T));
        return *reinterpret_cast<T*>(m_tables[table].data() + size_t(index) * sizeof(T));
    }

    // A vertex buffer in an FVF format (elements empty) or described by elements (fvf kFvfDeclaration;
    // the end marker is appended here). Returns its index.
    u32 addVertexBuffer(u32 fvf, const std::vector<sVertexElement>& elements, u32 stride);
    // Appends vertices (count * stride bytes) to a buffer; returns the index of the first.
    u32 appendVertices(u32 buffer, const void* vertices, u32 count);
    u32 vertexCount(u32 buffer) const;
    u32 addIndexBuffer();
    // Appends 16-bit indices to a buffer; returns the index of the first.
    u32 appendIndices(u32 buffer, const std::vector<u16>& indices);
    u32 indexCount(u32 buffer) const;
    // The vertices and indices written so far.
    const std::vector<u8>& vertexBytes(u32 buffer) const { return m_vertexBuffers[buffer].bytes; }
    const std::vector<u16>& indices(u32 buffer) const { return m_indexBuffers[buffer]; }
    u32 stride(u32 buffer) const { return m_vertexBuffers[buffer].stride; }

    // The file. Tables are laid out in table order, each 4-byte aligned; the buffer area holds the
    // vertex descriptors, the index descriptors, the element table and then the raw data.
    std::vector<u8> write(Layout* layout = nullptr) const;
    // Writes the file; false when it cannot be written.
    bool writeFile(const std::string& path) const;

private:
    static void checkRecordSize(u32 table, size_t size);

    struct VertexBuffer {
        u32 fvf = 0;
        std::vector<sVertexElement> elements;  // with the end marker
        u32 stride = 0;
        std::vector<u8> bytes;
    };
    std::vector<std::string> m_names;
    std::map<std::string, u32> m_nameIndex;
    std::vector<u32> m_textures;
    std::vector<u8> m_tables[kGSceneTableCount];
    std::vector<VertexBuffer> m_vertexBuffers;
    std::vector<std::vector<u16>> m_indexBuffers;
};

// The vertex formats of the description's meshes.
// Static meshes: position, normal, one texture coordinate (FVF 0x112, 32 bytes).
inline constexpr u32 kGSceneToolStaticFvf = kFvfXyz | kFvfNormal | kFvfTex1;
// The same layout as vertex elements (meshes marked "decl").
std::vector<sVertexElement> gsceneToolStaticElements();
// Skinned meshes: position, three blend weights, four blend indices, normal, texture coordinate (48 bytes).
std::vector<sVertexElement> gsceneToolSkinnedElements();

// Builds the scene of a description into writer. The description is text, one item a line, '#' starts
// a comment; each item is "<kind> <name>" followed by key=value words (numbers split by ',', lists of
// vectors by ';') and bare flags:
//   texture   <name>                                    a texture name (also added where used)
//   quad      <name> size=w,h [at=x,y,z] [texture=a[,b]] [uv=u0,v0,u1,v1] [bounds=x0,y0,x1,y1] [decl]
//             (bounds: the node's bounding box in x and y, in place of the quad's own)
//   box       <name> size=x,y,z [at=x,y,z] [texture=a] [decl]
//   sprite    <name> size=w,h sheet=columns,rows [frames=n] [at=] [texture=] [clip=...]
//   wave      <name> size=w,h [segments=n] [keys=t0,t1,..] [amplitude=a] [scroll=du,dv] [at=] [texture=] [clip=...]
//   skinned   <name> bones=n length=l [width=w] [keys=..] [angles=deg,..] [at=] [texture=] [clip=...]
//   motion    <name> keys=t0,.. [position=x,y,z;..] [scale=x,y,z;..] [rotation=x,y,z,w;..] [color=r,g,b,a;..] [clip=...]
//             (scale keys are written as the scale of an unscaled object and stored as their offsets from 1)
//   collision <name> quad=w,h [at=]  |  box=x,y,z [at=]  |  node=<mesh name>
// A clip is clip=name:start:end:length[:stepped]; an item may have several. Meshes of one vertex format
// share one vertex buffer, and all meshes share one index buffer.
// Returns false with a message naming the line when the description is wrong.
bool buildGSceneFromText(const std::string& text, cGSceneWriter& writer, std::string& error);
