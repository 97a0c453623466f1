// The sound manager on the device's mixer (no output device): volumes reaching the buffers, fades
// and their timing, the single-track music channel, stop-all, pausing while the window is
// inactive, streamed sounds ending, refused files, and the refill thread running beside play.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/cApplication.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "platform/PlatformAudio.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/ResourceTestKit.h"
#include "support/ScriptedMessages.h"
#include "support/SoundTestKit.h"

using namespace soundtest;

namespace {

// The counter stands still, so the window's loop measures no time of its own. Sounds then advance
// only by the steps a test passes to the manager's update.
class StillClock : public cFrameClock {
public:
    i64 frequency() override { return 1000; }
    i64 counter() override { return 0; }
};

// Runs the given work in each inactive pass, like the game's inactive update; the first active
// frame after the messages are used up ends the loop.
class InactiveApp : public cApplication {
public:
    InactiveApp(ScriptedMessages& messages, std::function<void()> inactivePass)
        : m_messages(messages), m_inactivePass(std::move(inactivePass)) {}
    // Returning false ends the window's loop. The queue is read through a reference, so the
    // scripted messages must outlive the app.
    bool update(float) override { return !m_messages.queue.empty(); }
    void updateInactive(float) override { m_inactivePass(); }
    void render() override {}

private:
    ScriptedMessages& m_messages;
    std::function<void()> m_inactivePass;
};

// Exact in binary, so that a run of steps lands on the fade's end without rounding.
constexpr float kStep = 0.0625f;

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() : window(clock, messages), content("sound_manager") {}

    void SetUp() override {
        // The pointer is kept so that tests can drive the mixer by hand. The device is handed to
        // the manager on the next line, and the fixture does not delete it.
        device = new cDirectSound(cDirectSound::Output::kMixerOnly);
        snd = std::make_unique<cSnd>(window, device);
        content.write("click.wav", toneWav(22050, 0.25));   // fits its buffer whole
        content.write("tone.wav", toneWav(8000, 5.0));      // longer than its 3-second ring
        content.write("track_a.wav", toneWav(22050, 1.0));
        content.write("track_b.wav", toneWav(22050, 1.0));
        // This file has a format chunk and no data chunk. It is left out of the handles loaded
        // below, because that loop insists on a source.
        content.write("hollow.wav", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))));
        ASSERT_TRUE(cResourceManager::instance()->addContainer(content.path()));
        for (auto [handle, name] : {std::pair{&click, "click"}, std::pair{&tone, "tone"},
                                    std::pair{&trackA, "track_a"}, std::pair{&trackB, "track_b"}}) {
            handle->acquireByName(name);
            ASSERT_TRUE(*handle && (*handle)->source()) << name;
        }
    }
    void TearDown() override {
        // The manager goes first, while the sounds its instances play are still held by the
        // handles. The container is removed only after the handles have let go.
        snd.reset();
        for (auto* handle : {&click, &tone, &trackA, &trackB}) handle->release();
        cResourceManager::instance()->removeContainer(content.path());
    }

    static cDirectSoundBuffer* buffer(cSndInstance* instance) { return static_cast<cDirectSoundBuffer*>(instance); }
    static i32 level(cSndInstance* instance) { return buffer(instance)->buffer()->volume(); }
    // New instances go to the back of the channel's list, so the last one belongs to the latest
    // play. Null means that nothing is listed, which is how a refused play shows.
    cSndInstance* newest(cSndChannel& channel) {
        return channel.instances().empty() ? nullptr : channel.instances().back();
    }
    void steps(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) snd->update(dt);
    }

    // The window is built from the clock and the messages, so both must stay declared above it:
    // members are constructed in this order and destroyed in the reverse one.
    StillClock clock;
    ScriptedMessages messages;
    cWin32Data window;
    ContentFolder content;
    cDirectSound* device = nullptr;
    std::unique_ptr<cSnd> snd;
    cResourceHandle<cSoundResource> click, tone, trackA, trackB;
};

}  // namespace

