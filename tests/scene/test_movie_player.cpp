// The movie player object and its render node: registration, frame uploads of the picture region,
// subtitles at their times with their fades, the skip control before and after 3 s, the end of a
// movie that ran out, and a damaged movie ending as failed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MovieWriter.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"
#include "app/cDataResource.h"
#include "app/cResourceManager.h"
#include "app/cTextManager.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"

namespace {

// A 4 s picture-only clip (the frame clock alone drives it) of 150 x 90 at offset 6, 4.
MovieClipSettings fourSeconds() {
    return {.width = 150, .height = 90, .offsetX = 6, .offsetY = 4, .frames = 100, .audioRate = 0};
}

std::vector<u8> textBytes(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

// A movie_player with a subtitle text child and a skip child, over an in-memory movie named name
// with an optional subtitle resource; "movie" is registered as the node's animation.
struct Player {
    std::unique_ptr<cMovieResource> movie;
    std::unique_ptr<cXmlResource> subtitles;
    std::unique_ptr<cMoviePlayer> object;
    cTextObject* text = nullptr;
    cGameObject* skipControl = nullptr;

    Player(const std::string& name, std::vector<u8> bytes, const std::string& subtitleXml = "") {
        cGameScene::instance();
        registerMovieSupport();
        movie = std::make_unique<cMovieResource>(NameId(name), new scenetest::cMemoryAccessor(std::move(bytes)));
        if (!subtitleXml.empty()) {
            subtitles = std::make_unique<cXmlResource>(NameId(name + "_subtitle"),
                                                       new scenetest::cMemoryAccessor(textBytes(subtitleXml)));
        }
        object = std::make_unique<cMoviePlayer>(NameId("movie_test_player"), nullptr);
        text = new cTextObject(NameId("subtitle_text"), object.get());
        text->setMarker(NameId("subtitle"));
        skipControl = new cGameObject(NameId("skip_button"), object.get());
        skipControl->setMarker(NameId("skip"));
        object->onLoaded();
        object->renderNode()->setSpeed(NameId("movie"), 1.0f);
        object->properties().find("video")->setString(name);
    }
    ~Player() {
        object.reset();
        subtitles.reset();
        movie.reset();
    }
    cMovieRenderNode& node() { return *object->renderNode(); }
    void play() { object->animations().play(NameId("movie")); }
    // One frame of the game: the update pass, then the render's picture step.
    void frame(float dt) {
        object->update(dt);
        node().updatePicture();
    }
    std::u16string shownText() const { return text->text()->text(); }
    float alpha() const { return text->transform().localColor().a; }
};

}  // namespace

TEST(MoviePlayer, RegistrationPlaysThePictureRegionIntoTheFrameTexture) {
    Player p("movie_test_region", writeMovieClip(fourSeconds()));
    EXPECT_EQ(cResourceManager::instance()->findExtensionType("ogv"), cMovieResource::type());
    EXPECT_NE(cGameScene::instance()->findCreator(cMoviePlayer::key()), nullptr);
    EXPECT_EQ(cMovieResource::find(NameId("movie_test_region")), p.movie.get());
    EXPECT_EQ(cSoundResource::find(NameId("movie_test_region")), nullptr) << "a movie is not a sound by name";

    ASSERT_NE(p.node().frameTexture(), nullptr);
    EXPECT_EQ(p.node().frameTexture()->width(), 150u) << "the picture, not the 160 x 96 frame";
    EXPECT_EQ(p.node().frameTexture()->height(), 90u);
    EXPECT_FALSE(p.node().hasFlags(cAnimationController::kPlaying));

    p.object->animations().play(NameId("unregistered"));
    EXPECT_FALSE(p.node().playing()) << "only registered names play";
    p.play();
    ASSERT_TRUE(p.node().playing());
    EXPECT_TRUE(p.node().hasFlags(cAnimationController::kPlaying));
    EXPECT_FALSE(p.node().hasFlags(cAnimationController::kLooped));
    for (int i = 0; i < 25; ++i) p.frame(0.04f);
    EXPECT_NEAR(p.node().time(), 1.0f, 0.05f);
    EXPECT_EQ(p.node().uploadedFrames(), 25u) << "one upload per new frame";
    // The top-left quadrant's red reaches the corner pixel (no padding shows).
    const u32 corner = p.node().frameBuffer()[0];
    EXPECT_GT((corner >> 16) & 0xFF, 180u) << std::hex << corner;
    EXPECT_LT((corner >> 8) & 0xFF, 80u) << std::hex << corner;

    // Playing the name again starts over from the first frame.
    p.play();
    EXPECT_EQ(p.node().time(), 0.0f);
    p.frame(0.02f);
    EXPECT_EQ(p.node().uploadedFrames(), 1u);
    EXPECT_LT(p.node().time(), 0.05f);
    // Stopping the object's animations stops the movie at once.
    p.object->animations().stopAll();
    EXPECT_FALSE(p.node().playing());
    EXPECT_FALSE(p.node().hasFlags(cAnimationController::kPlaying));
}

TEST(MoviePlayer, SubtitlesShowAtTheirTimesWithHalfSecondFades) {
    cTextManager::instance()->addTable({{NameId("movie_test"), NameId("subs"), NameId("one"), u"First line"},
                                        {NameId("movie_test"), NameId("subs"), NameId("two"), u"Second line"},
                                        {NameId("movie_test"), NameId("subs"), NameId("three"), u"Short"}});
    const std::string xml =
        "<subtitles>"
        "<line start=\"0.5\" end=\"2.0\" title=\"movie_test\\subs\\one\"/>"
        "<line start=\"1.8\" end=\"2.4\" title=\"movie_test\\subs\\two\"/>"
        "<line start=\"2.6\" end=\"3.0\" title=\"movie_test\\subs\\three\"/>"
        "</subtitles>";
    Player p("movie_test_subtitles", writeMovieClip(fourSeconds()), xml);
    ASSERT_EQ(p.object->subtitles().size(), 3u);
    EXPECT_FLOAT_EQ(p.object->subtitles()[1].start, 1.8f);
    EXPECT_EQ(p.object->subtitles()[2].text, u"Short");
    p.play();
    const float dt = 0.02f;
    for (int i = 0; i < 170; ++i) {
        // The update pass reads the display time that the previous render set.
        const float t = p.node().time();
        p.frame(dt);
        SCOPED_TRACE(testing::Message() << "t = " << t);
        if (t < 0.5f) {
            EXPECT_EQ(p.shownText(), u"") << "nothing before the first line";
        } else if (t <= 2.0f) {
            const float expected = t - 0.5f <= 0.5f ? std::min(1.0f, 2 * (t - 0.5f))
                                                    : (2.0f - t <= 0.5f ? std::max(0.0f, 2 * (2.0f - t)) : 1.0f);
            // A fade-out that reaches 0 clears the text.
            if (expected > 0.0f) {
                EXPECT_EQ(p.shownText(), u"First line") << "the earlier line wins where they overlap";
            }
            EXPECT_NEAR(p.alpha(), expected, 1e-4f);
        } else if (t <= 2.4f) {
            EXPECT_EQ(p.shownText(), u"Second line");
            const float expected = t - 1.8f <= 0.5f ? 2 * (t - 1.8f) : 2 * (2.4f - t);
            EXPECT_NEAR(p.alpha(), std::clamp(expected, 0.0f, 1.0f), 1e-4f);
        } else if (t < 2.6f) {
            EXPECT_TRUE(p.shownText() == u"Second line" || p.shownText().empty())
                << "between lines the last one stays as its fade-out left it";
            EXPECT_LT(p.alpha(), 0.1f);
        } else if (t <= 3.0f) {
            EXPECT_EQ(p.shownText(), u"Short");
            EXPECT_NEAR(p.alpha(), std::clamp(2 * (t - 2.6f), 0.0f, 1.0f), 1e-4f) << "a short line only fades in";
        }
    }
    EXPECT_GT(p.node().time(), 3.2f);
}

TEST(MoviePlayer, SkipWorksOnlyAfterThreeSecondsAndIsWhatStoppedEarlyReports) {
    // The last subtitle ends after the movie: a movie that runs out is still not "stopped early".
    const std::string xml = "<subtitles><line start=\"1\" end=\"9\" title=\"movie_test\\subs\\one\"/></subtitles>";
    {
        Player p("movie_test_skip", writeMovieClip(fourSeconds()), xml);
        p.play();
        for (int i = 0; i < 140; ++i) p.frame(0.02f);  // 2.8 s
        EXPECT_FALSE(p.object->skipShown());
        p.skipControl->fireEvent(NameId("on_click"));
        EXPECT_TRUE(p.node().playing()) << "a click before 3 s does nothing";
        EXPECT_FALSE(p.object->stoppedEarly());
        for (int i = 0; i < 15; ++i) p.frame(0.02f);  // 3.1 s
        EXPECT_TRUE(p.object->skipShown());
        p.skipControl->fireEvent(NameId("on_click"));
        EXPECT_FALSE(p.node().playing()) << "after 3 s the click stops the movie";
        EXPECT_TRUE(p.object->stoppedEarly());
        EXPECT_FALSE(p.object->failed());

        // The same movie set and played again starts over: skip hidden, not skipped.
        p.object->setVideo("movie_test_skip");
        p.play();
        EXPECT_FALSE(p.object->skipShown());
        EXPECT_FALSE(p.object->stoppedEarly());
    }
    {
        Player p("movie_test_run_out", writeMovieClip(fourSeconds()), xml);
        p.play();
        int frames = 0;
        for (; frames < 400 && p.node().playing(); ++frames) p.frame(0.02f);
        EXPECT_FALSE(p.node().playing()) << "the movie ends by itself";
        EXPECT_NEAR(frames * 0.02f, 4.0f, 0.1f);
        EXPECT_LT(p.object->lastMovieTime(), 9.0f);
        EXPECT_FALSE(p.object->stoppedEarly()) << "it ran to its end";
        EXPECT_FALSE(p.object->failed());
    }
}

TEST(MoviePlayer, DamagedMovieEndsAsFailedWithALogLine) {
    std::vector<u8> bytes = writeMovieClip(fourSeconds());
    bytes.resize(bytes.size() / 2);
    scenetest::LogCapture log;
    Player p("movie_test_cut", bytes);
    p.play();
    int frames = 0;
    for (; frames < 1000 && p.node().playing(); ++frames) p.frame(0.02f);
    EXPECT_FALSE(p.node().playing()) << "the game is not left waiting";
    EXPECT_LT(frames, 250);
    EXPECT_TRUE(p.object->failed());
    EXPECT_FALSE(p.object->stoppedEarly());
    EXPECT_TRUE(log.contains("movie_test_cut"));
}

TEST(MoviePlayer, UnknownMovieOrEmptyNamePlaysNothing) {
    Player p("movie_test_known", writeMovieClip(fourSeconds()));
    p.object->properties().find("video")->setString("movie_test_unknown");
    EXPECT_EQ(p.node().frameTexture(), nullptr);
    p.play();
    EXPECT_FALSE(p.node().playing());
    p.object->setVideo("");
    EXPECT_TRUE(p.object->subtitles().empty());
}

TEST(MoviePlayer, AShowAnimationThatAlsoNamesTheMovieEndsItsReset) {
    // A description's <animation name="show" speed=".."/> reaches every controller, the movie's
    // node too: resetting the skip state then starts the movie under "show", whose start must not
    // reset the skip state again.
    Player p("movie_test_show", writeMovieClip(fourSeconds()));
    p.object->animations().setSpeedAll(NameId("show"), 0.5f);
    p.object->setVideo("movie_test_show");
    EXPECT_FALSE(p.object->skipShown());
    p.play();
    ASSERT_TRUE(p.node().playing());
    for (int i = 0; i < 155; ++i) p.frame(0.02f);  // 3.1 s
    EXPECT_TRUE(p.object->skipShown()) << "revealing the skip control does not hide it again";
    p.skipControl->fireEvent(NameId("on_click"));
    EXPECT_FALSE(p.node().playing());
    EXPECT_TRUE(p.object->stoppedEarly());
}

TEST(MoviePlayer, TheFadeOutClearsTheTextAndTheCursorShowsWithTheSkipControl) {
    cTextManager::instance()->addTable({{NameId("movie_test"), NameId("subs"), NameId("fade"), u"Fading line"}});
    const std::string xml = "<subtitles><line start=\"0.5\" end=\"2.0\" title=\"movie_test\\subs\\fade\"/></subtitles>";
    Player p("movie_test_fade", writeMovieClip(fourSeconds()), xml);
    // The game hides the cursor while a movie plays; the skip control brings it back after 3 s.
    cCursor::instance()->setVisible(false);
    p.play();
    bool cleared = false;
    float elapsed = 0.0f;
    // Quarter-second frames land exactly on the line's end, where the fade-out reaches 0.
    for (int i = 0; i < 12; ++i) {
        const float t = p.node().time();
        p.frame(0.25f);
        SCOPED_TRACE(testing::Message() << "t = " << t);
        if (t > 1.0f && t <= 2.0f && p.alpha() <= 0.0f) {
            EXPECT_EQ(p.shownText(), u"") << "the fade-out to 0 clears the text";
            cleared = true;
        } else if (t > 0.5f && t < 2.0f) {
            EXPECT_EQ(p.shownText(), u"Fading line");
        } else if (cleared) {
            EXPECT_EQ(p.shownText(), u"") << "and it stays cleared after the line";
        }
        elapsed += 0.25f;
        EXPECT_EQ(cCursor::instance()->isVisible(), elapsed >= cMoviePlayer::kSkipDelay);
    }
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(p.object->skipShown());
    EXPECT_TRUE(cCursor::instance()->isVisible());
}

namespace {

// A controller that answers to every name and keeps what it was told: the skip control's reveal.
struct ShowRecorder : cAnimationController {
    NameId current;
    bool playing = false;
    int shows = 0;  // plays of "show"
    const NameId& currentAnimation() const override { return current; }
    bool hasFlags(u32 mask) const override { return !(mask & kPlaying) || playing; }
    float time() const override { return 0.0f; }
    float lengthOf(const NameId&) const override { return 1.0f; }
    float length() const override { return 1.0f; }
    void setSpeed(const NameId&, float) override {}
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        current = anim;
        playing = true;
        if (anim == NameId("show")) ++shows;
    }
    void resume() override { playing = current.isValid(); }
    void stop() override { playing = false; }
    void update(float) override {}
};

}  // namespace

