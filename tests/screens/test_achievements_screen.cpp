// The achievements screen and the history window: earned entries in their image look with the
// count, the glow of new ones 3 s after the screen shows (and never again), the exit report, and
// the history's buds and blossoms with one text at a time.
#include <gtest/gtest.h>

#include "AchievementsFixture.h"
#include "scene/cCameraObject.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cHistoryWindow.h"

namespace {

// Five entries "a" ... "e", each with a "glow" of 1 s, an image and a shadow.
std::string screenScene() {
    // The window itself gets no appear, working or disappear animation, unlike the popup scenes,
    // so the tests need not wait for it to come in or go out.
    std::string scene = "<s><text name=\"statistics\"/><object name=\"achivements\">";
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        scene += std::string("<window_test_anim name=\"") + name +
                 "\"><animation name=\"glow\" speed=\"1\"/><object name=\"image\"/><object name=\"shadow\"/>"
                 "</window_test_anim>";
    }
    // The markers "exit" and "history" sit outside the "achivements" object, so they don't count
    // among the entries.
    return scene + "</object><object name=\"exit\" marker=\"exit\"/><object name=\"history\" marker=\"history\"/></s>";
}

}  // namespace

class AchievementsScreenTest : public AchievementsFixture {
protected:
    // The scene is added after the base SetUp has built the game and before a test constructs the
    // window that names it.
    void SetUp() override {
        AchievementsFixture::SetUp();
        m_scenes.add("achivements", screenScene());
    }
    // Tests fill the earned and unseen lists before calling this. The caller doesn't delete the
    // window: it deletes itself after hiding, and the returned pointer must not be used from then
    // on.
    cAchievementsWindow* open() {
        auto* screen = new cAchievementsWindow(NameId("achivements"), nullptr);
        screen->show();
        cGameScene::instance()->queueAttach(screen, cGameScene::instance()->camera(), cSharedPtr<cDelegateBase>());
        return screen;
    }
    // Reads how often the entry's own controller played "glow". A result of -1 means the entry
    // isn't an animated test object, which keeps a broken scene apart from a glow that never ran
    // (0). An unknown name throws from at().
    int glows(const cAchievementsWindow& screen, const char* name) {
        auto* entry = dynamic_cast<windowtest::cAnimatedObject*>(screen.entries().at(NameId(name)).entry);
        return entry ? entry->controller.plays["glow"] : -1;
    }
};

TEST_F(AchievementsScreenTest, EarnedEntriesShowTheirImageAndTheCountLineFillsEarnedAndTotal) {
    // "elsewhere" has no entry in the scene, yet it counts as earned: three names over five
    // entries give the "3/5" below, while only a and c change their look.
    state->earnedAchievements = {"a", "c", "elsewhere"};
    cAchievementsWindow* screen = open();
    EXPECT_EQ(cAchievementsWindow::openScreen(), screen);
    for (const auto& [name, entry] : screen->entries()) {
        const bool earned = name == NameId("a") || name == NameId("c");
        EXPECT_EQ(entry.image->isVisible(), earned) << name.toString();
        EXPECT_EQ(entry.shadow->isVisible(), !earned) << name.toString();
    }
    auto* statistics = dynamic_cast<cTextObject*>(screen->findChild(std::string("statistics")));
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->text()->text(), u"3/5") << "without a translation, the plain count";
}

TEST_F(AchievementsScreenTest, NewAchievementsGlowOnceThreeSecondsAfterTheScreenShows) {
    state->earnedAchievements = {"a", "b"};
    state->unseenAchievements = {"b"};
    cAchievementsWindow* screen = open();
    run(0.5f, 0.5f);  // shown: the appear step has no animation here
    ASSERT_EQ(screen->state(), cSceneWindow::kShown);
    // Steps of 0.5 add up without rounding in binary, so the six frames so far make exactly 3.0 s.
    // A step such as 0.05 would not land on the boundary reliably.
    run(2.5f, 0.5f);  // the timer stands at exactly 0: not yet
    EXPECT_EQ(glows(*screen, "b"), 0);
    EXPECT_FALSE(state->unseenAchievements.empty());
    // A single frame takes the timer past 0, which starts the glow and empties the unseen list.
    // Entry a stays at 0 because it was earned but not listed as unseen.
    run(0.1f, 0.1f);
    EXPECT_EQ(glows(*screen, "b"), 1);
    EXPECT_EQ(glows(*screen, "a"), 0);
    EXPECT_TRUE(state->unseenAchievements.empty());

    // The delegate points at this local counter, so the counter has to outlive the screen, which
    // is gone after the run below.
    int exits = 0;
    struct Counter {
        int* count;
        void onExit(cGameObject*) { ++*count; }
    } counter{&exits};
    screen->setEventHandler(NameId("on_exit"), cSharedPtr<cDelegateBase>(makeDelegate(&counter, &Counter::onExit)));
    screen->onExit(nullptr);
    EXPECT_EQ(exits, 1);
    run(1.0f);
    EXPECT_EQ(cAchievementsWindow::openScreen(), nullptr) << "it deletes itself after hiding";

    // A new window has new entries whose play counts start at 0, so the count below covers only
    // this second showing.
    cAchievementsWindow* again = open();
    run(5.0f, 0.5f);
    EXPECT_EQ(glows(*again, "b"), 0) << "seen once, it glows no more";
}