TEST_F(SoundManagerTest, AChannelVolumeReachesTheBufferAsItsLevel) {
    struct Case {
        float volume;
        i32 level;  // hundredths of a decibel
    };
    cSndChannel& channel = snd->soundChannel();
    for (const Case& c : {Case{1.0f, 0}, Case{0.7f, -1350}, Case{0.5f, -2250}, Case{0.05f, -4274},
                          Case{0.044f, -10000}, Case{0.0f, -10000}}) {
        SCOPED_TRACE(c.volume);
        channel.setVolume(c.volume);
        channel.play(click.get(), false);
        cSndInstance* instance = newest(channel);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->state(), cSndInstance::kPlaying) << "a sound that does not loop starts at its volume";
        EXPECT_EQ(instance->volume(), c.volume);
        EXPECT_EQ(level(instance), c.level);
        EXPECT_TRUE(instance->cursor().endOfData) << "the whole click went into its buffer at once";
        channel.stopAll();
        // stopAll only marks the instance stopped; the update removes it from the list. A step of
        // 0 does that without moving time, so each row starts with an empty channel.
        snd->update(0);
        EXPECT_TRUE(channel.instances().empty());
    }

    // A looping sound fades in from silence to the channel volume in one second.
    channel.setVolume(0.5f);
    channel.play(tone.get(), true);
    cSndInstance* looping = newest(channel);
    EXPECT_EQ(looping->state(), cSndInstance::kFadingIn);
    EXPECT_EQ(level(looping), -10000);
    steps(8);  // half a second
    // The fade-in timer starts at 1.0 and has 0.5 left after eight steps, but the volume is scaled
    // over 1.5 seconds: (1 - 0.5 / 1.5) * 0.5 is about 0.333, not half of the target. When the
    // timer reaches 0 the full 0.5 is applied.
    EXPECT_FLOAT_EQ(buffer(looping)->appliedVolume(), (1.0f - 0.5f / 1.5f) * 0.5f);
    steps(8);
    EXPECT_EQ(looping->state(), cSndInstance::kPlaying);
    EXPECT_EQ(level(looping), -2250);

    // A new channel volume becomes every instance's target and is heard at once when playing.
    channel.setVolume(1.0f);
    EXPECT_EQ(level(looping), 0);
}

TEST_F(SoundManagerTest, AFadeOutReachesSilenceAfterOneAndAHalfSecondsEvenForAShortSound) {
    cSndChannel& channel = snd->soundChannel();
    channel.setVolume(0.8f);
    // Nothing is mixed in this test, so the fade depends on the updates alone. The quarter-second
    // click must still get its whole 1.5 seconds and not be dropped sooner.
    for (cResourceHandle<cSoundResource>* sound : {&tone, &click}) {
        SCOPED_TRACE(sound->get()->name().toString());
        channel.play(sound->get(), false);
        cSndInstance* instance = newest(channel);
        channel.fadeOut(sound->get());
        EXPECT_EQ(instance->state(), cSndInstance::kFadingOut);
        steps(12);  // 0.75 s: half way
        ASSERT_EQ(newest(channel), instance) << "a fading sound stays until its fade ends";
        // The fade-out timer counts down from 1.5, and 0.75 is left after twelve steps: 0.8 * 0.75
        // / 1.5 = 0.4.
        EXPECT_FLOAT_EQ(buffer(instance)->appliedVolume(), 0.4f);

        // A new channel volume takes effect through the fade.
        channel.setVolume(0.4f);
        EXPECT_FLOAT_EQ(buffer(instance)->appliedVolume(), 0.4f) << "not jumped to the new volume mid-fade";
        steps(1);
        // One more step leaves 0.6875 on the timer, now scaled with the new volume: 0.4 * 0.6875 /
        // 1.5 is about 0.183. The old volume of 0.8 would have given twice that.
        EXPECT_FLOAT_EQ(buffer(instance)->appliedVolume(), 0.4f * 0.6875f / 1.5f);
        channel.setVolume(0.8f);

        steps(10);  // 1.4375 s
        ASSERT_EQ(newest(channel), instance);
        EXPECT_EQ(instance->state(), cSndInstance::kFadingOut);
        // With 0.0625 s left the applied volume is about 0.033, low enough for the floor level of
        // -10000, so the bound lets the floor pass. Removal follows the timer and not the level:
        // the instance is still listed although it can no longer be heard.
        EXPECT_GT(level(instance), -10000 - 1);
        steps(1);  // 1.5 s: silent, stopped and removed
        EXPECT_TRUE(channel.instances().empty());
    }
}