TEST(MoviePlayer, TheSkipControlsRevealDoesNotRestartTheMovieUnderShow) {
    // A description that gives "show" a speed registers "show" on the movie node too. The reveal
    // of the skip control at 3 s plays "show" on the player's subtree; were it to reach the node,
    // the movie would restart from 0 under "show", "movie" would stop playing, and the game would
    // close the movie window as finished after 3 s.
    Player p("movie_test_show_reveal", writeMovieClip(fourSeconds()));
    ShowRecorder reveal;
    p.skipControl->animations().add(&reveal);
    p.object->animations().setSpeedAll(NameId("show"), 0.5f);
    ASSERT_GT(p.node().lengthOf(NameId("show")), 0.0f) << "the node answers to \"show\" as well";
    p.object->setVideo("movie_test_show_reveal");
    EXPECT_FALSE(reveal.playing) << "the reset plays \"show\" and stops it at once";
    EXPECT_GE(reveal.shows, 1);
    const int resetShows = reveal.shows;
    p.play();
    ASSERT_TRUE(p.object->animations().isPlaying(NameId("movie")));
    for (int i = 0; i < 155; ++i) p.frame(0.02f);  // 3.1 s
    ASSERT_TRUE(p.object->skipShown());
    EXPECT_EQ(reveal.shows, resetShows + 1) << "the skip control is revealed";
    EXPECT_TRUE(reveal.playing);
    EXPECT_EQ(reveal.current, NameId("show"));
    EXPECT_TRUE(p.node().playing());
    EXPECT_EQ(p.node().currentAnimation(), NameId("movie"));
    EXPECT_TRUE(p.object->animations().isPlaying(NameId("movie"))) << "the movie still plays after the reveal";
    EXPECT_GT(p.node().time(), 3.0f) << "and was not restarted";

    // It runs to its end at 4 s, not cut short.
    int frames = 155;
    for (; frames < 400 && p.object->animations().isPlaying(NameId("movie")); ++frames) p.frame(0.02f);
    EXPECT_NEAR(frames * 0.02f, 4.0f, 0.1f);
    EXPECT_FALSE(p.object->stoppedEarly());
    p.skipControl->animations().remove(&reveal);
}
