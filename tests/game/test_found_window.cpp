// The found-items window: its row or column of pictures centred on the message, the items credited
// as they are added, and the confirmation that flies them to the strip and fires the event once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cTextManager.h"
#include "game/cFoundWindow.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "graphics/cDirectGraphicsText.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/TextTestKit.h"

// Drives a cFoundWindow against a started game and its panel. SetUp builds the pictures in memory,
// describes a strip of three places with a title, and then makes the panel on the game's state.
// window() gives each test a found window whose message stands at (512, 384), the point from which
// the expected positions are reckoned. Adding an item credits the state's inventory at once and
// marks the event as pending; onOk() clears the mark, fires the event and hands the pictures to
// the panel as flights that carry no count.
class FoundWindowTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        // Each call appends one 'x', so the text counts the calls: "x" means the event fired once,
        // "xx" would mean twice.
        write("game_pack/scripts/main.lua",
              "function acquired() game_set_var('global', 'acquired', game_get_var('global', 'acquired') .. 'x') end\n");
        windowtest::registerAnimatedType();
        registerInventoryType(*cGameScene::instance());
        // Three pictures 64 units wide, centred on their origins.
        modeltest::cSceneWriter writer;
        for (const char* item : {"apple", "pear", "plum"}) writer.addQuads(item, -32, -32, 64, 48, 1, {});
        // The edges at -2e9 and 2e9 each fit a 32-bit int, but the width of 4e9 does not, so only
        // the width goes out of range.
        writer.addQuads("plank", -2e9f, -32, 4e9f, 48, 1, {});  // wider than an int reaches
        m_inventory = modeltest::sceneResource("inventory", writer);
        m_scenes.add("games_panel", R"(<s>
            <object name="inv_panel">
              <inventory name="place_1" local="1 0 0  0 1 0  0 0 1  100 0 0"/>
              <inventory name="place_2" local="1 0 0  0 1 0  0 0 1  200 0 0"/>
              <inventory name="place_3" local="1 0 0  0 1 0  0 0 1  300 0 0"/>
              <object name="inv_panel_title" local="1 0 0  0 1 0  0 0 1  512 0 0"/>
            </object></s>)");
        // A fatal failure inside startGame() would only leave startGame(); the macro ends SetUp as
        // well, before state is used.
        ASSERT_NO_FATAL_FAILURE(startGame());
        state->panelShown = true;
        m_panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
        m_panel->show();
    }
    // The window over a "window_found" kept by scenes (one description per name at a time).
    cFoundWindow* window(const char* vertAlign, windowtest::SceneDescriptions& scenes) {
        // The tag is left open so that vert_align can still be appended. A null vertAlign leaves
        // the attribute out altogether.
        std::string message = R"(<object name="text" marker="message" font_id="0" local="1 0 0  0 1 0  0 0 1  512 384 0")";
        if (vertAlign) message += std::string(" vert_align=\"") + vertAlign + "\"";
        scenes.add("window_found", "<s><object name=\"back\" marker=\"back\"/>" + message + "/></s>");
        auto* found = new cFoundWindow(NameId("item_found"), &cGameScene::instance()->root());
        found->refresh(true, true);
        return found;
    }
    // An absent item also gives 0, so this cannot tell a missing entry from one with a count of
    // zero.
    int stored(const std::string& item) const {
        for (const InventoryEntry& e : state->inventory)
            if (e.item == item) return e.count;
        return 0;
    }

    windowtest::SceneDescriptions m_scenes;
    std::unique_ptr<cGSceneResource> m_inventory;
    cGamePanel* m_panel = nullptr;
};

TEST_F(FoundWindowTest, ThreeEqualItemsInARowAreCentredOnTheMessageAndWithoutVertAlignTheyStack) {
    struct Case {
        const char* vertAlign;
        bool vertical;
    };
    for (const Case c : {Case{"false", false}, Case{nullptr, true}, Case{"1", true}}) {
        SCOPED_TRACE(c.vertAlign ? c.vertAlign : "none");
        // Descriptions live for one pass only, because the next pass describes "window_found"
        // again with another alignment.
        windowtest::SceneDescriptions scenes;
        cFoundWindow* found = window(c.vertAlign, scenes);
        EXPECT_EQ(found->vertical(), c.vertical);
        for (const char* item : {"apple", "pear", "plum"}) found->addItem(item);
        const std::vector<cMatrix> at = found->picturePlacements();
        ASSERT_EQ(at.size(), 3u);
        // Row 3 of the matrix is the translation: [3][0] is x and [3][1] is y.
        EXPECT_FLOAT_EQ(at[1][3][0], 512.0f) << "the middle picture sits on the message";
        EXPECT_FLOAT_EQ(at[1][3][1], 384.0f);
        if (c.vertical) {
            EXPECT_FLOAT_EQ(at[0][3][0], 512.0f);
            // Only the order from top to bottom is checked here, not the distance between the
            // pictures.
            EXPECT_LT(at[0][3][1], at[2][3][1]);
        } else {
            // Neighbours are one picture width apart: 512 - 64 = 448 and 512 + 64 = 576.
            EXPECT_FLOAT_EQ(at[0][3][0], 448.0f);
            EXPECT_FLOAT_EQ(at[2][3][0], 576.0f);
        }
        // The window has to go before the next pass makes its own; its destruction also resets
        // current().
        delete found;
        EXPECT_EQ(cFoundWindow::current(), nullptr);
    }
}

