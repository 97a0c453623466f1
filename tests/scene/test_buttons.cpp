// Buttons driven through the real input path (SDL events, the input object, the scene camera's
// pick ray, the input pass): states, sprite-sheet cells, click and hover sounds and events for each
// of the six kinds, check and radio groups, menu selection, and the factory keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "platform/PlatformInput.h"
#include "scene/cButton.h"
#include "scene/cTextComponent.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/FakeControllerKit.h"
#include "support/InputEventKit.h"
#include "support/SoundTestKit.h"
#include "support/TextTestKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Where the pointer is in a frame: outside every button or over one of the test's buttons.
struct Point {
    int x, y;
};
constexpr Point kOff{20, 20};

void sendMotion(Point p) { inputtest::sendMotion(p.x, p.y); }
void sendButton(bool down, Point p) { inputtest::sendButton(SDL_BUTTON_LEFT, down, p.x, p.y); }

// What the handlers of one button write into the shared log: "<button> <event>".
struct EventTap {
    std::vector<std::string>* log;
    std::string text;
    static void record(EventTap* tap, cGameObject*) { tap->log->push_back(tap->text); }
};

class ButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A silent output that still plays.
        if (!cSnd::existing()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        // The design view, so that the camera's pick ray maps pixels to world units one to one.
        savedViewport = cDirectGraphics::currentViewport();
        cDirectGraphics::setViewport(DeviceViewport{0, 0, 1024, 768, 0.0f, 1.0f});
        scene->resetCamera();
        platform::resetInput();
        clearScene();
        settleInput();
        click = makeSound("button");
        hover = makeSound("button_test_hover");
    }
    void TearDown() override {
        clearScene();
        cSnd::instance()->soundChannel().destroyAll();
        delete click;
        delete hover;
        settleInput();
        cDirectGraphics::setViewport(savedViewport);
    }
    static void settleInput() {
        platform::resetInput();
        cWin32Input::instance()->update(0.0f);
        cWin32Input::instance()->update(0.0f);
    }
    static cSoundResource* makeSound(const char* name) {
        const std::string wav = soundtest::toneWav(22050, 0.5);
        return new cSoundResource(NameId(name),
                                  new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end())));
    }

    // Builds the container's nodes under a holder below the scene camera (as screens are) and gives
    // each button a 100 x 40 box around the world point of its number: button i at (150 + 150 i,
    // 384), which is pixel (150 + 150 i, 384) of the design view (world y grows upward from the
    // bottom edge).
    cGameObject* build(const std::string& xml) {
        holder = new cGameObject(NameId("button_test_holder"), scene->camera());
        holder->initFromDescription(scenetest::fromXml(xml));
        int i = 0;
        for (cGameObject* child : holder->children()) {
            if (!dynamic_cast<cButtonBase*>(child)) continue;
            const float x = 150.0f + 150.0f * float(i++);
            child->transform().collision().setLocalBox(cBox(cVec3(x - 50, 364, 0), cVec3(x + 50, 404, 0)));
            child->transform().setDirty(cTransform::kDirtyWorldBox);
        }
        scene->update(0.0f);
        return holder;
    }
    static Point over(int i) { return Point{150 + 150 * i, 384}; }

    template <class T>
    T* button(const char* name) {
        auto* b = dynamic_cast<T*>(holder->findChild(NameId(name)));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Every event of the button lands in the log as "<name> <event>".
    void tap(cGameObject* b, std::initializer_list<const char*> events) {
        for (const char* event : events) {
            taps.push_back(std::make_unique<EventTap>(EventTap{&log, b->name().toString() + " " + event}));
            auto* handler = new cFunctionDelegate(&EventTap::record, taps.back().get());
            b->setEventHandler(NameId(event), cSharedPtr<cDelegateBase>(handler));
        }
    }
    void tapAll(cGameObject* b) {
        tap(b, {"on_click", "on_select", "on_leave", "on_mouse_down", "on_mouse_up", "on_check"});
    }

    // One frame as the game runs it; the log gets the events and the sound channel's changes:
    // "play <sound>", "loop <sound>" for new instances and "stop <sound>" for stopped ones.
    // Returns whether the input pass consumed the input.
    bool frame(Point p, int press = 0) {
        cSndChannel& channel = cSnd::instance()->soundChannel();
        std::set<cSndInstance*> before, running;
        for (cSndInstance* s : channel.instances()) {
            before.insert(s);
            if (s->state() != cSndInstance::kStopped) running.insert(s);
        }
        sendMotion(p);
        if (press) sendButton(press > 0, p);
        cWin32Input::instance()->update(0.02f);
        const bool consumed = scene->dispatchInput();
        scene->update(0.02f);
        for (cSndInstance* s : channel.instances()) {
            const std::string name = s->sound() ? s->sound()->name().toString() : "?";
            if (!before.count(s)) log.push_back((s->cursor().loop ? "loop " : "play ") + name);
            else if (running.count(s) && s->state() == cSndInstance::kStopped) log.push_back("stop " + name);
        }
        return consumed;
    }
    std::string takeLog() {
        std::string out;
        for (const std::string& line : log) out += (out.empty() ? "" : ", ") + line;
        log.clear();
        return out;
    }

    cGameScene* scene = cGameScene::instance();
    DeviceViewport savedViewport;
    cGameObject* holder = nullptr;
    cSoundResource* click = nullptr;
    cSoundResource* hover = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<EventTap>> taps;
};

