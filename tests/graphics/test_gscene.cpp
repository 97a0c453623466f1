// Graphics scenes: scenes written by the gscene writer load with their records, names, textures and
// buffers as written; damaged files are logged and rejected; the "gscene" resource from folders and packs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GSceneWriter.h"
#include "app/cResourcesContainer.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cGScene.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cTextureResource.h"
#include "graphics/cVertexBuffer.h"
#include "support/ResourceTestKit.h"

namespace {

using Bytes = std::vector<u8>;

// One of everything the description knows: textures (one missing), static meshes in both vertex
// formats, a sprite, a vertex-animated wave, a skinned ribbon with two clips, motions and collisions.
const char* const kDescription = R"(
texture scene_tex_a
quad   board   size=4,2 at=0,0,0 texture=scene_tex_a
box    crate   size=1,1,1 at=3,0,0 texture=scene_tex_missing decl
sprite coin    size=1,1 sheet=4,2 frames=6 clip=spin:0:5:0.5
wave   flag    size=2,1 segments=3 keys=0,1 scroll=0.5,0 clip=wave:0:1:1.0:stepped
skinned arm    bones=3 length=3 keys=0,1,2,3,4 angles=0,10,0,20,0 clip=wave:0:2:1.0 clip=bend:2:4:1.5
motion bob     keys=0,1,2 position=0,0,0;0,1,0;0,0,0 color=1,1,1,0;1,1,1,1 clip=bob:0:2:2.0
collision board_hit quad=4,2
collision crate_hit node=crate
collision coin_hit  box=1,1,1 at=5,0,0
)";

// The layout, if asked for, receives the file offsets that the damage tests patch. EXPECT is used
// because an ASSERT can't stand in a function that returns a value.
Bytes buildDescription(const std::string& text, cGSceneWriter::Layout* layout = nullptr) {
    cGSceneWriter writer;
    std::string error;
    EXPECT_TRUE(buildGSceneFromText(text, writer, error)) << error;
    return writer.write(layout);
}

std::unique_ptr<cGScene> loadScene(const Bytes& bytes, const std::string& source = "test") {
    cMemoryStream stream;
    // data() of an empty vector may be null, so nothing is written then and the loader simply
    // meets an empty stream.
    if (!bytes.empty()) stream.write(bytes.data(), u32(bytes.size()));
    // Writing leaves the position at the end; without going back the loader would find nothing to
    // read.
    stream.seek(0, cStream::kBegin);
    // An object always comes back, for damaged bytes too; callers tell the cases apart with
    // isValid(). The source name is what the log messages quote.
    return std::make_unique<cGScene>(stream, source);
}

