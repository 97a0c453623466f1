// The minigame base and the steps minigame, played through the input replay: the order of the
// reported events for a win, a skip and a stop; the hint charge; the pending win on destruction;
// a win held back while a dialog runs; the saved open minigame with the buttons it holds; the
// factory and its whole table; the steps rules and a scene without its objects.
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cLocationState.h"
#include "game/cProfileManager.h"
#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL01Shuffle.h"
#include "minigames/cMinigameL03Boat.h"
#include "minigames/cMinigameL04Island.h"
#include "minigames/cMinigameL05Hook.h"
#include "minigames/cMinigameL08Maze.h"
#include "minigames/cMinigameL08Units.h"
#include "minigames/cMinigameL12Steps.h"
#include "minigames/cMinigameL22Objective.h"
#include "minigames/cMinigameL23Bridge.h"
#include "minigames/cMinigameL28Traverse.h"
#include "minigames/cMinigameL29Hands.h"
#include "screens/cDialogManager.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// A help button, a banner that plays "win" for half a second and the help overlay's animations.
const char* const kPlainScene = R"(<s>
    <window_test_anim name="help" marker="b_info"/>
    <window_test_anim name="banner">
      <animation name="win" speed="0.5"/><animation name="show_help" speed="0.2"/><animation name="hide_help" speed="0.2"/>
    </window_test_anim>
</s>)";

// Five objects 100 apart, each with its three step animations.
std::string stepsScene(int count) {
    std::string xml = "<s>";
    for (int index = 1; index <= count; ++index) {
        xml += "<window_test_anim name=\"" + std::to_string(index) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
               std::to_string(index * 100) + " 100 0\">";
        for (int step = 1; step <= 3; ++step) xml += "<animation name=\"step_" + std::to_string(step) + "\" speed=\"0.1\"/>";
        xml += "</window_test_anim>";
    }
    return xml + "</s>";
}

class cPlainMinigame : public cMinigame {
public:
    using cMinigame::cMinigame;
};

class MinigameTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_plain", kPlainScene);
        m_scenes.add("mgame_l12", stepsScene(5));
        m_scenes.add("mgame_l12_bare", "<s><object name=\"frame\"/></s>");
        // A one-line dialog whose speaker has no scene: it runs until it is stopped.
        write("game_pack/dialogues.xml",
              R"(<d><g name="room"><d name="aside"><l name="Nobody" text="Hm."/></d></g></d>)");
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        m_game->minigameCreators()[NameId("mgame_plain")] = [](const NameId& name, cGameObject* parent) {
            return new cPlainMinigame(name, parent);
        };
        m_game->minigameCreators()[NameId("mgame_l12_bare")] = [](const NameId& name, cGameObject* parent) {
            return new cMinigameL12Steps(name, parent);
        };
        state->hintClock = 0.75f;
    }
    cMinigame* open(const char* key) {
        m_game->openMinigame(nullptr, key);
        return cMinigame::current;
    }
    // Frames until the minigame is shown.
    void settle(cMinigame* minigame) { ASSERT_TRUE(replay.until([&] { return minigame->state() == cSceneWindow::kShown; })); }
};

}  // namespace

TEST_F(MinigameTest, ASolvedMinigameReportsInOrderAfterItsDelayAndGivesTheHintChargeBack) {
    cMinigame* minigame = open("mgame_plain");
    ASSERT_NE(minigame, nullptr);
    EXPECT_EQ(m_game->runningMinigame(), minigame);
    EXPECT_EQ(state->minigamePanel, "mgame_plain");
    EXPECT_FLOAT_EQ(state->hintClock, 0.0f);  // the skip charges from empty
    EXPECT_EQ(events(), "on_minigame_start,");

    // Completed while still fading in: the win waits for the shown state and its delay.
    replay.frames(5);
    ASSERT_EQ(minigame->state(), cSceneWindow::kShowing);
    EXPECT_GT(minigame->fade().a, 0.0f);
    EXPECT_LT(minigame->fade().a, 1.0f);
    minigame->complete();
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    replay.frames(50);  // under a second of shown time
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,");
    ASSERT_TRUE(replay.until([&] { return !minigame->isWinPending(); }, 30));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    EXPECT_EQ(m_game->runningMinigame(), nullptr);
    EXPECT_EQ(state->minigamePanel, "");
    EXPECT_FLOAT_EQ(state->hintClock, 0.75f);
    // It fades out and the scene deletes it.
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
}

