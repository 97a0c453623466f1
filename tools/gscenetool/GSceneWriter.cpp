// cGSceneWriter: the "gscene" file layout; buildGSceneFromText: quads, boxes, sprites, vertex-animated
// waves, skinned ribbons, motions and collision meshes from a small text description.
#include "GSceneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/cByteWriter.h"

// ---- Writer --------------------------------------------------------------------------------------------

void cGSceneWriter::checkRecordSize(u32 table, size_t size) {
    // The range test comes first, so kGSceneRecordSizes is not indexed with a table number past
    // its end. Sizes must match exactly, since the directory stores a record count and no record
    // size.
    if (table >= kGSceneTableCount || size != kGSceneRecordSizes[table])
        throw std::logic_error("gscene record of the wrong size for its table");
}

// Interns text: a repeated name gets its first index back, so equal names share one pool entry and
// can be compared by index. Indices follow the order of first use, which write() keeps in the
// offset list.
u32 cGSceneWriter::name(const std::string& text) {
    auto it = m_nameIndex.find(text);
    if (it != m_nameIndex.end()) return it->second;
    const u32 index = u32(m_names.size());
    m_names.push_back(text);
    m_nameIndex[text] = index;
    return index;
}

// The texture list holds name indices, not strings. A texture already listed keeps its old
// position, which matters to Builder::textures, where one material's positions must run on without
// gaps.
u32 cGSceneWriter::texture(const std::string& textureName) {
    const u32 n = name(textureName);
    for (u32 i = 0; i < m_textures.size(); ++i)
        if (m_textures[i] == n) return i;
    m_textures.push_back(n);
    return u32(m_textures.size() - 1);
}

// With no elements the buffer is described by fvf alone; otherwise a terminator (stream 0xFF)
// closes its declaration, because write() joins the elements of the buffers into one table. stride
// must not be zero: the vertex counts are found by dividing by it.
u32 cGSceneWriter::addVertexBuffer(u32 fvf, const std::vector<sVertexElement>& elements, u32 stride) {
    VertexBuffer buffer;
    buffer.fvf = fvf;
    buffer.stride = stride;
    if (!elements.empty()) {
        buffer.elements = elements;
        buffer.elements.push_back(sVertexElement{0xFF, 0, kDeclUnused, 0, 0, 0});
    }
    m_vertexBuffers.push_back(std::move(buffer));
    return u32(m_vertexBuffers.size() - 1);
}

// vertices must hold n * stride bytes in the buffer's own layout. The result counts vertices, not
// bytes: with stride 32 and 128 bytes stored, the new vertices start at 4. An unknown buffer index
// throws std::out_of_range.
u32 cGSceneWriter::appendVertices(u32 buffer, const void* vertices, u32 n) {
    VertexBuffer& b = m_vertexBuffers.at(buffer);
    const u32 first = u32(b.bytes.size() / b.stride);
    const u8* p = static_cast<const u8*>(vertices);
    b.bytes.insert(b.bytes.end(), p, p + size_t(n) * b.stride);
    return first;
}

u32 cGSceneWriter::vertexCount(u32 buffer) const {
    const VertexBuffer& b = m_vertexBuffers.at(buffer);
    return u32(b.bytes.size() / b.stride);
}

u32 cGSceneWriter::addIndexBuffer() {
    m_indexBuffers.emplace_back();
    return u32(m_indexBuffers.size() - 1);
}

// The indices are stored as given, without adding a vertex offset, so they stay relative to the
// first vertex of their mesh. The result is the position of the first new index within the buffer.
u32 cGSceneWriter::appendIndices(u32 buffer, const std::vector<u16>& indices) {
    std::vector<u16>& b = m_indexBuffers.at(buffer);
    const u32 first = u32(b.size());
    b.insert(b.end(), indices.begin(), indices.end());
    return first;
}

u32 cGSceneWriter::indexCount(u32 buffer) const { return u32(m_indexBuffers.at(buffer).size()); }

