// The sound manager: its channels and their volumes, pausing and resuming on the window's
// activation, and the configuration's volume keys reaching the channels.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cApplication.h"
#include "app/cConfig.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "sound/cSnd.h"
#include "support/ScriptedMessages.h"
#include "support/SoundTestKit.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

// An instance that records what the manager and the channel ask of it.
class RecordingInstance : public cSndInstance {
public:
    // The instance enters itself in the channel's list, which is how the manager and the channel
    // reach it. The calls vector is shared between instances, so it keeps the order across
    // channels, and it must outlive them.
    RecordingInstance(cSndChannel* channel, std::string name, std::vector<std::string>* calls)
        : cSndInstance(channel), m_name(std::move(name)), m_calls(calls) {
        channel->instances().push_back(this);
    }
    // Keeps each value handed over, so a test can tell a volume that was applied from one that was
    // skipped as unchanged.
    void applyVolume(float volume) override { applied.push_back(volume); }
    void refill() override {}
    bool isPlaying() override { return m_state == kPlaying; }
    void play() override { m_state = kPlaying; }
    void stop() override { m_state = kStopped; }
    void pause() override {
        // Noted ahead of the early return, so a repeated pause would still show in the list.
        m_calls->push_back("pause " + m_name);
        // A second pause must not save kPaused as the earlier state, or resume would leave the
        // instance paused.
        if (m_state == kPaused) return;
        m_savedState = m_state;
        m_state = kPaused;
    }
    void resume() override {
        m_calls->push_back("resume " + m_name);
        // Goes back to whatever state the pause found, so an instance that was not playing does
        // not start.
        if (m_state == kPaused) m_state = m_savedState;
    }

    std::vector<float> applied;

private:
    std::string m_name;
    std::vector<std::string>* m_calls;
};

class FixedClock : public cFrameClock {
public:
    i64 frequency() override { return 1000; }
    // Each reading moves time on by 10 of 1000 ticks per second, that is 10 ms, so the loop sees
    // time pass without waiting for it.
    i64 counter() override { return m_now += 10; }

private:
    i64 m_now = 0;
};

// Ends the loop at its first active frame once the messages are used up; notes each inactive pass.
class IdleApp : public cApplication {
public:
    IdleApp(ScriptedMessages& messages, std::vector<std::string>& calls, const cSnd& snd)
        : m_messages(messages), m_calls(calls), m_snd(snd) {}
    bool update(float) override { return !m_messages.queue.empty(); }
    void updateInactive(float) override {
        // Goes into the same list as the pauses and resumes, so its place there shows whether the
        // manager was already disabled when the pass ran.
        m_calls.push_back(m_snd.isEnabled() ? "inactive pass, enabled" : "inactive pass, disabled");
    }
    void render() override {}

private:
    ScriptedMessages& m_messages;
    std::vector<std::string>& m_calls;
    const cSnd& m_snd;
};

sWindowMessage activation(bool active) { return sWindowMessage{sWindowMessage::kActivateApp, active}; }

}  // namespace

TEST(SoundManager, ChannelsAndTheirStartValues) {
    // This is the process's shared manager. The start values hold in whatever order the tests run,
    // because the others either use a manager or channel of their own or put the volumes back.
    cSnd* snd = cSnd::instance();
    EXPECT_STREQ(snd->className(), "cSnd");
    EXPECT_TRUE(snd->isEnabled());
    EXPECT_EQ(cSnd::instance(), snd);
    struct Case {
        cSndChannel* channel;
        bool singleTrack;
    };
    for (const Case& c : {Case{&snd->soundChannel(), false}, Case{&snd->musicChannel(), true},
                          Case{&snd->speechChannel(), false}}) {
        float volume = 0.0f;
        c.channel->getVolume(volume);
        EXPECT_EQ(volume, 0.7f);
        EXPECT_EQ(c.channel->isSingleTrack(), c.singleTrack);
        EXPECT_TRUE(c.channel->instances().empty());
    }
}

TEST(SoundManager, FollowsTheWindowsActivation) {
    FixedClock clock;
    ScriptedMessages messages;
    cWin32Data window(clock, messages);
    std::vector<std::string> calls;
    {
        // A manager of its own on the scripted window. The inner scope destroys it before the
        // window, so the listener count can be checked afterwards.
        cSnd snd(window);
        EXPECT_EQ(window.activationListenerCount(), 1u);
        // Created in the order speech, sound, music, while the expected calls run music, sound,
        // speech: the order comes from the manager, not from creation.
        new RecordingInstance(&snd.speechChannel(), "speech", &calls);
        new RecordingInstance(&snd.soundChannel(), "sound", &calls);
        auto* track = new RecordingInstance(&snd.musicChannel(), "music", &calls);
        // Only the music plays before the pause, so its state afterwards shows that resume
        // restored it.
        track->play();

        messages.queue = {activation(false)};
        // The expected list has one inactive pass between the pauses and the resumes, so the
        // activation must come after the window has gone inactive and is not queued with the first
        // message.
        messages.arrivals = {activation(true)};
        IdleApp app(messages, calls, snd);
        window.run(app);
        EXPECT_TRUE(snd.isEnabled());
        EXPECT_EQ(track->state(), cSndInstance::kPlaying) << "back to the state before the pause";
        EXPECT_EQ(calls, (std::vector<std::string>{"pause music", "pause sound", "pause speech",
                                                   "inactive pass, disabled",
                                                   "resume music", "resume sound", "resume speech"}));
    }
    EXPECT_EQ(window.activationListenerCount(), 0u) << "the manager's destructor removes its listener";
}

