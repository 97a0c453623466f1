// Tests of the input object fed with hand-made SDL events: presses and releases between polls,
// modifier keys, double clicks, mouse position and wheel, typed text and the key-code table.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/cWin32Input.h"
#include "platform/PlatformInput.h"
#include "support/InputEventKit.h"

namespace {

using inputtest::sendButton;
using inputtest::sendKey;
using inputtest::sendMotion;
using inputtest::sendText;
using inputtest::sendWheel;

constexpr int kKeyA = 0x1E;

class InputTest : public ::testing::Test {
protected:
    InputTest() { platform::resetInput(); }
    ~InputTest() override { platform::resetInput(); }

    // The input object is made after any setting the devices read at their init.
    cWin32Input& input() {
        if (!m_input) {
            m_input.reset(new cWin32Input());
            m_input->init();
        }
        return *m_input;
    }

    std::unique_ptr<cWin32Input> m_input;
};

TEST_F(InputTest, InitRegistersKeyboardModifiersAndMouseOnceAndRefusesASecondOfAType) {
    cWin32Input& in = input();
    ASSERT_EQ(in.devices().size, 3u);
    EXPECT_EQ(in.devices()[0]->typeId(), kInputKeyboard);
    EXPECT_EQ(in.devices()[1]->typeId(), kInputModifiers);
    EXPECT_EQ(in.devices()[2]->typeId(), kInputMouse);
    in.init();
    EXPECT_EQ(in.devices().size, 3u);

    EXPECT_EQ(in.addDevice(new cKeyboardDevice()), -1);
    EXPECT_EQ(in.countDevices(kInputKeyboard), 1);
    EXPECT_EQ(in.devices().size, 3u);

    // Only the mouse keeps a position and motion; the others share the default vector.
    EXPECT_EQ(in.positions()[0], in.positions()[1]);
    EXPECT_NE(in.positions()[2], in.positions()[0]);
    EXPECT_NE(in.motions()[2], in.motions()[0]);
    EXPECT_NE(in.states()[0], in.states()[1]);
}

// A device type of which two may exist, binding nothing: its slots stay at the defaults.
class cTestPad : public cInputDevice {
public:
    bool init() override { return true; }
    int typeId() const override { return 7; }
    int maxCount() const override { return 2; }
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(InputTest, ADeviceThatBindsNothingReadsTheDefaults) {
    cWin32Input& in = input();
    auto* pad = new cTestPad();
    EXPECT_EQ(in.addDevice(pad), 3);
    EXPECT_EQ(in.addDevice(new cTestPad()), 4);
    EXPECT_EQ(in.addDevice(new cTestPad()), -1);
    EXPECT_EQ(in.states()[3], in.states()[4]);
    EXPECT_EQ(in.positions()[3], in.positions()[0]);
    in.update(0.016f);
    EXPECT_EQ(pad->updates, 1);
    EXPECT_FALSE(in.isDown(3 * 256 + 5));
    // A device index with no device answers false.
    EXPECT_FALSE(in.isDown(9 * 256));
    EXPECT_FALSE(in.isPressed(9 * 256));
}

TEST_F(InputTest, KeyHeldOverUpdatesIsPressedOnceAndReleasedOnce) {
    cWin32Input& in = input();
    struct Frame {
        int event;  // 1 press, -1 release, 0 nothing before this update
        bool down, pressed, released;
    };
    const Frame frames[] = {
        {0, false, false, false},  {1, true, true, false},   {0, true, false, false},
        {0, true, false, false},   {-1, false, false, true}, {0, false, false, false},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        if (frames[i].event) sendKey(SDL_SCANCODE_A, frames[i].event > 0);
        in.update(0.016f);
        SCOPED_TRACE(i);
        EXPECT_EQ(in.isDown(kKeyA), frames[i].down);
        EXPECT_EQ(in.isPressed(kKeyA), frames[i].pressed);
        EXPECT_EQ(in.isReleased(kKeyA), frames[i].released);
    }
}

// A key tapped between two updates (fast typing, a slow frame) is read once as a press, with the
// text it typed, and then as a release; nothing of it is lost.
TEST_F(InputTest, AKeyTappedBetweenTwoUpdatesIsSeenOnceWithItsTextThenReleased) {
    cWin32Input& in = input();
    in.update(0.016f);
    sendKey(SDL_SCANCODE_ESCAPE, true);
    sendKey(SDL_SCANCODE_ESCAPE, false);
    in.update(0.016f);
    EXPECT_TRUE(in.isPressed(kKeyEscape));
    in.update(0.016f);
    EXPECT_FALSE(in.isDown(kKeyEscape));
    EXPECT_TRUE(in.isReleased(kKeyEscape));
    in.update(0.016f);
    EXPECT_FALSE(in.isReleased(kKeyEscape));

    // "ab" typed faster than the frames: each letter once, in its own update.
    std::u16string out;
    sendKey(SDL_SCANCODE_A, true);
    sendText("a");
    sendKey(SDL_SCANCODE_A, false);
    in.update(0.016f);
    EXPECT_TRUE(in.getTypedText(out));
    sendKey(SDL_SCANCODE_B, true);
    sendText("b");
    sendKey(SDL_SCANCODE_B, false);
    in.update(0.016f);
    EXPECT_TRUE(in.getTypedText(out));
    in.update(0.016f);
    std::u16string after;
    EXPECT_FALSE(in.getTypedText(after));
    EXPECT_EQ(out, u"ab");
}

// A click whose press and release arrive between two updates (a touchpad tap) is read once as a
// press and then as a release; a button held over updates is unaffected.
TEST_F(InputTest, AClickBetweenTwoUpdatesIsSeenOnceThenReleased) {
    cWin32Input& in = input();
    in.update(0.016f);
    sendButton(SDL_BUTTON_LEFT, true, 10, 20);
    sendButton(SDL_BUTTON_LEFT, false, 10, 20);
    in.update(0.016f);
    EXPECT_TRUE(in.isPressed(kMousePrimary));
    in.update(0.016f);
    EXPECT_FALSE(in.isDown(kMousePrimary));
    EXPECT_TRUE(in.isReleased(kMousePrimary));
    in.update(0.016f);
    EXPECT_FALSE(in.isDown(kMousePrimary));
    EXPECT_FALSE(in.isReleased(kMousePrimary));

    // Held: down while held, released in the update after the release.
    sendButton(SDL_BUTTON_LEFT, true);
    in.update(0.016f);
    in.update(0.016f);
    EXPECT_TRUE(in.isDown(kMousePrimary));
    EXPECT_FALSE(in.isPressed(kMousePrimary));
    sendButton(SDL_BUTTON_LEFT, false);
    in.update(0.016f);
    EXPECT_TRUE(in.isReleased(kMousePrimary));

    // Two quick clicks between updates are two clicks, read in turn.
    sendButton(SDL_BUTTON_LEFT, true);
    sendButton(SDL_BUTTON_LEFT, false);
    sendButton(SDL_BUTTON_LEFT, true);
    sendButton(SDL_BUTTON_LEFT, false);
    std::string seen;  // p press, r release, per update
    for (int i = 0; i < 5; ++i) {
        in.update(0.016f);
        seen += in.isPressed(kMousePrimary) ? 'p' : in.isReleased(kMousePrimary) ? 'r' : '-';
    }
    EXPECT_EQ(seen, "prpr-");
}

// Two taps in consecutive updates (a fast double click at a low frame rate): the first is read as a
// press and then a release, the second after that as a press and a release of its own; neither
// press is swallowed by the other's release still waiting to be read. A press held on from such a
// tap stays down after its own press.
TEST_F(InputTest, TapsInConsecutiveUpdatesAreTwoClicks) {
    cWin32Input& in = input();
    in.update(0.016f);
    sendButton(SDL_BUTTON_LEFT, true);
    sendButton(SDL_BUTTON_LEFT, false);
    in.update(0.016f);
    ASSERT_TRUE(in.isPressed(kMousePrimary));
    sendButton(SDL_BUTTON_LEFT, true);
    sendButton(SDL_BUTTON_LEFT, false);
    std::vector<char> seen;  // p press, r release, per update
    for (int i = 0; i < 4; ++i) {
        in.update(0.016f);
        seen.push_back(in.isPressed(kMousePrimary) ? 'p' : in.isReleased(kMousePrimary) ? 'r' : '-');
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "rpr-");

    sendButton(SDL_BUTTON_LEFT, true);
    sendButton(SDL_BUTTON_LEFT, false);
    in.update(0.016f);
    ASSERT_TRUE(in.isPressed(kMousePrimary));
    sendButton(SDL_BUTTON_LEFT, true);  // pressed again and held
    in.update(0.016f);
    EXPECT_TRUE(in.isReleased(kMousePrimary));
    in.update(0.016f);
    EXPECT_TRUE(in.isPressed(kMousePrimary));
    in.update(0.016f);
    EXPECT_TRUE(in.isDown(kMousePrimary));
    sendButton(SDL_BUTTON_LEFT, false);
    in.update(0.016f);
    EXPECT_TRUE(in.isReleased(kMousePrimary));
}

// At a low frame rate a player can click, move on and click again between two updates. Each press
// and release is read where it happened: the pointer's later moves come with a later update. (A
// release read where the pointer went next clicks whatever lies there: a door of a room opened by
// the first click then takes a click nobody made.)
TEST_F(InputTest, EachPressAndReleaseIsReadWhereItHappenedThoughThePointerMovedOn) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::vector<int>>> updates;
        std::string seen;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {"a tap, then a move before the update",
         {{{10, 10, 1}, {10, 10, 0}, {500, 10}}, {}, {}},
         "pr-",
         {10, 10, 500}},
        {"a tap; then, before the release is read, a move and a second tap",
         {{{10, 10, 1}, {10, 10, 0}}, {{500, 10}, {500, 10, 1}, {500, 10, 0}}, {}, {}, {}},
         "prpr-",
         {10, 10, 500, 500, 500}},
        {"two taps at two places between two updates",
         {{{10, 10, 1}, {10, 10, 0}, {500, 10}, {500, 10, 1}, {500, 10, 0}}, {}, {}, {}, {}},
         "prpr-",
         {10, 10, 500, 500, 500}},
        {"a press, a move, the release and another move between two updates",
         {{{10, 10, 1}}, {{200, 10}, {200, 10, 0}, {500, 10}}, {}},
         "pr-",
         {10, 200, 500}},
        {"a press dragged on before the update",
         {{{10, 10, 1}, {500, 10}}, {}},
         "p-",
         {10, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::resetInput();
        m_input.reset();
        cWin32Input& in = input();
        in.update(0.016f);
        std::string seen;
        std::vector<int> xs;
        for (const auto& events : c.updates) {
            for (const std::vector<int>& e : events) {
                if (e.size() == 2) sendMotion(e[0], e[1]);
                else sendButton(SDL_BUTTON_LEFT, e[2] != 0, e[0], e[1]);
            }
            in.update(0.016f);
            seen += in.isPressed(kMousePrimary) ? 'p' : in.isReleased(kMousePrimary) ? 'r' : '-';
            xs.push_back(static_cast<int>(in.positions()[kInputMouse]->x));
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(InputTest, ModifierKeysFollowEitherKeyOfEachPair) {
    struct Case {
        SDL_Scancode scancode;
        int key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, kKeyEnter}, {SDL_SCANCODE_KP_ENTER, kKeyEnter}, {SDL_SCANCODE_LALT, kKeyAlt},
        {SDL_SCANCODE_RALT, kKeyAlt},     {SDL_SCANCODE_LCTRL, kKeyCtrl},     {SDL_SCANCODE_RCTRL, kKeyCtrl},
        {SDL_SCANCODE_LSHIFT, kKeyShift}, {SDL_SCANCODE_RSHIFT, kKeyShift},
    };
    cWin32Input& in = input();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scancode));
        sendKey(c.scancode, true);
        in.update(0.016f);
        for (int key = kKeyEnter; key <= kKeyShift; ++key) EXPECT_EQ(in.isDown(key), key == c.key) << key;
        EXPECT_TRUE(in.isPressed(c.key));
        sendKey(c.scancode, false);
        in.update(0.016f);
        EXPECT_TRUE(in.isReleased(c.key));
    }
    // Both Ctrl keys down, one let go: Ctrl stays down.
    sendKey(SDL_SCANCODE_LCTRL, true);
    sendKey(SDL_SCANCODE_RCTRL, true);
    in.update(0.016f);
    sendKey(SDL_SCANCODE_LCTRL, false);
    in.update(0.016f);
    EXPECT_TRUE(in.isDown(kKeyCtrl));
    EXPECT_FALSE(in.isReleased(kKeyCtrl));
}

TEST_F(InputTest, ScanCodesMapToPcKeyCodes) {
    struct Case {
        int scancode;
        int code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14},   {SDL_SCANCODE_Q, 0x10},       {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_SPACE, 0x39},   {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F11, 0x57},       {SDL_SCANCODE_KP_7, 0x47},    {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_HOME, 0xC7},      {SDL_SCANCODE_UP, 0xC8},      {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_DOWN, 0xD0},      {SDL_SCANCODE_DELETE, 0xD3},  {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_UNKNOWN, 0},      {-1, 0},                      {SDL_NUM_SCANCODES, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::pcKeyCode(c.scancode), c.code) << c.scancode;

    // No two keys of a standard keyboard share a code.
    std::vector<int> owner(256, -1);
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_KP_PERIOD; ++s) {
        const int code = platform::pcKeyCode(s);
        // The ISO key beside Enter sits where the US backslash key is, and shares its code.
        if (code == 0 || s == SDL_SCANCODE_NONUSHASH) continue;
        EXPECT_EQ(owner[code], -1) << "scan codes " << owner[code] << " and " << s;
        owner[code] = s;
    }
}

