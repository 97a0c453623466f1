// The boat minigame played through the input replay at a fixed step: the boat's speeds and the
// work-area clamp, the crash and the respawn timing, the restart button, the whirlpool's pull, the
// octopus's chase, the levels in stage order to the win, a broken scene, and the fading level's
// drawing in normal and in low quality.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "minigames/MinigameReplay.h"
#include "minigames/boat/cBoat.h"
#include "minigames/boat/cBoatCheckpoint.h"
#include "minigames/boat/cBoatLevel.h"
#include "minigames/boat/cBoatOctopus.h"
#include "minigames/boat/cBoatWhirlpool.h"
#include "minigames/cMinigameL03Boat.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// An object carrying the timed animations that the boat, the checkpoint and the hazards play.
std::string animations(const char* list) {
    return std::string("<window_test_anim name=\"anims\">") + list + "</window_test_anim>";
}

std::string at(float x, float y) {
    return "local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
}

// Stage 1: spawn at (100, 400), the checkpoint at (900, 400), a rock, a whirlpool and an octopus far
// from the spawn, and a restart button. Stage 2: spawn at (100, 100) and its checkpoint at (300, 100).
// The description lists stage 2 first, and a second boat that must be ignored. With odd, the boat's
// "top_vel" and "accel", the whirlpool's "force", the octopus's "scan_distance" and the second
// level's "stage" all hold that text.
std::string boatScene(const char* odd = nullptr) {
    auto attribute = [odd](const char* name) { return odd ? std::string(" ") + name + "=\"" + odd + "\"" : std::string(); };
    const std::string boatAnims = animations(
        "<animation name=\"init\" speed=\"0.2\"/><animation name=\"fire\" speed=\"0.5\"/>"
        "<animation name=\"vortex\" speed=\"0.5\"/><animation name=\"octopus\" speed=\"0.5\"/>"
        "<animation name=\"move\" speed=\"1\"/><animation name=\"drift\" speed=\"1\"/>");
    const std::string buoy = animations("<animation name=\"buoy\" speed=\"0.3\"/>");
    return "<s>"
           "<mg03b_level name=\"second\"" + (odd ? attribute("stage") : std::string(" stage=\"2\"")) + ">"
           "<object name=\"spawn\" marker=\"spawn\" " + at(100, 100) + "/>"
           "<mg03b_checkpoint name=\"goal\" " + at(300, 100) + ">" + buoy + "</mg03b_checkpoint>"
           "</mg03b_level>"
           "<mg03b_level name=\"first\" stage=\"1\">"
           "<object name=\"spawn\" marker=\"spawn\" " + at(100, 400) + "/>"
           "<object name=\"restart\" marker=\"restart\" " + at(1000, 740) + "/>"
           "<mg03b_checkpoint name=\"goal\" " + at(900, 400) + ">" + buoy + "</mg03b_checkpoint>"
           "<mg03b_hazard name=\"rock\" " + at(500, 700) + "/>"
           "<mg03b_whirlpool name=\"pool\"" + attribute("force") + " " + at(700, 100) + "/>"
           "<mg03b_octopus name=\"octopus\"" + attribute("scan_distance") + " " + at(100, 700) + "/>"
           "</mg03b_level>"
           "<mg03b_boat name=\"boat\"" + attribute("top_vel") + attribute("accel") + ">" + boatAnims + "</mg03b_boat>"
           "<mg03b_boat name=\"spare\"/>"
           "</s>";
}

// Texts that give no finite float; "1e40" is a hexadecimal number for the unsigned "stage".
const char* const kOddNumbers[] = {"nan", "inf", "1e40", "-", ""};
std::string oddKey(size_t i) { return "mgame_l03_odd" + std::to_string(i); }

cBox squareBox(float half) { return cBox(cVec3(-half, -half, -1.0f), cVec3(half, half, 1.0f)); }

class BoatTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);  // a test before may have ended with it held
        m_scenes.add("mgame_l03", boatScene());
        m_scenes.add("mgame_l03_empty", "<s><mg03b_boat name=\"boat\"/></s>");
        for (size_t i = 0; i < std::size(kOddNumbers); ++i) m_scenes.add(oddKey(i), boatScene(kOddNumbers[i]));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        std::vector<std::string> keys = {"mgame_l03_empty"};
        for (size_t i = 0; i < std::size(kOddNumbers); ++i) keys.push_back(oddKey(i));
        for (const std::string& key : keys)
            m_game->minigameCreators()[NameId(key)] = [](const NameId& name, cGameObject* parent) {
                return new cMinigameL03Boat(name, parent);
            };
    }
    void TearDown() override {
        cGameScene::setLowQuality(false);
        MinigameFixture::TearDown();
    }

    // Opens the boat minigame, gives its objects their shapes and plays until the boat waits at the
    // first spawn point.
    void openAndSettle(const std::string& key = "mgame_l03") {
        m_game->openMinigame(nullptr, key.c_str());
        minigame = dynamic_cast<cMinigameL03Boat*>(cMinigame::current);
        ASSERT_NE(minigame, nullptr);
        boat = minigame->boat();
        ASSERT_NE(boat, nullptr);
        boat->transform().collision().setLocalBox(cBox(cVec3(-20, -10, -1), cVec3(20, 10, 1)));
        first = object<cBoatLevel>("first");
        second = object<cBoatLevel>("second");
        first->findChild(std::string("goal"))->transform().collision().setLocalBox(squareBox(30));
        second->findChild(std::string("goal"))->transform().collision().setLocalBox(squareBox(30));
        first->findChild(std::string("rock"))->transform().collision().setLocalBox(squareBox(40));
        first->findChild(std::string("pool"))->transform().collision().setLocalBox(squareBox(60));
        first->findChild(std::string("octopus"))->transform().collision().setLocalBox(squareBox(15));
        ASSERT_TRUE(replay.until([&] {
            return minigame->gameState() == cBoatGameControl::kPlaying && boat->getMode() == cBoatControl::kIdle;
        }));
    }
    template <class T>
    T* object(const char* name) {
        return dynamic_cast<T*>(minigame->findChild(std::string(name)));
    }
    // Holds the left button with the pointer at (x, y) for a number of frames.
    void drive(float x, float y, int frames) {
        replay.pointAt(x, y);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        replay.frames(frames);
    }
    void letGo(int frames) {
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        replay.frames(frames);
    }
    // Frames until the game state is s; -1 when it never comes within the limit.
    int framesUntil(i32 s, int limit = 600) {
        for (int count = 0; count < limit; ++count) {
            if (minigame->gameState() == s) return count;
            replay.frame();
        }
        return minigame->gameState() == s ? limit : -1;
    }

    cMinigameL03Boat* minigame = nullptr;
    cBoat* boat = nullptr;
    cBoatLevel* first = nullptr;
    cBoatLevel* second = nullptr;
};

}  // namespace

