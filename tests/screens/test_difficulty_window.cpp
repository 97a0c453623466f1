// The difficulty window: easy ticked whenever it opens, the level the ticks stand for stored as the
// game state's difficulty and its "global" variable when "ok" closes it, and the rest of the start
// run once, after the window has gone; and the new game that asks for it.
#include <gtest/gtest.h>

#include <string>

#include "game/cGame.h"
#include "game/cGameState.h"
#include "screens/cDifficultyWindow.h"
#include "support/GameTestKit.h"
#include "support/WindowTestKit.h"

namespace {

// Check boxes that do not exclude each other, and the window's own appear and disappear.
const char* kWindow = R"(<s>
    <window_test_anim name="look">
      <animation name="appear" speed="0.2"/><animation name="disappear" speed="0.3"/>
    </window_test_anim>
    <button_check name="easy" marker="*"/>
    <button_check name="medium" marker="*"/>
    <button name="ok" marker="*"/>
    </s>)";

// Sets the "check" property directly instead of clicking, so one box changes without the other and
// any combination can be made. The marker and the property must exist, as neither result is tested
// for null.
void tick(cGameObject* window, const char* marker, bool on) {
    window->findByMarker(std::string(marker))->properties().find("check")->setBool(on);
}

// Records the difficulty at the moment of the call, which shows whether the level was stored
// before the callback ran. -5 is no level and also differs from the -1 used for "not chosen", so
// it stands for no call or no current state.
struct Calls {
    int count = 0;
    int difficultyThen = -5;
    void onApply(cGameObject*) {
        ++count;
        difficultyThen = cGameState::current() ? cGameState::current()->difficulty : -5;
    }
};

class DifficultyTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowtest::registerAnimatedType();
        windowtest::clearScene();
        scenes.add("window_difficulty_test", kWindow);
        state.onLoaded();
    }
    // The windows hold delegates to this fixture and to calls, so the scene is cleared while both
    // are still alive.
    void TearDown() override { windowtest::clearScene(); }

    // Both handlers are set before show(). The window deletes itself after closing, so the
    // returned pointer must not be used once deleted is true.
    cDifficultyWindow* open() {
        auto* window = new cDifficultyWindow(NameId("window_difficulty_test"), &cGameScene::instance()->root());
        window->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>(makeDelegate(this, &DifficultyTest::onDeleted)));
        window->setApplyCallback(cSharedPtr<cDelegateBase>(makeDelegate(&calls, &Calls::onApply)));
        window->show();
        deleted = false;
        return window;
    }
    void onDeleted(cGameObject*) { deleted = true; }
    static bool ticked(cGameObject* window, const char* marker) {
        bool on = false;
        window->findByMarker(std::string(marker))->properties().find("check")->getBool(on);
        return on;
    }
    // Advances in small steps, as a running game would, so that animations finish and queued work
    // is done in between. The times passed in must exceed the 0.2 of "appear" or the 0.3 of
    // "disappear".
    static void frames(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) cGameScene::instance()->update(dt);
    }

    windowtest::SceneDescriptions scenes;
    cGameState state;
    Calls calls;
    bool deleted = false;
};

