// The message box a script asks for with game_message_box: shown through the shared boxes, its OK
// reported as "on_mb_yes", its no as "on_mb_no", answered no in a game without a yes/no box, and a
// question asked from an answer kept.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "core/cStream.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "platform/PlatformInput.h"
#include "screens/ScreenFrame.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"
#include "screens/cYesNoWindow.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/SceneTestKit.h"

namespace {

// Set while static objects are initialised, before any test can open SDL audio. The last argument
// 0 keeps a driver already set in the environment; setenv returns 0 in that case too, so the flag
// is false only when the call itself failed, which SetUp() turns into a test failure.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The body must define a Lua function "probe". The script lives only for this call, so answers
// that arrive in later frames are counted by the functions in events.lua, not by the probe.
void run(const std::string& body) {
    cMemoryStream source = scenetest::streamOf(body);
    cScriptState script(NameId("box_probe"), source);
    script.call("probe");
}

class GameMessageBoxTest : public GameFolderFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_dummyAudio);
        GameFolderFixture::SetUp();
        platform::resetInput();
        write("game_pack/scripts/main.lua", "function on_start_game() end\n");
        // A count is kept as the length of a string: every bump adds one "x", so "xx" means two
        // answers of that kind.
        write("game_pack/scripts/events.lua", R"(
            function bump(name) game_set_var("events", name, game_get_var("events", name) .. "x") end
            function yes() bump("yes") end
            function no() bump("no") end
            function again() game_message_box("t", "second", true) end)");
        write("game_pack/scripts/loc_room.lua", "function onLoadLocation(h) end\n");
        startGame();
    }
    void TearDown() override {
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }
    // One press through the whole input path: device state, dispatch to the scene, scene update.
    // The release and the second update with zero time let the next call count as a new press.
    void key(SDL_Scancode code) {
        inputtest::sendKey(code, true);
        cWin32Input::instance()->update(0.1f);
        cGameScene::instance()->dispatchInput();
        cGameScene::instance()->update(0.1f);
        inputtest::sendKey(code, false);
        cWin32Input::instance()->update(0.0f);
    }
    // Indexing creates a missing entry, so an answer that was not reported reads as "".
    std::string events(const char* name) { return state->variables[NameId("events")][name]; }
};

TEST_F(GameMessageBoxTest, TheScriptsBoxShowsAndReportsItsAnswer) {
    m_scenes.add("window_ok", R"(<s><button name="b" marker="ok"/></s>)");
    m_scenes.add("window_yn", R"(<s><button name="y" marker="yes"/><button name="n" marker="no"/></s>)");
    cMessageBox::createWindows();
    cGameScene::instance()->update(0.0f);
    // The function is left open here; the box call appended by each run below also supplies its
    // closing "end".
    const std::string probe =
        R"(function probe() game_set_event("on_mb_yes", "events.yes") game_set_event("on_mb_no", "events.no") )";

    run(probe + R"(game_message_box("t", "m", false) end)");
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::okBox());
    EXPECT_TRUE(cMessageBox::isShowing());
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(this->events("yes"), "x") << "OK is reported as yes";

    run(probe + R"(game_message_box("t", "m", true) end)");
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::yesNoBox());
    key(SDL_SCANCODE_RETURN);
    // Return has already answered yes, so this Escape finds no open question: "yes" grew from "x"
    // to "xx" and "no" stays empty.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(this->events("yes"), "xx");
    EXPECT_EQ(this->events("no"), "") << "one answer a question";
}

TEST_F(GameMessageBoxTest, WithoutTheYesNoBoxTheQuestionIsAnsweredNo) {
    cMessageBox::createWindows();
    run(R"(function probe() game_set_event("on_mb_yes", "events.yes") game_set_event("on_mb_no", "events.no")
           game_message_box("t", "m", true) end)");
    // No frame runs after the script, so the no was reported inside game_message_box itself.
    EXPECT_EQ(events("yes"), "");
    EXPECT_EQ(events("no"), "x");
    EXPECT_EQ(state->pendingMessageBox.message, "");
}

}  // namespace

TEST_F(GameMessageBoxTest, AnAnswerThatAsksAgainKeepsTheNewQuestionPending) {
    m_scenes.add("loc_room", R"(<s><object name="background"/></s>)");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    run(R"(function probe() game_set_event("on_mb_no", "events.again") game_message_box("t", "first", true) end)");
    ASSERT_EQ(state->pendingMessageBox.message, "first") << "with a location the request waits for the frame";
    // The answer runs events.again, which stores "second" while onMessageBoxNo() is still at work.
    // Clearing the request after the handler instead of before it would lose the new question.
    m_game->onMessageBoxNo();
    EXPECT_EQ(state->pendingMessageBox.message, "second");
    EXPECT_TRUE(state->pendingMessageBox.yesNo);
}
