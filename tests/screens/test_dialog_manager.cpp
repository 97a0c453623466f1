// The dialog manager over a game with its "dialogues" data: the data read into groups, dialogs and
// lines; a dialog of two speakers from its windows' arrival to its event, holding the achievement
// popups while it runs; an unknown dialog ending at once; the player held while lines remain (to the
// end when the dialog is locked); the game panel hidden for a speaker that asks for it; and a
// stopped dialog letting the popups go and starting again from its first line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/ScreenFrame.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cAchivementsManager.h"
#include "screens/cDialogManager.h"
#include "screens/cSkullsRoom.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"

namespace {

// Runs cDialogManager inside a started game whose data, script and speaker scenes the fixture
// prepares first; the constant here picks SDL's dummy audio driver before main, unless one is
// already set. Tests put {group, dialog} pairs into state->dialogQueue and step frames: the
// manager takes the front pair, opens the speakers' windows and shows a line per click. Its end is
// seen through Lua, where on_dialog_end calls a counter. Later tests add the game panel and full
// screens, and a derived fixture swaps in the sample's data through two virtual hooks.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Tags are not looked at; "Maid" and "maid" are one speaker; the second "hall"/"talk" adds its line
// after the first ones.
const char* const kDialogues = R"(<dialogues>
  <location name="hall">
    <dialog name="talk">
      <line name="Hero" text="Good evening." sound="voice_hero_1" animation="wave"/>
      <line name="Maid" text="The lamps are lit."/>
    </dialog>
    <dialog name="one"><line name="hero" text="Only this."/></dialog>
    <dialog name="guarded">
      <line name="Guard" text="Halt."/><line name="Guard" text="Who goes there?"/><line name="Guard" text="Pass."/>
    </dialog>
    <dialog name="stranger"><line name="Stranger" text="Nobody drew me."/></dialog>
    <dialog name="aside"><line name="Hero" text="Psst."/><line name="Whisperer" text="Quiet."/></dialog>
  </location>
  <group name="hall">
    <anything name="talk"><say name="maid" text="Good night."/></anything>
  </group>
  <x><y><z/></y></x>
</dialogues>)";

// A speaker window: the moves and the talk animations, and the cloud with its text.
const char* const kSpeaker = R"(<s><window_test_anim name="look">
    <animation name="move_in" speed="0.5"/><animation name="move_out" speed="0.5"/>
    <animation name="dialog_start" speed="0.25"/><animation name="dialog_stop" speed="0.25"/>
    <animation name="wave" speed="0.25"/>
  </window_test_anim>
  <object name="cloud"><text name="text"/></object></s>)";

// Each end raises the counter and stores it as text in a game variable, so a test can tell no end
// ("") from one ("1") and from an event fired twice ("2").
const char* const kEventsScript = R"(
ends = 0
function ended() ends = ends + 1 game_set_var("events", "ends", tostring(ends)) end
)";

