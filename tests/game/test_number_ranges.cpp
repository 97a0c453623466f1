// Numbers that reach the game beyond their range, from scripts and from a save: counts stop at the
// int limit on every path that adds to them, a script's integer beyond the int range is read
// clamped, a timer's interval stays positive, the hint charge stays within 0 to 1, and the numbers a
// slot holds are bounded where the slot is read.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cStream.h"
#include "game/GameBindings.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"
#include "GamePanelFixture.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Runs probe() of a script made of body and gives its first result as text ("none" without one).
std::string probe(const std::string& body) {
    cMemoryStream source = scenetest::streamOf(body);
    cScriptState script(NameId("range_probe"), source);
    script.call("probe");
    std::string out = "none";
    if (script.getArgCount() >= 1) script.getString(1, out);
    script.clearStack();
    return out;
}

// Hidden objects in two groups, and functions that add timers and draw the hidden objects.
const char* const kShelfScene = R"(<s>
    <object name="background"/>
    <object name="shelf">
        <object name="cup_a" ispy="1"/>
        <object name="cup_b" ispy="1"/>
        <object name="pen" ispy="5"/>
    </object>
</s>)";

const char* const kShelfScript = R"(
function onLoadLocation(h) end
function tick(h, name) loc_set_var(h, "ticks", loc_get_var(h, "ticks") .. name .. ",") end
function timers(h)
  loc_timer_add(h, "far", "tick", 3e9, true)
  loc_timer_add(h, "huge", "tick", math.huge, true)
  loc_timer_add(h, "nan", "tick", 0/0, true)
end
function generate(h) loc_ispy_generate(h, 1e10) end
)";

class NumberRangeTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "\n");
        write("game_pack/scripts/loc_shelf.lua", kShelfScript);
        windowtest::registerAnimatedType();
        m_scenes.add("loc_shelf", kShelfScene);
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
};

// Without the panel: the stored inventory, found items, the bonus count, the bonus total and the
// hint charge, each driven to or beyond the limit by a script.
TEST_F(NumberRangeTest, ScriptsDriveCountsAndChargesToTheirBoundsAndNoFurther) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(cGameState&)> before;
        const char* script;
        std::function<void(cGameState&)> check;
    };
    const Case cases[] = {
        {"an update near the limit, twice", [](cGameState& s) { s.inventory = {{"key", INT_MAX - 1}}; },
         "game_update_inventory('key', 2147483647) game_update_inventory('key', 2147483647)",
         [](cGameState& s) { EXPECT_EQ(s.itemCount("key"), INT_MAX); }},
        {"an update beyond the int range keeps the item", [](cGameState& s) { s.inventory = {{"key", 1}}; },
         "game_update_inventory('key', 1e10) game_update_inventory('key', math.huge)",
         [](cGameState& s) { EXPECT_EQ(s.itemCount("key"), INT_MAX); }},
        {"an update below the int range removes the item", [](cGameState& s) { s.inventory = {{"key", 1}}; },
         "game_update_inventory('key', -1e10)", [](cGameState& s) { EXPECT_TRUE(s.inventory.empty()); }},
        {"found items on a count at the limit", [](cGameState& s) { s.inventory = {{"key", INT_MAX}}; },
         "game_items_found('key')", [](cGameState& s) { EXPECT_EQ(s.itemCount("key"), INT_MAX); }},
        {"a bonus found on a count at the limit", [](cGameState& s) { s.bonusFound = INT_MAX; }, "game_bonus_found()",
         [](cGameState& s) { EXPECT_EQ(s.bonusFound, INT_MAX); }},
        {"a bonus total beyond the int range", [](cGameState&) {}, "game_bonus_max(1e10)",
         [](cGameState& s) { EXPECT_EQ(s.bonusMax, INT_MAX); }},
        {"a charge of NaN", [](cGameState& s) { s.hintClock = 0.5f; }, "game_set_hint(0/0)",
         [](cGameState& s) { EXPECT_EQ(s.hintClock, 0.0f); }},
        {"a charge far below 0", [](cGameState&) {}, "game_set_hint(-1e30)",
         [](cGameState& s) { EXPECT_EQ(s.hintClock, 0.0f); }},
        {"a charge far above full", [](cGameState&) {}, "game_set_hint(1e30)",
         [](cGameState& s) { EXPECT_EQ(s.hintClock, 1.0f); }},
        {"a charge within the range", [&nan](cGameState& s) { s.hintClock = nan; }, "game_set_hint(0.25)",
         [](cGameState& s) { EXPECT_EQ(s.hintClock, 0.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(*state);
        probe(std::string("function probe() ") + c.script + " end");
        c.check(*state);
    }
}

// A timer's interval beyond the int range is the longest one, not a negative one that fires at
// every frame; NaN is read as 0 ms. Hidden objects asked for beyond the int range are all drawn.
TEST_F(NumberRangeTest, LocationArgumentsBeyondTheIntRangeAreReadClamped) {
    auto* shelf = new cGameLocation(NameId("loc_shelf"), nullptr);
    cGameScene::instance()->queueAttach(shelf, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    shelf->run();
    cGameScene::instance()->update(0.0f);
    shelf->callScript("timers");
    const float longest = float(INT_MAX) / 1000.0f;
    cTimerSet& timers = shelf->savedState()->timers;
    ASSERT_NE(timers.find("far"), nullptr);
    ASSERT_NE(timers.find("huge"), nullptr);
    ASSERT_NE(timers.find("nan"), nullptr);
    EXPECT_EQ(timers.find("far")->duration, longest);
    EXPECT_EQ(timers.find("huge")->duration, longest);
    EXPECT_EQ(timers.find("nan")->duration, 0.0f);
    ASSERT_TRUE(timers.remove("nan"));
    for (int frame = 0; frame < 5; ++frame) shelf->update(0.1f);
    EXPECT_EQ(state->variables[NameId("loc_shelf")]["ticks"], "") << "no timer came due";

    shelf->callScript("generate");
    std::vector<std::string> drawn = state->hiddenObjectScenes["loc_shelf"].itemPaths;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"shelf\\cup_a", "shelf\\cup_b", "shelf\\pen"}));
}