// Builds the file front to back and notes in l where each section starts, for a caller that passes
// a layout. Offsets stored in the file are relative to their own section, so the data block and
// the buffer area are built apart and copied in once their sizes are known.
std::vector<u8> cGSceneWriter::write(Layout* layout) const {
    Layout l;
    cByteWriter out;
    out.u32le(0x4E435347u);  // "GSCN": not read by the loader

    std::string pool;
    std::vector<u32> offsets;
    for (const std::string& n : m_names) {
        // The offset is taken before the name is appended. Names "a" and "bc" give the pool a, 0,
        // b, c, 0 and the offsets 0 and 2.
        offsets.push_back(u32(pool.size()));
        pool += n;
        pool += '\0';
    }
    l.poolSizeAt = u32(out.size());
    out.u32le(u32(pool.size()));
    out.bytes(pool.data(), pool.size());
    l.nameCountAt = u32(out.size());
    out.u32le(u32(offsets.size()));
    for (u32 o : offsets) out.u32le(o);
    l.textureCountAt = u32(out.size());
    out.u32le(u32(m_textures.size()));
    for (u32 t : m_textures) out.u32le(t);

    // The data block: tables in order, each at a 4-byte boundary.
    cByteWriter block;
    u32 tableAt[kGSceneTableCount];
    for (u32 k = 0; k < kGSceneTableCount; ++k) {
        // Rounds the size up to a multiple of 4 with zero bytes: 5 becomes 8, and 8 stays 8. This
        // must happen before tableAt[k] is taken, or the directory would point at the padding.
        block.data().resize((block.size() + 3) & ~size_t(3), 0);
        tableAt[k] = u32(block.size());
        block.bytes(m_tables[k].data(), m_tables[k].size());
    }
    block.data().resize((block.size() + 3) & ~size_t(3), 0);

    l.directoryAt = u32(out.size());
    for (u32 k = 0; k < kGSceneTableCount; ++k) {
        // Each directory entry is a byte offset from the start of the data block and a record
        // count. An empty table still gets an entry, so a table's position in the directory is its
        // number.
        out.u32le(tableAt[k]);
        out.u32le(count(k));
    }

    // Buffer area: vertex descriptors, index descriptors, element table, raw data.
    cByteWriter area;
    std::vector<sVertexElement> elements;
    const u32 vertexDescriptorsAt = 0;
    for (const VertexBuffer& b : m_vertexBuffers) {
        // The range covers the buffer's elements and their terminator. A buffer described by fvf
        // adds none, so its range is empty, and the descriptor keeps the fvf in place of
        // kFvfDeclaration.
        const u32 first = u32(elements.size());
        elements.insert(elements.end(), b.elements.begin(), b.elements.end());
        cGSceneVertexDescriptor d{b.elements.empty() ? b.fvf : kFvfDeclaration, first, u32(elements.size()),
                                  u32(b.bytes.size() / b.stride)};
        area.bytes(&d, sizeof(d));
    }
    const u32 indexDescriptorsAt = u32(area.size());
    // An index descriptor is just the number of indices. Neither kind of descriptor holds a data
    // offset, so the raw data below must follow in descriptor order, vertex buffers before index
    // buffers.
    for (const std::vector<u16>& b : m_indexBuffers) area.u32le(u32(b.size()));
    const u32 elementTableAt = u32(area.size());
    area.bytes(elements.data(), elements.size() * sizeof(sVertexElement));
    const u32 rawAt = u32(area.size());
    for (const VertexBuffer& b : m_vertexBuffers) area.bytes(b.bytes.data(), b.bytes.size());
    for (const std::vector<u16>& b : m_indexBuffers) area.bytes(b.data(), b.size() * 2);

    l.bufferDirectoryAt = u32(out.size());
    out.u32le(vertexDescriptorsAt);
    out.u32le(u32(m_vertexBuffers.size()));
    out.u32le(indexDescriptorsAt);
    out.u32le(u32(m_indexBuffers.size()));
    out.u32le(elementTableAt);
    out.u32le(u32(elements.size()));
    l.dataSizeAt = u32(out.size());
    out.u32le(u32(block.size()));
    out.u32le(0);
    l.dataAt = u32(out.size());
    out.bytes(block.data().data(), block.size());
    l.bufferAreaAt = u32(out.size());
    // elementTableAt and rawAt count from the start of the buffer area; adding bufferAreaAt turns
    // them into file positions for the layout.
    l.elementsAt = l.bufferAreaAt + elementTableAt;
    l.rawAt = l.bufferAreaAt + rawAt;
    out.bytes(area.data().data(), area.size());
    if (layout) *layout = l;
    // out.data() names a member of out rather than a local variable, so without std::move the
    // whole file image would be copied on return.
    return std::move(out.data());
}

// The bytes are complete before the file is opened, so an exception from write() leaves an
// existing file untouched. A failed write leaves the stream in a failed state, so the test after
// flush() reports it too.
bool cGSceneWriter::writeFile(const std::string& path) const {
    const std::vector<u8> bytes = write();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file.flush());
}

// Describes StaticVertex field by field; the second number is the byte offset: position at 0,
// normal at 12, texture coordinates at 24. Change the struct, this list and the stride of 32 in
// staticBuffer together.
std::vector<sVertexElement> gsceneToolStaticElements() {
    return {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
            {0, 12, kDeclFloat3, 0, kUsageNormal, 0},
            {0, 24, kDeclFloat2, 0, kUsageTexCoord, 0}};
}

// Describes SkinnedVertex: three weights at 12, four bone bytes at 24, normal at 28, texture
// coordinates at 40, which ends at the stride of 48.
std::vector<sVertexElement> gsceneToolSkinnedElements() {
    return {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
            {0, 12, kDeclFloat3, 0, kUsageBlendWeight, 0},
            {0, 24, kDeclUByte4, 0, kUsageBlendIndices, 0},
            {0, 28, kDeclFloat3, 0, kUsageNormal, 0},
            {0, 40, kDeclFloat2, 0, kUsageTexCoord, 0}};
}

// ---- Description -------------------------------------------------------------------------------------

namespace {

// Copied byte for byte into the vertex buffer, so it must have no padding. The position has to
// stay first: boundsOf and collision() read three floats from the start of a vertex.
struct StaticVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(StaticVertex) == 32);

struct SkinnedVertex {
    float position[3];
    float weights[3];
    u8 bones[4];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(SkinnedVertex) == 48);

// One parsed line of the description. A key given twice keeps its last value, while clip= may be
// repeated and its values stay in order; words without "=" end up in flags.
struct Item {
    std::string kind, name;
    std::map<std::string, std::string> values;
    std::vector<std::string> clips;
    std::vector<std::string> flags;

    bool has(const std::string& key) const { return values.count(key) != 0; }
};

