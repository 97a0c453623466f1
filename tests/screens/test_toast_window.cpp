// Toasts: the variable references of their text (self reference, chains, unknown names, a missing
// "]"), the queue that shows one toast at a time in call order, the close button, and the styles
// that could never leave by themselves (no scene; no "working" and no close button); game_toast
// through the running game's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/cStream.h"
#include "core/StringUtils.h"
#include "game/cGameState.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/cToastWindow.h"
#include "support/GameTestKit.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

namespace {

// A toast with its look (appear 0.2 s, working 1 s, disappear 0.2 s), its text and a close button.
const char* kToast = R"(<s>
    <window_test_anim name="look">
      <animation name="appear" speed="0.2"/><animation name="working" speed="1"/>
      <animation name="disappear" speed="0.2"/>
    </window_test_anim>
    <text name="text" marker="*"/>
    <button name="close" marker="*"/>
    </s>)";
// Stays until its close button is clicked.
const char* kUntilClicked = R"(<s>
    <window_test_anim name="look"><animation name="appear" speed="0.2"/></window_test_anim>
    <text name="text" marker="*"/>
    <button name="close" marker="*"/>
    </s>)";
// Nothing that would ever end its shown state.
const char* kStuck = R"(<s><text name="text" marker="*"/></s>)";
// No text object.
const char* kMute = R"(<s><window_test_anim name="look"><animation name="working" speed="0.5"/></window_test_anim></s>)";

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowtest::registerAnimatedType();
        windowtest::clearScene();
        scenes.add("toast_test", kToast);
        scenes.add("toast_until_clicked", kUntilClicked);
        scenes.add("toast_stuck", kStuck);
        scenes.add("toast_mute", kMute);
        state.onLoaded();
        global()["score"] = "25";
    }
    void TearDown() override { windowtest::clearScene(); }

    std::map<std::string, std::string>& global() { return state.variables[NameId("global")]; }

    static std::string shownText(cToastWindow* toast) {
        auto* text = dynamic_cast<cTextObject*>(toast->textObject());
        return text && text->text() ? toUtf8(text->text()->text()) : std::string("(no text)");
    }
    cToastWindow* raise(const char* style, const std::string& text) {
        cToastWindow* toast = cToastWindow::enqueue(NameId(style));
        if (toast) toast->properties().find("text")->setString(text);
        return toast;
    }
    // Frames as the game runs them (queue step, then the scene) until the queue is empty, noting
    // every toast as it starts showing and checking that no two are up at once.
    void runQueue(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            cToastWindow::updateQueue(dt);
            cGameScene::instance()->update(dt);
            int visible = 0;
            for (cGameObject* child : cGameScene::instance()->camera()->children()) {
                auto* toast = dynamic_cast<cToastWindow*>(child);
                if (!toast || !toast->isVisible()) continue;
                ++visible;
                if (toast != lastShown) {
                    lastShown = toast;
                    order.push_back(shownText(toast));
                }
            }
            EXPECT_LE(visible, 1) << "one toast at a time";
        }
    }
    size_t toastsInScene() const {
        size_t n = 0;
        for (cGameObject* child : cGameScene::instance()->camera()->children())
            n += dynamic_cast<cToastWindow*>(child) != nullptr;
        return n;
    }

    windowtest::SceneDescriptions scenes;
    cGameState state;
    std::vector<std::string> order;
    cToastWindow* lastShown = nullptr;
};

TEST_F(ToastTest, ReferencesExpandOnceEachAndAlwaysEnd) {
    global()["self"] = "a[V:self]";
    global()["first"] = "<[V:second]>";
    global()["second"] = "[V:score] points";
    global()["word"] = "caf\xc3\xa9";
    const std::u16string selfEnd = std::u16string(cToastWindow::kMaxPasses, u'a') + u"[V:self]";
    struct Case {
        std::u16string text, expected;
    } cases[] = {
        {u"You have [V:score].", u"You have 25."},
        {u"[V:score]/[V:score]", u"25/25"},
        {u"[V:first]", u"<25 points>"},             // a value's own reference is expanded in turn
        {u"[V:self]", selfEnd},                      // a value holding itself stops after the passes
        {u"[V:nobody] has [V:score]", u"[V:nobody] has 25"},  // unknown: stays, the rest goes on
        {u"[V:score] and [V:score", u"25 and [V:score"},      // no "]": stays as written
        {u"[V:]", u"[V:]"},
        {u"[v:score] [V:word]", u"[v:score] caf\u00e9"},     // case-sensitive; the value's UTF-8 read
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(cToastWindow::expandVariables(c.text)), toUtf8(c.expected)) << toUtf8(c.text);
}