u32 get32(const Bytes& b, size_t at) {
    u32 v;
    // Copied instead of read through a cast pointer, since the offset may not be a multiple of
    // four.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void set32(Bytes& b, size_t at, u32 v) { std::memcpy(b.data() + at, &v, 4); }

// The file offset of record i of table k.
size_t recordAt(const Bytes& b, const cGSceneWriter::Layout& l, u32 table, u32 i) {
    // The directory has eight bytes per table, first the offset from the start of the data block
    // and then the count. The offset is read from the bytes passed in, so a table that has been
    // moved there is still found.
    return l.dataAt + get32(b, l.directoryAt + 8 * table) + size_t(i) * kGSceneRecordSizes[table];
}

std::string asString(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes pngBytes() {
    cImage image;
    image.allocate(2, 2, kPixelA8R8G8B8);
    // Two pixels of four bytes make a row of 8 bytes; all bits set gives opaque white.
    std::memset(image.row(0), 0xFF, 8);
    std::memset(image.row(1), 0xFF, 8);
    Bytes out;
    EXPECT_TRUE(encodeImage(image, kImageFilePng, out));
    return out;
}

class GScenes : public MountingTest {
protected:
    void SetUp() override {
        // Scenes take references to texture resources, so those types are needed here besides the
        // scene's own.
        registerTextureTypes(*cResourceManager::instance());
        registerGSceneResourceType(*cResourceManager::instance());
    }
};

}  // namespace

// ---- Loading what the writer wrote -------------------------------------------------------------------

TEST_F(GScenes, AToolSceneLoadsWithEverythingAsWritten) {
    ContentFolder content("gscene/textures");
    // Only this one of the two textures in the description gets a file, which leaves the other for
    // the missing-texture checks.
    content.write("scene_tex_a.png", asString(pngBytes()));
    ASSERT_TRUE(mount(content.path()));

    // The writer is kept after writing: its tables and buffers are what the loaded scene is
    // compared with below.
    cGSceneWriter writer;
    std::string error;
    ASSERT_TRUE(buildGSceneFromText(kDescription, writer, error)) << error;
    ResourceLogCapture log;
    const auto scene = loadScene(writer.write());
    ASSERT_TRUE(scene->isValid());
    // 0 is the id of a scene that failed to load, so a valid one must have another.
    EXPECT_NE(scene->id(), 0u);
    EXPECT_EQ(cGScene::fromId(scene->id()), scene.get());

    // Textures: one counted reference each, the missing one null and logged once.
    ASSERT_EQ(scene->textures().size(), 2u);
    cTextureResource* found = cTextureResource::find(NameId("scene_tex_a"));
    EXPECT_EQ(scene->texture(0), found);
    EXPECT_EQ(found->refCount(), 1);
    EXPECT_NE(found->getTexture(), nullptr);
    EXPECT_EQ(scene->texture(1), nullptr);
    int missing = 0;
    for (const std::string& e : log.entries) missing += e.find("Texture 'scene_tex_missing' not found\n") != std::string::npos;
    EXPECT_EQ(missing, 1);

    // Names in file order.
    ASSERT_EQ(scene->names().size(), writer.nameCount());
    EXPECT_EQ(scene->name(writer.name("board")), NameId("board"));
    // The count is one past the last index, and the lookup must answer it with an invalid id.
    EXPECT_FALSE(scene->name(writer.nameCount()).isValid());

    // Every table holds exactly what was written; word 0 of nodes, motions and collisions now holds
    // the scene's id.
    for (u32 k = 0; k < kGSceneTableCount; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(scene->count(k), writer.count(k));
        const std::vector<u8>& written = writer.tableBytes(k);
        // Comparing the lengths first keeps the memcmp calls below inside both tables.
        ASSERT_EQ(size_t(scene->table(k).end - scene->table(k).begin), written.size());
        const u32 size = kGSceneRecordSizes[k];
        for (u32 i = 0; i < scene->count(k); ++i) {
            const u8* mine = scene->table(k).begin + size_t(i) * size;
            // This relies on the nodes, motions and collisions being the first tables, up to
            // kGSceneCollisions. The loader replaces their first word, so the comparison starts
            // four bytes in and the word is checked by itself.
            const u32 skip = k <= kGSceneCollisions ? 4 : 0;
            EXPECT_EQ(std::memcmp(mine + skip, written.data() + size_t(i) * size + skip, size - skip), 0) << i;
            if (skip) {
                EXPECT_EQ(get32(Bytes(mine, mine + 4), 0), scene->id());
            }
        }
    }

    // Nodes: found by name, reaching their scene, their buffers and their ranges.
    const char* const nodeNames[] = {"board", "crate", "coin", "flag", "arm"};
    const u32 kinds[] = {kGSceneStaticMesh, kGSceneStaticMesh, kGSceneFrameAnimation, kGSceneVertexAnimation,
                         kGSceneSkinned};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(nodeNames[i]);
        const cGSceneNode* node = scene->findNode(NameId(nodeNames[i]));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node, &scene->nodes()[i]);
        EXPECT_EQ(node->scene(), scene.get());
        EXPECT_EQ(node->kind, kinds[i]);
        const cGSceneNode& written = writer.at<cGSceneNode>(kGSceneNodes, u32(i));
        // The first four bytes hold the scene's id after loading and differ from the writer's, so
        // the 92 bytes behind them are compared.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const u8*>(node) + 4, reinterpret_cast<const u8*>(&written) + 4, 92), 0);

        // The node's vertices and indices are the bytes the writer put there.
        const u32 stride = writer.stride(node->vertexBuffer);
        EXPECT_EQ(scene->vertexBuffer(node->vertexBuffer)->stride(), stride);
        const void* vertices = node->lockVertices();
        ASSERT_NE(vertices, nullptr);
        // Nodes share buffers, so the writer's bytes are entered at firstVertex * stride, while
        // the locked pointer already starts at the node's own first vertex.
        EXPECT_EQ(std::memcmp(vertices, writer.vertexBytes(node->vertexBuffer).data() + size_t(node->firstVertex) * stride,
                              size_t(node->vertexCount()) * stride), 0);
        node->unlockVertices();
        const u16* indices = node->lockIndices();
        ASSERT_NE(indices, nullptr);
        // Indices are 16 bits wide, hence two bytes each. firstIndex is added on the writer's side
        // only, as the locked pointer begins at the node's range.
        EXPECT_EQ(std::memcmp(indices, writer.indices(node->indexBuffer).data() + node->firstIndex, node->indexCount() * 2), 0);
        node->unlockIndices();

        // A private copy has the same format and vertices.
        std::unique_ptr<cVertexBuffer> copy(node->makeVertexCopy());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->count(), node->vertexCount());
        EXPECT_EQ(copy->stride(), stride);
        EXPECT_EQ(copy->hasDeclaration(), scene->vertexBuffer(node->vertexBuffer)->hasDeclaration());
        EXPECT_EQ(std::memcmp(copy->data(), writer.vertexBytes(node->vertexBuffer).data() + size_t(node->firstVertex) * stride,
                              size_t(node->vertexCount()) * stride), 0);
    }
    EXPECT_EQ(scene->findNode(NameId("no_such_node")), nullptr);

    // Formats: FVF statics, element-described statics and the skinned layout.
    ASSERT_EQ(scene->vertexBufferCount(), 3u);
    EXPECT_EQ(scene->vertexBuffer(0)->fvf(), kGSceneToolStaticFvf);
    EXPECT_TRUE(scene->vertexBuffer(1)->hasDeclaration());
    EXPECT_EQ(scene->vertexBuffer(2)->stride(), 48u);
    EXPECT_EQ(scene->indexBufferCount(), 1u);

    // The board's material draws with the found texture; the crate's names the missing one.
    const cGSceneNode* board = scene->findNode(NameId("board"));
    const cGSceneMaterial* material = scene->record<cGSceneMaterial>(kGSceneMaterials, board->firstMaterial);
    EXPECT_EQ(material->primitiveCount, 2u);
    EXPECT_EQ(scene->texture(material->firstTexture), found);

    // Motions and clips.
    const cGSceneMotion* bob = scene->findMotion(NameId("bob"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->scene(), scene.get());
    // Ranges are half open, so end minus first is the count: the three keys of "bob" give three
    // positions. The last key time is therefore read at end - 1 below.
    ASSERT_EQ(bob->endPosition - bob->firstPosition, 3u);
    // The second of the positions 0,0,0; 0,1,0; 0,0,0 is the one with y at 1.
    EXPECT_EQ(scene->record<cVec3>(kGSceneFloat3s, bob->firstPosition + 1)->y, 1.0f);
    EXPECT_EQ(scene->record<cVec4>(kGSceneFloat4s, bob->firstColor)->w, 0.0f);
    EXPECT_EQ(*scene->record<float>(kGSceneKeyTimes, bob->endKeyTime - 1), 2.0f);
    const cGSceneClip* clip = scene->record<cGSceneClip>(kGSceneClips, bob->firstClip);
    EXPECT_EQ(scene->name(clip->name), NameId("bob"));
    EXPECT_EQ(clip->length, 2.0f);
    const cGSceneNode* arm = scene->findNode(NameId("arm"));
    ASSERT_EQ(arm->endClip - arm->firstClip, 2u);
    EXPECT_EQ(scene->name(scene->record<cGSceneClip>(kGSceneClips, arm->firstClip + 1)->name), NameId("bend"));
    const cGSceneSkin* skin = scene->record<cGSceneSkin>(kGSceneSkins, arm->kindIndex);
    EXPECT_EQ(skin->endBone - skin->firstBone, 3u);
    EXPECT_EQ(skin->endTrack - skin->firstTrack, 3u);

    // Collision meshes: a quad mesh, a copy of the crate's triangles, and a box alone.
    const cGSceneCollision* quad = scene->findCollision(NameId("board_hit"));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->scene(), scene.get());
    EXPECT_EQ(quad->shape, kGSceneShapeMesh);
    ASSERT_EQ(quad->vertexCount(), 4u);
    // A quad of 4 by 2 around the origin reaches 2 and 1 to each side, so its far corner is (2, 1,
    // 0).
    EXPECT_EQ(quad->vertices()[2], cVec3(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(quad->indexCount(), 6u);
    EXPECT_EQ(quad->indices()[5], 3u);
    const cGSceneCollision* crate = scene->findCollision(NameId("crate_hit"));
    // A box has six faces of two triangles, which makes 12 * 3 = 36 indices. The crate's place is
    // already in the collision data: centred on x = 3 with size 1, it starts at 2.5.
    EXPECT_EQ(crate->indexCount(), 36u);
    EXPECT_EQ(crate->boundingBox().min, cVec3(2.5f, -0.5f, -0.5f));
    const cGSceneCollision* coin = scene->findCollision(NameId("coin_hit"));
    EXPECT_NE(coin->shape, kGSceneShapeMesh);
    // A box shape carries no triangles, so its vertices are null and only the bounding box
    // describes it: 5 + 0.5 = 5.5.
    EXPECT_EQ(coin->vertices(), nullptr);
    EXPECT_EQ(coin->boundingBox().max, cVec3(5.5f, 0.5f, 0.5f));

    // The scene releases its texture references and its id.
    const u32 id = scene->id();
    const_cast<std::unique_ptr<cGScene>&>(scene).reset();
    EXPECT_EQ(found->refCount(), 0);
    EXPECT_EQ(cGScene::fromId(id), nullptr);
}

TEST_F(GScenes, TheSampleDescriptionBuildsAValidScene) {
    // Reads the sample from the source tree, so renaming or removing one of the objects listed
    // below in that text fails this test. Objects added to it do not.
    std::ifstream in(std::string(VELMOR_SOURCE_DIR) + "/tools/gscenetool/scenes/sample.txt");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const auto scene = loadScene(buildDescription(text.str()));
    ASSERT_TRUE(scene->isValid());
    for (const char* name : {"board", "tile", "coin", "crate", "crate_small", "flag", "arm"})
        EXPECT_NE(scene->findNode(NameId(name)), nullptr) << name;
    for (const char* name : {"coin_bob", "board_fade", "crate_turn"}) EXPECT_NE(scene->findMotion(NameId(name)), nullptr) << name;
    for (const char* name : {"board_hit", "coin_hit", "crate_hit"}) EXPECT_NE(scene->findCollision(NameId(name)), nullptr) << name;
}

TEST_F(GScenes, RawBuffersFollowTheElementTableOneAfterAnother) {
    // Buffer 0 has two elements (entries 0 to 2 with the end marker), buffer 1 three (entries 3 to 6,
    // the fourth being the end marker); then FVF buffers of 4 and 6 vertices and an index buffer of 12.
    cGSceneWriter writer;
    // Three floats fill bytes 0 to 11 and the colour bytes 12 to 15, which gives the stride of 16
    // passed below.
    const std::vector<sVertexElement> two = {{0, 0, kDeclFloat3, 0, kUsagePosition, 0}, {0, 12, kDeclColor, 0, kUsageColor, 0}};
    const u32 decl0 = writer.addVertexBuffer(kFvfDeclaration, two, 16);
    const u32 decl1 = writer.addVertexBuffer(kFvfDeclaration, gsceneToolStaticElements(), 32);
    const u32 fvf4 = writer.addVertexBuffer(kGSceneToolStaticFvf, {}, 32);
    const u32 fvf6 = writer.addVertexBuffer(kGSceneToolStaticFvf, {}, 32);
    const u32 ib = writer.addIndexBuffer();
    auto pattern = [](size_t n, u8 seed) {
        Bytes b(n);
        // The values wrap at 256 and the seeds differ, so a buffer read from a neighbour's place,
        // or one vertex too early or late, does not compare equal.
        for (size_t i = 0; i < n; ++i) b[i] = u8(seed + i * 7);
        return b;
    };
    const Bytes v0 = pattern(2 * 16, 1), v1 = pattern(3 * 32, 2), v4 = pattern(4 * 32, 3), v6 = pattern(6 * 32, 4);
    writer.appendVertices(decl0, v0.data(), 2);
    writer.appendVertices(decl1, v1.data(), 3);
    writer.appendVertices(fvf4, v4.data(), 4);
    writer.appendVertices(fvf6, v6.data(), 6);
    // 9 is beyond the vertices of every buffer here. The file is still valid, because without
    // nodes no index is tied to a vertex range.
    const std::vector<u16> indices = {0, 1, 2, 2, 1, 3, 3, 1, 0, 9, 8, 7};
    writer.appendIndices(ib, indices);
    cGSceneWriter::Layout layout;
    const Bytes file = writer.write(&layout);
    // The element table (7 entries) sits between the descriptors and the raw data.
    EXPECT_EQ(layout.rawAt - layout.elementsAt, 7u * 8u);
    // In order: 2 * 16, 3 * 32, 4 * 32 and 6 * 32 bytes of vertices, then 12 indices of two bytes.
    // The sum leaves no room for padding between the buffers.
    EXPECT_EQ(file.size() - layout.rawAt, 32u + 96u + 128u + 192u + 24u);

    const auto scene = loadScene(file);
    ASSERT_TRUE(scene->isValid());
    ASSERT_EQ(scene->vertexBufferCount(), 4u);
    const Bytes* expected[] = {&v0, &v1, &v4, &v6};
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const cVertexBuffer* b = scene->vertexBuffer(i);
        // The sizes have to agree before the bytes are compared, or memcmp could run past the
        // shorter block.
        ASSERT_EQ(size_t(b->count()) * b->stride(), expected[i]->size());
        EXPECT_EQ(std::memcmp(b->data(), expected[i]->data(), expected[i]->size()), 0);
    }
    EXPECT_TRUE(scene->vertexBuffer(1)->hasDeclaration());
    EXPECT_EQ(scene->vertexBuffer(1)->stride(), 32u);
    EXPECT_EQ(scene->vertexBuffer(1)->layout().count, 3u);  // entries 3, 4, 5 and the end marker 6
    ASSERT_EQ(scene->indexBuffer(0)->count(), 12u);
    EXPECT_EQ(std::memcmp(scene->indexBuffer(0)->data(), indices.data(), 24), 0);
}

