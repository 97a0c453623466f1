// The traverse minigame played through the input replay: the gesture that picks a link by its
// corridor and nearness, the drag, commit and bounce, the slide back on an early release, quick
// flicks of a few frames with many pointer moves each (through the platform's input), a link of no
// length, and boards that would lead a unit to a place without a position.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "minigames/MinigameDrag.h"
#include "minigames/cMinigameL28Traverse.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// A centre place with a right and an upper neighbour, a place on the very spot of the centre, and
// two units.
const char* const kScene = R"(<s>
    <object name="p_c" local="1 0 0 0 1 0 0 0 1 300 300 0"/>
    <object name="p_r" local="1 0 0 0 1 0 0 0 1 500 300 0"/>
    <object name="p_u" local="1 0 0 0 1 0 0 0 1 300 500 0"/>
    <object name="p_same" local="1 0 0 0 1 0 0 0 1 300 300 0"/>
    <object name="u1"/>
    <object name="u2"/>
</s>)";

// Each board in a section of its own, opened under that key.
const char* const kBoards = R"([cross]
link_1 = p_c, p_r, p_u, nowhere
link_2 = p_r, p_c
link_3 = p_u, p_c
link_4 = p_c
unit_1 = u1, p_c, p_r
unit_2 = u2, p_u, p_u
[tee]
link_1 = p_c, p_r, p_u
link_2 = p_r, p_c
link_3 = p_u, p_c
unit_1 = u1, p_c, p_r
[same]
traverse_time = 0.25
link_1 = p_c, p_same
link_2 = p_same, p_c
unit_1 = u1, p_c, p_same
[dangling]
link_1 = p_c, p_r
unit_1 = u1, p_c, p_r
[start_off]
link_1 = p_c, p_r
link_2 = p_r, p_c
unit_1 = u1, p_u, p_r
[no_units]
link_1 = p_c, p_r
[shared_start]
link_1 = p_c, p_r
link_2 = p_r, p_c
unit_1 = u1, p_c, p_r
unit_2 = u2, p_c, p_c
[twice]
link_1 = p_c, p_r
link_2 = p_r, p_c
unit_1 = u1, p_c, p_r
unit_2 = u1, p_r, p_c
)";

class TraverseTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        write("game_pack/minigames.ini", kBoards);
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        const auto keys = {"cross", "tee", "same", "dangling", "start_off", "no_units", "shared_start", "twice"};
        for (const char* key : keys) m_scenes.add(key, kScene);
        registerMinigame<cMinigameL28Traverse>(keys);
    }
    // Opens the board, shown and with grabbable units.
    cMinigameL28Traverse* open(const char* key) {
        return openShown<cMinigameL28Traverse>(key, [](cMinigameL28Traverse* traverse) {
            for (const char* unit : {"u1", "u2"}) setHitBox(traverse->findChild(std::string(unit)), 40.0f, 40.0f);
        });
    }
    void close(cMinigameL28Traverse* traverse) {
        traverse->stop();
        EXPECT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
    // The button goes down at the first point and the pointer moves through the others, a frame each.
    void press(std::initializer_list<std::pair<float, float>> points) {
        bool first = true;
        for (const auto& [x, y] : points) {
            replay.pointAt(x, y);
            if (first) inputtest::sendButton(SDL_BUTTON_LEFT, true);
            first = false;
            replay.frame();
        }
    }
    void release() {
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        replay.frame();
    }
    // Frames until the board takes a grab again.
    void settle(cMinigameL28Traverse* traverse) {
        EXPECT_TRUE(replay.until([&] {
            return traverse->isCompleted() ||
                   (traverse->moveState() == cMinigameL28Traverse::kHolding && !traverse->heldUnit());
        }, 120));
        replay.frames(1);
    }
    static cVec3 at(cMinigameL28Traverse* traverse, const char* unit) {
        return traverse->findChild(std::string(unit))->transform().world().row3();
    }
    static std::string placeOf(cMinigameL28Traverse* traverse, const char* unit) {
        const cGameObject* place = traverse->unitPlaces().at(traverse->findChild(std::string(unit)));
        return place ? place->name().toString() : "?";
    }
    // The unit's place and where it is drawn: "p_c at 300,300".
    static std::string standing(cMinigameL28Traverse* traverse, const char* unit) {
        const cVec3 position = at(traverse, unit);
        char text[64];
        std::snprintf(text, sizeof text, " at %g,%g", position.x, position.y);
        return placeOf(traverse, unit) + text;
    }
};

}  // namespace

