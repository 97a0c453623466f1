// The soundtrack window: a piece plays once on the music channel, its bar follows it, its fade-out
// starts four seconds before its end, and another click fades the previous piece out.
#include <gtest/gtest.h>

#include <cmath>

#include "ExtrasFixture.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "screens/cSoundtrackWindow.h"
#include "support/SoundTestKit.h"

namespace {

class SoundtrackWindowTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        write("game_pack/track00menu.wav", soundtest::toneWav(8000, 10.0));
        write("game_pack/02_station_between_two_worlds.wav", soundtest::toneWav(8000, 3.0));
        std::string buttons;
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            buttons += "<object name=\"play_" + n + "\" marker=\"play_" + n + "\"><slider name=\"track\"><object name=\"knob\" object=\"button\"/></slider></object>";
        }
        m_scenes.add("game_music", "<s><object name=\"game_music\">" + buttons +
                                       "</object><object name=\"back\" marker=\"back\"/></s>");
        // The manager registers the sound files' type, so it is up before the content is mounted.
        snd = cSnd::instance();
        ASSERT_NO_FATAL_FAILURE(startGame());
        if (!snd->device() || !snd->device()->isValid()) GTEST_SKIP() << "no sound device";
        // The test moves the pieces' clocks itself: no refill may move them meanwhile.
        snd->device()->stopThread();
    }
    void TearDown() override {
        // Pieces still fading hold their sounds, which go with this test's content.
        if (snd) snd->musicChannel().destroyAll();
        if (snd && snd->device() && snd->device()->isValid()) snd->device()->startThread();
        ExtrasFixture::TearDown();
    }

    // A frame of the window and of the sound manager's fades.
    void frame(cSoundtrackWindow* window, float dt = 0.05f) {
        window->update(dt);
        snd->update(dt);
    }
    static int bar(cSoundtrackWindow* window, int button) {
        cGameObject* track = window->playButtons()[button]->findChild(std::string("track"));
        i32 value = -1;
        track->properties().find("cur")->getInt32(value);
        return value;
    }
    static void setTime(cSndInstance* instance, float seconds) {
        cSoundDeviceLock lock(*cSnd::instance()->device());
        instance->cursor().time = seconds;
    }

    cSnd* snd = nullptr;
};

TEST_F(SoundtrackWindowTest, TheBarFollowsThePieceAndTheFadeStartsFourSecondsBeforeItsEnd) {
    auto* window = new cSoundtrackWindow(NameId("game_music"), nullptr);
    ASSERT_EQ(window->playButtons().size(), 5u);
    for (cGameObject* button : window->playButtons())
        EXPECT_FALSE(button->findChild(std::string("track"))->isEnabled()) << "the bar takes no clicks";

    window->playTrack(window->playButtons()[0]);
    cSndInstance* piece = window->currentInstance();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->sound()->name(), NameId("track00menu"));
    EXPECT_EQ(piece->cursor().loop, 0) << "the menu music plays once here";
    EXPECT_FLOAT_EQ(cSoundtrackWindow::trackDuration(piece), 10.0f);

    setTime(piece, 2.55f);
    frame(window);
    EXPECT_EQ(bar(window, 0), 25) << "a whole percentage, truncated";
    setTime(piece, 5.9f);
    frame(window);
    EXPECT_FALSE(window->fading()) << "4.1 s left";
    EXPECT_EQ(piece->state(), u32(cSndInstance::kPlaying));
    setTime(piece, 6.1f);
    frame(window);
    EXPECT_TRUE(window->fading()) << "3.9 s left";
    EXPECT_EQ(piece->state(), u32(cSndInstance::kFadingOut));
    EXPECT_EQ(bar(window, 0), 61);

    for (int i = 0; i < 40 && window->currentInstance(); ++i) frame(window);
    EXPECT_EQ(window->currentInstance(), nullptr) << "faded out and handed back";
    EXPECT_EQ(window->currentButton(), nullptr);
    EXPECT_EQ(bar(window, 0), 0);
    delete window;
}

TEST_F(SoundtrackWindowTest, ACursorFarPastThePiecesLengthFillsTheBar) {
    auto* window = new cSoundtrackWindow(NameId("game_music"), nullptr);
    window->playTrack(window->playButtons()[0]);
    cSndInstance* piece = window->currentInstance();
    ASSERT_NE(piece, nullptr);
    // A piece whose file says it is shorter than it plays: the percentage passes the int range.
    struct Case {
        float time;
        int bar;
    };
    const Case cases[] = {{3.3f, 33}, {std::nanf(""), 0}, {1e30f, 100}};  // the last one starts the fade
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        setTime(piece, c.time);
        window->update(0.0f);
        EXPECT_EQ(bar(window, 0), c.bar);
    }
    delete window;
}

TEST_F(SoundtrackWindowTest, AShortPieceFadesAtOnceAndAnotherClickFadesTheOldPieceOut) {
    auto* window = new cSoundtrackWindow(NameId("game_music"), nullptr);
    window->playTrack(window->playButtons()[0]);
    cSndInstance* first = window->currentInstance();
    ASSERT_NE(first, nullptr);
    setTime(first, 5.0f);
    frame(window);
    ASSERT_EQ(bar(window, 0), 50);

    window->playTrack(window->playButtons()[2]);
    EXPECT_EQ(bar(window, 0), 0) << "the old bar drops at once";
    EXPECT_EQ(first->state(), u32(cSndInstance::kFadingOut));
    EXPECT_EQ(first->keepFlag, 0) << "the channel deletes it once it has stopped";
    cSndInstance* second = window->currentInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sound()->name(), NameId("02_station_between_two_worlds"));
    EXPECT_EQ(window->currentButton(), window->playButtons()[2]);

    frame(window);
    EXPECT_TRUE(window->fading()) << "3 s long: under four seconds from its first frame";

    // A button whose piece is missing plays nothing.
    window->playTrack(window->playButtons()[4]);
    EXPECT_EQ(window->currentInstance(), nullptr);
    window->onBack(nullptr);
    EXPECT_EQ(window->state(), cSceneWindow::kHiding);
    delete window;
}

}  // namespace
