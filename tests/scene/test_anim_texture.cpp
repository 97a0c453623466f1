// Animated textures: the skip-coded frame decoder (runs, bounds), files written by the animtex
// writer read back, damaged files, the resource type, and the component's playback: loops, first
// and last frames, seeking, overrides, empty ranges and decoding beside a thread holding the texture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnimTexWriter.h"
#include "support/SceneTestKit.h"
#include "app/cResourceManager.h"
#include "core/Values.h"
#include "core/cByteWriter.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "scene/cAnimObject.h"
#include "scene/cAnimTextureComponent.h"
#include "scene/cAnimTextureResource.h"
#include "scene/cGameScene.h"

namespace {

// Fills memory the decoder must leave alone, and buffers it must fully overwrite, so a stray write
// or a missed pixel shows up in a comparison.
constexpr u32 kGuard = 0xDEADBEEFu;

std::vector<u8> valuesAsBytes(const std::vector<u32>& values) {
    cByteWriter w;
    for (u32 v : values) w.u32le(v);
    return w.data();
}

// Decodes one block into a width x height buffer that has guard values on both sides; fails the
// test when a guard changed.
std::vector<u32> decodeOne(const std::vector<u8>& bytes, u32 row, u32 column, u32 width, u32 height) {
    // Widening before the multiplication keeps the product from wrapping in 32 bits.
    const size_t total = size_t(width) * height;
    // 16 guard values go in front of the pixels and 16 behind them.
    std::vector<u32> buffer(total + 32, kGuard);
    // The pixels start clear, so one that the decoder skips over reads as 0 in the returned
    // buffer.
    std::fill(buffer.begin() + 16, buffer.begin() + 16 + std::ptrdiff_t(total), 0u);
    cAnimTextureData::decodeBlock(bytes.data(), bytes.size(), row, column, width, height, buffer.data() + 16);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(buffer[i], kGuard) << "written before the buffer";
        EXPECT_EQ(buffer[16 + total + i], kGuard) << "written after the buffer";
    }
    return std::vector<u32>(buffer.begin() + 16, buffer.begin() + 16 + std::ptrdiff_t(total));
}

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a failed
// write the caller still gets whatever bytes are in out.
std::vector<u8> bytesOf(const AnimTexFile& file) {
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(writeAnimTexture(file, out, error)) << error;
    return out;
}

// Four 4 x 2 frames; frame f has pixel f + 1 at column f of row 0 and a full row 1 of 0xF0 + f.
// "run" loops over all frames in 1 s, "once" plays frames 1..3 in 0.6 s, "still" is frame 2 only.
AnimTexFile fourFrames() {
    AnimTexFile file;
    file.width = 4;
    file.height = 2;
    for (u32 f = 0; f < 4; ++f) {
        // Each frame differs from the others in both rows, so a mix-up of frames cannot compare
        // equal. Frame 2, for example, is 0, 0, 3, 0 over four times 0xF2.
        std::vector<u32> pixels(8, 0);
        pixels[f] = f + 1;
        for (u32 x = 0; x < 4; ++x) pixels[4 + x] = 0xF0 + f;
        file.frames.push_back(pixels);
    }
    // The values are name, loop, first frame, last frame and length in seconds. Both frame numbers
    // are inclusive, so "run" has 4 frames but 3 steps between them.
    file.animations = {{"run", true, 0, 3, 1.0f}, {"once", false, 1, 3, 0.6f}, {"still", false, 2, 2, 0.5f}};
    return file;
}

}  // namespace