TEST(SoundChannel, VolumeBecomesTheTargetOfEveryInstance) {
    std::vector<std::string> calls;
    cSndChannel channel;
    auto* a = new RecordingInstance(&channel, "a", &calls);
    auto* b = new RecordingInstance(&channel, "b", &calls);
    // Clearing the list drops what this call recorded, so an entry found later can come only from
    // the channel.
    a->setVolume(0.3f);  // already at the coming volume: not applied again
    a->applied.clear();

    channel.setVolume(0.3f);
    float volume = 0.0f;
    channel.getVolume(volume);
    EXPECT_EQ(volume, 0.3f);
    EXPECT_EQ(a->volume(), 0.3f);
    EXPECT_TRUE(a->applied.empty());
    EXPECT_EQ(b->volume(), 0.3f);
    // b started at another volume, so it gets the new one, and exactly once.
    EXPECT_EQ(b->applied, std::vector<float>{0.3f});
}

TEST(SoundManager, ConfigurationVolumesReachTheChannels) {
    // The process's manager outlives the test: its volumes and the data folder go back as they were.
    struct Kept {
        Kept() {
            // The member initializers have run by now, so the data folder is already saved when
            // the volumes are read.
            for (int i = 0; i < 3; ++i) channel(i).getVolume(volumes[i]);
        }
        // Runs when the test ends, also when an assertion leaves it early. Since kept is declared
        // first it is destroyed last, after the configuration and the temporary folder.
        ~Kept() {
            for (int i = 0; i < 3; ++i) channel(i).setVolume(volumes[i]);
            setAppDataFolder(dataFolder);
        }
        // Saving and restoring both go through this mapping, so each volume returns to the channel
        // it was read from.
        static cSndChannel& channel(int i) {
            cSnd* snd = cSnd::instance();
            return i == 0 ? snd->soundChannel() : i == 1 ? snd->speechChannel() : snd->musicChannel();
        }
        float volumes[3] = {};
        const std::string dataFolder = getAppDataFolder();
    } kept;
    TempFolder folder;
    setAppDataFolder(folder.str() + "/");
    // The path below the data folder must match the two names given to cConfig, or the prepared
    // file would not be the one it reads.
    const std::string settings = folder / "zorvi-games/Velmor_survey";
    std::filesystem::create_directories(settings);
    {
        std::ofstream out(settings + "/config.xml", std::ios::binary);
        // The three values differ, so a volume sent to the wrong channel shows, and they are exact
        // in binary, so the floats can be compared with EXPECT_EQ. The key is spelled "speach"
        // here, in the written file and in the clean-up alike.
        out << "<config><sound.volume value=\"0.5\"/><speach.volume value=\"0.25\"/>"
               "<music.volume value=\"0.125\"/></config>";
    }
    // The keys must be registered before the cConfig is built: nothing else runs between here and
    // the checks that could carry the file's values to the channels.
    cSnd::registerConfigKeys();
    auto config = std::make_unique<cConfig>("zorvi-games", "Velmor_survey", false, 1920, 1080);
    cSnd* snd = cSnd::instance();
    float sound = 0, speech = 0, music = 0;
    snd->soundChannel().getVolume(sound);
    snd->speechChannel().getVolume(speech);
    snd->musicChannel().getVolume(music);
    EXPECT_EQ(sound, 0.5f);
    EXPECT_EQ(speech, 0.25f);
    EXPECT_EQ(music, 0.125f);

    // A change made during play (the options window) is what the file keeps.
    snd->musicChannel().setVolume(0.9f);
    // Destroying the configuration writes the file, so it has to happen before the text is read
    // back.
    config.reset();
    const std::string written = readText(settings + "/config.xml");
    // The music value is the 0.9 set on the channel, not the 0.125 loaded, so saving asks the
    // channels for their present volumes. Numbers are written with six decimals.
    EXPECT_NE(written.find("\t<sound.volume value=\"0.500000\"/>\n\t<speach.volume value=\"0.250000\"/>\n"
                           "\t<music.volume value=\"0.900000\"/>\n</config>"),
              std::string::npos)
        << written;
    // The binders are set on the class, not on one object, so they would outlive this
    // configuration and tie later ones to the channels.
    for (const char* key : {"sound.volume", "speach.volume", "music.volume"}) cConfig::setKeyBinder(key, nullptr);
}
