// Vertex and sprite-sheet animations: clips land on their key values and cells at given times, in both
// directions, looping or not; play, pause, stop, overrides; damaged channels and ranges write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cGMeshAnimation.h"
#include "graphics/cGModel.h"
#include "graphics/cVertexBuffer.h"
#include "support/AnimationTestKit.h"

namespace {

using animtest::SceneFile;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(Vertex) == 32);

cGSceneNode meshNode(SceneFile& file, const std::string& name, u32 kind, u32 kindIndex, u32 firstClip, u32 endClip) {
    cGSceneNode node{};
    node.name = file.name(name);
    node.kind = kind;
    node.kindIndex = kindIndex;
    node.firstClip = firstClip;
    node.endClip = endClip;
    node.vertexBuffer = 0;
    node.firstVertex = 0;
    node.endVertex = 3;
    node.firstIndex = 0;
    node.endIndex = 3;
    node.firstMaterial = 0;
    node.endMaterial = 1;
    return node;
}

u32 clip(SceneFile& file, const std::string& name, float start, float end, float length, u32 flags = 0) {
    return file.add(kGSceneClips, cGSceneClip{file.name(name), start, end, length, flags});
}

// "wave": three vertices whose positions and texture coordinates run through keys at times 0, 10 and
// 20: at key k vertex j sits at x = 10k + j and shows (u, v) = (k, j). "sprite" and "flat": sprite
// sheets of 8 cells in 4 columns (steps 0.25 x 0.5) and in 0 columns.
SceneFile animationScene() {
    SceneFile file;
    file.addVertices(std::vector<Vertex>{{100, 0, 0, 0, 0, -1, 9, 9}, {101, 0, 0, 0, 0, -1, 9, 9}, {102, 0, 0, 0, 0, -1, 9, 9}});
    file.indices = {0, 1, 2};
    file.add(kGSceneMaterials, cGSceneMaterial{0, 1, 0, 0});

    file.addAll(kGSceneKeyTimes, std::vector<float>{0.0f, 10.0f, 20.0f});
    for (u32 k = 0; k < 3; ++k)
        for (u32 j = 0; j < 3; ++j) {
            file.add(kGSceneFloat3s, cVec3(10.0f * float(k) + float(j), 0.0f, 0.0f));
            file.add(kGSceneFloat2s, cVec2(float(k), float(j)));
        }
    for (u32 k = 0; k < 3; ++k) file.add(kGSceneValueRanges, cGSceneValueRange{3 * k, 3 * k + 3});  // positions
    for (u32 k = 0; k < 3; ++k) file.add(kGSceneValueRanges, cGSceneValueRange{3 * k, 3 * k + 3});  // coordinates
    file.add(kGSceneVertexChannels, cGSceneVertexChannel{kGSceneChannelFloat3, kUsagePosition, 0, 0, 0});
    file.add(kGSceneVertexChannels, cGSceneVertexChannel{kGSceneChannelFloat2, kUsageTexCoord, 0, 3, 0});
    file.add(kGSceneVertexAnims, cGSceneVertexAnim{0, 2});

    const u32 firstClip = clip(file, "all", 0, 20, 2);
    clip(file, "mid", 10, 20, 1);
    clip(file, "mid_step", 10, 20, 1, kGSceneClipStepped);
    clip(file, "late", 30, 40, 1);
    // Clips whose flags carry bits besides the stepped one: only that bit decides.
    clip(file, "mid_step_more", 10, 20, 1, kGSceneClipStepped | 0x1u | 0x4u | 0x8000'0000u);
    clip(file, "mid_other_bits", 10, 20, 1, 0x1u | 0x4u | 0x8u | 0x8000'0000u);
    cGSceneNode wave = meshNode(file, "wave", kGSceneVertexAnimation, 0, firstClip, firstClip + 6);
    wave.firstKeyTime = 0;
    wave.endKeyTime = 3;
    file.add(kGSceneNodes, wave);

    // A vertex-animated node without key times.
    cGSceneNode still = wave;
    still.name = file.name("still");
    still.endKeyTime = 0;
    file.add(kGSceneNodes, still);

    file.add(kGSceneSpriteSheets, cGSceneSpriteSheet{0.25f, 0.5f, 8, 4});
    file.add(kGSceneSpriteSheets, cGSceneSpriteSheet{0.25f, 0.5f, 8, 0});
    const u32 spin = clip(file, "spin", 0, 7, 1);
    clip(file, "over", 0, 11, 1);
    file.add(kGSceneNodes, meshNode(file, "sprite", kGSceneFrameAnimation, 0, spin, spin + 2));
    file.add(kGSceneNodes, meshNode(file, "flat", kGSceneFrameAnimation, 1, spin, spin + 2));
    return file;
}

class MeshAnimations : public ::testing::Test {
protected:
    MeshAnimations() : scene("anim_test_scene", animationScene()) {}

    cGVertexAnimation* wave(cGModel** modelOut = nullptr) {
        cGModel* model = scene.model("wave");
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        if (modelOut) *modelOut = model;
        return dynamic_cast<cGVertexAnimation*>(model->animation());
    }
    cGFrameAnimation* sprite(const std::string& name, cGModel** modelOut) {
        cGModel* model = scene.model(name);
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        *modelOut = model;
        return dynamic_cast<cGFrameAnimation*>(model->animation());
    }
    // Vertex j of the model's private vertices.
    static Vertex vertex(const cGModel& model, u32 j) {
        Vertex v;
        std::memcpy(&v, model.privateVertices()->data() + size_t(j) * sizeof(Vertex), sizeof v);
        return v;
    }

    animtest::cAnimatedScene scene;
};

}  // namespace

// ---- Vertex animations ------------------------------------------------------------------------------

TEST_F(MeshAnimations, ModelsGetTheAnimationOfTheirNodeKindAndVertexAnimationsAPrivateCopy) {
    cGModel* model = nullptr;
    cGVertexAnimation* animation = wave(&model);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(model->privateVertices(), nullptr);
    EXPECT_EQ(model->vertexBuffer(), model->privateVertices());
    EXPECT_EQ(animation->elementOffsets(), (std::vector<u32>{0, 24}));
    EXPECT_FALSE(animation->hasClip());
    EXPECT_EQ(animation->flags(), 0u);
    // Nothing is written before a clip plays.
    EXPECT_EQ(vertex(*model, 2).x, 102.0f);

    cGModel* spriteModel = nullptr;
    EXPECT_NE(sprite("sprite", &spriteModel), nullptr);
    EXPECT_EQ(spriteModel->privateVertices(), nullptr);
}

TEST_F(MeshAnimations, VertexClipsLandOnTheirKeyValues) {
    struct Step {
        float setTime;  // < 0: none
        float dt;
    };
    struct Case {
        const char* name;
        const char* clip;
        bool loop, reversed;
        std::vector<Step> steps;
        float time;
        bool playing;
        u32 prevKey, nextKey;
        float x0, u0;  // vertex 0's position x and texture u
    };
    const std::vector<Case> cases = {
        // Key time = 10 * time over keys 0..20.
        {"start of a forward clip", "all", false, false, {}, 0.0f, true, 0, 0, 0.0f, 0.0f},
        {"forward half-way", "all", false, false, {{-1, 0.5f}, {-1, 0.5f}}, 1.0f, true, 0, 1, 10.0f, 1.0f},
        {"forward between keys", "all", false, false, {{-1, 0.25f}}, 0.25f, true, 0, 1, 2.5f, 0.25f},
        {"forward end stops on the last key", "all", false, false, {{-1, 1.5f}, {-1, 1.0f}}, 2.0f, false, 1, 2, 20.0f, 2.0f},
        {"forward loop wraps and restarts the cursor", "all", true, false, {{1.9f, 0.3f}}, 0.2f, true, 0, 1, 2.0f, 0.2f},
        {"reversed starts at the end", "all", false, true, {}, 2.0f, true, 1, 2, 20.0f, 2.0f},
        {"reversed steps back", "all", false, true, {{-1, 0.5f}}, 1.5f, true, 1, 2, 15.0f, 1.5f},
        {"reversed end stops on the first key", "all", false, true, {{-1, 0.5f}, {-1, 5.0f}}, 0.0f, false, 0, 1, 0.0f, 0.0f},
        {"reversed loop wraps to the end", "all", true, true, {{0.1f, 0.3f}}, 1.8f, true, 1, 2, 18.0f, 1.8f},
        // A clip from key time 10 to 20 of 1 s: key time 15 at 0.5 s, f = 0.5 between keys 1 and 2.
        {"clip inside the keys", "mid", false, false, {{-1, 0.5f}}, 0.5f, true, 1, 2, 15.0f, 1.5f},
        {"stepped clip holds the previous key", "mid_step", false, false, {{-1, 0.5f}}, 0.5f, true, 1, 2, 10.0f, 1.0f},
        {"stepped clip reaches the next key exactly", "mid_step", false, false, {{-1, 0.5f}, {-1, 0.5f}}, 1.0f, true, 1, 2, 20.0f, 2.0f},
        {"stepped bit among other flag bits holds the key", "mid_step_more", false, false, {{-1, 0.5f}}, 0.5f, true, 1, 2, 10.0f, 1.0f},
        {"other flag bits without the stepped one blend", "mid_other_bits", false, false, {{-1, 0.5f}}, 0.5f, true, 1, 2, 15.0f, 1.5f},
        // setTime past the end of a non-looping clip stops at its duration.
        {"setTime past the end", "all", false, false, {{7.0f, 0.0f}}, 2.0f, true, 1, 2, 20.0f, 2.0f},
        {"setTime past the end of a loop wraps", "all", true, false, {{2.5f, 0.0f}}, 0.5f, true, 0, 1, 5.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cGModel* model = nullptr;
        cGVertexAnimation* animation = wave(&model);
        ASSERT_NE(animation, nullptr);
        const NameId clipName(c.clip);
        // A clip's own flags would replace the reversed bit: the loop is set once the clip is current.
        animation->setReversed(c.reversed);
        animation->play(clipName);
        if (c.loop) animation->setClipLoop(clipName, true);
        for (const Step& s : c.steps) {
            if (s.setTime >= 0) animation->setTime(s.setTime);
            if (s.dt > 0) animation->update(s.dt);
        }
        EXPECT_NEAR(animation->time(), c.time, 1e-5f);
        EXPECT_EQ(animation->isPlaying(), c.playing);
        EXPECT_EQ(animation->prevKey(), c.prevKey);
        EXPECT_EQ(animation->nextKey(), c.nextKey);
        for (u32 j = 0; j < 3; ++j) {
            const Vertex v = vertex(*model, j);
            EXPECT_NEAR(v.x, c.x0 + float(j), 1e-4f) << "vertex " << j;
            EXPECT_NEAR(v.u, c.u0, 1e-5f) << "vertex " << j;
            EXPECT_EQ(v.v, float(j));
            // Elements no channel animates keep their values.
            EXPECT_EQ(v.nz, -1.0f);
        }
        // The node's shared vertices are never written.
        std::vector<u8> shared(model->node()->sharedVertexBuffer()->data(), model->node()->sharedVertexBuffer()->data() + 32);
        Vertex first;
        std::memcpy(&first, shared.data(), sizeof first);
        EXPECT_EQ(first.x, 100.0f);
    }
}

TEST_F(MeshAnimations, PlayPauseStopAndTheControllersOverrides) {
    cGModel* model = nullptr;
    cGVertexAnimation* animation = wave(&model);
    ASSERT_NE(animation, nullptr);
    const NameId all("all"), mid("mid");

    // A clip name the node lacks changes nothing.
    animation->play(NameId("nothing"));
    EXPECT_FALSE(animation->hasClip());
    EXPECT_FALSE(animation->isPlaying());

    // A looping clip that plays is not restarted; once stopped, playing it restarts it.
    animation->setClipLoop(all, true);
    animation->play(all);
    EXPECT_EQ(animation->flags(), u32(cGMeshAnimation::kLoop | cGMeshAnimation::kPlaying));
    animation->update(0.5f);
    animation->play(all);
    EXPECT_FLOAT_EQ(animation->time(), 0.5f);
    animation->stop();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->current(), all);
    animation->update(0.5f);
    EXPECT_FLOAT_EQ(animation->time(), 0.5f);
    animation->resume();
    animation->update(0.25f);
    EXPECT_FLOAT_EQ(animation->time(), 0.75f);
    animation->pause();
    animation->play(all);
    EXPECT_FLOAT_EQ(animation->time(), 0.0f);
    EXPECT_TRUE(animation->isPlaying());

    // A duration set for the current clip applies at once, for another clip at its next play.
    animation->setClipDuration(all, 4.0f);
    EXPECT_FLOAT_EQ(animation->duration(), 4.0f);
    EXPECT_FLOAT_EQ(animation->clipDuration(all), 4.0f);
    animation->setClipDuration(mid, 3.0f);
    EXPECT_FLOAT_EQ(animation->duration(), 4.0f);
    EXPECT_FLOAT_EQ(animation->clipDuration(NameId("late")), 0.0f);
    // Progress is a share of the duration: 0.25 of 4 s is key time 5.
    animation->setProgress(0.25f);
    EXPECT_FLOAT_EQ(animation->time(), 1.0f);
    EXPECT_NEAR(vertex(*model, 0).x, 5.0f, 1e-4f);
    animation->setProgress(3.0f);
    EXPECT_FLOAT_EQ(animation->time(), 4.0f);
    animation->play(mid);
    EXPECT_FLOAT_EQ(animation->duration(), 3.0f);
    // The clip's own flags replace the current ones, the reversed bit included.
    animation->setReversed(true);
    animation->setClipLoop(mid, false);
    animation->play(all);
    EXPECT_EQ(animation->flags(), u32(cGMeshAnimation::kLoop | cGMeshAnimation::kPlaying));

    // A clip whose start lies after every key is selected but does not play.
    animation->play(NameId("late"));
    EXPECT_EQ(animation->current(), NameId("late"));
    EXPECT_FALSE(animation->isPlaying());
    animation->resume();
    animation->update(0.5f);  // no key range: nothing moves
    EXPECT_NEAR(vertex(*model, 0).x, 0.0f, 1e-4f);
}

TEST_F(MeshAnimations, LostVerticesAreRefilledWhileNotPlaying) {
    cGModel* model = nullptr;
    cGVertexAnimation* animation = wave(&model);
    ASSERT_NE(animation, nullptr);
    animation->play(NameId("all"));
    animation->update(0.5f);
    animation->stop();
    // The device re-made the buffer: its contents are gone.
    cVertexBuffer* vertices = model->privateVertices();
    std::memset(vertices->lock(0, 0), 0, 3 * sizeof(Vertex));
    vertices->unlock();
    vertices->setFlags(cVertexBuffer::kContentsLost, true);
    animation->advance(0.25f);
    EXPECT_NEAR(vertex(*model, 1).x, 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(animation->time(), 0.5f);
    EXPECT_FALSE(vertices->flags() & cVertexBuffer::kContentsLost);
    // Without the mark, a stopped clip stays where it is.
    animation->advance(0.25f);
    EXPECT_FLOAT_EQ(animation->time(), 0.5f);
}

TEST_F(MeshAnimations, NodesWithoutKeysSelectButNeverPlay) {
    cGModel* model = scene.model("still");
    ASSERT_NE(model, nullptr);
    auto* animation = dynamic_cast<cGVertexAnimation*>(model->animation());
    ASSERT_NE(animation, nullptr);
    animation->play(NameId("all"));
    EXPECT_EQ(animation->current(), NameId("all"));
    EXPECT_FALSE(animation->isPlaying());
    animation->setTime(1.0f);
    animation->resume();
    animation->update(0.5f);
    EXPECT_EQ(vertex(*model, 0).x, 100.0f);
}

// Records damaged after loading (the loader checks them; the animation checks again before every
// read and write): no channel reads outside its tables or writes outside the vertices.
TEST_F(MeshAnimations, DamagedChannelsAndRangesWriteNothingOutsideTheirBuffers) {
    // A model keeps the scene loaded while its records are changed.
    ASSERT_NE(scene.model("sprite"), nullptr);
    cGScene* loaded = scene.scene();
    ASSERT_NE(loaded, nullptr);
    struct Case {
        const char* name;
        void (*damage)(cGScene&);
        // Vertex 0 half-way to key 1: 5 and 0.5 when written, key 0's 0 and 0 when only the start of
        // the clip could be written, the file's 100 and 9 when the channel is never written.
        float x0, u0;
    };
    const std::vector<Case> cases = {
        {"values past their table",
         [](cGScene& s) { *animtest::mutableRecord<cGSceneValueRange>(s, kGSceneValueRanges, 1) = {8, 11}; }, 0.0f, 0.5f},
        {"value range reversed",
         [](cGScene& s) { animtest::mutableRecord<cGSceneValueRange>(s, kGSceneValueRanges, 1)->first = 9; }, 0.0f, 0.5f},
        {"more values than vertices",
         [](cGScene& s) {
             *animtest::mutableRecord<cGSceneValueRange>(s, kGSceneValueRanges, 0) = {0, 9};
             *animtest::mutableRecord<cGSceneValueRange>(s, kGSceneValueRanges, 1) = {0, 9};
         },
         0.0f, 0.5f},
        {"first range past the range table",
         [](cGScene& s) { animtest::mutableRecord<cGSceneVertexChannel>(s, kGSceneVertexChannels, 1)->firstRange = 0xFFFFFFFEu; },
         5.0f, 9.0f},
        {"element that does not fit the vertex",
         [](cGScene& s) { animtest::mutableRecord<cGSceneVertexChannel>(s, kGSceneVertexChannels, 0)->usage = kUsageBlendIndices; },
         100.0f, 0.5f},
        {"channel of an unknown type",
         [](cGScene& s) { animtest::mutableRecord<cGSceneVertexChannel>(s, kGSceneVertexChannels, 1)->type = 7; }, 5.0f, 9.0f},
    };
    auto bytesOf = [&](u32 table) {
        return std::vector<u8>(loaded->table(table).begin, loaded->table(table).end);
    };
    const std::vector<u8> ranges = bytesOf(kGSceneValueRanges), channels = bytesOf(kGSceneVertexChannels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(*loaded);
        cGModel* model = nullptr;
        cGVertexAnimation* animation = wave(&model);
        ASSERT_NE(animation, nullptr);
        animation->play(NameId("all"));
        animation->update(0.5f);  // keys 0 and 1, f 0.5
        const Vertex v = vertex(*model, 0);
        EXPECT_NEAR(v.x, c.x0, 1e-4f);
        EXPECT_NEAR(v.u, c.u0, 1e-5f);
        EXPECT_EQ(model->privateVertices()->count(), 3u);
        std::memcpy(const_cast<u8*>(loaded->table(kGSceneValueRanges).begin), ranges.data(), ranges.size());
        std::memcpy(const_cast<u8*>(loaded->table(kGSceneVertexChannels).begin), channels.data(), channels.size());
    }
}

// ---- Sprite sheets ------------------------------------------------------------------------------------

TEST_F(MeshAnimations, SpriteClipsShowTheirCellAtGivenTimes) {
    struct Case {
        const char* clip;
        float setTime;  // < 0: none
        float dt;
        int frame;
        float u, v;
    };
    // Clip "spin": frames 0 to 7 in 1 s; "over": frames 0 to 11 on a sheet of 8 cells. Four columns.
    const std::vector<Case> cases = {
        {"spin", -1, 0.0f, 0, 0.0f, 0.0f},   {"spin", -1, 0.3f, 2, 0.5f, 0.0f},  {"spin", -1, 0.5f, 4, 0.0f, 0.5f},
        {"spin", -1, 0.9f, 6, 0.5f, 0.5f},   {"spin", -1, 1.0f, 7, 0.75f, 0.5f}, {"spin", 5.0f, 0.0f, 7, 0.75f, 0.5f},
        {"spin", 0.5f, 0.0f, 4, 0.0f, 0.5f}, {"over", -1, 0.9f, 7, 0.75f, 0.5f}, {"over", 0.9f, 0.0f, 7, 0.75f, 0.5f},
        {"over", -1, 0.2f, 2, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.setTime) + " + " + std::to_string(c.dt));
        cGModel* model = nullptr;
        cGFrameAnimation* animation = sprite("sprite", &model);
        ASSERT_NE(animation, nullptr);
        animation->play(NameId(c.clip));
        if (c.setTime >= 0) animation->setTime(c.setTime);
        if (c.dt > 0) animation->update(c.dt);
        EXPECT_EQ(animation->frameIndex(), c.frame);
        ASSERT_EQ(model->materials().size(), 1u);
        EXPECT_FLOAT_EQ(model->materials()[0].uOffset, c.u);
        EXPECT_FLOAT_EQ(model->materials()[0].vOffset, c.v);
    }
}

TEST_F(MeshAnimations, SpriteClipsRestartLoopAndRunBackwards) {
    cGModel* model = nullptr;
    cGFrameAnimation* animation = sprite("sprite", &model);
    ASSERT_NE(animation, nullptr);
    const NameId spin("spin");
    animation->setClipLoop(spin, true);
    animation->play(spin);
    animation->update(0.75f);
    EXPECT_EQ(animation->frameIndex(), 5);  // 5.25 + 0.5
    animation->update(0.5f);                // wraps to 0.25
    EXPECT_NEAR(animation->time(), 0.25f, 1e-5f);
    EXPECT_EQ(animation->frameIndex(), 2);
    EXPECT_TRUE(animation->isPlaying());
    // Playing again restarts even a playing loop.
    animation->play(spin);
    EXPECT_FLOAT_EQ(animation->time(), 0.0f);
    EXPECT_EQ(animation->frameIndex(), 0);
    // Running backwards from 0 without the loop stops at once on the first frame.
    animation->setClipLoop(spin, false);
    animation->setReversed(true);
    animation->update(0.25f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(animation->time(), 0.0f);
    EXPECT_EQ(animation->frameIndex(), 0);
    // Stopped clips do not move.
    animation->update(0.5f);
    EXPECT_FLOAT_EQ(animation->time(), 0.0f);
}

TEST_F(MeshAnimations, SheetWithoutColumnsLeavesTheOffset) {
    cGModel* model = nullptr;
    cGFrameAnimation* animation = sprite("flat", &model);
    ASSERT_NE(animation, nullptr);
    model->setTextureOffset(0.125f, 0.375f);
    animation->play(NameId("spin"));
    animation->update(0.5f);
    EXPECT_EQ(animation->frameIndex(), 4);
    EXPECT_FLOAT_EQ(model->materials()[0].uOffset, 0.125f);
    EXPECT_FLOAT_EQ(model->materials()[0].vOffset, 0.375f);
}