class DialogManagerTest : public GameFolderFixture {
protected:
    // The data, the script, the scenes and the animated type are all in place before startGame().
    // dialogues() and addSpeakers() are virtual and called from here, not from a constructor, so
    // the overrides of a derived fixture take effect.
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/dialogues.xml", dialogues());
        write("game_pack/scripts/events.lua", kEventsScript);
        addSpeakers();
        windowtest::registerAnimatedType();
        platform::resetInput();
        startGame();
        dialogs = m_game->dialogManager();
        ASSERT_NE(dialogs, nullptr);
        // The event names a script and a function in it: "events.ended" is ended() in events.lua.
        state->gameEvents["on_dialog_end"] = "events.ended";
    }
    void TearDown() override {
        screentest::clearInput();
        GameFolderFixture::TearDown();
    }

    virtual std::string dialogues() const { return kDialogues; }
    // A speaker's scene is named "dialog_window_" plus the speaker's name in lower case.
    // "Stranger" gets none, which the test of a missing window relies on. Extra markers are
    // inserted at position 3, right after the "<s>" that opens kSpeaker.
    virtual void addSpeakers() {
        m_scenes.add("dialog_window_hero", kSpeaker);
        m_scenes.add("dialog_window_maid", kSpeaker);
        // The guard's window holds a "lock": the player waits for the whole dialog.
        m_scenes.add("dialog_window_guard",
                     std::string(kSpeaker).replace(3, 0, "<object name=\"bar\" marker=\"lock\"/>"));
        // The whisperer's window wants the game panel out of the way.
        m_scenes.add("dialog_window_whisperer",
                     std::string(kSpeaker).replace(3, 0, "<object name=\"veil\" marker=\"hide_game_panel\"/>"));
    }

    // Stays "" until the script's ended() has run for the first time.
    std::string ends() { return state->variables[NameId("events")]["ends"]; }
    // One frame as the game runs it: input, the scene, the dialog step.
    void frame(float dt = 0.1f) {
        cWin32Input::instance()->update(dt);
        cGameScene::instance()->update(dt);
        // The click is checked after the input update and before the dialog step, so a button
        // released in this frame shows its line in the same frame.
        dialogs->checkSkipClick();
        dialogs->update(dt);
    }
    // Time passes in steps of 0.1 s, so one second is about ten frames; the speaker animations of
    // 0.25 and 0.5 s take several frames each.
    void frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) frame();
    }
    // A press in one frame and the release in the next.
    void click() {
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        frame();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        frame();
    }
    // Gives null when the manager has no open window for the speaker; both helpers below check for
    // that.
    cSceneWindow* window(const char* speaker) {
        return dialogs->openWindow(NameId((std::string("dialog_window_") + speaker).c_str()));
    }
    // A missing window or text gives "<no cloud>", so "" means a cloud that is there but has no
    // line yet. Cutting each char16_t to a char loses nothing because the expected lines are plain
    // ASCII.
    std::string cloudText(const char* speaker) {
        cSceneWindow* w = window(speaker);
        auto* text = w ? dynamic_cast<cTextObject*>(w->findChildByPath(ObjectPath("cloud\\text"))) : nullptr;
        if (!text) return "<no cloud>";
        std::string out;
        for (char16_t c : text->text()->text()) out += static_cast<char>(c);
        return out;
    }
    // -1 stands for a missing window or "look" object, as against 0 for an animation that has not
    // been played.
    int plays(const char* speaker, const char* animation) {
        cSceneWindow* w = window(speaker);
        auto* look = w ? dynamic_cast<windowtest::cAnimatedObject*>(w->findChild(std::string("look"))) : nullptr;
        return look ? look->controller.plays[animation] : -1;
    }

    cDialogManager* dialogs = nullptr;
};

TEST_F(DialogManagerTest, ReadsGroupsDialogsAndLinesWhateverTheirTags) {
    const cDialogManager::DialogTable& table = dialogs->table();
    // The two "hall" elements have different tags, and so do the two "talk" elements, yet they end
    // up under one key each, because the names alone count.
    ASSERT_TRUE(dialogs->hasDialog("hall", "talk"));
    EXPECT_TRUE(dialogs->hasDialog("hall", "one"));
    EXPECT_FALSE(dialogs->hasDialog("hall", "none"));
    EXPECT_FALSE(dialogs->hasDialog("yard", "talk"));
    const std::vector<DialogEntry>& talk = table.at("hall").at("talk");
    ASSERT_EQ(talk.size(), 3u) << "the second hall/talk adds its line after the first two";
    EXPECT_EQ(talk[0].window, NameId("dialog_window_hero"));
    EXPECT_EQ(talk[0].text, "Good evening.");
    EXPECT_EQ(talk[0].sound, "voice_hero_1");
    EXPECT_EQ(talk[0].animation, NameId("wave"));
    EXPECT_EQ(talk[1].window, NameId("dialog_window_maid"));
    EXPECT_EQ(talk[1].sound, "");
    // A line without an animation attribute gets the name "default", while a missing sound stays
    // empty.
    EXPECT_EQ(talk[1].animation, NameId("default"));
    EXPECT_EQ(talk[2].window, NameId("dialog_window_maid")) << "speaker names are lower-cased";
    EXPECT_EQ(talk[2].text, "Good night.");
    // An element without names is a group and a dialog named "", with one line of no speaker.
    ASSERT_TRUE(dialogs->hasDialog("", ""));
    // <x>, <y> and <z/> are read as group, dialog and line by their depth. With no speaker name to
    // add, the window's name is the bare prefix.
    EXPECT_EQ(table.at("").at("").at(0).window, NameId("dialog_window_"));
}

