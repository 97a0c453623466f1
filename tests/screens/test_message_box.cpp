// The shared message boxes: one box at a time, answers by key and by button with a null sender,
// chained questions, a question without its box answered no, the name box's trimming and its accept
// button, and boxes that are missing from the content.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "platform/PlatformInput.h"
#include "scene/cCameraObject.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/ScreenFrame.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"
#include "screens/cTextEntryWindow.h"
#include "screens/cYesNoWindow.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Each box hides for 0.3 s.
const char* kOkScene = R"(<s><window_test_anim name="look"><animation name="disappear" speed="0.3"/></window_test_anim><text name="t" marker="title"/><text name="m" marker="message"/>
    <button name="b" marker="ok"/></s>)";
const char* kYesNoScene = R"(<s><window_test_anim name="look"><animation name="disappear" speed="0.3"/></window_test_anim><text name="t" marker="title"/><text name="m" marker="message"/>
    <button name="y" marker="yes"/><button name="n" marker="no"/></s>)";
const char* kTextScene = R"(<s><window_test_anim name="look"><animation name="disappear" speed="0.3"/></window_test_anim><text name="t" marker="title"/><editbox name="e" marker="edit_field" max_length="40"/>
    <button name="b" marker="ok"/><button name="c" marker="cancel"/></s>)";

// What a text object of a box shows.
std::string textOf(cGameObject* object) {
    auto* text = dynamic_cast<cTextObject*>(object);
    return text ? toUtf8(text->text()->text()) : std::string("(no text object)");
}

// Gives each test an empty scene and a log of the answers. A handler is a delegate onto one of h0
// to h3, and its number is the position of its name in handlers, so log tells which answer ran and
// whether a sender came with it.
class MessageBoxTest : public ::testing::Test {
public:
    // Registers a name and hands back a delegate that logs it. The position is taken before the
    // push, so the first call gets 0 and h0, the second 1 and h1. kRecorders has four entries, so
    // handlers must be cleared before a fifth call, which would index past the array.
    cSharedPtr<cDelegateBase> answer(const char* what) {
        const auto index = handlers.size();
        handlers.push_back(what);
        return cSharedPtr<cDelegateBase>(makeDelegate(this, kRecorders[index]));
    }

protected:
    void SetUp() override {
        platform::resetInput();
        registerAnimatedType();
        clearScene();
        unmountContent();  // the boxes are the test's own, or none
    }
    // The scene is cleared first because the checks are about what deletion leaves behind: the
    // static accessors must give null again, or the next test would meet pointers to deleted
    // boxes.
    void TearDown() override {
        clearScene();
        screentest::clearInput();
        EXPECT_EQ(cMessageBox::okBox(), nullptr) << "a deleted box leaves its record";
        EXPECT_EQ(cMessageBox::boxOnScreen(), nullptr);
    }

    // The scene texts have to be added before createWindows, which looks for them by name. With
    // withYesNo false there is no window_yn, and since the content is unmounted nothing else
    // supplies it. The closing update passes no time.
    void createBoxes(bool withYesNo = true) {
        scenes.add("window_ok", kOkScene);
        if (withYesNo) scenes.add("window_yn", kYesNoScene);
        scenes.add("window_create", kTextScene);
        cMessageBox::createWindows();
        cGameScene::instance()->update(0.0f);
    }

    // One frame: the key pressed (and released after it), input, then the scene update.
    void frame(SDL_Scancode key = SDL_SCANCODE_UNKNOWN) { screentest::keyFrame(key); }