TEST_F(GScenes, ALaterRecordOfTheSameNameWinsAndEmptyTexturesDrawUntextured) {
    cGSceneWriter writer;
    const u32 vb = writer.addVertexBuffer(kGSceneToolStaticFvf, {}, 32);
    const Bytes vertices(3 * 32, 0);
    writer.appendVertices(vb, vertices.data(), 3);
    const u32 ib = writer.addIndexBuffer();
    writer.appendIndices(ib, {0, 1, 2});
    // One primitive with the texture range 0 to 0. An empty range is valid and asks for no
    // texture, which is why the scene's texture list stays empty.
    writer.add(kGSceneMaterials, cGSceneMaterial{0, 1, 0, 0});
    for (u32 i = 0; i < 2; ++i) {
        cGSceneNode node{};
        node.name = writer.name("twice");
        node.endMaterial = 1;
        node.kind = 77;  // any other kind: static
        node.vertexBuffer = vb, node.endVertex = 3, node.indexBuffer = ib, node.endIndex = 3;
        node.unused1 = i;
        writer.add(kGSceneNodes, node);
    }
    cGSceneMotion motion{};
    motion.name = writer.name("twice");  // another table: its own map
    writer.add(kGSceneMotions, motion);
    const auto scene = loadScene(writer.write());
    ASSERT_TRUE(scene->isValid());
    EXPECT_TRUE(scene->textures().empty());
    // Both nodes stay in the table, but the map has one entry for their common name, and it leads
    // to the second record.
    EXPECT_EQ(scene->nodeMap().size(), 1u);
    EXPECT_EQ(scene->findNode(NameId("twice")), &scene->nodes()[1]);
    EXPECT_NE(scene->findMotion(NameId("twice")), nullptr);
}

