// Scene description forms: the XML reader, and the bounds-checked binary reader and its writer.
#include "scene/SceneDescriptionCodec.h"

#include <cstring>
#include <map>
#include <unordered_map>

#include "core/Values.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"

// ---- SceneNodeDesc ---------------------------------------------------------------------------

namespace {
// Turns scene descriptions into trees of SceneNodeDesc from XML or from a compact binary form, and
// writes that binary form. The binary form holds shared tables of names, texts and resource pairs,
// then property lists, then fixed-size node records that refer to them by index or by half-open
// range. The writer fills every table in memory before it puts out a byte. The reader loads and
// checks the tables first, then builds nodes recursively from record 0, charging what it builds
// against a limit. Floats are compared by their bits here, so 0.0 and -0.0 differ while identical
// NaNs match.
bool sameFloats(const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * sizeof(float)) == 0; }
}  // namespace

// Lists must match in order as well as in content. Speeds are walked by hand because the pair's
// own == would compare the floats by value instead of by bits; children recurse through this same
// operator.
bool operator==(const SceneNodeDesc& a, const SceneNodeDesc& b) {
    if (a.name != b.name || a.type != b.type || a.marker != b.marker || a.flags != b.flags) return false;
    if (!sameFloats(a.local.data(), b.local.data(), 16) || !sameFloats(a.color, b.color, 4)) return false;
    if (a.resources != b.resources || a.loops != b.loops || a.texts != b.texts) return false;
    if (a.speeds.size() != b.speeds.size()) return false;
    for (size_t i = 0; i < a.speeds.size(); ++i) {
        if (a.speeds[i].first != b.speeds[i].first || !sameFloats(&a.speeds[i].second, &b.speeds[i].second, 1))
            return false;
    }
    return a.children == b.children;
}

size_t SceneNodeDesc::countNodes() const {
    size_t n = 1;
    for (const SceneNodeDesc& child : children) n += child.countNodes();
    return n;
}

// Each node adds its own sizeof, so a parent counts its children only through their footprints. A
// leaf with a single text of 10 characters and no other property gives sizeof(SceneNodeDesc) +
// sizeof(texts[0]) + 10. The binary reader's charges add up the same terms, so a field that owns
// more memory must be added in both places.
size_t SceneNodeDesc::footprint() const {
    size_t bytes = sizeof(SceneNodeDesc) + resources.size() * sizeof(resources[0]) + speeds.size() * sizeof(speeds[0]) +
                   loops.size() * sizeof(loops[0]) + texts.size() * sizeof(texts[0]);
    for (const auto& text : texts) bytes += text.second.size();
    for (const SceneNodeDesc& child : children) bytes += child.footprint();
    return bytes;
}

