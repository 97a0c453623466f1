// Scene descriptions: the XML form, the binary layout, XML <-> binary round trips, damaged binary
// forms, and the resource's load, unload and packing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/cResourceManager.h"
#include "core/cByteReader.h"
#include "core/cXmlDocument.h"
#include "scene/cSceneResource.h"
#include "support/SceneTestKit.h"

using namespace scenetest;

namespace {

const char* kSample = R"(<scene>
  <object name="window" local="1 0 0 0 1 0 0 0 1 10 20 30" color="0.5 0.25 1 0.75" marker="*">
    <animation name="show" speed="0.5" loop="true"/>
    <animation name="hide" speed=""/>
    <button name="ok" model="ui.ok_button" collision="ui" sort="3" caption="OK" visible="false"/>
    <frame name="panel" model="ui.ok_button" enabled="0">
      <text name="label" text="hello" marker="title"/>
    </frame>
  </object>
  <object name="second" effect="glow"/>
</scene>)";

// The name a reader gives to "no name".
NameId emptyName() { return NameId(""); }

// A description as it reads back from the binary form: names that were -1 become the empty text.
void normalize(SceneNodeDesc& node) {
    if (!node.name.isValid()) node.name = emptyName();
    if (!node.type.isValid()) node.type = emptyName();
    if (!node.marker.isValid()) node.marker = emptyName();
    for (auto& [key, ref] : node.resources) {
        if (!ref.first.isValid()) ref.first = emptyName();
        if (!ref.second.isValid()) ref.second = emptyName();
    }
    for (auto& s : node.speeds)
        if (!s.first.isValid()) s.first = emptyName();
    for (auto& l : node.loops)
        if (!l.first.isValid()) l.first = emptyName();
    for (SceneNodeDesc& child : node.children) normalize(child);
}

u32 getU32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
void putU32(std::vector<u8>& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = u8(v >> (8 * i));
}

// Section counts of a binary form: names, texts, pairs, assignments, speeds, loops, text
// properties, records; and where the records start.
struct Layout {
    u32 counts[8] = {};
    size_t records = 0;
};
Layout layoutOf(const std::vector<u8>& b) {
    Layout l;
    size_t at = 0;
    for (int section = 0; section < 8; ++section) {
        l.counts[section] = getU32(b, at);
        at += 4;
        if (section < 2) {
            for (u32 i = 0; i < l.counts[section]; ++i) at += 4 + getU32(b, at);
        } else if (section < 7) {
            at += 8 * size_t(l.counts[section]);
        }
    }
    l.records = at;
    return l;
}
size_t recordAt(const Layout& l, u32 index) { return l.records + size_t(index) * scenecodec::kRecordSize; }

