// The hint button's charge by difficulty, the hint action for each kind of hint, the limit of live
// hint scenes, a hint scene that does not exist, and the script showing or hiding the button.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/cGame.h"
#include "minigames/cMinigame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/cStream.h"
#include "game/cInventory.h"
#include "game/cTextFrame.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"

namespace {

// The yard's objects are the targets; "door" leads on and shows the cursor scene "cur_door".
const char* const kYardScene = R"(<s>
    <object name="background"/>
    <object name="barrel" local="1 0 0  0 1 0  0 0 1  100 200 5"/>
    <object name="gate" local="1 0 0  0 1 0  0 0 1  300 200 5"/>
    <object name="well" local="1 0 0  0 1 0  0 0 1  500 200 5"/>
    <object name="door" cursor="cur_door" local="1 0 0  0 1 0  0 0 1  700 200 5"/>
</s>)";

// A hint scene with two numbered animations, each long enough to outlive the test's steps.
const char* const kHintScene = R"(<s><window_test_anim name="spot">
    <animation name="main" speed="9"/><animation name="hint_1" speed="9"/><animation name="hint_2" speed="9"/>
</window_test_anim></s>)";
// A hint scene without numbered animations.
const char* const kPlainScene = R"(<s><window_test_anim name="spot">
    <animation name="main" speed="9"/><animation name="hint" speed="9"/>
</window_test_anim></s>)";

}  // namespace

// Fixture that brings up a game with the yard as current location and the panel open. Tests then
// set state directly (difficulty, hints, hintClock as a fraction from 0 to 1) and drive the button
// either alone through its update or together with the scene through run(). Writing hintClock does
// not change the button's state by itself, so reevaluate() or an update must follow.
class HintTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        // Each function leaves its mark in the variable group "global", which global() reads back,
        // so a test can tell which event reached the script.
        write("game_pack/scripts/main.lua", "function won() game_set_var('global', 'won', 'yes') end\n"
                                            "function skipped() game_set_var('global', 'skipped', 'yes') end\n");
        write("game_pack/scripts/loc_yard.lua", "function onLoadLocation(h) end\n");
        windowtest::registerAnimatedType();
        registerInventoryType(*cGameScene::instance());
        m_scenes.add("loc_yard", kYardScene);
        m_scenes.add("hint", kHintScene);
        m_scenes.add("hint_inventory", kPlainScene);
        m_scenes.add("cur_door", kPlainScene);
        // The slot and the clip rectangle both stand at x 600, so with the equal boxes set further
        // down the slot lies wholly inside the clip.
        m_scenes.add("games_panel", R"(<s>
            <window_test_anim name="inv_panel">
              <animation name="show_inv_panel" speed="0.5"/><animation name="hide_inv_panel" speed="0.5"/>
              <clip_rect name="clip_rect" local="1 0 0  0 1 0  0 0 1  600 0 0"/>
              <inventory name="place_1" local="1 0 0  0 1 0  0 0 1  600 0 0">
                <text name="text"/><object name="selection"/></inventory>
            </window_test_anim>
            <hint_actor name="hint_button" marker="hint_region"/>
            </s>)");
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper makes SetUp
        // stop too.
        ASSERT_NO_FATAL_FAILURE(startGame());
        // The games_panel scene contains a hint_actor element, so its type is registered before
        // the panel is created.
        registerHintActorType(*cGameScene::instance());
        // A visible movie holds the game and stops the button from charging, so it is hidden for
        // the tests that need the clock to run.
        m_game->moviePlayer()->setVisible(false);
        m_game->setGameInProgress(true);
        state->panelShown = true;
        state->difficulty = 0;
        // The coin is the item that the "use" hint needs the player to hold.
        state->inventory = {{"coin", 1}};
        m_panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
        m_button = dynamic_cast<cHintActor*>(m_panel->findByMarker(std::string("hint_region")));
        // The cast gives null when the marked object is not a cHintActor, so a panel scene without
        // a proper button ends the setup here.
        ASSERT_NE(m_button, nullptr);
        m_button->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        for (cGameObject* object : {m_panel->invPanel()->findChild(std::string("place_1")), m_panel->clipRect()})
            object->transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {40.0f, 40.0f, 1.0f}));
        m_panel->show();
        m_yard = new cGameLocation(NameId("loc_yard"), nullptr);
        // The attachment is only queued, so the current location is checked after an update. That
        // update has a step of 0, which adds nothing to the charge.
        cGameScene::instance()->queueAttach(m_yard, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        m_yard->run();
        cGameScene::instance()->update(0.0f);
        ASSERT_EQ(m_game->currentLocation(), m_yard);
    }

    // The scene's frames (the panel, its button and the hint scenes among them) in steps of dt.
    void run(float seconds, float dt = 0.1f) {
        // The margin absorbs rounding in the repeated addition: if t ended a hair below the limit,
        // one extra step would run. With the default dt, run(1.0f) makes ten steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) cGameScene::instance()->update(dt);
    }
    // Fills the clock at once instead of playing a minute of frames. The ASSERT leaves only this
    // helper, so a failure here marks the test as failed but its body goes on.
    void charge() {
        state->hintClock = 1.0f;
        m_button->reevaluate();
        ASSERT_EQ(m_button->state(), cHintInterface::kCharged);
    }
    // Names come in the order of the panel's list, so comparing them checks the order of
    // appearance as well as the set.
    std::vector<std::string> sceneNames() const {
        std::vector<std::string> names;
        for (const cGameObject* scene : m_panel->hintScenes()) names.push_back(scene->name().toString());
        return names;
    }
    // A variable that no script has set reads as an empty string, which is how a test sees that an
    // event did not fire.
    std::string global(const char* key) { return state->variables[NameId("global")][key]; }

    windowtest::SceneDescriptions m_scenes;
    cGamePanel* m_panel = nullptr;
    cHintActor* m_button = nullptr;
    cGameLocation* m_yard = nullptr;
};

