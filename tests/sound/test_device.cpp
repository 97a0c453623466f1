// The sound device: ring buffer refills against the play cursor, streaming to the end, short sounds
// played whole or looped, volume levels, pause and resume, the device lock around instance state,
// the streaming thread, and running silent without an audio device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/cResource.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "platform/PlatformAudio.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/BytesAccessor.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

using namespace soundtest;

namespace {

// The ring size is fixed by these figures: 44100 frames of 4 bytes for three seconds make 529200
// bytes, and a 200 ms chunk is 8820 frames or 35280 bytes. The byte positions written out in the
// tests below are worked from them, so a change here breaks those tables.
constexpr u32 kRate = 44100;
constexpr u32 kFrameBytes = 4;               // 16-bit stereo
constexpr u32 kChunkFrames = kRate / 5;      // 200 ms
constexpr u32 kRingBytes = kRate * kFrameBytes * 3;

// 16-bit stereo PCM at 44100 Hz; frame f is (f % 30000 + 1, -(f % 30000 + 1)), never silence.
std::vector<u8> makeWav(u32 frames) {
    std::vector<u8> out = pcm16Header(2, kRate, frames);
    for (u32 f = 0; f < frames; ++f) {
        // The value runs from 1 to 30000, so both it and its negative fit an i16 and neither is
        // ever 0. That lets the tests tell sound from the silence that fills a buffer after its
        // data.
        const i16 v = static_cast<i16>(f % 30000 + 1);
        put16(out, static_cast<u16>(v));
        put16(out, static_cast<u16>(static_cast<i16>(-v)));
    }
    return out;
}

// The fixture's device has a mixer but no output, so play cursors move only when a test calls
// mix(), and refills run only when a test asks for them. This makes positions exact to the byte
// without any waiting.
class SoundDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loading a sound makes the sound manager; it finds no audio driver and stays silent.
        setenv("SDL_AUDIODRIVER", "velmor-no-such-driver", 1);
        // The driver name must be in the environment before this call, because SDL reads it when
        // its audio starts.
        cSnd::instance();
    }

    void TearDown() override {
        // Buffers in the tests are locals, so they are gone before the sounds they read from are
        // deleted here. The release pairs with the addRef made when the sound was added to the
        // list.
        for (cSoundResource* sound : m_sounds) {
            sound->release();
            delete sound;
        }
    }

    // A loaded sound of frames frames (the test keeps one reference).
    cSoundResource* makeSound(u32 frames) {
        // The list's size gives each sound made through this method its own name within a test:
        // device_test_0, device_test_1 and so on.
        auto* sound = new cSoundResource(NameId("device_test_" + std::to_string(m_sounds.size())),
                                         new cBytesAccessor(makeWav(frames)));
        sound->addRef();
        m_sounds.push_back(sound);
        return sound;
    }

    // The PCM the source gives for its first bytes, read with a cursor of its own.
    static std::vector<i16> reference(cSoundResource* sound, u32 frames) {
        std::vector<i16> out(frames * 2);
        SoundCursor cursor;
        // The separate cursor leaves the position of any playing instance alone. The source
        // answers in bytes, so half of that is the count of 16-bit samples, and the result shrinks
        // to what was really read if the sound is shorter than asked.
        const u32 got = sound->source()->read(cursor, out.data(), frames * kFrameBytes);
        out.resize(got / 2);
        return out;
    }

    // Mixing is what moves time forward: mix(8820) plays 200 ms and moves the cursor of a playing
    // 44100 Hz stereo buffer by 35280 bytes. The result holds two samples for each frame.
    std::vector<i16> mix(u32 frames) {
        std::vector<i16> out(frames * 2);
        device.mixer()->mix(out.data(), frames);
        return out;
    }

    cDirectSound device{cDirectSound::Output::kMixerOnly};
    cSndChannel channel;
    std::vector<cSoundResource*> m_sounds;
};

}  // namespace