    // Up to four handlers a test, each noting its name and whether it had a sender.
    void note(size_t index, cGameObject* sender) { log.push_back(handlers[index] + (sender ? " from a sender" : "")); }
    // A delegate passes on just the sender, so the handler's number has to be fixed in the method
    // itself; one method per number keeps two answers of the same box apart.
    void h0(cGameObject* s) { note(0, s); }
    void h1(cGameObject* s) { note(1, s); }
    void h2(cGameObject* s) { note(2, s); }
    void h3(cGameObject* s) { note(3, s); }
    static constexpr void (MessageBoxTest::*kRecorders[4])(cGameObject*) = {&MessageBoxTest::h0, &MessageBoxTest::h1,
                                                                          &MessageBoxTest::h2, &MessageBoxTest::h3};

    SceneDescriptions scenes;
    std::vector<std::string> handlers;
    std::vector<std::string> log;
};

TEST_F(MessageBoxTest, TheBoxesAreBuiltOnceUnderTheCameraInFront) {
    createBoxes();
    for (cSceneWindow* box : std::vector<cSceneWindow*>{cMessageBox::okBox(), cMessageBox::yesNoBox(), cMessageBox::textBox()}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parent(), cGameScene::instance()->camera());
        EXPECT_EQ(box->state(), cSceneWindow::kHidden);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->children().front()->sortKey(), 1000) << box->name().toString();
    }
}

// Show calls made while a question is up are dropped, not queued, and the screen is free again as
// soon as an answer starts the hiding, before the box has finished disappearing.
TEST_F(MessageBoxTest, OneBoxAtATimeAndTheNextOnceTheFirstHides) {
    createBoxes();
    cMessageBox::showYesNo(u"Quit?", u"Really quit?", answer("yes"), answer("no"));
    cYesNoWindow* question = cMessageBox::yesNoBox();
    EXPECT_EQ(cMessageBox::boxOnScreen(), question);
    EXPECT_EQ(textOf(question->findChild(NameId("m"))), "Really quit?");
    frame();
    ASSERT_EQ(question->state(), cSceneWindow::kShown);

    // This handler gets number 2 and the accept handler below number 3. If either name turned up
    // in the log, a call would have been kept instead of dropped.
    cMessageBox::showOk(u"Note", u"dropped", answer("ok"));
    cMessageBox::showTextEntry(u"Name", u"", u"x", answer("accept"), cSharedPtr<cDelegateBase>());
    EXPECT_EQ(cMessageBox::boxOnScreen(), question);
    EXPECT_FALSE(cMessageBox::okBox()->isVisible());
    EXPECT_FALSE(cMessageBox::textBox()->isVisible());

    frame(SDL_SCANCODE_RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"yes"}));
    EXPECT_EQ(question->state(), cSceneWindow::kHiding);
    // The box is still in kHiding, yet it no longer counts as showing, which is why the showOk
    // right below succeeds without another frame.
    EXPECT_FALSE(cMessageBox::isShowing());
    cMessageBox::showOk(u"Note", u"shown now", cSharedPtr<cDelegateBase>());
    EXPECT_EQ(cMessageBox::boxOnScreen(), cMessageBox::okBox());
    EXPECT_EQ(textOf(cMessageBox::okBox()->findChild(NameId("m"))), "shown now");
    frame(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string>{"yes"})) << "the dropped OK handler never runs";
    EXPECT_EQ(cMessageBox::okBox()->state(), cSceneWindow::kHiding) << "an empty handler still closes";
}

