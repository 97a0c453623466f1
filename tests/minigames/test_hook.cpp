// The hook minigame through the input replay: the carriage's speed and its clamp to the work area,
// the buttons each state accepts, the hook's touches in objective order with their effects, and a
// scene without its carriage.
#include <iterator>
#include <string>

#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL05Hook.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// "force" texts that give no finite float: each is logged and the default speed taken instead.
const char* const kUnusableForces[] = {"nan", "inf", "1e40", "-", ""};

// The carriage at (500, 600) with the hook on it; the work area 112..912 wide; three objectives on
// y = 200 whose boxes (set by the test) overlap: 275..325, 315..365 and 355..405. The second is the
// destination; the first shakes the carriage, cracks and sounds when touched.
std::string hookScene(const std::string& carriageAttributes) {
    return R"(<s>
    <object name="hook_workarea" local="1 0 0 0 1 0 0 0 1 512 600 60"/>
    <window_test_anim name="hook_cont" )" +
           carriageAttributes + R"( local="1 0 0 0 1 0 0 0 1 500 600 50">
      <animation name="down" speed="0.5"/><animation name="shake" speed="0.2"/>
      <object name="rod" marker="hook"/>
    </window_test_anim>
    <window_test_anim name="objective_1" rod_effect="shake" dmg_effect="crack" rod_effect_snd="button"
                      local="1 0 0 0 1 0 0 0 1 300 200 50"><animation name="crack" speed="0.2"/></window_test_anim>
    <window_test_anim name="objective_2" local="1 0 0 0 1 0 0 0 1 340 200 50"/>
    <window_test_anim name="objective_3" local="1 0 0 0 1 0 0 0 1 380 200 50"/>
    <object name="left_button" marker="left"/><object name="right_button" marker="right"/>
    <object name="down_button" marker="down"/><object name="reset_button" marker="reset"/>
</s>)";
}

cVec3 at(const cGameObject* object) { return object->transform().world().row3(); }

class HookTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_l05", hookScene("force=\"200\" destination=\"objective_2\""));
        m_scenes.add("mgame_l05_plain", hookScene(""));
        m_scenes.add("mgame_l05_bare", "<s><object name=\"hook_workarea\"/><object name=\"objective_1\"/><object name=\"b\" marker=\"down\"/></s>");
        for (size_t i = 0; i < std::size(kUnusableForces); ++i)
            m_scenes.add(unusableKey(i).c_str(),
                         hookScene(std::string("force=\"") + kUnusableForces[i] + "\" destination=\"objective_2\""));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        registerMinigame<cMinigameL05Hook>({"mgame_l05_plain", "mgame_l05_bare"});
        for (size_t i = 0; i < std::size(kUnusableForces); ++i)
            m_game->minigameCreators()[NameId(unusableKey(i))] = [](const NameId& name, cGameObject* parent) -> cMinigame* {
                return new cMinigameL05Hook(name, parent);
            };
    }
    static std::string unusableKey(size_t i) { return "mgame_l05_force" + std::to_string(i); }
    cMinigameL05Hook* openHook(const char* key = "mgame_l05") {
        m_game->openMinigame(nullptr, key);
        auto* hook = dynamic_cast<cMinigameL05Hook*>(cMinigame::current);
        if (!hook) return nullptr;
        auto box = [&](const char* name, float halfX, float halfY) {
            if (cGameObject* object = hook->findChild(std::string(name)))
                object->transform().collision().setLocalBox(cBox({-halfX, -halfY, -1.0f}, {halfX, halfY, 1.0f}));
        };
        box("hook_workarea", 400.0f, 100.0f);
        box("hook_cont", 50.0f, 20.0f);
        for (const char* objective : {"objective_1", "objective_2", "objective_3"}) box(objective, 25.0f, 25.0f);
        if (cGameObject* rod = hook->findByMarker(std::string("hook")))
            rod->transform().collision().setLocalBox(cBox({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 1.0f}));
        EXPECT_TRUE(replay.until([&] { return hook->state() == cSceneWindow::kShown; }));
        return hook;
    }
    void fire(cMinigameL05Hook* hook, const char* marker, const char* event) {
        cGameObject* button = hook->findByMarker(std::string(marker));
        ASSERT_NE(button, nullptr);
        button->fireEvent(NameId(event));
    }
    // Puts the carriage at x and drops the hook onto the objectives' row.
    void dropAt(cMinigameL05Hook* hook, float x) {
        cMatrix world = hook->carriage()->transform().world();
        world.m[3][0] = x;
        hook->carriage()->transform().setWorldMatrix(world);
        fire(hook, "down", "on_click");
        cMatrix lowered = cMatrix::identity;
        lowered.m[3][1] = -400.0f;
        hook->findByMarker(std::string("hook"))->transform().setLocalMatrix(lowered);
        replay.frames(2);  // the world matrices follow at the end of the first
    }
    static int plays(cGameObject* object, const char* anim) {
        return static_cast<windowtest::cAnimatedObject*>(object)->controller.plays[anim];
    }
};

}  // namespace

