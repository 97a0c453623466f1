// Skinning benchmark: updates of a skinned mesh of 2,000 vertices and 30 bones (one layer, two blended
// layers), the palette's hand-over to the device, and a vertex animation of the same 2,000 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/cGMeshAnimation.h"
#include "graphics/cGModel.h"
#include "graphics/cGSkinnedMesh.h"
#include "support/AnimationTestKit.h"
#include "support/SkinVertexKit.h"

namespace {

constexpr u32 kVertices = 2000;
constexpr u32 kBones = 30;
// Key times run from 0 to kKeys - 1 = 10, and clip "a" ends at 10, so a change here has to be
// carried over to the clips.
constexpr u32 kKeys = 11;
constexpr float kFrame = 1.0f / 60.0f;

using animtest::SkinVertex;

// "arm": a chain of 30 frames one unit apart, each carrying its bone, every frame keyed in rotation,
// scale and position at 11 key times; clips "a" and "b" over all keys. "wave": a vertex animation of
// the same 2,000 vertices' positions over the same keys.
animtest::SceneFile benchScene() {
    animtest::SceneFile file;
    animtest::declareSkinVertices(file);
    std::vector<SkinVertex> vertices(kVertices);
    for (u32 i = 0; i < kVertices; ++i) {
        const u32 b = i % kBones;
        // Three bones pull on each vertex with weights 0.5 + 0.3 + 0.2 = 1, and the modulo wraps
        // the indices at the end of the chain. Vertex 29 has b = 29, so it takes bones 29, 0 and 1
        // and lies at y = 29 + 29/2000 = 29.0145.
        vertices[i] = {float(i % 2), float(b) + float(i) / kVertices, 0, {0.5f, 0.3f, 0.2f}, {u8(b), u8((b + 1) % kBones), u8((b + 2) % kBones), 0}, 0, 0, -1, 0, 0};
    }
    file.addVertices(vertices);
    // Separate triangles that share no vertex: 666 of them, 1998 indices. Vertices 1998 and 1999
    // belong to none but are still in the vertex data. The u16 casts hold as long as kVertices
    // stays within 65536.
    for (u32 i = 0; i + 2 < kVertices; i += 3) file.indices.insert(file.indices.end(), {u16(i), u16(i + 1), u16(i + 2)});
    file.add(kGSceneMaterials, cGSceneMaterial{0, u32(file.indices.size() / 3), 0, 0});

    for (u32 k = 0; k < kBones; ++k) {
        cGSceneFrame f{};
        f.name = file.name("frame" + std::to_string(k));
        f.bone = k;
        f.scale[0] = f.scale[1] = f.scale[2] = 1.0f;
        f.rotation[3] = 1.0f;
        f.position[1] = k ? 1.0f : 0.0f;
        // Children are a half-open index range. Frame 0 has [1, 2), and so on down the chain; the
        // last frame, 29, gets the empty range [0, 0).
        f.firstChild = k + 1 < kBones ? k + 1 : 0;
        f.endChild = k + 1 < kBones ? k + 2 : 0;
        file.add(kGSceneFrames, f);
        cGSceneBone b{};
        b.name = file.name("bone" + std::to_string(k));
        // Undoes the rest position of the bone's frame. Each frame but the first sits one unit
        // above its parent, so frame 3 rests at y = 3 and bone 3's offset moves by -3.
        const cMatrix offset = matrixTranslation(0, -float(k), 0);
        std::memcpy(b.offset, offset.data(), sizeof b.offset);
        file.add(kGSceneBones, b);
    }
    for (u32 t = 0; t < kKeys; ++t) file.add(kGSceneKeyTimes, float(t));
    for (u32 k = 0; k < kBones; ++k) {
        cGSceneSkeletonTrack track{file.name("frame" + std::to_string(k)), 0, 0, 0, 0, 0, 0};
        // A track stores index ranges into value pools that all tracks share. Each range is taken
        // from the pool's count before and after its keys are added, so nothing else may be added
        // to that pool in between.
        track.firstRotation = file.count(kGSceneFloat4s);
        for (u32 t = 0; t < kKeys; ++t) {
            // The quaternion (0, 0, sin a, cos a) turns by 2a about z. Neighbouring bones get
            // different speeds through k % 5 + 1: bone 4 at key 10 has a = 0.05 * 10 * 5 = 2.5, a
            // turn of 5 radians.
            const float a = 0.05f * float(t) * float(k % 5 + 1);
            file.add(kGSceneFloat4s, cQuat(0, 0, std::sin(a), std::cos(a)));
        }
        track.endRotation = file.count(kGSceneFloat4s);
        track.firstScale = file.count(kGSceneFloat3s);
        for (u32 t = 0; t < kKeys; ++t) file.add(kGSceneFloat3s, cVec3(1, 1 + 0.01f * float(t), 1));
        // Scales and positions share the float3 pool, so the end of one is the start of the other.
        // This must run after the scales are added and before the positions.
        track.endScale = track.firstPosition = file.count(kGSceneFloat3s);
        for (u32 t = 0; t < kKeys; ++t) file.add(kGSceneFloat3s, cVec3(0.1f * float(t), k ? 1.0f : 0.0f, 0));
        track.endPosition = file.count(kGSceneFloat3s);
        file.add(kGSceneSkeletonTracks, track);
    }
    file.add(kGSceneSkins, cGSceneSkin{0, kBones, 0, 1, 0, kBones});
    file.add(kGSceneClips, cGSceneClip{file.name("a"), 0, 10, 2, 0});
    // Covers only key times 2 to 8, so when both clips are blended they span different parts of
    // the same tracks.
    file.add(kGSceneClips, cGSceneClip{file.name("b"), 2, 8, 2, 0});

    cGSceneNode node{};
    node.name = file.name("arm");
    node.kind = kGSceneSkinned;
    node.firstClip = 0, node.endClip = 2;
    node.firstKeyTime = 0, node.endKeyTime = kKeys;
    node.endVertex = kVertices;
    node.endIndex = u32(file.indices.size());
    node.firstMaterial = 0, node.endMaterial = 1;
    file.add(kGSceneNodes, node);

    // The vertex animation: one float3 value per vertex and key.
    const u32 firstRange = file.count(kGSceneValueRanges);
    // Gives every key its own run of kVertices positions, with y raised by 0.1 per key, so by 1 at
    // key 10. The ranges are added in key order and without gaps, because the channel below
    // records only firstRange.
    for (u32 t = 0; t < kKeys; ++t) {
        const u32 first = file.count(kGSceneFloat3s);
        for (u32 i = 0; i < kVertices; ++i) file.add(kGSceneFloat3s, cVec3(vertices[i].x, vertices[i].y + 0.1f * float(t), 0));
        file.add(kGSceneValueRanges, cGSceneValueRange{first, first + kVertices});
    }
    file.add(kGSceneVertexChannels, cGSceneVertexChannel{kGSceneChannelFloat3, kUsagePosition, 0, firstRange, 0});
    file.add(kGSceneVertexAnims, cGSceneVertexAnim{0, 1});
    // The node is used again for "wave": clips, key times, vertices, indices and material stay as
    // set for "arm", and only the name and kind differ.
    node.name = file.name("wave");
    node.kind = kGSceneVertexAnimation;
    node.kindIndex = 0;
    file.add(kGSceneNodes, node);
    return file;
}

// Built at the first call and shared by the benchmarks after that, so the cost of building stays
// outside their timed loops. It is never deleted, so no destructor runs at exit.
animtest::cAnimatedScene& scene() {
    static auto* made = new animtest::cAnimatedScene("bench_skin", benchScene());
    return *made;
}

void BM_SkinnedUpdateOneLayer(benchmark::State& state) {
    cGModel* model = scene().model("arm");
    // A missing model and an animation of another type both end as null here, and the benchmark
    // then reports an error instead of measuring. The bone count is checked too, since it is
    // reported as a counter below.
    auto* mesh = model ? dynamic_cast<cGSkinnedMesh*>(model->animation()) : nullptr;
    if (!mesh || mesh->boneCount() != kBones) {
        state.SkipWithError("the skinned mesh was not built");
        return;
    }
    // A duration of 2.0 is 120 steps of kFrame.
    mesh->setClipDuration(NameId("a"), 2.0f);
    mesh->play(NameId("a"));
    for (auto _ : state) {
        mesh->update(kFrame);
        benchmark::DoNotOptimize(mesh->palette().data());
    }
    state.counters["bones"] = kBones;
    state.counters["vertices"] = kVertices;
}
BENCHMARK(BM_SkinnedUpdateOneLayer)->Unit(benchmark::kMicrosecond);

void BM_SkinnedUpdateTwoBlendedLayers(benchmark::State& state) {
    cGModel* model = scene().model("arm");
    auto* mesh = model ? dynamic_cast<cGSkinnedMesh*>(model->animation()) : nullptr;
    if (!mesh) {
        state.SkipWithError("the skinned mesh was not built");
        return;
    }
    const float first[4] = {1, 0, 0, 1}, second[4] = {3, 0, 0, 1};
    // One clip on each of two channels, so that the update has two layers to blend.
    mesh->playOnChannel(0, NameId("a"), first);
    mesh->playOnChannel(1, NameId("b"), second);
    for (auto _ : state) {
        mesh->update(kFrame);
        benchmark::DoNotOptimize(mesh->palette().data());
    }
}
BENCHMARK(BM_SkinnedUpdateTwoBlendedLayers)->Unit(benchmark::kMicrosecond);

// The fixed-function hand-over: 30 palette entries times the world matrix into the device layer's
// blend matrices (states only; nothing is drawn).
void BM_SkinnedPaletteToDevice(benchmark::State& state) {
    cGModel* model = scene().model("arm");
    auto* mesh = model ? dynamic_cast<cGSkinnedMesh*>(model->animation()) : nullptr;
    if (!mesh) {
        state.SkipWithError("the skinned mesh was not built");
        return;
    }
    mesh->play(NameId("a"));
    // One update before the loop fills the palette from clip "a". The loop does not advance the
    // animation, so only the hand-over is timed.
    mesh->update(kFrame);
    for (auto _ : state) {
        mesh->beforeDraw(nullptr);
        mesh->afterDraw();
    }
}
BENCHMARK(BM_SkinnedPaletteToDevice)->Unit(benchmark::kMicrosecond);

// For comparison: the same 2,000 vertices animated on the CPU (one float3 element blended per vertex).
void BM_VertexAnimationUpdate(benchmark::State& state) {
    cGModel* model = scene().model("wave");
    auto* animation = model ? dynamic_cast<cGVertexAnimation*>(model->animation()) : nullptr;
    if (!animation) {
        state.SkipWithError("the vertex animation was not built");
        return;
    }
    // Looped, so the animation keeps moving however many iterations the library chooses to run.
    animation->setClipLoop(NameId("a"), true);
    animation->play(NameId("a"));
    for (auto _ : state) {
        animation->update(kFrame);
        // Reads the vertex data that belongs to the model, so that the blended result counts as
        // used.
        benchmark::DoNotOptimize(model->privateVertices()->data());
    }
}
BENCHMARK(BM_VertexAnimationUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