void appendU32(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}
void appendString(std::vector<u8>& b, const std::string& text) {
    appendU32(b, static_cast<u32>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

// A hand-made binary form that the writer never makes: one text of textSize bytes, properties
// text properties all naming it, and nodes records (the root and nodes - 1 children), each of
// which claims every one of those properties. It reads as nodes x properties copies of the text.
std::vector<u8> sharedTextForm(size_t textSize, u32 properties, u32 nodes) {
    std::vector<u8> b;
    appendU32(b, 3);  // names: "", "object", "t"
    appendString(b, "");
    appendString(b, "object");
    appendString(b, "t");
    appendU32(b, 1);  // texts
    appendString(b, std::string(textSize, 'x'));
    for (int section = 0; section < 4; ++section) appendU32(b, 0);  // pairs, assignments, speeds, loops
    appendU32(b, properties);
    for (u32 i = 0; i < properties; ++i) appendU32(b, 2), appendU32(b, 0);
    appendU32(b, nodes);
    for (u32 r = 0; r < nodes; ++r) {
        const size_t at = b.size();
        b.resize(at + scenecodec::kRecordSize, 0);
        putU32(b, at + 4, r == 0 ? 0 : 1);
        for (int i = 0; i < 4; ++i) {
            storeFloatLE(b.data() + at + 12 + 4 * (5 * i), 1.0f);  // identity matrix
            storeFloatLE(b.data() + at + 76 + 4 * i, 1.0f);
        }
        putU32(b, at + 92, SceneNodeDesc::kVisible | SceneNodeDesc::kEnabled);
        putU32(b, at + 124, properties);  // text properties [0, properties)
        if (r == 0) putU32(b, at + 128, 1), putU32(b, at + 132, nodes);
    }
    return b;
}

}  // namespace

TEST(SceneDescriptionXml, AttributesAndAnimationSettings) {
    const SceneNodeDesc root = fromXml(kSample);
    EXPECT_FALSE(root.name.isValid());
    EXPECT_EQ(root.flags, 5u);
    ASSERT_EQ(root.children.size(), 2u);

    const SceneNodeDesc& window = root.children[0];
    EXPECT_EQ(window.type, NameId("object"));
    EXPECT_EQ(window.marker, NameId("window"));  // "*" is the node's own name
    EXPECT_EQ(window.local.m[3][0], 10.0f);
    EXPECT_EQ(window.local.m[3][2], 30.0f);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(window.local.m[row][3], 0.0f);
    EXPECT_EQ(window.local.m[3][3], 1.0f);
    EXPECT_EQ(window.color[1], 0.25f);
    EXPECT_EQ(window.color[3], 0.75f);
    // "hide" has an empty speed: no entry; "show" gives one speed and one loop.
    ASSERT_EQ(window.speeds.size(), 1u);
    EXPECT_EQ(window.speeds[0].first, NameId("show"));
    EXPECT_EQ(window.speeds[0].second, 0.5f);
    ASSERT_EQ(window.loops.size(), 1u);
    EXPECT_TRUE(window.loops[0].second);
    ASSERT_EQ(window.children.size(), 2u);  // animation elements are not nodes

    const SceneNodeDesc& ok = window.children[0];
    EXPECT_EQ(ok.flags, 4u);  // visible="false" clears only 0x1
    EXPECT_TRUE(ok.local == cMatrix::identity);
    ASSERT_EQ(ok.resources.size(), 2u);
    EXPECT_EQ(ok.resources[0].second, NamePair(NameId("ui"), NameId("ok_button")));
    EXPECT_EQ(ok.resources[1].second, NamePair(NameId("ui"), NameId("default")));  // no dot
    ASSERT_EQ(ok.texts.size(), 2u);  // unknown attributes become text properties, in order
    EXPECT_EQ(ok.texts[0], std::make_pair(NameId("sort"), std::string("3")));
    EXPECT_EQ(ok.texts[1], std::make_pair(NameId("caption"), std::string("OK")));

    EXPECT_EQ(window.children[1].flags, 1u);  // enabled="0"
    EXPECT_EQ(window.children[1].children[0].marker, NameId("title"));

    // A "*" marker without a name takes the (missing) name.
    const SceneNodeDesc anonymous = fromXml(R"(<s><object marker="*"/></s>)");
    EXPECT_FALSE(anonymous.children[0].marker.isValid());
}

TEST(SceneDescriptionBinary, RecordLayoutAndSharedTables) {
    // Root with three children, the second with one grandchild; two nodes share a model reference.
    const SceneNodeDesc root = fromXml(R"(<s>
        <object name="a" model="box.lid"/>
        <object name="b" model="box.lid"><object name="b1"/></object>
        <object name="a"/>
    </s>)");
    const std::vector<u8> bytes = toBinary(root);
    const Layout l = layoutOf(bytes);
    EXPECT_EQ(l.counts[7], 5u);
    EXPECT_EQ(l.records + 5 * scenecodec::kRecordSize, bytes.size());
    const u32 expectedRanges[5][2] = {{1, 4}, {4, 4}, {4, 5}, {5, 5}, {5, 5}};
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(getU32(bytes, recordAt(l, i) + 128), expectedRanges[i][0]) << "record " << i;
        EXPECT_EQ(getU32(bytes, recordAt(l, i) + 132), expectedRanges[i][1]) << "record " << i;
    }
    // The two nodes named "a" point at one name table entry.
    EXPECT_EQ(getU32(bytes, recordAt(l, 1)), getU32(bytes, recordAt(l, 3)));
    // Names once each: "", "object", "a", "model", "box", "lid", "b", "b1".
    EXPECT_EQ(l.counts[0], 8u);
    EXPECT_EQ(l.counts[2], 1u);  // one resource pair
    EXPECT_EQ(l.counts[3], 2u);  // two assignments pointing at it
}