TEST_F(HintTest, TheButtonChargesInOneTwoOrThreeMinutesByDifficultyAndIsOffOnHard) {
    struct Case {
        int difficulty;
        float seconds;
    };
    // Difficulty -1 charges like 0, in 60 seconds; difficulty 1 takes 120.
    for (const Case c : {Case{-1, 60.0f}, Case{0, 60.0f}, Case{1, 120.0f}}) {
        SCOPED_TRACE(c.difficulty);
        state->difficulty = c.difficulty;
        // The previous case leaves the clock at 0.5, so it is put back to 0 first.
        state->hintClock = 0.0f;
        m_button->reevaluate();
        EXPECT_EQ(m_button->state(), cHintInterface::kCharging);
        EXPECT_EQ(m_button->mode(), cHintInterface::kHintMode);
        // 64 steps make a full charge (a step is an exact binary fraction of it).
        const int steps = 64;
        // The step is 60/64 = 0.9375 or 120/64 = 1.875 seconds, both exact in binary. Each adds
        // 1/64 to the clock, so the checks for 63/64 and 1 can compare floats exactly.
        const float dt = c.seconds / steps;
        for (int i = 0; i < steps - 1; ++i) m_button->update(dt);
        EXPECT_EQ(m_button->state(), cHintInterface::kCharging) << "one step short of full";
        EXPECT_EQ(state->hintClock, 63.0f / 64.0f);
        m_button->update(dt);
        EXPECT_EQ(m_button->state(), cHintInterface::kCharged);
        EXPECT_EQ(state->hintClock, 1.0f);
        // A spent hint (or a script) lowers the clock: the button charges again.
        state->hintClock = 0.5f;
        // A step of 0 adds no charge, so the change of state comes from the lowered clock alone.
        m_button->update(0.0f);
        EXPECT_EQ(m_button->state(), cHintInterface::kCharging);
    }
    state->difficulty = 2;
    state->hintClock = 0.0f;
    m_button->reevaluate();
    EXPECT_EQ(m_button->state(), cHintInterface::kDisabled);
    EXPECT_EQ(m_button->mode(), cHintInterface::kNoMode);
    // 500 seconds is well past both charge times above, so a button that charged at all would show
    // it.
    m_button->update(500.0f);
    EXPECT_EQ(state->hintClock, 0.0f) << "a disabled button never charges";
}

