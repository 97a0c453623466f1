// The objective swap minigame through the input replay: objects assigned to places by their pick
// boxes, the selection and its lights, swaps with neighbours only, the check of the wanted objects,
// places left without an object (played; one that wants nothing is solved while it stays empty),
// and a scene without places.
#include <string>
#include <vector>

#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL22Objective.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// Four places down a column at x = 200 (y = 600, 500, 400, 300), each wanting the object of its own
// number (the last wants none when lastWants is false); the objects lie on the places in the order
// given, object "k" on place order[k-1], shifted by (dx, dy) for the first. The first place, and the
// object on it, may stand at another x.
std::string objectiveScene(const std::vector<int>& order, bool lastWants = true, float dx = 0.0f, float dy = 0.0f,
                           float firstPlaceX = 200.0f) {
    std::string xml = "<s>";
    for (int place = 1; place <= 4; ++place) {
        xml += "<window_test_anim name=\"place_" + std::to_string(place) + "\"";
        if (place < 4 || lastWants) xml += " objective=\"" + std::to_string(place) + "\"";
        xml += " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(place == 1 ? firstPlaceX : 200.0f) + " " +
               std::to_string(700 - 100 * place) +
               " 50\"><animation name=\"move_up\" speed=\"0.3\"/><animation name=\"move_down\" speed=\"0.3\"/>"
               "</window_test_anim>";
    }
    for (size_t index = 0; index < order.size(); ++index) {
        const float x = (order[index] == 1 ? firstPlaceX : 200.0f) + (index == 0 ? dx : 0.0f);
        const float y = 700.0f - 100.0f * static_cast<float>(order[index]) + (index == 0 ? dy : 0.0f);
        xml += "<window_test_anim name=\"" + std::to_string(index + 1) + "\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) +
               " " + std::to_string(y) + " 40\">";
        for (const char* anim : {"green_on", "green_off", "yellow_on", "yellow_off"})
            xml += std::string("<animation name=\"") + anim + "\" speed=\"0.1\"/>";
        xml += "</window_test_anim>";
    }
    return xml + "</s>";
}

cVec3 at(const cGameObject* object) { return object->transform().world().row3(); }

int plays(const cGameObject* object, const char* anim) {
    auto* animated = const_cast<windowtest::cAnimatedObject*>(static_cast<const windowtest::cAnimatedObject*>(object));
    return animated->controller.plays[anim];
}

class ObjectiveTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        // Objects 1 and 2 change places to solve it.
        m_scenes.add("mgame_l22", objectiveScene({2, 1, 3, 4}));
        m_scenes.add("mgame_l22_free_last", objectiveScene({1, 2, 3, 4}, false));
        m_scenes.add("mgame_l22_near", objectiveScene({2, 1, 3, 4}, true, 10.9f, -10.0f));
        m_scenes.add("mgame_l22_far_x", objectiveScene({2, 1, 3, 4}, true, 11.0f, 0.0f));
        m_scenes.add("mgame_l22_far_y", objectiveScene({2, 1, 3, 4}, true, 0.0f, -11.0f));
        m_scenes.add("mgame_l22_three", objectiveScene({1, 2, 3}));
        m_scenes.add("mgame_l22_none", "<s><object name=\"1\"/></s>");
        m_scenes.add("mgame_l22_far_place", objectiveScene({2, 1, 3, 4}, true, 0.0f, 0.0f, 3e9f));
        m_scenes.add("mgame_l22_far_left", objectiveScene({2, 1, 3, 4}, true, 0.0f, 0.0f, -3e9f));
        m_scenes.add("mgame_l22_far_object", objectiveScene({2, 1, 3, 4}, true, 3e9f, 0.0f));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        registerMinigame<cMinigameL22Objective>({"mgame_l22_free_last", "mgame_l22_near", "mgame_l22_far_x",
                                                 "mgame_l22_far_y", "mgame_l22_three", "mgame_l22_none", "mgame_l22_far_place",
                                                 "mgame_l22_far_left", "mgame_l22_far_object"});
    }
    cMinigameL22Objective* openObjective(const char* key = "mgame_l22") {
        auto* objective = openShown<cMinigameL22Objective>(
            key, [](cMinigameL22Objective* shown) { setChildHitBoxes(shown, 30.0f); });
        if (!objective) return nullptr;
        replay.frame();  // the starting step puts the objects on their places
        return objective;
    }
    // A click on the object standing on place number n (1 is the top).
    void clickPlace(int n) { replay.click(200.0f, 700.0f - 100.0f * static_cast<float>(n)); }
    cGameObject* object(cMinigameL22Objective* objective, int number) {
        return objective->findChild(std::to_string(number));
    }
};

}  // namespace