TEST_F(SoundDeviceTest, RefillWritesExactlyTheBytesPlayedSinceTheLastOne) {
    // Ten seconds are 1764000 bytes. The first fill and the five rows together take 1164484 of
    // them, so the source never runs dry and each refill can be checked as pure cursor arithmetic.
    cSoundResource* sound = makeSound(kRate * 10);
    cDirectSoundBuffer buffer(device, &channel, sound);
    ASSERT_TRUE(buffer.hasBuffer());
    EXPECT_EQ(buffer.bufferSize(), kRingBytes);

    buffer.play();
    EXPECT_EQ(buffer.state(), cSndInstance::kPlaying);
    EXPECT_EQ(buffer.queuedBytes(), kRingBytes) << "the first fill fills the whole ring";
    EXPECT_EQ(buffer.cursor().position, kRingBytes);
    EXPECT_EQ(buffer.cursor().bytesPlayed, 0u);
    EXPECT_FALSE(buffer.cursor().endOfData);
    EXPECT_TRUE(buffer.buffer()->isLooping()) << "a sound longer than its ring streams through it";

    struct Row {
        u32 framesMixed;
        u32 playPosition;  // after the mix
        u32 refilled;
    };
    // Each row continues from the one before. In the fourth, 50000 frames are 200000 bytes, so the
    // cursor goes from 435280 to 635280 and wraps at 529200 to 106080; the refill is then 529200 -
    // 435280 + 106080 = 200000. The second row mixes nothing, so its refill must read nothing.
    const Row rows[] = {
        {kChunkFrames, 35280, 35280},
        {0, 35280, 0},
        {100000, 435280, 400000},
        {50000, 106080, 200000},  // the cursor wrapped: B - L + P
        {1, 106084, 4},
    };
    // The source position starts one whole ring ahead, while the played count starts at 0. Both
    // then grow by the same refill, so the distance between them stays 529200 bytes, which is what
    // keeps the queue full.
    u64 source = buffer.cursor().position;
    u32 played = 0;
    for (const Row& row : rows) {
        mix(row.framesMixed);
        ASSERT_EQ(buffer.buffer()->position(), row.playPosition);
        buffer.refill();
        source += row.refilled;
        played += row.refilled;
        EXPECT_EQ(buffer.cursor().position, source) << row.playPosition;
        EXPECT_EQ(buffer.cursor().bytesPlayed, played) << row.playPosition;
        EXPECT_EQ(buffer.queuedBytes(), kRingBytes) << row.playPosition;
        EXPECT_EQ(buffer.lastPosition(), row.playPosition);
    }
}