namespace scenecodec {

// ---- XML form --------------------------------------------------------------------------------

namespace {

struct XmlKeys {
    NameId name{"name"}, local{"local"}, color{"color"}, marker{"marker"}, visible{"visible"}, enabled{"enabled"};
    NameId effect{"effect"}, model{"model"}, collision{"collision"}, motion{"motion"};
    NameId animation{"animation"}, speed{"speed"}, loop{"loop"};
};

// Built on the first call instead of during static initialisation; the language makes sure that it
// is constructed once even when threads race to it.
const XmlKeys& xmlKeys() {
    static const XmlKeys keys;
    return keys;
}

// Reads up to count blank-separated decimals into out; values that are not there keep out's values.
void scanFloats(const std::string& text, float* const* out, size_t count) {
    std::string_view rest(text);
    for (size_t i = 0; i < count; ++i) {
        float value = 0.0f;
        const size_t used = scanFloat(rest, value);
        // The first piece that is not a number ends the scan: "1 2 x 4" sets two values and the 4
        // is not reached.
        if (used == 0) return;
        *out[i] = value;
        rest.remove_prefix(used);
    }
}

// Speed and loop go to separate lists of the node, both keyed by the animation's name. A missing
// or empty attribute adds no entry, which is not the same as an entry of 0.
void readXmlAnimation(const cXmlNode& element, SceneNodeDesc& node) {
    const XmlKeys& keys = xmlKeys();
    NameId animation;
    if (const cXmlNode* a = element.findAttribute(keys.name)) animation = NameId(a->value);
    const cXmlNode* speed = element.findAttribute(keys.speed);
    if (speed && !speed->value.empty()) {
        float value = 0.0f;
        scanFloat(speed->value, value);
        node.speeds.emplace_back(animation, value);
    }
    const cXmlNode* loop = element.findAttribute(keys.loop);
    if (loop && !loop->value.empty()) node.loops.emplace_back(animation, parseBool(loop->value));
}

// depth is the level of node itself, with the root at 0. Attributes are taken in document order,
// and repeated resource or text attributes each add an entry.
void readXmlNode(const cXmlNode& element, SceneNodeDesc& node, u32 depth) {
    const XmlKeys& keys = xmlKeys();
    node.type = element.tag;
    bool markerIsName = false;
    for (const cXmlNode* a = element.firstAttribute; a; a = a->next) {
        const NameId key = a->tag;
        if (key == keys.name) {
            node.name = NameId(a->value);
        } else if (key == keys.local) {
            cMatrix& m = node.local;
            // Twelve numbers fill the first three columns row by row: the fifth (index 4) lands in
            // m[1][1], and the last three in row 3, the translation.
            float* cells[12];
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 3; ++col) cells[row * 3 + col] = &m.m[row][col];
            }
            scanFloats(a->value, cells, 12);
            // The fourth column is not part of the text, so it is set here whatever was scanned,
            // which keeps the matrix affine even when the list is short.
            m.m[0][3] = 0.0f;
            m.m[1][3] = 0.0f;
            m.m[2][3] = 0.0f;
            m.m[3][3] = 1.0f;
        } else if (key == keys.color) {
            float* cells[4] = {&node.color[0], &node.color[1], &node.color[2], &node.color[3]};
            scanFloats(a->value, cells, 4);
        } else if (key == keys.marker) {
            // "*" stands for the node's own name. It is only noted here because the name attribute
            // may come later in the element; the marker is filled in after the loop.
            markerIsName = a->value == "*";
            if (!markerIsName) node.marker = NameId(a->value);
        } else if (key == keys.visible) {
            // The attribute can only clear its flag; a true value leaves the flag as the new node
            // had it.
            if (!parseBool(a->value)) node.flags &= ~SceneNodeDesc::kVisible;
        } else if (key == keys.enabled) {
            if (!parseBool(a->value)) node.flags &= ~SceneNodeDesc::kEnabled;
        } else if (key == keys.effect || key == keys.model || key == keys.collision || key == keys.motion) {
            node.resources.emplace_back(key, NamePair(a->value));
        } else {
            // An attribute with an unlisted key is kept as a text property instead of being
            // dropped.
            node.texts.emplace_back(key, a->value);
        }
    }
    if (markerIsName) node.marker = node.name;

    for (const cXmlNode* child = element.firstChild; child; child = child->next) {
        // An animation element describes its parent and makes no child node, so it is handled
        // before the depth check.
        if (child->tag == keys.animation) {
            readXmlAnimation(*child, node);
            continue;
        }
        // Only the subtree that is too deep is dropped, and its siblings and the rest of the
        // document are still read. The writer and the binary reader use the same limit, so a tree
        // read into an empty root is never too deep for them.
        if (depth + 1 > kMaxDepth) {
            VLOG(kLogNotice, "Scene description nested deeper than %u levels; node %s skipped\n", kMaxDepth,
                 child->tag.toString().c_str());
            continue;
        }
        // The reference from back() stays valid during the call, because the recursion grows the
        // child's own lists and not this one.
        node.children.emplace_back();
        readXmlNode(*child, node.children.back(), depth + 1);
    }
}

}  // namespace

