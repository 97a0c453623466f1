// The hands-and-heads minigame ("mgame_l29") played with the input replay: the shuffle at start,
// choosing and deselecting pieces, a swap's glide and turn, the hands that close on their own
// pieces, the win, and scenes that lack a hand, a place, a piece or a head.
#include <cmath>

#include "core/Random.h"
#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL29Hands.h"
#include "support/LogCapture.h"
#include "support/WindowTestKit.h"

using minigametest::MinigameFixture;
using Hands = cMinigameL29Hands;

namespace {

// count hands 200 apart along x at y 100, each with a place 50 above it turned by 30 degrees times
// its number about z, naming the piece "piece_N"; the pieces, each with a head, stand apart at y 500.
std::string handsScene(int count, bool heads = true) {
    std::string xml = "<s>";
    for (int i = 1; i <= count; ++i) {
        // 0.5235988 is 30 degrees in radians, so hand 1 has its place turned by 30 and hand 4 by
        // 120. As no two places in a scene share a turn, a head that kept the turn of another
        // place is noticed by expectPiecesOnPlaces.
        const float angle = 0.5235988f * static_cast<float>(i);
        const std::string c = std::to_string(std::cos(angle)), s = std::to_string(std::sin(angle));
        xml += "<window_test_anim name=\"hand_" + std::to_string(i) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
               std::to_string(200 * i) + " 100 0\"><animation name=\"hand_move\" speed=\"0.5\"/>";
        // The first two rows of the matrix, (c, s, 0) and (-s, c, 0), are the turn about z; the
        // last row moves the place 50 along y. Hand 2 stands at (400, 100), so its place is at
        // (400, 150).
        xml += "<object name=\"place\" objective=\"piece_" + std::to_string(i) + "\" local=\"" + c + " " + s + " 0 -" + s +
               " " + c + " 0 0 0 1 0 50 0\"/></window_test_anim>";
    }
    for (int i = 1; i <= count; ++i) {
        xml += "<window_test_anim name=\"piece_" + std::to_string(i) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
               std::to_string(200 * i) + " 500 0\">";
        xml += R"(<animation name="light_on" speed="0.2"/><animation name="light_off" speed="0.2"/>)";
        // Without heads only the last piece lacks one: in a scene of three, hands 1 and 2 are
        // complete and the fault shows up at hand 3.
        if (heads || i < count) xml += "<object name=\"head\"/>";
        xml += "</window_test_anim>";
    }
    return xml + "</s>";
}

cGameObject* createHands(const NameId& name, cGameObject* parent) { return new Hands(name, parent); }

// How often anim was started on the object, 0 if it never was. The lookup goes through count and
// at because operator[] is not available on a const map. The object must come from a
// window_test_anim element, as the cast is unchecked.
int plays(const cGameObject* object, const char* anim) {
    return static_cast<const windowtest::cAnimatedObject*>(object)->controller.plays.count(anim)
               ? static_cast<const windowtest::cAnimatedObject*>(object)->controller.plays.at(anim)
               : 0;
}

class HandsTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_scenes.add("mgame_hands2", handsScene(2));
        m_scenes.add("mgame_hands4", handsScene(4));
        m_scenes.add("mgame_hands_headless", handsScene(3, false));
        std::string lost = handsScene(2), placeless = handsScene(2);
        // The hands are written before the pieces, so the first match is the objective of hand 2's
        // place and not the piece's own name. The piece stays in the scene, but hand 2 now asks
        // for a piece_9 that does not exist.
        lost.replace(lost.find("\"piece_2\""), 9, "\"piece_9\"");
        // The first match belongs to hand 1, which therefore has no child called "place"; hand 2
        // keeps its own.
        placeless.replace(placeless.find("\"place\""), 7, "\"plate\"");
        m_scenes.add("mgame_hands_lost", lost);
        m_scenes.add("mgame_hands_placeless", placeless);
        m_scenes.add("mgame_hands_none", "<s><object name=\"hand\"/></s>");
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        for (const char* key : {"mgame_hands2", "mgame_hands4", "mgame_hands_headless", "mgame_hands_lost",
                                "mgame_hands_placeless", "mgame_hands_none"})
            m_game->minigameCreators()[NameId(key)] = &createHands;
    }
    // Opens the scene and waits until it is shown; null if the current minigame is not a Hands.
    // The heads get a box of 60 by 60 here for the clicks to hit, small enough that boxes on
    // places 200 apart do not overlap. In a broken scene places() is empty and no box is set.
    Hands* open(const char* key) {
        m_game->openMinigame(nullptr, key);
        auto* hands = dynamic_cast<Hands*>(cMinigame::current);
        if (!hands) return nullptr;
        for (const Hands::Place& record : hands->places())
            record.current->head->transform().collision().setLocalBox(cBox({-30, -30, -1}, {30, 30, 1}));
        EXPECT_TRUE(replay.until([&] { return hands->state() == cSceneWindow::kShown; }));
        replay.frame();
        return hands;
    }
    // A click on the piece standing on place index.
    void clickPlace(Hands* hands, size_t index) {
        // The position belongs to the place and not to a piece, so after a swap the same index
        // clicks whichever piece has arrived there.
        const cVec3& at = hands->places()[index].position;
        replay.click(at.x, at.y);
    }
    // The index of the place whose current piece is place index's own piece.
    static size_t holderOf(const Hands* hands, size_t index) {
        for (size_t j = 0; j < hands->places().size(); ++j)
            if (hands->places()[j].current->piece == hands->places()[index].target) return j;
        // If no place holds the piece, the caller ends up clicking the same place twice. That
        // deselects instead of swapping, and the caller's check for a solved place fails.
        return index;
    }
    // The position is checked on the piece but the turn on its head. Local matrices can be
    // compared because hands and pieces are themselves unturned; the loops stop before row 3,
    // which holds the offset.
    void expectPiecesOnPlaces(const Hands* hands) {
        for (const Hands::Place& record : hands->places()) {
            const cVec3 at = record.current->piece->transform().world().row3();
            EXPECT_NEAR(at.x, record.position.x, 1e-3f);
            EXPECT_NEAR(at.y, record.position.y, 1e-3f);
            const cMatrix& head = record.current->head->transform().local();
            const cMatrix& place = record.place->transform().local();
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) EXPECT_NEAR(head[row][col], place[row][col], 1e-4f);
            EXPECT_EQ(head[3][0], 0.0f);
        }
    }
};

}  // namespace

