// The island minigame, played through the input replay: the schedule read from the tuning values,
// the towers, ships sunk on the active tower's spot, shots that break hearts, the defeat that
// restarts the wave, the win, an island without its tuning section and one with thousands of bad ships.
#include <algorithm>
#include <cmath>

#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL04Island.h"
#include "sound/cSnd.h"
#include "support/SceneTestKit.h"
#include "support/LogCapture.h"
#include "support/SoundTestKit.h"

using minigametest::MinigameFixture;

namespace {

// A ship's hull: animated, with an 80 x 80 picking box, as the ship scenes' "zorvi" part.
class cTestHull : public windowtest::cAnimatedObject {
public:
    cTestHull(const NameId& name, cGameObject* parent) : windowtest::cAnimatedObject(name, parent) {
        transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {40.0f, 40.0f, 1.0f}));
    }
};

// A controller that also runs backwards, as a tower's switch-on does when it goes off.
class ReversibleController : public windowtest::TimedController {
public:
    void setReversed(bool reversed) override { m_flags = reversed ? (m_flags | kReversed) : (m_flags & ~kReversed); }
    void update(float dt) override {
        if (!(m_flags & kReversed)) {
            TimedController::update(dt);
            return;
        }
        if (!(m_flags & kPlaying)) return;
        m_time -= dt;
        if (m_time > 0.0f) return;
        m_time = 0.0f;
        m_flags &= ~kPlaying;
    }
};

// A tower: its switch-on runs both ways, and it has a 60 x 60 picking box.
class cTestTower : public cGameObject {
public:
    cTestTower(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
        animations().add(&controller);
        transform().collision().setLocalBox(cBox({-30.0f, -30.0f, -1.0f}, {30.0f, 30.0f, 1.0f}));
    }
    ~cTestTower() override { animations().remove(&controller); }
    ReversibleController controller;
};

std::string at(float x, float y) {
    return "local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
}

// Two towers whose target spots lie where the north-east and the south-west ships sail, two hearts,
// the counter and the defeat animation.
std::string islandScene() {
    return "<s><object name=\"text\" text=\"\"/>"
           "<island_test_tower name=\"tower_1\" " + at(100, 100) + "><animation name=\"stroke_on\" speed=\"0.2\"/>"
           "<object name=\"hitbox\" " + at(700, 500) + "/></island_test_tower>"
           "<island_test_tower name=\"tower_2\" " + at(300, 100) + "><animation name=\"stroke_on\" speed=\"0.2\"/>"
           "<object name=\"hitbox\" " + at(-100, 50) + "/></island_test_tower>"
           "<window_test_anim name=\"heart_1\" " + at(450, 400) + "><animation name=\"heart_broken\" speed=\"0.3\"/></window_test_anim>"
           "<window_test_anim name=\"heart_2\" " + at(550, 400) + "><animation name=\"heart_broken\" speed=\"0.3\"/></window_test_anim>"
           "<window_test_anim name=\"banner\"><animation name=\"defeat\" speed=\"0.5\"/></window_test_anim></s>";
}

// A ship standing at (x, y): its course ("ship") lasts 1.5 seconds.
std::string shipScene(float x, float y) {
    return "<s><island_test_hull name=\"hull\" marker=\"zorvi\" " + at(x, y) +
           "><animation name=\"ship\" speed=\"1.5\"/><animation name=\"die\" speed=\"0.2\"/></island_test_hull>"
           "<window_test_anim name=\"flag\"><animation name=\"main\" speed=\"0.1\"/>"
           "<animation name=\"smoke\" speed=\"0.3\" loop=\"1\"/></window_test_anim>"
           "<object name=\"ship_cont\" " + at(x, y) + "/><object name=\"ship_smoke\"/></s>";
}

const char* const kTuning = R"([mgame_l04]
attack_time = 0.5
defeat_time = 0.5
spawn_1 = 0.5, ne
spawn_2 = 0.5, sw
spawn_3 = 0.5, ne
[mgame_l04_order]
spawn_1 = 2.5, ne
spawn_2 = no comma here
spawn_3 = 1 ,sw
[mgame_l04_gap]
spawn_1 = 2, se
spawn_3 = 1, nw
[mgame_l04_silent]
attack_time = 0.5
[mgame_l04_bare]
spawn_1 = 1, ne
[mgame_l04_nowhere]
attack_time = 0.5
spawn_1 = 0.2, north
[mgame_l04_never]
attack_time = 0.5
spawn_1 = nan, ne
spawn_2 = inf, sw
[mgame_l04_late]
attack_time = 0.5
spawn_1 = 0.5, ne
spawn_2 = 0.5, sw
spawn_3 = 1.6, ne
)";

class IslandTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        write("game_pack/minigames.ini", kTuning);
        cGameScene::instance()->registerCreator(NameId("island_test_hull"), &createObject<cTestHull>);
        cGameScene::instance()->registerCreator(NameId("island_test_tower"), &createObject<cTestTower>);
        for (const char* key : {"mgame_l04", "mgame_l04_order", "mgame_l04_gap", "mgame_l04_silent", "mgame_l04_none",
                                "mgame_l04_late", "mgame_l04_nowhere", "mgame_l04_never"})
            m_scenes.add(key, islandScene());
        m_scenes.add("mgame_l04_bare", "<s><object name=\"frame\"/></s>");
        m_scenes.add("mg04island_ship_ne", shipScene(800, 600));
        m_scenes.add("mg04island_ship_sw", shipScene(200, 150));
        m_scenes.add("mg04island_ship_se", shipScene(800, 150));
        m_scenes.add("mg04island_ship_nw", shipScene(200, 600));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        for (const char* key : {"mgame_l04_order", "mgame_l04_gap", "mgame_l04_silent", "mgame_l04_none",
                                "mgame_l04_late", "mgame_l04_bare", "mgame_l04_nowhere", "mgame_l04_never"}) {
            m_game->minigameCreators()[NameId(key)] = [](const NameId& name, cGameObject* parent) {
                return new cMinigameL04Island(name, parent);
            };
        }
    }
    // Opens the island and waits until it is shown.
    cMinigameL04Island* open(const char* key) {
        m_game->openMinigame(nullptr, key);
        auto* island = dynamic_cast<cMinigameL04Island*>(cMinigame::current);
        if (!island) return nullptr;
        if (!replay.until([&] { return island->state() == cSceneWindow::kShown; })) return nullptr;
        return island;
    }
    static std::string counter(cMinigameL04Island* island) {
        std::string text;
        island->findChild(std::string("text"))->properties().find("text")->getString(text);
        return text;
    }
    static std::string sceneOf(const cGameObject* ship) { return ship->name().toString(); }
};

}  // namespace