TEST_F(ObjectiveTest, ObjectsBelongToThePlaceWithinTenUnitsAfterTruncation) {
    // The objects on the first two places (0: none); a place left without an object is played.
    struct Case {
        const char* key;
        int first, second;
        float firstX;  // where the first place is
    };
    const Case cases[] = {
        {"mgame_l22", 2, 1, 200.0f},
        {"mgame_l22_near", 2, 1, 200.0f},   // (10.9, -10) truncates to (10, -10)
        {"mgame_l22_far_x", 2, 0, 200.0f},  // 11 away: object 1 belongs to no place
        {"mgame_l22_far_y", 2, 0, 200.0f},
        {"mgame_l22_three", 1, 2, 200.0f},  // the fourth place stays empty
        // Beyond the int range a position counts as the int bound: an object there belongs to a
        // place there, and to none of the places in the int range.
        {"mgame_l22_far_place", 2, 1, 3e9f},
        {"mgame_l22_far_left", 2, 1, -3e9f},
        {"mgame_l22_far_object", 2, 0, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        cMinigameL22Objective* objective = openObjective(c.key);
        ASSERT_NE(objective, nullptr);
        EXPECT_FALSE(objective->isBroken());
        EXPECT_FALSE(log.contains(std::string("Minigame ") + c.key + ":"));
        ASSERT_EQ(objective->slots().size(), 4u);
        EXPECT_EQ(objective->slots()[0].current, object(objective, c.first));
        EXPECT_EQ(objective->slots()[1].current, c.second ? object(objective, c.second) : nullptr);
        // Put on the place's rest position by the starting step.
        EXPECT_FLOAT_EQ(at(object(objective, c.first)).x, c.firstX);
        EXPECT_FLOAT_EQ(at(object(objective, c.first)).y, 600.0f);
        objective->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}

TEST_F(ObjectiveTest, ABoardWithoutPlacesIsLoggedAndCanOnlyBeSkipped) {
    LogCapture log;
    cMinigameL22Objective* objective = openObjective("mgame_l22_none");
    ASSERT_NE(objective, nullptr);
    EXPECT_TRUE(objective->isBroken());
    EXPECT_TRUE(log.contains("has no \"place_1\""));
    clickPlace(3);
    clickPlace(4);
    replay.frames(30);
    EXPECT_FALSE(objective->isCompleted());
    objective->skip();
    EXPECT_TRUE(objective->isCompleted());
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
}

TEST_F(ObjectiveTest, AnEmptyPlaceThatWantsNothingIsSolvedWhileItStaysEmpty) {
    // Three objects on the first three places; the fourth wants object "4", which does not exist.
    cMinigameL22Objective* objective = openObjective("mgame_l22_three");
    ASSERT_NE(objective, nullptr);
    ASSERT_EQ(objective->slots().size(), 4u);
    EXPECT_EQ(objective->slots()[3].current, nullptr);
    EXPECT_EQ(objective->slots()[3].wanted, nullptr);
    // The third object lights only its neighbour above; the empty place below takes no click.
    clickPlace(3);
    EXPECT_EQ(objective->selectedIndex(), 2);
    EXPECT_EQ(plays(object(objective, 2), "yellow_on"), 1);
    clickPlace(4);
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kSelected) << "the selection stays";
    clickPlace(3);  // cancelled
    ASSERT_EQ(objective->gameState(), cMinigameL22Objective::kWaiting);
    // A swap away and back: solved, with nothing on the place that wants nothing.
    clickPlace(1);
    clickPlace(2);
    ASSERT_TRUE(replay.until([&] { return objective->gameState() == cMinigameL22Objective::kWaiting; }, 60));
    EXPECT_FALSE(objective->isCompleted());
    clickPlace(1);
    clickPlace(2);
    ASSERT_TRUE(replay.until([&] { return objective->isCompleted(); }, 60));
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(ObjectiveTest, ASelectionLightsItsObjectAndTheNeighboursThatExist) {
    struct Case {
        int place;
        std::vector<int> yellow;  // objects lit as neighbours
    };
    // Object k stands on place order: 2, 1, 3, 4 from the top.
    const Case cases[] = {{1, {1}}, {2, {2, 3}}, {4, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        cMinigameL22Objective* objective = openObjective();
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kWaiting);
        clickPlace(c.place);
        EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kSelected);
        EXPECT_EQ(objective->selectedIndex(), c.place - 1);
        cGameObject* selected = objective->slots()[static_cast<size_t>(c.place - 1)].current;
        EXPECT_EQ(plays(selected, "green_on"), 1);
        int lit = 0;
        for (int number = 1; number <= 4; ++number) lit += plays(object(objective, number), "yellow_on");
        EXPECT_EQ(lit, static_cast<int>(c.yellow.size()));
        for (int number : c.yellow) EXPECT_EQ(plays(object(objective, number), "yellow_on"), 1) << number;
        objective->stop();
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}

TEST_F(ObjectiveTest, OnlyANeighbourSwapsAndOtherClicksCancelOrKeepTheSelection) {
    cMinigameL22Objective* objective = openObjective();
    ASSERT_NE(objective, nullptr);
    clickPlace(2);
    replay.click(600.0f, 600.0f);  // empty space: still selected, no lights off
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kSelected);
    EXPECT_EQ(plays(object(objective, 1), "green_off"), 0);

    clickPlace(2);  // the selected one again: cancelled, lights off, nothing moves
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kWaiting);
    EXPECT_EQ(plays(object(objective, 1), "green_off"), 1);
    EXPECT_EQ(plays(object(objective, 2), "yellow_off"), 1);
    EXPECT_EQ(plays(object(objective, 3), "yellow_off"), 1);

    clickPlace(1);
    clickPlace(3);  // not a neighbour of place 1: cancelled
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kWaiting);
    EXPECT_EQ(objective->slots()[0].current, object(objective, 2));
    EXPECT_EQ(objective->slots()[2].current, object(objective, 3));

    // Place 3 swaps with place 4 below it: not solved, back to waiting.
    clickPlace(3);
    clickPlace(4);
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kSwapping);
    ASSERT_TRUE(replay.until([&] { return objective->gameState() == cMinigameL22Objective::kWaiting; }, 60));
    EXPECT_EQ(objective->slots()[2].current, object(objective, 4));
    EXPECT_EQ(objective->slots()[3].current, object(objective, 3));
    EXPECT_FLOAT_EQ(at(object(objective, 4)).y, 400.0f);
    EXPECT_FLOAT_EQ(at(object(objective, 3)).y, 300.0f);
    EXPECT_FALSE(objective->isCompleted());
    objective->stop();
}