TEST_F(MinigameTest, SkipAndStopEachEndTheirOwnWay) {
    struct Case {
        const char* name;
        void (*act)(cMinigame*);
        const char* events;
        float hintAfter;
    };
    const Case cases[] = {
        {"skip", [](cMinigame* m) { m->skip(); },
         "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,", 0.0f},
        {"stop", [](cMinigame* m) { m->stop(); }, "on_minigame_start,on_minigame_stop,", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEvents();
        state->hintClock = 0.75f;
        cMinigame* minigame = open("mgame_plain");
        ASSERT_NE(minigame, nullptr);
        ASSERT_NO_FATAL_FAILURE(settle(minigame));
        c.act(minigame);
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        EXPECT_EQ(events(), c.events);
        EXPECT_FLOAT_EQ(state->hintClock, c.hintAfter);
        EXPECT_EQ(m_game->runningMinigame(), nullptr);
        EXPECT_EQ(state->minigamePanel, "");
    }
}

TEST_F(MinigameTest, DestroyingAMinigameWithAPendingWinStillReportsItAndFreesTheGame) {
    cMinigame* minigame = open("mgame_plain");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    minigame->complete();
    delete minigame;
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    EXPECT_EQ(cMinigame::current, nullptr);
    EXPECT_EQ(m_game->runningMinigame(), nullptr);
    EXPECT_EQ(state->minigamePanel, "");

    // Not completed: the saved charge comes back even without a stop.
    resetEvents();
    state->hintClock = 0.5f;
    minigame = open("mgame_plain");
    delete minigame;
    EXPECT_EQ(events(), "on_minigame_start,");
    EXPECT_FLOAT_EQ(state->hintClock, 0.5f);
    EXPECT_EQ(m_game->runningMinigame(), nullptr);
}

TEST_F(MinigameTest, HelpOpensOnceAndAPressAnywhereClosesIt) {
    cMinigame* minigame = open("mgame_plain");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    cGameObject* help = minigame->findByMarker(std::string("b_info"));
    ASSERT_NE(help, nullptr);
    help->fireEvent(NameId("on_click"));
    EXPECT_TRUE(minigame->isHelpShown());
    help->fireEvent(NameId("on_click"));
    EXPECT_TRUE(minigame->isHelpShown());
    replay.click(10.0f, 10.0f);
    EXPECT_FALSE(minigame->isHelpShown());
    minigame->stop();
}

TEST_F(MinigameTest, TheCheatKeyCompletesOnlyInCheatMode) {
    cMinigame* minigame = open("mgame_plain");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    replay.key(SDL_SCANCODE_F3);
    EXPECT_FALSE(minigame->isCompleted());
    cProfileManager::instance()->setCheatMode(true);
    replay.key(SDL_SCANCODE_F3);
    cProfileManager::instance()->setCheatMode(false);
    EXPECT_TRUE(minigame->isCompleted());
    minigame->stop();
}

template <class T>
bool builds(cGameObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

TEST_F(MinigameTest, ARunningDialogHoldsTheWinBackUntilItEnds) {
    cMinigame* minigame = open("mgame_plain");
    ASSERT_NE(minigame, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    cDialogManager* dialogs = m_game->dialogManager();
    ASSERT_NE(dialogs, nullptr);
    state->dialogQueue = {{"room", "aside"}};
    dialogs->update(0.0f);
    ASSERT_TRUE(m_game->isDialogRunning());
    minigame->complete();
    replay.frames(60);
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,") << "no win while the dialog runs";
    EXPECT_EQ(cMinigame::current, minigame);
    dialogs->stop();
    state->dialogQueue.clear();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(MinigameTest, EveryKeyOfTheFactoryTableBuildsItsMinigame) {
    const std::pair<const char*, bool (*)(cGameObject*)> table[] = {
        {"mgame_l01", &builds<cMinigameL01Shuffle>}, {"mgame_l03", &builds<cMinigameL03Boat>},
        {"mgame_l04", &builds<cMinigameL04Island>},  {"mgame_l05", &builds<cMinigameL05Hook>},
        {"mgame_l08", &builds<cMinigameL08Units>},   {"mgame_l08_2", &builds<cMinigameL08Maze>},
        {"mgame_l12", &builds<cMinigameL12Steps>},   {"mgame_l22", &builds<cMinigameL22Objective>},
        {"mgame_l23", &builds<cMinigameL23Bridge>},  {"mgame_l28", &builds<cMinigameL28Traverse>},
        {"mgame_l29", &builds<cMinigameL29Hands>},
    };
    // The pairs and track minigames' keys are taken over by the shuffle and the island.
    cGame::CreatorMap& creators = m_game->minigameCreators();
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.first);
        const auto found = creators.find(NameId(entry.first));
        ASSERT_NE(found, creators.end());
        cGameObject* minigame = found->second(NameId(entry.first), nullptr);
        EXPECT_TRUE(entry.second(minigame));
        EXPECT_EQ(minigame->name(), NameId(entry.first));
        delete minigame;
    }
}

TEST_F(MinigameTest, AnUnknownKeyIsLoggedAndOpensNothing) {
    LogCapture log;
    EXPECT_EQ(open("mgame_nowhere"), nullptr);
    EXPECT_TRUE(log.contains("no minigame 'mgame_nowhere'"));
    EXPECT_EQ(m_game->runningMinigame(), nullptr);
    // Each opening of a key builds a new object.
    cMinigame* first = open("mgame_plain");
    first->stop();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
    cMinigame* second = open("mgame_plain");
    EXPECT_NE(second, nullptr);
    second->stop();
}

TEST_F(MinigameTest, ALocationKeepsItsOpenMinigameUntilWonAndAgainAfterTheMainMenu) {
    write("game_pack/scripts/loc_room.lua", "function onLoadLocation(h) end\n");
    m_scenes.add("loc_room", "<s><object name=\"background\"/><object name=\"back\" marker=\"back\"/></s>");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    room->run();
    room->update(0.0f);
    // The room is the current location under a panel with its diary button.
    m_scenes.add("games_panel", "<s><object name=\"diary\" marker=\"note\"/></s>");
    m_game->holder(cGame::kGamePanel).open();
    replay.frame();
    ASSERT_NE(m_game->panel(), nullptr);
    cGameObject* note = m_game->panel()->findByMarker(std::string("note"));
    cGameObject* back = room->findByMarker(std::string("back"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(back, nullptr);
    m_game->setCurrentLocation(room);

    m_game->openMinigame(room, "mgame_plain");
    cMinigame* minigame = cMinigame::current;
    ASSERT_NE(minigame, nullptr);
    EXPECT_EQ(minigame->parent(), room);
    cLocationState& saved = *state->locationState(NameId("loc_room"));
    EXPECT_EQ(saved.pendingMinigame, "mgame_plain");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    EXPECT_FALSE(back->isEnabled()) << "the location's way back waits for the minigame";
    EXPECT_FALSE(note->isEnabled()) << "so does the diary";

    // Won: the location forgets it, and the buttons come back.
    minigame->complete();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(saved.pendingMinigame, "");
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(note->isEnabled());

    // Opened again, then back to the main menu: the minigame stops but stays the location's open one.
    m_game->setCurrentLocation(nullptr);
    m_game->openMinigame(room, "mgame_plain");
    minigame = cMinigame::current;
    ASSERT_NE(minigame, nullptr);
    EXPECT_EQ(saved.pendingMinigame, "mgame_plain");
    ASSERT_NO_FATAL_FAILURE(settle(minigame));
    m_game->returnToMainMenu();
    EXPECT_EQ(saved.pendingMinigame, "mgame_plain");
    EXPECT_EQ(m_game->runningMinigame(), nullptr);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
}

TEST_F(MinigameTest, StepsClicksFollowTheTableAndAllAtHeightTwoWins) {
    cMinigame* opened = open("mgame_l12");
    auto* steps = dynamic_cast<cMinigameL12Steps*>(opened);
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->objects().size(), 5u);
    for (cGameObject* object : steps->objects())
        object->transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {40.0f, 40.0f, 1.0f}));
    ASSERT_NO_FATAL_FAILURE(settle(steps));
    auto clickObject = [&](int number) {
        replay.click(100.0f * number, 100.0f);
        replay.frames(10);  // the step animations end
    };
    struct Case {
        int clicked;
        std::vector<i32> counters;
    };
    // Clicks in order, with the counters after each.
    const Case cases[] = {
        {1, {1, 1, 0, 0, 0}}, {2, {1, 2, 0, 1, 0}}, {3, {2, 2, 1, 1, 0}}, {4, {2, 2, 2, 2, 0}},
        {5, {2, 2, 2, 2, 1}}, {5, {2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        clickObject(c.clicked);
        EXPECT_EQ(steps->counters(), c.counters) << "after a click on " << c.clicked;
    }
    replay.frames(2);
    EXPECT_TRUE(steps->isCompleted());
    // Later clicks change nothing.
    clickObject(1);
    EXPECT_EQ(steps->counters(), cases[5].counters);

    // The cycle past height 3 runs backwards: 3 becomes -3 and counts up through -2.
    steps->advance(4);
    EXPECT_EQ(steps->counters()[4], 3);
    steps->advance(4);
    EXPECT_EQ(steps->counters()[4], -2);
    steps->stop();
}

TEST_F(MinigameTest, AClickOnABusyObjectFallsThroughAndAnObjectStillMovingHoldsTheWin) {
    auto* steps = dynamic_cast<cMinigameL12Steps*>(open("mgame_l12"));
    ASSERT_NE(steps, nullptr);
    for (cGameObject* object : steps->objects())
        object->transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {140.0f, 40.0f, 1.0f}));
    ASSERT_NO_FATAL_FAILURE(settle(steps));
    // Each object's box reaches over its right neighbour: a point over "2" hits "1" and "2".
    replay.click(350.0f, 100.0f);  // "3" alone: "1" and "3" move
    EXPECT_EQ(steps->counters(), (std::vector<i32>{1, 0, 1, 0, 0}));
    replay.click(200.0f, 100.0f);  // "1" still moves: the click goes on to "2", which moves "2" and "4"
    EXPECT_EQ(steps->counters(), (std::vector<i32>{1, 1, 1, 1, 0}));
    replay.click(200.0f, 100.0f);  // both still move: nothing
    EXPECT_EQ(steps->counters(), (std::vector<i32>{1, 1, 1, 1, 0}));
    replay.frames(10);
    replay.click(200.0f, 100.0f);  // "1" is idle again
    EXPECT_EQ(steps->counters(), (std::vector<i32>{2, 2, 1, 1, 0}));
    steps->stop();
}

TEST_F(MinigameTest, AStepsSceneWithoutItsObjectsIsLoggedAndCanOnlyBeSkipped) {
    LogCapture log;
    auto* steps = dynamic_cast<cMinigameL12Steps*>(open("mgame_l12_bare"));
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(log.contains("Failed to init minigame!"));
    EXPECT_TRUE(steps->isBroken());
    // It says so where a playable one says that it started.
    EXPECT_EQ(log.count("Minigame: mgame_l12_bare failed to initialise and can only be skipped"), 1u);
    EXPECT_FALSE(log.contains("Minigame: mgame_l12_bare started"));
    ASSERT_NO_FATAL_FAILURE(settle(steps));
    replay.frames(30);
    EXPECT_FALSE(steps->isCompleted());
    steps->skip();
    EXPECT_TRUE(steps->isCompleted());
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}