TEST(SceneDescriptionBinary, XmlAndBinaryGiveTheSameTree) {
    const SceneNodeDesc fromText = fromXml(kSample);
    const std::vector<u8> bytes = toBinary(fromText);
    SceneNodeDesc back;
    ASSERT_TRUE(scenecodec::readBinary(bytes.data(), bytes.size(), back));

    SceneNodeDesc expected = fromText;
    normalize(expected);
    EXPECT_TRUE(back == expected);
    EXPECT_EQ(back.countNodes(), 6u);
    EXPECT_EQ(back.children[0].children[1].children[0].name, NameId("label"));
    EXPECT_EQ(back.children[1].marker, emptyName());  // -1 comes back as the empty text

    // Writing what was read gives the same bytes again.
    EXPECT_EQ(toBinary(back), bytes);
}

TEST(SceneDescriptionBinary, DamagedFormsAreRejected) {
    const SceneNodeDesc good = fromXml(R"(<s>
        <object name="a" model="m.n" title="t"><animation name="x" speed="1" loop="1"/>
            <object name="a1"><object name="a11"/></object>
        </object>
        <object name="b"/>
    </s>)");
    const std::vector<u8> bytes = toBinary(good);
    const Layout l = layoutOf(bytes);
    // Records: 0 root [1,3); 1 "a" [3,4); 2 "b" []; 3 "a1" [4,5); 4 "a11" [].
    ASSERT_EQ(l.counts[7], 5u);
    const size_t pairsAt = [&] {
        size_t at = 4;
        for (u32 i = 0; i < l.counts[0]; ++i) at += 4 + getU32(bytes, at);
        at += 4;
        for (u32 i = 0; i < l.counts[1]; ++i) at += 4 + getU32(bytes, at);
        return at;  // the count of the resource pairs
    }();

    struct Case {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
    };
    const Case cases[] = {
        {"child range back at an ancestor", [&](auto& b) { putU32(b, recordAt(l, 3) + 128, 1), putU32(b, recordAt(l, 3) + 132, 2); }},
        {"child range at itself", [&](auto& b) { putU32(b, recordAt(l, 4) + 128, 4), putU32(b, recordAt(l, 4) + 132, 5); }},
        {"child range past the records", [&](auto& b) { putU32(b, recordAt(l, 2) + 132, 9); }},
        {"child range reversed", [&](auto& b) { putU32(b, recordAt(l, 0) + 128, 3), putU32(b, recordAt(l, 0) + 132, 1); }},
        {"children shared by two parents", [&](auto& b) { putU32(b, recordAt(l, 2) + 128, 3), putU32(b, recordAt(l, 2) + 132, 4); }},
        {"name index out of range", [&](auto& b) { putU32(b, recordAt(l, 4), 1000); }},
        {"type index out of range", [&](auto& b) { putU32(b, recordAt(l, 2) + 4, 0xFFFFFFFFu); }},
        {"assignment range past its table", [&](auto& b) { putU32(b, recordAt(l, 1) + 100, 7); }},
        {"speed range past its table", [&](auto& b) { putU32(b, recordAt(l, 1) + 108, 2); }},
        {"text property range reversed", [&](auto& b) { putU32(b, recordAt(l, 1) + 120, 2); }},
        {"pair naming a missing name", [&](auto& b) { putU32(b, pairsAt + 4, 999); }},
        {"assignment naming a missing pair", [&](auto& b) { putU32(b, pairsAt + 4 + 8 * l.counts[2] + 8, l.counts[2]); }},
        {"name count beyond the bytes", [&](auto& b) { putU32(b, 0, 0x10000000u); }},
        {"no records", [&](auto& b) { putU32(b, l.records - 4, 0), b.resize(l.records); }},
        {"record count beyond the bytes", [&](auto& b) { putU32(b, l.records - 4, 6); }},
    };
    for (const Case& c : cases) {
        std::vector<u8> damaged = bytes;
        c.damage(damaged);
        SceneNodeDesc out;
        out.name = NameId("untouched");
        LogCapture log;
        EXPECT_FALSE(scenecodec::readBinary(damaged.data(), damaged.size(), out)) << c.what;
        EXPECT_EQ(out.name, NameId("untouched")) << c.what;
        EXPECT_EQ(log.count("Scene description rejected"), 1u) << c.what;
    }

    // Every cut of the stream short of its end is refused.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SceneNodeDesc out;
        LogCapture log;
        EXPECT_FALSE(scenecodec::readBinary(bytes.data(), size, out)) << "cut at " << size;
    }
}