TEST_F(ToastTest, ValuesThatMultiplyThemselvesExpandWithinTheBounds) {
    // A value holding its own reference n times would grow n-fold with every pass; two values
    // holding each other three times the same; a value longer than the bound on its own.
    const auto copies = [](const char* name, int n) {
        std::string value;
        for (int i = 0; i < n; ++i) value += std::string("x[V:") + name + "]";
        return value;
    };
    global()["five"] = copies("five", 5);
    global()["ten"] = copies("ten", 10);
    global()["ping"] = copies("pong", 3);
    global()["pong"] = copies("ping", 3);
    global()["huge"] = std::string(cToastWindow::kMaxExpandedLength + 1, 'h');
    struct Case {
        std::u16string text;
        const char* left;  // a reference that must still stand in the result
    } cases[] = {
        {u"[V:five]", "[V:five]"},
        {u"[V:ten] and [V:ten]", "[V:ten]"},
        {u"[V:ping]", "[V:p"},
        {u"[V:huge] [V:score]", "[V:huge]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        LogCapture log;
        const std::string result = toUtf8(cToastWindow::expandVariables(c.text));
        EXPECT_LE(result.size(), cToastWindow::kMaxExpandedLength);
        EXPECT_NE(result.find(c.left), std::string::npos) << "the rest stays as written";
        EXPECT_TRUE(log.contains("expand too far"));
    }
    // Under the bounds nothing changes: the value's own reference ends after the passes.
    LogCapture log;
    EXPECT_EQ(toUtf8(cToastWindow::expandVariables(u"[V:score]")), "25");
    EXPECT_FALSE(log.contains("expand too far"));
}

TEST_F(ToastTest, WithoutAGameStateReferencesStay) {
    // A second state takes over and, as it goes, leaves none current.
    { cGameState other; other.onLoaded(); }
    ASSERT_EQ(cGameState::current(), nullptr);
    EXPECT_EQ(toUtf8(cToastWindow::expandVariables(u"[V:score] left")), "[V:score] left");
}

TEST_F(ToastTest, TextPropertiesExpandAndATextlessToastIgnoresThem) {
    cTextManager::instance()->addTable({{NameId("default"), NameId("toast"), NameId("toast_test_score"),
                                         u"Score: [V:score]"}});
    cToastWindow* byId = cToastWindow::enqueue(NameId("toast_test"));
    ASSERT_NE(byId, nullptr);
    const NamePath id("default\\toast\\toast_test_score");
    byId->properties().find("text_id")->setValue(&id);
    EXPECT_EQ(shownText(byId), "Score: 25");
    byId->properties().find("text")->setString("now [V:score]");
    EXPECT_EQ(shownText(byId), "now 25");

    cToastWindow* mute = raise("toast_mute", "[V:score]");
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->textObject(), nullptr);
    EXPECT_EQ(mute->properties().entries().count(NameId("text")), 0u);
}

