// The pairs minigame, built through its own constructor and played with the input replay: turning
// and judging pairs, the slots freed by turning a tile back, the second set after the first, sets
// without tiles, a scene without any, and clicks during the win delay.
#include "minigames/MinigameReplay.h"
#include "minigames/cMinigamePairs.h"
#include "support/LogCapture.h"
#include "support/WindowTestKit.h"

using minigametest::MinigameFixture;

namespace {

// A tile 100 units wide at x with its value (none when empty) and its three animations.
std::string tile(const std::string& name, int x, int y, const std::string& value) {
    std::string xml = "<window_test_anim name=\"" + name + "\"";
    if (!value.empty()) xml += " value=\"" + value + "\"";
    xml += " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\">";
    return xml + R"(<animation name="turn" speed="0.2"/><animation name="back" speed="0.2"/>)"
                 R"(<animation name="hide" speed="0.2"/></window_test_anim>)";
}

// Set 1: a b a b in a row at y 100; set 2: two tiles without values at y 300. A banner plays the
// found value "a".
std::string pairsScene() {
    return "<s>" + tile("click_1_1", 100, 100, "a") + tile("click_1_2", 200, 100, "b") +
           tile("click_1_3", 300, 100, "a") + tile("click_1_4", 400, 100, "b") + tile("click_2_1", 100, 300, "") +
           tile("click_2_2", 200, 300, "") +
           R"(<window_test_anim name="banner"><animation name="a" speed="0.1"/></window_test_anim></s>)";
}

cGameObject* createPairs(const NameId& name, cGameObject* parent) {
    auto* pairs = new cMinigamePairs(name, parent);
    for (u32 set = 0; set < cMinigamePairs::kSetCount; ++set)
        for (cGameObject* t : pairs->set(set))
            t->transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {40.0f, 40.0f, 1.0f}));
    return pairs;
}

int plays(cGameObject* object, const char* anim) {
    return static_cast<windowtest::cAnimatedObject*>(object)->controller.plays[anim];
}

class PairsTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_pairs", pairsScene());
        m_scenes.add("mgame_pairs_empty", "<s><object name=\"frame\"/></s>");
        m_scenes.add("mgame_pairs_second", "<s>" + tile("click_2_1", 100, 300, "c") + tile("click_2_2", 200, 300, "c") + "</s>");
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        m_game->minigameCreators()[NameId("mgame_pairs")] = &createPairs;
        m_game->minigameCreators()[NameId("mgame_pairs_empty")] = &createPairs;
        m_game->minigameCreators()[NameId("mgame_pairs_second")] = &createPairs;
        m_game->openMinigame(nullptr, "mgame_pairs");
        pairs = dynamic_cast<cMinigamePairs*>(cMinigame::current);
        ASSERT_NE(pairs, nullptr);
        ASSERT_TRUE(replay.until([&] { return pairs->state() == cSceneWindow::kShown; }));
    }
    cGameObject* tileAt(u32 set, size_t index) { return pairs->set(set)[index]; }
    // A click on tile number n (from 1) of set 1 or 2.
    void click(u32 set, int n) { replay.click(100.0f * n, set == 0 ? 100.0f : 300.0f); }
    // Frames until every turn, back and hide has ended.
    void settle() { replay.frames(40); }

    cMinigamePairs* pairs = nullptr;
};

}  // namespace