TEST_F(DialogManagerTest, UnknownDialogIsDroppedAndEndsAtOnceWithItsEvent) {
    state->dialogQueue = {{"hall", "missing"}, {"hall", "one"}};
    LogCapture log;
    // One step drops the unknown pair and fires the event but does not go on to the next pair,
    // which is why "one" is still queued and nothing is running.
    dialogs->update(0.0f);
    EXPECT_EQ(ends(), "1") << "the waiting script is told in the same frame";
    EXPECT_TRUE(log.contains("[DLGMGR] : Unknown dialog : hall.missing"));
    ASSERT_EQ(state->dialogQueue.size(), 1u);
    EXPECT_EQ(state->dialogQueue.front().second, "one");
    EXPECT_FALSE(dialogs->running());
    dialogs->update(0.0f);
    EXPECT_TRUE(dialogs->running()) << "the next queued dialog starts on the next step";
}

TEST_F(DialogManagerTest, TwoSpeakersTakeTurnsLineByLineAndTheDialogEndsWithItsEvent) {
    cAchivementsManager* achievements = cAchivementsManager::instance();
    // The popups have to be on beforehand, or finding them off during the dialog would prove
    // nothing.
    ASSERT_TRUE(achievements->popupsEnabled());
    state->dialogQueue = {{"hall", "talk"}};
    frame();
    ASSERT_TRUE(dialogs->running());
    EXPECT_FALSE(achievements->popupsEnabled()) << "the dialog holds the achievement popups back";
    ASSERT_NE(window("hero"), nullptr);
    // The maid speaks only from the second line on, but the windows of all speakers are opened at
    // the start.
    ASSERT_NE(window("maid"), nullptr);
    EXPECT_EQ(plays("hero", "move_in"), 1);
    EXPECT_EQ(plays("maid", "move_in"), 1);
    EXPECT_TRUE(m_game->isIdle() == false) << "three lines to go hold the player";

    // A click while the windows move in changes nothing; the first line comes on its own.
    click();
    EXPECT_EQ(cloudText("hero"), "");
    // move_in lasts 0.5 s. The first frame and the click have used 0.3 s, so the windows were
    // still moving then, and these 0.6 s carry them past the end.
    frames(0.6f);
    EXPECT_EQ(cloudText("hero"), "Good evening.");
    EXPECT_EQ(plays("hero", "wave"), 1);
    EXPECT_EQ(plays("hero", "dialog_start"), 1);
    // Counts the lines not yet shown: three less the one on screen.
    EXPECT_EQ(dialogs->remainingLines(), 2u);
    // A whole second passes without a click, far longer than any of the animations, so time alone
    // must not bring the next line.
    frames(1.0f);
    EXPECT_EQ(cloudText("maid"), "") << "every later line waits for a click";

    // Holding the button down does not advance; the release does.
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    frames(0.3f);
    EXPECT_EQ(cloudText("maid"), "");
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    frame();
    EXPECT_EQ(cloudText("maid"), "The lamps are lit.");
    EXPECT_EQ(plays("hero", "dialog_stop"), 1) << "the previous speaker stops talking";
    EXPECT_EQ(plays("maid", "dialog_start"), 1);
    // Two of the three lines have been shown and one is left. Without a "lock" marker that is few
    // enough to let the player go.
    EXPECT_TRUE(m_game->isIdle()) << "the player may act during the last two lines";

    click();
    EXPECT_EQ(cloudText("maid"), "Good night.");
    // Lines two and three belong to one speaker, so the count of dialog_start stays at 1 and the
    // window does not begin to talk anew.
    EXPECT_EQ(plays("maid", "dialog_start"), 1) << "the same speaker goes on talking";
    EXPECT_EQ(state->dialogQueue.size(), 1u);

    EXPECT_FALSE(achievements->popupsEnabled());
    // The end comes in stages: this click empties the queue and releases the popups, then the
    // windows move out for 0.5 s, and only after that does running() turn false and the event
    // fire.
    click();
    EXPECT_TRUE(state->dialogQueue.empty()) << "the click after the last line takes the dialog off the queue";
    EXPECT_TRUE(achievements->popupsEnabled()) << "and lets the popups go";
    EXPECT_EQ(ends(), "") << "the event waits for the windows to leave";
    frames(1.0f);
    EXPECT_FALSE(dialogs->running());
    EXPECT_EQ(ends(), "1");
    frames(0.5f);
    EXPECT_EQ(ends(), "1") << "the event fires once";
    EXPECT_EQ(cGameScene::instance()->camera()->findChild(std::string("dialog_window_hero")), nullptr)
        << "the windows delete themselves after hiding";
}