// Three steps of 30 seconds are tried: hidden, behind a movie, and free. Only the last one counts,
// giving 30/60 = 0.5 at difficulty 0.
TEST_F(HintTest, OnlyAnIdleVisibleButtonChargesAndAPressBeforeTheChargeShowsNothing) {
    state->hintClock = 0.0f;
    m_button->reevaluate();
    m_button->setVisible(false);
    m_button->update(30.0f);
    EXPECT_EQ(state->hintClock, 0.0f);
    m_button->setVisible(true);
    m_game->moviePlayer()->setVisible(true);
    m_button->update(30.0f);
    EXPECT_EQ(state->hintClock, 0.0f) << "a movie holds the game";
    m_game->moviePlayer()->setVisible(false);
    m_button->update(30.0f);
    EXPECT_NEAR(state->hintClock, 0.5f, 1e-5f);
    // With a valid hint waiting, an empty scene list proves that the missing charge stopped the
    // press, not a lack of things to do.
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "barrel", "", 0));
    m_button->press();
    run(1.0f);
    EXPECT_TRUE(sceneNames().empty());
    EXPECT_EQ(m_button->state(), cHintInterface::kCharging);
}

// The script hides and shows the button on the open panel, and the choice is kept for its next show.
TEST_F(HintTest, AScriptHidesAndShowsTheButtonAndTheGameStateKeepsTheChoice) {
    // Wraps the body in a function of a throwaway script and calls it, so the test goes through
    // the same script functions the game's scripts use.
    const auto runScript = [](const char* body) {
        cMemoryStream source = scenetest::streamOf(std::string("function run() ") + body + " end\n");
        cScriptState script(NameId("hint_probe"), source);
        script.call("run");
        script.clearStack();
    };
    ASSERT_TRUE(m_button->isVisible());
    runScript("game_hints_show(false)");
    EXPECT_FALSE(m_button->isVisible());
    EXPECT_FALSE(state->hintButtonShown);
    state->hintClock = 0.0f;
    m_button->update(30.0f);
    EXPECT_EQ(state->hintClock, 0.0f) << "a hidden button does not charge";
    runScript("game_hints_show(true)");
    EXPECT_TRUE(m_button->isVisible());
    EXPECT_TRUE(state->hintButtonShown);
}

