// The game tests' working folder: a temporary folder with a game pack (its scripts folder and a
// config) and the player's data folder inside it, the content containers unmounted and the texts put
// back around each test, and the game with the profile "Ann" for the tests that start one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/cResourceManager.h"
#include "app/cScriptServer.h"
#include "core/FileSystem.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "support/KeptTextsKit.h"
#include "support/TempFolder.h"
#include "support/WindowTestKit.h"

class GameFolderFixture : public ::testing::Test {
protected:
    // Steps into the temporary folder: game_pack/scripts and game_pack/config.xml made, the data
    // folder set beside them, the script server up, the log kept off stderr, no content mounted.
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_temp.path);
        std::filesystem::create_directories("game_pack/scripts");
        write("game_pack/config.xml", "<config><title name=\"t\"/></config>\n");
        m_previousData = getAppDataFolder();
        setAppDataFolder(m_temp / "data/");
        cScriptServer::instance();
        cLog::setEchoToStderr(false);
        unmountContent();
    }
    // Shuts the game down (when one was started), empties the scene and steps back out.
    void TearDown() override {
        if (m_game) {
            m_game->shutdown();
            m_game.reset();
        }
        windowtest::clearScene();
        unmountContent();
        setAppDataFolder(m_previousData);
        std::filesystem::current_path(m_previous);
    }

    // The game over this folder, with the profile "Ann" created and its state current.
    void startGame() {
        m_game = std::make_unique<cGame>();
        ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
        state = cGameState::current();
        ASSERT_NE(state, nullptr);
    }

    // The application leaves its containers mounted; each test mounts its own folder's.
    static void unmountContent() { windowtest::unmountContent(); }
    // The profile's slot as it is on disk now, read back into saved.
    ::testing::AssertionResult readBackSlot(GameStateMembers& saved) const {
        std::ifstream in(state->slotPath(), std::ios::binary);
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        cByteReader reader(bytes.data(), bytes.size());
        if (!readSlotBody(saved, reader))
            return ::testing::AssertionFailure() << "the slot (" << bytes.size() << " bytes) does not read back";
        return ::testing::AssertionSuccess();
    }
    static void write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

    // Declared first, so that the texts are put back after everything else of the test has gone.
    texttest::KeptTexts m_texts;
    TempFolder m_temp;
    std::filesystem::path m_previous;
    std::string m_previousData;
    windowtest::SceneDescriptions m_scenes;
    std::unique_ptr<cGame> m_game;
    cGameState* state = nullptr;
};