TEST_F(DialogManagerTest, ALockedDialogHoldsThePlayerUntilItHasEnded) {
    state->dialogQueue = {{"hall", "guarded"}};
    // 0.7 s covers the 0.5 s of move_in, so the first line is up without a click.
    frames(0.7f);
    ASSERT_EQ(cloudText("guard"), "Halt.");
    EXPECT_TRUE(dialogs->locked());
    // Two clicks lead from "Halt." over "Who goes there?" to "Pass.", the last line, with none
    // left to show.
    click();
    click();
    ASSERT_EQ(cloudText("guard"), "Pass.");
    EXPECT_FALSE(m_game->isIdle()) << "the last line of a locked dialog still holds the player";
    click();
    // The click has ended the talk, but 0.2 s is less than the 0.5 s of move_out, so the window is
    // still leaving; the next second carries it past the end.
    frames(0.2f);
    EXPECT_FALSE(m_game->isIdle()) << "so does its way out";
    frames(1.0f);
    EXPECT_EQ(ends(), "1");
    EXPECT_TRUE(m_game->isIdle());
}

TEST_F(DialogManagerTest, ASpeakerWithoutASceneIsLoggedAndItsDialogStillEnds) {
    // No scene is registered for this speaker. The dialog must not wait for a window that never
    // comes, or a script waiting for on_dialog_end would wait for good.
    state->dialogQueue = {{"hall", "stranger"}};
    // The capture has to exist before the first frame, because the message is logged while the
    // windows are being opened.
    LogCapture log;
    frame();
    EXPECT_TRUE(log.contains("no scene for the speaker window dialog_window_stranger"));
    ASSERT_TRUE(dialogs->running());
    frame();
    EXPECT_EQ(dialogs->remainingLines(), 0u) << "nothing moves in: the line shows on the next step";
    click();
    frames(0.3f);
    EXPECT_FALSE(dialogs->running()) << "nothing moves out either";
    EXPECT_EQ(ends(), "1");
}

TEST_F(DialogManagerTest, ASpeakerThatHidesThePanelHidesItForTheDialogOnlyWhenThePanelIsOn) {
    m_scenes.add("games_panel", "<s><object name=\"bar\"/></s>");
    auto* panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    for (const bool panelOn : {true, false}) {
        SCOPED_TRACE(panelOn ? "panel on" : "panel off");
        state->panelShown = panelOn;
        panel->show();
        frame();
        ASSERT_TRUE(panel->isVisible());
        state->dialogQueue = {{"hall", "aside"}};
        // Only the hero's line is on screen after 0.7 s, and the hero's window has no marker. The
        // panel already follows the whisperer's window, which speaks second.
        frames(0.7f);
        ASSERT_TRUE(dialogs->running());
        // With panelShown on, the marker hides the panel. With it off the dialog leaves the panel
        // alone, so it remains visible as show() left it.
        EXPECT_EQ(panel->isVisible(), !panelOn) << "the last line's window decides";
        // The first click shows "Quiet." and the second ends the dialog; the second of frames
        // after them covers move_out.
        click();
        click();
        frames(1.0f);
        ASSERT_FALSE(dialogs->running());
        frame();
        EXPECT_TRUE(panel->isVisible()) << "the panel is back after the dialog";
    }
}