TEST_F(TraverseTest, AGestureBeyondItsThresholdChoosesTheNearestLinkWhoseCorridorHoldsThePointer) {
    cMinigameL28Traverse* traverse = open("cross");
    ASSERT_NE(traverse, nullptr);
    ASSERT_FALSE(traverse->isBroken());
    EXPECT_FLOAT_EQ(traverse->gestureDist(), 16.0f);  // the defaults, the section has none
    EXPECT_FLOAT_EQ(traverse->traverseDist(), 0.5f);
    EXPECT_FLOAT_EQ(traverse->traverseTime(), 0.5f);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 300.0f);  // start put it on its place
    EXPECT_FLOAT_EQ(at(traverse, "u2").y, 500.0f);

    struct Case {
        float x, y;
        const char* chosen;  // the linked place, or null for none
    };
    const Case cases[] = {
        {310.0f, 305.0f, nullptr},  // within the threshold
        {320.0f, 305.0f, "p_r"},    // both corridors hold it, the right line is nearer
        {305.0f, 325.0f, "p_u"},    // the upper line is nearer
        {290.0f, 280.0f, nullptr},  // beyond the threshold but outside both corridors
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        press({{300.0f, 300.0f}, {c.x, c.y}});
        EXPECT_NE(traverse->heldUnit(), nullptr);
        if (c.chosen) {
            ASSERT_NE(traverse->link(), nullptr);
            EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kDragging);
            const cVec3 to = traverse->findChild(std::string(c.chosen))->transform().world().row3();
            EXPECT_EQ(traverse->link()->to, to);
        } else {
            EXPECT_EQ(traverse->link(), nullptr);
            EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kHolding);
        }
        release();
        settle(traverse);
        // Nothing was carried far enough: the unit is back on its place and no longer held.
        EXPECT_EQ(traverse->heldUnit(), nullptr);
        EXPECT_EQ(standing(traverse, "u1"), "p_c at 300,300");
    }
    close(traverse);
}

TEST_F(TraverseTest, PastTheTraverseDistanceAUnitBouncesFromATakenPlaceAndCommitsToAFreeOne) {
    cMinigameL28Traverse* traverse = open("cross");
    ASSERT_NE(traverse, nullptr);

    // Up towards u2's place: the gesture's own move counts, and half way is not yet beyond; a little
    // more bounces.
    press({{300.0f, 300.0f}, {300.0f, 320.0f}});
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kDragging);
    EXPECT_NEAR(traverse->progress(), 0.1f, 1e-5f);
    press({{300.0f, 400.0f}});
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kDragging);
    EXPECT_NEAR(traverse->progress(), 0.5f, 1e-5f);
    replay.frames(1);
    EXPECT_FLOAT_EQ(at(traverse, "u1").y, 400.0f);  // drawn half way
    press({{300.0f, 430.0f}});
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kSliding);
    release();
    settle(traverse);
    EXPECT_EQ(placeOf(traverse, "u1"), "p_c");
    EXPECT_FLOAT_EQ(at(traverse, "u1").y, 300.0f);
    EXPECT_FALSE(traverse->isCompleted());

    // A drag that goes back past the link's start leaves its corridor: the unit is held without a
    // link, back on its place; released then, it stays there.
    press({{300.0f, 300.0f}, {320.0f, 300.0f}, {360.0f, 300.0f}, {360.0f, 300.0f}});
    EXPECT_NEAR(traverse->progress(), 0.3f, 1e-5f);
    replay.frames(1);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 360.0f);
    press({{250.0f, 300.0f}});
    EXPECT_EQ(traverse->link(), nullptr);
    EXPECT_NE(traverse->heldUnit(), nullptr);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 300.0f);
    release();
    settle(traverse);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 300.0f);
    EXPECT_FLOAT_EQ(at(traverse, "u1").y, 300.0f);
    EXPECT_EQ(placeOf(traverse, "u1"), "p_c");

    // Right, to the free place: the unit follows the pointer from the gesture on, slides on after
    // the release and the board is solved.
    press({{300.0f, 300.0f}, {320.0f, 300.0f}});
    replay.frames(1);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 320.0f);
    press({{420.0f, 300.0f}});
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kSliding);
    EXPECT_EQ(placeOf(traverse, "u1"), "p_r");
    release();
    settle(traverse);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 500.0f);
    EXPECT_TRUE(traverse->isCompleted());
    close(traverse);
}