TEST_F(SoundManagerTest, MusicPlaysOneTrackAtATime) {
    cSndChannel& music = snd->musicChannel();
    music.play(trackA.get(), false);
    cSndInstance* a = newest(music);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->cursor().loop) << "music always loops";
    EXPECT_EQ(a->state(), cSndInstance::kFadingIn);
    music.play(trackA.get(), false);
    EXPECT_EQ(music.instances().size(), 1u) << "the newest track keeps playing";
    steps(16);
    EXPECT_EQ(a->state(), cSndInstance::kPlaying);
    music.play(trackA.get(), true);
    EXPECT_EQ(music.instances().size(), 1u);

    // The tracks cross over: the new one needs one second to fade in and the old one 1.5 to fade
    // out. After 16 steps only the first fade is over, and 8 more end the second.
    music.play(trackB.get(), false);
    ASSERT_EQ(music.instances().size(), 2u);
    cSndInstance* b = newest(music);
    EXPECT_EQ(a->state(), cSndInstance::kFadingOut);
    EXPECT_EQ(b->state(), cSndInstance::kFadingIn);
    steps(16);  // one second: the new track is in, the old one still fading
    EXPECT_EQ(b->state(), cSndInstance::kPlaying);
    EXPECT_EQ(a->state(), cSndInstance::kFadingOut);
    EXPECT_TRUE(music.isPlaying(trackA.get()));
    steps(8);
    EXPECT_FALSE(music.isPlaying(trackA.get()));
    EXPECT_EQ(music.instances(), std::list<cSndInstance*>{b});

    // Played again while it fades out, a track starts anew and the old one's fade restarts.
    music.fadeOut(trackB.get());
    steps(8);
    EXPECT_FLOAT_EQ(b->fadeTimer(), 1.0f);
    // Track B is the newest instance, but it is fading out and so does not count as already
    // playing. A second instance is made, and the fade of the first goes from 1.0 back to 1.5.
    music.play(trackB.get(), false);
    ASSERT_EQ(music.instances().size(), 2u);
    EXPECT_EQ(b->state(), cSndInstance::kFadingOut);
    EXPECT_FLOAT_EQ(b->fadeTimer(), 1.5f);
    EXPECT_EQ(newest(music)->state(), cSndInstance::kFadingIn);
}

TEST_F(SoundManagerTest, StopAllFadesMusicAndCutsTheOtherChannels) {
    snd->musicChannel().play(trackA.get(), false);
    snd->soundChannel().play(tone.get(), true);
    snd->speechChannel().play(click.get(), false);
    snd->musicChannel().stopAll();
    snd->soundChannel().stopAll();
    snd->speechChannel().stopAll();
    EXPECT_EQ(newest(snd->musicChannel())->state(), cSndInstance::kFadingOut);
    EXPECT_EQ(newest(snd->soundChannel())->state(), cSndInstance::kStopped);
    EXPECT_EQ(newest(snd->speechChannel())->state(), cSndInstance::kStopped);
    EXPECT_TRUE(snd->soundChannel().isPlaying(tone.get())) << "listed until the next update";
    // One step is enough to remove the stopped instances, while the music has used only 0.0625 of
    // its 1.5 seconds and stays listed.
    snd->update(kStep);
    EXPECT_FALSE(snd->soundChannel().isPlaying(tone.get()));
    EXPECT_FALSE(snd->speechChannel().isPlaying(click.get()));
    EXPECT_TRUE(snd->musicChannel().isPlaying(trackA.get()));
}

TEST_F(SoundManagerTest, EverythingPausesWhileTheWindowIsInactive) {
    snd->musicChannel().play(trackA.get(), false);
    snd->soundChannel().play(tone.get(), false);
    cSndInstance* music = newest(snd->musicChannel());
    cSndInstance* sound = newest(snd->soundChannel());
    cSndInstance* speech = nullptr;
    int passes = 0;
    // The window is told to go inactive first, and the message that wakes it is kept apart in the
    // arrivals. The work below therefore runs in one inactive pass, which the count confirms after
    // the loop.
    messages.queue = {sWindowMessage{sWindowMessage::kActivateApp, false}};
    messages.arrivals = {sWindowMessage{sWindowMessage::kActivateApp, true}};
    InactiveApp app(messages, [&] {
        ++passes;
        EXPECT_FALSE(snd->isEnabled());
        for (cSndInstance* instance : {music, sound}) {
            EXPECT_EQ(instance->state(), cSndInstance::kPaused);
            EXPECT_FALSE(buffer(instance)->buffer()->isPlaying());
        }
        snd->speechChannel().play(click.get(), false);
        speech = newest(snd->speechChannel());
        EXPECT_EQ(speech->state(), cSndInstance::kPaused) << "started and paused at once";
        steps(40, 0.0f);
        // Forty steps are 2.5 seconds, longer than either fade, so a fade still running while
        // inactive would have ended here. The steps of 0 before them check that a mere update does
        // not remove a paused instance either.
        steps(40);
        EXPECT_EQ(music->state(), cSndInstance::kPaused) << "no fades and no removals while inactive";
        EXPECT_EQ(snd->speechChannel().instances().size(), 1u);
    });
    window.run(app);
    // The speech pointer is set only inside the inactive pass, so the test must not go on to use
    // it if that pass never ran.
    ASSERT_EQ(passes, 1);

    EXPECT_TRUE(snd->isEnabled());
    EXPECT_EQ(music->state(), cSndInstance::kFadingIn);
    EXPECT_EQ(sound->state(), cSndInstance::kPlaying);
    EXPECT_EQ(speech->state(), cSndInstance::kPlaying);
    for (cSndInstance* instance : {music, sound, speech}) EXPECT_TRUE(buffer(instance)->buffer()->isPlaying());
    // No time had passed before the pause, so the fade-in still needs its whole second, which is
    // 16 steps.
    steps(16);
    EXPECT_EQ(music->state(), cSndInstance::kPlaying) << "the fade-in goes on where it stopped";
}