// getline yields no empty part after a final separator, so that part is added by hand: "a,b,"
// gives "a", "b" and "". An empty text gives no parts at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// stof stops at the first character it can't use, so the used count is compared with the length to
// reject "1.5x". An empty part, as in "1,,2", makes stof itself throw.
std::vector<float> numbers(const std::string& text) {
    std::vector<float> out;
    for (const std::string& p : split(text, ',')) {
        size_t used = 0;
        const float v = std::stof(p, &used);
        if (used != p.size()) throw std::invalid_argument("not a number: " + p);
        out.push_back(v);
    }
    return out;
}

// A key that is present must have exactly n numbers; the fallback is returned unchecked. Callers
// pass {} as the fallback for required keys and test for an empty result, which a present key
// can't give as n is at least 1.
std::vector<float> vectorOf(const Item& item, const std::string& key, size_t n, std::vector<float> fallback) {
    if (!item.has(key)) return fallback;
    std::vector<float> v = numbers(item.values.at(key));
    if (v.size() != n) throw std::invalid_argument(key + " needs " + std::to_string(n) + " numbers");
    return v;
}

// Lists of vectors: "x,y,z;x,y,z".
std::vector<std::vector<float>> vectorList(const Item& item, const std::string& key, size_t n) {
    // A missing key gives an empty list, not an error; motion() turns that into an empty range for
    // the channel.
    std::vector<std::vector<float>> out;
    if (!item.has(key)) return out;
    for (const std::string& p : split(item.values.at(key), ';')) {
        std::vector<float> v = numbers(p);
        if (v.size() != n) throw std::invalid_argument(key + " entries need " + std::to_string(n) + " numbers");
        out.push_back(v);
    }
    return out;
}

// stoul accepts a minus sign and wraps, so "-1" becomes a huge number and is caught by the 0xFFFF
// limit. Zero passes; callers that can't use it check for themselves.
u32 integerOf(const Item& item, const std::string& key, u32 fallback) {
    if (!item.has(key)) return fallback;
    const std::string& text = item.values.at(key);
    size_t used = 0;
    const unsigned long v = std::stoul(text, &used);
    if (used != text.size() || v > 0xFFFFu) throw std::invalid_argument(key + " is not a small whole number");
    return u32(v);
}

// Turns items into writer records, one item at a time. Items share the vertex and index buffers,
// which are created on first use, and a record refers to others by half-open index ranges. A range
// is taken by reading a table's count before and after adding, so nothing else may add to that
// table in between.
class Builder {
public:
    explicit Builder(cGSceneWriter& w) : m_w(w) {}

    // Bad input is reported by throwing, and buildGSceneFromText adds the line number. Records
    // added before the throw stay in the writer.
    void build(const Item& item) {
        if (item.kind == "texture") m_w.texture(item.name);
        else if (item.kind == "quad") quad(item);
        else if (item.kind == "box") box(item);
        else if (item.kind == "sprite") sprite(item);
        else if (item.kind == "wave") wave(item);
        else if (item.kind == "skinned") skinned(item);
        else if (item.kind == "motion") motion(item);
        else if (item.kind == "collision") collision(item);
        else throw std::invalid_argument("unknown item kind '" + item.kind + "'");
    }

private:
    // Indices count from the mesh's own first vertex, not from the start of the shared buffer.
    struct Mesh {
        std::vector<StaticVertex> vertices;
        std::vector<u16> indices;
    };

    u32 staticBuffer(bool declared) {
        // slot is a reference to the member, so the new buffer's index is remembered for the next
        // item. Both buffers hold the same 32-byte vertices and differ in how they are described.
        u32& slot = declared ? m_declaredBuffer : m_fvfBuffer;
        if (slot == kNone)
            slot = declared ? m_w.addVertexBuffer(kFvfDeclaration, gsceneToolStaticElements(), 32)
                            : m_w.addVertexBuffer(kGSceneToolStaticFvf, {}, 32);
        return slot;
    }
    u32 indexBuffer() {
        if (m_indexBuffer == kNone) m_indexBuffer = m_w.addIndexBuffer();
        return m_indexBuffer;
    }

    static Mesh quadMesh(float w, float h, const std::vector<float>& at, const std::vector<float>& uv) {
        Mesh m;
        // at is the centre of the quad: w=2 and h=4 at the origin give x from -1 to 1 and y from
        // -2 to 2. uv is left, top, right, bottom, so the upper edge y1 takes uv[1]. The corners
        // run lower left, upper left, upper right, lower right.
        const float x0 = at[0] - w / 2, x1 = at[0] + w / 2, y0 = at[1] - h / 2, y1 = at[1] + h / 2, z = at[2];
        m.vertices = {{{x0, y0, z}, {0, 0, -1}, {uv[0], uv[3]}},
                      {{x0, y1, z}, {0, 0, -1}, {uv[0], uv[1]}},
                      {{x1, y1, z}, {0, 0, -1}, {uv[2], uv[1]}},
                      {{x1, y0, z}, {0, 0, -1}, {uv[2], uv[3]}}};
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }

    // out receives the three minima, then the three maxima. strideFloats is the distance between
    // positions in floats, so one routine serves bare positions and whole vertices.
    static void boundsOf(const float* positions, size_t count, size_t strideFloats, float out[6]) {
        // Starting from the first position, not from zero, keeps the origin out of the box of a
        // mesh that lies away from it. With no positions the box is all zeros.
        for (int i = 0; i < 3; ++i) out[i] = count ? positions[i] : 0.0f, out[i + 3] = count ? positions[i] : 0.0f;
        for (size_t v = 0; v < count; ++v)
            for (int i = 0; i < 3; ++i) {
                const float p = positions[v * strideFloats + i];
                out[i] = std::min(out[i], p);
                out[i + 3] = std::max(out[i + 3], p);
            }
    }