// Appends to root's children and leaves its other fields alone; the container's own attributes are
// not read. The children start at depth 1 because root counts as level 0.
void readXml(const cXmlNode& container, SceneNodeDesc& root) {
    for (const cXmlNode* child = container.firstChild; child; child = child->next) {
        root.children.emplace_back();
        readXmlNode(*child, root.children.back(), 1);
    }
}

// ---- Binary form: writer ---------------------------------------------------------------------

namespace {

// Works in two passes: fill() walks the tree and collects the tables, then write() puts them out
// in one block. The tables are not cleared between calls, so each write needs a fresh writer.
class cBinaryWriter {
public:
    bool write(const SceneNodeDesc& root, cStream& out) {
        m_empty = NameId("");
        // Reserves record 0 for the root, since fill() stores into a slot that already exists and
        // the reader starts building there.
        m_records.emplace_back();
        if (!fill(root, 0, 0)) return false;

        // The size is worked out before anything is allocated, so a tree too large for 32-bit
        // sizes is refused early.
        const u64 estimate = estimateSize();
        if (estimate > 0xFFFFFFFFull) return false;
        cByteWriter bytes;
        bytes.reserve(size_t(estimate));
        // The order of the sections is part of the format. The reader checks each index against
        // tables it has already loaded, so names must come before pairs, and pairs before
        // assignments.
        bytes.u32le(static_cast<u32>(m_names.size()));
        for (const NameId& n : m_names) bytes.string(n.toString());
        bytes.u32le(static_cast<u32>(m_texts.size()));
        for (const std::string* t : m_texts) bytes.string(*t);
        putPairs(bytes, m_pairs);
        putPairs(bytes, m_assignments);
        bytes.u32le(static_cast<u32>(m_speeds.size()));
        for (const auto& [name, value] : m_speeds) bytes.u32le(name).floatle(value);
        putPairs(bytes, m_loops);
        putPairs(bytes, m_textProps);
        bytes.u32le(static_cast<u32>(m_records.size()));
        for (const Record& r : m_records) bytes.bytes(r.bytes, kRecordSize);
        if (bytes.size() > 0xFFFFFFFFull) return false;
        const u32 size = static_cast<u32>(bytes.size());
        return out.write(bytes.data().data(), size) == size;
    }

private:
    // Holds a record already in its little-endian file layout. The offsets used in fill() run up
    // to 132 + 4 bytes and must agree with those in buildNode().
    struct Record {
        u8 bytes[kRecordSize];
    };

    static void putPairs(cByteWriter& out, const std::vector<std::pair<u32, u32>>& list) {
        out.u32le(static_cast<u32>(list.size()));
        for (const auto& [a, b] : list) out.u32le(a).u32le(b);
    }
    static void store(Record& r, u32 offset, u32 v) { storeU32LE(r.bytes + offset, v); }
    static void storeFloat(Record& r, u32 offset, float f) { storeFloatLE(r.bytes + offset, f); }

    u64 estimateSize() const {
        // The 32 covers the eight u32 counts that open the sections. A lone root without
        // properties, whose name, type and marker are all invalid, gives 32 + kRecordSize + 4, the
        // last 4 being the length of the one shared empty name.
        u64 size = 32 + u64(m_records.size()) * kRecordSize + 8 * (m_pairs.size() + m_assignments.size() +
                                                               m_speeds.size() + m_loops.size() + m_textProps.size());
        for (const NameId& n : m_names) size += 4 + n.toString().size();
        for (const std::string* t : m_texts) size += 4 + t->size();
        return size;
    }