TEST_F(HandsTest, TheShuffleLeavesOnlyTheLastPlacePossiblyWithItsOwnPiece) {
    struct Case {
        const char* key;
        size_t places;
    };
    for (const Case& c : {Case{"mgame_hands2", 2}, Case{"mgame_hands4", 4}}) {
        for (u32 seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << c.key << " seed " << seed);
            // The seed has to be set before open, since the pieces are already shuffled when it
            // returns.
            randomSeed(seed);
            Hands* hands = open(c.key);
            ASSERT_NE(hands, nullptr);
            ASSERT_EQ(hands->places().size(), c.places);
            EXPECT_EQ(hands->gameState(), Hands::kWaitFirst);
            for (size_t i = 0; i + 1 < c.places; ++i) EXPECT_NE(hands->places()[i].current->piece, hands->places()[i].target);
            // With two places the rule for the first also settles the last: if piece 1 is not on
            // place 1 it must be on place 2, so piece 2 is away from home too.
            if (c.places == 2) {
                EXPECT_NE(hands->places()[1].current->piece, hands->places()[1].target);
            }
            // This holds even for a last place that drew its own piece: the shuffle alone marks
            // nothing as solved.
            for (const Hands::Place& record : hands->places()) EXPECT_FALSE(record.solved);
            expectPiecesOnPlaces(hands);
            delete hands;
        }
    }
}

TEST_F(HandsTest, ChoosingTheSamePieceTwiceDeselectsItAndSolvedPiecesCannotBeChosen) {
    randomSeed(3);
    Hands* hands = open("mgame_hands4");
    ASSERT_NE(hands, nullptr);
    const Hands::PiecePair* chosen = hands->places()[0].current;
    clickPlace(hands, 0);
    EXPECT_EQ(hands->gameState(), Hands::kWaitSecond);
    EXPECT_EQ(plays(chosen->piece, "light_on"), 1);
    clickPlace(hands, 0);
    EXPECT_EQ(hands->gameState(), Hands::kWaitFirst);
    EXPECT_EQ(plays(chosen->piece, "light_off"), 1);
    replay.click(5.0f, 5.0f);  // no piece there
    EXPECT_EQ(hands->gameState(), Hands::kWaitFirst);

    // Solve place 0, then neither its piece as first nor as second is taken.
    clickPlace(hands, 0);
    clickPlace(hands, holderOf(hands, 0));
    ASSERT_TRUE(replay.until([&] { return hands->gameState() == Hands::kWaitFirst; }, 300));
    ASSERT_TRUE(hands->places()[0].solved);
    clickPlace(hands, 0);
    EXPECT_EQ(hands->gameState(), Hands::kWaitFirst);
    // The search needs no bound: one swap in a scene of four leaves at least two pieces away from
    // home, so an unsolved place is found.
    size_t other = 1;
    while (hands->places()[other].solved) ++other;
    clickPlace(hands, other);
    ASSERT_EQ(hands->gameState(), Hands::kWaitSecond);
    // A solved piece as second choice also drops the first one: the game is back at kWaitFirst and
    // does not go on waiting for another second piece.
    clickPlace(hands, 0);
    EXPECT_EQ(hands->gameState(), Hands::kWaitFirst);
    EXPECT_TRUE(hands->places()[0].solved);
    hands->stop();
}