// Easy wins when both boxes are ticked, giving 0. Medium alone gives 1, and neither gives 2, so
// the hard level needs no box of its own.
TEST_F(DifficultyTest, TheTicksGiveTheStoredLevelAndPlayGoesOnOnceTheWindowHasGone) {
    struct Case {
        bool easy, medium;
        int level;
        const char* text;
    } cases[] = {{true, false, 0, "0"}, {true, true, 0, "0"}, {false, true, 1, "1"}, {false, false, 2, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset so that a level left by the previous case cannot pass for this one's.
        state.difficulty = -1;
        // Assigning keeps the object at the same address, which the delegates rely on.
        calls = Calls();
        cDifficultyWindow* window = open();
        frames(0.5f);
        ASSERT_EQ(window->state(), cSceneWindow::kShown);
        tick(window, "easy", c.easy);
        tick(window, "medium", c.medium);
        window->findByMarker(std::string("ok"))->fireEvent(NameId("on_click"));
        EXPECT_EQ(state.difficulty, c.level) << "stored as ok is clicked";
        EXPECT_EQ(state.variables[NameId("global")]["difficulty"], c.text);
        EXPECT_EQ(calls.count, 0) << "not while the window hides";
        // Long enough for hiding to end. The callback count was still 0 before these frames, so
        // the call belongs to the end of the window's life and not to the click.
        frames(1.0f);
        EXPECT_TRUE(deleted) << "the window deletes itself after hiding";
        EXPECT_EQ(calls.count, 1);
        EXPECT_EQ(calls.difficultyThen, c.level);
    }
}

// show() follows close() with no frame in between, so the same window opens again before it can
// delete itself. The ticks are changed first because easy would otherwise still be ticked from the
// first opening.
TEST_F(DifficultyTest, EasyIsTickedWheneverTheWindowOpens) {
    cDifficultyWindow* window = open();
    tick(window, "easy", false);
    tick(window, "medium", true);
    window->close();
    window->show();
    EXPECT_TRUE(ticked(window, "easy"));
    EXPECT_EQ(cGameScene::instance()->topModal(), window) << "the window holds the input while up";
}

// The level is stored without "ok" being clicked, and deleting the window with no callback set
// must do no harm. Easy is unticked and medium was never ticked, hence 2.
TEST_F(DifficultyTest, AWindowWithoutCallbackOnlyStoresTheLevel) {
    auto* window = new cDifficultyWindow(NameId("window_difficulty_test"), &cGameScene::instance()->root());
    window->show();
    tick(window, "easy", false);
    window->close();
    delete window;
    EXPECT_EQ(state.difficulty, 2);
}

// The new game on a profile without a difficulty asks for one and begins play only after the answer.
class NewGameDifficultyTest : public GameFolderFixture {};

TEST_F(NewGameDifficultyTest, ANewGameWithoutDifficultyAsksAndBeginsAfterTheAnswer) {
    windowtest::registerAnimatedType();
    m_scenes.add("window_difficulty", kWindow);
    startGame();
    // -1 counts as no difficulty and makes startNewGame() open the window instead of beginning
    // play.
    state->difficulty = -1;
    m_game->startNewGame();
    auto* window = dynamic_cast<cDifficultyWindow*>(m_game->holder(cGame::kDifficulty).window());
    ASSERT_NE(window, nullptr);
    cGameScene* scene = cGameScene::instance();
    scene->update(0.05f);
    EXPECT_EQ(window->parent(), &scene->root());
    EXPECT_FALSE(m_game->gameInProgress()) << "play waits for the answer";
    // Ten frames of 0.05 take the window past its 0.2 "appear" before the answer is given.
    for (int i = 0; i < 10; ++i) scene->update(0.05f);
    tick(window, "easy", false);
    tick(window, "medium", true);
    window->findByMarker(std::string("ok"))->fireEvent(NameId("on_click"));
    // Stops once the holder has let go of the window, or after 20 frames so that a failure cannot
    // loop forever. From here on the local pointer is dangling.
    for (int i = 0; i < 20 && m_game->holder(cGame::kDifficulty).window(); ++i) scene->update(0.05f);
    EXPECT_EQ(m_game->holder(cGame::kDifficulty).window(), nullptr) << "the holder forgets the deleted window";
    EXPECT_TRUE(m_game->gameInProgress());
    EXPECT_EQ(state->difficulty, 1);

    // Asked once: the next new game begins at once.
    m_game->setGameInProgress(false);
    // The difficulty is still 1 from the first answer, so no window is made. The flag was cleared
    // beforehand, so its being true again must come from this call.
    m_game->startNewGame();
    EXPECT_EQ(m_game->holder(cGame::kDifficulty).window(), nullptr);
    EXPECT_TRUE(m_game->gameInProgress());
}

}  // namespace