TEST_F(BoatTest, LevelsPlayInStageOrderFromTheFirstBoatAndTheLastCheckpointWinsOnce) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    ASSERT_EQ(minigame->levels().size(), 2u);
    EXPECT_EQ(minigame->levels()[0], first);
    EXPECT_EQ(minigame->levels()[1], second);
    EXPECT_EQ(boat->name().toString(), "boat");
    EXPECT_EQ(minigame->currentLevel(), first);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->hazards().size(), 3u);
    const cVec3 spawn = boat->getPosition();
    EXPECT_FLOAT_EQ(spawn.x, 100.0f);
    EXPECT_FLOAT_EQ(spawn.y, 400.0f);

    // The checkpoint, reached while steerable, wins the level; the next level replaces it after the
    // first has faded out for a second.
    boat->setPosition({900, 400, 0});
    replay.frame();
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kLevelWon);
    ASSERT_GE(framesUntil(cBoatGameControl::kLevelChange), 0);
    EXPECT_EQ(first->levelState(), cBoatLevelControl::kDisappearing);
    EXPECT_FALSE(boat->isVisible());
    EXPECT_EQ(minigame->currentLevel(), second);
    const int fade = framesUntil(cBoatGameControl::kPlaying);
    EXPECT_NEAR(fade * kDt, cBoatLevel::kFadeTime, 3 * kDt);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(boat->isVisible());
    EXPECT_FLOAT_EQ(boat->getPosition().y, 100.0f);

    ASSERT_TRUE(replay.until([&] { return boat->getMode() == cBoatControl::kIdle; }));
    boat->setPosition({300, 100, 0});
    ASSERT_TRUE(replay.until([&] { return minigame->isCompleted(); }, 120));
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kFinished);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(BoatTest, TheBoatAcceleratesToItsLimitFollowsThePointerDistanceAndDriftsToAStop) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    // Straight up from the spawn, the pointer far away: 5 units/s gained each second.
    drive(100, 760, 1);
    EXPECT_EQ(boat->getMode(), cBoatControl::kDriven);
    EXPECT_FLOAT_EQ(boat->speedLimit(), 64.0f);
    replay.frames(59);
    EXPECT_NEAR(boat->speed(), 5.0f, 0.1f);
    EXPECT_GT(boat->getPosition().y, 401.0f);
    EXPECT_FLOAT_EQ(boat->getPosition().x, 100.0f);

    // Faster accel to reach the top speed, then a pointer half the top distance ahead: the limit is
    // half the top speed and the speed drops to it at once.
    boat->properties().find(std::string("accel"))->setFloat(200.0f);
    replay.frames(30);
    EXPECT_FLOAT_EQ(boat->speed(), 64.0f);
    const float y = boat->getPosition().y;
    replay.pointAt(100, y + 46.0f);
    replay.frame();
    EXPECT_NEAR(boat->speedLimit(), 32.0f, 1.5f);
    EXPECT_LE(boat->speed(), boat->speedLimit());

    // Let go: 6 units/s lost each second until it stands, then it idles.
    letGo(1);
    EXPECT_EQ(boat->getMode(), cBoatControl::kDrifting);
    const float before = boat->speed();
    replay.frames(30);
    EXPECT_NEAR(boat->speed(), before - 3.0f, 0.05f);
    ASSERT_TRUE(replay.until([&] { return boat->getMode() == cBoatControl::kIdle; }, 700));
    EXPECT_FLOAT_EQ(boat->speed(), 0.0f);
}

TEST_F(BoatTest, TheBoatTurnsTowardsThePointerWithAGrowingRate) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    drive(900, 400, 1);  // heading +x
    EXPECT_NEAR(boat->heading().x, 1.0f, 1e-5f);
    replay.pointAt(boat->getPosition().x, 760);  // a quarter turn left
    replay.frame();
    EXPECT_NEAR(boat->turnLeft(), 1.5708f, 0.01f);
    replay.frames(60);
    // A second of turning: 1.4 rad/s gained each second, so about 0.7 rad turned.
    EXPECT_NEAR(boat->turnRate(), 1.4f, 0.05f);
    const float turned = std::atan2(boat->heading().y, boat->heading().x);
    EXPECT_NEAR(turned, 0.7f, 0.05f);
    EXPECT_NEAR(std::hypot(boat->heading().x, boat->heading().y), 1.0f, 1e-4f);
}

TEST_F(BoatTest, TheBoatStaysInsideTheWorkAreaAlongEachEdge) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    boat->properties().find(std::string("accel"))->setFloat(500.0f);
    first->findChild(std::string("octopus"))->properties().find(std::string("scan_distance"))->setFloat(0.0f);
    // Towards the left edge and up: x stops where the box touches the edge, y goes on.
    drive(-400, 500, 90);
    EXPECT_FLOAT_EQ(boat->getPosition().x, 20.0f);  // half the box's width
    EXPECT_GT(boat->getPosition().y, 410.0f);
    EXPECT_LT(boat->getPosition().y, 748.0f);
    // Beyond the top: both clamped.
    replay.pointAt(-400, 2000);
    replay.frames(600);
    EXPECT_FLOAT_EQ(boat->getPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(boat->getPosition().y, 758.0f);  // 768 less half the box's height
}