// Each row opens a box and then presses twice, or clicks and presses. A single log entry without
// the suffix from note shows that the second press was ignored and that the sender was null.
TEST_F(MessageBoxTest, KeysAndButtonsAnswerOnceWithoutASender) {
    createBoxes();
    const struct {
        const char* box;
        SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: the button of that marker is clicked
        const char* button;
        const char* expected;
    } cases[] = {
        {"ok", SDL_SCANCODE_ESCAPE, "", "ok"},     {"ok", SDL_SCANCODE_RETURN, "", "ok"},
        {"ok", SDL_SCANCODE_KP_ENTER, "", "ok"},   {"ok", SDL_SCANCODE_UNKNOWN, "ok", "ok"},
        {"yn", SDL_SCANCODE_ESCAPE, "", "no"},     {"yn", SDL_SCANCODE_RETURN, "", "yes"},
        {"yn", SDL_SCANCODE_UNKNOWN, "yes", "yes"}, {"yn", SDL_SCANCODE_UNKNOWN, "no", "no"},
        {"text", SDL_SCANCODE_RETURN, "", "accept"}, {"text", SDL_SCANCODE_UNKNOWN, "cancel", "close"},
        {"text", SDL_SCANCODE_ESCAPE, "", ""},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.box) + " " + SDL_GetScancodeName(c.key) + c.button;
        // Clearing the names restarts the numbering, so a yes/no row uses h0 for yes and h1 for
        // no. Without it the four ok rows would use up the recorders and the first yn row would
        // index past them.
        handlers.clear();
        log.clear();
        cSceneWindow* box = nullptr;
        if (std::string(c.box) == "ok") {
            cMessageBox::showOk(u"", u"m", answer("ok"));
            box = cMessageBox::okBox();
        } else if (std::string(c.box) == "yn") {
            cMessageBox::showYesNo(u"", u"m", answer("yes"), answer("no"));
            box = cMessageBox::yesNoBox();
        } else {
            cMessageBox::showTextEntry(u"", u"m", u"Ann", answer("accept"), answer("close"));
            box = cMessageBox::textBox();
        }
        ASSERT_EQ(cMessageBox::boxOnScreen(), box) << label;
        frame();
        if (*c.button) {
            box->findByMarker(std::string(c.button))->fireEvent(NameId("on_click"));
        } else {
            frame(c.key);
        }
        // A second press while the box hides is no second answer.
        frame(c.key == SDL_SCANCODE_UNKNOWN ? SDL_SCANCODE_RETURN : c.key);
        // The row without an expected answer is Escape in the name box: after two presses the log
        // is empty and the box is still up, so it is closed by hand for the hidden check below to
        // hold.
        if (*c.expected) {
            EXPECT_EQ(log, (std::vector<std::string>{c.expected})) << label;
            EXPECT_NE(box->state(), cSceneWindow::kShown) << label;
        } else {
            EXPECT_TRUE(log.empty()) << label;
            EXPECT_EQ(box->state(), cSceneWindow::kShown) << label;
            box->close();
        }
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(box->state(), cSceneWindow::kHidden) << label;
    }
}

// The handler shows the same box again from inside its own answer. That works only if the box has
// stopped counting as showing before its handler runs; otherwise the one-box rule would drop the
// second question.
TEST_F(MessageBoxTest, AnAnswerCanAskTheNextQuestionAtOnce) {
    createBoxes();
    // A separate object, because the recorders can only log while this handler has to call
    // showYesNo. It must still be alive when Return answers the first question.
    struct Chain {
        MessageBoxTest* test;
        int asked = 0;
        void onFirstYes(cGameObject*) {
            ++asked;
            cMessageBox::showYesNo(u"", u"Sure?", cSharedPtr<cDelegateBase>(), test->answer("second no"));
        }
    } chain{this};
    cMessageBox::showYesNo(u"", u"Delete?", cSharedPtr<cDelegateBase>(makeDelegate(&chain, &Chain::onFirstYes)),
                           answer("first no"));
    frame();
    frame(SDL_SCANCODE_RETURN);
    ASSERT_EQ(chain.asked, 1);
    cYesNoWindow* box = cMessageBox::yesNoBox();
    EXPECT_TRUE(cMessageBox::isShowing()) << "the answered box shows again with the next question";
    EXPECT_EQ(textOf(box->findChild(NameId("m"))), "Sure?");
    frame();
    // Escape picks the no handler of whichever pair the box holds: second no if the new question
    // replaced both handlers, first no if the old pair had survived.
    frame(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string>{"second no"})) << "the first question's handlers are gone";
}