TEST_F(InputTest, DoubleClickNeedsTwoPrimaryPressesWithinAQuarterSecondOfFrameTime) {
    struct Case {
        const char* name;
        // Per update: the frame time and the primary button's state before it.
        std::vector<std::pair<float, bool>> frames;
        std::vector<bool> doubleClick;
    };
    const Case cases[] = {
        {"0.2 s apart", {{0.016f, true}, {0.1f, false}, {0.1f, true}, {0.016f, false}},
         {false, false, true, false}},
        {"0.3 s apart", {{0.016f, true}, {0.15f, false}, {0.15f, true}, {0.016f, false}},
         {false, false, false, false}},
        {"held press counts once", {{0.016f, true}, {0.016f, true}, {0.016f, true}, {0.016f, false}},
         {false, false, false, false}},
        {"a third quick press starts a new count",
         {{0.016f, true}, {0.05f, false}, {0.05f, true}, {0.05f, false}, {0.05f, true}, {0.05f, false},
          {0.05f, true}},
         {false, false, true, false, false, false, true}},
        {"a long frame between the presses", {{0.016f, true}, {0.02f, false}, {0.5f, true}},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetInput();
        cWin32Input in;
        in.init();
        bool down = false;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            if (c.frames[i].second != down) {
                down = c.frames[i].second;
                sendButton(SDL_BUTTON_LEFT, down);
            }
            in.update(c.frames[i].first);
            EXPECT_EQ(in.isDown(kMouseDoubleClick), c.doubleClick[i]) << "update " << i;
        }
    }

    // Both clicks of a double click inside one slow frame are read in turn, and the second press is
    // a double click, once, however slow the frames that read them.
    platform::resetInput();
    cWin32Input in;
    in.init();
    in.update(0.016f);
    for (const bool down : {true, false, true, false}) sendButton(SDL_BUTTON_LEFT, down);
    std::string seen;  // p press, r release, d a press that is a double click
    for (int i = 0; i < 5; ++i) {
        in.update(0.2f);
        const bool pressed = in.isPressed(kMousePrimary);
        seen += pressed && in.isDown(kMouseDoubleClick) ? 'd' : pressed ? 'p' : in.isReleased(kMousePrimary) ? 'r' : '-';
        if (!pressed) {
            EXPECT_FALSE(in.isDown(kMouseDoubleClick)) << "update " << i;
        }
    }
    EXPECT_EQ(seen, "prdr-");
}

