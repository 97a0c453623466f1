// The platform mixer: volume to gain, one-shot and looping buffers, stop and cursor, ring writes that
// wrap, conversion of other formats, and a buffer reaching an SDL output through the disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/PlatformAudio.h"
#include "support/TempFolder.h"

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::AudioLock;
using platform::AudioMixer;

namespace {

// Each mixer here is created at this rate and kStereo16 shares it, so such buffers come out of mix
// frame for frame, which the exact sample and cursor checks count on.
constexpr int kRate = 44100;
// One frame is two 16-bit samples, so 4 bytes: the factor 4 in the sizes, offsets and positions
// below turns frames into bytes.
const AudioFormat kStereo16{AudioFormat::Sample::kS16, 2, kRate};

// Writes frames of 16-bit stereo (left, right) at offset through lock and unlock.
void writeFrames(AudioBuffer& buffer, uint32_t offset, const std::vector<int16_t>& samples) {
    AudioLock region;
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(buffer.lock(offset, bytes, region));
    std::memcpy(region.part1, samples.data(), region.bytes1);
    // The second part is there only when the region runs past the ring's end. Its source starts
    // bytes1 bytes in, hence the cast to a byte pointer before adding.
    if (region.part2) std::memcpy(region.part2, reinterpret_cast<const uint8_t*>(samples.data()) + region.bytes1, region.bytes2);
    buffer.unlock(region, region.bytes1, region.bytes2);
}

// Frames whose left sample is first + i and whose right sample is its negation.
std::vector<int16_t> ramp(uint32_t frames, int16_t first) {
    std::vector<int16_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
        // The value names the frame it came from: with first = 1, frame 299 carries 300 on the
        // left and -300 on the right, and no frame can be taken for silence.
        out.push_back(static_cast<int16_t>(first + i));
        out.push_back(static_cast<int16_t>(-(first + i)));
    }
    return out;
}