    // Gives each distinct name one index, in order of first use: "a", "b", "a" yield 0, 1, 0. The
    // table's size before the insertion is the index that a new entry will get.
    u32 nameIndex(NameId id) {
        if (!id.isValid()) id = m_empty;  // "no name" has no text of its own
        auto [it, added] = m_nameIndex.try_emplace(id.value(), static_cast<u32>(m_names.size()));
        if (added) m_names.push_back(id);
        return it->second;
    }
    u32 textIndex(const std::string& text) {
        auto [it, added] = m_textIndex.try_emplace(text, static_cast<u32>(m_texts.size()));
        // Points at the map's own key instead of copying the text. Keys of an unordered_map stay
        // where they are when it rehashes, so the pointers last as long as the map.
        if (added) m_texts.push_back(&it->first);
        return it->second;
    }
    // Nodes that use the same resource share one pair, while each keeps an assignment of its own.
    u32 pairIndex(u32 resource, u32 part) {
        auto [it, added] = m_pairIndex.try_emplace({resource, part}, static_cast<u32>(m_pairs.size()));
        if (added) m_pairs.emplace_back(resource, part);
        return it->second;
    }

    // Stores node in the record slot at, then its descendants. The slot is passed as an index
    // because m_records may move in memory as it grows.
    bool fill(const SceneNodeDesc& node, size_t at, u32 depth) {
        if (depth > kMaxDepth || m_records.size() > 0x7FFFFFFF) return false;
        Record r{};
        store(r, 0, nameIndex(node.name));
        store(r, 4, nameIndex(node.type));
        store(r, 8, nameIndex(node.marker));
        for (int i = 0; i < 16; ++i) storeFloat(r, 12 + 4 * i, node.local.data()[i]);
        for (int i = 0; i < 4; ++i) storeFloat(r, 76 + 4 * i, node.color[i]);
        store(r, 92, node.flags);

        // Each property list is stored as the table size before and after its entries are added.
        // With 5 assignments present, a node with two resources stores 5 and 7; a node with none
        // stores the same number twice.
        store(r, 96, static_cast<u32>(m_assignments.size()));
        for (const auto& [key, ref] : node.resources) {
            const u32 k = nameIndex(key);
            const u32 res = nameIndex(ref.first);
            const u32 part = nameIndex(ref.second);
            m_assignments.emplace_back(k, pairIndex(res, part));
        }
        store(r, 100, static_cast<u32>(m_assignments.size()));
        store(r, 104, static_cast<u32>(m_speeds.size()));
        for (const auto& [name, value] : node.speeds) m_speeds.emplace_back(nameIndex(name), value);
        store(r, 108, static_cast<u32>(m_speeds.size()));
        store(r, 112, static_cast<u32>(m_loops.size()));
        for (const auto& [name, loop] : node.loops) m_loops.emplace_back(nameIndex(name), loop ? 1u : 0u);
        store(r, 116, static_cast<u32>(m_loops.size()));
        store(r, 120, static_cast<u32>(m_textProps.size()));
        for (const auto& [key, text] : node.texts) {
            const u32 k = nameIndex(key);
            m_textProps.emplace_back(k, textIndex(text));
        }
        store(r, 124, static_cast<u32>(m_textProps.size()));

        // All children get neighbouring slots before any of them is filled, so grandchildren land
        // behind the whole block. A root with two children stores 1 and 3; if the first child has
        // three children they take 3 to 5, and the second child's begin at 6. The reader relies on
        // children lying after their parent.
        const size_t first = m_records.size();
        store(r, 128, static_cast<u32>(first));
        store(r, 132, static_cast<u32>(first + node.children.size()));
        m_records[at] = r;
        m_records.resize(first + node.children.size());
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (!fill(node.children[i], first + i, depth + 1)) return false;
        }
        return true;
    }

