// Fuzz target of the graphics-scene loader: any input is rejected or gives a scene whose records keep
// the promises the loader makes (ranges inside their tables, node draws inside their buffers).
#include "FuzzKit.h"
#include "core/cStream.h"
#include "graphics/cGScene.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cVertexBuffer.h"

using fuzzkit::check;

namespace {
// Ranges are half-open, so an empty one passes even at the end of its table: with a count of 4,
// (4, 4) holds while (3, 5) and (3, 2) fail.
bool inside(u32 first, u32 end, u32 count) { return first <= end && end <= count; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kNamingInputLimit) return 0;
    cMemoryStream stream;
    fuzzkit::fillStream(stream, data, size);
    cGScene scene(stream, "fuzz");
    if (!scene.isValid()) {
        check(scene.nodes().empty() && scene.vertexBufferCount() == 0);
        return 0;
    }
    for (const cGSceneNode& node : scene.nodes()) {
        check(node.scene() == &scene);
        // Asks only that the name finds some node, so nodes sharing a name pass too.
        check(scene.findNode(scene.name(node.name)) != nullptr);
        const cVertexBuffer* vertices = scene.vertexBuffer(node.vertexBuffer);
        const cIndexBuffer* indices = scene.indexBuffer(node.indexBuffer);
        check(vertices && indices);
        check(inside(node.firstVertex, node.endVertex, vertices->count()));
        check(inside(node.firstIndex, node.endIndex, indices->count()));
        for (u32 m = node.firstMaterial; m < node.endMaterial; ++m) {
            const cGSceneMaterial* material = scene.record<cGSceneMaterial>(kGSceneMaterials, m);
            check(material != nullptr);
            // Widened before multiplying: in 32 bits a primitiveCount of 0x55555556 times 3 would
            // wrap to 2 and pass. This bound also keeps the index reads below inside the buffer.
            check(u64(material->startIndex) + u64(material->primitiveCount) * 3 <= indices->count());
            // Each index is held against the node's own vertex count, which is a separate check
            // from the vertex buffer's size above.
            for (u64 i = 0; i < u64(material->primitiveCount) * 3; ++i)
                check(indices->data()[material->startIndex + i] < node.vertexCount());
        }
        // Unlocking is paired with a lock that succeeded; a refused lock is not a failure here.
        if (node.lockVertices()) node.unlockVertices();
        if (node.lockIndices()) node.unlockIndices();
    }
    for (const cGSceneCollision& mesh : scene.collisions()) {
        check(mesh.scene() == &scene);
        if (mesh.shape != kGSceneShapeMesh || !mesh.indices()) continue;
        const cVec3* positions = mesh.vertices();
        for (u32 i = 0; i < mesh.indexCount(); ++i) {
            check(mesh.indices()[i] < mesh.vertexCount());
            // The volatile target keeps the compiler from dropping the unused read, so a position
            // outside its memory can show up under a sanitizer.
            volatile float x = positions[mesh.indices()[i]].x;
            (void)x;
        }
    }
    for (const cGSceneMotion& motion : scene.motions()) {
        check(inside(motion.firstKeyTime, motion.endKeyTime, scene.count(kGSceneKeyTimes)));
        check(inside(motion.firstClip, motion.endClip, scene.count(kGSceneClips)));
    }
    return 0;
}
