// The arcade frame: the game's scene under the frame, the ready prompt before the clock starts, the
// clock's text, the best result kept in the profile and never lowered.
#include <gtest/gtest.h>

#include "ExtrasFixture.h"
#include "game/cGameState.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/cArcadePanel.h"

namespace {

// Registers small in-memory scenes for the game, the frame and the prompt before the game starts,
// then drives cArcadePanel through its public calls and reads the results back from its text
// objects. Panel and tests share state->arcadeResults, where the second of each pair is the best
// result. The construction test deletes its panels itself; the others hand theirs to open() and
// let time pass with run().
class ArcadePanelTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        const std::string anims = EXTRAS_TEST_WINDOW_ANIMS;
        m_scenes.add("mgame_test", "<s><object name=\"board\"/></s>");
        m_scenes.add("games_panel_arcade", "<s>" + anims +
                                               R"(<text name="time" marker="time"/><text name="best" marker="max_result"/>
                                                  <text name="current" marker="cur_result"/><text name="title" marker="mgame_text"/>
                                                  <object name="exit" marker="exit"/></s>)");
        m_scenes.add("window_ready", "<s>" + anims + "<object name=\"ok\" marker=\"ok\"/></s>");
        ASSERT_NO_FATAL_FAILURE(startGame());
    }

    static std::u16string textOf(cArcadePanel* panel, const char* marker) {
        auto* text = dynamic_cast<cTextObject*>(panel->findByMarker(std::string(marker)));
        return text ? text->text()->text() : u"<none>";
    }
};

TEST_F(ArcadePanelTest, BuildsTheGameUnderTheFrameWithTheStoredBest) {
    state->arcadeResults["mgame_test"].second = 7;
    auto* panel = new cArcadePanel(NameId("mgame_test"), nullptr);
    EXPECT_NE(panel->findChild(std::string("board")), nullptr);
    EXPECT_EQ(textOf(panel, "max_result"), u"7");
    EXPECT_EQ(textOf(panel, "cur_result"), u"0");
    delete panel;

    // This game has neither a record nor a scene under its name; the panel must still be built and
    // show 0 twice.
    auto* fresh = new cArcadePanel(NameId("mgame_never_played"), nullptr);
    EXPECT_EQ(textOf(fresh, "max_result"), u"0");
    EXPECT_EQ(textOf(fresh, "cur_result"), u"0");
    EXPECT_EQ(state->arcadeResults.count("mgame_never_played"), 1u) << "the record is made on first sight";
    delete fresh;
}

TEST_F(ArcadePanelTest, TheBestResultOnlyRisesAndSurvivesTheClose) {
    auto* panel = open(new cArcadePanel(NameId("mgame_test"), nullptr));
    panel->setResult(5);
    // The 3 replaces the current result but leaves the best at 5; only the 9 below lifts it.
    panel->setResult(3);
    EXPECT_EQ(textOf(panel, "max_result"), u"5");
    EXPECT_EQ(textOf(panel, "cur_result"), u"3");
    panel->setResult(9);
    EXPECT_EQ(panel->bestResult(), 9);
    panel->onExit(nullptr);
    EXPECT_EQ(panel->state(), cSceneWindow::kHiding);

    // Closing saved the profile: the slot file gives the best back.
    state->arcadeResults.clear();
    // The map was emptied first, so the 9 can come only from what load() reads.
    state->load();
    EXPECT_EQ(state->arcadeResults["mgame_test"].second, 9u);
}

TEST_F(ArcadePanelTest, TheClockStartsOnlyAfterTheReadyPromptAndShowsHoursMinutesSeconds) {
    auto* panel = open(new cArcadePanel(NameId("mgame_test"), nullptr));
    run(1.0f);
    cSceneWindow* ready = panel->readyWindow();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->state(), cSceneWindow::kShown);
    EXPECT_EQ(panel->state(), cSceneWindow::kShowing) << "the panel waits for the prompt";
    EXPECT_FLOAT_EQ(panel->clock(), 0.0f);
    EXPECT_FALSE(panel->handleInput()) << "the prompt gets the input";
    EXPECT_EQ(textOf(panel, "time"), u"00:00:00");

    // The handler is called directly, so no pointer input is needed to close the prompt.
    panel->onReadyOk(nullptr);
    run(1.0f);
    EXPECT_EQ(panel->state(), cSceneWindow::kShown);
    EXPECT_EQ(panel->readyWindow(), nullptr) << "the prompt has gone";
    EXPECT_GT(panel->clock(), 0.5f);

    struct Case {
        float clock;
        const char16_t* text;
    };
    // 3725.5 s is 3600 + 120 + 5.5, which gives 01:02:05, and 59.9 gives 59: the fraction is cut
    // off, not rounded. update(0.0f) refreshes the text without moving the clock.
    for (const Case& c : {Case{3725.5f, u"01:02:05"}, Case{59.9f, u"00:00:59"}}) {
        panel->setClock(c.clock);
        panel->update(0.0f);
        EXPECT_EQ(textOf(panel, "time"), c.text);
    }
    panel->setCountingDown(true);
    panel->setClock(0.5f);
    // 0.5 less a step of 1.0 gives -0.5, so the clock is not held at zero; the text is still that
    // of the 59.9 case.
    panel->update(1.0f);
    EXPECT_FLOAT_EQ(panel->clock(), -0.5f);
    EXPECT_EQ(textOf(panel, "time"), u"00:00:59") << "a negative clock leaves the last text";
}

}  // namespace