// Two zeros in a row are two clear pixels, and the value after them is a count of further pixels
// to skip, not a pixel. Decoding starts at row x width + column and runs on across row ends until
// the buffer is full.
TEST(AnimTextureDecoder, SkipRunsZerosAndPixelsLandWhereTheCodeSays) {
    struct Case {
        const char* what;
        std::vector<u32> values;
        u32 row, column, width, height;
        std::vector<u32> expected;
    };
    // In the first case 5 lands on pixel 0, the zeros take 1 and 2, the count 3 passes 3 to 5, and
    // 7 lands on 6. In the 0xFFFFFFFF case the position is already 3; a 32-bit sum would wrap to 2
    // and put the 8 inside the buffer. Start column 9 in a 4 x 2 buffer is index 9 of 8, so
    // nothing is written.
    const Case cases[] = {
        {"two zeros then a skip count", {5, 0, 0, 3, 7}, 0, 0, 8, 1, {5, 0, 0, 0, 0, 0, 7, 0}},
        {"three zeros skip two and then none", {0, 0, 0, 9}, 0, 0, 4, 1, {0, 0, 9, 0}},
        {"a single zero is one clear pixel", {1, 0, 2}, 0, 0, 4, 1, {1, 0, 2, 0}},
        {"a pixel between zeros resets the counter", {0, 4, 0, 6}, 0, 0, 4, 1, {0, 4, 0, 6}},
        {"row and column place the start", {3, 4}, 1, 2, 4, 2, {0, 0, 0, 0, 0, 0, 3, 4}},
        {"a run wraps onto the next row", {1, 2, 3}, 0, 3, 4, 2, {0, 0, 0, 1, 2, 3, 0, 0}},
        {"pixels past the end are dropped", {1, 2, 3, 4}, 0, 0, 2, 1, {1, 2}},
        {"a skip past the end stops", {1, 0, 0, 0xFFFFFFFFu, 8}, 0, 0, 3, 1, {1, 0, 0}},
        {"a start row below the buffer writes nothing", {1, 2}, 5, 0, 2, 2, {0, 0, 0, 0}},
        {"a start column past the row end wraps inside only", {1}, 0, 9, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a start column inside the buffer's tail", {7}, 0, 7, 4, 2, {0, 0, 0, 0, 0, 0, 0, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeOne(valuesAsBytes(c.values), c.row, c.column, c.width, c.height), c.expected) << c.what;
    }
    // Bytes that do not make a whole value are ignored.
    std::vector<u8> ragged = valuesAsBytes({5, 6});
    // Nine bytes hold two whole values and one byte over, so the third pixel stays clear.
    ragged.push_back(0x77);
    EXPECT_EQ(decodeOne(ragged, 0, 0, 3, 1), (std::vector<u32>{5, 6, 0}));
}

TEST(AnimTextureDecoder, WriterRunsDecodeBackToTheirPixels) {
    // The rows vary where zeros stand and how many there are. Exactly two zeros, as in 4, 0, 0, 5,
    // need a count of 0 behind them, or the decoder would take the 5 for the count.
    const std::vector<std::vector<u32>> rows = {
        {1, 2, 3}, {0, 0, 0, 0, 0, 0, 9}, {4, 0, 5}, {4, 0, 0, 5}, {4, 0, 0, 0, 5}, {0, 7, 0, 0, 0}, {0},
    };
    for (const std::vector<u32>& row : rows) {
        const std::vector<u32> values = encodeAnimTexRun(row.data(), row.size());
        EXPECT_EQ(decodeOne(valuesAsBytes(values), 0, 0, u32(row.size()), 1), row);
    }
}

TEST(AnimTextureFile, WrittenFilesReadBackFrameForFrame) {
    // The braced list keeps both temporary files alive until the loop ends, so the reference stays
    // valid.
    for (const AnimTexFile& file : {makeSampleAnimTexture(32, 6), fourFrames()}) {
        const std::vector<u8> bytes = bytesOf(file);
        cAnimTextureData data;
        std::string why;
        ASSERT_TRUE(data.parse(bytes.data(), bytes.size(), &why)) << why;
        EXPECT_TRUE(data.valid());
        EXPECT_EQ(data.width(), file.width);
        EXPECT_EQ(data.height(), file.height);
        // Fatal on a mismatch, because the loop below indexes file.frames with the parsed count.
        ASSERT_EQ(data.frameCount(), file.frames.size());
        // One buffer serves all frames and starts with guard values. A pixel that decodeFrame left
        // unwritten would show the guard or the previous frame, so the decode has to clear what
        // the frame skips.
        std::vector<u32> pixels(size_t(file.width) * file.height, kGuard);
        for (u32 f = 0; f < data.frameCount(); ++f) {
            data.decodeFrame(f, pixels.data());
            EXPECT_EQ(pixels, file.frames[f]) << "frame " << f;
        }
        ASSERT_EQ(data.animations().size(), file.animations.size());
        // Records are looked up by name, so the check does not depend on their order in the parsed
        // data.
        for (const AnimTexAnimation& a : file.animations) {
            const cAnimTextureRecord* r = data.animation(NameId(a.name));
            ASSERT_NE(r, nullptr) << a.name;
            EXPECT_EQ(r->loop, a.loop ? 1 : 0);
            EXPECT_EQ(r->first, a.first);
            EXPECT_EQ(r->last, a.last);
            EXPECT_FLOAT_EQ(r->length, a.length);
        }
        // A frame the file does not hold decodes as clear.
        data.decodeFrame(data.frameCount(), pixels.data());
        // The buffer still held the last frame before this call, so zeros here prove that it was
        // cleared and not just left alone.
        EXPECT_EQ(pixels, std::vector<u32>(pixels.size(), 0u));
    }
}

TEST(AnimTextureFile, EmptyFileIsValid) {
    const std::vector<u8> bytes = bytesOf(AnimTexFile{});
    // With no animations and no frames, only the 18-byte header is left.
    EXPECT_EQ(bytes.size(), 18u);
    cAnimTextureData data;
    // The error string is optional; parse() is called here without one.
    EXPECT_TRUE(data.parse(bytes.data(), bytes.size()));
    EXPECT_TRUE(data.valid());
    EXPECT_EQ(data.frameCount(), 0u);
    EXPECT_TRUE(data.animations().empty());
}

TEST(AnimTextureFile, DamagedFilesFailAndKeepNothing) {
    AnimTexFile file = fourFrames();
    const std::vector<u8> good = bytesOf(file);
    // Offsets in the layout of fourFrames(): header 18, animations "run" (13), "once" (14), "still" (15).
    const size_t firstFrame = 18 + 13 + 14 + 15;
    struct Case {
        const char* what;
        size_t offset;  // the byte changed, or the length kept when value < 0
        // An int rather than a byte, so that a negative value can mark a cut while 0 to 255 remain
        // usable as replacement bytes.
        int value;
    };
    // An animation record takes 10 bytes plus its name, so the first frame starts at 18 + 13 + 14
    // + 15 = 60, and its first block at 68. The low byte of a size comes first: 0xFF at offset 11
    // turns the width 4 into 0xFF04 = 65284. The cuts at 10, 20 and 64 end inside the header, the
    // first animation and the first frame header.
    const Case cases[] = {
        {"file magic", 0, 'X'},
        {"header size", 4, 20},
        {"frame magic", firstFrame, 'Q'},
        {"block magic", firstFrame + 8, 'Q'},
        {"frame count beyond the bytes", 16, 0xFF},
        {"frame wider than any image", 11, 0xFF},
        {"frame taller than any image", 13, 0xFF},
        {"block count beyond the bytes", firstFrame + 6, 0xFF},
        {"block length beyond the bytes", firstFrame + 8 + 6, 0xFF},
        {"cut in the header", 10, -1},
        {"cut in an animation name", 20, -1},
        {"cut in a frame header", firstFrame + 4, -1},
        {"cut in block data", good.size() - 2, -1},
    };
    for (const Case& c : cases) {
        std::vector<u8> bytes = good;
        if (c.value < 0) bytes.resize(c.offset);
        else bytes[c.offset] = u8(c.value);
        cAnimTextureData data;
        // The object first holds a good file, so the checks below show that a failed parse drops
        // the earlier content instead of leaving it or mixing the two.
        ASSERT_TRUE(data.parse(good.data(), good.size()));
        std::string why;
        EXPECT_FALSE(data.parse(bytes.data(), bytes.size(), &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_FALSE(data.valid()) << c.what;
        EXPECT_EQ(data.width(), 0u) << c.what;
        EXPECT_EQ(data.frameCount(), 0u) << c.what;
        EXPECT_TRUE(data.animations().empty()) << c.what;
    }
}

TEST(AnimTextureResource, TheSceneRegistersTheAnimExtensionAndDamageIsLogged) {
    // Called for its side effect: the extension must be registered before the manager is asked for
    // it.
    cGameScene::instance();
    cResourceManager* manager = cResourceManager::instance();
    EXPECT_EQ(manager->findExtensionType("anim"), cAnimTextureResource::type());

    // The manager returns a raw pointer, which the unique_ptr takes over and deletes at the end of
    // the test.
    std::unique_ptr<cResource> good(manager->createByExtension(
        "anim", NameId("anim_test_good"), new scenetest::cMemoryAccessor(bytesOf(fourFrames()))));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->typeId(), cAnimTextureResource::type());
    // The cast is valid because the type id was compared just above.
    auto* anim = static_cast<cAnimTextureResource*>(good.get());
    ASSERT_TRUE(anim->load());
    ASSERT_NE(anim->data(), nullptr);
    EXPECT_EQ(anim->data()->frameCount(), 4u);
    EXPECT_TRUE(anim->unload());
    // Pointers obtained from data() must not be used after unload().
    EXPECT_EQ(anim->data(), nullptr);

    std::vector<u8> broken = bytesOf(fourFrames());
    broken[0] = 'X';
    cAnimTextureResource bad(NameId("anim_test_bad"), new scenetest::cMemoryAccessor(broken));
    // Must exist before load() runs, or the message would be missed.
    scenetest::LogCapture log;
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(bad.data(), nullptr);
    EXPECT_TRUE(log.contains("anim_test_bad")) << "the damage is logged with the resource's name";
}

TEST(AnimTextureResource, FramesLargerThanAnImageAreRefusedBeforeAnyPixelIsKept) {
    // 65535 x 65535 would be 17 GB of frame; the side limit of the image readers holds here too.
    struct Case {
        u16 width, height;
        bool loads;
    };
    // The limit itself is allowed and one more is not, and each side is tried alone. None of these
    // files holds a frame, so the size in the header is the only thing that can make them fail.
    const Case cases[] = {{65535, 65535, false}, {u16(kMaxImageSide + 1), 1, false},
                          {1, u16(kMaxImageSide + 1), false}, {u16(kMaxImageSide), 2, true}};
    for (const Case& c : cases) {
        AnimTexFile file;
        file.width = c.width;
        file.height = c.height;
        cAnimTextureResource resource(NameId("anim_test_huge"), new scenetest::cMemoryAccessor(bytesOf(file)));
        scenetest::LogCapture log;
        EXPECT_EQ(resource.load(), c.loads) << c.width << " x " << c.height;
        EXPECT_EQ(resource.data() != nullptr, c.loads) << c.width << " x " << c.height;
        // A refused file logs its reason exactly once, and an accepted one logs nothing of the
        // kind.
        EXPECT_EQ(log.count("Animated texture anim_test_huge is damaged: frame size"), c.loads ? 0u : 1u)
            << c.width << " x " << c.height;
    }
    // An object whose source is such a file has nothing to show and keeps no frame.
    AnimTexFile huge;
    huge.width = huge.height = 65535;
    cAnimTextureResource resource(NameId("anim_test_huge_source"), new scenetest::cMemoryAccessor(bytesOf(huge)));
    cAnimObject object(NameId("anim_test_object"), nullptr);
    // The source is given by name, so the resource above has to exist before this line. Setting
    // the property takes effect at once, as the checks that follow read the component directly.
    object.properties().find("source")->setString("anim_test_huge_source");
    EXPECT_EQ(object.animTexture()->data(), nullptr);
    EXPECT_EQ(object.animTexture()->frameTexture(), nullptr);
    EXPECT_TRUE(object.animTexture()->frameBuffer().empty());
}

namespace {

// An anim_object outside the scene tree on the fourFrames() texture, with a picking mesh as its
// model so that it decodes (the mesh itself draws nothing).
struct Player {
    std::unique_ptr<cAnimTextureResource> resource;
    std::unique_ptr<cAnimObject> object;
    // Borrowed from object, so it is valid only as long as object is.
    cAnimTextureComponent* c = nullptr;

    explicit Player(const char* name, const AnimTexFile& file = fourFrames()) {
        cGameScene::instance();
        // The resource comes first because the source property, set last, refers to it by name.
        resource = std::make_unique<cAnimTextureResource>(NameId(name), new scenetest::cMemoryAccessor(bytesOf(file)));
        object = std::make_unique<cAnimObject>(NameId("anim_test_object"), nullptr);
        c = object->animTexture();
        // Three vertices of 12 bytes each, all zero; with the indices 0, 1, 2 they form one
        // triangle.
        std::vector<u8> vertices(3 * 12, 0);
        c->modelPart().setMesh(cBox(cVec3(0, 0, 0), cVec3(1, 1, 0)), vertices, 12, {0, 1, 2});
        object->properties().find("source")->setString(name);
    }
    // The object goes first, because its component uses the data that the resource holds.
    ~Player() {
        object.reset();
        resource.reset();
    }
    // Playback calls only move the time and the frame number. render() brings the buffer up to the
    // current frame, so it has to come before the read.
    std::vector<u32> shown() {
        c->render();
        return c->frameBuffer();
    }
};

// f must be below 4, since the index is not checked.
std::vector<u32> framePixels(u32 f) { return fourFrames().frames[f]; }

}  // namespace

TEST(AnimTextureComponent, SourceMakesAClearedFrameTextureOfTheFileSize) {
    Player p("anim_test_source");
    ASSERT_NE(p.c->data(), nullptr);
    ASSERT_NE(p.c->frameTexture(), nullptr);
    EXPECT_EQ(p.c->frameTexture()->width(), 4u);
    EXPECT_EQ(p.c->frameTexture()->height(), 2u);
    // Nothing has been played or rendered yet, so the buffer is still clear although frame 0 has
    // pixels.
    EXPECT_EQ(p.c->frameBuffer(), std::vector<u32>(8, 0u));
    EXPECT_FALSE(p.c->currentAnimation().isValid());
    EXPECT_EQ(p.c->lengthOf(NameId("run")), 1.0f);
    // A name the file does not hold has length 0, not an error.
    EXPECT_EQ(p.c->lengthOf(NameId("nothing")), 0.0f);
}

TEST(AnimTextureComponent, LoopingPlaybackStepsAndWrapsThroughTheFrames) {
    Player p("anim_test_loop");
    p.c->play(NameId("run"));
    EXPECT_TRUE(p.c->hasFlags(cAnimationController::kPlaying | cAnimationController::kLooped));
    EXPECT_EQ(p.shown(), framePixels(0));
    // 3 frame steps over 1 s: a step every 1/3 s, the frame rounded to the nearest step.
    struct Step {
        float dt;
        i32 frame;
    };
    // The frame is time x 3 + 0.5, cut to an integer. The times add up to 0.1, 0.2, 0.55 and 0.85,
    // giving 0.8, 1.1, 2.15 and 3.05, so frames 0 to 3. At 1.15 the loop goes on from 0.15, which
    // gives 0.95 and frame 0, and 0.4 gives 1.7 and frame 1.
    const Step steps[] = {{0.1f, 0}, {0.1f, 1}, {0.35f, 2}, {0.3f, 3}, {0.3f, 0}, {0.25f, 1}};
    for (const Step& s : steps) {
        p.c->update(s.dt);
        EXPECT_EQ(p.c->currentFrame(), s.frame) << "at time " << p.c->time();
        EXPECT_EQ(p.shown(), framePixels(u32(s.frame)));
        // Checked after shown(), because the shown frame catches up with the current one in
        // render().
        EXPECT_EQ(p.c->shownFrame(), s.frame);
    }
    EXPECT_TRUE(p.c->playing());
    EXPECT_GE(p.c->time(), 0.0f);
    EXPECT_LE(p.c->time(), 1.0f);
}

TEST(AnimTextureComponent, OneShotStopsOnItsLastFrameForwardAndItsFirstReversed) {
    Player p("anim_test_once");
    p.c->play(NameId("once"));
    EXPECT_EQ(p.c->currentFrame(), 1);
    // "once" has 2 steps of 0.3 s. The first update reaches 0.5 s, short of the end; the second
    // would reach 1.0 s and is held at 0.6 s.
    p.c->update(0.5f);
    EXPECT_TRUE(p.c->playing());
    p.c->update(0.5f);
    EXPECT_FALSE(p.c->playing());
    EXPECT_FLOAT_EQ(p.c->time(), 0.6f);
    EXPECT_EQ(p.c->currentFrame(), 3);
    EXPECT_EQ(p.shown(), framePixels(3));

    p.c->play(NameId("once"));
    // Reverse playback needs time to run back through, so the position is moved to the end first.
    // From 0.6 s the two updates lead to 0.2 s and then below zero, which is held at 0.
    p.c->setProgress(1.0f);
    p.c->setReversed(true);
    EXPECT_TRUE(p.c->hasFlags(cAnimationController::kReversed));
    p.c->update(0.4f);
    EXPECT_TRUE(p.c->playing());
    p.c->update(0.4f);
    EXPECT_FALSE(p.c->playing());
    EXPECT_FLOAT_EQ(p.c->time(), 0.0f);
    EXPECT_EQ(p.c->currentFrame(), 1);
    EXPECT_EQ(p.shown(), framePixels(1));
    // Reversing is only taken while playing.
    p.c->setReversed(false);
    EXPECT_TRUE(p.c->hasFlags(cAnimationController::kReversed));
}

TEST(AnimTextureComponent, SeekingWrapsLoopsAndClampsOneShots) {
    Player p("anim_test_seek");
    struct Case {
        const char* anim;
        bool byProgress;
        float value;
        i32 frame;
        float time;
    };
    // Seeking wraps by the number of steps, not of frames: "run" has 3 steps, so progress 1 is
    // step 3 and lands on frame 0, while playback does reach frame 3 near the end. For "once" the
    // step is added to first frame 1, so step 1 is frame 2.
    const Case cases[] = {
        {"run", true, 0.5f, 2, 2.0f / 3.0f},    // 3 x 0.5 + 0.5 = 2
        {"run", true, 1.0f, 0, 0.0f},           // 3 wraps to 0
        {"run", true, -0.34f, 0, 0.0f},         // -1.02 + 0.5 truncates toward zero
        {"run", false, 0.7f, 2, 2.0f / 3.0f},   // 0.7 / (1/3) + 0.5 = 2.6
        {"run", false, 1.2f, 1, 1.0f / 3.0f},   // 4 wraps to 1
        {"once", true, 2.0f, 3, 0.6f},          // clamped to the last frame
        {"once", false, -1.0f, 1, 0.0f},        // clamped to the first frame
        {"once", false, 0.3f, 2, 0.3f},         // 0.3 / 0.3 + 0.5 = 1.5
    };
    for (const Case& c : cases) {
        p.c->play(NameId(c.anim));
        if (c.byProgress) p.c->setProgress(c.value);
        else p.c->setTime(c.value);
        EXPECT_EQ(p.c->currentFrame(), c.frame) << c.anim << " " << c.value;
        // The time snaps to the chosen step: setTime(0.7) on "run" reads back as 2/3.
        EXPECT_NEAR(p.c->time(), c.time, 1e-5) << c.anim << " " << c.value;
    }
    // A step count below zero wraps from the end in a loop.
    p.c->play(NameId("run"));
    p.c->setTime(-0.7f);  // -2.1 + 0.5 = -1 -> 2
    EXPECT_EQ(p.c->currentFrame(), 2);
}

TEST(AnimTextureComponent, EndlessLengthsAndHugeTimesShowAFrameOfTheirRange) {
    AnimTexFile file = fourFrames();
    // Dividing a finite time by an infinite step gives 0, so such a time stays on step 0.
    file.animations.push_back({"endless", true, 0, 3, std::numeric_limits<float>::infinity()});
    Player p("anim_test_endless", file);
    // Played by updates (forward or backward) or placed by a time or a progress. An endless length
    // holds every time on the first step; a huge time or progress counts as the int bound of steps.
    enum Way { kForward, kBackward, kTime, kProgress };
    struct Case {
        const char* anim;
        const char* speed;  // the length as a scene's "speed" gives it; null keeps the file's
        Way way;
        float value;
        i32 frame;
    };
    // 2147483647 leaves 1 when divided by 3. -2147483648 leaves -2, which wraps to 3 - 2 = 1. A
    // progress needs no length, so 0.5 on "endless" still gives 3 x 0.5 + 0.5 = 2. A time that is
    // not a number counts as step 0.
    const Case cases[] = {
        {"endless", nullptr, kBackward, 0.1f, 0},
        {"endless", nullptr, kForward, 0.1f, 0},
        {"run", "1e39", kBackward, 0.1f, 0},  // too large for a float: endless
        {"run", "1e39", kForward, 0.1f, 0},
        {"once", "1e39", kBackward, 0.1f, 1},
        {"run", nullptr, kTime, 1e30f, 1},       // 2147483647 steps wrap to 1
        {"run", nullptr, kProgress, -1e30f, 1},  // -2147483648 steps wrap to 1
        {"run", nullptr, kTime, std::nanf(""), 0},
        {"once", nullptr, kTime, 1e30f, 3},       // clamped to the last frame
        {"once", nullptr, kProgress, -1e30f, 1},  // and to the first
        {"endless", nullptr, kTime, 5.0f, 0},
        {"endless", nullptr, kProgress, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anim << " speed " << (c.speed ? c.speed : "-") << " way " << c.way
                                        << " value " << c.value);
        // Read from the file's record, which overrides do not change. Setting it again below
        // removes the override an earlier case left on this shared player.
        float length = p.c->data()->animation(NameId(c.anim))->length;
        if (c.speed) scanFloat(c.speed, length);
        p.c->setSpeed(NameId(c.anim), length);
        p.c->play(NameId(c.anim));
        // Comes after play(), since the direction is only taken while playing. Passing false also
        // covers cases that follow a backward one.
        p.c->setReversed(c.way == kBackward);
        switch (c.way) {
            case kForward: p.c->update(c.value); break;
            case kBackward:
                // The first update steps back past the start of the range; the second has to cope
                // with the time which that left behind.
                p.c->update(c.value);
                p.c->update(c.value);
                break;
            case kTime: p.c->setTime(c.value); break;
            case kProgress: p.c->setProgress(c.value); break;
        }
        EXPECT_EQ(p.c->currentFrame(), c.frame);
        EXPECT_EQ(p.shown(), framePixels(u32(c.frame)));
    }
}

TEST(AnimTextureComponent, OverridesAndUnknownNamesLeaveOtherStateAlone) {
    Player p("anim_test_override");
    p.c->play(NameId("run"));
    p.c->update(0.4f);
    const i32 frame = p.c->currentFrame();
    p.c->play(NameId("missing"));
    EXPECT_EQ(p.c->currentAnimation(), NameId("run"));
    EXPECT_EQ(p.c->currentFrame(), frame);
    EXPECT_TRUE(p.c->playing());

    p.c->setLoop(NameId("missing"), true);
    p.c->setSpeed(NameId("missing"), 3.0f);
    // Overriding an unknown name does not create an animation, so its length is still 0.
    EXPECT_EQ(p.c->lengthOf(NameId("missing")), 0.0f);

    // The override changes this object only, and the current animation follows it at once.
    p.c->setSpeed(NameId("run"), 2.0f);
    p.c->setLoop(NameId("run"), false);
    // Despite its name, setSpeed() sets the length in seconds, so a larger value plays slower.
    EXPECT_EQ(p.c->length(), 2.0f);
    EXPECT_FALSE(p.c->hasFlags(cAnimationController::kLooped));
    // The record belongs to the resource, which other objects can share, so it must keep the
    // file's length.
    EXPECT_EQ(p.c->data()->animation(NameId("run"))->length, 1.0f);
    p.c->play(NameId("run"));
    // 2.5 s is past the new length of 2 s. With looping overridden to false, playback ends on the
    // last frame, which shows that both overrides survive a new play().
    p.c->update(2.5f);
    EXPECT_FALSE(p.c->playing());
    EXPECT_EQ(p.c->currentFrame(), 3);
    // An empty mask asks for no flag, so the answer is true even when playback has stopped.
    EXPECT_TRUE(p.c->hasFlags(0));
}

TEST(AnimTextureComponent, RangesWithoutStepsShowTheirFirstFrameAndLogOnce) {
    AnimTexFile file = fourFrames();
    // First frame 3 and last frame 1 give -2 steps, and "still" has 0. Neither can be used to
    // divide or wrap by, so every way of moving has to stay on the first frame.
    file.animations.push_back({"backwards", true, 3, 1, 1.0f});
    Player p("anim_test_still", file);
    scenetest::LogCapture log;
    for (const char* name : {"still", "backwards"}) {
        p.c->play(NameId(name));
        p.c->update(0.3f);
        p.c->setTime(0.2f);
        p.c->setProgress(0.7f);
        p.c->update(10.0f);
        const i32 first = p.c->data()->animation(NameId(name))->first;
        EXPECT_EQ(p.c->currentFrame(), first) << name;
        EXPECT_EQ(p.shown(), framePixels(u32(first))) << name;
    }
    p.c->play(NameId("still"));
    // Three plays of such ranges on this player leave a single message.
    EXPECT_EQ(log.count("no frames to play"), 1u);
}

TEST(AnimTextureComponent, MissingOrDamagedSourceLeavesNothingToPlay) {
    std::vector<u8> broken = bytesOf(fourFrames());
    // Byte 4 belongs to the header size, so the file is refused on parsing.
    broken[4] = 3;
    cAnimTextureResource bad(NameId("anim_test_broken_source"), new scenetest::cMemoryAccessor(broken));
    cAnimObject object(NameId("anim_test_object"), nullptr);
    for (const char* name : {"anim_test_broken_source", "anim_test_no_such_texture"}) {
        // The same object takes both names in turn, so the second pass also covers changing the
        // source after a failure.
        object.properties().find("source")->setString(name);
        cAnimTextureComponent* c = object.animTexture();
        EXPECT_EQ(c->data(), nullptr) << name;
        // With no data these calls must do nothing: no animation becomes current and the time does
        // not move.
        c->play(NameId("run"));
        c->update(0.5f);
        c->render();
        EXPECT_FALSE(c->currentAnimation().isValid()) << name;
        EXPECT_EQ(c->time(), 0.0f) << name;
    }
}

TEST(AnimTextureComponent, DecodingOnALoaderThreadGoesOnWhileAnotherHoldsTheTexture) {
    Player p("anim_test_threads");
    cDirectGraphicsTexture* texture = p.c->frameTexture();
    ASSERT_NE(texture, nullptr);
    // The main thread holds the texture's lock while the loader thread plays and decodes frames;
    // the decode itself never waits for that lock, and the copy waits only until it is given back.
    cLockedRect locked;
    texture->lock(locked, 0, false);
    // Tells the main thread that the decode is done while that thread still holds the lock.
    std::promise<void> decoded;
    std::future<void> decodedNow = decoded.get_future();
    // launch::async forces a real thread. The task uses p and decoded by reference; both are
    // declared before loader, whose future waits for the task when destroyed, so they outlive it.
    auto loader = std::async(std::launch::async, [&p, &decoded] {
        p.c->play(NameId("run"));
        p.c->update(0.4f);
        // A local buffer, so this decode touches neither the texture nor the component's own
        // frame.
        std::vector<u32> pixels(8, 0);
        p.c->data()->decodeFrame(u32(p.c->currentFrame()), pixels.data());
        // Must come before the loop: render() copies into the texture and may wait for the lock,
        // which the main thread gives back only after this signal or its timeout.
        decoded.set_value();
        // 50 updates of 0.05 s are 2.5 s, so the 1 s loop wraps while frames are being copied.
        for (int i = 0; i < 50; ++i) {
            p.c->update(0.05f);
            p.c->render();
        }
        return pixels;
    });
    // Not an ASSERT: returning here would leave the lock held, and the destructor of loader would
    // wait for a thread that is itself waiting for that lock.
    EXPECT_EQ(decodedNow.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    texture->unlock(0);
    ASSERT_EQ(loader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // 0.4 s on "run" is 0.4 x 3 + 0.5 = 1.7, so frame 1.
    EXPECT_EQ(loader.get(), framePixels(1));
    texture->lock(locked, 0, false);
    ASSERT_NE(locked.bits, nullptr);
    const u32* row0 = reinterpret_cast<const u32*>(locked.bits);
    const std::vector<u32> expected = framePixels(u32(p.c->currentFrame()));
    // Row 0 is enough to tell the frames apart, as each has its pixel in a different column, and
    // it needs no knowledge of the distance between rows in the texture.
    EXPECT_TRUE(std::equal(row0, row0 + 4, expected.begin()));
    texture->unlock(0);
}
