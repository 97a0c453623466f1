// The comics over a game: game_comics_run with no page ends at once; the pages come in the order
// given, each built on a loader thread and closed by one click, a page without a scene is passed
// over, and "on_end_comics" fires once after the last page; clicks while a page loads are lost.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/cScriptResource.h"
#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/ScreenFrame.h"
#include "screens/cComicsWindow.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

const char* const kEventsScript = R"(
ends = 0
function ended() ends = ends + 1 game_set_var("events", "ends", tostring(ends)) end
function run_nothing() game_comics_run("events.ended") game_set_var("events", "after", "x") end
function run_pages() game_comics_run("events.ended", "page_a", "page_b") end
)";

// A page appears and disappears in 0.2 s each and stays until clicked.
const char* const kPage = R"(<s><window_test_anim name="look">
    <animation name="appear" speed="0.2"/><animation name="disappear" speed="0.2"/>
  </window_test_anim></s>)";

class ComicsTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/events.lua", kEventsScript);
        for (const char* name : {"page_a", "page_b", "page_c"}) m_scenes.add(name, kPage);
        windowtest::registerAnimatedType();
        platform::resetInput();
        startGame();
    }
    void TearDown() override {
        cSceneLoaderBase::waitForAll(5000);
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }

    std::string events(const char* name) { return state->variables[NameId("events")][name]; }
    void runScript(const char* function) {
        cResourceHandle<cScriptResource> script;
        script.acquireByName("events");
        ASSERT_TRUE(script && script->getState());
        script->getState()->call(function);
        script->getState()->clearStack();
    }
    cComicsWindow* comics() { return dynamic_cast<cComicsWindow*>(m_game->holder(cGame::kComics).window()); }
    // One frame: input, the input pass and the scene; a frame waits for a running loader first, so
    // that the run does not depend on the worker's speed.
    void frame(float dt = 0.05f) {
        cSceneLoaderBase::waitForAll(5000);
        cWin32Input::instance()->update(dt);
        cGameScene::instance()->dispatchInput();
        cGameScene::instance()->update(dt);
        if (cComicsWindow* window = comics(); window && window->page()) {
            const std::string name = window->page()->name().toString();
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        }
    }
    void frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) frame();
    }
    void click() {
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        frame();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        frame();
    }

    std::vector<std::string> seen;  // the pages on screen, in order
};

TEST_F(ComicsTest, ARunWithoutPagesEndsAtOnce) {
    runScript("run_nothing");
    EXPECT_EQ(events("ends"), "1") << "the script waiting for the end is told at once";
    EXPECT_EQ(events("after"), "x") << "and the calling script goes on";
    EXPECT_TRUE(state->comicsPages.empty());
    EXPECT_EQ(state->gameEvents["on_end_comics"], "") << "the callback is used up";
}

TEST_F(ComicsTest, PagesComeInOrderOneClickEachAndTheEndFiresOnceAfterTheLast) {
    runScript("run_pages");
    state->comicsPages.push_back("page_missing");
    state->comicsPages.push_back("page_c");
    EXPECT_EQ(events("ends"), "") << "pages to show: the end waits for them";

    m_game->holder(cGame::kComics).open();
    frames(0.5f);
    ASSERT_NE(comics(), nullptr) << "the comics window arrives from its loader";
    ASSERT_NE(comics()->page(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"page_a"}));
    EXPECT_FALSE(m_game->isIdle()) << "a comics page holds the game";

    LogCapture log;
    for (int page = 0; page < 3; ++page) {
        click();
        frames(0.5f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"page_a", "page_b", "page_c"}));
    EXPECT_TRUE(log.contains("the page page_missing has no scene"));
    EXPECT_EQ(events("ends"), "1");
    EXPECT_TRUE(state->comicsPages.empty());
    frames(0.5f);
    EXPECT_EQ(comics(), nullptr) << "the window closes and deletes itself";
    EXPECT_EQ(events("ends"), "1") << "the end fires once";
    EXPECT_TRUE(m_game->isIdle());
}

TEST_F(ComicsTest, APageClosesOnAClickWhileItAppearsAndClicksDuringLoadingAreLost) {
    state->comicsPages = {"page_a", "page_b"};
    state->gameEvents["on_end_comics"] = "events.ended";
    m_game->holder(cGame::kComics).open();
    // The window arrives and its first page is asked for: a click now reaches no page.
    while (!comics()) frame();
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    frame();
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    frame();
    ASSERT_NE(comics()->page(), nullptr);
    EXPECT_EQ(comics()->page()->state(), cSceneWindow::kShowing);
    frames(0.3f);
    EXPECT_EQ(comics()->page()->state(), cSceneWindow::kShown) << "the early click was not kept for the page";

    // The next page, clicked away while it is still appearing.
    click();
    while (comics() && comics()->lastPage() != "page_b") frame();
    while (comics() && !comics()->page()) frame();
    ASSERT_NE(comics(), nullptr);
    ASSERT_EQ(comics()->page()->state(), cSceneWindow::kShowing);
    click();
    frames(0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"page_a", "page_b"}));
    EXPECT_EQ(events("ends"), "1");
}

}  // namespace