TEST(SceneDescriptionBinary, NestingIsLimited) {
    auto chain = [](u32 depth) {
        SceneNodeDesc root;
        SceneNodeDesc* node = &root;
        for (u32 i = 0; i < depth; ++i) {
            node->children.emplace_back();
            node = &node->children.back();
            node->type = NameId("object");
        }
        return root;
    };
    SceneNodeDesc out;
    const std::vector<u8> deepest = toBinary(chain(scenecodec::kMaxDepth));
    EXPECT_TRUE(scenecodec::readBinary(deepest.data(), deepest.size(), out));
    EXPECT_EQ(out.countNodes(), scenecodec::kMaxDepth + 1);

    // The writer refuses a tree deeper than the reader takes; a hand-made one is refused on reading.
    cMemoryStream sink;
    EXPECT_FALSE(scenecodec::writeBinary(chain(scenecodec::kMaxDepth + 1), sink));
    std::vector<u8> tooDeep = deepest;
    const Layout l = layoutOf(tooDeep);
    const u32 last = l.counts[7] - 1;
    // Grow the chain by one: the last record gets a child record appended after it.
    putU32(tooDeep, recordAt(l, last) + 128, last + 1);
    putU32(tooDeep, recordAt(l, last) + 132, last + 2);
    tooDeep.insert(tooDeep.end(), tooDeep.begin() + recordAt(l, last), tooDeep.begin() + recordAt(l, last) + scenecodec::kRecordSize);
    putU32(tooDeep, recordAt(l, last + 1) + 128, 0);
    putU32(tooDeep, recordAt(l, last + 1) + 132, 0);
    putU32(tooDeep, l.records - 4, last + 2);
    LogCapture log;
    EXPECT_FALSE(scenecodec::readBinary(tooDeep.data(), tooDeep.size(), out));
    EXPECT_EQ(log.count("nested too deep"), 1u);

    // The XML reader skips what lies deeper than the limit.
    std::string xml = "<s>";
    for (u32 i = 0; i < scenecodec::kMaxDepth + 2; ++i) xml += "<object>";
    for (u32 i = 0; i < scenecodec::kMaxDepth + 2; ++i) xml += "</object>";
    xml += "</s>";
    EXPECT_EQ(fromXml(xml).countNodes(), scenecodec::kMaxDepth + 1);
}