    // Texture list range of the item's textures.
    std::pair<u32, u32> textures(const Item& item) {
        if (!item.has("texture")) return {0, 0};
        std::vector<u32> indices;
        // A known texture returns its old position. If the list is a, b, then "b,c" gives 1, 2 and
        // passes the check below, while "a,c" gives 0, 2 and throws.
        for (const std::string& t : split(item.values.at("texture"), ',')) indices.push_back(m_w.texture(t));
        // A material's textures must be consecutive in the list.
        for (size_t i = 1; i < indices.size(); ++i)
            if (indices[i] != indices[0] + i)
                throw std::invalid_argument("the textures of one material must be new to the list, in order");
        return {indices[0], indices[0] + u32(indices.size())};
    }

    // "walk:0:10:2:stepped" becomes a clip named walk with start 0, end 10, length 2 and the
    // stepped flag. The clips of an item are added back to back, so a first and an end index
    // describe them; without clips the two are equal.
    std::pair<u32, u32> clips(const Item& item) {
        const u32 first = m_w.count(kGSceneClips);
        for (const std::string& text : item.clips) {
            const std::vector<std::string> p = split(text, ':');
            if (p.size() != 4 && !(p.size() == 5 && p[4] == "stepped"))
                throw std::invalid_argument("a clip is name:start:end:length[:stepped]");
            cGSceneClip clip{m_w.name(p[0]), std::stof(p[1]), std::stof(p[2]), std::stof(p[3]),
                             p.size() == 5 ? kGSceneClipStepped : 0u};
            m_w.add(kGSceneClips, clip);
        }
        return {first, m_w.count(kGSceneClips)};
    }

    std::pair<u32, u32> keyTimes(const std::vector<float>& keys) {
        const u32 first = m_w.count(kGSceneKeyTimes);
        for (float k : keys) m_w.add(kGSceneKeyTimes, k);
        return {first, m_w.count(kGSceneKeyTimes)};
    }

    // Adds a node over vertices already in buffer (from firstVertex) and indices relative to them.
    u32 node(const Item& item, u32 buffer, u32 firstVertex, u32 vertexCount, const std::vector<u16>& indices,
             const float bounds[6], u32 kind, u32 kindIndex, std::pair<u32, u32> keys) {
        // Names must be unique because m_nodes maps a name to one node: a repeat would silently
        // redirect a later collision node= to the newer mesh.
        if (m_w.count(kGSceneNodes) && m_nodes.count(item.name)) throw std::invalid_argument("mesh name used twice");
        const u32 ib = indexBuffer();
        const u32 firstIndex = m_w.appendIndices(ib, indices);
        const auto tex = textures(item);
        // The material counts triangles while the node's range counts indices: a quad's six
        // indices make a count of 2. Each node gets exactly one material, which covers its whole
        // index range.
        cGSceneMaterial material{firstIndex, u32(indices.size() / 3), tex.first, tex.second};
        const u32 materialIndex = m_w.add(kGSceneMaterials, material);
        const auto clipRange = clips(item);
        cGSceneNode n{};
        n.name = m_w.name(item.name);
        std::copy(bounds, bounds + 6, n.bounds);
        n.firstMaterial = materialIndex;
        n.endMaterial = materialIndex + 1;
        n.kind = kind;
        n.kindIndex = kindIndex;
        n.firstClip = clipRange.first;
        n.endClip = clipRange.second;
        n.firstKeyTime = keys.first;
        n.endKeyTime = keys.second;
        n.vertexBuffer = buffer;
        n.firstVertex = firstVertex;
        n.endVertex = firstVertex + vertexCount;
        n.indexBuffer = ib;
        n.firstIndex = firstIndex;
        n.endIndex = firstIndex + u32(indices.size());
        // Remembers the node's table index, so that a collision item further down the text can
        // copy its geometry.
        m_nodes[item.name] = m_w.add(kGSceneNodes, n);
        return m_nodes[item.name];
    }

    // kindIndex is the record's position in the table that belongs to kind, such as a sprite sheet
    // or a vertex animation. A plain static mesh has no such record and keeps 0, with an empty key
    // range.
    u32 staticNode(const Item& item, const Mesh& mesh, u32 kind = kGSceneStaticMesh, u32 kindIndex = 0,
                   std::pair<u32, u32> keys = {0, 0}) {
        const u32 buffer = staticBuffer(std::find(item.flags.begin(), item.flags.end(), "decl") != item.flags.end());
        const u32 first = m_w.appendVertices(buffer, mesh.vertices.data(), u32(mesh.vertices.size()));
        float bounds[6];
        // 8 is the size of a StaticVertex in floats (32 / 4).
        boundsOf(mesh.vertices[0].position, mesh.vertices.size(), 8, bounds);
        if (item.has("bounds")) {
            // A box of its own in x and y (what the scene spaces or clips the node by).
            const auto box = vectorOf(item, "bounds", 4, {});
            // The four numbers are minimum x, minimum y, maximum x, maximum y. Entries 2 and 5,
            // the z limits, keep the values found from the mesh.
            bounds[0] = box[0], bounds[1] = box[1], bounds[3] = box[2], bounds[4] = box[3];
        }
        return node(item, buffer, first, u32(mesh.vertices.size()), mesh.indices, bounds, kind, kindIndex, keys);
    }