// Each kind: whether the charge is spent, and which scenes appear over which objects.
TEST_F(HintTest, EachKindOfHintSpendsOrKeepsTheChargeAndShowsItsScenes) {
    struct Case {
        const char* kind;
        const char* object;
        const char* target;
        bool spent;
        std::vector<std::string> scenes;
        float x;  // where the last scene stands
    };
    // The "open" and "loc" cases lead to loc_shed. The erase in the loop clears only the yard's
    // hints, so this one stays for all cases.
    state->addHint("loc_shed", "pick", 1, "rake", "", 0);
    const Case cases[] = {
        {"pick", "barrel", "", true, {"hint"}, 100.0f},
        {"use_loc", "well", "", true, {"hint"}, 500.0f},
        {"open", "gate", "loc_shed", false, {"hint"}, 300.0f},
        {"loc", "door", "loc_shed", false, {"cur_door"}, 700.0f},
        // The strip comes up, then the item and the target are pointed at.
        {"use", "gate", "coin", true, {"hint_inventory", "hint"}, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case starts with one yard hint, no live scenes and a full charge, so nothing
        // carries over from the case before.
        state->hints.erase("loc_yard");
        ASSERT_TRUE(state->addHint("loc_yard", c.kind, 1, c.object, c.target, 1));
        m_panel->deleteHintScenes();
        charge();
        m_button->press();
        // Twenty steps of 0.1 seconds add at most 2/60, about 0.033, to a spent clock, which is
        // why the limit below is 0.05.
        run(2.0f);
        // A spent charge starts again from 0 (the steps since then added a little).
        if (c.spent) EXPECT_LT(state->hintClock, 0.05f);
        else EXPECT_EQ(state->hintClock, 1.0f);
        EXPECT_EQ(sceneNames(), c.scenes);
        ASSERT_FALSE(m_panel->hintScenes().empty());
        // The last scene takes x and y from the object it points at, but not its depth: the
        // objects lie at z 5 and the scene at -1500.
        const cVec3 at = m_panel->hintScenes().back()->transform().world().row3();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, 200.0f);
        EXPECT_FLOAT_EQ(at.z, -1500.0f);
        // By now the "use" hint has shown both its scenes too, so no case leaves an item pending.
        EXPECT_EQ(m_panel->hintItem(), nullptr);
    }
    // None of the five kinds fell through to the "nothing to do" message.
    EXPECT_TRUE(state->messages.empty());
}

TEST_F(HintTest, WithNothingToDoThePlayerIsToldAndTheChargeIsKept) {
    charge();
    m_button->press();
    run(1.0f);
    // Comparing the whole list also checks that the message was given once, not on each frame.
    EXPECT_EQ(state->messages, std::vector<std::string>{"nothing_to_do"});
    EXPECT_EQ(state->hintClock, 1.0f);
    EXPECT_TRUE(sceneNames().empty());
    // A hint on an object the location does not have does nothing either.
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "ghost", "", 0));
    // The first press kept the charge, so the button can be pressed again without another
    // charge().
    m_button->press();
    run(1.0f);
    EXPECT_EQ(state->hintClock, 1.0f);
    EXPECT_EQ(state->messages.size(), 1u);
}

TEST_F(HintTest, FiveLiveHintScenesStopASixthHintAndKeepTheCharge) {
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "barrel", "", 0));
    // The scenes are shown directly, without a hint, so the limit is reached without touching the
    // clock.
    for (int i = 0; i < 5; ++i) m_panel->showHintScene("hint_inventory", cMatrix::identity);
    charge();
    // Called on the panel rather than through the button, so that the refusal is visible in the
    // return value.
    EXPECT_FALSE(m_panel->runHint());
    EXPECT_EQ(state->hintClock, 1.0f);
    EXPECT_EQ(m_panel->hintScenes().size(), 5u);
    // Scenes whose animations have ended leave the list; then the hint goes through.
    run(10.0f);
    EXPECT_TRUE(m_panel->hintScenes().empty());
    // The refusal left the clock full, so the same hint now runs and spends it, with no new
    // charge() in between.
    EXPECT_TRUE(m_panel->runHint());
    EXPECT_EQ(state->hintClock, 0.0f);
}

// The name is looked up when the scene is shown; a miss writes a critical log line and leaves the
// list as it was.
TEST_F(HintTest, AHintSceneThatDoesNotExistIsLoggedAndNeverListed) {
    LogCapture log;
    m_panel->showHintScene("no_such_hint", cMatrix::identity);
    EXPECT_TRUE(m_panel->hintScenes().empty());
    EXPECT_TRUE(log.contains("Critical : Hint scene 'no_such_hint' is not found!"));
    // The panel's next frames touch nothing of it.
    run(0.5f);
    EXPECT_TRUE(m_panel->hintScenes().empty());
}