// ---- Damaged files ---------------------------------------------------------------------------------

TEST_F(GScenes, EveryTruncationIsRejectedAndLogged) {
    const Bytes file = buildDescription(kDescription);
    // Starts with no bytes at all and stops one short of the whole file, so the undamaged scene is
    // not among the cuts.
    for (size_t size = 0; size < file.size(); ++size) {
        ResourceLogCapture log;
        const auto scene = loadScene(Bytes(file.begin(), file.begin() + std::ptrdiff_t(size)), "cut");
        // Stops at the first cut that is wrongly accepted instead of repeating the failure for
        // each length after it.
        ASSERT_FALSE(scene->isValid()) << size;
        EXPECT_EQ(scene->id(), 0u);
        EXPECT_TRUE(scene->nodes().empty());
        ASSERT_TRUE(log.contains("Graphics scene 'cut' is damaged")) << size;
    }
}

TEST_F(GScenes, DamagedCountsOffsetsAndIndicesAreRejected) {
    cGSceneWriter::Layout l;
    const Bytes good = buildDescription(kDescription, &l);
    // The unpatched bytes must load, so that every rejection below can be put down to its patch.
    ASSERT_TRUE(loadScene(good)->isValid());
    // A second writer fed the same text gives typed access to the records, which the plain bytes
    // in good don't offer. The references below point into it, so it must not be added to.
    cGSceneWriter probe;
    std::string error;
    ASSERT_TRUE(buildGSceneFromText(kDescription, probe, error));
    // Node 1 is the crate (element-described buffer 1), node 3 the wave, node 4 the skinned arm.
    const cGSceneNode& crate = probe.at<cGSceneNode>(kGSceneNodes, 1);
    const cGSceneNode& flag = probe.at<cGSceneNode>(kGSceneNodes, 3);
    // Valid offsets into the pool end at poolSize - 1, so a name placed at poolSize is the first
    // one outside.
    const u32 poolSize = get32(good, l.poolSizeAt);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // Many values sit just past a limit. Vertex buffer 3 follows the valid 0 to 2; an element
    // offset of 40 leaves a 32-byte vertex; the value range ends one short of the wave's vertex
    // count. A frame whose first child is itself would send a walk of the tree round for ever.
    // Buffer descriptors take 16 bytes and elements 8, which explains offsets such as 16 + 4 and 3
    // * 8.
    const Case cases[] = {
        {"pool past the end", [&](Bytes& b) { set32(b, l.poolSizeAt, 0xFFFFFFF0u); }, "string pool"},
        {"name offset past the pool", [&](Bytes& b) { set32(b, l.nameCountAt + 4, poolSize); }, "outside the string pool"},
        {"pool without a final NUL", [&](Bytes& b) { b[l.poolSizeAt + 4 + poolSize - 1] = 'x'; }, "outside the string pool"},
        {"name count past the end", [&](Bytes& b) { set32(b, l.nameCountAt, 0x40000000u); }, "name table"},
        {"texture name not a name", [&](Bytes& b) { set32(b, l.textureCountAt + 4, 100000); }, "texture name"},
        {"table past the block", [&](Bytes& b) { set32(b, l.directoryAt + 8 * kGSceneFloat3s, get32(b, l.dataSizeAt)); }, "table 7"},
        {"count overflowing 32 bits", [&](Bytes& b) { set32(b, l.directoryAt + 8 * kGSceneBones + 4, 0x10000000u); }, "table 17"},
        {"data size past the end", [&](Bytes& b) { set32(b, l.dataSizeAt, 0x7FFFFFFFu); }, "data block"},
        {"vertex descriptors past the end", [&](Bytes& b) { set32(b, l.bufferDirectoryAt + 4, 5000); }, "vertex-buffer descriptors"},
        {"index descriptors past the end", [&](Bytes& b) { set32(b, l.bufferDirectoryAt + 8, 0xFFFFFFFFu); }, "index-buffer descriptors"},
        {"reversed element range", [&](Bytes& b) { set32(b, l.bufferAreaAt + 16 + 4, 9); }, "reversed"},
        {"elements without their end marker", [&](Bytes& b) { b[l.elementsAt + 3 * 8] = 0; }, "end marker"},
        {"element outside its vertex", [&](Bytes& b) { b[l.elementsAt + 2 * 8 + 2] = 40; }, "outside its vertex"},
        {"more vertices than the file holds", [&](Bytes& b) { set32(b, l.bufferAreaAt + 12, 0x01000000u); }, "buffer contents"},
        {"node name", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 0) + 8, 9999); }, "node 0 has no name"},
        {"node vertex buffer", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 1) + 68, 3); }, "node 1 has vertices"},
        {"node vertex range", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 1) + 76, 0x100000u); }, "node 1 has vertices"},
        {"node index range", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 0) + 84, 7); }, "node 0 has indices"},
        {"node index past its vertices",
         [&](Bytes& b) {
             // Index data follows the contents of all three vertex buffers. Each buffer's size is
             // its vertex count, 12 bytes into its descriptor, times its stride of 32, 32 or 48. A
             // new vertex format in the description would need another term here.
             const size_t indicesAt = l.rawAt + get32(b, l.bufferAreaAt + 12) * 32 + get32(b, l.bufferAreaAt + 16 + 12) * 32 +
                                      get32(b, l.bufferAreaAt + 32 + 12) * 48;
             // Valid indices run from 0 to 23, so 24 is the smallest bad one.
             const u16 big = 24;  // the crate has 24 vertices
             std::memcpy(b.data() + indicesAt + (crate.firstIndex + 4) * 2, &big, 2);
         },
         "node 1 has an index past its vertices"},
        {"material past its index buffer", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneMaterials, 0) + 4, 1000); }, "material 0"},
        {"material textures", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneMaterials, 0) + 12, 3); }, "material 0"},
        {"node materials", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 2) + 40, 99); }, "node 2 has materials"},
        {"node key times", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 2) + 60, 50); }, "node 2 has materials"},
        {"missing skin", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 4) + 48, 1); }, "node 4 has no skin"},
        {"missing sprite sheet", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 2) + 48, 5); }, "no sprite sheet"},
        {"missing vertex animation", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneNodes, 3) + 48, 1); }, "no vertex animation"},
        {"channel keys past their table",
         [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneVertexChannels, 1) + 4, 3); }, "keys outside"},
        {"value range shorter than the vertices",
         [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneValueRanges, 0) + 4, get32(b, recordAt(b, l, kGSceneValueRanges, 0)) + flag.vertexCount() - 1); },
         "do not fit"},
        {"frame child before itself", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneFrames, 1) + 48, 1); }, "frame 1"},
        {"frame children past the table", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneFrames, 0) + 52, 4); }, "frame 0"},
        {"skin bones past the table", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneSkins, 0) + 4, 4); }, "skin 0"},
        {"track keys past the table", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneSkeletonTracks, 2) + 16, 0xFFFF); }, "skeleton track 2"},
        {"bone name", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneBones, 2), 0xFFFFFFFFu); }, "bone 2"},
        {"clip name", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneClips, 0), 0xFFFFFFFFu); }, "clip 0"},
        {"motion keys", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneMotions, 0) + 40, 1000); }, "motion 0"},
        {"motion range reversed", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneMotions, 0) + 16, 0); }, "motion 0"},
        {"collision vertices", [&](Bytes& b) { set32(b, recordAt(b, l, kGSceneCollisions, 0) + 44, 100000); }, "collision mesh 0"},
        {"collision index past its vertices",
         [&](Bytes& b) {
             // The first collision mesh is the quad with vertices 0 to 3, and its indices open the
             // table, so entry 2 belongs to it and 4 is just out of range.
             const u16 big = 4;
             std::memcpy(b.data() + recordAt(b, l, kGSceneCollisionIndices, 2), &big, 2);
         },
         "collision mesh 0 has an index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case patches a fresh copy, so damage never adds up and the reason found belongs to
        // one patch.
        Bytes damaged = good;
        c.damage(damaged);
        ResourceLogCapture log;
        const auto scene = loadScene(damaged, "bad");
        EXPECT_FALSE(scene->isValid());
        // A rejected scene must keep nothing of what was read before the damage was met, neither
        // textures nor buffers.
        EXPECT_TRUE(scene->textures().empty());
        EXPECT_EQ(scene->vertexBufferCount(), 0u);
        EXPECT_TRUE(log.contains("Graphics scene 'bad' is damaged: ")) << (log.entries.empty() ? "" : log.entries.back());
        // Without the reason a case could pass because some other check happened to reject the
        // file.
        EXPECT_TRUE(log.contains(c.reason)) << (log.entries.empty() ? "" : log.entries.back());
    }
}