TEST_F(InputTest, MouseButtonsPositionMotionAndWheel) {
    cWin32Input& in = input();
    sendMotion(100, 50);
    sendButton(SDL_BUTTON_RIGHT, true, 100, 50);
    sendButton(SDL_BUTTON_MIDDLE, true, 100, 50);
    sendButton(SDL_BUTTON_X1, true, 100, 50);
    sendWheel(1);
    sendWheel(1);
    in.update(0.016f);
    EXPECT_FALSE(in.isDown(kMousePrimary));
    EXPECT_TRUE(in.isPressed(kMouseSecondary));
    EXPECT_TRUE(in.isPressed(kMouseMiddle));
    EXPECT_TRUE(in.isPressed(kMouseFourth));
    EXPECT_EQ(*in.positions()[kInputMouse], cVec3(100, 50, 0));
    EXPECT_EQ(in.mouseWheel(), 2);

    // Moving 10 pixels right gives a motion x of -10.
    sendMotion(110, 47);
    in.update(0.016f);
    EXPECT_EQ(*in.positions()[kInputMouse], cVec3(110, 47, 0));
    EXPECT_EQ(*in.motions()[kInputMouse], cVec3(-10, 3, 0));
    EXPECT_EQ(in.mouseWheel(), 0);
    in.update(0.016f);
    EXPECT_EQ(*in.motions()[kInputMouse], cVec3(0, 0, 0));
}