// With the panel: the item in the strip, and an item kept in the stored inventory while the strip
// is full.
class NumberRangePanelTest : public GamePanelFixture {
protected:
    void SetUp() override {
        GamePanelFixture::SetUp();
        registerGameBindings(*cScriptServer::instance(), kGameBindingsAfterLocationRun);
    }
};

TEST_F(NumberRangePanelTest, StripCountsStopAtTheLimitAndAnswerForAskedCountsBeyondIt) {
    probe("function probe() game_update_inventory('key', 2147483646) game_update_inventory('key', 2147483647) end");
    EXPECT_EQ(m_state.itemCount("key"), INT_MAX);
    EXPECT_EQ(shown(), std::vector<std::string>{"key"});
    EXPECT_EQ(probe("function probe() return game_in_inventory('key', 2147483647) end"), "1");
    probe("function probe() game_update_inventory('key', 1e10) end");
    EXPECT_EQ(shown(), std::vector<std::string>{"key"}) << "the item stays";
    EXPECT_EQ(m_state.itemCount("key"), INT_MAX);

    probe("function probe() game_update_inventory('rope', 1) end");
    EXPECT_EQ(probe("function probe() return game_in_inventory('rope', 1e10) end"), "0");
    EXPECT_EQ(probe("function probe() return game_in_inventory('rope', -1e10) end"), "1");

    // The strip's four places taken: a fifth item lives in the stored inventory only.
    probe("function probe() game_update_inventory('coin', 1) game_update_inventory('gem', 1) end");
    ASSERT_EQ(shown().size(), 4u);
    m_state.setItemCount("lamp", INT_MAX - 1, false);
    probe("function probe() game_update_inventory('lamp', 5) game_update_inventory('lamp', 1e10) end");
    EXPECT_EQ(m_state.itemCount("lamp"), INT_MAX);
    EXPECT_EQ(shown().size(), 4u);
}

// A slot's numbers beyond what the game keeps are read bounded; values in range load unchanged.
TEST(SlotNumberBounds, ASlotsNumbersAreBoundedWhereTheyAreReadAndInRangeOnesLoadUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float longest = float(INT_MAX) / 1000.0f;
    struct Case {
        const char* what;
        i32 count, bonusFound, page;
        float charge, savedCharge, interval;
        i32 readCount, readBonusFound, readPage;
        float readCharge, readSavedCharge, readInterval;
    };
    const Case cases[] = {
        {"at the top of the range", INT_MAX, INT_MAX, INT_MAX, 1.0f, 1.0f, longest,
         INT_MAX, INT_MAX, INT_MAX, 1.0f, 1.0f, longest},
        {"at the bottom of the range", 0, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 0.0f},
        {"within the range", 3, 2, 7, 0.5f, 0.25f, 1.5f, 3, 2, 7, 0.5f, 0.25f, 1.5f},
        {"below the range", INT_MIN, -1, INT_MIN, -1e30f, -0.5f, -2.0f, 0, 0, 0, 0.0f, 0.0f, 0.0f},
        {"above the range", INT_MAX, INT_MAX, INT_MAX, 2.0f, inf, inf, INT_MAX, INT_MAX, INT_MAX, 1.0f, 1.0f, longest},
        {"not a number", 1, 1, 1, nan, nan, nan, 1, 1, 1, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGameState saved;
        saved.inventory = {{"key", c.count}};
        saved.bonusFound = c.bonusFound;
        saved.guideChapter = c.page;
        saved.hintClock = c.charge;
        saved.savedHintClock = c.savedCharge;
        cLocationState& hall = *saved.locationState(NameId("hall"));
        ASSERT_TRUE(hall.timers.create("bell", c.interval));
        cByteWriter out;
        saved.write(out);

        cGameState loaded;
        cByteReader in(out.data());
        ASSERT_TRUE(loaded.read(in));
        EXPECT_EQ(loaded.itemCount("key"), c.readCount);
        EXPECT_EQ(loaded.bonusFound, c.readBonusFound);
        EXPECT_EQ(loaded.guideChapter, c.readPage);
        EXPECT_EQ(loaded.hintClock, c.readCharge);
        EXPECT_EQ(loaded.savedHintClock, c.readSavedCharge);
        ASSERT_NE(loaded.locationStates.find(NameId("hall")), nullptr);
        const auto& timers = loaded.locationStates.find(NameId("hall"))->timers.timers();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers.front().duration, c.readInterval);
    }
}

}  // namespace