TEST_F(ObjectiveTest, EveryPlaceHoldingItsWantedObjectSolves) {
    cMinigameL22Objective* objective = openObjective();
    ASSERT_NE(objective, nullptr);
    clickPlace(2);
    clickPlace(1);  // the neighbour above: objects 1 and 2 change places
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kSwapping);
    replay.click(200.0f, 300.0f);  // ignored while the places move
    ASSERT_TRUE(replay.until([&] { return objective->isCompleted(); }, 60));
    EXPECT_EQ(objective->gameState(), cMinigameL22Objective::kBuilt);
    EXPECT_EQ(objective->slots()[0].current, object(objective, 1));
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(ObjectiveTest, APlaceThatWantsNothingIsNeverSatisfiedByAnObject) {
    cMinigameL22Objective* objective = openObjective("mgame_l22_free_last");
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->slots()[3].wanted, nullptr);
    // Every object is already on its own number; a swap there and back leaves the last place held.
    clickPlace(1);
    clickPlace(2);
    ASSERT_TRUE(replay.until([&] { return objective->gameState() == cMinigameL22Objective::kWaiting; }, 60));
    clickPlace(1);
    clickPlace(2);
    ASSERT_TRUE(replay.until([&] { return objective->gameState() == cMinigameL22Objective::kWaiting; }, 60));
    EXPECT_EQ(objective->slots()[0].current, object(objective, 1));
    EXPECT_FALSE(objective->isCompleted());
    objective->stop();
}