TEST_F(InputTest, SwappedButtonsKeepIndexZeroOnThePrimaryButton) {
    platform::setMouseButtonsSwapped(true);
    cWin32Input& in = input();
    // The reported second (right) button is the primary one now.
    sendButton(SDL_BUTTON_RIGHT, true);
    in.update(0.016f);
    EXPECT_TRUE(in.isDown(kMousePrimary));
    EXPECT_FALSE(in.isDown(kMouseSecondary));
    sendButton(SDL_BUTTON_LEFT, true);
    in.update(0.016f);
    EXPECT_TRUE(in.isPressed(kMouseSecondary));
}

TEST_F(InputTest, TypedTextComesFromTheKeysThatAreDownInEveryUpdate) {
    cWin32Input& in = input();
    std::u16string out;
    in.update(0.016f);
    EXPECT_FALSE(in.getTypedText(out));

    // Shift and A: the text the layout made of them, appended to what out held.
    sendKey(SDL_SCANCODE_LSHIFT, true);
    sendKey(SDL_SCANCODE_A, true);
    sendText("A");
    in.update(0.016f);
    std::u16string held(1, u'x');
    EXPECT_TRUE(in.getTypedText(held));
    EXPECT_EQ(held, u"xA");
    out.clear();
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"A");
    // Still held: typed again in the next update.
    in.update(0.016f);
    out.clear();
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"A");

    // Two keys down: their characters in key-code order (A 0x1E before S 0x1F), whatever the
    // order of the presses; a non-ASCII character arrives as its UTF-16 unit.
    sendKey(SDL_SCANCODE_LSHIFT, false);
    sendKey(SDL_SCANCODE_A, false);
    sendKey(SDL_SCANCODE_S, true);
    sendText("\xC3\x9F");  // sharp s
    sendKey(SDL_SCANCODE_A, true);
    sendText("\xC3\xA4");  // a with diaeresis
    in.update(0.016f);
    out.clear();
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"\u00E4\u00DF");

    // A repeat keeps the key's text; letting go ends it.
    sendKey(SDL_SCANCODE_S, true, true);
    sendKey(SDL_SCANCODE_A, false);
    in.update(0.016f);
    out.clear();
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"\u00DF");
    sendKey(SDL_SCANCODE_S, false);
    in.update(0.016f);
    out.clear();
    EXPECT_FALSE(in.getTypedText(out));
    EXPECT_TRUE(out.empty());
}