TEST_F(HintTest, AHintScenePlaysMainAndOneNumberedAnimationOrElseHint) {
    m_panel->showHintScene("hint", cMatrix::identity);
    m_panel->showHintScene("hint_inventory", cMatrix::identity);
    ASSERT_EQ(m_panel->hintScenes().size(), 2u);
    const cGameObject* numbered = m_panel->hintScenes()[0];
    const bool one = numbered->animations().hasCurrent(NameId("hint_1"));
    const bool two = numbered->animations().hasCurrent(NameId("hint_2"));
    // Which numbered animation plays is left open. The test asks for exactly one of the two: both
    // or neither would fail.
    EXPECT_TRUE(one != two);
    // This scene has no hint_1 or hint_2, so the animation named plain "hint" is played instead.
    EXPECT_TRUE(m_panel->hintScenes()[1]->animations().hasCurrent(NameId("hint")));
}

TEST_F(HintTest, AChargedPressFiresTheWonEventOutsideAMinigameAndTheSkipInsideOne) {
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "barrel", "", 0));
    // The value names a script and a function in it: "main.won" runs won() from the main.lua
    // written in SetUp.
    state->gameEvents["on_minigame_won"] = "main.won";
    state->gameEvents["on_skip_mg"] = "main.skipped";
    charge();
    m_button->press();
    // No frame has run since the press, so the event fires and the clock drops to exactly 0 within
    // press() itself.
    EXPECT_EQ(global("won"), "yes");
    EXPECT_EQ(global("skipped"), "");
    EXPECT_EQ(state->hintClock, 0.0f);

    cMinigame minigame(NameId("mgame_test"), nullptr);
    // The game is given a pointer to a local object, so it is set back to null before the test
    // ends.
    m_game->setRunningMinigame(&minigame);
    int skips = 0;
    struct Counter {
        int* n;
        void hit(cGameObject*) { ++*n; }
    } counter{&skips};
    // The skip reaches two listeners, this handler on the panel and the script named in
    // gameEvents. The checks below want both, and the handler called just once.
    m_panel->setEventHandler(NameId("on_skip_mg"), cSharedPtr<cDelegateBase>(makeDelegate(&counter, &Counter::hit)));
    run(1.0f);
    charge();
    m_button->press();
    m_game->setRunningMinigame(nullptr);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(global("skipped"), "yes");
    EXPECT_EQ(state->hintClock, 1.0f) << "the minigame decides about the charge";
    EXPECT_EQ(m_button->state(), cHintInterface::kCharged);
}

TEST_F(HintTest, TheMinigamePanelTurnsTheButtonIntoASkipButtonBelowHard) {
    charge();
    EXPECT_EQ(m_button->mode(), cHintInterface::kHintMode);
    state->minigamePanel = "shuffle";
    m_panel->update(0.0f);
    // The panel without a minigame title animation stays "down": the step runs on every frame.
    EXPECT_EQ(m_button->mode(), cHintInterface::kSkipMode);
    state->difficulty = 2;
    // The mode is put back by hand first; otherwise the skip mode left from the easier difficulty
    // would hide whether the panel changed anything.
    m_button->setMode(cHintInterface::kHintMode);
    m_panel->update(0.0f);
    EXPECT_EQ(m_button->mode(), cHintInterface::kHintMode) << "on hard the mode is left alone";
}