TEST_F(SoundManagerTest, AStreamedSoundEndsAfterItsLastByteIsPlayed) {
    snd->soundChannel().play(tone.get(), false);
    cSndInstance* instance = newest(snd->soundChannel());
    // The tone is mono with 16-bit samples, so three seconds at 8000 Hz take 48000 bytes. The
    // other two seconds have to come through refills.
    EXPECT_EQ(buffer(instance)->bufferSize(), 3u * 8000 * 2);
    EXPECT_FALSE(instance->cursor().endOfData);
    std::vector<i16> mixed(44100 / 5 * 2);
    int passes = 0;
    while (!snd->soundChannel().instances().empty() && passes < 100) {
        device->mixer()->mix(mixed.data(), 44100 / 5);  // 200 ms of output
        // init() is not called here, so no thread runs and the refill pass is made by hand. It
        // follows the mix, to see how far the cursor moved, and comes before the update, which
        // removes the instance once a refill has found it finished.
        snd->refillChannels();
        snd->update(0.2f);
        ++passes;
    }
    // Each pass plays 200 ms, so five seconds need at least 25. Up to two more are allowed for the
    // refill that notices the end.
    EXPECT_GE(passes, 25) << "five seconds of sound";
    EXPECT_LE(passes, 27);
}

TEST_F(SoundManagerTest, RefusedFilesAreLoggedAndPlayNothing) {
    ResourceLogCapture log;
    cResourceHandle<cSoundResource> hollow;
    hollow.acquireByName("hollow");
    // A file that no decoder accepts still gives a valid handle; only its source is null. Channels
    // must check the source, and a null sound as well, before they make an instance.
    ASSERT_TRUE(hollow);
    EXPECT_EQ(hollow->source(), nullptr);
    EXPECT_TRUE(log.contains("Sound 'hollow': no decoder accepts the data"));
    for (cSndChannel* channel : {&snd->soundChannel(), &snd->musicChannel(), &snd->speechChannel()}) {
        EXPECT_EQ(channel->createInstance(hollow.get()), nullptr);
        channel->play(hollow.get(), true);
        channel->play(nullptr, false);
        EXPECT_TRUE(channel->instances().empty());
    }
}

TEST_F(SoundManagerTest, PlayingBesideTheRefillThread) {
    snd->init();  // the streaming thread refills every 200 ms under the device lock
    std::vector<i16> mixed(441 * 2);
    // The divisors differ so that starts, fades, pauses and stops meet in changing combinations.
    // The tone plays when i is a multiple of 3, and the music track alternates, because multiples
    // of 7 are even and odd in turn, so each change starts a new cross-fade.
    for (int i = 0; i < 300; ++i) {
        cResourceHandle<cSoundResource>& sound = i % 3 ? click : tone;
        snd->soundChannel().play(sound.get(), i % 4 == 0);
        if (i % 5 == 0) snd->soundChannel().fadeOut(tone.get());
        if (i % 7 == 0) snd->musicChannel().play(i % 2 ? trackA.get() : trackB.get(), false);
        if (i % 11 == 0) snd->setEnabled(i % 2 == 0);
        if (i % 13 == 0) snd->soundChannel().stopAll();
        device->mixer()->mix(mixed.data(), 441);
        snd->update(0.05f);
        // The wait is longer than the 200 ms refill interval, giving the thread time for a pass
        // while sounds are in play. Without it the loop could finish between two passes.
        if (i % 50 == 0) sleepMs(210);
    }
    // The last switch in the loop happens at i = 297, which is odd and leaves the manager
    // disabled. Fades stand still in that state, so the music would never leave its list.
    snd->setEnabled(true);
    snd->soundChannel().stopAll();
    snd->musicChannel().stopAll();
    // Thirty steps are 1.875 seconds, enough for the 1.5-second fade that stopAll gives the music.
    steps(30);
    EXPECT_TRUE(snd->soundChannel().instances().empty());
    EXPECT_TRUE(snd->musicChannel().instances().empty());
}