class HistoryWindowTest : public AchievementsFixture {
protected:
    void SetUp() override {
        AchievementsFixture::SetUp();
        std::string bush = "<s>";
        for (const char* flower : {"rose", "lily", "iris"}) {
            bush += std::string("<window_test_anim name=\"") + flower +
                    "\"><animation name=\"bud\" speed=\"1\"/><animation name=\"blossom\" speed=\"1\"/>"
                    "<animation name=\"hide\" speed=\"1\"/></window_test_anim>";
        }
        m_scenes.add("history_bush", bush + "<object name=\"exit\" marker=\"exit\"/></s>");
        // These animations let the text window close by itself after about 2 s (0.5 + 1 + 0.5),
        // with no click on its exit.
        m_scenes.add("history_flower", std::string("<s>") + ACHV_TEST_WINDOW_ANIMS +
                                           "<object name=\"words\" marker=\"flower_text\" text_id=\"\"/><object name=\"x\" marker=\"exit\"/></s>");
    }
    // The cast is unchecked: pass only flowers of this scene, which are all window_test_anim
    // objects.
    static int plays(cGameObject* flower, const char* anim) {
        return static_cast<windowtest::cAnimatedObject*>(flower)->controller.plays[anim];
    }
};

TEST_F(HistoryWindowTest, UnreadPiecesAreBudsReadOnesBlossomAndOneTextOpensAtATime) {
    // Each key is a flower's name and each value its piece. "nowhere" matches no object in the
    // scene and must do no harm, and iris has no piece.
    state->variables[NameId("history")] = {{"rose", "piece_1"}, {"lily", "piece_2"}, {"nowhere", "piece_3"}};
    // Lily's piece is recorded here under the same key, so lily starts as a blossom, while rose,
    // unlocked but not recorded, starts as a bud.
    state->variables[NameId("history_read")] = {{"lily", "piece_2"}};
    auto* bush = new cHistoryWindow(NameId("history_bush"), nullptr);
    bush->show();
    cGameScene::instance()->queueAttach(bush, cGameScene::instance()->camera(), cSharedPtr<cDelegateBase>());
    cGameObject* rose = bush->findChild(std::string("rose"));
    cGameObject* lily = bush->findChild(std::string("lily"));
    cGameObject* iris = bush->findChild(std::string("iris"));
    EXPECT_EQ(plays(rose, "bud"), 1);
    EXPECT_EQ(plays(lily, "blossom"), 1);
    EXPECT_EQ(plays(iris, "hide"), 1) << "a piece not unlocked stays hidden";
    EXPECT_EQ(plays(iris, "bud") + plays(iris, "blossom"), 0);

    // The click opens the text, records rose's piece as read and turns the bud into a blossom; the
    // checks below follow all three.
    bush->onFlowerClick(rose);
    run(0.1f);
    auto* page = dynamic_cast<cHistoryFlowerWindow*>(bush->flowerHolder().window());
    ASSERT_NE(page, nullptr);
    std::string id;
    page->findByMarker(std::string("flower_text"))->properties().find("text_id")->getString(id);
    // The id is built from the piece, not the flower: rose holds piece_1, so the text is
    // default\history\piece_1.
    EXPECT_EQ(id, "default\\history\\piece_1");
    EXPECT_EQ(state->variables[NameId("history_read")]["rose"], "piece_1");
    EXPECT_EQ(plays(rose, "blossom"), 1);

    bush->onFlowerClick(lily);
    EXPECT_EQ(bush->flowerHolder().window(), page) << "one text at a time";
    // Still the one play from opening the bush: a click refused while a text is open doesn't
    // replay the blossom.
    EXPECT_EQ(plays(lily, "blossom"), 1);
    bush->onFlowerClick(iris);  // not unlocked: not clickable
    // Well beyond the text window's 2 s, so the holder is empty again. It also shows that the
    // clicks on lily and iris were dropped, not queued for later.
    run(5.0f);
    EXPECT_EQ(bush->flowerHolder().window(), nullptr) << "the text window went after hiding";
    bush->onFlowerClick(lily);
    run(0.1f);
    EXPECT_NE(bush->flowerHolder().window(), nullptr) << "the next click opens a new one";
}