// One row of a mouse sequence: where the pointer is, the left button's change (+1 down, -1 up),
// then what the frame logged, whether the input was consumed and the button's state afterwards.
struct Step {
    Point at;
    int press;
    const char* events;
    bool consumed;
    u32 state;
};
constexpr int kDown = 1, kUp = -1;

}  // namespace

TEST_F(ButtonTest, ThePointerFindsTheButtonBoxThroughTheCameraRay) {
    build(R"(<s><button name="b0"/><button name="b1"/></s>)");
    auto* b0 = button<cButton>("b0");
    auto* b1 = button<cButton>("b1");
    frame(over(1));
    EXPECT_EQ(b0->state(), u32(cButtonBase::kStateNormal));
    EXPECT_EQ(b1->state(), u32(cButtonBase::kStateSelected));
    frame(over(0));
    EXPECT_EQ(b0->state(), u32(cButtonBase::kStateSelected));
    EXPECT_EQ(b1->state(), u32(cButtonBase::kStateNormal));
}

TEST_F(ButtonTest, PlainButtonSequenceOfOverPressAndReleaseInsideAndOutside) {
    build(R"(<s><button name="b0" select_snd="button_test_hover"/><button name="b1"/></s>)");
    auto* b0 = button<cButton>("b0");
    auto* b1 = button<cButton>("b1");
    tapAll(b0);
    tap(b1, {"on_select", "on_leave", "on_mouse_down", "on_mouse_up"});  // no on_click handler
    EXPECT_EQ(b0->clickSound(), click);
    EXPECT_EQ(b0->selectSound(), hover);
    EXPECT_EQ(b1->selectSound(), nullptr);

    const Step steps[] = {
        {kOff, 0, "", false, 1},
        // Entering selects and plays the hover sound; staying changes nothing.
        {over(0), 0, "b0 on_select, play button_test_hover", false, 2},
        {over(0), 0, "", false, 2},
        // Press: the click sound at once; release inside: the click, consumed by the bound handler.
        {over(0), kDown, "b0 on_mouse_down, play button", false, 3},
        {over(0), kUp, "b0 on_click, b0 on_mouse_up", true, 1},
        // Normal after the click, so the next frame selects again.
        {over(0), 0, "b0 on_select, play button_test_hover", false, 2},
        // Press, leave, release outside: back to normal on leaving, and no click.
        {over(0), kDown, "b0 on_mouse_down, play button", false, 3},
        {kOff, 0, "b0 on_leave", false, 1},
        {kOff, kUp, "b0 on_mouse_up, b1 on_mouse_up", false, 1},
        // Entering and pressing in one frame.
        {over(0), kDown, "b0 on_select, b0 on_mouse_down, play button_test_hover, play button", false, 3},
        // Leaving and releasing in one frame: the release still finds the button pushed.
        {kOff, kUp, "b0 on_leave, b0 on_click, b0 on_mouse_up", true, 1},
        // Pressing elsewhere and releasing over the button is no click; the release leaves the
        // button normal, so leaving it next is no event.
        {kOff, kDown, "", false, 1},
        {over(0), kUp, "b0 on_select, b0 on_mouse_up, b1 on_mouse_up, play button_test_hover", false, 1},
        {kOff, 0, "", false, 1},
        // A click on a button without an on_click handler is not consumed; every release reaches
        // every button that gets input.
        {over(1), 0, "b1 on_select", false, 1},
        {over(1), kDown, "b1 on_mouse_down, play button", false, 1},
        {over(1), kUp, "b0 on_mouse_up, b1 on_mouse_up", false, 1},
    };
    auto sheet = [](u32 state) {
        static const cVec2 cells[] = {{0, 0}, {0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}};
        return cells[state];
    };
    int row = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("row " + std::to_string(row++));
        EXPECT_EQ(frame(s.at, s.press), s.consumed);
        EXPECT_EQ(takeLog(), s.events);
        EXPECT_EQ(b0->state(), s.state);
        EXPECT_EQ(b0->sheetOffset(), sheet(b0->state()));
    }
}