    void quad(const Item& item) {
        const auto size = vectorOf(item, "size", 2, {});
        if (size.empty()) throw std::invalid_argument("quad needs size=w,h");
        staticNode(item, quadMesh(size[0], size[1], vectorOf(item, "at", 3, {0, 0, 0}),
                                  vectorOf(item, "uv", 4, {0, 0, 1, 1})));
    }

    void box(const Item& item) {
        const auto size = vectorOf(item, "size", 3, {});
        if (size.empty()) throw std::invalid_argument("box needs size=x,y,z");
        const auto at = vectorOf(item, "at", 3, {0, 0, 0});
        Mesh m;
        // Six faces, each with its own four vertices: normal n, axes u and v of the face.
        const float faces[6][9] = {{0, 0, -1, 1, 0, 0, 0, 1, 0},  {0, 0, 1, -1, 0, 0, 0, 1, 0},
                                   {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
                                   {0, 1, 0, 1, 0, 0, 0, 0, 1},   {0, -1, 0, 1, 0, 0, 0, 0, -1}};
        for (const auto& f : faces) {
            // The face's first vertex, added to the quad pattern below: the second face has base 4
            // and so the indices 4, 5, 6, 4, 6, 7.
            const u16 base = u16(m.vertices.size());
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& c : corners) {
                StaticVertex v{};
                for (int i = 0; i < 3; ++i) {
                    // Normal and face axes lie along different coordinate axes, so each component
                    // gets a single term of plus or minus half the size. For the first face and
                    // corner (-1, -1) the sum is (-1, -1, -1), which for size 2,2,2 at the origin
                    // is that very point.
                    v.position[i] = at[i] + size[i] / 2 * (f[i] + c[0] * f[3 + i] + c[1] * f[6 + i]);
                    v.normal[i] = f[i];
                }
                v.uv[0] = (c[0] + 1) / 2;
                // v runs downwards, so the corner with c[1] = 1 gets 0 and the one with -1 gets 1.
                v.uv[1] = (1 - c[1]) / 2;
                m.vertices.push_back(v);
            }
            for (u16 i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(u16(base + i));
        }
        staticNode(item, m);
    }

    void sprite(const Item& item) {
        const auto size = vectorOf(item, "size", 2, {});
        const auto sheet = vectorOf(item, "sheet", 2, {});
        if (size.empty() || sheet.empty() || sheet[0] < 1 || sheet[1] < 1)
            throw std::invalid_argument("sprite needs size=w,h and sheet=columns,rows");
        // A fraction is cut off, and the check above keeps both counts at 1 or more, so the
        // divisions below have no zero divisor. sheet=4,2 gives steps of 0.25 and 0.5 and 8 frames
        // by default; frames= can give another number, for a sheet whose last cells are unused.
        const u32 columns = u32(sheet[0]), rows = u32(sheet[1]);
        const u32 frames = integerOf(item, "frames", columns * rows);
        cGSceneSpriteSheet s{1.0f / float(columns), 1.0f / float(rows), frames, columns};
        const u32 sheetIndex = m_w.add(kGSceneSpriteSheets, s);
        std::vector<float> keys;
        // One key time per frame, at 0, 1, 2 and so on. The quad's own texture coordinates span
        // just the first cell, from 0,0 to one step each way.
        for (u32 f = 0; f < frames; ++f) keys.push_back(float(f));
        staticNode(item, quadMesh(size[0], size[1], vectorOf(item, "at", 3, {0, 0, 0}), {0, 0, s.uStep, s.vStep}),
                   kGSceneFrameAnimation, sheetIndex, keyTimes(keys));
    }

    // A grid of (segments + 1) x 2 vertices whose positions ripple in z from key to key; with scroll,
    // its texture coordinates slide too.
    void wave(const Item& item) {
        const auto size = vectorOf(item, "size", 2, {});
        if (size.empty()) throw std::invalid_argument("wave needs size=w,h");
        const auto at = vectorOf(item, "at", 3, {0, 0, 0});
        // At least one segment, since s below divides by it.
        const u32 segments = std::max<u32>(1, integerOf(item, "segments", 8));
        const auto keys = item.has("keys") ? numbers(item.values.at("keys")) : std::vector<float>{0, 1, 2};
        const float amplitude = vectorOf(item, "amplitude", 1, {size[1] / 8})[0];
        const auto scroll = vectorOf(item, "scroll", 2, {});
        Mesh m;
        for (u32 i = 0; i <= segments; ++i) {
            const float s = float(i) / float(segments);
            for (u32 j = 0; j < 2; ++j)
                m.vertices.push_back({{at[0] + (s - 0.5f) * size[0], at[1] + (float(j) - 0.5f) * size[1], at[2]},
                                      {0, 0, -1},
                                      {s, 1.0f - float(j)}});
        }
        for (u32 i = 0; i < segments; ++i) {
            // Column i holds vertices 2i (lower) and 2i + 1 (upper). For i = 1 the two triangles
            // are 2, 3, 5 and 2, 5, 4.
            const u16 a = u16(2 * i);
            for (u16 k : {0, 1, 3, 0, 3, 2}) m.indices.push_back(u16(a + k));
        }
        // The first channel index is read before a channel is added; endChannel is filled in once
        // the optional texture coordinate channel is in too. Both channels must be added without
        // others between them.
        cGSceneVertexAnim anim{m_w.count(kGSceneVertexChannels), 0};
        // Positions: key k moves vertex v by amplitude * sin(phase) in z.
        cGSceneVertexChannel positions{kGSceneChannelFloat3, kUsagePosition, 0, m_w.count(kGSceneValueRanges), 0};
        for (size_t k = 0; k < keys.size(); ++k) {
            // One range per key, holding one value per mesh vertex in mesh order, so value n of a
            // range belongs to vertex n.
            cGSceneValueRange range{m_w.count(kGSceneFloat3s), 0};
            for (const StaticVertex& v : m.vertices) {
                // Each key shifts the wave by a quarter turn, and one full turn spans the width.
                // At the left edge the second term is -0.5 * 6.2832 = -3.1416, so key 1 has phase
                // -1.5708, sine -1, and z lowered by the full amplitude.
                const float phase = float(k) * 1.5708f + (v.position[0] - at[0]) / size[0] * 6.2832f;
                m_w.add(kGSceneFloat3s, cVec3(v.position[0], v.position[1], v.position[2] + amplitude * std::sin(phase)));
            }
            range.end = m_w.count(kGSceneFloat3s);
            m_w.add(kGSceneValueRanges, range);
        }
        m_w.add(kGSceneVertexChannels, positions);
        if (!scroll.empty()) {
            // Its ranges start where those of the position channel ended, again one per key. The
            // shift grows with the key's number, not its time: scroll=0.5,0 moves u by 1 at key 2.
            cGSceneVertexChannel uv{kGSceneChannelFloat2, kUsageTexCoord, 0, m_w.count(kGSceneValueRanges), 0};
            for (size_t k = 0; k < keys.size(); ++k) {
                cGSceneValueRange range{m_w.count(kGSceneFloat2s), 0};
                for (const StaticVertex& v : m.vertices)
                    m_w.add(kGSceneFloat2s, cVec2(v.uv[0] + scroll[0] * float(k), v.uv[1] + scroll[1] * float(k)));
                range.end = m_w.count(kGSceneFloat2s);
                m_w.add(kGSceneValueRanges, range);
            }
            m_w.add(kGSceneVertexChannels, uv);
        }
        anim.endChannel = m_w.count(kGSceneVertexChannels);
        // The order in which the arguments are evaluated doesn't matter here, as the animation
        // record and the key times go to different tables.
        staticNode(item, m, kGSceneVertexAnimation, m_w.add(kGSceneVertexAnims, anim), keyTimes(keys));
    }

    // A ribbon along +y of `bones` segments, each carried by one bone of a chain of frames; the
    // vertices at inner joints blend the two bones that meet there. Every frame's track turns it about
    // z by the key's angle.
    void skinned(const Item& item) {
        // The fallback of 0 makes a missing bones= fail the range check below.
        const u32 bones = integerOf(item, "bones", 0);
        const auto length = vectorOf(item, "length", 1, {});
        if (bones < 1 || bones > 64 || length.empty())
            throw std::invalid_argument("skinned needs bones=1..64 and length=l");
        const float width = vectorOf(item, "width", 1, {length[0] / 6})[0];
        const auto at = vectorOf(item, "at", 3, {0, 0, 0});
        const auto keys = item.has("keys") ? numbers(item.values.at("keys")) : std::vector<float>{0, 1, 2, 3, 4};
        const auto angles =
            item.has("angles") ? numbers(item.values.at("angles")) : std::vector<float>{0, 20, -20, 35, 0};
        // Each angle becomes one rotation in every bone's track, and the tracks are read against
        // the node's key times, so the two lists must have equal length.
        if (angles.size() != keys.size()) throw std::invalid_argument("angles needs one angle per key");
        const float segment = length[0] / float(bones);

        // Skinned vertices are 48 bytes, so they can't share the static buffers; skinned items
        // share this one.
        if (m_skinnedBuffer == kNone) m_skinnedBuffer = m_w.addVertexBuffer(kFvfDeclaration, gsceneToolSkinnedElements(), 48);
        std::vector<SkinnedVertex> vertices;
        for (u32 i = 0; i <= bones; ++i) {
            for (u32 j = 0; j < 2; ++j) {
                SkinnedVertex v{};
                v.position[0] = at[0] + (float(j) - 0.5f) * width;
                v.position[1] = at[1] + float(i) * segment;
                v.position[2] = at[2];
                const bool joint = i > 0 && i < bones;
                // With bones=3, row 0 follows bone 0, row 1 blends bones 1 and 0 by half each, row
                // 2 blends 2 and 1, and row 3 follows bone 2, since there is no bone 3. An end row
                // repeats its bone in the second slot with weight 0, so the weights of each vertex
                // add up to 1.
                v.bones[0] = u8(i < bones ? i : bones - 1);
                v.bones[1] = u8(joint ? i - 1 : v.bones[0]);
                v.weights[0] = joint ? 0.5f : 1.0f;
                v.weights[1] = joint ? 0.5f : 0.0f;
                v.normal[2] = -1;
                v.uv[0] = float(j);
                v.uv[1] = 1.0f - float(i) / float(bones);
                vertices.push_back(v);
            }
        }
        std::vector<u16> indices;
        // Joins row i to row i + 1, two vertices each: for i = 1 the triangles are 2, 4, 5 and 2,
        // 5, 3.
        for (u32 i = 0; i < bones; ++i)
            for (u16 k : {0, 2, 3, 0, 3, 1}) indices.push_back(u16(2 * i + k));

        // The skeleton: frame i is bone i, child of frame i - 1, one segment above it.
        cGSceneSkin skin{};
        skin.firstBone = m_w.count(kGSceneBones);
        skin.firstRootFrame = m_w.count(kGSceneFrames);
        skin.endRootFrame = skin.firstRootFrame + 1;
        skin.firstTrack = m_w.count(kGSceneSkeletonTracks);
        for (u32 i = 0; i < bones; ++i) {
            const std::string frameName = item.name + "_bone" + std::to_string(i);
            cGSceneFrame frame{};
            frame.name = m_w.name(frameName);
            // The bone number counts from the skin's firstBone, whereas the child range below uses
            // positions in the whole frame table.
            frame.bone = i;
            frame.scale[0] = frame.scale[1] = frame.scale[2] = 1;
            frame.rotation[3] = 1;
            // Positions are relative to the parent: the root frame carries the item's place, and
            // each later frame is one segment further along y.
            frame.position[0] = i == 0 ? at[0] : 0;
            frame.position[1] = i == 0 ? at[1] : segment;
            frame.position[2] = i == 0 ? at[2] : 0;
            const u32 index = m_w.count(kGSceneFrames);
            // The next frame will be added directly after this one, so its index is known in
            // advance. The last frame has the empty range 0, 0.
            frame.firstChild = i + 1 < bones ? index + 1 : 0;
            frame.endChild = i + 1 < bones ? index + 2 : 0;
            m_w.add(kGSceneFrames, frame);

            cGSceneBone bone{};
            bone.name = frame.name;
            // offset is a 4x4 matrix with its diagonal at 0, 5, 10, 15 and the translation at 12
            // to 14. It undoes the frame's unrotated place in the chain: for length 4, two bones
            // and at 0,0,0, frame 1 stands at y = 2 and its offset holds -2. With angle 0 the
            // vertices therefore stay where they were built.
            for (int r = 0; r < 4; ++r) bone.offset[r * 5] = 1;
            bone.offset[12] = -at[0];
            bone.offset[13] = -(at[1] + float(i) * segment);
            bone.offset[14] = -at[2];
            m_w.add(kGSceneBones, bone);

            cGSceneSkeletonTrack track{};
            // Frame, bone and track carry the same name index; the track names its frame this way
            // instead of by position.
            track.frameName = frame.name;
            track.firstRotation = m_w.count(kGSceneFloat4s);
            for (float degrees : angles) {
                // A quaternion holds the half angle, hence 360 and not 180. 20 degrees gives half
                // = 0.1745 and the rotation (0, 0, 0.1736, 0.9848).
                const float half = degrees * 3.14159265f / 360.0f;
                m_w.add(kGSceneFloat4s, cVec4(0, 0, std::sin(half), std::cos(half)));
            }
            track.endRotation = m_w.count(kGSceneFloat4s);
            m_w.add(kGSceneSkeletonTracks, track);
        }
        skin.endBone = m_w.count(kGSceneBones);
        skin.endTrack = m_w.count(kGSceneSkeletonTracks);
        const u32 skinIndex = m_w.add(kGSceneSkins, skin);

        const u32 first = m_w.appendVertices(m_skinnedBuffer, vertices.data(), u32(vertices.size()));
        float bounds[6];
        // Here the stride is 48 / 4 = 12 floats, with the four bone bytes counted as one.
        boundsOf(vertices[0].position, vertices.size(), sizeof(SkinnedVertex) / 4, bounds);
        node(item, m_skinnedBuffer, first, u32(vertices.size()), indices, bounds, kGSceneSkinned, skinIndex,
             keyTimes(keys));
    }

    // A motion has no mesh of its own: it gets a name, key times, up to four channels and clips.
    // Just keys= is required; a channel that isn't given has an empty range.
    void motion(const Item& item) {
        if (!item.has("keys")) throw std::invalid_argument("motion needs keys=t0,t1,...");
        cGSceneMotion m{};
        m.name = m_w.name(item.name);
        const auto keys = keyTimes(numbers(item.values.at("keys")));
        m.firstKeyTime = keys.first, m.endKeyTime = keys.second;
        // shift is added to every component of a three-float key.
        auto channel = [&](const char* key, size_t n, u32 table, u32& first, u32& end, float shift) {
            // first and end refer to fields of m, so the range is written straight into the motion
            // record.
            first = m_w.count(table);
            for (const auto& v : vectorList(item, key, n)) {
                if (n == 3) m_w.add(table, cVec3(v[0] + shift, v[1] + shift, v[2] + shift));
                else m_w.add(table, cVec4(v[0], v[1], v[2], v[3]));
            }
            end = m_w.count(table);
        };
        // The runtime adds scale keys to the object's own scale: the file holds each written scale's
        // offset from 1, so "scale=1,1,1" keeps an unscaled object as it is.
        channel("scale", 3, kGSceneFloat3s, m.firstScale, m.endScale, -1.0f);
        // Rotation and colour share one table, and scale and position another. Their ranges don't
        // mix because each call adds a whole channel before the next begins.
        channel("rotation", 4, kGSceneFloat4s, m.firstRotation, m.endRotation, 0.0f);
        channel("position", 3, kGSceneFloat3s, m.firstPosition, m.endPosition, 0.0f);
        channel("color", 4, kGSceneFloat4s, m.firstColor, m.endColor, 0.0f);
        const auto clipRange = clips(item);
        m.firstClip = clipRange.first, m.endClip = clipRange.second;
        m_w.add(kGSceneMotions, m);
    }

    // The shape comes from quad=, box= or node=, tried in that order, so the first one present
    // wins. quad= and node= give a triangle mesh, box= fills in just the bounds.
    void collision(const Item& item) {
        cGSceneCollision c{};
        c.name = m_w.name(item.name);
        const auto at = vectorOf(item, "at", 3, {0, 0, 0});
        std::vector<cVec3> positions;
        std::vector<u16> indices;
        if (item.has("quad")) {
            const auto size = vectorOf(item, "quad", 2, {});
            const Mesh m = quadMesh(size[0], size[1], at, {0, 0, 1, 1});
            for (const StaticVertex& v : m.vertices) positions.emplace_back(v.position[0], v.position[1], v.position[2]);
            indices = m.indices;
        } else if (item.has("box")) {
            const auto size = vectorOf(item, "box", 3, {});
            // positions stays empty here, so the mesh part below is skipped and shape keeps its
            // zeroed value. A size of 4 at 1 gives limits of -1 and 3.
            for (int i = 0; i < 3; ++i) c.bounds[i] = at[i] - size[i] / 2, c.bounds[i + 3] = at[i] + size[i] / 2;
        } else if (item.has("node")) {
            auto it = m_nodes.find(item.values.at("node"));
            if (it == m_nodes.end()) throw std::invalid_argument("collision node= names no mesh defined before it");
            const cGSceneNode& n = m_w.at<cGSceneNode>(kGSceneNodes, it->second);
            const std::vector<u8>& bytes = m_w.vertexBytes(n.vertexBuffer);
            const u32 stride = m_w.stride(n.vertexBuffer);
            // Works for static and skinned nodes alike: the stride comes from the node's buffer,
            // and both vertex layouts begin with the position. The collision gets a copy of the
            // vertices as they were stored, without animation.
            for (u32 v = n.firstVertex; v < n.endVertex; ++v) {
                float p[3];
                std::memcpy(p, bytes.data() + size_t(v) * stride, sizeof(p));
                positions.emplace_back(p[0], p[1], p[2]);
            }
            const std::vector<u16>& all = m_w.indices(n.indexBuffer);
            // Node indices are relative to the node's first vertex, and the positions above were
            // copied from that vertex on, so they fit without adjustment. A node at vertices 100
            // to 103 still has indices from 0 to 3.
            indices.assign(all.begin() + n.firstIndex, all.begin() + n.endIndex);
        } else {
            throw std::invalid_argument("collision needs quad=, box= or node=");
        }
        if (!positions.empty()) {
            c.shape = kGSceneShapeMesh;
            boundsOf(&positions[0].x, positions.size(), 3, c.bounds);
            // The positions join the float3 table that motions and waves use too; the range marks
            // which of them belong to this shape.
            c.firstVertex = m_w.count(kGSceneFloat3s);
            for (const cVec3& p : positions) m_w.add(kGSceneFloat3s, p);
            c.endVertex = m_w.count(kGSceneFloat3s);
            c.firstIndex = m_w.count(kGSceneCollisionIndices);
            for (u16 i : indices) m_w.add(kGSceneCollisionIndices, i);
            c.endIndex = m_w.count(kGSceneCollisionIndices);
        }
        m_w.add(kGSceneCollisions, c);
    }

    // Marks a buffer that has not been created yet; 0 can't serve, as it is a valid buffer index.
    static constexpr u32 kNone = 0xFFFFFFFFu;
    // Held by reference, so the writer must outlive the Builder.
    cGSceneWriter& m_w;
    u32 m_fvfBuffer = kNone, m_declaredBuffer = kNone, m_skinnedBuffer = kNone, m_indexBuffer = kNone;
    // Node table index by mesh name, for the nodes this Builder has added.
    std::map<std::string, u32> m_nodes;
};

}  // namespace