    NameId m_empty;
    std::vector<NameId> m_names;
    std::unordered_map<u32, u32> m_nameIndex;
    std::vector<const std::string*> m_texts;
    std::unordered_map<std::string, u32> m_textIndex;
    std::vector<std::pair<u32, u32>> m_pairs;
    std::map<std::pair<u32, u32>, u32> m_pairIndex;
    std::vector<std::pair<u32, u32>> m_assignments;
    std::vector<std::pair<u32, float>> m_speeds;
    std::vector<std::pair<u32, u32>> m_loops;
    std::vector<std::pair<u32, u32>> m_textProps;
    std::vector<Record> m_records;
};

}  // namespace

bool writeBinary(const SceneNodeDesc& root, cStream& out) {
    cBinaryWriter writer;
    return writer.write(root, out);
}

// ---- Binary form: reader ---------------------------------------------------------------------

namespace {

// Loads the tables, then builds the tree from them. The object keeps its position and totals, so
// it serves one read.
class cBinaryReader {
public:
    cBinaryReader(const u8* data, size_t size) : m_in(data, size) {}

    bool read(SceneNodeDesc& root) {
        if (readAll(root)) return true;
        // Passing the build limit is logged with the limit and the input size, since the failure
        // text alone would not tell how far the input could go.
        if (m_overLimit) {
            VLOG(kLogNotice, "Scene description rejected: %s (at most %llu bytes from %zu)\n", m_in.failure(),
                 static_cast<unsigned long long>(m_limit), m_in.size());
        } else {
            VLOG(kLogNotice, "Scene description rejected: %s\n", m_in.failure());
        }
        return false;
    }

private:
    static constexpr size_t kAny = ~size_t(0);

    bool readAll(SceneNodeDesc& root) {
        u32 count = 0;
        // 1. names
        if (!m_in.readCount(count, 4, "name table")) return false;
        m_names.reserve(count);
        for (u32 i = 0; i < count; ++i) {
            std::string_view text;
            if (!m_in.readString(text, "name table")) return false;
            m_names.emplace_back(text);
        }
        // 2. texts
        if (!m_in.readCount(count, 4, "text table")) return false;
        m_texts.reserve(count);
        for (u32 i = 0; i < count; ++i) {
            std::string_view text;
            if (!m_in.readString(text, "text table")) return false;
            m_texts.emplace_back(text);
        }
        // 3. resource pairs, each naming two names
        if (!readPairs(m_pairs, "resource pairs", m_names.size(), m_names.size())) return false;
        // 4. assignments {key name, pair}
        if (!readPairs(m_assignments, "resource assignments", m_names.size(), m_pairs.size())) return false;
        // 5. speeds {name, float}: the float is taken as raw bits
        if (!readPairs(m_speeds, "animation speeds", m_names.size(), kAny)) return false;
        // 6. loops {name, flag}: any non-zero flag is a loop
        if (!readPairs(m_loops, "animation loops", m_names.size(), kAny)) return false;
        // 7. text properties {key name, text}
        if (!readPairs(m_textProps, "text properties", m_names.size(), m_texts.size())) return false;
        // 8. node records
        if (!m_in.readCount(count, kRecordSize, "node records")) return false;
        if (count == 0) return m_in.fail("no root record");
        // The records are decoded straight from the input, so the caller's bytes must stay in
        // place until the read ends.
        m_records = m_in.here();
        m_recordCount = count;
        m_claimed.assign(count, false);
        m_claimed[0] = true;

        // Records, properties and texts are shared through indices and ranges: what is built from
        // them is charged against the limit before it is made.
        m_limit = buildLimit(m_in.size());
        if (!charge(sizeof(SceneNodeDesc))) return false;
        // Built aside and moved over at the end, so a rejected description leaves the caller's
        // root unchanged.
        SceneNodeDesc built;
        if (!buildNode(0, built, 0)) return false;
        root = std::move(built);
        return true;
    }