TEST_F(GScenes, MisalignedTablesAreRealignedAndBoxShapesIgnoreTheirIndices) {
    // An odd number of collision indices before the key times leaves the following tables 2 bytes off
    // their alignment when a file packs tables without padding; the loader still reads them.
    cGSceneWriter writer;
    // A single two-byte entry ends halfway to the next multiple of four, which makes the room into
    // which the key times are moved below.
    writer.add(kGSceneCollisionIndices, u16(7));
    writer.add(kGSceneKeyTimes, 0.25f);
    writer.add(kGSceneKeyTimes, 0.5f);
    cGSceneCollision box{};
    box.name = writer.name("box");
    // With a mesh shape the index 7 would lie past the collision's vertices, of which it has none,
    // and the file would be refused.
    box.shape = 1;  // the box alone: its index is not a vertex check
    box.endIndex = 1;
    writer.add(kGSceneCollisions, box);
    cGSceneWriter::Layout l;
    Bytes file = writer.write(&l);
    // Move the key-time table 2 bytes back, next to the single index.
    const u32 keysAt = get32(file, l.directoryAt + 8 * kGSceneKeyTimes);
    // Two floats are moved by two bytes, so source and target overlap; memcpy does not allow that,
    // memmove does.
    std::memmove(file.data() + l.dataAt + keysAt - 2, file.data() + l.dataAt + keysAt, 8);
    // The directory has to follow the move, or the loader would read the keys two bytes late.
    set32(file, l.directoryAt + 8 * kGSceneKeyTimes, keysAt - 2);
    const auto scene = loadScene(file);
    ASSERT_TRUE(scene->isValid());
    const float* keys = scene->record<float>(kGSceneKeyTimes, 0);
    // Checks the address itself, since reading a misaligned float may work on some processors and
    // so prove nothing.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(keys) % alignof(float), 0u);
    EXPECT_EQ(keys[0], 0.25f);
    EXPECT_EQ(keys[1], 0.5f);
}