TEST_F(DialogManagerTest, AFullScreenOpenedDuringADialogKeepsThePanelAwayUntilItCloses) {
    m_scenes.add("games_panel", "<s><object name=\"bar\"/></s>");
    m_scenes.add("skulls_room", "<s><object name=\"exit\" marker=\"exit\"/></s>");
    m_scenes.add("achivments", "<s><object name=\"exit\" marker=\"exit\"/></s>");
    auto* panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    state->panelShown = true;
    panel->show();
    frame();
    for (const char* screenName : {"skulls_room", "achivments"}) {
        SCOPED_TRACE(screenName);
        ASSERT_TRUE(panel->isReallyVisible());
        // Neither speaker of "talk" has the hide_game_panel marker, so the dialog by itself wants
        // the panel on and only the screen can keep it away.
        state->dialogQueue = {{"hall", "talk"}};
        frames(0.7f);
        ASSERT_TRUE(dialogs->running());
        cHelpPhaseWindow* screen = nullptr;
        if (std::string(screenName) == "skulls_room")
            screen = new cSkullsRoom(NameId(screenName), nullptr);
        else
            screen = new cAchievementsWindow(NameId(screenName), nullptr);
        screen->show();
        cGameScene::instance()->queueAttach(screen, cGameScene::instance()->camera(), cSharedPtr<cDelegateBase>());
        // The dialog goes on being stepped under the screen, which is when it could turn the panel
        // on again.
        frames(0.5f);
        EXPECT_FALSE(panel->isVisible()) << "the dialog does not bring the panel back over the screen";
        screen->close();
        frames(0.5f);
        EXPECT_TRUE(panel->isVisible()) << "leaving the screen brings it back";
        // stop() leaves the pair at the front of the queue, so the queue has to be cleared as
        // well, or the next frame would start the talk again.
        dialogs->stop();
        state->dialogQueue.clear();
        frame();
    }
}

// The game's own dialog step under a full screen: a dialog the in-game menu stopped before the
// skulls room or the achievements screen opened from it, or one running when the skulls room opened
// and then clicked inside, neither brings the panel back over the screen nor ends under it; the
// panel comes back once the screen has closed.
TEST_F(DialogManagerTest, TheGamesDialogStepWaitsWhileAFullScreenIsUp) {
    m_scenes.add("games_panel", "<s><object name=\"bar\"/></s>");
    m_scenes.add("skulls_room", "<s><object name=\"exit\" marker=\"exit\"/></s>");
    m_scenes.add("achivments", "<s><object name=\"exit\" marker=\"exit\"/></s>");
    m_scenes.add("loc_hall", "<s><object name=\"background\"/></s>");
    auto* panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    state->panelShown = true;
    panel->show();
    // The steps below go through the whole game and not through the manager alone, so a location
    // is attached and run first.
    auto* hall = new cGameLocation(NameId("loc_hall"), nullptr);
    cGameScene::instance()->queueAttach(hall, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    hall->run();
    // Unlike frame(), this calls only m_game->update(), so the game itself decides whether the
    // dialog step runs. Calling the manager by hand would bypass the very decision under test.
    const auto gameFrames = [this](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) m_game->update(0.1f);
    };
    const auto gameClick = [this] {
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        m_game->update(0.1f);
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        m_game->update(0.1f);
    };
    struct Way {
        const char* screen;
        bool stoppedByTheMenu;
    };
    // A talk stopped by the menu still waits at the front of the queue and could start again under
    // the screen; one left running could be clicked through to its end. The flag chooses between
    // the two.
    for (const Way way : {Way{"skulls_room", true}, Way{"achivments", true}, Way{"skulls_room", false}}) {
        SCOPED_TRACE(std::string(way.screen) + (way.stoppedByTheMenu ? " from the menu" : " during the dialog"));
        gameFrames(0.3f);
        ASSERT_TRUE(panel->isReallyVisible());
        state->dialogQueue = {{"hall", "talk"}};
        gameFrames(0.7f);
        ASSERT_TRUE(dialogs->running());
        if (way.stoppedByTheMenu) dialogs->stop();
        cHelpPhaseWindow* screen = nullptr;
        if (std::string(way.screen) == "skulls_room")
            screen = new cSkullsRoom(NameId(way.screen), nullptr);
        else
            screen = new cAchievementsWindow(NameId(way.screen), nullptr);
        screen->show();
        cGameScene::instance()->queueAttach(screen, cGameScene::instance()->camera(), cSharedPtr<cDelegateBase>());
        gameFrames(0.5f);
        // From its first line a running talk needs three clicks to end, two for the other lines
        // and one to close. Four clicks and then 1.5 s, longer than move_out, would therefore show
        // up in ends() if they reached it.
        for (int i = 0; i < 4; ++i) gameClick();
        gameFrames(1.5f);
        EXPECT_FALSE(panel->isVisible()) << "the panel stays away while the screen is up";
        EXPECT_EQ(ends(), "") << "no dialog ended under the screen";
        screen->close();
        gameFrames(0.5f);
        EXPECT_TRUE(panel->isVisible()) << "leaving the screen brings it back";
        // Stopping the talk instead of finishing it fires no event, so ends() is still "" when the
        // next pass checks it.
        dialogs->stop();
        state->dialogQueue.clear();
        gameFrames(0.2f);
    }
}