TEST_F(BoatTest, ACrashWaitsForItsAnimationAndTheLevelRestartsOneAndAHalfSecondsLater) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    // The rock at (500, 700): put the boat onto it.
    boat->setPosition({500, 700, 0});
    replay.frame();
    EXPECT_EQ(boat->getMode(), cBoatControl::kCrashing);
    EXPECT_TRUE(boat->animations().isPlaying(NameId("fire")));
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kPlaying);
    const int crash = framesUntil(cBoatGameControl::kCrashed);
    EXPECT_NEAR(crash * kDt, 0.5f, 2 * kDt);
    EXPECT_EQ(boat->getMode(), cBoatControl::kWrecked);
    const int wait = framesUntil(cBoatGameControl::kRespawn);
    EXPECT_NEAR(wait * kDt, cMinigameL03Boat::kRespawnDelay, 2 * kDt);
    // Back at the spawn, steerable again once "init" has played; nothing was lost.
    EXPECT_FLOAT_EQ(boat->getPosition().x, 100.0f);
    EXPECT_EQ(boat->getMode(), cBoatControl::kSpawning);
    ASSERT_GE(framesUntil(cBoatGameControl::kPlaying), 0);
    EXPECT_EQ(minigame->levelIndex(), 0u);
    EXPECT_FALSE(minigame->isCompleted());
}

TEST_F(BoatTest, OfTwoHazardsUnderTheBoatOnlyTheFirstInChildOrderStrikes) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    // The octopus (after the rock among the children) moved onto the rock, the boat onto both.
    auto* octopus = dynamic_cast<cBoatOctopus*>(first->findChild(std::string("octopus")));
    ASSERT_NE(octopus, nullptr);
    boatPlaceAt(*octopus, {500, 700, 0});
    boat->setPosition({500, 700, 0});
    replay.frame();
    EXPECT_EQ(boat->getMode(), cBoatControl::kCrashing);
    EXPECT_TRUE(boat->animations().isPlaying(NameId("fire")));
    EXPECT_FALSE(boat->animations().isPlaying(NameId("octopus")));
}

TEST_F(BoatTest, TheRestartButtonActsOnlyWhilePlayingOrWrecked) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    cGameObject* restart = first->restartButton();
    ASSERT_NE(restart, nullptr);
    // Driving: the click puts the boat back at once.
    drive(100, 760, 30);
    letGo(0);
    restart->fireEvent(NameId("on_click"));
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kRespawn);
    EXPECT_FLOAT_EQ(boat->getPosition().y, 400.0f);
    // While the boat is being put back, and after the end, it does nothing.
    restart->fireEvent(NameId("on_click"));
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kRespawn);
    ASSERT_GE(framesUntil(cBoatGameControl::kPlaying), 0);
    minigame->skip();
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kFinished);
    minigame->onRestart(nullptr);
    EXPECT_EQ(minigame->gameState(), cBoatGameControl::kFinished);
}