TEST(SceneDescriptionBinary, SharedTextsCannotBuildFarMoreThanTheFormsSize) {
    // One 64 KB text, 1,000 text properties naming it and three nodes each claiming all of them: 74
    // KB that would build 3,000 copies of the text (196 MB); with 100 nodes, as in a pack entry of
    // 87 KB, 6.5 GB. Both are refused before more than the limit of their size is built.
    for (const u32 nodes : {3u, 100u}) {
        const std::vector<u8> bytes = sharedTextForm(64 * 1024, 1000, nodes);
        EXPECT_EQ(bytes.size(), (nodes == 3 ? 73999u : 87191u));
        SceneNodeDesc out;
        out.name = NameId("untouched");
        LogCapture log;
        EXPECT_FALSE(scenecodec::readBinary(bytes.data(), bytes.size(), out)) << nodes << " nodes";
        EXPECT_EQ(out.name, NameId("untouched"));
        EXPECT_EQ(log.count("Scene description rejected: builds more than its size allows (at most " +
                            std::to_string(scenecodec::buildLimit(bytes.size())) + " bytes from " +
                            std::to_string(bytes.size()) + ")"),
                  1u)
            << nodes << " nodes";
    }
    {
        // The fuzz target's seed of the same shape (a 32 KB text, 1,000 properties, 100 nodes: 54 KB
        // that would build 3.3 GB) is refused too.
        std::ifstream in(std::string(VELMOR_SOURCE_DIR) + "/fuzz/seeds/scene_binary/shared_text.bin", std::ios::binary);
        const std::vector<u8> seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(seed, sharedTextForm(32 * 1024, 1000, 100)) << "the seed is written as sharedTextForm writes it";
        SceneNodeDesc out;
        LogCapture log;
        EXPECT_FALSE(scenecodec::readBinary(seed.data(), seed.size(), out));
        EXPECT_EQ(log.count("builds more than its size allows"), 1u);
    }
    {
        // Through the resource: the load fails with the resource's name, no description is kept.
        cSceneResource::registerType();
        LogCapture log;
        cSceneResource shared(NameId("scene_test_shared_text"),
                              new cMemoryAccessor(sharedTextForm(64 * 1024, 1000, 3)));
        EXPECT_FALSE(shared.load());
        EXPECT_EQ(shared.root(), nullptr);
        EXPECT_EQ(log.count("builds more than its size allows"), 1u);
        EXPECT_EQ(log.count("Scene description scene_test_shared_text is damaged"), 1u);
    }

    // The reader charges exactly what it builds (the tree's footprint): a form reads as long as
    // that stays within the limit of its size, and is refused once it would pass it.
    bool read = false, refused = false;
    for (u32 properties = 1; properties <= 64; ++properties) {
        const std::vector<u8> bytes = sharedTextForm(4096, properties, 2);
        SceneNodeDesc expected;
        expected.children.emplace_back();
        for (u32 i = 0; i < properties; ++i) {
            expected.texts.emplace_back(NameId("t"), std::string(4096, 'x'));
            expected.children[0].texts.emplace_back(NameId("t"), std::string(4096, 'x'));
        }
        const bool fits = expected.footprint() <= scenecodec::buildLimit(bytes.size());
        SceneNodeDesc out;
        LogCapture log;
        EXPECT_EQ(scenecodec::readBinary(bytes.data(), bytes.size(), out), fits) << properties << " properties";
        if (fits) {
            EXPECT_EQ(out.footprint(), expected.footprint()) << properties << " properties";
            EXPECT_EQ(out.children.at(0).texts.size(), properties);
        } else {
            EXPECT_EQ(log.count("builds more than its size allows"), 1u) << properties << " properties";
        }
        EXPECT_FALSE(fits && refused) << "a larger form reads after a smaller one was refused";
        (fits ? read : refused) = true;
    }
    EXPECT_TRUE(read);
    EXPECT_TRUE(refused);
}

namespace {

// Every "resource_scene" element of an XML tree (the resources of a .resource file).
void sceneResources(const cXmlNode& node, std::vector<const cXmlNode*>& out) {
    for (const cXmlNode* child = node.firstChild; child; child = child->next) {
        const cXmlNode* type = child->findAttribute(NameId("type"));
        if (child->tag == NameId("resource") && type && type->value == "resource_scene")
            out.push_back(child);
        else
            sceneResources(*child, out);
    }
}

}  // namespace

