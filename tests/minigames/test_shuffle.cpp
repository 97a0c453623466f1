// The shuffle minigame through the input replay: the pile's order and depths, picking the object on
// top, the drag held inside the cut area, the keys completing after their delay, and scenes without
// their cut area or pile.
#include <string>
#include <vector>

#include "minigames/MinigameDrag.h"
#include "minigames/cMinigameL01Shuffle.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// The background far back, the cut area in front (its box 212..812 by 84..684 once given), and four
// pile objects: "flag" lies over "keys", "paper" and "candle" apart.
const char* const kShuffleScene = R"(<s>
    <object name="background" local="1 0 0 0 1 0 0 0 1 512 384 100"/>
    <object name="candle" local="1 0 0 0 1 0 0 0 1 700 500 50"/>
    <object name="paper" local="1 0 0 0 1 0 0 0 1 600 300 50"/>
    <object name="flag" local="1 0 0 0 1 0 0 0 1 430 400 50"/>
    <object name="keys" local="1 0 0 0 1 0 0 0 1 400 400 50"/>
    <object name="cut" local="1 0 0 0 1 0 0 0 1 512 384 10"/>
</s>)";

float depthOf(const cGameObject* object) { return object->transform().world().m[3][2]; }
float xOf(const cGameObject* object) { return object->transform().world().m[3][0]; }
float yOf(const cGameObject* object) { return object->transform().world().m[3][1]; }

std::vector<std::string> namesOf(const std::vector<cGameObject*>& objects) {
    std::vector<std::string> names;
    for (const cGameObject* object : objects) names.push_back(object->name().toString());
    return names;
}

class ShuffleTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_l01", kShuffleScene);
        m_scenes.add("mgame_l01_nocut", "<s><object name=\"background\"/><object name=\"keys\"/></s>");
        m_scenes.add("mgame_l01_empty", "<s><object name=\"background\"/><object name=\"cut\"/></s>");
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        registerMinigame<cMinigameL01Shuffle>({"mgame_l01_nocut", "mgame_l01_empty"});
    }
    // Opens the minigame, gives every object its box and waits for the shown state.
    cMinigameL01Shuffle* openShuffle(const char* key = "mgame_l01") {
        return openShown<cMinigameL01Shuffle>(key, [](cMinigameL01Shuffle* shuffle) {
            setChildHitBoxes(shuffle, 40.0f);
            setHitBox(shuffle->findChild(std::string("cut")), 300.0f, 300.0f);
        });
    }
};

}  // namespace

TEST_F(ShuffleTest, ThePileIsStackedInListOrderWithTheKeysAtTheBottomAndNothingSolved) {
    cMinigameL01Shuffle* shuffle = openShuffle();
    ASSERT_NE(shuffle, nullptr);
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kWaiting);
    // The pile follows the fixed list of names, not the scene's order.
    EXPECT_EQ(namesOf(shuffle->pile()), (std::vector<std::string>{"keys", "flag", "paper", "candle"}));
    const float step = (10.0f - 100.0f) / 27.0f;
    EXPECT_FLOAT_EQ(shuffle->depthStep(), step);
    for (size_t index = 0; index < shuffle->pile().size(); ++index)
        EXPECT_NEAR(depthOf(shuffle->pile()[index]), 100.0f + step * static_cast<float>(index + 1), 1e-3f);
    // Whatever time passes, the keys are neither picked nor found by themselves.
    replay.frames(120);
    EXPECT_FALSE(shuffle->isCompleted());
    EXPECT_EQ(shuffle->picked(), nullptr);
    EXPECT_EQ(events(), "on_minigame_start,");
    shuffle->stop();
}

TEST_F(ShuffleTest, APickTakesTheObjectOnTopAndItsReleasePutsItOnTopOfThePile) {
    cMinigameL01Shuffle* shuffle = openShuffle();
    ASSERT_NE(shuffle, nullptr);
    // Over both "keys" and "flag": the flag lies on top.
    minigametest::press(replay, 410.0f, 400.0f);
    ASSERT_NE(shuffle->picked(), nullptr);
    EXPECT_EQ(shuffle->picked()->name().toString(), "flag");
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kDragging);
    EXPECT_FLOAT_EQ(depthOf(shuffle->picked()), shuffle->topDepth() - shuffle->depthStep());
    EXPECT_EQ(namesOf(shuffle->pile()), (std::vector<std::string>{"keys", "paper", "candle"}));
    minigametest::release(replay);
    EXPECT_EQ(shuffle->picked(), nullptr);
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kWaiting);
    EXPECT_EQ(namesOf(shuffle->pile()), (std::vector<std::string>{"keys", "paper", "candle", "flag"}));
    // Laid out again: the flag is now the highest, the others moved down a step each.
    const float step = shuffle->depthStep();
    EXPECT_NEAR(depthOf(shuffle->findChild(std::string("flag"))), 100.0f + 4.0f * step, 1e-3f);
    EXPECT_NEAR(depthOf(shuffle->findChild(std::string("paper"))), 100.0f + 2.0f * step, 1e-3f);

    // Candle and paper overlap after this drag; the candle, released last, is on top of the paper.
    minigametest::drag(replay, 700.0f, 500.0f, 610.0f, 300.0f);
    minigametest::press(replay, 600.0f, 300.0f);
    ASSERT_NE(shuffle->picked(), nullptr);
    EXPECT_EQ(shuffle->picked()->name().toString(), "candle");
    minigametest::release(replay);
    EXPECT_FALSE(shuffle->isCompleted());
    shuffle->stop();
}