TEST_F(FoundWindowTest, ItemsCountWhenAddedAndFlyToTheStripOnConfirmationWithoutASecondCredit) {
    state->gameEvents["on_items_acquired"] = "main.acquired";
    cFoundWindow* found = window("false", m_scenes);
    found->show();
    found->addItem("apple");
    found->addItem("pear");
    EXPECT_EQ(stored("apple"), 1);
    EXPECT_EQ(stored("pear"), 1);
    EXPECT_TRUE(state->itemsAcquiredPending);
    EXPECT_EQ(cFoundWindow::current(), found);

    found->onOk();
    EXPECT_FALSE(state->itemsAcquiredPending);
    EXPECT_EQ(state->variables[NameId("global")]["acquired"], "x");
    EXPECT_EQ(found->state(), cSceneWindow::kHiding);
    ASSERT_EQ(m_panel->flyingItems().size(), 2u);
    const FlyingItem& first = *m_panel->flyingItems()[0];
    EXPECT_EQ(first.name, "apple");
    // The count was already credited by addItem(), so a flight carrying 1 would leave two apples
    // in the inventory.
    EXPECT_EQ(first.count, 0);
    EXPECT_TRUE(first.shrink);
    EXPECT_EQ(first.delay, 0.0f);
    // Two pictures make a row 128 wide from 448 to 576, which puts their centres at 480 and 544.
    EXPECT_FLOAT_EQ(first.start.x, 480.0f) << "the row of two starts half a picture left of the message";
    EXPECT_FLOAT_EQ(m_panel->flyingItems()[1]->start.x, 544.0f);
    // The way is sqrt(32² + 384²), about 385.3 units, so the expected duration matches 1000 units
    // per second.
    EXPECT_NEAR(first.duration, 0.3853f, 1e-3f) << "from (480, 384) to the title at (512, 0)";

    // Twenty steps of 0.05 make one second, well over the 0.385 that a flight lasts.
    for (int i = 0; i < 20; ++i) cGameScene::instance()->update(0.05f);
    ASSERT_EQ(m_panel->strip().items().size(), 2u);
    EXPECT_EQ(m_panel->strip().items()[0]->itemName(), "apple");
    EXPECT_EQ(stored("apple"), 1) << "the flight brings no second apple";
    EXPECT_EQ(stored("pear"), 1);
    EXPECT_EQ(state->variables[NameId("global")]["acquired"], "x") << "the event fired once";
}

TEST_F(FoundWindowTest, ConfirmingAnEmptyWindowStillFiresTheEvent) {
    state->gameEvents["on_items_acquired"] = "main.acquired";
    cFoundWindow* found = window(nullptr, m_scenes);
    found->show();
    // The event does not depend on there being items; with none added there is simply nothing to
    // fly.
    found->onOk();
    EXPECT_EQ(state->variables[NameId("global")]["acquired"], "x");
    EXPECT_TRUE(m_panel->flyingItems().empty());
}

TEST_F(FoundWindowTest, ACaptionUnderAPictureWiderThanAnIntIsPlacedAndDrawn) {
    VELMOR_NEED_GL();
    texttest::TestFontContent font("found_window_wide");
    cDirectGraphicsText::instance()->addFont(0, NameId("tfont"));
    cTextManager::instance()->addTable({cTextRecord{NameId("inventory"), NameId("inventory"), NameId("plank"), u"cc"}});
    cFoundWindow* found = window("false", m_scenes);
    found->addItem("plank");
    found->show();
    ASSERT_EQ(found->picturePlacements().size(), 1u);
    // The caption is placed in the picture's box, whose width counts as the widest int.
    graphics->beginFrame();
    // No pixels are read back; the test asks only that placing and drawing the caption run
    // through.
    found->render();
    graphics->endFrame();
    delete found;
    // The text singleton outlives the test, so the font is taken out before the local font content
    // is destroyed.
    cDirectGraphicsText::instance()->removeFont(0);
}