TEST_F(BoatTest, TheWhirlpoolPullsTheBoatInFasterAndFasterAndLetsAnEscapingBoatGo) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    auto* whirlpool = dynamic_cast<cBoatWhirlpool*>(first->findChild(std::string("pool")));
    ASSERT_NE(whirlpool, nullptr);
    // Inside its shape, 50 units right of its centre (700, 100).
    boat->setPosition({750, 100, 0});
    replay.frame();
    EXPECT_EQ(whirlpool->captured(), boat);
    EXPECT_EQ(boat->getMode(), cBoatControl::kIdle);  // captured, not yet hit
    // The first step moves by the force, each later one a little more.
    EXPECT_NEAR(boat->getPosition().x, 750.0f - 16.0f * kDt, 1e-3f);
    EXPECT_NEAR(whirlpool->pullSpeed(), 16.0f + 8.3f * kDt, 1e-3f);
    float last = boat->getPosition().x;
    float lastStep = 16.0f * kDt;
    for (int index = 0; index < 30; ++index) {
        replay.frame();
        const float step = last - boat->getPosition().x;
        EXPECT_GT(step, lastStep);
        lastStep = step;
        last = boat->getPosition().x;
    }
    EXPECT_FLOAT_EQ(boat->getPosition().y, 100.0f);

    // Escaping the shape releases it; touching it again starts at the force again.
    boat->setPosition({900, 300, 0});
    replay.frame();
    EXPECT_EQ(whirlpool->captured(), nullptr);
    EXPECT_FLOAT_EQ(whirlpool->pullSpeed(), 0.0f);
    boat->setPosition({720, 100, 0});
    replay.frame();
    EXPECT_EQ(whirlpool->captured(), boat);

    // Within ten units of the centre, it goes down with "vortex" and never passes the centre.
    ASSERT_TRUE(replay.until([&] { return boat->getMode() == cBoatControl::kCrashing; }, 300));
    EXPECT_TRUE(boat->animations().isPlaying(NameId("vortex")));
    EXPECT_GE(boat->getPosition().x, 700.0f);
    EXPECT_LT(boat->getPosition().x, 710.0f);
    EXPECT_EQ(whirlpool->captured(), nullptr);
}

TEST_F(BoatTest, TheOctopusChasesTheBoatAlongItsTrailAndTakesItDown) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    auto* octopus = dynamic_cast<cBoatOctopus*>(first->findChild(std::string("octopus")));
    ASSERT_NE(octopus, nullptr);
    EXPECT_FLOAT_EQ(octopus->home().y, 700.0f);
    // Out of reach: it rests.
    replay.frames(10);
    EXPECT_EQ(octopus->mode(), cBoatOctopus::kResting);

    // 120 units below it (within 128): the chase starts, 8 units/s gained each second.
    boat->setPosition({100, 580, 0});
    replay.frame();
    EXPECT_EQ(octopus->mode(), cBoatOctopus::kChasing);
    ASSERT_EQ(octopus->trail().size(), 1u);
    EXPECT_NEAR(octopus->heading().y, -1.0f, 1e-5f);
    replay.frames(59);
    EXPECT_NEAR(octopus->speed(), 8.0f, 0.2f);
    EXPECT_LT(octopus->transform().world().row3().y, 700.0f);

    // The boat moves aside by more than the tracking step: its place joins the trail.
    boat->setPosition({180, 560, 0});
    replay.frame();
    EXPECT_EQ(octopus->trail().size(), 2u);
    // Coming straight at the octopus: the trail becomes the boat's place alone.
    const cVec3 here = octopus->transform().world().row3();
    boat->setPosition({here.x, here.y - 40.0f, 0});
    replay.frame();
    ASSERT_EQ(octopus->trail().size(), 1u);
    EXPECT_FLOAT_EQ(octopus->trail().front().y, here.y - 40.0f);

    // It reaches the waiting boat and drags it under.
    ASSERT_TRUE(replay.until([&] { return boat->getMode() == cBoatControl::kCrashing; }, 900));
    EXPECT_TRUE(boat->animations().isPlaying(NameId("octopus")));
    EXPECT_EQ(octopus->mode(), cBoatOctopus::kResting);
    EXPECT_TRUE(octopus->trail().empty());
    // The respawn puts it back home.
    ASSERT_GE(framesUntil(cBoatGameControl::kRespawn), 0);
    EXPECT_FLOAT_EQ(octopus->transform().world().row3().y, 700.0f);
    EXPECT_FLOAT_EQ(octopus->transform().world().row3().x, 100.0f);
}

