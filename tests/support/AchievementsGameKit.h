// A game over the test folder with its achievements script loaded: the test writes
// game_pack/scripts/achivements.lua, then starts the game with it. After each test the popups and
// the progress the state kept are let go, the script released and popups enabled again.
#pragma once

#include <gtest/gtest.h>

#include "game/cGameState.h"
#include "screens/cAchivementsManager.h"
#include "support/GameTestKit.h"

class AchievementsGameFixture : public GameFolderFixture {
protected:
    void TearDown() override {
        if (state) {
            state->achievementPopups.clear();
            state->achievementProgress.clear();
        }
        if (manager) manager->releaseScript();
        GameFolderFixture::TearDown();
        if (manager) manager->setPopupsEnabled(true);
    }

    // The game with the profile "Ann" and the achievements script loaded from the folder.
    void startWithAchievements() {
        ASSERT_NO_FATAL_FAILURE(startGame());
        manager = cAchivementsManager::instance();
        manager->reloadScript();
        ASSERT_TRUE(manager->isScriptLoaded());
    }

    cAchivementsManager* manager = nullptr;
};