TEST_F(PairsTest, EqualValuesStayFoundAndDifferentOnesTurnBack) {
    ASSERT_EQ(pairs->set(0).size(), 4u);
    ASSERT_EQ(pairs->set(1).size(), 2u);
    cGameObject* banner = pairs->findChild(std::string("banner"));

    click(0, 1);
    click(0, 2);
    EXPECT_EQ(pairs->first(), tileAt(0, 0));
    EXPECT_EQ(pairs->second(), tileAt(0, 1));
    settle();
    EXPECT_EQ(pairs->first(), nullptr);
    EXPECT_EQ(pairs->second(), nullptr);
    EXPECT_EQ(plays(tileAt(0, 0), "back"), 1);
    EXPECT_EQ(plays(tileAt(0, 1), "back"), 1);
    EXPECT_TRUE(tileAt(0, 0)->isEnabled());

    click(0, 1);
    click(0, 3);
    settle();
    EXPECT_FALSE(tileAt(0, 0)->isEnabled());
    EXPECT_FALSE(tileAt(0, 2)->isEnabled());
    EXPECT_EQ(plays(tileAt(0, 0), "hide"), 1);
    EXPECT_EQ(plays(tileAt(0, 2), "hide"), 1);
    EXPECT_EQ(plays(banner, "a"), 1);
    EXPECT_EQ(pairs->currentSet(), 0u);

    // A found tile takes no more clicks.
    click(0, 1);
    EXPECT_EQ(pairs->first(), nullptr);
    pairs->stop();
}

TEST_F(PairsTest, ATileTurnedBackFreesItsSlotAndClicksWaitForTheJudgement) {
    // The face-up tile clicked again turns back; the next one fills the free first slot.
    click(0, 1);
    click(0, 2);
    click(0, 2);
    EXPECT_EQ(pairs->first(), tileAt(0, 0));
    EXPECT_EQ(pairs->second(), tileAt(0, 1));  // two face up: the click was ignored
    settle();

    click(0, 1);
    settle();
    click(0, 1);
    EXPECT_EQ(pairs->first(), nullptr);
    EXPECT_EQ(plays(tileAt(0, 0), "back"), 2);
    // While "back" plays, a click does nothing.
    click(0, 4);
    EXPECT_EQ(pairs->first(), nullptr);
    settle();
    click(0, 4);
    EXPECT_EQ(pairs->first(), tileAt(0, 3));
    click(0, 2);
    EXPECT_EQ(pairs->second(), tileAt(0, 1));
    settle();
    EXPECT_FALSE(tileAt(0, 1)->isEnabled());
    pairs->stop();
}

TEST_F(PairsTest, TheSecondSetFollowsTheFirstAndClicksInTheWinDelayAreHarmless) {
    for (const auto& [a, b] : {std::pair{1, 3}, std::pair{2, 4}}) {
        click(0, a);
        click(0, b);
        settle();
    }
    EXPECT_EQ(pairs->currentSet(), 1u);
    EXPECT_FALSE(pairs->isCompleted());
    // Tiles without values read as equal texts.
    click(1, 1);
    click(1, 2);
    settle();
    EXPECT_EQ(pairs->currentSet(), 2u);
    EXPECT_TRUE(pairs->isCompleted());
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,");

    // Both sets are behind: clicks in the win delay reach no tile.
    for (int n = 1; n <= 4; ++n) click(0, n);
    click(1, 1);
    EXPECT_EQ(pairs->first(), nullptr);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(PairsTest, AnEmptySetIsClearedAtOnceAndASceneWithoutTilesCanOnlyBeSkipped) {
    pairs->stop();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));

    // Set 1 has no tiles: set 2 is current at the first update.
    m_game->openMinigame(nullptr, "mgame_pairs_second");
    auto* second = dynamic_cast<cMinigamePairs*>(cMinigame::current);
    ASSERT_NE(second, nullptr);
    replay.frame();
    EXPECT_EQ(second->currentSet(), 1u);
    EXPECT_FALSE(second->isCompleted());
    second->stop();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));

    resetEvents();
    LogCapture log;
    m_game->openMinigame(nullptr, "mgame_pairs_empty");
    auto* empty = dynamic_cast<cMinigamePairs*>(cMinigame::current);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(log.contains("Failed to init minigame!"));
    EXPECT_TRUE(empty->isBroken());
    replay.frames(60);
    EXPECT_FALSE(empty->isCompleted());
    empty->skip();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}