TEST_F(ButtonTest, SelectSoundLoopsOnlyWithExactlyLoopAfterTheComma) {
    struct Case {
        const char* text;
        const char* enter;  // the log of entering
        const char* leave;  // the log of leaving
        bool loops;
    };
    const Case cases[] = {
        {"button_test_hover,loop", "b0 on_select, loop button_test_hover", "b0 on_leave, stop button_test_hover", true},
        {"button_test_hover,loops", "b0 on_select, play button_test_hover", "b0 on_leave", false},
        {"button_test_hover, loop", "b0 on_select, play button_test_hover", "b0 on_leave", false},
        {"button_test_hover", "b0 on_select, play button_test_hover", "b0 on_leave", false},
        {"button_test_no_such_sound,loop", "b0 on_select", "b0 on_leave", true},
        {"", "b0 on_select", "b0 on_leave", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearScene();
        build(std::string(R"(<s><button name="b0" select_snd=")") + c.text + R"("/></s>)");
        auto* b = button<cButton>("b0");
        tap(b, {"on_select", "on_leave"});
        EXPECT_EQ(b->selectSoundLoops(), c.loops);
        // Each entry plays once; a looping sound runs while the pointer stays and stops on leave.
        for (int round = 0; round < 2; ++round) {
            frame(kOff);
            takeLog();
            frame(over(0));
            EXPECT_EQ(takeLog(), c.enter);
            frame(over(0));
            EXPECT_EQ(takeLog(), "");
            frame(kOff);
            EXPECT_EQ(takeLog(), c.leave);
            EXPECT_FALSE(b->selectSoundPlaying());
        }
        cSnd::instance()->soundChannel().destroyAll();
    }
}

TEST_F(ButtonTest, ALoopingSelectSoundStopsOnPressAndWhenTheButtonIsDisabled) {
    build(R"(<s><button name="b0" select_snd="button_test_hover,loop"/></s>)");
    auto* b = button<cButton>("b0");
    tapAll(b);
    frame(over(0));
    EXPECT_EQ(takeLog(), "b0 on_select, loop button_test_hover");
    EXPECT_TRUE(b->selectSoundPlaying());
    frame(over(0), kDown);
    EXPECT_EQ(takeLog(), "b0 on_mouse_down, stop button_test_hover, play button");
    EXPECT_FALSE(b->selectSoundPlaying());
    frame(over(0), kUp);
    EXPECT_EQ(takeLog(), "b0 on_click, b0 on_mouse_up");
    frame(over(0));
    EXPECT_EQ(takeLog(), "b0 on_select, loop button_test_hover");

    // Disabling stops the sound and shows the disabled cell; a disabled button gets no input.
    b->setEnabled(false);
    EXPECT_FALSE(b->selectSoundPlaying());
    for (cSndInstance* s : cSnd::instance()->soundChannel().instances()) {
        if (s->sound() != hover) continue;
        EXPECT_EQ(s->state(), u32(cSndInstance::kStopped));
    }
    frame(over(0));
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(b->state(), u32(cButtonBase::kStateDisabled));
    EXPECT_EQ(b->sheetOffset(), cVec2(0.5f, 0.5f));
    frame(over(0), kDown);
    frame(over(0), kUp);
    EXPECT_EQ(takeLog(), "");
    // Enabling again (twice: the second changes nothing) returns to normal; the next frame selects.
    b->setEnabled(true);
    b->setEnabled(true);
    EXPECT_EQ(b->state(), u32(cButtonBase::kStateNormal));
    frame(over(0));
    EXPECT_EQ(takeLog(), "b0 on_select, loop button_test_hover");
}

TEST_F(ButtonTest, ALoopingSelectSoundStopsWhenItsButtonIsDeleted) {
    build(R"(<s><button name="b0" select_snd="button_test_hover,loop"/></s>)");
    frame(over(0));
    EXPECT_EQ(takeLog(), "loop button_test_hover");
    delete holder;
    holder = nullptr;
    int hovers = 0;
    for (cSndInstance* s : cSnd::instance()->soundChannel().instances()) {
        if (s->sound() != hover) continue;
        ++hovers;
        EXPECT_EQ(s->state(), u32(cSndInstance::kStopped));
    }
    EXPECT_EQ(hovers, 1);
}

TEST_F(ButtonTest, OnLoadedStartsNormalOrDisabledAndClickSoundCanBeReplaced) {
    build(R"(<s><button name="on"/><button name="off" enabled="false"/>
        <button name="quiet" click_snd="button_test_hover"/><button name="mute" click_snd="button_test_none"/></s>)");
    EXPECT_EQ(button<cButton>("on")->state(), u32(cButtonBase::kStateNormal));
    EXPECT_EQ(button<cButton>("off")->state(), u32(cButtonBase::kStateDisabled));
    EXPECT_EQ(button<cButton>("off")->sheetOffset(), cVec2(0.5f, 0.5f));
    EXPECT_EQ(button<cButton>("quiet")->clickSound(), hover);
    EXPECT_EQ(button<cButton>("mute")->clickSound(), nullptr);
    // A button fresh from its constructor has no state yet.
    cButton fresh(NameId("fresh"), nullptr);
    EXPECT_EQ(fresh.state(), u32(cButtonBase::kStateNone));
    EXPECT_EQ(fresh.clickSound(), click);
    // Pressing the mute button plays nothing.
    frame(over(3), kDown);
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(button<cButton>("mute")->state(), u32(cButtonBase::kStatePushed));
}

TEST_F(ButtonTest, CheckButtonTogglesOnClickAndShowsTheCellOfStateAndCheck) {
    build(R"(<s><button_check name="c0"/></s>)");
    auto* c = button<cButtonCheck>("c0");
    tapAll(c);
    struct Row {
        Point at;
        int press;
        const char* events;
        bool checked;
        u32 state;
        cVec2 cell;
    };
    const Row rows[] = {
        {kOff, 0, "", false, 1, {0, 0}},
        {over(0), 0, "c0 on_select", false, 2, {0.25f, 0}},
        {over(0), kDown, "c0 on_mouse_down, play button", false, 3, {0.5f, 0}},
        {over(0), kUp, "c0 on_check, c0 on_click, c0 on_mouse_up", true, 1, {0.75f, 0}},
        {over(0), 0, "c0 on_select", true, 2, {0, 0.5f}},
        {over(0), kDown, "c0 on_mouse_down, play button", true, 3, {0.25f, 0.5f}},
        // Released outside: no toggle.
        {kOff, 0, "c0 on_leave", true, 1, {0.75f, 0}},
        {kOff, kUp, "c0 on_mouse_up", true, 1, {0.75f, 0}},
        {over(0), 0, "c0 on_select", true, 2, {0, 0.5f}},
        {over(0), kDown, "c0 on_mouse_down, play button", true, 3, {0.25f, 0.5f}},
        {over(0), kUp, "c0 on_check, c0 on_click, c0 on_mouse_up", false, 1, {0, 0}},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(i++));
        frame(r.at, r.press);
        EXPECT_EQ(takeLog(), r.events);
        EXPECT_EQ(c->isChecked(), r.checked);
        EXPECT_EQ(c->state(), r.state);
        EXPECT_EQ(c->sheetOffset(), r.cell);
    }
    c->setChecked(true);
    c->setEnabled(false);
    EXPECT_EQ(c->sheetOffset(), cVec2(0.75f, 0.5f));
    c->setChecked(false);
    EXPECT_EQ(c->sheetOffset(), cVec2(0.5f, 0.5f));
    takeLog();

    // The "check" property: exactly "true" or "1" checks; every write fires on_check.
    const struct {
        const char* text;
        bool checked;
    } writes[] = {{"true", true}, {"true", true}, {"1", true}, {"TRUE", false}, {"yes", false}, {"0", false}};
    for (const auto& w : writes) {
        c->properties().find("check")->setString(w.text);
        EXPECT_EQ(c->isChecked(), w.checked) << w.text;
        EXPECT_EQ(takeLog(), "c0 on_check") << w.text;
        std::string text;
        c->properties().find("check")->getString(text);
        EXPECT_EQ(text, w.checked ? "true" : "false");
    }
}

TEST_F(ButtonTest, RadioSiblingsFormAGroupAndACheckedRadioIgnoresClicks) {
    build(R"(<s><button_radio name="r0" radio="true"/><button_radio name="r1"/><button_radio name="r2"/>
        <button_check name="c3" check="true"/></s>)");
    auto* r0 = button<cButtonRadio>("r0");
    auto* r1 = button<cButtonRadio>("r1");
    auto* r2 = button<cButtonRadio>("r2");
    auto* c3 = button<cButtonCheck>("c3");
    for (cGameObject* b : {(cGameObject*)r0, (cGameObject*)r1, (cGameObject*)r2, (cGameObject*)c3})
        tap(b, {"on_click", "on_check"});
    auto checks = [&] {
        std::string out;
        for (cButtonCheck* b : {(cButtonCheck*)r0, (cButtonCheck*)r1, (cButtonCheck*)r2, (cButtonCheck*)c3})
            out += b->isChecked() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(checks(), "1001");
    struct Row {
        int target;
        const char* events;
        bool consumed;
        const char* checks;
    };
    const Row rows[] = {
        // Checking r1 unchecks r0 (on_check on both); the check box beside them is no radio.
        {1, "play button, r1 on_check, r0 on_check, r1 on_click", true, "0101"},
        // A checked radio that is clicked does nothing at all; the release still counts as
        // consumed because an on_click handler is bound.
        {1, "play button", true, "0101"},
        {2, "play button, r2 on_check, r1 on_check, r2 on_click", true, "0011"},
        {0, "play button, r0 on_check, r2 on_check, r0 on_click", true, "1001"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.events);
        frame(over(r.target));
        frame(over(r.target), kDown);
        const bool consumed = frame(over(r.target), kUp);
        EXPECT_EQ(takeLog(), r.events);
        EXPECT_EQ(consumed, r.consumed);
        EXPECT_EQ(checks(), r.checks);
    }
    // The "radio" property writes through the same setter; unchecking leaves the siblings alone.
    r1->properties().find("radio")->setString("1");
    EXPECT_EQ(checks(), "0101");
    r1->properties().find("radio")->setString("false");
    EXPECT_EQ(checks(), "0001");
    EXPECT_EQ(takeLog(), "r1 on_check, r0 on_check, r1 on_check");
}

TEST_F(ButtonTest, MenuButtonsSelectOneAmongSiblingsAndShowMouseOverWhileHovered) {
    build(R"(<s>
        <button_menu name="m0" menu_select="true"><object name="selection"/><object name="mouse_over"/></button_menu>
        <button_menu name="m1"><object name="selection"/></button_menu>
        <button_menu name="m2"/>
        </s>)");
    auto* m0 = button<cButtonMenu>("m0");
    auto* m1 = button<cButtonMenu>("m1");
    auto* m2 = button<cButtonMenu>("m2");
    for (cGameObject* b : {(cGameObject*)m0, (cGameObject*)m1, (cGameObject*)m2}) tap(b, {"on_click"});
    // "menu_select" in the description comes before the children exist: nothing is selected.
    ASSERT_NE(m0->selection(), nullptr);
    ASSERT_NE(m0->mouseOver(), nullptr);
    EXPECT_EQ(m1->mouseOver(), nullptr);
    auto selected = [&] {
        return std::string() + (m0->isMenuSelected() ? '1' : '0') + (m1->isMenuSelected() ? '1' : '0');
    };
    EXPECT_EQ(selected(), "00");
    EXPECT_FALSE(m0->mouseOver()->isVisible());

    // Hover shows "mouse_over", pushing keeps it, leaving hides it.
    frame(over(0));
    EXPECT_TRUE(m0->mouseOver()->isVisible());
    frame(over(0), kDown);
    EXPECT_TRUE(m0->mouseOver()->isVisible());
    EXPECT_TRUE(frame(over(0), kUp));
    EXPECT_EQ(takeLog(), "play button, m0 on_click");
    EXPECT_EQ(selected(), "10");
    // The release makes it normal (hidden) and the next frame over it selected again.
    EXPECT_FALSE(m0->mouseOver()->isVisible());
    frame(over(0));
    EXPECT_TRUE(m0->mouseOver()->isVisible());
    frame(kOff);
    EXPECT_FALSE(m0->mouseOver()->isVisible());

    // Selecting m1 unselects m0; clicking a selected one clicks again without changes.
    for (int round = 0; round < 2; ++round) {
        frame(over(1));
        frame(over(1), kDown);
        frame(over(1), kUp);
        EXPECT_EQ(takeLog(), "play button, m1 on_click");
        EXPECT_EQ(selected(), "01");
    }
    // Without a "selection" child nothing is selected, but the click still fires.
    frame(over(2));
    frame(over(2), kDown);
    frame(over(2), kUp);
    EXPECT_EQ(takeLog(), "play button, m2 on_click");
    EXPECT_EQ(selected(), "01");
    m0->properties().find("menu_select")->setString("true");
    EXPECT_EQ(selected(), "10");
}

TEST_F(ButtonTest, TextButtonTakesTheColourOfEachState) {
    build(R"(<s><button_text name="t0" selected_c="0 1 0 1"/></s>)");
    auto* t = button<cButtonText>("t0");
    const struct {
        Point at;
        int press;
        cColor color;
    } rows[] = {
        {kOff, 0, {1.0f, 0.99215686f, 0.84313726f, 1.0f}},
        {over(0), 0, {0, 1, 0, 1}},
        {over(0), kDown, {1.0f, 1.0f, 0.011764706f, 0.654902f}},
        {over(0), kUp, {1.0f, 0.99215686f, 0.84313726f, 1.0f}},
    };
    for (const auto& r : rows) {
        frame(r.at, r.press);
        const cColor& c = t->transform().localColor();
        EXPECT_EQ(c.r, r.color.r);
        EXPECT_EQ(c.g, r.color.g);
        EXPECT_EQ(c.b, r.color.b);
        EXPECT_EQ(c.a, r.color.a);
    }
    t->setEnabled(false);
    EXPECT_EQ(t->transform().localColor().r, 0.5019608f);
    // The defaults as bytes of 255.
    const u32 bytes[] = {0xFFFFFDD7u, 0xA7C50509u, 0xA7FFFF03u, 0xFF808080u};
    for (u32 s : {1u, 3u, 4u}) EXPECT_EQ(t->stateColor(s).toArgb(), bytes[s - 1]) << s;
}

// Records the animations started on a button_anim's own controller.
class AnimProbe : public scenetest::ClockedFakeController {
public:
    AnimProbe() {
        for (const char* n : {"mouse_over", "pushed", "disabled", "normal", "mouse_leave"}) m_lengths[NameId(n)] = 1.0f;
    }
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        if (!knows(anim)) return;
        started += (started.empty() ? "" : " ") + anim.toString();
        m_current = anim;
        m_flags = kPlaying;
    }
    void update(float) override {}
    std::string started;
};

TEST_F(ButtonTest, AnimatedButtonPlaysTheAnimationOfEachState) {
    build(R"(<s><object name="group"><button_anim name="a0"/></object></s>)");
    auto* a = dynamic_cast<cButtonAnim*>(holder->findChild(NameId("group"))->findChild(NameId("a0")));
    ASSERT_NE(a, nullptr);
    a->transform().collision().setLocalBox(cBox(cVec3(100, 364, 0), cVec3(200, 404, 0)));
    a->transform().setDirty(cTransform::kDirtyWorldBox);
    AnimProbe probe;
    a->animations().add(&probe);
    frame(over(0));
    frame(over(0));  // already playing "mouse_over": not restarted
    frame(over(0), kDown);
    frame(over(0), kUp);
    // Normal plays "normal", and because the button's own controller now has it current, also
    // "mouse_leave".
    EXPECT_EQ(probe.started, "mouse_over pushed normal mouse_leave");
    probe.started.clear();

    // Inside a disabled ancestor, every state shows as disabled.
    holder->findChild(NameId("group"))->setEnabled(false);
    scene->update(0.0f);
    a->applyState();
    EXPECT_EQ(probe.started, "disabled");
    a->animations().remove(&probe);
}

TEST_F(ButtonTest, FactoryMakesEveryButtonKey) {
    const struct {
        const char* key;
        bool (*is)(cGameObject*);
    } keys[] = {
        {"button", [](cGameObject* o) { return dynamic_cast<cButton*>(o) != nullptr; }},
        {"button_text", [](cGameObject* o) { return dynamic_cast<cButtonText*>(o) && !dynamic_cast<cButtonMenu*>(o); }},
        {"button_check",
         [](cGameObject* o) { return dynamic_cast<cButtonCheck*>(o) && !dynamic_cast<cButtonRadio*>(o); }},
        {"button_radio", [](cGameObject* o) { return dynamic_cast<cButtonRadio*>(o) != nullptr; }},
        {"button_anim", [](cGameObject* o) { return dynamic_cast<cButtonAnim*>(o) != nullptr; }},
        {"button_menu", [](cGameObject* o) { return dynamic_cast<cButtonMenu*>(o) != nullptr; }},
    };
    for (const auto& k : keys) {
        clearScene();
        build(std::string("<s><") + k.key + " name=\"x\"/></s>");
        auto* b = dynamic_cast<cButtonBase*>(holder->findChild(NameId("x")));
        ASSERT_NE(b, nullptr) << k.key;
        EXPECT_TRUE(k.is(b)) << k.key;
        EXPECT_EQ(b->classKey(), NameId(k.key));
        EXPECT_EQ(b->typeId(), NameId("object"));
        EXPECT_EQ(b->state(), u32(cButtonBase::kStateNormal));
    }
}

TEST_F(ButtonTest, TextButtonFontFallsBackToTheNormalFont) {
    texttest::TestFontContent font("button_fonts");
    cDirectGraphicsText::instance()->addFont(7, NameId("tfont"));
    build(R"(<s><button_text name="t0" normal_font="7" selected_font="99" text="abc"/></s>)");
    auto* t = button<cButtonText>("t0");
    EXPECT_EQ(t->stateFont(cButtonBase::kStatePushed), -1);
    EXPECT_EQ(t->text()->layout().font(), font.font.get());
    // Selected asks for font 99, which is unknown (logged); pushed (-1) takes the normal font 7.
    scenetest::LogCapture log;
    frame(over(0));
    EXPECT_EQ(log.count("Font (99) wasn't found"), 1u);
    frame(over(0), kDown);
    EXPECT_EQ(log.count("wasn't found"), 1u);
    EXPECT_EQ(t->text()->layout().font(), font.font.get());
    // The button goes before the font content.
    delete holder;
    cDirectGraphicsText::instance()->removeFont(7);
}

namespace {
// A handler that deletes the object it is called for (a window's close button that takes itself down).
struct SelfDeleter {
    int calls = 0;
    void onEvent(cGameObject* object) {
        ++calls;
        delete object;
    }
};
}  // namespace

TEST_F(ButtonTest, AButtonDeletedByItsOwnHandlerIsNotTouchedAfterIt) {
    // Run under the sanitizers: the input path must not read the button once its handler deleted it.
    for (const char* event : {"on_click", "on_mouse_down", "on_select", "on_leave", "on_mouse_up"}) {
        SCOPED_TRACE(event);
        build(R"(<s><button name="b0"/><button_check name="b1"/></s>)");
        SelfDeleter deleter;
        auto* b0 = button<cButton>("b0");
        b0->setEventHandler(NameId(event), cSharedPtr<cDelegateBase>(makeDelegate(&deleter, &SelfDeleter::onEvent)));
        const std::string name = event;
        if (name == "on_leave") frame(over(0));
        frame(over(0));
        frame(over(0), kDown);
        frame(name == "on_leave" ? kOff : over(0), kUp);
        EXPECT_EQ(deleter.calls, 1);
        EXPECT_EQ(holder->findChild(NameId("b0")), nullptr);
        // The other button still works.
        frame(over(1));
        frame(over(1), kDown);
        frame(over(1), kUp);
        EXPECT_TRUE(button<cButtonCheck>("b1")->isChecked());
        clearScene();
    }
}
