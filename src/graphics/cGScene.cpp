// cGScene: the "gscene" loader (every count, index and offset checked against the file before anything
// is built), the scene ids that records carry, node buffer access, and the "gscene" resource.
#include "graphics/cGScene.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "app/cResourceManager.h"
#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cTextureResource.h"
#include "graphics/cVertexBuffer.h"

// ---- Scene ids ---------------------------------------------------------------------------------------
// Records keep a 32-bit word for their scene, so they carry a small id; ids map to live scenes through a
// table of fixed chunks that lookups read without a lock.
namespace {

// Chunk size and chunk count fix the capacity at 1024 * 256 = 262144 live scenes. The same
// arithmetic appears in allocateSceneId(), freeSceneId() and fromId(), so all three must agree on
// it.
constexpr u32 kIdChunk = 1024;
constexpr u32 kIdChunks = 256;

// A chunk is allocated the first time an id falls into it and is kept from then on. That is why a
// lock-free reader can go on using a chunk pointer it has loaded.
std::atomic<std::atomic<cGScene*>*> g_idChunks[kIdChunks];
// Guards the free list, the id counter and the creation of chunks. fromId() does not take it and
// relies on the atomics alone.
std::mutex g_idLock;
std::vector<u32> g_freeIds;
// Ids start at 1, because 0 stands for no scene in records and in m_id.
u32 g_nextId = 1;

// Hands out the most recently freed id first and a fresh one otherwise, and answers 0 when the
// whole range is in use. Subtracting 1 maps ids to slots: id 1 is chunk 0 slot 0, id 1024 is chunk
// 0 slot 1023, id 1025 is chunk 1 slot 0.
u32 allocateSceneId(cGScene* scene) {
    std::lock_guard<std::mutex> guard(g_idLock);
    u32 id = 0;
    if (!g_freeIds.empty()) {
        id = g_freeIds.back();
        g_freeIds.pop_back();
    } else {
        if (g_nextId > kIdChunk * kIdChunks) return 0;
        id = g_nextId++;
    }
    const u32 chunk = (id - 1) / kIdChunk;
    std::atomic<cGScene*>* slots = g_idChunks[chunk].load(std::memory_order_acquire);
    if (!slots) {
        slots = new std::atomic<cGScene*>[kIdChunk];
        // The slots are nulled before the release store publishes the chunk, so a reader that
        // acquires the chunk pointer finds null or a scene in each slot, not uninitialised memory.
        for (u32 i = 0; i < kIdChunk; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
        g_idChunks[chunk].store(slots, std::memory_order_release);
    }
    slots[(id - 1) % kIdChunk].store(scene, std::memory_order_release);
    return id;
}

// Id 0 is ignored because clear() also runs for scenes that failed to load before they got an id.
// The chunk of a nonzero id exists, since allocateSceneId() created it.
void freeSceneId(u32 id) {
    if (!id) return;
    std::lock_guard<std::mutex> guard(g_idLock);
    g_idChunks[(id - 1) / kIdChunk].load(std::memory_order_acquire)[(id - 1) % kIdChunk].store(
        nullptr, std::memory_order_release);
    g_freeIds.push_back(id);
}

// ---- Reading ---------------------------------------------------------------------------------------------

// Record alignment in memory of each table.
constexpr u32 tableAlignment(u32 table) { return table == kGSceneCollisionIndices ? 2 : 4; }

// Tests a half-open range [first, end) against a table of count records. An empty range at the
// very end passes (5 to 5 of 5), a reversed one fails, so after this check end - first cannot wrap
// below zero.
bool rangeIn(u32 first, u32 end, u32 count) { return first <= end && end <= count; }

// The error text of a rejected file.
std::string failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a longer message is cut to 255 characters.
std::string failure(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

}  // namespace

// Turns the id stored in a record back into its scene without locking. Zero, out-of-range ids,
// chunks not yet created and freed ids all answer null. The lookup takes no reference, so the
// pointer is good only while the scene's owner keeps it.
cGScene* cGScene::fromId(u32 id) {
    if (id == 0 || id > kIdChunk * kIdChunks) return nullptr;
    std::atomic<cGScene*>* slots = g_idChunks[(id - 1) / kIdChunk].load(std::memory_order_acquire);
    return slots ? slots[(id - 1) % kIdChunk].load(std::memory_order_acquire) : nullptr;
}

// ---- Loading -------------------------------------------------------------------------------------------

cGScene::cGScene(cStream& file, const std::string& source) {
    // A damaged file does not throw: the reason is logged, clear() drops whatever the phases had
    // already placed in the members, and the scene stays invalid. Callers have to ask isValid().
    std::string error;
    if (load(file, error)) return;
    VLOG(kLogError, "Graphics scene '%s' is damaged: %s\n", source.c_str(), error.c_str());
    clear();
}

cGScene::~cGScene() { clear(); }

// Serves both the destructor and a failed load, so it must cope with any half-built state. The id
// goes first, so that fromId() stops finding the scene before its buffers and records disappear.
void cGScene::clear() {
    freeSceneId(m_id);
    m_id = 0;
    m_valid = false;
    m_vertexBuffers.clear();
    m_indexBuffers.clear();
    // Gives back the references build() took. Entries are null for textures that were not found.
    for (cTextureResource* texture : m_textures)
        if (texture) texture->safeRelease();
    m_textures.clear();
    m_nodeMap.clear();
    m_motionMap.clear();
    m_collisionMap.clear();
    m_names.clear();
    // The name maps and the tables hold bare pointers into m_block and m_realigned, so they are
    // all emptied together with that storage.
    for (u32 k = 0; k < kGSceneTableCount; ++k) {
        m_tables[k] = Table{};
        m_counts[k] = 0;
    }
    m_realigned.clear();
    m_block.clear();
}

// What the loading phases learn about the file before the scene is built.
struct cGScene::Layout {
    std::span<const u8> pool;         // the string pool
    std::vector<u32> nameOffsets;     // into the pool
    std::vector<u32> textureNames;    // into the names
    u32 buffers[3][2] = {};           // {offset, count} of the vertex and index descriptors, element table
    std::span<const u8> area;         // the buffer area: everything after the data block
    // The descriptors, index counts and elements are copies, while the spans and raw pointers of
    // the layout still point into the file's bytes. A layout is therefore usable only during
    // load().
    std::vector<cGSceneVertexDescriptor> vertexDescriptors;
    std::vector<u32> indexCounts;
    std::vector<sVertexElement> elements;
    std::vector<u32> strides;         // bytes per vertex of each vertex buffer
    const u8* raw = nullptr;          // the vertices of every buffer, then the indices of every buffer
    std::vector<const u8*> indexData;  // the indices of each index buffer

    u32 nameCount() const { return u32(nameOffsets.size()); }
    u32 textureCount() const { return u32(textureNames.size()); }
    u32 vertexBufferCount() const { return u32(vertexDescriptors.size()); }
    u32 indexBufferCount() const { return u32(indexCounts.size()); }
};

namespace {

// The file's bytes from the stream's position: a memory stream is read in place, any other is copied.
std::span<const u8> fileBytes(cStream& file, std::vector<u8>& copy) {
    // The span aliases the memory stream's own storage, so the stream must outlive it. The
    // position is capped at the size, which makes a position past the end give an empty span
    // instead of a wrapped length.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&file)) {
        const u64 at = std::min<u64>(memory->size(), memory->position());
        return {memory->data() + at, size_t(memory->size() - at)};
    }
    // The read length is a u32, so a stream with 0xFFFFFFFF bytes or more left is not read at all.
    // The empty result then fails in readHeader() as a file shorter than its header.
    const u64 start = file.tell(), end = file.size();
    if (end > start && end - start < 0xFFFFFFFFu) {
        copy.resize(end - start);
        // The second resize cuts the copy to what read() delivered, so that a short read is seen
        // as a short file and not as trailing zeros.
        copy.resize(file.read(copy.data(), u32(copy.size())));
    }
    return copy;
}

// readRecordsAt() copies file bytes straight into these types, which works only while their size
// in memory equals their size in the file.
static_assert(sizeof(sVertexElement) == kGSceneVertexElementSize);
static_assert(sizeof(u32) == kGSceneIndexDescriptorSize);

// count records at offset into the buffer area; out is sized only once they are known to be there.
template <class T>
bool readRecordsAt(cByteReader& area, u32 offset, u32 count, std::vector<T>& out) {
    if (!area.seek(offset, "buffer area offset") || !area.fits(count, sizeof(T))) return false;
    out.resize(count);
    return area.readBytes(out.data(), size_t(count) * sizeof(T), "buffer area records");
}

}  // namespace

// The order of the phases matters: each one uses offsets and counts that an earlier one has
// proved, and build() does no range checks of its own. The copy is declared here because the
// reader and the layout point into it until build() has finished.
bool cGScene::load(cStream& file, std::string& error) {
    std::vector<u8> copy;
    cByteReader in(fileBytes(file, copy));
    Layout layout;
    return readHeader(in, layout, error) && readBufferArea(layout, error) && checkRecords(layout, error) &&
           checkNodes(layout, error) && build(layout, error);
}

bool cGScene::readHeader(cByteReader& in, Layout& layout, std::string& error) {
    // Tag, string pool, name offsets, texture names.
    u32 tag = 0, poolSize = 0, nameCount = 0, textureCount = 0;
    // The form "return error = text, false" used by all phases stores the message and then,
    // through the comma operator, returns false.
    if (!in.readU32(tag, "tag") || !in.readU32(poolSize, "pool size"))
        return error = "file shorter than its header", false;
    if (!in.readSpan(layout.pool, poolSize, "string pool"))
        return error = failure("string pool of %u bytes passes the end of the file", poolSize), false;
    const char* pool = reinterpret_cast<const char*>(layout.pool.data());
    // fits() is asked before the resize, so a wild count in the file is refused instead of causing
    // a huge allocation. The texture table below does the same.
    if (!in.readU32(nameCount, "name count") || !in.fits(nameCount, 4))
        return error = failure("name table of %u entries passes the end of the file", nameCount), false;
    layout.nameOffsets.resize(nameCount);
    for (u32& offset : layout.nameOffsets) {
        in.readU32(offset, "name offset");
        // A name must start inside the pool and also end there with a zero byte, because build()
        // reads it as a C string. In a pool of 10 bytes, a name at offset 8 needs its zero at 8 or
        // 9.
        if (offset >= poolSize || !std::memchr(pool + offset, 0, poolSize - offset))
            return error = failure("name at offset %u is outside the string pool", offset), false;
    }
    if (!in.readU32(textureCount, "texture count") || !in.fits(textureCount, 4))
        return error = failure("texture table of %u entries passes the end of the file", textureCount), false;
    layout.textureNames.resize(textureCount);
    for (u32& name : layout.textureNames) {
        in.readU32(name, "texture name");
        if (name >= nameCount) return error = failure("texture name %u is not in the name table", name), false;
    }

    // Directories and the data block.
    u32 directory[kGSceneTableCount][2];
    u32 dataSize = 0, reserved = 0;
    for (auto& entry : directory)
        if (!in.readU32(entry[0], "table offset") || !in.readU32(entry[1], "table count"))
            return error = "file shorter than its record directory", false;
    for (auto& entry : layout.buffers)
        if (!in.readU32(entry[0], "buffer offset") || !in.readU32(entry[1], "buffer count"))
            return error = "file shorter than its buffer directory", false;
    if (!in.readU32(dataSize, "data size") || !in.readU32(reserved, "reserved"))
        return error = "file shorter than its header", false;
    std::span<const u8> data;
    if (!in.readSpan(data, dataSize, "data block"))
        return error = failure("data block of %u bytes passes the end of the file", dataSize), false;
    // The data block is copied because the scene outlives the file's bytes and build() writes into
    // the records. The size is rounded up to units of 8 bytes, so 13 bytes take (13 + 7) / 8 = 2
    // units.
    m_block.assign((u64(dataSize) + 7) / 8, 0);
    if (dataSize) std::memcpy(m_block.data(), data.data(), dataSize);
    // Whatever follows the data block becomes the buffer area. The offsets in layout.buffers count
    // from its start, not from the start of the file.
    in.readSpan(layout.area, in.left(), "buffer area");
    return placeTables(directory, dataSize, error);
}

// Points each table at its records inside m_block once the records are known to fit. An empty
// table is skipped whatever its offset says, and keeps null pointers and a count of 0.
bool cGScene::placeTables(const u32 (&directory)[kGSceneTableCount][2], u32 dataSize, std::string& error) {
    const u8* block = reinterpret_cast<const u8*>(m_block.data());
    for (u32 k = 0; k < kGSceneTableCount; ++k) {
        const u32 offset = directory[k][0], count = directory[k][1];
        if (count == 0) continue;
        const u64 bytesNeeded = u64(count) * kGSceneRecordSizes[k];
        // The offset is compared first so that dataSize - offset cannot wrap. With a block of 100
        // bytes and a table at 90, 10 bytes remain and a table needing 12 is refused. The product
        // is 64-bit for the same reason.
        if (offset > dataSize || bytesNeeded > dataSize - offset)
            return error = failure("table %u (%u records at %u) passes the data block of %u bytes", k, count, offset,
                                   dataSize),
                   false;
        const u8* begin = block + offset;
        // At offset 6, a table of alignment 4 is moved to its own storage (6 % 4 = 2), while the
        // collision indices with alignment 2 stay in place. The table pointer then refers to the
        // copy, so later writes and reads of its records both use the copy.
        if (offset % tableAlignment(k) != 0) {
            // Records must be aligned in memory: this table gets its own copy.
            m_realigned.emplace_back((bytesNeeded + 7) / 8, 0);
            std::memcpy(m_realigned.back().data(), begin, bytesNeeded);
            begin = reinterpret_cast<const u8*>(m_realigned.back().data());
        }
        m_tables[k] = Table{begin, begin + bytesNeeded};
        m_counts[k] = count;
    }
    return true;
}

// Fills the layout with descriptors, elements, strides and the position of each buffer's raw data.
// The element table must be read last, because the raw data is taken from where the reader stands
// afterwards.
bool cGScene::readBufferArea(Layout& layout, std::string& error) {
    // Descriptors, then the element table, then the raw vertices and indices, at offsets into the area.
    cByteReader area(layout.area);
    const u32 vertexBufferCount = layout.buffers[0][1], indexBufferCount = layout.buffers[1][1];
    if (!readRecordsAt(area, layout.buffers[0][0], vertexBufferCount, layout.vertexDescriptors))
        return error = failure("%u vertex-buffer descriptors pass the end of the file", vertexBufferCount), false;
    if (!readRecordsAt(area, layout.buffers[1][0], indexBufferCount, layout.indexCounts))
        return error = failure("%u index-buffer descriptors pass the end of the file", indexBufferCount), false;

    // The element table reaches as far as the last element any descriptor uses.
    u32 elementCount = 0;
    // The number of elements used is the largest endElement: descriptors using 0 to 3 and 3 to 7
    // need 7 entries. This also guarantees that measureVertices() can index every element a
    // descriptor names.
    for (const cGSceneVertexDescriptor& d : layout.vertexDescriptors) {
        if (d.firstElement > d.endElement)
            return error = failure("vertex elements %u to %u are reversed", d.firstElement, d.endElement), false;
        elementCount = std::max(elementCount, d.endElement);
    }
    if (!readRecordsAt(area, layout.buffers[2][0], elementCount, layout.elements))
        return error = failure("vertex-element table of %u entries passes the end of the file", elementCount), false;

    if (!measureVertices(layout, error)) return false;
    // The strides are needed before the total can be known. Two vertex buffers of 100 * 32 and 50
    // * 24 bytes and one of 300 indices give 3200 + 1200 + 600 = 5000 bytes. The sum is 64-bit so
    // that large counts do not wrap to a small size that would pass.
    u64 rawSize = 0;
    for (u32 i = 0; i < vertexBufferCount; ++i)
        rawSize += u64(layout.vertexDescriptors[i].vertexCount) * layout.strides[i];
    for (u32 count : layout.indexCounts) rawSize += u64(count) * 2;
    if (!area.fits(rawSize, 1))
        return error = failure("buffer contents of %llu bytes pass the end of the file", (unsigned long long)rawSize),
               false;

    // Index data of each buffer, for the checks of the nodes' draws.
    layout.raw = area.here();
    const u8* at = layout.raw;
    // Steps over the vertices of all buffers, since the first index buffer begins only after the
    // last vertex buffer. build() walks the data in the same order.
    for (u32 i = 0; i < vertexBufferCount; ++i) at += u64(layout.vertexDescriptors[i].vertexCount) * layout.strides[i];
    layout.indexData.resize(indexBufferCount);
    for (u32 i = 0; i < indexBufferCount; ++i) {
        layout.indexData[i] = at;
        at += u64(layout.indexCounts[i]) * 2;
    }
    return true;
}

// Works out the bytes per vertex of each buffer, either from the FVF code or, for kFvfDeclaration,
// by adding up the sizes of its elements. These strides decide where every later buffer starts in
// the raw data.
bool cGScene::measureVertices(Layout& layout, std::string& error) {
    const std::vector<sVertexElement>& elements = layout.elements;
    layout.strides.resize(layout.vertexBufferCount());
    for (u32 i = 0; i < layout.vertexBufferCount(); ++i) {
        const cGSceneVertexDescriptor& d = layout.vertexDescriptors[i];
        u32 stride = 0;
        if (d.fvf == kFvfDeclaration) {
            if (d.firstElement == d.endElement)
                return error = failure("vertex buffer %u has neither an FVF nor vertex elements", i), false;
            const sVertexElement& last = elements[d.endElement - 1];
            if (last.stream != 0xFF) return error = failure("vertex elements of buffer %u lack their end marker", i), false;
            // The loop stops one short because the last element is the end marker, which has no
            // size. Only stream 0 and types of known size are accepted.
            for (u32 e = d.firstElement; e + 1 < d.endElement; ++e) {
                const u32 size = declTypeSize(elements[e].type);
                if (elements[e].stream != 0 || size == 0)
                    return error = failure("vertex element %u has an unsupported stream or type", e), false;
                stride += size;
            }
            // This needs a second pass because the stride is complete only after the first. With
            // elements of 12 and 8 bytes the stride is 20: the second one may start at 12 (12 + 8
            // = 20), but not at 16 (24 is past the vertex).
            for (u32 e = d.firstElement; e + 1 < d.endElement; ++e)
                if (u32(elements[e].offset) + declTypeSize(elements[e].type) > stride)
                    return error = failure("vertex element %u lies outside its vertex", e), false;
        } else {
            stride = fvfVertexSize(d.fvf);
        }
        // A buffer with no vertices may have a stride of 0, since nothing is read from it.
        if (stride == 0 && d.vertexCount)
            return error = failure("vertex buffer %u has vertices of no size", i), false;
        layout.strides[i] = stride;
    }
    return true;
}

// Checks the cross references between tables once, so that code holding a record of a valid scene
// can follow its ranges without testing them again. It changes nothing in the scene.
bool cGScene::checkRecords(const Layout& layout, std::string& error) const {
    const u32 nameCount = layout.nameCount(), textureCount = layout.textureCount();
    // Every record's names, ranges and indices.
    for (u32 i = 0; i < count(kGSceneMaterials); ++i) {
        const cGSceneMaterial& m = *record<cGSceneMaterial>(kGSceneMaterials, i);
        if (!rangeIn(m.firstTexture, m.endTexture, textureCount))
            return error = failure("material %u names textures outside the texture list", i), false;
    }
    for (u32 i = 0; i < count(kGSceneClips); ++i)
        if (record<cGSceneClip>(kGSceneClips, i)->name >= nameCount)
            return error = failure("clip %u has no name", i), false;
    for (u32 i = 0; i < count(kGSceneBones); ++i)
        if (record<cGSceneBone>(kGSceneBones, i)->name >= nameCount)
            return error = failure("bone %u has no name", i), false;
    for (u32 i = 0; i < count(kGSceneFrames); ++i) {
        const cGSceneFrame& f = *record<cGSceneFrame>(kGSceneFrames, i);
        if (f.name >= nameCount) return error = failure("frame %u has no name", i), false;
        // Children must come after their parent, so the frame hierarchy cannot contain a cycle and
        // a walk down it ends. Frame 3 may have children 4 to 6, but not 3 to 5. A frame without
        // children passes wherever its empty range lies within the table.
        if (!rangeIn(f.firstChild, f.endChild, count(kGSceneFrames)) || (f.firstChild < f.endChild && f.firstChild <= i))
            return error = failure("frame %u has children outside the frames that follow it", i), false;
    }
    for (u32 i = 0; i < count(kGSceneSkeletonTracks); ++i) {
        const cGSceneSkeletonTrack& t = *record<cGSceneSkeletonTrack>(kGSceneSkeletonTracks, i);
        if (t.frameName >= nameCount || !rangeIn(t.firstScale, t.endScale, count(kGSceneFloat3s)) ||
            !rangeIn(t.firstRotation, t.endRotation, count(kGSceneFloat4s)) ||
            !rangeIn(t.firstPosition, t.endPosition, count(kGSceneFloat3s)))
            return error = failure("skeleton track %u has keys outside its tables", i), false;
    }
    for (u32 i = 0; i < count(kGSceneSkins); ++i) {
        const cGSceneSkin& s = *record<cGSceneSkin>(kGSceneSkins, i);
        if (!rangeIn(s.firstBone, s.endBone, count(kGSceneBones)) ||
            !rangeIn(s.firstRootFrame, s.endRootFrame, count(kGSceneFrames)) ||
            !rangeIn(s.firstTrack, s.endTrack, count(kGSceneSkeletonTracks)))
            return error = failure("skin %u has ranges outside its tables", i), false;
    }
    for (u32 i = 0; i < count(kGSceneVertexAnims); ++i) {
        const cGSceneVertexAnim& a = *record<cGSceneVertexAnim>(kGSceneVertexAnims, i);
        if (!rangeIn(a.firstChannel, a.endChannel, count(kGSceneVertexChannels)))
            return error = failure("vertex animation %u has channels outside their table", i), false;
    }
    for (u32 i = 0; i < count(kGSceneMotions); ++i) {
        const cGSceneMotion& m = *record<cGSceneMotion>(kGSceneMotions, i);
        if (m.name >= nameCount || !rangeIn(m.firstKeyTime, m.endKeyTime, count(kGSceneKeyTimes)) ||
            !rangeIn(m.firstScale, m.endScale, count(kGSceneFloat3s)) ||
            !rangeIn(m.firstRotation, m.endRotation, count(kGSceneFloat4s)) ||
            !rangeIn(m.firstPosition, m.endPosition, count(kGSceneFloat3s)) ||
            !rangeIn(m.firstColor, m.endColor, count(kGSceneFloat4s)) || !rangeIn(m.firstClip, m.endClip, count(kGSceneClips)))
            return error = failure("motion %u has a name or keys outside their tables", i), false;
    }
    for (u32 i = 0; i < count(kGSceneCollisions); ++i) {
        const cGSceneCollision& c = *record<cGSceneCollision>(kGSceneCollisions, i);
        if (c.name >= nameCount || !rangeIn(c.firstVertex, c.endVertex, count(kGSceneFloat3s)) ||
            !rangeIn(c.firstIndex, c.endIndex, count(kGSceneCollisionIndices)))
            return error = failure("collision mesh %u has a name or ranges outside their tables", i), false;
        if (c.shape == kGSceneShapeMesh) {
            const u16* indices = record<u16>(kGSceneCollisionIndices, 0);
            // Collision indices count from the mesh's own first vertex. With vertices 10 to 14 the
            // mesh has four, so the largest valid index is 3. Shapes other than meshes do not get
            // this test.
            for (u32 j = c.firstIndex; j < c.endIndex; ++j)
                if (indices[j] >= c.endVertex - c.firstVertex)
                    return error = failure("collision mesh %u has an index past its vertices", i), false;
        }
    }

    return true;
}

bool cGScene::checkNodes(const Layout& layout, std::string& error) const {
    const u32 nameCount = layout.nameCount();
    const u32 vertexBufferCount = layout.vertexBufferCount(), indexBufferCount = layout.indexBufferCount();
    const std::vector<cGSceneVertexDescriptor>& vertexDescriptors = layout.vertexDescriptors;
    const std::vector<u32>& indexCounts = layout.indexCounts;
    // Tests n indices of a buffer against a limit. The caller must first have checked that the run
    // lies inside the buffer. The indices are read bytewise with loadU16LE() because they still
    // lie in the file's bytes, where alignment is not assured.
    auto indicesBelow = [&](u32 buffer, u32 first, u64 n, u32 limit) {
        for (u64 j = 0; j < n; ++j) {
            if (loadU16LE(layout.indexData[buffer] + (first + j) * 2) >= limit) return false;
        }
        return true;
    };

    for (u32 i = 0; i < count(kGSceneNodes); ++i) {
        const cGSceneNode& n = *record<cGSceneNode>(kGSceneNodes, i);
        if (n.name >= nameCount) return error = failure("node %u has no name", i), false;
        if (!rangeIn(n.firstMaterial, n.endMaterial, count(kGSceneMaterials)) ||
            !rangeIn(n.firstClip, n.endClip, count(kGSceneClips)) ||
            !rangeIn(n.firstKeyTime, n.endKeyTime, count(kGSceneKeyTimes)))
            return error = failure("node %u has materials, clips or key times outside their tables", i), false;
        // The buffer number is tested first, and the short circuit keeps a bad one from indexing
        // the descriptors. The index buffer check below works the same way.
        if (n.vertexBuffer >= vertexBufferCount ||
            !rangeIn(n.firstVertex, n.endVertex, vertexDescriptors[n.vertexBuffer].vertexCount))
            return error = failure("node %u has vertices outside the vertex buffers", i), false;
        if (n.indexBuffer >= indexBufferCount || !rangeIn(n.firstIndex, n.endIndex, indexCounts[n.indexBuffer]))
            return error = failure("node %u has indices outside the index buffers", i), false;
        const u32 vertexCount = n.endVertex - n.firstVertex;
        // Node indices are relative to firstVertex, so they are held against the node's own vertex
        // count and not that of the shared buffer.
        if (!indicesBelow(n.indexBuffer, n.firstIndex, n.endIndex - n.firstIndex, vertexCount))
            return error = failure("node %u has an index past its vertices", i), false;
        for (u32 m = n.firstMaterial; m < n.endMaterial; ++m) {
            const cGSceneMaterial& material = *record<cGSceneMaterial>(kGSceneMaterials, m);
            const u64 indexCount = u64(material.primitiveCount) * 3;
            // A material's triangles are checked against the whole index buffer, not against the
            // node's index range. In a buffer of 300 indices, a start at 290 leaves 10, so 4
            // triangles (12 indices) are refused.
            if (material.startIndex > indexCounts[n.indexBuffer] ||
                indexCount > indexCounts[n.indexBuffer] - material.startIndex ||
                !indicesBelow(n.indexBuffer, material.startIndex, indexCount, vertexCount))
                return error = failure("material %u of node %u draws outside its buffers", m, i), false;
        }
        const u32 keyCount = n.endKeyTime - n.firstKeyTime;
        switch (n.kind) {
            case kGSceneVertexAnimation: {
                if (n.kindIndex >= count(kGSceneVertexAnims))
                    return error = failure("node %u has no vertex animation", i), false;
                const cGSceneVertexAnim& a = *record<cGSceneVertexAnim>(kGSceneVertexAnims, n.kindIndex);
                for (u32 c = a.firstChannel; c < a.endChannel; ++c) {
                    const cGSceneVertexChannel& channel = *record<cGSceneVertexChannel>(kGSceneVertexChannels, c);
                    // Only the two- and three-float channels have their values checked here;
                    // channels of any other type are passed over.
                    if (channel.type != kGSceneChannelFloat2 && channel.type != kGSceneChannelFloat3) continue;
                    const u32 values = channel.type == kGSceneChannelFloat2 ? kGSceneFloat2s : kGSceneFloat3s;
                    // A channel needs one value range per key time of the node: with firstRange 10
                    // and 5 keys it uses ranges 10 to 14. Each of those ranges must hold exactly
                    // one value per vertex of the node.
                    if (channel.firstRange > count(kGSceneValueRanges) ||
                        keyCount > count(kGSceneValueRanges) - channel.firstRange)
                        return error = failure("channel %u of node %u has keys outside their table", c, i), false;
                    for (u32 k = 0; k < keyCount; ++k) {
                        const cGSceneValueRange& v = *record<cGSceneValueRange>(kGSceneValueRanges, channel.firstRange + k);
                        if (!rangeIn(v.first, v.end, count(values)) || v.end - v.first != vertexCount)
                            return error = failure("channel %u of node %u has values that do not fit its vertices", c, i),
                                   false;
                    }
                }
                break;
            }
            case kGSceneFrameAnimation:
                if (n.kindIndex >= count(kGSceneSpriteSheets))
                    return error = failure("node %u has no sprite sheet", i), false;
                break;
            case kGSceneSkinned:
                if (n.kindIndex >= count(kGSceneSkins)) return error = failure("node %u has no skin", i), false;
                break;
            // Other kinds use no table selected by kindIndex here, so their kindIndex is left
            // unchecked.
            default: break;
        }
    }

    return true;
}

// Creates names, textures, buffers and lookup maps from a layout that has passed every check. The
// one failure left is running out of scene ids, after which the constructor's clear() undoes the
// work.
bool cGScene::build(const Layout& layout, std::string& error) {
    const u32 vertexBufferCount = layout.vertexBufferCount(), indexBufferCount = layout.indexBufferCount();
    const std::vector<u32>& indexCounts = layout.indexCounts;
    const std::vector<u32>& strides = layout.strides;
    const char* pool = reinterpret_cast<const char*>(layout.pool.data());
    // The file holds together: build the scene.
    m_names.reserve(layout.nameCount());
    // The string view finds its length from the terminating zero that readHeader() insisted on.
    for (u32 offset : layout.nameOffsets) m_names.push_back(NameId(std::string_view(pool + offset)));
    m_textures.reserve(layout.textureCount());
    for (u32 name : layout.textureNames) {
        cTextureResource* texture = findTexture(m_names[name]);
        // A missing texture still gets its null entry, because materials address this list by
        // position and a gap would shift the ones after it. Each one found holds a reference until
        // clear().
        if (texture) texture->addRef();
        m_textures.push_back(texture);
    }

    const u8* at = layout.raw;
    for (u32 i = 0; i < vertexBufferCount; ++i) {
        const cGSceneVertexDescriptor& d = layout.vertexDescriptors[i];
        auto buffer = std::make_unique<cVertexBuffer>();
        if (d.firstElement != d.endElement)
            buffer->setFormat(d.fvf, layout.elements.data() + d.firstElement, d.endElement - d.firstElement);
        else
            buffer->setFormat(d.fvf, nullptr, 0);
        buffer->resize(d.vertexCount);
        const u64 length = u64(d.vertexCount) * strides[i];
        // The copy runs only when the buffer's own stride equals the one measured from the file;
        // otherwise the byte length would not match the locked memory.
        if (length && buffer->stride() == strides[i]) {
            if (void* target = buffer->lock(0, d.vertexCount)) {
                std::memcpy(target, at, length);
                buffer->unlock();
            }
        }
        // The position advances even when nothing was copied, so the following buffers still start
        // at their own data.
        at += length;
        m_vertexBuffers.push_back(std::move(buffer));
    }
    for (u32 i = 0; i < indexBufferCount; ++i) {
        auto buffer = std::make_unique<cIndexBuffer>();
        buffer->resize(indexCounts[i]);
        if (indexCounts[i]) {
            if (u16* target = buffer->lock(0, indexCounts[i])) {
                std::memcpy(target, at, u64(indexCounts[i]) * 2);
                buffer->unlock();
            }
        }
        at += u64(indexCounts[i]) * 2;
        m_indexBuffers.push_back(std::move(buffer));
    }

    m_id = allocateSceneId(this);
    if (!m_id) return error = "too many graphics scenes are loaded", false;
    // Overwrites the first four bytes of a record with this scene's id, through which the record
    // later finds its owner. The const_cast is allowed because the tables point into the scene's
    // own copy of the data.
    auto stamp = [&](u32 table, u32 i) {
        u8* word = const_cast<u8*>(m_tables[table].begin) + u64(i) * kGSceneRecordSizes[table];
        std::memcpy(word, &m_id, 4);
    };
    for (u32 i = 0; i < count(kGSceneNodes); ++i) {
        stamp(kGSceneNodes, i);
        const cGSceneNode* node = record<cGSceneNode>(kGSceneNodes, i);
        // When two nodes share a name, the later one replaces the earlier in the map. Motions and
        // collisions behave alike.
        m_nodeMap[m_names[node->name]] = node;
    }
    for (u32 i = 0; i < count(kGSceneMotions); ++i) {
        stamp(kGSceneMotions, i);
        const cGSceneMotion* motion = record<cGSceneMotion>(kGSceneMotions, i);
        m_motionMap[m_names[motion->name]] = motion;
    }
    for (u32 i = 0; i < count(kGSceneCollisions); ++i) {
        stamp(kGSceneCollisions, i);
        const cGSceneCollision* collision = record<cGSceneCollision>(kGSceneCollisions, i);
        m_collisionMap[m_names[collision->name]] = collision;
    }
    m_valid = true;
    return true;
}

// Takes no reference; build() adds one for the textures it keeps. A missing texture is only logged
// and does not make the scene invalid.
cTextureResource* cGScene::findTexture(const NameId& name) {
    cTextureResource* texture = cTextureResource::find(name);
    if (!texture) VLOG(kLogNotice, "Texture '%s' not found\n", name.toString().c_str());
    return texture;
}

// The record returned lies in the scene's own storage and is gone after clear(). The same holds
// for motions and collisions.
const cGSceneNode* cGScene::findNode(const NameId& name) const {
    auto it = m_nodeMap.find(name);
    return it == m_nodeMap.end() ? nullptr : it->second;
}

const cGSceneMotion* cGScene::findMotion(const NameId& name) const {
    auto it = m_motionMap.find(name);
    return it == m_motionMap.end() ? nullptr : it->second;
}

const cGSceneCollision* cGScene::findCollision(const NameId& name) const {
    auto it = m_collisionMap.find(name);
    return it == m_collisionMap.end() ? nullptr : it->second;
}

cVertexBuffer* cGScene::vertexBuffer(u32 index) const {
    return index < m_vertexBuffers.size() ? m_vertexBuffers[index].get() : nullptr;
}

cIndexBuffer* cGScene::indexBuffer(u32 index) const {
    return index < m_indexBuffers.size() ? m_indexBuffers[index].get() : nullptr;
}

// ---- Records ---------------------------------------------------------------------------------------------

namespace {
// The first three floats make one corner and the last three the other.
cBox boxOf(const float* b) { return cBox(cVec3(b[0], b[1], b[2]), cVec3(b[3], b[4], b[5])); }
}  // namespace

// Records reach their scene by id and not by pointer, so the answer is null once that scene has
// given up its id.
cGScene* cGSceneNode::scene() const { return cGScene::fromId(sceneRef); }
cGScene* cGSceneMotion::scene() const { return cGScene::fromId(sceneRef); }
cGScene* cGSceneCollision::scene() const { return cGScene::fromId(sceneRef); }

cBox cGSceneNode::boundingBox() const { return boxOf(bounds); }
cBox cGSceneCollision::boundingBox() const { return boxOf(bounds); }

// Null for an empty range as well as for a lost scene. The pointer starts at firstVertex, which is
// the base the collision indices count from.
const cVec3* cGSceneCollision::vertices() const {
    cGScene* owner = scene();
    return owner && endVertex > firstVertex ? owner->record<cVec3>(kGSceneFloat3s, firstVertex) : nullptr;
}

const u16* cGSceneCollision::indices() const {
    cGScene* owner = scene();
    return owner && endIndex > firstIndex ? owner->record<u16>(kGSceneCollisionIndices, firstIndex) : nullptr;
}

cVertexBuffer* cGSceneNode::sharedVertexBuffer() const {
    cGScene* owner = scene();
    return owner ? owner->vertexBuffer(vertexBuffer) : nullptr;
}

// Locks only this node's part of the shared buffer, for example 50 vertices from 100 on for the
// range 100 to 150. An empty range is refused before the buffer is touched, so a null answer for
// that reason needs no unlock.
void* cGSceneNode::lockVertices() const {
    cVertexBuffer* buffer = sharedVertexBuffer();
    if (!buffer || endVertex <= firstVertex) return nullptr;
    return buffer->lock(firstVertex, endVertex - firstVertex);
}

void cGSceneNode::unlockVertices() const {
    if (cVertexBuffer* buffer = sharedVertexBuffer()) buffer->unlock();
}

// The values read here count from the node's firstVertex, matching the pointer that lockVertices()
// gives.
u16* cGSceneNode::lockIndices() const {
    cGScene* owner = scene();
    cIndexBuffer* buffer = owner ? owner->indexBuffer(indexBuffer) : nullptr;
    if (!buffer || endIndex <= firstIndex) return nullptr;
    return buffer->lock(firstIndex, endIndex - firstIndex);
}

void cGSceneNode::unlockIndices() const {
    cGScene* owner = scene();
    if (cIndexBuffer* buffer = owner ? owner->indexBuffer(indexBuffer) : nullptr) buffer->unlock();
}

// Copies as many vertices as both sides have: a target of 80 takes the first 80 of a node's 100.
// It does nothing when the strides differ, as the bytes would then mean something else in the
// target.
void cGSceneNode::copyVerticesTo(cVertexBuffer& target) const {
    cVertexBuffer* source = sharedVertexBuffer();
    if (!source || source->stride() != target.stride()) return;
    const u32 n = std::min(target.count(), vertexCount());
    if (n == 0) return;
    const void* from = lockVertices();
    if (!from) return;
    // If the target cannot be locked, the copy is skipped but the source is still unlocked below.
    if (void* to = target.lock(0, n)) {
        std::memcpy(to, from, size_t(n) * source->stride());
        target.unlock();
    }
    unlockVertices();
}

// The caller owns the new buffer and must delete it. It takes the shared buffer's format, so the
// strides agree for copyVerticesTo(), and it holds only this node's vertices, starting at 0.
cVertexBuffer* cGSceneNode::makeVertexCopy() const {
    cVertexBuffer* source = sharedVertexBuffer();
    if (!source) return nullptr;
    auto* copy = new cVertexBuffer();
    copy->copyFormat(*source);
    copy->resize(vertexCount());
    copyVerticesTo(*copy);
    return copy;
}

// ---- The resource ------------------------------------------------------------------------------------

const NameId& gsceneTypeKey() {
    // Built on first use, so it can be asked for during static initialisation regardless of the
    // order in which source files are initialised.
    static const NameId id("gscene");
    return id;
}

cResourceRegistry& gsceneRegistry() { return cGSceneResource::registry(); }

cGSceneResource* findGSceneResource(const NameId& name) { return cGSceneResource::find(name); }

cGSceneResource::cGSceneResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cGSceneResource>(name, accessor) {}

cGSceneResource::~cGSceneResource() = default;

// Reports success even when the data cannot be read or the scene is damaged; m_scene is then
// simply not replaced. Users of the resource must therefore be ready for it to hold no scene.
bool cGSceneResource::load() {
    cMemoryStream bytes;
    if (!m_accessor || !m_accessor->readAll(bytes)) return true;
    // The scene reads from the stream's current position onwards, so the stream has to be rewound
    // after being filled.
    bytes.seek(0, cStream::kBegin);
    auto scene = std::make_unique<cGScene>(bytes, m_name.toString());
    if (scene->isValid()) m_scene = std::move(scene);
    return true;
}

// Destroying the scene also frees its id and its records, so node, motion and collision pointers
// obtained from it must not be used afterwards.
bool cGSceneResource::unload() {
    m_scene.reset();
    return true;
}

const NameId& cGSceneResource::typeId() const { return gsceneTypeKey(); }

// Ties both the type name and the file extension to the same key, so that either way of asking
// leads to the cGSceneResource creator.
void registerGSceneResourceType(cResourceManager& manager) {
    manager.registerCreator(gsceneTypeKey(), &createResource<cGSceneResource>);
    manager.registerExtension("gscene", gsceneTypeKey());
}

void registerGSceneResourceType() { registerGSceneResourceType(*cResourceManager::instance()); }
