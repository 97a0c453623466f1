// Shared by the benchmarks that run the game object: the game over a scratch folder (a game pack with
// an empty "main" script and a bare config, the player's data beside it) with the profile "Bench"
// and its game state current; leaving the scope shuts the game down and steps back out.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/cScriptServer.h"
#include "core/FileSystem.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "support/TempFolder.h"

namespace benchgame {

class ScratchGame {
public:
    ScratchGame() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_folder.path);
        std::filesystem::create_directories("game_pack/scripts");
        std::ofstream("game_pack/config.xml") << "<config><title name=\"t\"/></config>\n";
        std::ofstream("game_pack/scripts/main.lua") << "\n";
        setAppDataFolder(m_folder / "data/");
        cScriptServer::instance();
        cLog::setEchoToStderr(false);
        m_game = std::make_unique<cGame>();
        if (cProfileManager::instance()->createProfile(u"Bench")) m_state = cGameState::current();
        if (!m_state) std::printf("no game state\n");
    }
    ~ScratchGame() {
        m_game->shutdown();
        m_game.reset();
        std::filesystem::current_path(m_previous);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    cGame* game() const { return m_game.get(); }
    // The profile's game state; null (reported) when the profile could not be made.
    cGameState* state() const { return m_state; }

private:
    TempFolder m_folder;
    std::filesystem::path m_previous;
    std::unique_ptr<cGame> m_game;
    cGameState* m_state = nullptr;
};

}  // namespace benchgame