TEST(SceneDescriptionBinary, EverySampleSceneReadsFarWithinTheLimit) {
    // The sample content's scenes (and the build's copy of the content folder), packed as "-pack"
    // packs them, read back whole: each builds less than twice the size of its binary form.
    size_t scenes = 0;
    for (const std::string& folder :
         {std::string(VELMOR_SOURCE_DIR) + "/content", std::string(VELMOR_BINARY_DIR) + "/content"}) {
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".resource") continue;
            cXmlDocument document;
            ASSERT_TRUE(document.loadFromFile(entry.path().string())) << entry.path();
            std::vector<const cXmlNode*> resources;
            sceneResources(document.root, resources);
            for (const cXmlNode* resource : resources) {
                SceneNodeDesc description;
                scenecodec::readXml(*resource, description);
                const std::vector<u8> bytes = toBinary(description);
                SceneNodeDesc back;
                ASSERT_TRUE(scenecodec::readBinary(bytes.data(), bytes.size(), back)) << entry.path();
                EXPECT_LT(back.footprint(), 2 * bytes.size()) << entry.path();
                ++scenes;
            }
        }
    }
    EXPECT_GE(scenes, 80u) << "the sample content's scenes were found";
}

TEST(SceneResource, LoadUnloadAndPacking) {
    cSceneResource::registerType();
    cResourceManager* manager = cResourceManager::instance();
    ASSERT_NE(manager->findCreator(NameId("resource_scene")), nullptr);

    // From XML: kept across unload; packing writes the binary form.
    cMemoryStream source = streamOf(std::string("<resource name=\"menu\" type=\"resource_scene\">") +
                                    "<object name=\"a\"><object name=\"b\"/></object></resource>");
    cXmlDocument document;
    ASSERT_TRUE(document.load(source));
    cSceneResource fromXml(NameId("scene_test_menu"), nullptr);
    fromXml.configure(&document.root);
    EXPECT_EQ(fromXml.typeId(), NameId("resource_scene"));
    EXPECT_EQ(cSceneResource::find(NameId("scene_test_menu")), &fromXml);
    fromXml.addRef();
    fromXml.release();
    ASSERT_NE(fromXml.root(), nullptr);
    const SceneNodeDesc* b = fromXml.findNode(ObjectPath("a\\b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, NameId("b"));
    EXPECT_EQ(fromXml.findNode(ObjectPath("a\\c")), nullptr);
    EXPECT_EQ(fromXml.findNode(ObjectPath("b")), nullptr);

    cMemoryStream packed;
    fromXml.readInto(packed);
    std::vector<u8> bytes(packed.data(), packed.data() + packed.size());

    // From stored bytes: read on load, freed on unload, read again.
    auto* accessor = new cMemoryAccessor(bytes);
    cSceneResource stored(NameId("scene_test_stored"), accessor);
    EXPECT_EQ(stored.root(), nullptr);
    EXPECT_EQ(stored.addRef(), 1);
    ASSERT_NE(stored.root(), nullptr);
    SceneNodeDesc expected = *fromXml.root();
    normalize(expected);
    EXPECT_TRUE(*stored.root() == expected);
    stored.release();
    EXPECT_EQ(stored.root(), nullptr);
    EXPECT_TRUE(stored.load());
    EXPECT_NE(stored.root(), nullptr);
    // Packing a stored description copies its bytes unchanged.
    cMemoryStream copy;
    stored.readInto(copy);
    EXPECT_EQ(std::vector<u8>(copy.data(), copy.data() + copy.size()), bytes);
}

TEST(SceneResource, UnreadableOrDamagedBytesFailTheLoad) {
    LogCapture log;
    cSceneResource unreadable(NameId("scene_test_unreadable"), new cMemoryAccessor({}, false));
    EXPECT_FALSE(unreadable.load());
    EXPECT_EQ(unreadable.root(), nullptr);
    EXPECT_EQ(log.count("scene_test_unreadable cannot be read"), 1u);

    cSceneResource damaged(NameId("scene_test_damaged"), new cMemoryAccessor({1, 0, 0, 0, 9}));
    EXPECT_FALSE(damaged.load());
    EXPECT_EQ(damaged.root(), nullptr);
    EXPECT_EQ(log.count("scene_test_damaged is damaged"), 1u);
}
