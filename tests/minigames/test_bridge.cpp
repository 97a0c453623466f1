// The bridge minigame through the input replay: the starting places, the drop radius, the swap and
// return rules, the glides and the check, the hint, fast drags through the platform's input (a
// press in the frame the pointer arrives, a release with the last moves), and scenes short of
// pieces, targets or places.
#include <string>
#include <utility>

#include "minigames/MinigameDrag.h"
#include "minigames/cMinigameL23Bridge.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

const char* const kColours[] = {"red", "yellow", "white", "blue", "green", "brown", "orange", "gray"};

// Starting places 100 apart along y = 100, the target places above them along y = 500 (colour i at
// x = 100 + 250 i), the pieces (placed by start), the light with its hint and the hint button.
// Without is one piece, target or place to leave out (its name), or "light".
std::string bridgeScene(const std::string& without = "", int places = 8) {
    std::string xml = "<s>";
    auto object = [&](const std::string& name, float x, float y) {
        if (name == without) return;
        xml += "<object name=\"" + name + "\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) +
               " 50\"/>";
    };
    for (int index = 1; index <= places; ++index) object("place_" + std::to_string(index), 100.0f * index, 100.0f);
    for (int colour = 0; colour < 8; ++colour) {
        object(std::string(kColours[colour]) + "_place", 100.0f + 250.0f * colour, 500.0f);
        object(kColours[colour], 0.0f, 0.0f);
    }
    if (without != "light")
        xml += "<window_test_anim name=\"lamp\" marker=\"light\"><animation name=\"hint_anim\" speed=\"0.5\"/></window_test_anim>";
    xml += "<object name=\"hint_button\" marker=\"hint\"/>";
    return xml + "</s>";
}

cVec3 at(const cGameObject* object) { return object->transform().world().row3(); }

class BridgeTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_l23", bridgeScene());
        m_scenes.add("mgame_l23_no_gray", bridgeScene("gray"));
        m_scenes.add("mgame_l23_no_blue_place", bridgeScene("blue_place"));
        m_scenes.add("mgame_l23_seven_places", bridgeScene("", 7));
        m_scenes.add("mgame_l23_no_light", bridgeScene("light"));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        registerMinigame<cMinigameL23Bridge>(
            {"mgame_l23_no_gray", "mgame_l23_no_blue_place", "mgame_l23_seven_places", "mgame_l23_no_light"});
    }
    cMinigameL23Bridge* openBridge(const char* key = "mgame_l23") {
        return openShown<cMinigameL23Bridge>(key, [](cMinigameL23Bridge* bridge) { setChildHitBoxes(bridge, 30.0f); });
    }
    // Drags the piece of that colour from where it lies to (x, y) and lets the glides end.
    void dragPiece(cMinigameL23Bridge* bridge, size_t colour, float x, float y) {
        const cVec3 from = at(bridge->pieces()[colour]);
        minigametest::drag(replay, from.x, from.y, x, y);
        replay.frames(30);
    }
    // Onto its own target place, exactly.
    void solveColour(cMinigameL23Bridge* bridge, size_t colour) {
        const cVec3 target = at(bridge->targets()[colour]);
        dragPiece(bridge, colour, target.x, target.y);
    }
};

}  // namespace

TEST_F(BridgeTest, PiecesStartOnTheirPlacesWithNothingSettled) {
    cMinigameL23Bridge* bridge = openBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kWaiting);
    const int startingPlace[] = {5, 8, 6, 4, 7, 1, 2, 3};
    for (size_t colour = 0; colour < 8; ++colour) {
        SCOPED_TRACE(kColours[colour]);
        EXPECT_FLOAT_EQ(at(bridge->pieces()[colour]).x, 100.0f * startingPlace[colour]);
        EXPECT_FLOAT_EQ(at(bridge->pieces()[colour]).y, 100.0f);
        EXPECT_EQ(bridge->occupant(bridge->pieces()[colour]), nullptr);
    }
    bridge->stop();
}