    // Pairs of u32; each value must lie below its limit (kAny: any value).
    bool readPairs(std::vector<std::pair<u32, u32>>& list, const char* section, size_t firstLimit,
                   size_t secondLimit) {
        u32 count = 0;
        if (!m_in.readCount(count, 8, section)) return false;
        list.resize(count);
        for (u32 i = 0; i < count; ++i) {
            u32 a = 0, b = 0;
            m_in.readU32(a, section);
            m_in.readU32(b, section);
            // This check lets buildNode() index the tables without testing again. With 3 names and
            // 2 pairs, the assignment {2, 1} passes and {2, 2} fails.
            if (a >= firstLimit || b >= secondLimit) return m_in.fail(section);
            list[i] = {a, b};
        }
        return true;
    }
    // The three names in a node record do not pass through readPairs(), so their indices are
    // checked here.
    bool name(u32 index, NameId& out) {
        if (index >= m_names.size()) return m_in.fail("name index out of range");
        out = m_names[index];
        return true;
    }
    // A range [first, end) inside a table of size entries.
    static bool range(u32 first, u32 end, size_t size) { return first <= end && end <= size; }
    // Counts bytes about to be built; false (and the failure) once the total passes the limit.
    bool charge(u64 bytes) {
        // m_built never exceeds m_limit, so the subtraction cannot wrap, whereas adding bytes
        // first could. With a limit of 1000 and 900 built, 100 more passes and 101 fails.
        if (bytes <= m_limit - m_built) {
            m_built += bytes;
            return true;
        }
        m_overLimit = true;
        return m_in.fail("builds more than its size allows");
    }
    // count entries of entrySize bytes each (count fits in 32 bits, so the product cannot overflow).
    bool chargeEntries(u32 count, size_t entrySize) { return charge(u64(count) * entrySize); }

    // The caller has already checked that index lies in the table, claimed it and charged for the
    // node. Each list below is then range-checked, charged and only then reserved.
    bool buildNode(u32 index, SceneNodeDesc& node, u32 depth) {
        const u8* r = m_records + size_t(index) * kRecordSize;
        if (!name(loadU32LE(r), node.name) || !name(loadU32LE(r + 4), node.type) ||
            !name(loadU32LE(r + 8), node.marker))
            return false;
        for (int i = 0; i < 16; ++i) node.local.data()[i] = loadFloatLE(r + 12 + 4 * i);
        for (int i = 0; i < 4; ++i) node.color[i] = loadFloatLE(r + 76 + 4 * i);
        node.flags = loadU32LE(r + 92);

        u32 first = loadU32LE(r + 96), end = loadU32LE(r + 100);
        if (!range(first, end, m_assignments.size())) return m_in.fail("resource assignment range");
        // Ranges of different nodes may overlap, so the table's size does not bound the total;
        // charging before the reserve does.
        if (!chargeEntries(end - first, sizeof(node.resources[0]))) return false;
        node.resources.reserve(end - first);
        for (u32 i = first; i < end; ++i) {
            const auto& [key, pair] = m_assignments[i];
            node.resources.emplace_back(m_names[key], NamePair(m_names[m_pairs[pair].first], m_names[m_pairs[pair].second]));
        }
        first = loadU32LE(r + 104), end = loadU32LE(r + 108);
        if (!range(first, end, m_speeds.size())) return m_in.fail("animation speed range");
        if (!chargeEntries(end - first, sizeof(node.speeds[0]))) return false;
        node.speeds.reserve(end - first);
        for (u32 i = first; i < end; ++i) {
            float value;
            // The table holds the float's bits in a u32; copying the bytes brings back the exact
            // value without a numeric conversion.
            std::memcpy(&value, &m_speeds[i].second, 4);
            node.speeds.emplace_back(m_names[m_speeds[i].first], value);
        }
        first = loadU32LE(r + 112), end = loadU32LE(r + 116);
        if (!range(first, end, m_loops.size())) return m_in.fail("animation loop range");
        if (!chargeEntries(end - first, sizeof(node.loops[0]))) return false;
        node.loops.reserve(end - first);
        for (u32 i = first; i < end; ++i) node.loops.emplace_back(m_names[m_loops[i].first], m_loops[i].second != 0);
        first = loadU32LE(r + 120), end = loadU32LE(r + 124);
        if (!range(first, end, m_textProps.size())) return m_in.fail("text property range");
        if (!chargeEntries(end - first, sizeof(node.texts[0]))) return false;
        node.texts.reserve(end - first);
        for (u32 i = first; i < end; ++i) {
            // Each property copies its text, however many properties name the same one.
            const std::string& text = m_texts[m_textProps[i].second];
            if (!charge(text.size())) return false;
            node.texts.emplace_back(m_names[m_textProps[i].first], text);
        }

        first = loadU32LE(r + 128), end = loadU32LE(r + 132);
        if (!range(first, end, m_recordCount)) return m_in.fail("child record range");
        // An empty range is accepted wherever it lies in the table: a lone root is written with 1
        // and 1, just past its own record.
        if (first == end) return true;
        // Children come after their parent and belong to one parent only: no cycles, no sharing.
        if (first <= index) return m_in.fail("child records before their parent");
        if (depth + 1 > kMaxDepth) return m_in.fail("nodes nested too deep");
        // All siblings are claimed before any is built, so a child cannot take one of its siblings
        // as its own child.
        for (u32 i = first; i < end; ++i) {
            if (m_claimed[i]) return m_in.fail("child record claimed twice");
            m_claimed[i] = true;
        }
        if (!chargeEntries(end - first, sizeof(SceneNodeDesc))) return false;
        // Sized once for all children, so the references handed to the recursive calls stay valid.
        node.children.resize(end - first);
        for (u32 i = first; i < end; ++i) {
            if (!buildNode(i, node.children[i - first], depth + 1)) return false;
        }
        return true;
    }