TEST_F(DialogManagerTest, StoppedDialogLetsThePopupsGoAndStartsAgainFromItsFirstLine) {
    state->dialogQueue = {{"hall", "talk"}};
    frames(0.7f);
    // The talk is taken to its second line first, so that seeing the hero's line again proves a
    // fresh start and not a resumed dialog.
    click();
    ASSERT_EQ(cloudText("maid"), "The lamps are lit.");
    cAchivementsManager* achievements = cAchivementsManager::instance();
    ASSERT_FALSE(achievements->popupsEnabled());
    dialogs->stop();
    EXPECT_TRUE(achievements->popupsEnabled()) << "a stopped dialog holds no popups back";
    EXPECT_FALSE(dialogs->running());
    // Zero is also what a dialog showing its last line reports; running() is what tells the two
    // apart.
    EXPECT_EQ(dialogs->remainingLines(), 0u);
    frame();
    EXPECT_EQ(ends(), "") << "a stop fires no event";
    ASSERT_EQ(state->dialogQueue.size(), 1u) << "the stopped dialog stays at the front";
    EXPECT_TRUE(dialogs->running()) << "the next step starts it again";
    EXPECT_FALSE(achievements->popupsEnabled()) << "and holds the popups again";
    frames(0.6f);
    EXPECT_EQ(cloudText("hero"), "Good evening.");
    // Two lines left of three, the same count as after the first start, so no line was lost
    // through the stop.
    EXPECT_EQ(dialogs->remainingLines(), 2u);
}

// The sample game's own talks: its "dialogues" data, and for each of its speaker windows a stand-in
// with the same moves that carries the markers the sample's window carries ("lock",
// "hide_game_panel"). The pictures of the sample's windows need the graphics device; the markers
// alone decide what a talk does to the player and to the panel.
class SampleTalksTest : public DialogManagerTest {
protected:
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string and no
    // error here.
    static std::string readSample(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The root folder is compiled in through a macro, so the source tree has to be present when
    // the test runs.
    static std::filesystem::path sampleFolder() {
        return std::filesystem::path(VELMOR_SOURCE_DIR) / "content" / "game_pack";
    }
    std::string dialogues() const override { return readSample(sampleFolder() / "dialogues.xml"); }
    void addSpeakers() override {
        // Matches an opening element with a lower-case tag and at least one attribute; closing
        // tags fail on their slash. The whitespace demanded before "name" and "marker" keeps a
        // longer attribute that merely ends in one of these words from matching.
        const std::regex tag("<[a-z_]+\\s[^>]*>");
        const std::regex nameAttribute("\\sname=\"([^\"]*)\"");
        const std::regex markerAttribute("\\smarker=\"([^\"]*)\"");
        for (const auto& entry : std::filesystem::directory_iterator(sampleFolder() / "scenes")) {
            const std::string file = entry.path().filename().string();
            // rfind with position 0 looks only at the start of the string, so this keeps the files
            // whose names begin with the prefix and end in .resource.
            if (file.rfind("dialog_window_", 0) != 0 || entry.path().extension() != ".resource") continue;
            const std::string text = readSample(entry.path());
            std::string markers;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
                const std::string element = it->str();
                std::smatch name, marker;
                if (!std::regex_search(element, marker, markerAttribute)) continue;
                std::regex_search(element, name, nameAttribute);
                // A marker of "*" stands for the object's own name: name="lock" marker="*" counts
                // as "lock". If the element has no name, the failed search leaves the group
                // unmatched and the result is an empty string, which is neither of the two
                // markers.
                const std::string markedAs = marker[1] == "*" ? name[1].str() : marker[1].str();
                if (markedAs == "lock" || markedAs == "hide_game_panel")
                    markers += "<object name=\"" + markedAs + "\" marker=\"" + markedAs + "\"/>";
            }
            // Position 3 is just behind the opening "<s>", so the markers become the first
            // children of the root; with none found the scene is plain kSpeaker.
            m_scenes.add(entry.path().stem().string(), std::string(kSpeaker).replace(3, 0, markers));
            // Kept for the failure message alone, so that a failed check shows which windows carry
            // which markers.
            speakers.push_back(entry.path().stem().string() + (markers.empty() ? "" : " with " + markers));
        }
    }