TEST_F(BoatTest, AFadingLevelIsDrawnAsOneLayerInNormalQualityAndLeftOutInLowQuality) {
    ASSERT_NO_FATAL_FAILURE(openAndSettle());
    boat->setPosition({900, 400, 0});
    ASSERT_GE(framesUntil(cBoatGameControl::kLevelChange), 0);
    ASSERT_EQ(first->levelState(), cBoatLevelControl::kDisappearing);
    const float z = first->transform().world().row3().z;
    EXPECT_FLOAT_EQ(z, -cBoatLevel::kFadeLift);

    struct Case {
        bool lowQuality;
        bool standsIn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.lowQuality ? "low quality" : "normal quality");
        cGameScene::setLowQuality(c.lowQuality);
        renderList list;
        RenderContext context;
        RenderContext* current = &context;
        first->collectRenderables(list, current);
        EXPECT_EQ(list.size(), c.standsIn ? 1u : 0u);
        EXPECT_EQ(first->layerList().empty(), !c.standsIn);
        if (c.standsIn) {
            EXPECT_EQ(list.front().second, first);
            EXPECT_EQ(first->layerList().front().second, first);  // itself, then its subtree
            EXPECT_GT(first->layerList().size(), 1u);
        }
    }
    replay.frames(30);
    EXPECT_NEAR(first->color().a, 0.5f, 0.05f);
    ASSERT_GE(framesUntil(cBoatGameControl::kPlaying), 0);
    EXPECT_FLOAT_EQ(first->transform().world().row3().z, 0.0f);
}

TEST_F(BoatTest, ASceneWithoutLevelsIsBrokenLogsAndCanOnlyBeSkipped) {
    LogCapture log;
    m_game->openMinigame(nullptr, "mgame_l03_empty");
    auto* broken = dynamic_cast<cMinigameL03Boat*>(cMinigame::current);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->gameState(), cBoatGameControl::kBroken);
    EXPECT_TRUE(log.contains("Game scene is broken! Levels count : 0. Boat exists : true."));
    replay.frames(120);
    EXPECT_FALSE(broken->isCompleted());
    EXPECT_EQ(events(), "on_minigame_start,");
    broken->skip();
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(BoatTest, PropertiesThatGiveNoNumberAreLoggedAndTheDefaultsPlay) {
    for (size_t i = 0; i < std::size(kOddNumbers); ++i) {
        const std::string text = kOddNumbers[i];
        const std::string key = oddKey(i);
        SCOPED_TRACE("\"" + text + "\"");
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(openAndSettle(key));
        struct Expected {
            cGameObject* object;
            const char* property;
            float value;
        };
        const Expected floats[] = {{boat, "top_vel", 64.0f},
                                   {boat, "accel", 5.0f},
                                   {first->findChild(std::string("pool")), "force", 16.0f},
                                   {first->findChild(std::string("octopus")), "scan_distance", 128.0f}};
        for (const Expected& e : floats) {
            SCOPED_TRACE(e.property);
            float value = 0.0f;
            e.object->properties().find(std::string(e.property))->getFloat(value);
            EXPECT_FLOAT_EQ(value, e.value);
            char line[160];
            std::snprintf(line, sizeof line, "Minigame %s: %s's property \"%s\" = '%s' is no finite number; %g is used",
                          key.c_str(), e.object->name().toString().c_str(), e.property, text.c_str(),
                          static_cast<double>(e.value));
            EXPECT_EQ(log.count(line), 1u);
        }
        // A stage without a hexadecimal digit counts as 0 and puts the second level first.
        const bool hexStage = text == "1e40";
        EXPECT_EQ(log.count("Minigame " + key + ": second's property \"stage\" = '" + text + "' is no number; 0 is used"),
                  hexStage ? 0u : 1u);
        EXPECT_EQ(minigame->currentLevel(), hexStage ? first : second);

        // Driving away from the pointer: the default limit of 64 and 5 units/s gained each second.
        drive(500, 760, 60);
        EXPECT_FLOAT_EQ(boat->speedLimit(), 64.0f);
        EXPECT_NEAR(boat->speed(), 5.0f, 0.1f);
        letGo(1);
        minigame->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}