// ---- The resource ----------------------------------------------------------------------------------

TEST_F(GScenes, TheResourceLoadsFromFoldersAndPacksAndKeepsItsSceneOnBadFiles) {
    ContentFolder content("gscene/content");
    content.write("level.gscene", asString(buildDescription(kDescription)));
    content.write("broken.gscene", "not a graphics scene");
    content.write("scene_tex_a.png", asString(pngBytes()));
    ASSERT_TRUE(mount(content.path()));
    // The pack is written to a folder other than the one being packed and mounted, so it does not
    // turn up among its own contents.
    const ContentFolder out("gscene/out");
    const std::string pack = out.path("scenes.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), pack));

    // Runs once for each kind of container. It leaves every handle released, so the container can
    // be removed afterwards and the next run again starts with nothing loaded.
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        cGSceneResource* resource = findGSceneResource(NameId("level"));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(gsceneRegistry().at(NameId("level")), resource);
        EXPECT_EQ(resource->typeId(), NameId("gscene"));
        EXPECT_EQ(resource->scene(), nullptr);  // mounting loads nothing
        cResourceHandle<cGSceneResource> handle;
        handle.acquire(NameId("level"));
        ASSERT_TRUE(handle);
        // The handle keeps this scene alive; after the release below the pointer must not be used.
        cGScene* scene = handle->scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->nodes().size(), 5u);
        EXPECT_NE(scene->findCollision(NameId("crate_hit")), nullptr);
        cTextureResource* texture = cTextureResource::find(NameId("scene_tex_a"));
        EXPECT_EQ(texture->refCount(), 1);
        handle.release();
        EXPECT_EQ(resource->scene(), nullptr);
        EXPECT_EQ(texture->refCount(), 0);

        // A damaged file is logged; the resource loads without a scene.
        ResourceLogCapture log;
        cResourceHandle<cGSceneResource> broken;
        broken.acquire(NameId("broken"));
        ASSERT_TRUE(broken);
        // The reference counts even though there is no scene, so callers have to test scene() and
        // can't rely on a valid handle.
        EXPECT_EQ(broken->refCount(), 1);
        EXPECT_EQ(broken->scene(), nullptr);
        EXPECT_TRUE(log.contains("Graphics scene 'broken' is damaged"));
    };
    check("folder");
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    // The only container was removed by hand, so the fixture's list is emptied to match and does
    // not name it again at teardown.
    mounted.clear();
    // The name has to be gone before the pack is mounted; only then does the second check show
    // what the pack provides.
    EXPECT_EQ(findGSceneResource(NameId("level")), nullptr);
    ASSERT_TRUE(mount(pack));
    check("pack");
}