    std::vector<std::string> speakers;
};

// A talk that holds the player takes the game panel away while it runs: no button of the panel can
// open a window (the diary, the map) under the talk's portraits and clouds, and no click on the
// panel moves such a talk on. A talk that leaves the player free leaves the panel in place.
TEST_F(SampleTalksTest, EveryTalkThatHoldsThePlayerTakesThePanelAwayUntilItEnds) {
    m_scenes.add("games_panel", "<s><object name=\"bar\"/></s>");
    auto* panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
    state->panelShown = true;
    panel->show();
    frame();
    std::string windows;
    for (const std::string& speaker : speakers) windows += "\n  " + speaker;
    const std::string data = dialogues();
    // Matches only where name is the first attribute after a single space. Matches come in the
    // order of the text, so the last group seen is the one that the following dialogs belong to.
    const std::regex groupOrDialog("<(group|dialog) name=\"([^\"]*)\"");
    std::string group;
    int locked = 0;
    for (auto it = std::sregex_iterator(data.begin(), data.end(), groupOrDialog); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] == "group") {
            group = (*it)[2];
            continue;
        }
        const std::string dialog = (*it)[2];
        SCOPED_TRACE(group + "." + dialog);
        // Each talk must begin with the panel on screen, or a panel left hidden by the talk before
        // it would pass as hidden by this one.
        ASSERT_TRUE(panel->isVisible());
        state->dialogQueue = {{group, dialog}};
        frames(0.7f);
        ASSERT_TRUE(dialogs->running());
        if (dialogs->locked()) {
            ++locked;
            EXPECT_FALSE(panel->isVisible()) << "the panel stays on screen under a talk that holds the player; the "
                                                "sample's speaker windows:" << windows;
        } else {
            EXPECT_TRUE(panel->isVisible()) << "a talk that leaves the player free keeps the panel";
        }
        bool panelAway = !panel->isVisible();
        // The limit of 12 clicks keeps a talk that does not end from hanging the test; the check
        // of running() after the loop then reports it.
        for (int clicks = 0; clicks < 12 && dialogs->running(); ++clicks) {
            click();
            frames(0.3f);
            // Looks at the panel only while the talk is still running, since afterwards it is
            // meant to be back. Once the panel has been seen, the flag stays false for the rest of
            // the talk.
            if (dialogs->running()) panelAway = panelAway && !panel->isVisible();
        }
        if (dialogs->locked()) {
            EXPECT_TRUE(panelAway) << "the panel came back before the talk ended";
        }
        // Gives the windows time for their 0.5 s of move_out, which has to finish before running()
        // turns false.
        frames(1.0f);
        ASSERT_FALSE(dialogs->running());
        frame();
        EXPECT_TRUE(panel->isVisible()) << "the panel is back once the talk has ended";
    }
    // Without this check a sample in which no talk is locked would pass with the branch for held
    // players never run.
    EXPECT_GT(locked, 0) << "the sample has talks that hold the player";
}

}  // namespace