TEST_F(ToastTest, ToastsShowOneAtATimeInCallOrderAndLeave) {
    raise("toast_test", "first");
    raise("toast_test", "second [V:score]");
    raise("toast_test", "third");
    EXPECT_EQ(cToastWindow::pendingToasts().size(), 3u);
    for (cToastWindow* toast : cToastWindow::pendingToasts()) EXPECT_FALSE(toast->isVisible()) << "built hidden";
    runQueue(6.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second 25", "third"}));
    EXPECT_EQ(cToastWindow::currentToast(), nullptr);
    EXPECT_TRUE(cToastWindow::pendingToasts().empty());
    EXPECT_EQ(toastsInScene(), 0u) << "each toast is deleted once hidden";
}

TEST_F(ToastTest, TheCloseButtonEndsAToastEarlyAndReportsTheClick) {
    cToastWindow* first = raise("toast_until_clicked", "wait");
    raise("toast_test", "next");
    std::vector<cGameObject*> clicks;
    struct Recorder {
        std::vector<cGameObject*>* out;
        void onClick(cGameObject* sender) { out->push_back(sender); }
    } recorder{&clicks};
    first->setEventHandler(cToastWindow::onClickName(),
                           cSharedPtr<cDelegateBase>(makeDelegate(&recorder, &Recorder::onClick)));
    runQueue(20.0f);
    EXPECT_EQ(order, std::vector<std::string>{"wait"}) << "a toast with a close button waits for it";
    ASSERT_EQ(cToastWindow::currentToast(), first);
    first->findByMarker(std::string("close"))->fireEvent(cToastWindow::onClickName());
    EXPECT_EQ(clicks, std::vector<cGameObject*>{first});
    runQueue(3.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"wait", "next"}));
}

TEST_F(ToastTest, StylesThatCouldNeverLeaveHoldNothingBack) {
    LogCapture log;
    EXPECT_EQ(raise("toast_no_such_style", "lost"), nullptr);
    EXPECT_TRUE(log.contains("toast_no_such_style")) << "a style without its scene is refused and logged";
    raise("toast_stuck", "stuck");
    raise("toast_test", "after");
    runQueue(cToastWindow::kLongestLife - 1.0f);
    EXPECT_EQ(cToastWindow::currentToast()->state(), cSceneWindow::kShown);
    runQueue(5.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"stuck", "after"}));
    EXPECT_TRUE(log.contains("closed after"));
    EXPECT_EQ(toastsInScene(), 0u);
}

TEST_F(ToastTest, AToastDeletedWhileQueuedLeavesTheQueue) {
    cToastWindow* gone = raise("toast_test", "gone");
    raise("toast_test", "kept");
    delete gone;
    ASSERT_EQ(cToastWindow::pendingToasts().size(), 1u);
    runQueue(3.0f);
    EXPECT_EQ(order, std::vector<std::string>{"kept"});
}

// game_toast in a running game: the text id "default\\toast\\KEY", the style "toast_common" unless one
// is given, a style without a scene refused; the game's frame shows the toasts while play goes on.
class GameToastTest : public GameFolderFixture {};

TEST_F(GameToastTest, GameToastQueuesStyledToastsThatTheGameFrameShows) {
    windowtest::registerAnimatedType();
    m_scenes.add("toast_common", kToast);
    m_scenes.add("toast_other", kToast);
    ASSERT_NO_FATAL_FAILURE(startGame());
    state->variables[NameId("global")]["score"] = "25";
    cTextManager::instance()->addTable({{NameId("default"), NameId("toast"), NameId("game_toast_found"),
                                         u"Found [V:score]"}});
    LogCapture log;
    cMemoryStream source = scenetest::streamOf(R"(function raise()
        game_toast("game_toast_found")
        game_toast("game_toast_found", "toast_other")
        game_toast("game_toast_found", "toast_none")
    end)");
    cScriptState script(NameId("toast_probe"), source);
    script.call("raise");
    script.clearStack();
    EXPECT_TRUE(log.contains("toast_none"));
    std::vector<std::string> queued;
    for (cToastWindow* toast : cToastWindow::pendingToasts())
        queued.push_back(toast->name().toString() + ": " + toast->shownText());
    EXPECT_EQ(queued, (std::vector<std::string>{"toast_common: Found 25", "toast_other: Found 25"}));

    m_game->update(0.05f);
    EXPECT_EQ(cToastWindow::pendingToasts().size(), 2u) << "the toast step waits for a game in progress";
    m_game->setGameInProgress(true);
    m_game->update(0.05f);
    ASSERT_NE(cToastWindow::currentToast(), nullptr);
    EXPECT_EQ(cToastWindow::currentToast()->name(), NameId("toast_common"));
    EXPECT_EQ(cToastWindow::pendingToasts().size(), 1u);
}

}  // namespace
