// The arrival of a loaded location in the game flow: a handler of "on_location_loaded" that goes back
// to the main menu leaves the location unshown and the game at the menu, with or without the fader;
// an arrival at the shutdown leaves no loader running.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cWindowHolder.h"
#include "game/cLocationLoader.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cSceneWindow.h"
#include "support/GameTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Each function marks its call in the variables of the scope "events"; arrived() leaves at once.
const char* const kEventsScript = R"(
function arrived() game_set_var("events", "arrived", "x") game_to_main_menu() end
function menu() game_set_var("events", "menu", "x") end
)";

// The parameter: whether the fader is up while the location loads.
class GameFlowArrival : public GameFolderFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "function on_start_game() end\n");
        write("game_pack/scripts/events.lua", kEventsScript);
        write("game_pack/scripts/loc_room.lua",
              "function onRunLocation(h) game_set_var('events', 'ran', 'x') end\n");
        m_scenes.add("loc_room", R"(<s><object name="background"/></s>)");
        startGame();
    }
    std::string events(const char* name) { return state->variables[NameId("events")][name]; }
};

TEST_P(GameFlowArrival, LeavingForTheMainMenuFromTheArrivalLeavesTheLocationUnshown) {
    const bool faderUp = GetParam();
    state->currentLocationName = "loc_room";
    state->gameEvents["on_location_loaded"] = "events.arrived";
    state->gameEvents["on_main_menu"] = "events.menu";
    // The game is in progress whenever a location loads (the frame starts the loader only then).
    m_game->setGameInProgress(true);
    if (faderUp) m_game->beginGame();
    ASSERT_EQ(m_game->fader()->isVisible(), faderUp);

    cGameObject& root = cGameScene::instance()->root();
    new cLocationLoader(NameId("loc_room"), &root,
                        cSharedPtr<cDelegateBase>(makeDelegate(m_game.get(), &cGame::onLocationLoaded)), false);
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(5000));
    // The attachment and its hand-over, the fader's way down (two seconds without a black screen),
    // and the frame after.
    for (int frame = 0; frame < 16; ++frame) cGameScene::instance()->update(0.25f);

    EXPECT_EQ(events("arrived"), "x");
    EXPECT_EQ(events("menu"), "x") << "the way back to the main menu ran";
    EXPECT_EQ(events("ran"), "") << "the location never ran";
    EXPECT_EQ(root.findChild(std::string("loc_room")), nullptr) << "nor does it linger unshown";
    EXPECT_EQ(m_game->currentLocation(), nullptr);
    EXPECT_EQ(m_game->openLocationCount(), 0u);
    EXPECT_FALSE(m_game->gameInProgress());
    EXPECT_EQ(state->currentLocationName, "loc_room") << "a later start comes back to it";
}

INSTANTIATE_TEST_SUITE_P(FaderUpOrDown, GameFlowArrival, ::testing::Bool());

class GameFlowShutdown : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "function on_start_game() end\n");
        startGame();
    }
};

// A room on its way that cannot be built: its hand-over inside the shutdown sends the player to the
// main menu, whose loader starts there. The shutdown waits for that one too, so that no loader is
// left to hand a window to a game that is gone.
TEST_F(GameFlowShutdown, ARoomThatCannotBeBuiltArrivingAtTheShutdownLeavesNoLoaderRunning) {
    state->currentLocationName = "loc_missing";
    m_game->setGameInProgress(true);
    new cLocationLoader(NameId("loc_missing"), &cGameScene::instance()->root(),
                        cSharedPtr<cDelegateBase>(makeDelegate(m_game.get(), &cGame::onLocationLoaded)), false);
    m_game->shutdown();
    EXPECT_FALSE(cSceneLoaderBase::isLoading()) << "the main menu's loader has ended";
    EXPECT_EQ(cGameScene::instance()->pendingAttachCount(), 0u) << "and what it built has been handed over";
}

// The main menu's loader can end before the shutdown looks again: its window then waits in the
// attach queue, and must be handed over before the game goes, not to the holder of a game that is
// gone. The loader here queues its window at once, as a loader thread that ends at its first step
// does, and the menu is asked from an object's update (as a room's script does when the room goes),
// not from a hand-over, so the window is still queued when the scene's update returns.
void attachMainMenuAtOnce(cWindowHolder& holder) {
    auto* window = new cSceneWindow(NameId("main_menu"), nullptr);
    cGameScene::instance()->queueAttach(window, &cGameScene::instance()->root(),
                                        cSharedPtr<cDelegateBase>(makeDelegate(&holder, &cWindowHolder::onWindowCreated)));
}

class cAsksForTheMainMenu : public cGameObject {
public:
    using cGameObject::cGameObject;
    void update(float dt) override {
        cGameObject::update(dt);
        // The shutdown updates the scene once before it lets the room go and once after: the menu is
        // asked in the last of these, as by the room going.
        if (++m_updates == 2) cGame::instance()->holder(cGame::kMainMenu).show();
    }

private:
    int m_updates = 0;
};

TEST_F(GameFlowShutdown, AMainMenuBuiltAtOnceInsideTheShutdownIsHandedOverBeforeTheGameGoes) {
    m_game->holder(cGame::kMainMenu).setLoader(&attachMainMenuAtOnce);
    new cAsksForTheMainMenu(NameId("asker"), &cGameScene::instance()->root());
    m_game->shutdown();
    EXPECT_EQ(cGameScene::instance()->pendingAttachCount(), 0u) << "the main menu waits in the attach queue";
    EXPECT_NE(m_game->holder(cGame::kMainMenu).window(), nullptr) << "the holder has its window";
}

}  // namespace