TEST_F(TraverseTest, AnEarlyReleaseSlidesTheUnitBackInTheTimeItsProgressGives) {
    cMinigameL28Traverse* traverse = open("cross");
    ASSERT_NE(traverse, nullptr);
    press({{300.0f, 300.0f}, {320.0f, 300.0f}, {360.0f, 300.0f}});  // progress 0.3
    release();
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kSliding);
    // The way back takes progress x (1 - progress) x traverse time: 0.105 s, under 7 frames.
    int frames = 0;
    while (traverse->heldUnit() && frames < 60) {
        replay.frame();
        ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
    EXPECT_FLOAT_EQ(at(traverse, "u1").x, 300.0f);
    close(traverse);
}

// Quick flicks through the platform's input, as a player makes them: the button goes down on the
// unit, eight pointer moves (the last on the place or a little past it) come in one, two or four
// frames, and the button comes up in the frame after or with the last moves. Every flick ends with
// the unit on the free place above; a flick back down ends on the first place.
TEST_F(TraverseTest, AQuickFlickEndsOnTheFreePlaceInHoweverFewFrames) {
    cMinigameL28Traverse* traverse = open("tee");
    ASSERT_NE(traverse, nullptr);
    ASSERT_FALSE(traverse->isBroken());
    replay.followInputPointer();
    struct Case {
        int frames;
        int end;  // how far past the place the last move goes
        bool releaseWithLastMoves;
    };
    const Case cases[] = {{1, 0, false},  {2, 0, false}, {4, 0, false}, {1, 12, false}, {2, 12, false},
                          {4, 12, false}, {1, 0, true},  {2, 12, true}, {4, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.end << " past, release "
                                        << (c.releaseWithLastMoves ? "with the last moves" : "after"));
        const int perFrame = 8 / c.frames;
        minigametest::events::press(replay, 300, 300);
        ASSERT_NE(traverse->heldUnit(), nullptr);
        minigametest::events::sweep(replay, 300, 300, 300, 500 + c.end, c.frames, perFrame, c.releaseWithLastMoves);
        if (!c.releaseWithLastMoves) {
            minigametest::events::releaseAt(300, 500 + c.end);
            replay.frame();
        }
        settle(traverse);
        EXPECT_EQ(standing(traverse, "u1"), "p_u at 300,500");

        // Back down, as quickly.
        minigametest::events::press(replay, 300, 500);
        ASSERT_NE(traverse->heldUnit(), nullptr);
        minigametest::events::sweep(replay, 300, 500, 300, 300 - c.end, c.frames, perFrame, c.releaseWithLastMoves);
        if (!c.releaseWithLastMoves) {
            minigametest::events::releaseAt(300, 300 - c.end);
            replay.frame();
        }
        settle(traverse);
        EXPECT_EQ(standing(traverse, "u1"), "p_c at 300,300");
    }
    EXPECT_FALSE(traverse->isCompleted());
    close(traverse);
}