// Reads one item per line and stops at the first bad one, with its line number in error. The items
// before it, and whatever the bad one had added, remain in writer, so a caller should not write
// the file after false. On success error is left as it was.
bool buildGSceneFromText(const std::string& text, cGSceneWriter& writer, std::string& error) {
    Builder builder(writer);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A "#" starts a comment wherever it stands, even inside a value, so names can't contain
        // one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Item item;
        // Blank and comment lines are skipped after number was raised, so the reported line still
        // matches the text.
        if (!(words >> item.kind)) continue;
        try {
            if (!(words >> item.name)) throw std::invalid_argument("item without a name");
            std::string word;
            while (words >> word) {
                // The split is at the first "=", so a value may contain more of them but no
                // spaces. In "quad q size=2,1 decl clip=idle:0:2:1", size goes to values, decl to
                // flags and the rest after "clip=" to clips.
                const size_t eq = word.find('=');
                if (eq == std::string::npos) item.flags.push_back(word);
                else if (word.compare(0, eq, "clip") == 0) item.clips.push_back(word.substr(eq + 1));
                else item.values[word.substr(0, eq)] = word.substr(eq + 1);
            }
            builder.build(item);
        } catch (const std::exception& e) {
            error = "line " + std::to_string(number) + ": " + e.what();
            return false;
        }
    }
    return true;
}