TEST_F(SoundDeviceTest, StreamedSoundPlaysThroughThenSilenceAndStopsAfterItsLastByte) {
    const u32 frames = kRate * 4;  // longer than the three-second ring
    cSoundResource* sound = makeSound(frames);
    const std::vector<i16> expected = reference(sound, frames);
    ASSERT_EQ(expected.size(), frames * 2u);
    cDirectSoundBuffer buffer(device, &channel, sound);
    buffer.play();

    std::vector<i16> heard;
    int refills = 0;
    // The sound has 176400 frames, which is exactly 20 chunks of 8820. The first fill leaves one
    // second unread, which the first five refills take; the later ones find no more data, yet the
    // instance must go on until the played bytes reach 705600. The limit of 40 only keeps a
    // failure from looping forever.
    while (buffer.state() != cSndInstance::kStopped && refills < 40) {
        const std::vector<i16> block = mix(kChunkFrames);
        heard.insert(heard.end(), block.begin(), block.end());
        buffer.refill();
        ++refills;
    }
    EXPECT_EQ(refills, 20) << "stops at the first refill after the last queued byte was played";
    EXPECT_TRUE(buffer.cursor().endOfData);
    EXPECT_EQ(buffer.cursor().bytesPlayed, frames * kFrameBytes);
    EXPECT_FALSE(buffer.isPlaying());
    ASSERT_GE(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << "sample " << i;

    // The ring behind the data was filled with silence.
    buffer.buffer()->play(true);
    // The buffer was restarted directly, past the instance, so no refill takes part and the mixer
    // reads what the ring already holds. One second covers a third of the ring.
    for (i16 s : mix(kRate)) ASSERT_EQ(s, 0);
}

TEST_F(SoundDeviceTest, ShortSoundsFitWholeAndPlayOnceOrLoop) {
    // Half a second is 88200 bytes, less than the ring, so the buffer takes the size of the sound
    // itself and the first fill can hold all of it.
    const u32 frames = kRate / 2;
    cSoundResource* sound = makeSound(frames);
    const std::vector<i16> expected = reference(sound, frames);

    cDirectSoundBuffer once(device, &channel, sound);
    EXPECT_EQ(once.bufferSize(), frames * kFrameBytes);
    once.play();
    EXPECT_TRUE(once.cursor().endOfData) << "the first fill read everything";
    EXPECT_FALSE(once.buffer()->isLooping());
    EXPECT_TRUE(once.isPlaying());
    // This mixes 200 ms more than the sound has. No refill runs in between, so the mixer alone
    // must end playback, and the extra 8820 frames must come out as zeros rather than as the start
    // of the sound again.
    std::vector<i16> heard = mix(frames + kChunkFrames);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << i;
    for (size_t i = expected.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
    EXPECT_FALSE(once.isPlaying()) << "the mixer stopped it at its end";
    once.stop();

    cDirectSoundBuffer loop(device, &channel, sound);
    loop.setLoop(true);
    loop.play();
    EXPECT_EQ(loop.state(), cSndInstance::kFadingIn);
    EXPECT_TRUE(loop.buffer()->isLooping());
    // A looping sound starts silent for its fade-in, and nothing here advances that fade. Full
    // volume is set by hand so that the mixed samples can be compared exactly with the source.
    loop.applyVolume(1.0f);
    for (int lap = 0; lap < 5; ++lap) {
        heard = mix(frames / 2);
        loop.refill();
        // Each lap plays 11025 frames, half the sound, so even laps must match its first half and
        // odd laps its second. Five laps make two and a half passes, crossing the loop point twice
        // with a refill after each lap.
        const size_t from = (lap % 2) * (expected.size() / 2);
        for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[from + i]) << lap << " " << i;
    }
    EXPECT_FALSE(loop.cursor().endOfData);
    EXPECT_EQ(loop.queuedBytes(), loop.bufferSize());
}

// An extensible WAV plays by the sub-format that follows the valid bits and channel mask in its
// extra bytes; without a whole sub-format there it is taken for PCM.
TEST_F(SoundDeviceTest, ExtensibleWavesPlayByTheirSubFormat) {
    using Sample = platform::AudioFormat::Sample;
    // A stereo extensible WAV of bits-bit samples with the given extra bytes and a little data.
    auto extensible = [](u16 bits, const std::vector<u8>& extra) {
        // Two channels of bits / 8 bytes each: 4 bytes a frame for 16-bit samples and 8 for 32-bit
        // ones.
        const u32 frameBytes = 2u * bits / 8;
        std::vector<u8> fmt;
        put16(fmt, 0xFFFE);
        put16(fmt, 2);
        put32(fmt, kRate);
        put32(fmt, kRate * frameBytes);
        put16(fmt, frameBytes);
        put16(fmt, bits);
        put16(fmt, static_cast<u32>(extra.size()));
        fmt.insert(fmt.end(), extra.begin(), extra.end());
        // Chunks in a RIFF file start at even offsets. With 7 extra bytes the body is 25 bytes
        // long and becomes 26, and the chunk size written below counts the added zero. Only the
        // extra-size field, still 7, tells that the sub-format is incomplete; read with the added
        // byte it would look like the float one.
        if (fmt.size() & 1) fmt.push_back(0);
        const u32 dataBytes = 64 * frameBytes;
        std::vector<u8> out = {'R', 'I', 'F', 'F'};
        // The RIFF size counts everything after itself: "WAVE", the two chunk headers and both
        // bodies. With the 16-bit PCM case that is 4 + 8 + 26 + 8 + 256 = 302.
        put32(out, static_cast<u32>(4 + 8 + fmt.size() + 8 + dataBytes));
        out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(out, static_cast<u32>(fmt.size()));
        out.insert(out.end(), fmt.begin(), fmt.end());
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        put32(out, dataBytes);
        out.resize(out.size() + dataBytes, 0x11);
        return out;
    };
    // Valid bits 2 bytes, channel mask 4 bytes, then the sub-format's first two bytes.
    const std::vector<u8> pcm = {16, 0, 3, 0, 0, 0, 1, 0};
    const std::vector<u8> floats = {32, 0, 3, 0, 0, 0, 3, 0};
    struct Case {
        const char* name;
        u16 bits;
        std::vector<u8> extra;
        bool plays;
        // The sample type is compared only when the case plays, so its value in the refused row
        // has no effect.
        Sample sample;
    };
    const Case cases[] = {
        {"PCM sub-format", 16, pcm, true, Sample::kS16},
        {"float sub-format", 32, floats, true, Sample::kF32},
        {"float sub-format of 16-bit samples", 16, floats, false, Sample::kS16},
        {"no extra bytes: PCM", 16, {}, true, Sample::kS16},
        {"sub-format cut after one byte: PCM", 32, std::vector<u8>(floats.begin(), floats.begin() + 7), true,
         Sample::kS32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sound = new cSoundResource(NameId(std::string("device_test_extensible_") + c.name),
                                         new cBytesAccessor(extensible(c.bits, c.extra)));
        sound->addRef();
        m_sounds.push_back(sound);
        // Even the refused combination gets a source; it is the buffer that turns the format down.
        // The two checks keep those stages apart.
        ASSERT_NE(sound->source(), nullptr);
        cDirectSoundBuffer buffer(device, &channel, sound);
        ASSERT_EQ(buffer.hasBuffer(), c.plays);
        if (c.plays) {
            EXPECT_EQ(buffer.buffer()->format().sample, c.sample);
        }
    }
}

TEST_F(SoundDeviceTest, VolumeBecomesHundredthsOfADecibel) {
    cSoundResource* sound = makeSound(kRate);
    cDirectSoundBuffer buffer(device, &channel, sound);
    struct Case {
        float volume;
        i32 level;
        float applied;
    };
    // Between the cut-off and full volume the level falls by 4500 for each unit of volume: 0.7
    // gives (1 - 0.7) * 4500 = 1350 below zero. At 0.05 it is still -4274, while 0.044 already
    // gets the floor of -10000. Volumes outside 0 to 1 are clamped, which shows in the applied
    // value too.
    const Case cases[] = {{1.0f, 0, 1.0f},         {0.7f, -1350, 0.7f},      {0.5f, -2250, 0.5f},
                          {0.05f, -4274, 0.05f},   {0.044f, -10000, 0.044f}, {0.0f, -10000, 0.0f},
                          {1.5f, 0, 1.0f},         {-0.2f, -10000, 0.0f}};
    for (const Case& c : cases) {
        buffer.applyVolume(c.volume);
        EXPECT_EQ(buffer.buffer()->volume(), c.level) << c.volume;
        EXPECT_EQ(buffer.appliedVolume(), c.applied) << c.volume;
    }

    // A one-shot starts at its target volume, a looping sound at silence for its fade-in.
    buffer.setVolume(0.5f);
    // setVolume gives the target, and play() is what brings it to the buffer here. The second
    // play() below finds the instance neither paused nor stopped and starts it again, now by the
    // looping rule.
    buffer.play();
    EXPECT_EQ(buffer.buffer()->volume(), -2250);
    buffer.setLoop(true);
    buffer.play();
    EXPECT_EQ(buffer.buffer()->volume(), -10000);
    EXPECT_EQ(buffer.fadeTimer(), 1.0f);
}

TEST_F(SoundDeviceTest, PauseResumeAndPlayOfAPausedInstance) {
    cSoundResource* sound = makeSound(kRate * 5);
    cDirectSoundBuffer buffer(device, &channel, sound);
    buffer.setLoop(true);
    buffer.play();
    mix(kChunkFrames);
    buffer.refill();
    // The position is now 564480: the 529200 bytes of the first fill and one chunk of 35280. A
    // restart would put it back to 529200, so comparing it after the second play() proves that
    // playback was resumed.
    const u64 at = buffer.cursor().position;

    buffer.pause();
    EXPECT_EQ(buffer.state(), cSndInstance::kPaused);
    EXPECT_EQ(buffer.savedState(), cSndInstance::kFadingIn);
    EXPECT_FALSE(buffer.buffer()->isPlaying());
    const u32 position = buffer.buffer()->position();
    mix(kChunkFrames);
    EXPECT_EQ(buffer.buffer()->position(), position) << "a paused buffer keeps its place";
    // If a second pause saved the current state, it would store kPaused over kFadingIn and a
    // resume would have no state to return to.
    buffer.pause();
    EXPECT_EQ(buffer.savedState(), cSndInstance::kFadingIn) << "a second pause keeps the saved state";

    buffer.play();  // resumes rather than restarting
    EXPECT_EQ(buffer.state(), cSndInstance::kFadingIn);
    EXPECT_EQ(buffer.cursor().position, at);
    EXPECT_TRUE(buffer.buffer()->isPlaying());
    EXPECT_FALSE(buffer.isPlaying()) << "fading in does not count as playing";

    // A non-looping instance counts as playing in state 2, and while paused from it only when its
    // buffer plays.
    cDirectSoundBuffer once(device, &channel, sound);
    once.play();
    EXPECT_TRUE(once.isPlaying());
    once.pause();
    EXPECT_FALSE(once.isPlaying());
    once.resume();
    EXPECT_EQ(once.state(), cSndInstance::kPlaying);
    // Resuming clears the saved state back to kCreated, so it is meaningful only while the
    // instance is paused. Stopping, further down, sets both states to kStopped instead.
    EXPECT_EQ(once.savedState(), cSndInstance::kCreated);
    EXPECT_TRUE(once.isPlaying());
    once.resume();  // not paused: nothing
    EXPECT_EQ(once.state(), cSndInstance::kPlaying);

    buffer.stop();
    EXPECT_EQ(buffer.state(), cSndInstance::kStopped);
    EXPECT_EQ(buffer.savedState(), cSndInstance::kStopped);
    EXPECT_TRUE(buffer.cursor().endOfData);
    EXPECT_FALSE(buffer.buffer()->isPlaying());
}

TEST_F(SoundDeviceTest, RewindMakesTheNextRefillAWholeFill) {
    cSoundResource* sound = makeSound(kRate * 10);
    cDirectSoundBuffer buffer(device, &channel, sound);
    buffer.play();
    mix(kChunkFrames * 2);
    buffer.refill();
    buffer.rewind();
    EXPECT_EQ(buffer.cursor().position, 0u);
    EXPECT_EQ(buffer.queuedBytes(), 0u);
    EXPECT_EQ(buffer.lastPosition(), 0u);
    EXPECT_FALSE(buffer.buffer()->isPlaying());
    // With nothing queued, the refill loads all 529200 bytes instead of the distance the cursor
    // has moved, which would be 0 after a rewind. The bytes played before the rewind are forgotten
    // too, so the played count stays at 0.
    buffer.refill();
    EXPECT_EQ(buffer.cursor().position, kRingBytes);
    EXPECT_EQ(buffer.cursor().bytesPlayed, 0u);
}

// Every operation on an instance waits for the device lock, which the streaming thread holds
// through its refill pass.
TEST_F(SoundDeviceTest, InstanceOperationsWaitForTheDeviceLock) {
    cSoundResource* sound = makeSound(kRate * 10);
    cDirectSoundBuffer buffer(device, &channel, sound);
    buffer.play();
    // The operations share one buffer, so each starts from the state the one before it left:
    // resume finds a paused instance, and play comes last, after stop and rewind.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"refill", [&] { buffer.refill(); }},
        {"isPlaying", [&] { (void)buffer.isPlaying(); }},
        {"applyVolume", [&] { buffer.applyVolume(0.5f); }},
        {"pause", [&] { buffer.pause(); }},
        {"resume", [&] { buffer.resume(); }},
        {"stop", [&] { buffer.stop(); }},
        {"rewind", [&] { buffer.rewind(); }},
        {"play", [&] { buffer.play(); }},
    };
    for (const auto& [name, operation] : operations) {
        // The first promise makes sure the holder owns the lock before the caller starts; the
        // second keeps it there until the check is done. Without the first, the caller could win
        // the lock and finish early.
        std::promise<void> locked;
        std::promise<void> release;
        std::thread holder([&] {
            cSoundDeviceLock guard(device);
            locked.set_value();
            release.get_future().wait();
        });
        locked.get_future().wait();
        std::atomic<bool> done{false};
        std::thread caller([&, &operation = operation] {  // a lambda cannot capture a structured binding in clang 14
            operation();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // This must not be a fatal check: returning here would destroy two threads that are still
        // joinable, which ends the program. The release has to come before the joins, since both
        // threads wait on it.
        EXPECT_FALSE(done) << name << " ran while the device was locked";
        release.set_value();
        holder.join();
        caller.join();
        EXPECT_TRUE(done) << name;
    }
}

TEST_F(SoundDeviceTest, StreamingThreadRunsTheRefillPassUntilStopped) {
    std::atomic<int> passes{0};
    std::atomic<bool> onOtherThread{true};
    const std::thread::id main = std::this_thread::get_id();
    // The flag starts true and can only be cleared, so it proves something only together with the
    // check for at least two passes.
    device.setRefillPass([&] {
        if (std::this_thread::get_id() == main) onOtherThread = false;
        ++passes;
    });
    device.startThread();
    device.startThread();  // already running: nothing
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (passes < 2 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.stopThread();
    EXPECT_GE(passes.load(), 2);
    EXPECT_TRUE(onOtherThread);
    EXPECT_FALSE(device.isRunning());
    const int after = passes;
    // The thread's refill interval is 200 ms, so a thread still alive would make another pass
    // within these 250 ms and change the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(passes.load(), after);
}

TEST_F(SoundDeviceTest, StreamingThreadKeepsASoundFedOnTheDiskOutput) {
    const TempFolder folder;
    const std::filesystem::path file = folder.path / "device.raw";
    // SDL's disk driver writes the mixed output to a file instead of a sound card, so the real
    // output path runs on any machine. Both variables must be set before the device below is
    // built.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    cSoundResource* sound = makeSound(kRate * 10);
    {
        cDirectSound output;
        ASSERT_TRUE(output.isValid());
        EXPECT_TRUE(output.hasPrimary());
        EXPECT_EQ(cDirectSound::instance(), &output);
        cSndInstance* instance = output.createBuffer(&channel, sound);
        ASSERT_NE(instance, nullptr);
        auto* buffer = static_cast<cDirectSoundBuffer*>(instance);
        // The pass holds the device lock, and refill() takes the same lock inside it, so the lock
        // must let one thread enter it again.
        output.setRefillPass([&] {
            cSoundDeviceLock guard(output);
            buffer->refill();
        });
        output.startThread();
        instance->play();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool fed = false;
        // Only a refill raises the played count, so a value above 0 shows that the thread did its
        // work after the first fill. The guard is declared after the sleep and ends with each
        // turn, leaving the lock free for the thread while this loop waits.
        while (!fed && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            cSoundDeviceLock guard(output);
            fed = buffer->cursor().bytesPlayed > 0;
        }
        // The refill pass keeps a plain pointer to the buffer, so the thread must be stopped
        // before the instance is deleted below. The instance in turn goes before the device, which
        // ends with this scope.
        output.stopThread();
        EXPECT_TRUE(fed) << "the thread's refills counted played bytes";
        cSoundDeviceLock guard(output);
        EXPECT_GT(buffer->cursor().position, kRingBytes);
        EXPECT_EQ(buffer->queuedBytes(), kRingBytes);
        delete instance;
    }
    std::error_code ignored;
    EXPECT_GT(std::filesystem::file_size(file, ignored), 0u);
    // The next test builds a default device and expects it to find no driver, so the missing one
    // is put back.
    setenv("SDL_AUDIODRIVER", "velmor-no-such-driver", 1);
}

TEST_F(SoundDeviceTest, WithoutAnAudioDeviceTheGameRunsSilent) {
    LogCapture log;
    cDirectSound none;  // the driver named in the environment does not exist
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.hasPrimary());
    EXPECT_EQ(none.mixer(), nullptr);
    EXPECT_TRUE(log.contains("cDirectSound::Intialize failed"));
    cSoundResource* sound = makeSound(kRate);
    // A device without output answers with null instead of a buffer, and starting or stopping its
    // thread has to be harmless, so that callers need no separate path for silence.
    EXPECT_EQ(none.createBuffer(&channel, sound), nullptr);
    none.startThread();
    none.stopThread();

    // The sound manager made at start-up has such a device: nothing is made or played.
    cSnd* manager = cSnd::instance();
    ASSERT_NE(manager->device(), nullptr);
    EXPECT_FALSE(manager->device()->isValid());
    manager->soundChannel().play(sound, false);
    manager->musicChannel().play(sound, true);
    EXPECT_TRUE(manager->soundChannel().instances().empty());
    EXPECT_TRUE(manager->musicChannel().instances().empty());
    EXPECT_EQ(manager->soundChannel().createInstance(sound), nullptr);
    manager->update(0.1f);
}
