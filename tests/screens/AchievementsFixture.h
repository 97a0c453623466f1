// Shared by the achievements and collectibles tests: a game over a folder with an "achivements"
// script that logs its two events into the game state, popup and screen scenes whose windows show
// for a known time, and frames run through the scene.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "screens/cAchivementsManager.h"
#include "support/AchievementsGameKit.h"
#include "support/GameTestKit.h"
#include "support/WindowTestKit.h"

// The window animations: appear 0.5 s, work 1 s, disappear 0.5 s.
#define ACHV_TEST_WINDOW_ANIMS                                                                   \
    "<window_test_anim name=\"anims\"><animation name=\"appear\" speed=\"0.5\"/>"                \
    "<animation name=\"working\" speed=\"1\"/><animation name=\"disappear\" speed=\"0.5\"/>" \
    "</window_test_anim>"

class AchievementsFixture : public AchievementsGameFixture {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        AchievementsGameFixture::SetUp();
        write("game_pack/scripts/main.lua",
              "function onCollectAll() game_set_var('log', 'all', game_get_var('log', 'all') .. 'x') end\n");
        write("game_pack/scripts/achivements.lua", R"(
function onAddAchivement(name, count) game_set_var("log", "add", game_get_var("log", "add") .. name .. count .. ";") end
function onApplyAchivement(a, k, v) game_set_var("log", "apply", game_get_var("log", "apply") .. a .. "," .. k .. "," .. v .. ";") end
)");
        windowtest::registerAnimatedType();
        const std::string popup = std::string("<s>") + ACHV_TEST_WINDOW_ANIMS +
                                  R"(<object name="icons" marker="icons"><object name="a"/><object name="b"/><object name="c"/></object>
                                     <object name="area" marker="achievement"/>
                                     <window_test_anim name="bar" marker="progress"><animation name="progress" speed="1"/></window_test_anim>
                                     <text name="description" marker="description"/>
                                     <text name="title" marker="caption"/></s>)";
        m_scenes.add("achievement_get", popup);
        m_scenes.add("achievement_progress", popup);
        ASSERT_NO_FATAL_FAILURE(startWithAchievements());
    }

    // Scene frames of dt for seconds; every popup that comes up is appended to shown.
    void run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            cGameScene::instance()->update(dt);
            const cAchievementPopup* now = manager->currentPopup();
            if (now && now != m_lastPopup) shown += now->achievement() + " ";
            m_lastPopup = now;
        }
    }
    std::string logged(const char* key) { return state->variables[NameId("log")][key]; }

    std::string shown;

private:
    const cAchievementPopup* m_lastPopup = nullptr;
};
