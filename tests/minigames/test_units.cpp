// The units-and-links minigame played through the input replay: moves along the first free link,
// the lights, the solved rule with its empty spare places, and boards whose units stand off the
// places or are places themselves.
#include <string>

#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL08Units.h"
#include "support/LogCapture.h"

using minigametest::MinigameFixture;

namespace {

// Three places in a row 200 apart, three units and a shelf that is no place. Every unit knows every
// link animation and its two lights.
std::string unitsScene() {
    std::string animations;
    for (const char* name : {"m13", "m21", "m32", "m12", "light_on", "light_off"})
        animations += std::string("<animation name=\"") + name + "\" speed=\"0.1\"/>";
    std::string xml = "<s>";
    for (int number = 1; number <= 3; ++number)
        xml += "<object name=\"place_" + std::to_string(number) + "\" local=\"1 0 0 0 1 0 0 0 1 " +
               std::to_string(number * 200) + " 300 0\"/>";
    for (const char* unit : {"a", "b", "c"})
        xml += std::string("<window_test_anim name=\"") + unit + "\">" + animations + "</window_test_anim>";
    return xml + "<object name=\"shelf\"/></s>";
}

// Each board in a section of its own, opened under that key.
const char* const kBoards = R"([cycle]
link_1 = place_1, place_3, m13
link_2 = place_2 ,place_1, m21
link_3 = place_3, place_2, m32
link_4 = place_1, place_3
unit_1 = place_1, a, place_2
unit_2 = place_2, b, place_1
[spare_empty]
link_1 = place_2, place_1, m21
unit_1 = place_1, a, place_2
[spare_taken : spare_empty]
unit_2 = shelf, c, place_3
[home]
link_1 = place_1, place_3, m13
link_2 = place_3, place_1, m31x
link_3 = place_3, place_1, m12
unit_1 = place_1, a, place_1
[unit_off]
link_1 = place_1, place_2, m12
unit_1 = place_2, a, shelf
unit_2 = place_1, b, place_1
[link_off]
link_1 = place_1, shelf, m12
unit_1 = place_2, a, place_1
[no_units]
link_1 = place_1, place_2, m12
[shared_start]
link_1 = place_1, place_2, m12
unit_1 = place_1, a, place_3
unit_2 = place_2, b, place_3
[twice]
link_1 = place_1, place_2, m12
unit_1 = place_1, a, place_3
unit_2 = place_2, a, place_1
[fork]
link_1 = place_1, place_3, m13
link_2 = place_1, place_2, m12
unit_1 = place_2, a, place_1
[unit_is_place]
link_1 = place_1, place_2, m12
unit_1 = place_2, place_2, place_1
[own_parent]
unit_1 = place_1, place_1, place_1
)";

class UnitsTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        write("game_pack/minigames.ini", kBoards);
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        const auto keys = {"cycle",    "spare_empty",  "spare_taken", "home", "unit_off",      "link_off",
                           "no_units", "shared_start", "twice",       "fork", "unit_is_place", "own_parent"};
        for (const char* key : keys) m_scenes.add(key, unitsScene());
        registerMinigame<cMinigameL08Units>(keys);
    }
    // Opens the board, shown and with clickable units.
    cMinigameL08Units* open(const char* key) {
        return openShown<cMinigameL08Units>(key, [](cMinigameL08Units* units) {
            for (cGameObject* unit : units->units()) setHitBox(unit, 40.0f, 40.0f);
        });
    }
    void close(cMinigameL08Units* units) {
        units->stop();
        EXPECT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
    // Clicks the place's spot and lets the move end.
    void clickPlace(int number) {
        replay.click(200.0f * number, 300.0f);
        replay.frames(12);
    }
    // The place the unit stands under.
    static cGameObject* unitNamed(cMinigameL08Units* units, const char* unit) {
        for (cGameObject* object : units->units())
            if (object->name() == NameId(unit)) return object;
        return nullptr;
    }
    static std::string where(cMinigameL08Units* units, const char* unit) {
        cGameObject* object = unitNamed(units, unit);
        if (!object) return "?";
        return object->parent() == units ? "board" : object->parent()->name().toString();
    }
    static int plays(cGameObject* unit, const char* animation) {
        auto& counts = static_cast<windowtest::cAnimatedObject*>(unit)->controller.plays;
        auto found = counts.find(animation);
        return found == counts.end() ? 0 : found->second;
    }
};

}  // namespace