TEST_F(HandsTest, ASwapGlidesTurnsClosesBothHandsAndWins) {
    randomSeed(5);
    Hands* hands = open("mgame_hands2");
    ASSERT_NE(hands, nullptr);
    // Kept from before the swap, because current of each place changes with it; afterwards this
    // same pair must be found on place 1.
    const Hands::PiecePair* onFirst = hands->places()[0].current;
    clickPlace(hands, 0);
    clickPlace(hands, 1);
    EXPECT_EQ(hands->gameState(), Hands::kBothChosen);
    ASSERT_TRUE(replay.until([&] { return hands->gameState() == Hands::kGliding; }, 60));
    // Half-way through the glide the piece is between the places.
    replay.frames(20);
    const float midX = onFirst->piece->transform().world().row3().x;
    // The places are at x 200 and 400, so the piece has to be between 210 and 390, clearly away
    // from both ends.
    EXPECT_GT(midX, hands->places()[0].position.x + 10.0f);
    EXPECT_LT(midX, hands->places()[1].position.x - 10.0f);
    ASSERT_TRUE(replay.until([&] { return hands->gameState() == Hands::kClosingHands; }, 120));
    // One swap solved both places: both hands close together and the check waits for both.
    EXPECT_EQ(hands->places()[1].current, onFirst);
    EXPECT_TRUE(hands->places()[0].solved);
    EXPECT_TRUE(hands->places()[1].solved);
    EXPECT_EQ(plays(hands->places()[0].hand, "hand_move"), 1);
    EXPECT_EQ(plays(hands->places()[1].hand, "hand_move"), 1);
    expectPiecesOnPlaces(hands);
    replay.frames(10);
    EXPECT_EQ(hands->gameState(), Hands::kClosingHands);
    EXPECT_FALSE(hands->isCompleted());
    ASSERT_TRUE(replay.until([&] { return hands->isCompleted(); }, 120));
    EXPECT_EQ(hands->gameState(), Hands::kComplete);
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(HandsTest, SwapsOneByOneSolveEveryPlace) {
    randomSeed(11);
    Hands* hands = open("mgame_hands4");
    ASSERT_NE(hands, nullptr);
    int swaps = 0;
    for (size_t i = 0; i < hands->places().size() && swaps < 8; ++i) {
        if (hands->places()[i].solved) continue;
        clickPlace(hands, i);
        // Swapping place i with the holder of its own piece brings that piece home. From the order
        // 2 3 4 1 the swaps give 1 3 4 2, then 1 2 4 3, then 1 2 3 4.
        clickPlace(hands, holderOf(hands, i));
        ++swaps;
        // The last swap leads to completion and not back to kWaitFirst, so either one ends the
        // wait.
        ASSERT_TRUE(replay.until([&] { return hands->gameState() == Hands::kWaitFirst || hands->isCompleted(); }, 300));
        EXPECT_TRUE(hands->places()[i].solved) << "place " << i;
    }
    // Four pieces need three swaps at most, since the third brings the last two home together.
    EXPECT_LE(swaps, 3);
    EXPECT_TRUE(hands->isCompleted());
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(HandsTest, ScenesMissingAHandPlacePieceOrHeadAreLoggedAndCanOnlyBeSkipped) {
    struct Case {
        const char* key;
        const char* why;
    };
    const Case cases[] = {
        {"mgame_hands_headless", "hand_3 has no place, piece or head"},
        {"mgame_hands_lost", "hand_2 has no place, piece or head"},
        {"mgame_hands_placeless", "hand_1 has no place, piece or head"},
        {"mgame_hands_none", "no hand_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        resetEvents();
        // The capture must exist before open, which is when the messages are logged. Being local
        // to the loop, it starts anew for each scene.
        LogCapture log;
        Hands* hands = open(c.key);
        ASSERT_NE(hands, nullptr);
        EXPECT_TRUE(log.contains(c.why));
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        EXPECT_TRUE(hands->isBroken());
        // No partial list is kept: in the headless scene hands 1 and 2 are complete, yet they are
        // not listed either.
        EXPECT_TRUE(hands->places().empty());
        // This is where place 2 stands in the generated scenes, written as numbers because
        // places() is empty here.
        replay.click(400.0f, 150.0f);
        replay.frames(30);
        EXPECT_FALSE(hands->isCompleted());
        hands->skip();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        // Skipping leaves the same events, in the same order, as a game that was played and won.
        EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    }
}