// A flick towards a taken place that carries the unit past it in a single frame bounces: the unit
// ends on its own place, the other stays on its.
TEST_F(TraverseTest, AOneFrameFlickOntoATakenPlaceEndsBackOnTheSource) {
    cMinigameL28Traverse* traverse = open("cross");
    ASSERT_NE(traverse, nullptr);
    replay.followInputPointer();
    minigametest::events::press(replay, 300, 300);
    minigametest::events::sweep(replay, 300, 300, 300, 540, 1, 6);
    EXPECT_NE(traverse->moveState(), cMinigameL28Traverse::kDragging);
    minigametest::events::releaseAt(300, 540);
    replay.frame();
    settle(traverse);
    EXPECT_EQ(standing(traverse, "u1"), "p_c at 300,300");
    EXPECT_EQ(placeOf(traverse, "u2"), "p_u");
    EXPECT_FLOAT_EQ(at(traverse, "u2").y, 500.0f);
    close(traverse);
}

// A quick drag let go short of the traverse distance: the unit, drawn where the pointer took it,
// slides back and comes to rest on its place.
TEST_F(TraverseTest, AQuickDragReleasedMidWaySlidesBackOntoItsPlace) {
    cMinigameL28Traverse* traverse = open("tee");
    ASSERT_NE(traverse, nullptr);
    replay.followInputPointer();
    minigametest::events::press(replay, 300, 300);
    minigametest::events::sweep(replay, 300, 300, 300, 380, 2, 4);  // 0.4 of the way
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kDragging);
    EXPECT_NEAR(traverse->progress(), 0.4f, 1e-5f);
    replay.frame();
    EXPECT_FLOAT_EQ(at(traverse, "u1").y, 380.0f);
    minigametest::events::releaseAt(300, 380);
    replay.frame();
    EXPECT_EQ(traverse->moveState(), cMinigameL28Traverse::kSliding);
    replay.frame();
    EXPECT_LT(at(traverse, "u1").y, 380.0f);
    EXPECT_GT(at(traverse, "u1").y, 300.0f);
    settle(traverse);
    EXPECT_EQ(standing(traverse, "u1"), "p_c at 300,300");
    close(traverse);
}

TEST_F(TraverseTest, ALinkBetweenTwoPlacesOnOneSpotIsDecidedAtOnce) {
    cMinigameL28Traverse* traverse = open("same");
    ASSERT_NE(traverse, nullptr);
    EXPECT_FLOAT_EQ(traverse->traverseTime(), 0.25f);
    press({{300.0f, 300.0f}, {300.0f, 330.0f}});
    EXPECT_NE(traverse->moveState(), cMinigameL28Traverse::kDragging);
    release();
    settle(traverse);
    EXPECT_EQ(placeOf(traverse, "u1"), "p_same");
    const cVec3 position = at(traverse, "u1");
    EXPECT_FLOAT_EQ(position.x, 300.0f);
    EXPECT_FLOAT_EQ(position.y, 300.0f);
    EXPECT_TRUE(traverse->isCompleted());
    close(traverse);
}

TEST_F(TraverseTest, ABoardWhoseUnitsCannotStandOnTheirOwnPlacesIsLoggedAndCanOnlyBeSkipped) {
    for (const char* key : {"dangling", "start_off", "no_units", "shared_start", "twice"}) {
        SCOPED_TRACE(key);
        LogCapture log;
        cMinigameL28Traverse* traverse = open(key);
        ASSERT_NE(traverse, nullptr);
        EXPECT_TRUE(traverse->isBroken());
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        press({{300.0f, 300.0f}, {320.0f, 300.0f}, {450.0f, 300.0f}});
        release();
        EXPECT_EQ(traverse->heldUnit(), nullptr);
        EXPECT_FALSE(traverse->isCompleted());
        traverse->skip();
        EXPECT_TRUE(traverse->isCompleted());
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}