TEST_F(BridgeTest, ADropCountsOnlyStrictlyInsideTheRadius) {
    struct Case {
        float dx, dy;
        bool settles;
    };
    const Case cases[] = {
        {95.9f, 0.0f, true}, {96.0f, 0.0f, false}, {0.0f, -95.9f, true}, {60.0f, 76.8f, false},  // 96 on a slant
        {57.0f, 76.0f, true},  // 95
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        cMinigameL23Bridge* bridge = openBridge();
        ASSERT_NE(bridge, nullptr);
        cGameObject* red = bridge->pieces()[0];
        const cVec3 target = at(bridge->targets()[0]);
        minigametest::press(replay, at(red).x, at(red).y);
        minigametest::moveTo(replay, target.x + c.dx, target.y + c.dy);
        EXPECT_FLOAT_EQ(at(red).z, cMinigameL23Bridge::kRaisedDepth);
        minigametest::release(replay);
        EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kGliding);
        replay.frames(30);
        EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kWaiting);
        const cVec3 end = at(red);
        if (c.settles) {
            EXPECT_EQ(bridge->occupant(bridge->targets()[0]), red);
            EXPECT_FLOAT_EQ(end.x, target.x);
            EXPECT_FLOAT_EQ(end.y, target.y);
        } else {
            EXPECT_EQ(bridge->occupant(bridge->targets()[0]), nullptr);
            EXPECT_FLOAT_EQ(end.x, 500.0f);  // back on place_5
            EXPECT_FLOAT_EQ(end.y, 100.0f);
        }
        EXPECT_FLOAT_EQ(end.z, 50.0f);
        bridge->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
    }
}

TEST_F(BridgeTest, SwapAndReturnRules) {
    cMinigameL23Bridge* bridge = openBridge();
    ASSERT_NE(bridge, nullptr);
    cGameObject* red = bridge->pieces()[0];
    cGameObject* yellow = bridge->pieces()[1];
    cGameObject* white = bridge->pieces()[2];
    cGameObject* redPlace = bridge->targets()[0];
    cGameObject* yellowPlace = bridge->targets()[1];
    const cVec3 whiteStart = at(white);

    // Red onto the yellow target, yellow onto the red target: both settle.
    dragPiece(bridge, 0, at(yellowPlace).x, at(yellowPlace).y);
    dragPiece(bridge, 1, at(redPlace).x + 10.0f, at(redPlace).y);
    EXPECT_EQ(bridge->occupant(yellowPlace), red);
    EXPECT_EQ(bridge->occupant(redPlace), yellow);

    // A piece from its starting place cannot take an occupied target: it glides back.
    dragPiece(bridge, 2, at(redPlace).x, at(redPlace).y);
    EXPECT_EQ(bridge->occupant(redPlace), yellow);
    EXPECT_FLOAT_EQ(at(white).x, whiteStart.x);
    EXPECT_FLOAT_EQ(at(white).y, whiteStart.y);

    // A piece from a target onto an occupied target: the two swap, both gliding.
    const cVec3 from = at(red);
    minigametest::drag(replay, from.x, from.y, at(redPlace).x, at(redPlace).y);
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kGliding);
    replay.frames(11);  // with the release frame, 0.2 s of glide: both are halfway
    EXPECT_NEAR(at(yellow).x, (at(redPlace).x + at(yellowPlace).x) / 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(at(yellow).z, cMinigameL23Bridge::kRaisedDepth);
    replay.frames(18);
    EXPECT_EQ(bridge->occupant(redPlace), red);
    EXPECT_EQ(bridge->occupant(yellowPlace), yellow);
    EXPECT_FALSE(bridge->isCompleted());

    // A piece from a target dropped away from every target returns to its starting place, and its
    // target becomes free.
    dragPiece(bridge, 1, 900.0f, 300.0f);
    EXPECT_EQ(bridge->occupant(yellowPlace), nullptr);
    EXPECT_FLOAT_EQ(at(yellow).x, 800.0f);  // place_8
    EXPECT_FLOAT_EQ(at(yellow).y, 100.0f);
    bridge->stop();
}