TEST_F(IslandTest, TheScheduleIsReadUpToTheFirstMissingKeyAndSkipsValuesWithoutAComma) {
    struct Case {
        const char* key;
        std::vector<std::pair<float, const char*>> wave;
        bool logged;
    };
    const Case cases[] = {
        {"mgame_l04", {{0.5f, "mg04island_ship_ne"}, {0.5f, "mg04island_ship_sw"}, {0.5f, "mg04island_ship_ne"}}, false},
        // The last key is read even though the section holds no other values; the broken one is skipped.
        {"mgame_l04_order", {{2.5f, "mg04island_ship_ne"}, {1.0f, "mg04island_ship_sw"}}, true},
        {"mgame_l04_gap", {{2.0f, "mg04island_ship_se"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        cMinigameL04Island* island = open(c.key);
        ASSERT_NE(island, nullptr);
        ASSERT_EQ(island->wave().size(), c.wave.size());
        for (size_t index = 0; index < c.wave.size(); ++index) {
            EXPECT_FLOAT_EQ(island->wave()[index].delay, c.wave[index].first);
            EXPECT_EQ(island->wave()[index].scene.toString(), c.wave[index].second);
        }
        EXPECT_EQ(log.contains("Invalid value structure found at 'mgame_l04_order.spawn_2' value."), c.logged);
        EXPECT_FALSE(island->isBroken());
        island->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
    }
}

TEST_F(IslandTest, EachShipSailsItsDelayAfterTheOneBeforeAndTheCounterShowsQueuedAndSailingShips) {
    cMinigameL04Island* island = open("mgame_l04_order");
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->gameState(), cMinigameL04Island::kPlaying);
    EXPECT_EQ(island->attackTime(), 1.5f);  // the section leaves the timings at their defaults
    EXPECT_EQ(island->queue().size(), 2u);
    // 2.5 s to the first ship (frames of 1/60 s), 1 s more to the second.
    int frames = 0;
    ASSERT_TRUE(replay.until([&] { return ++frames, !island->sailingShips().empty(); }, 400));
    EXPECT_NEAR(frames / 60.0f, 2.5f, 0.05f);
    EXPECT_EQ(sceneOf(island->sailingShips()[0]), "mg04island_ship_ne");
    EXPECT_EQ(counter(island), "2");
    frames = 0;
    ASSERT_TRUE(replay.until([&] { return ++frames, island->sailingShips().size() == 2; }, 400));
    EXPECT_NEAR(frames / 60.0f, 1.0f, 0.05f);
    EXPECT_EQ(sceneOf(island->sailingShips().back()), "mg04island_ship_sw");
    EXPECT_EQ(counter(island), "2");
    // A ship that has fired is no longer counted.
    ASSERT_TRUE(replay.until([&] { return !island->shots().empty(); }, 120));
    EXPECT_EQ(counter(island), "1");
    island->stop();
}

TEST_F(IslandTest, AnArrivingShipFiresAtTheFirstIntactHeartWhichBreaksAndTheShipGoes) {
    cMinigameL04Island* island = open("mgame_l04");
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(replay.until([&] { return !island->shots().empty(); }, 200));
    const cMinigameL04Island::Shot shot = island->shots().front();
    EXPECT_EQ(shot.heart, island->hearts()[0]);
    EXPECT_EQ(island->intactHearts(), std::vector<cGameObject*>{island->hearts()[1]});
    EXPECT_FLOAT_EQ(shot.flightTime, 0.5f);
    EXPECT_EQ(shot.projectile, shot.ship->findChild(std::string("ship_smoke")));
    EXPECT_NEAR(shot.start.x, 800.0f, 1e-3f);
    EXPECT_NEAR(shot.start.z, -10.0f, 1e-3f);
    EXPECT_NEAR(shot.end.x, 450.0f, 1e-3f);
    EXPECT_NEAR(shot.end.y, 400.0f, 1e-3f);
    EXPECT_TRUE(shot.ship->animations().isPlaying(NameId("smoke")));
    // The projectile flies along its arc.
    replay.frames(15);
    ASSERT_FALSE(island->shots().empty());
    const cMinigameL04Island::Shot& flying = island->shots().front();
    cMinigameL04Island::Shot before = flying;
    before.elapsed -= replay.dt();
    const cVec3 expected = cMinigameL04Island::shotPosition(before, island->attackArc());
    const cVec3 placed = flying.projectile->transform().world().row3();
    EXPECT_NEAR(placed.x, expected.x, 0.01f);
    EXPECT_NEAR(placed.y, expected.y, 0.01f);
    // Landed: the heart breaks, then the ship that fired is gone.
    cGameObject* heart = island->hearts()[0];
    cGameObject* firer = shot.ship;
    auto fired = [&] {
        for (const cMinigameL04Island::Shot& s : island->shots())
            if (s.ship == firer) return true;
        return false;
    };
    ASSERT_TRUE(replay.until([&] { return heart->animations().isPlaying(NameId("heart_broken")); }, 60));
    EXPECT_TRUE(fired());
    ASSERT_TRUE(replay.until([&] { return !fired(); }, 60));
    replay.frames(2);
    const auto& children = island->children();
    EXPECT_EQ(std::find(children.begin(), children.end(), firer), children.end());
    island->stop();
}

TEST_F(IslandTest, AShotBulgesSidewaysByTheArcExceptOnAFlatCourse) {
    struct Case {
        cVec3 start, end;
        cVec3 middle;  // where the projectile is halfway
    };
    // Arc 55: halfway the bulge is the whole arc, across the direction, to the side of the y sign.
    const Case cases[] = {
        {{0, 0, 0}, {100, 0, 0}, {50, 0, 0}},
        {{0, 0, 0}, {0, 100, 0}, {-55, 50, 0}},
        {{0, 100, 0}, {0, 0, 0}, {-55, 50, 0}},
        {{0, 0, 0}, {100, 100, 0}, {50 - 55 / std::sqrt(2.0f), 50 + 55 / std::sqrt(2.0f), 0}},
    };
    for (const Case& c : cases) {
        cMinigameL04Island::Shot shot;
        shot.start = c.start;
        shot.end = c.end;
        shot.delta = c.end - c.start;
        cVec3 direction;
        shot.direction = vec3Normalized(direction, shot.delta);
        shot.flightTime = 2.0f;
        shot.elapsed = 1.0f;
        const cVec3 middle = cMinigameL04Island::shotPosition(shot, 55.0f);
        EXPECT_NEAR(middle.x, c.middle.x, 1e-3f);
        EXPECT_NEAR(middle.y, c.middle.y, 1e-3f);
        shot.elapsed = 0.0f;
        EXPECT_NEAR(cMinigameL04Island::shotPosition(shot, 55.0f).x, c.start.x, 1e-3f);
        shot.elapsed = 2.0f;
        EXPECT_NEAR(cMinigameL04Island::shotPosition(shot, 55.0f).y, c.end.y, 1e-3f);
    }
}

TEST_F(IslandTest, OneTowerIsOnAtATimeAndShipsOnItsSpotSinkUntilTheWaveIsWon) {
    cMinigameL04Island* island = open("mgame_l04");
    ASSERT_NE(island, nullptr);
    cGameObject* first = island->towers()[0];
    cGameObject* second = island->towers()[1];
    replay.click(100, 100);
    EXPECT_EQ(island->activeTower(), first);
    EXPECT_TRUE(island->isCharging());
    ASSERT_TRUE(replay.until([&] { return !island->isCharging(); }, 60));  // ready once its switch-on has played
    replay.click(100, 100);  // the active tower again: nothing, it does not charge again
    EXPECT_EQ(island->activeTower(), first);
    EXPECT_FALSE(island->isCharging());

    // The north-east ship sinks on tower 1's spot.
    ASSERT_TRUE(replay.until([&] { return !island->dyingShips().empty(); }, 120));
    cGameObject* sunk = island->dyingShips()[0];
    EXPECT_EQ(sceneOf(sunk), "mg04island_ship_ne");
    EXPECT_TRUE(sunk->animations().isPlaying(NameId("die")));
    EXPECT_FALSE(sunk->animations().isPlaying(NameId("ship")));

    // The south-west ship needs tower 2, and the second north-east one tower 1 again.
    replay.click(300, 100);
    EXPECT_EQ(island->activeTower(), second);
    EXPECT_TRUE(island->isCharging());
    ASSERT_TRUE(replay.until([&] { return island->queue().size() == 1 && island->sailingShips().empty(); }, 120));
    replay.click(100, 100);
    EXPECT_EQ(island->activeTower(), first);
    ASSERT_TRUE(replay.until([&] { return island->gameState() != cMinigameL04Island::kPlaying; }, 300));
    EXPECT_EQ(island->gameState(), cMinigameL04Island::kWon);
    EXPECT_EQ(island->activeTower(), nullptr);
    EXPECT_EQ(island->intactHearts().size(), 2u);
    ASSERT_TRUE(replay.until([&] { return island->isCompleted(); }, 60));
    EXPECT_EQ(island->gameState(), cMinigameL04Island::kCompleted);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(IslandTest, TheLastHeartBrokenSinksTheFleetAndRestartsTheWaveWithEveryHeart) {
    LogCapture log;
    cMinigameL04Island* island = open("mgame_l04");
    ASSERT_NE(island, nullptr);
    // No tower on: two ships break both hearts while the third still sails.
    ASSERT_TRUE(replay.until([&] { return island->gameState() == cMinigameL04Island::kDefeated; }, 400));
    EXPECT_TRUE(log.contains("Minigame: mgame_l04 defeated"));
    EXPECT_TRUE(island->sailingShips().empty());
    EXPECT_TRUE(island->shots().empty());
    EXPECT_EQ(island->queue().size(), 3u);
    EXPECT_EQ(island->intactHearts(), island->hearts());
    // The third ship, still afloat, sinks with its "die".
    int sinking = 0;
    for (cGameObject* ship : island->dyingShips()) sinking += ship->animations().isPlaying(NameId("die")) ? 1 : 0;
    EXPECT_EQ(sinking, 1);

    // The fleet goes, a pause of defeat_time, the "defeat" animation, then the wave again.
    ASSERT_TRUE(replay.until([&] { return island->gameState() == cMinigameL04Island::kDefeatPause; }, 60));
    int frames = 0;
    ASSERT_TRUE(replay.until([&] { return ++frames, island->gameState() == cMinigameL04Island::kDefeatAnimation; }, 120));
    EXPECT_NEAR(frames / 60.0f, 0.5f, 0.05f);
    EXPECT_TRUE(island->animations().isPlaying(NameId("defeat")));
    EXPECT_EQ(island->findChild(std::string("mg04island_ship_ne")), nullptr);
    ASSERT_TRUE(replay.until([&] { return island->gameState() == cMinigameL04Island::kPlaying; }, 120));
    ASSERT_TRUE(replay.until([&] { return !island->sailingShips().empty(); }, 60));
    EXPECT_EQ(sceneOf(island->sailingShips()[0]), "mg04island_ship_ne");
    EXPECT_FALSE(island->isCompleted());
    island->stop();
}

TEST_F(IslandTest, WithoutItsTuningSectionShipsOrTowersTheIslandIsLoggedAndCanOnlyBeSkipped) {
    // No section; a section without ships; a scene without towers and hearts; ships only from a
    // direction without a ship scene, or after no finite delay: the island is never won by them.
    const std::pair<const char*, const char*> cases[] = {
        {"mgame_l04_none", ""},
        {"mgame_l04_silent", ""},
        {"mgame_l04_bare", ""},
        {"mgame_l04_nowhere", "spawn_1 sails from 'north', which has no ship scene"},
        {"mgame_l04_never", "the delay of spawn_2 is not a number of seconds"},
    };
    for (const auto& [key, why] : cases) {
        SCOPED_TRACE(key);
        resetEvents();
        LogCapture log;
        cMinigameL04Island* island = open(key);
        ASSERT_NE(island, nullptr);
        EXPECT_TRUE(log.contains(why));
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        EXPECT_TRUE(island->isBroken());
        replay.frames(60);
        EXPECT_FALSE(island->isCompleted());
        island->skip();
        EXPECT_TRUE(island->isCompleted());
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    }
}

TEST_F(IslandTest, ASectionOfThousandsOfBadShipsLogsTheFirstFewAndACount) {
    // 3000 ships without a comma, from nowhere or after no finite delay, then one that sails.
    std::string section = "[mgame_l04_nowhere]\n";
    const char* const bad[] = {"no comma", "1, north", "nan, ne"};
    for (int number = 1; number <= 3000; ++number)
        section += "spawn_" + std::to_string(number) + " = " + bad[number % 3] + "\n";
    section += "spawn_3001 = 0.5, sw\n";
    write("game_pack/minigames.ini", section);
    LogCapture log;
    cMinigameL04Island* island = open("mgame_l04_nowhere");
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(log.count("spawn_1 sails from 'north'"), 1u);
    EXPECT_EQ(log.count("the delay of spawn_2 is not a number"), 1u);
    EXPECT_EQ(log.count("'mgame_l04_nowhere.spawn_3' value"), 1u);
    EXPECT_EQ(log.count("spawn_5 "), 1u);
    EXPECT_EQ(log.count("spawn_6"), 0u);
    EXPECT_EQ(log.count("Minigame mgame_l04_nowhere: 2995 more errors in its tuning values are not listed"), 1u);
    EXPECT_EQ(log.count("src/minigames/"), 6u) << "nothing else from the island's reading";
    ASSERT_EQ(island->wave().size(), 1u) << "read to the end";
    EXPECT_EQ(island->wave()[0].scene.toString(), "mg04island_ship_sw");
    EXPECT_FALSE(island->isBroken());
    island->stop();
}

TEST_F(IslandTest, ShipsSinkingAtADefeatTakeTheirEngineSoundAlong) {
    // The engines' loop, known under its default name; the third ship sets out after the last shot.
    const std::string wav = soundtest::toneWav(22050, 0.2);
    cSoundResource engine(NameId("warship_move"), new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    cSndChannel& channel = cSnd::instance()->soundChannel();
    auto engines = [&](bool fading) {
        int count = 0;
        for (cSndInstance* instance : channel.instances()) {
            const bool isFading = instance->state() == cSndInstance::kFadingOut || instance->state() == cSndInstance::kStopped;
            if (instance->sound() == &engine && isFading == fading) ++count;
        }
        return count;
    };
    cMinigameL04Island* island = open("mgame_l04_late");
    ASSERT_NE(island, nullptr);
    ASSERT_TRUE(replay.until([&] { return island->shots().size() == 1 && island->intactHearts().empty(); }, 300));
    ASSERT_TRUE(replay.until([&] { return island->queue().empty(); }, 120));
    ASSERT_EQ(engines(false), 1) << "the last ship's engine runs";
    ASSERT_TRUE(replay.until([&] { return island->gameState() == cMinigameL04Island::kDefeated; }, 120));
    EXPECT_EQ(engines(false), 0);
    EXPECT_GE(engines(true), 1);
    island->stop();
    channel.destroyAll();
    // The island holds the engine sound: it goes before the sound this test made.
    delete island;
}