TEST_F(UnitsTest, UnitsTakeTheFirstFreeLinkAndTheBoardIsSolvedWhenEveryoneIsHome) {
    // b starts on a's home, a on b's; place_3 is nobody's home.
    cMinigameL08Units* units = open("cycle");
    ASSERT_NE(units, nullptr);
    ASSERT_FALSE(units->isBroken());
    cGameObject* a = unitNamed(units, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(where(units, "a"), "place_2");
    EXPECT_EQ(where(units, "b"), "place_1");
    // The entry with two items is skipped: place_1 keeps its one link.
    EXPECT_EQ(units->places().at(units->findChild(std::string("place_1"))).links.size(), 1u);

    struct Step {
        int clicked;
        const char* a;
        const char* b;
        bool solved;
    };
    const Step steps[] = {
        {2, "place_2", "place_1", false},  // a's only link leads to b's place: nothing moves
        {1, "place_2", "place_3", false},  // b to the spare place
        {2, "place_1", "place_3", false},  // a home, but b stands on nobody's home
        {3, "place_1", "place_2", true},   // b home, the spare place empty
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clicked);
        EXPECT_FALSE(units->isCompleted());
        clickPlace(step.clicked);
        EXPECT_EQ(where(units, "a"), step.a);
        EXPECT_EQ(where(units, "b"), step.b);
        EXPECT_EQ(units->isCompleted(), step.solved);
    }
    // a lit up once, at the end of its move home, and b's later arrival did not restart it.
    EXPECT_EQ(plays(a, "light_on"), 1);
    // A moved unit sits at its new place's origin.
    EXPECT_FLOAT_EQ(a->transform().world().row3().x, 200.0f);
    close(units);
}

TEST_F(UnitsTest, AUnitOnNobodysHomeKeepsTheBoardUnsolved) {
    // The same board, once with a spare unit c on place_3, whose home (the shelf) is no place.
    struct Case {
        const char* key;
        bool solved;
    };
    for (const Case& c : {Case{"spare_empty", true}, Case{"spare_taken", false}}) {
        SCOPED_TRACE(c.key);
        cMinigameL08Units* units = open(c.key);
        ASSERT_NE(units, nullptr);
        clickPlace(2);
        EXPECT_EQ(where(units, "a"), "place_1");
        EXPECT_EQ(units->isCompleted(), c.solved);
        if (!c.solved) {
            EXPECT_EQ(units->moveState(), cMinigameL08Units::kWaiting);
        }
        close(units);
    }
}

TEST_F(UnitsTest, OfTwoFreeLinkedPlacesTheFirstLinkEntryIsTaken) {
    cMinigameL08Units* units = open("fork");
    ASSERT_NE(units, nullptr);
    clickPlace(1);
    EXPECT_EQ(where(units, "a"), "place_3");
    EXPECT_FALSE(units->isCompleted());
    close(units);
}

TEST_F(UnitsTest, LeavingHomeTurnsTheLightOffAtOnceAndABoardStartingSolvedWaitsForAMove) {
    cMinigameL08Units* units = open("home");
    ASSERT_NE(units, nullptr);
    cGameObject* a = unitNamed(units, "a");
    ASSERT_NE(a, nullptr);
    replay.frames(20);
    EXPECT_FALSE(units->isCompleted());  // never tested before a move
    const int offBefore = plays(a, "light_off");
    replay.pointAt(200.0f, 300.0f);
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    replay.frame();
    EXPECT_EQ(plays(a, "light_off"), offBefore + 1);
    EXPECT_EQ(units->moveState(), cMinigameL08Units::kMoving);
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    replay.frames(12);
    EXPECT_EQ(where(units, "a"), "place_3");
    EXPECT_EQ(plays(a, "light_on"), 0);
    // Back home along the later entry for the same pair, whose animation replaced the first's.
    const int carried = plays(a, "m12");
    clickPlace(3);
    EXPECT_EQ(where(units, "a"), "place_1");
    EXPECT_GT(plays(a, "m12"), carried);
    EXPECT_EQ(plays(a, "light_on"), 1);
    EXPECT_TRUE(units->isCompleted());
    close(units);
}

TEST_F(UnitsTest, AUnitOrLinkOffItsOwnPlaceIsLoggedAndTheBoardCanOnlyBeSkipped) {
    // A place named as a unit would be carried under a place (its own, even) and a click on it
    // would never end.
    for (const char* key :
         {"unit_off", "link_off", "no_units", "shared_start", "twice", "unit_is_place", "own_parent"}) {
        SCOPED_TRACE(key);
        LogCapture log;
        cMinigameL08Units* units = open(key);
        ASSERT_NE(units, nullptr);
        EXPECT_TRUE(units->isBroken());
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        for (int number = 1; number <= 3; ++number) clickPlace(number);
        EXPECT_EQ(units->moveState(), cMinigameL08Units::kWaiting);
        EXPECT_FALSE(units->isCompleted());
        units->skip();
        EXPECT_TRUE(units->isCompleted());
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    }
}
