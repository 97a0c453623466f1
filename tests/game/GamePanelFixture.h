// Shared by the panel and strip tests: a small "games_panel" description (four inventory places,
// of which two show at once, scroll arrows, special elements, a map button), a current game state,
// and the panel built from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "support/WindowTestKit.h"

class GamePanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        windowtest::registerAnimatedType();
        registerInventoryType(*cGameScene::instance());
        m_savedPlaces = cInventoryStrip::visiblePlaces;
        cInventoryStrip::visiblePlaces = 2;
        // Places 100 apart from x 100; the panel's "mover" carries the scroll animations.
        m_scenes.add("games_panel", R"(<s>
            <window_test_anim name="inv_panel">
              <animation name="show_inv_panel" speed="0.5"/><animation name="hide_inv_panel" speed="0.5"/>
              <clip_rect name="clip_rect"/>
              <inventory name="place_1" local="1 0 0  0 1 0  0 0 1  100 50 0">
                <text name="text"/><object name="selection"/></inventory>
              <inventory name="place_2" local="1 0 0  0 1 0  0 0 1  200 50 0">
                <text name="text"/><object name="selection"/></inventory>
              <inventory name="place_3" local="1 0 0  0 1 0  0 0 1  300 50 0">
                <text name="text"/><object name="selection"/></inventory>
              <inventory name="place_4" local="1 0 0  0 1 0  0 0 1  400 50 0">
                <text name="text"/><object name="selection"/></inventory>
            </window_test_anim>
            <window_test_anim name="mover">
              <animation name="move1" speed="0.25"/><animation name="move2" speed="0.25"/>
              <animation name="move3" speed="0.25"/><animation name="show_mgame_panel" speed="0.25"/>
            </window_test_anim>
            <object name="left" marker="moveleft"/>
            <object name="right" marker="moveright"/>
            <object name="map" marker="*"/>
            <object name="specials" marker="special">
              <window_test_anim name="bell">
                <animation name="activate" speed="0.5"/><animation name="deactivate" speed="0.5"/>
                <animation name="main" speed="1" loop="true"/>
              </window_test_anim>
              <window_test_anim name="lamp"><animation name="main" speed="1" loop="true"/></window_test_anim>
            </object>
            </s>)");
        m_scenes.add("window_pause", R"(<s><object name="paused"/></s>)");
        m_state.onLoaded();
        m_panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    }
    void TearDown() override {
        windowtest::clearScene();
        cInventoryStrip::visiblePlaces = m_savedPlaces;
    }

    // The item names the strip shows, in strip order.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const cInventory* item : m_panel->strip().items()) names.push_back(item->itemName());
        return names;
    }
    // The stored inventory as "name:count" texts.
    std::vector<std::string> stored() const {
        std::vector<std::string> entries;
        for (const InventoryEntry& e : m_state.inventory) entries.push_back(e.item + ":" + std::to_string(e.count));
        return entries;
    }
    // Updates the panel in steps of dt for seconds.
    void run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) m_panel->update(dt);
    }

    cGameState m_state;
    windowtest::SceneDescriptions m_scenes;
    cGamePanel* m_panel = nullptr;
    int m_savedPlaces = 6;
};