// A fast drag through the platform's input: the pointer comes from afar and the button goes down on
// the piece before the frame that reads them; the piece is picked there and stays under the pointer
// (where it was pressed on it) through the moves that follow, several a frame, and settles on the
// target it was let go over, also when the release comes with the last moves.
TEST_F(BridgeTest, APressInTheFrameThePointerArrivesPicksThePiece) {
    for (const bool releaseWithLastMoves : {false, true}) {
        SCOPED_TRACE(releaseWithLastMoves ? "released with the last moves" : "released a frame after");
        cMinigameL23Bridge* bridge = openBridge();
        ASSERT_NE(bridge, nullptr);
        replay.followInputPointer();
        cGameObject* red = bridge->pieces()[0];
        cGameObject* redPlace = bridge->targets()[0];
        ASSERT_FLOAT_EQ(at(red).x, 500.0f);
        ASSERT_FLOAT_EQ(at(red).y, 100.0f);
        minigametest::events::moveTo(900, 400);
        replay.frames(2);

        // Four moves onto the piece, 10 right of and 10 below its centre, and the press, in one frame.
        for (const auto& [x, y] : {std::pair{800, 330}, std::pair{700, 250}, std::pair{600, 170}, std::pair{510, 90}})
            minigametest::events::moveTo(x, y);
        minigametest::events::pressAt(510, 90);
        replay.frame();
        EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kDragging);
        EXPECT_FLOAT_EQ(at(red).x, 500.0f);  // picked where it lay
        EXPECT_FLOAT_EQ(at(red).y, 100.0f);
        EXPECT_FLOAT_EQ(at(red).z, cMinigameL23Bridge::kRaisedDepth);

        // To the red target in two frames of four moves each.
        minigametest::events::sweep(replay, 510, 90, 110, 490, 2, 4, releaseWithLastMoves);
        if (!releaseWithLastMoves) {
            EXPECT_FLOAT_EQ(at(red).x, 100.0f);  // under the pointer as it was pressed
            EXPECT_FLOAT_EQ(at(red).y, 500.0f);
            minigametest::events::releaseAt(110, 490);
            replay.frame();
        }
        EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kGliding);
        replay.frames(30);
        EXPECT_EQ(bridge->occupant(redPlace), red);
        EXPECT_FLOAT_EQ(at(red).x, 100.0f);
        EXPECT_FLOAT_EQ(at(red).y, 500.0f);
        bridge->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 120));
    }
}

TEST_F(BridgeTest, EveryColourOnItsTargetSolvesAfterTheLastGlide) {
    cMinigameL23Bridge* bridge = openBridge();
    ASSERT_NE(bridge, nullptr);
    for (size_t colour = 0; colour + 1 < 8; ++colour) solveColour(bridge, colour);
    EXPECT_FALSE(bridge->isCompleted());
    const cVec3 from = at(bridge->pieces()[7]);
    const cVec3 target = at(bridge->targets()[7]);
    minigametest::drag(replay, from.x, from.y, target.x, target.y);
    replay.frames(10);  // still gliding: no check yet
    EXPECT_FALSE(bridge->isCompleted());
    // Clicks while a piece glides are ignored.
    replay.click(from.x, from.y);
    replay.frames(20);
    EXPECT_TRUE(bridge->isCompleted());
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kSolved);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(BridgeTest, TheHintHoldsInputBackUntilItEnds) {
    cMinigameL23Bridge* bridge = openBridge();
    ASSERT_NE(bridge, nullptr);
    cGameObject* hint = bridge->findByMarker(std::string("hint"));
    ASSERT_NE(hint, nullptr);
    hint->fireEvent(NameId("on_click"));
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kHint);
    const cVec3 red = at(bridge->pieces()[0]);
    minigametest::press(replay, red.x, red.y);
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kHint);
    minigametest::release(replay);
    ASSERT_TRUE(replay.until([&] { return bridge->gameState() == cMinigameL23Bridge::kWaiting; }, 60));
    // Outside the waiting state the button does nothing.
    minigametest::press(replay, red.x, red.y);
    hint->fireEvent(NameId("on_click"));
    EXPECT_EQ(bridge->gameState(), cMinigameL23Bridge::kDragging);
    minigametest::release(replay);
    bridge->stop();
}

TEST_F(BridgeTest, AScenePartShortIsLoggedAtStartAndCanOnlyBeSkipped) {
    for (const char* key : {"mgame_l23_no_gray", "mgame_l23_no_blue_place", "mgame_l23_seven_places", "mgame_l23_no_light"}) {
        SCOPED_TRACE(key);
        resetEvents();
        LogCapture log;
        cMinigameL23Bridge* bridge = openBridge(key);
        ASSERT_NE(bridge, nullptr);
        EXPECT_TRUE(bridge->isBroken());
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        replay.click(500.0f, 100.0f);
        replay.frames(30);
        EXPECT_FALSE(bridge->isCompleted());
        bridge->skip();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    }
}