TEST_F(ShuffleTest, ADraggedObjectStopsAtTheCutAreaAndFollowsAgainFromTheEdge) {
    cMinigameL01Shuffle* shuffle = openShuffle();
    ASSERT_NE(shuffle, nullptr);
    cGameObject* paper = shuffle->findChild(std::string("paper"));
    minigametest::press(replay, 600.0f, 300.0f);
    ASSERT_EQ(shuffle->picked(), paper);
    struct Case {
        float pointerX, pointerY;
        float x, y;
    };
    // The area is 212..812 by 84..684 and the paper's box reaches 40 out: its centre stays within
    // 252..772 by 124..644; the pointer's motion counts, not its place.
    const Case cases[] = {
        {650.0f, 320.0f, 650.0f, 320.0f},   // inside: follows
        {2000.0f, 320.0f, 772.0f, 320.0f},  // far right: held at the edge
        {1950.0f, 320.0f, 722.0f, 320.0f},  // back 50: 50 from the edge
        {1950.0f, -900.0f, 722.0f, 124.0f}, // far down
        {1950.0f, -850.0f, 722.0f, 174.0f},
        {-3000.0f, 5000.0f, 252.0f, 644.0f},  // the other corner
    };
    for (const Case& c : cases) {
        minigametest::moveTo(replay, c.pointerX, c.pointerY);
        EXPECT_FLOAT_EQ(xOf(paper), c.x) << "pointer at " << c.pointerX << ", " << c.pointerY;
        EXPECT_FLOAT_EQ(yOf(paper), c.y) << "pointer at " << c.pointerX << ", " << c.pointerY;
        EXPECT_FLOAT_EQ(depthOf(paper), shuffle->topDepth() - shuffle->depthStep());
    }
    minigametest::release(replay);
    shuffle->stop();
}

TEST_F(ShuffleTest, TheKeysCompleteAfterTheirDelayWhateverTheButtonDoes) {
    cMinigameL01Shuffle* shuffle = openShuffle();
    ASSERT_NE(shuffle, nullptr);
    // The flag covers the keys: drag it away first.
    minigametest::drag(replay, 440.0f, 400.0f, 640.0f, 600.0f);
    minigametest::press(replay, 400.0f, 400.0f);
    ASSERT_NE(shuffle->picked(), nullptr);
    EXPECT_EQ(shuffle->picked()->name().toString(), "keys");
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kFound);
    minigametest::release(replay);  // releasing changes nothing: the keys stay held
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kFound);
    minigametest::moveTo(replay, 300.0f, 300.0f);
    EXPECT_FLOAT_EQ(xOf(shuffle->picked()), 300.0f);
    replay.frames(28);  // about half a second since the pick
    EXPECT_FALSE(shuffle->isCompleted());
    replay.frames(8);
    EXPECT_TRUE(shuffle->isCompleted());
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kIdle);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(ShuffleTest, ASkipDuringADragEndsItAtOnce) {
    cMinigameL01Shuffle* shuffle = openShuffle();
    ASSERT_NE(shuffle, nullptr);
    minigametest::press(replay, 600.0f, 300.0f);
    ASSERT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kDragging);
    shuffle->skip();
    EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kIdle);
    cGameObject* paper = shuffle->findChild(std::string("paper"));
    const float x = xOf(paper);
    minigametest::moveTo(replay, 900.0f, 300.0f);
    EXPECT_FLOAT_EQ(xOf(paper), x);
    minigametest::release(replay);
}

TEST_F(ShuffleTest, ScenesWithoutTheCutAreaOrAPileAreLoggedAndCanOnlyBeSkipped) {
    struct Case {
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {"mgame_l01_nocut", "has no \"cut\""},
        {"mgame_l01_empty", "Failed to init minigame!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        resetEvents();
        LogCapture log;
        cMinigameL01Shuffle* shuffle = openShuffle(c.key);
        ASSERT_NE(shuffle, nullptr);
        EXPECT_TRUE(shuffle->isBroken());
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_TRUE(log.contains("Failed to init minigame!"));  // from start
        EXPECT_TRUE(log.contains(std::string("Minigame: ") + c.key + " failed to initialise"));
        EXPECT_FALSE(log.contains(std::string("Minigame: ") + c.key + " started"));
        EXPECT_EQ(shuffle->gameState(), cMinigameL01Shuffle::kUnplayable);
        replay.click(400.0f, 400.0f);
        replay.frames(60);
        EXPECT_FALSE(shuffle->isCompleted());
        EXPECT_EQ(shuffle->picked(), nullptr);
        shuffle->skip();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    }
}