std::vector<int16_t> mixFrames(AudioMixer& mixer, uint32_t frames) {
    // The fill value is neither silence nor a level used in the tests, so a zero in the result
    // proves that mix wrote it.
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioMixer, VolumeLevelsGiveDecibelGains) {
    struct Case {
        // The level is in hundredths of a decibel and the gain is 10^(level / 2000): -600 gives
        // 10^-0.3 = 0.50119.
        int32_t level;
        float gain;
    };
    // At -10000 and below the gain is exactly zero, though -9999 still gives about 1e-5; levels
    // above 0 are held at 1.
    const Case cases[] = {{0, 1.0f},         {-600, 0.50119f},  {-2000, 0.1f},  {-4300, 0.0070795f},
                          {-9999, 1.0012e-5f}, {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
    for (const Case& c : cases) {
        // The tolerance is a thousandth of the gain, plus a tiny absolute part so that the zero
        // cases have one too. It stays small enough for -9999 to fail if it came out silent.
        EXPECT_NEAR(platform::volumeLevelToGain(c.level), c.gain, c.gain * 1e-3f + 1e-9f) << c.level;
    }
    AudioMixer mixer(kRate);
    AudioBuffer* buffer = mixer.createBuffer(kStereo16, 4000);
    // The buffer keeps the level already clamped to -10000..0, so volume() returns the limit and
    // not the number passed in.
    buffer->setVolume(-20000);
    EXPECT_EQ(buffer->volume(), -10000);
    buffer->setVolume(300);
    EXPECT_EQ(buffer->volume(), 0);
}

TEST(AudioMixer, MixesBuffersAtTheirGainAndSaturates) {
    AudioMixer mixer(kRate);
    AudioBuffer* a = mixer.createBuffer(kStereo16, 400 * 4);
    AudioBuffer* b = mixer.createBuffer(kStereo16, 400 * 4);
    writeFrames(*a, 0, std::vector<int16_t>(800, 10000));
    writeFrames(*b, 0, std::vector<int16_t>(800, 30000));
    a->setVolume(-600);  // half
    a->play(true);
    std::vector<int16_t> out = mixFrames(mixer, 100);
    // 10000 * 0.50119 is 5011.9, so a tolerance of 1 accepts truncation as well as rounding.
    for (int16_t s : out) ASSERT_NEAR(s, 5012, 1);

    b->play(true);  // 5012 + 30000 clips
    out = mixFrames(mixer, 100);
    for (int16_t s : out) ASSERT_EQ(s, 32767);

    a->setVolume(-10000);  // silent, but its cursor still moves
    // With b stopped, the zeros checked below can come only from a's gain.
    b->stop();
    // Two mixes of 100 frames have moved a to byte 800; the silent third one must take it to 1200
    // of 1600.
    const uint32_t before = a->position();
    out = mixFrames(mixer, 100);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    EXPECT_EQ(a->position(), (before + 400) % a->size());
}

TEST(AudioMixer, OneShotStopsAtItsEndAndLoopingWraps) {
    AudioMixer mixer(kRate);
    AudioBuffer* once = mixer.createBuffer(kStereo16, 300 * 4);
    writeFrames(*once, 0, ramp(300, 1));
    once->play(false);
    // 200 frames more than the buffer holds, so the tail shows what follows the end of a one-shot.
    std::vector<int16_t> out = mixFrames(mixer, 500);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[299 * 2], 300);
    EXPECT_EQ(out[299 * 2 + 1], -300);
    for (size_t i = 300 * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->position(), 0u);

    AudioBuffer* loop = mixer.createBuffer(kStereo16, 300 * 4);
    writeFrames(*loop, 0, ramp(300, 1));
    loop->play(true);
    // 750 frames are two rounds of 300 and 150 more: the last one mixed is ring frame 149 with
    // value 150, and the cursor rests on frame 150.
    out = mixFrames(mixer, 750);
    EXPECT_EQ(out[299 * 2], 300);
    EXPECT_EQ(out[300 * 2], 1);  // wrapped
    EXPECT_EQ(out[749 * 2], 150);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(loop->position(), 150u * 4);
}

TEST(AudioMixer, StopKeepsTheCursorAndPlayGoesOnFromIt) {
    AudioMixer mixer(kRate);
    AudioBuffer* buffer = mixer.createBuffer(kStereo16, 1000 * 4);
    writeFrames(*buffer, 0, ramp(1000, 1));
    buffer->play(true);
    // The samples are thrown away; the call is there to move the cursor 250 frames, to byte 1000.
    mixFrames(mixer, 250);
    buffer->stop();
    std::vector<int16_t> out = mixFrames(mixer, 50);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    EXPECT_EQ(buffer->position(), 1000u);
    buffer->play(true);
    out = mixFrames(mixer, 1);
    // Ring frame 250 carries 1 + 250, so the first frame after the restart is the one that was due
    // when the buffer stopped.
    EXPECT_EQ(out[0], 251);

    buffer->setPosition(4 * 10 + 3);  // rounded down to a whole frame
    EXPECT_EQ(buffer->position(), 40u);
    buffer->setPosition(4 * 1000 + 8);  // modulo the size
    EXPECT_EQ(buffer->position(), 8u);
}

TEST(AudioMixer, LockedRegionsWrapAndReachTheRingOnlyWhenUnlocked) {
    AudioMixer mixer(kRate);
    AudioBuffer* buffer = mixer.createBuffer(kStereo16, 100 * 4);
    AudioLock region;
    // 20 frames from frame 90 of a 100-frame ring: ten up to the end, then ten from the start.
    ASSERT_TRUE(buffer->lock(90 * 4, 20 * 4, region));
    EXPECT_EQ(region.bytes1, 10u * 4);
    ASSERT_NE(region.part2, nullptr);
    EXPECT_EQ(region.bytes2, 10u * 4);
    const std::vector<int16_t> data = ramp(20, 100);
    std::memcpy(region.part1, data.data(), region.bytes1);
    // The vector counts samples, so + 20 skips the ten stereo frames already copied to the first
    // part.
    std::memcpy(region.part2, data.data() + 20, region.bytes2);

    buffer->setPosition(90 * 4);
    buffer->play(true);
    std::vector<int16_t> out = mixFrames(mixer, 1);
    EXPECT_EQ(out[0], 0) << "written but not unlocked yet";

    // Ring frames 90 to 99 now hold 100 to 109 and frames 0 to 3 hold 110 to 113; the rest of the
    // second part is not taken over, so frame 4 stays silent.
    buffer->unlock(region, region.bytes1, 4 * 4);  // only four frames of the second part
    // The one-frame mix above has moved the cursor, so it goes back to the start of the region.
    buffer->setPosition(90 * 4);
    out = mixFrames(mixer, 20);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[9 * 2], 109);
    EXPECT_EQ(out[13 * 2], 113);
    EXPECT_EQ(out[14 * 2], 0);

    // A region wider than the ring is cut to the ring.
    ASSERT_TRUE(buffer->lock(0, 1000, region));
    EXPECT_EQ(region.bytes1 + region.bytes2, 400u);

    // Silences ring frames 95 to 99 and 0 to 4; frames 90 to 94 keep 100 to 104, which is why the
    // fifth mixed frame is still 104 and the sixth is 0.
    buffer->fillSilence(95 * 4, 10 * 4);  // wraps over the end
    buffer->setPosition(90 * 4);
    out = mixFrames(mixer, 10);
    EXPECT_EQ(out[4 * 2], 104);
    EXPECT_EQ(out[5 * 2], 0);
    EXPECT_EQ(out[9 * 2], 0);
}

