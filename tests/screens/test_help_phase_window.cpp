// The help tour of a window: it starts from the phase stored under the window's name when the window
// is shown, moves on at an animation's end or a left press, swallows input while it plays, ends at the
// first missing phase, and goes on after a close or a saved and loaded profile.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "game/cGameState.h"
#include "platform/PlatformInput.h"
#include "screens/ScreenFrame.h"
#include "screens/cHelpPhaseWindow.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Two phases of 1 s on a child, a hide animation for the first, and a probe that logs its input;
// "ghost" has a phase 2 but is hidden.
const char* kTourWindow = R"(<s>
    <window_test_anim name="page">
      <animation name="help_0" speed="1"/><animation name="help_0_hide" speed="0.2"/>
      <animation name="help_1" speed="1"/>
    </window_test_anim>
    <window_test_anim name="ghost" visible="false"><animation name="help_2" speed="1"/></window_test_anim>
</s>)";

class HelpPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetInput();
        registerAnimatedType();
        clearScene();
        scenes.add("help_test", kTourWindow);
        state = std::make_unique<cGameState>();
        state->onLoaded();
    }
    void TearDown() override {
        clearScene();
        screentest::clearInput();
    }

    // A window as the derived screens build one: constructed, its description loaded, a probe child
    // that records input, attached under the camera and shown.
    void open() {
        window = new cHelpPhaseWindow(NameId("help_test"), cGameScene::instance()->camera());
        ASSERT_TRUE(initFromSceneDescription(*window, NameId("help_test")));
        new cInputProbe("probe", window, &inputLog);
        window->show();
        frame();
    }
    void frame(Uint8 button = 0, float dt = 0.1f) {
        if (button) inputtest::sendButton(button, true);
        cWin32Input::instance()->update(dt);
        cGameScene::instance()->dispatchInput();
        cGameScene::instance()->update(dt);
        if (button) inputtest::sendButton(button, false);
        cWin32Input::instance()->update(0.0f);
    }
    std::string& stored() { return state->variables[NameId("help_test")]["phase"]; }
    int plays(const char* anim) {
        auto* page = dynamic_cast<cAnimatedObject*>(window->findChild(NameId("page")));
        return page ? page->controller.plays[anim] : -1;
    }

    SceneDescriptions scenes;
    std::unique_ptr<cGameState> state;
    cHelpPhaseWindow* window = nullptr;
    std::vector<std::string> inputLog;
};

TEST_F(HelpPhaseTest, WithoutAStoredPhaseTheWindowBehavesAsItsBase) {
    open();
    EXPECT_EQ(window->state(), cSceneWindow::kShown);
    EXPECT_FALSE(window->isHelpActive());
    EXPECT_EQ(plays("help_0"), 0);
    inputLog.clear();
    frame(SDL_BUTTON_LEFT);
    EXPECT_EQ(inputLog.size(), 1u) << "the children get the input";
}

TEST_F(HelpPhaseTest, PhasesEndByAnimationOrPressAndTheTourEndsAtTheFirstMissingPhase) {
    stored() = "0";
    open();
    ASSERT_TRUE(window->isHelpActive());
    EXPECT_EQ(window->helpName(), "help_0");
    EXPECT_EQ(stored(), "0");

    // Right button, wheel and keys are swallowed and move nothing.
    inputLog.clear();
    frame(SDL_BUTTON_RIGHT);
    inputtest::sendKey(SDL_SCANCODE_RETURN, true);
    frame();
    inputtest::sendKey(SDL_SCANCODE_RETURN, false);
    EXPECT_TRUE(inputLog.empty());
    EXPECT_EQ(window->currentPhase(), 0);

    // A left press ends phase 0 early with its hide animation.
    frame(SDL_BUTTON_LEFT);
    EXPECT_EQ(plays("help_0_hide"), 1);
    EXPECT_EQ(window->helpName(), "help_1");
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(inputLog.empty());

    // Phase 1 runs out by itself; phase 2 plays only on a hidden object, so the tour is over.
    for (int i = 0; i < 12 && window->isHelpActive(); ++i) frame();
    EXPECT_FALSE(window->isHelpActive());
    EXPECT_EQ(window->currentPhase(), 2);
    EXPECT_EQ(stored(), "");
    frame(SDL_BUTTON_LEFT);
    EXPECT_EQ(inputLog.size(), 1u) << "input reaches the children again";

    // A finished tour stays finished.
    window->close();
    for (int i = 0; i < 3; ++i) frame();
    window->show();
    frame();
    EXPECT_FALSE(window->isHelpActive());
    EXPECT_EQ(plays("help_0"), 1);
}

TEST_F(HelpPhaseTest, TheStoredTextChoosesTheFirstPhase) {
    const struct {
        const char* stored;
        const char* first;
        bool active;
    } cases[] = {{"1", "help_1", true}, {"x", "help_0", true}, {"2", "help_2", false}, {"7", "help_7", false}};
    for (const auto& c : cases) {
        stored() = c.stored;
        open();
        EXPECT_EQ(window->helpName(), c.first) << c.stored;
        EXPECT_EQ(window->isHelpActive(), c.active) << c.stored;
        EXPECT_EQ(stored(), c.active ? std::string(c.first).substr(5) : "") << c.stored;
        if (std::string(c.stored) == "1") {
            EXPECT_EQ(plays("help_0"), 0) << "phase 0 never plays";
        }
        clearScene();
    }
}

TEST_F(HelpPhaseTest, AnInterruptedTourGoesOnAfterTheProfileIsSavedAndLoaded) {
    stored() = "0";
    open();
    frame(SDL_BUTTON_LEFT);
    ASSERT_EQ(window->helpName(), "help_1");
    window->close();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(stored(), "1") << "closing leaves the stored phase";
    clearScene();

    cByteWriter out;
    state->write(out);
    state = std::make_unique<cGameState>();
    cByteReader in(out.data().data(), out.data().size());
    ASSERT_TRUE(state->read(in));
    state->onLoaded();

    open();
    EXPECT_TRUE(window->isHelpActive());
    EXPECT_EQ(window->helpName(), "help_1");
    EXPECT_EQ(plays("help_0"), 0);
    EXPECT_EQ(plays("help_1"), 1);
}

}  // namespace