TEST_F(InputTest, TextWithoutAKeyIsTypedInOneUpdateOnly) {
    cWin32Input& in = input();
    // An input method commits text after its keys are up: a character outside the basic plane
    // becomes a surrogate pair.
    sendText("\xE6\xBC\xA2\xF0\x9F\x98\x80");
    in.update(0.016f);
    std::u16string out;
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"\u6F22\U0001F600");
    EXPECT_EQ(out.size(), 3u);
    in.update(0.016f);
    out.clear();
    EXPECT_FALSE(in.getTypedText(out));

    // Text of a key that has no code, while Shift is held, is not Shift's.
    sendKey(SDL_SCANCODE_LSHIFT, true);
    sendKey(SDL_SCANCODE_F24, true);
    sendText("q");
    in.update(0.016f);
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"q");
    in.update(0.016f);
    out.clear();
    EXPECT_FALSE(in.getTypedText(out));

    // Broken UTF-8 gives U+FFFD per bad byte and reads nothing past the text.
    sendText("a\xFF\xE6\xBC");
    in.update(0.016f);
    EXPECT_TRUE(in.getTypedText(out));
    EXPECT_EQ(out, u"a\uFFFD\uFFFD\uFFFD");
}

TEST_F(InputTest, TheAccessorMakesOneInputObjectWithItsDevices) {
    cWin32Input* a = cWin32Input::instance();
    EXPECT_EQ(a, cWin32Input::instance());
    EXPECT_STREQ(a->className(), "cWin32Input");
    EXPECT_EQ(a->devices().size, 3u);
}

}  // namespace