    cByteReader m_in;
    std::vector<NameId> m_names;
    std::vector<std::string> m_texts;
    // The lists share one pair type: the second value is a pair index for m_assignments, raw float
    // bits for m_speeds, a flag for m_loops and a text index for m_textProps.
    std::vector<std::pair<u32, u32>> m_pairs, m_assignments, m_speeds, m_loops, m_textProps;
    const u8* m_records = nullptr;
    u32 m_recordCount = 0;
    // One flag per record, set when a parent takes it; this keeps the result a tree.
    std::vector<bool> m_claimed;
    u64 m_limit = 0;  // bytes the description may build (buildLimit of its size)
    u64 m_built = 0;  // bytes charged so far (SceneNodeDesc::footprint of what is built)
    bool m_overLimit = false;
};

}  // namespace

// Grows with the input, plus a fixed allowance that leaves small inputs some room. The size is
// widened first so that the product is not computed in 32 bits.
u64 buildLimit(size_t size) { return kBuildFactor * u64(size) + kBuildAllowance; }

bool readBinary(const u8* data, size_t size, SceneNodeDesc& root) {
    cBinaryReader reader(data, size);
    return reader.read(root);
}

// Reads from the stream's current position to its end, so the description must be the last thing
// in the stream.
bool readBinary(cStream& in, SceneNodeDesc& root) {
    const u64 position = in.tell();
    const u64 size = in.size();
    // A position past the end is handled as empty input, which also keeps the subtraction below
    // from wrapping.
    if (position > size) return readBinary(nullptr, 0, root);
    const u64 left = size - position;
    if (left > 0xFFFFFFFFull) {
        VLOG(kLogNotice, "Scene description rejected: %s\n", "stream too large");
        return false;
    }
    std::vector<u8> bytes(static_cast<size_t>(left));
    // An empty rest skips the read, since an empty vector's data() may be null.
    if (left && in.read(bytes.data(), static_cast<u32>(left)) != left) {
        VLOG(kLogNotice, "Scene description rejected: %s\n", "short read");
        return false;
    }
    return readBinary(bytes.data(), bytes.size(), root);
}

}  // namespace scenecodec