TEST_F(HookTest, HeldButtonsMoveTheCarriageAtItsSpeedUpToTheWorkAreaEdge) {
    struct Case {
        const char* key;
        const char* button;
        int frames;
        float x;  // where the carriage is then
    };
    // Speed 200 from "force", 96 without; the carriage's box keeps its centre within 162..862.
    const Case cases[] = {
        {"mgame_l05", "left", 30, 400.0f},  {"mgame_l05", "right", 30, 600.0f},
        {"mgame_l05", "left", 300, 162.0f}, {"mgame_l05", "right", 300, 862.0f},
        {"mgame_l05_plain", "left", 60, 404.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.button << " " << c.frames);
        cMinigameL05Hook* hook = openHook(c.key);
        ASSERT_NE(hook, nullptr);
        EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kReady);
        fire(hook, c.button, "on_mouse_down");
        EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kMoving);
        replay.frames(c.frames);
        EXPECT_NEAR(at(hook->carriage()).x, c.x, 0.01f);
        EXPECT_FLOAT_EQ(at(hook->carriage()).y, 600.0f);
        fire(hook, c.button, "on_mouse_up");
        EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kReady);
        replay.frames(10);
        EXPECT_NEAR(at(hook->carriage()).x, c.x, 0.01f);
        hook->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
    }
}

TEST_F(HookTest, EachStateTakesOnlyItsButtons) {
    cMinigameL05Hook* hook = openHook();
    ASSERT_NE(hook, nullptr);
    fire(hook, "left", "on_mouse_down");
    fire(hook, "down", "on_click");  // moving: no drop
    fire(hook, "right", "on_mouse_down");  // still left
    EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kMoving);
    replay.frames(30);
    EXPECT_NEAR(at(hook->carriage()).x, 400.0f, 0.01f);
    fire(hook, "left", "on_mouse_up");
    fire(hook, "reset", "on_click");  // does nothing
    EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kReady);

    // A drop that touches nothing ends when "down" ends, ready again; "left" meanwhile does nothing.
    fire(hook, "down", "on_click");
    EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kDropping);
    fire(hook, "left", "on_mouse_down");
    EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kDropping);
    ASSERT_TRUE(replay.until([&] { return hook->gameState() == cMinigameL05Hook::kReady; }, 60));
    EXPECT_NEAR(at(hook->carriage()).x, 400.0f, 0.01f);
    EXPECT_FALSE(hook->isCompleted());
    hook->stop();
}

TEST_F(HookTest, TouchesAreTakenInObjectiveOrderAndTheLastOneSetsTheState) {
    struct Case {
        float x;  // the hook spans x - 5 .. x + 5
        bool completes;
        i32 state;
        int cracks;  // the first objective's reaction
    };
    const Case cases[] = {
        {300.0f, false, cMinigameL05Hook::kRising, 1},  // the first alone: back up, with its effects
        {269.0f, false, cMinigameL05Hook::kDropping, 0},  // 1 short of the first's edge: no touch
        {270.0f, false, cMinigameL05Hook::kRising, 1},  // edges touching count
        {340.0f, true, cMinigameL05Hook::kSolved, 0},  // the destination alone
        {320.0f, true, cMinigameL05Hook::kSolved, 1},  // first and destination: the destination is last
        {360.0f, true, cMinigameL05Hook::kRising, 0},  // destination and third: the third is last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        cMinigameL05Hook* hook = openHook();
        ASSERT_NE(hook, nullptr);
        cGameObject* first = hook->objectives()[0];
        dropAt(hook, c.x);
        EXPECT_EQ(hook->isCompleted(), c.completes);
        EXPECT_EQ(hook->gameState(), c.state);
        EXPECT_EQ(plays(first, "crack"), c.cracks);
        EXPECT_EQ(plays(hook->carriage(), "shake"), c.cracks);
        if (!c.completes) {
            // Whether it rises or touched nothing, the end of "down" makes it ready again.
            ASSERT_TRUE(replay.until([&] { return hook->gameState() == cMinigameL05Hook::kReady; }, 60));
            hook->stop();
        }
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}

TEST_F(HookTest, WithoutADestinationOnlyTheSkipEndsIt) {
    cMinigameL05Hook* hook = openHook("mgame_l05_plain");
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->destination(), nullptr);
    dropAt(hook, 340.0f);
    EXPECT_FALSE(hook->isCompleted());
    EXPECT_EQ(hook->gameState(), cMinigameL05Hook::kRising);
    hook->skip();
    EXPECT_TRUE(hook->isCompleted());
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
}

TEST_F(HookTest, ASceneWithoutItsCarriageIsLoggedAndCanOnlyBeSkipped) {
    LogCapture log;
    cMinigameL05Hook* hook = openHook("mgame_l05_bare");
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook->isBroken());
    EXPECT_TRUE(log.contains("has no \"hook_cont\""));
    fire(hook, "down", "on_click");
    replay.frames(30);
    EXPECT_FALSE(hook->isCompleted());
    hook->skip();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(HookTest, AForceThatGivesNoFiniteNumberIsLoggedAndTheCarriageMovesAtTheDefaultSpeed) {
    for (size_t i = 0; i < std::size(kUnusableForces); ++i) {
        const std::string key = unusableKey(i);
        SCOPED_TRACE(std::string("force=\"") + kUnusableForces[i] + "\"");
        LogCapture log;
        cMinigameL05Hook* hook = openHook(key.c_str());
        ASSERT_NE(hook, nullptr);
        EXPECT_FLOAT_EQ(hook->speed(), cMinigameL05Hook::kDefaultSpeed);
        EXPECT_EQ(log.count("Minigame " + key + ": hook_cont's property \"force\" = '" + kUnusableForces[i] +
                            "' is no finite number; 96 is used"),
                  1u);
        // Half a second to the right at 96 units a second, then a drop onto the destination.
        fire(hook, "right", "on_mouse_down");
        replay.frames(30);
        EXPECT_NEAR(at(hook->carriage()).x, 548.0f, 0.01f);
        fire(hook, "right", "on_mouse_up");
        dropAt(hook, 340.0f);
        EXPECT_TRUE(hook->isCompleted());
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}