TEST_F(HintTest, InAnOpenCloseUpWithNothingLeftTheHintPointsAtItsWayBack) {
    m_scenes.add("loc_nook", R"(<s><object name="shelf"/>
        <object name="back_button" marker="back" local="1 0 0  0 1 0  0 0 1  900 700 0"/></s>)");
    m_scenes.add("cur_up_right", kPlainScene);
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "barrel", "", 0));
    // openSubLocation() takes no name: it opens the location noted in the saved state, so this
    // must be set first.
    m_yard->savedState()->pendingSubLocation = "loc_nook";
    cGameLocation* nook = m_yard->openSubLocation();
    ASSERT_NE(nook, nullptr);
    run(1.0f);
    ASSERT_EQ(cGameLocation::innermostOpenLocation(m_yard), nook);
    charge();
    // The result is false although a scene appears, so a false return does not mean that nothing
    // was shown.
    EXPECT_FALSE(m_panel->runHint()) << "the yard's barrel is not the close-up's";
    EXPECT_EQ(sceneNames(), std::vector<std::string>{"cur_up_right"});
    // The scene stands at the x of the close-up's object marked "back", which is 900.
    EXPECT_FLOAT_EQ(m_panel->hintScenes()[0]->transform().world().row3().x, 900.0f);
    EXPECT_TRUE(state->messages.empty()) << "inside a close-up the way back is the answer";
    EXPECT_EQ(state->hintClock, 1.0f);
}

TEST_F(HintTest, AClickBeforeTheChargeShowsTheDeniedTooltipForTwoAndAHalfSeconds) {
    // The tooltip's text is looked up under hint_denied, so the table must hold it before the
    // click.
    cTextManager::instance()->addTable({cTextRecord{NameId("default"), NameId("default"), NameId("hint_denied"), u"Not yet"}});
    m_scenes.add("text_frame", R"(<s>
        <object name="left" marker="*"><frame name="frame" marker="*"/></object><object name="right" marker="*"/>
        </s>)");
    state->hintClock = 0.0f;
    m_button->reevaluate();
    m_button->click();
    cTextFrame* tooltip = cTextFrame::current();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->hoverTarget(), m_button);
    // No frame has passed since the click, so the full display time is still left.
    EXPECT_FLOAT_EQ(tooltip->displayLeft(), 2.5f);
    EXPECT_EQ(m_button->state(), cHintInterface::kCharging) << "a click does not press an uncharged button";
    // Gives the charged click something to show.
    ASSERT_TRUE(state->addHint("loc_yard", "pick", 1, "barrel", "", 0));
    charge();
    m_button->click();
    EXPECT_EQ(m_button->state(), cHintInterface::kUsing) << "a charged click presses";
}

// A charge a script sets out of range (NaN, far below 0), or one found out of range in the game
// state, is taken within 0 to 1: the button charges again and full is full.
TEST_F(HintTest, AChargeOutOfRangeIsTakenWithinTheRangeAndTheButtonChargesAgain) {
    struct Case {
        const char* what;
        const char* script;  // sets the charge, or nothing
        float stored;
    };
    const Case cases[] = {
        {"a script's NaN", "game_set_hint(0/0)", std::numeric_limits<float>::quiet_NaN()},
        {"a script's charge far below 0", "game_set_hint(-1e30)", 0.0f},
        {"NaN in the game state", "", std::numeric_limits<float>::quiet_NaN()},
        {"far below 0 in the game state", "", -1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first case the clock already holds NaN before the script runs, so the 0 expected
        // afterwards must come from the script's call.
        state->hintClock = c.stored;
        if (*c.script) {
            cMemoryStream source = scenetest::streamOf(std::string("function probe() ") + c.script + " end");
            cScriptState script(NameId("hint_probe"), source);
            script.call("probe");
            // NaN equals nothing, not even itself, so this comparison fails if one is left in the
            // clock.
            EXPECT_EQ(state->hintClock, 0.0f);
        }
        m_button->reevaluate();
        EXPECT_EQ(m_button->state(), cHintInterface::kCharging);
        // 64 steps of 0.9375 seconds make the 60 of a full charge. The clock ends at 1 only if it
        // was first brought to 0: added to -1e30, a step of 1/64 is lost in rounding, and NaN
        // stays NaN.
        for (int i = 0; i < 64; ++i) m_button->update(60.0f / 64.0f);
        EXPECT_EQ(m_button->state(), cHintInterface::kCharged);
        EXPECT_EQ(state->hintClock, 1.0f);
    }
}