// The answer comes inside showYesNo itself, since the log is read with no frame in between. No is
// the answer that leaves things as they are, so a missing box cannot confirm a deletion.
TEST_F(MessageBoxTest, AQuestionWithoutItsBoxIsAnsweredNoAndLogged) {
    createBoxes(false);
    LogCapture capture;
    cMessageBox::showYesNo(u"", u"Delete the profile?", answer("yes"), answer("no"));
    EXPECT_EQ(log, (std::vector<std::string>{"no"}));
    EXPECT_EQ(capture.count("no yes/no box for the question 'Delete the profile?'"), 1u);
    cMessageBox::showYesNo(u"", u"Quit?", answer("yes"), cSharedPtr<cDelegateBase>());
    EXPECT_EQ(log, (std::vector<std::string>{"no"})) << "without a no handler nothing runs";
}

TEST_F(MessageBoxTest, WithoutTheirScenesTheOtherBoxesShowNothing) {
    // With the content unmounted and no scene added there is nothing to build the boxes from.
    // Unlike the yes/no question, neither of these calls may run a handler in place of an answer.
    cMessageBox::createWindows();
    cMessageBox::showOk(u"", u"m", answer("ok"));
    cMessageBox::showTextEntry(u"", u"m", u"", answer("accept"), answer("close"));
    EXPECT_EQ(cMessageBox::boxOnScreen(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(MessageBoxTest, TheNameIsTrimmedAndOnlyANonEmptyNameCanBeAccepted) {
    createBoxes();
    cTextEntryWindow* box = cMessageBox::textBox();
    cGameObject* accept = box->acceptButton();
    const struct {
        const char16_t* initial;
        const char* typed;
        // The name after trimming both ends: blanks, tabs and line breaks go, inner blanks stay,
        // so " Bo  b " gives "Bo  b" with both spaces.
        const char16_t* entered;
    } cases[] = {
        {u"", "", u""},
        {u"   ", "", u""},
        {u" \tAnn Lee \n", "", u"Ann Lee"},
        {u"", "  ", u""},
        {u"", " Bo  b ", u"Bo  b"},
        {u"Eve", "", u"Eve"},
    };
    for (const auto& c : cases) {
        const std::string label = toUtf8(c.initial) + "|" + c.typed;
        handlers.clear();
        log.clear();
        cMessageBox::showTextEntry(u"Name", u"", c.initial, answer("accept"), answer("close"));
        // No frame has run yet, so the initial text alone counts. The field entered describes the
        // state after typing, so the first operand rules out rows that start empty: for " Bo  b "
        // the button is off here and on after typing. Three blanks are not empty but trim to
        // nothing, so the second operand keeps the button off.
        EXPECT_EQ(accept->isEnabled(), *c.initial && !std::u16string(c.entered).empty()) << "at once, " << label;
        frame();
        // One character a frame, slower than the field's key repeat.
        for (const char* typed = c.typed; *typed; ++typed) {
            const char one[2] = {*typed, 0};
            inputtest::sendText(one);
            cWin32Input::instance()->update(0.3f);
            cGameScene::instance()->dispatchInput();
            cGameScene::instance()->update(0.3f);
            platform::resetInput();
        }
        EXPECT_EQ(box->enteredText, c.entered) << label;
        EXPECT_EQ(messageBoxEnteredText(), c.entered) << label;
        const bool acceptable = !std::u16string(c.entered).empty();
        EXPECT_EQ(accept->isEnabled(), acceptable) << label;
        // Return obeys the same rule as the button. With a blank name it logs nothing and the box
        // stays up, so it has to be cancelled below before the next row can show it again.
        frame(SDL_SCANCODE_RETURN);
        EXPECT_EQ(log, acceptable ? std::vector<std::string>{"accept"} : std::vector<std::string>{}) << label;
        if (!acceptable) box->cancel();
        for (int i = 0; i < 5; ++i) frame();
    }
}

}  // namespace