TEST(AudioMixer, SilenceOfEightBitBuffersIsTheMidpoint) {
    AudioMixer mixer(kRate);
    AudioBuffer* buffer = mixer.createBuffer({AudioFormat::Sample::kU8, 1, kRate}, 2000);
    ASSERT_NE(buffer, nullptr);
    // Nothing has been written, so this hears the ring as created. Unsigned 8-bit silence is 0x80;
    // a ring filled with zero bytes would come out near -32768.
    buffer->play(true);
    std::vector<int16_t> out = mixFrames(mixer, 1500);
    for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST(AudioMixer, OtherFormatsAreConvertedToTheOutput) {
    AudioMixer mixer(kRate);
    // Mono 8-bit at half the rate: a constant +64 becomes 64 * 256 on both output channels, and
    // the cursor moves half as many frames as are mixed (plus what the converter holds back).
    AudioBuffer* buffer = mixer.createBuffer({AudioFormat::Sample::kU8, 1, kRate / 2}, 22050);
    ASSERT_NE(buffer, nullptr);
    AudioLock region;
    ASSERT_TRUE(buffer->lock(0, 22050, region));
    std::memset(region.part1, 0x80 + 64, region.bytes1);
    buffer->unlock(region, region.bytes1, 0);
    buffer->play(true);
    std::vector<int16_t> out = mixFrames(mixer, 8820);
    // The first 1000 frames are left out, so that the converter's start does not count.
    for (size_t i = 2000; i < out.size(); ++i) ASSERT_NEAR(out[i], 64 * 256, 80) << i;
    // 8820 output frames last 0.2 s, which is 4410 source frames of one byte each; the upper bound
    // leaves 1100 bytes for reading ahead.
    EXPECT_GE(buffer->position(), 4410u);
    EXPECT_LE(buffer->position(), 4410u + 1100u);

    // A one-shot float buffer plays out whole and stops.
    AudioBuffer* once = mixer.createBuffer({AudioFormat::Sample::kF32, 2, 48000}, 4800 * 8);
    ASSERT_NE(once, nullptr);
    // A frame is two floats, 8 bytes. 4800 frames at 48000 Hz last 0.1 s, so they fill about 4410
    // of the 8820 frames mixed below and leave the end silent.
    ASSERT_TRUE(once->lock(0, 4800 * 8, region));
    std::vector<float> half(4800 * 2, 0.5f);
    std::memcpy(region.part1, half.data(), region.bytes1);
    once->unlock(region, region.bytes1, 0);
    // This buffer still loops at 16384, the same level as 0.5 in float, and would add to the sum.
    buffer->stop();
    once->play(false);
    out = mixFrames(mixer, 8820);
    EXPECT_NEAR(out[2000], 16384, 80);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(out[8819 * 2], 0);

    EXPECT_EQ(mixer.createBuffer({AudioFormat::Sample::kS16, 0, kRate}, 100), nullptr);
    EXPECT_EQ(mixer.createBuffer(kStereo16, 3), nullptr) << "less than one frame";
    // The two refused formats have left no entry behind.
    EXPECT_EQ(mixer.bufferCount(), 2u);
    mixer.destroyBuffer(once);
    EXPECT_EQ(mixer.bufferCount(), 1u);
}

TEST(AudioMixer, BufferReachesTheDiskDriverOutput) {
    const TempFolder folder;
    const std::filesystem::path file = folder.path / "mixer.raw";
    // Both variables must be set before openOutput, where SDL picks its driver and the file it
    // writes to.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioMixer mixer(kRate);
        ASSERT_TRUE(mixer.openOutput());
        EXPECT_TRUE(mixer.hasOutput());
        AudioBuffer* buffer = mixer.createBuffer(kStereo16, kRate * 4 / 10);
        // 8820 samples are 17640 bytes, exactly the ring, so the loop has no gap.
        writeFrames(*buffer, 0, std::vector<int16_t>(kRate * 2 / 10, 8000));
        buffer->setVolume(-600);
        buffer->play(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits for twice the 32 KB read back below; the deadline ends the loop if the output
        // stalls.
        while (std::filesystem::file_size(file) < 64 * 1024 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mixer.closeOutput();
        EXPECT_FALSE(mixer.hasOutput());
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples(16 * 1024);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * 2));
    size_t atLevel = 0;
    // 8000 * 0.50119 is 4009.5, so both roundings lie within 1 of 4010.
    for (int16_t s : samples) atLevel += std::abs(s - 4010) <= 1;
    // Only half must match, which leaves room for silence written before play began.
    EXPECT_GT(atLevel, samples.size() / 2);
}

TEST(AudioMixer, NoOutputWithoutAnAudioDriver) {
    // SDL has no driver of this name, so opening the output has to fail.
    setenv("SDL_AUDIODRIVER", "velmor-no-such-driver", 1);
    AudioMixer mixer(kRate);
    EXPECT_FALSE(mixer.openOutput());
    EXPECT_FALSE(mixer.hasOutput());
    // The mixer itself still works.
    AudioBuffer* buffer = mixer.createBuffer(kStereo16, 400);
    ASSERT_NE(buffer, nullptr);
    writeFrames(*buffer, 0, std::vector<int16_t>(200, 7));
    buffer->play(false);
    // mix is called directly here, so it needs no open output.
    EXPECT_EQ(mixFrames(mixer, 1)[0], 7);
}
