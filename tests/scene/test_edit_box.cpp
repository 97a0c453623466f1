// The edit box driven through the real input path (SDL key and text events, the input object, the
// scene's input pass): typing at any speed with its own repeat of held keys, caps, numeric, the
// length limit, Backspace with its repeat, the caret blink, and the change event of typing and of
// the properties.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "platform/PlatformInput.h"
#include "support/SceneTestKit.h"
#include "scene/cEditBox.h"
#include "scene/cGameScene.h"
#include "scene/cTextComponent.h"

namespace {

// Frames of 1/64 s, exact in binary, so that the repeat timers run out on a known frame.
constexpr float kFrame = 1.0f / 64.0f;

SDL_Scancode scancodeOf(char c) {
    if (c >= 'a' && c <= 'z') return SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
    if (c >= '1' && c <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    if (c == '0') return SDL_SCANCODE_0;
    if (c >= 'A' && c <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (c - 'A'));
    if (c == '_') return SDL_SCANCODE_MINUS;
    if (c == ' ') return SDL_SCANCODE_SPACE;
    return SDL_SCANCODE_UNKNOWN;
}

void sendKey(SDL_Scancode code, bool down, bool systemRepeat = false) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = systemRepeat ? 1 : 0;
    platform::onInputEvent(event);
}

void sendText(char c) {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = c;
    platform::onInputEvent(event);
}

struct ChangeCounter {
    int count = 0;
    void onChange(cGameObject*) { ++count; }
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        settleInput();
        box = new cEditBox(NameId("entry"), &scene->root());
        box->setEventHandler(cEditBox::onChangeName(),
                             cSharedPtr<cDelegateBase>(makeDelegate(&changes, &ChangeCounter::onChange)));
    }
    void TearDown() override {
        delete box;
        settleInput();
    }
    static void settleInput() {
        platform::resetInput();
        cWin32Input::instance()->update(0.0f);
        cWin32Input::instance()->update(0.0f);
    }
    void frame() {
        cWin32Input::instance()->update(kFrame);
        scene->dispatchInput();
        scene->update(kFrame);
    }
    // Plays a script of space-separated steps: "a+" presses the key of 'a' (the key's text follows
    // it as a typed character, '^' types the upper case), "a-" releases it, "bs+"/"bs-" press and
    // release Backspace, "." runs one frame and ".N" runs N frames.
    void play(const std::string& script) {
        std::istringstream steps(script);
        std::string step;
        while (steps >> step) {
            if (step[0] == '.') {
                const int n = step.size() > 1 ? std::stoi(step.substr(1)) : 1;
                for (int i = 0; i < n; ++i) frame();
            } else if (step.rfind("bs", 0) == 0) {
                sendKey(SDL_SCANCODE_BACKSPACE, step[2] == '+');
            } else {
                sendKey(scancodeOf(step[0]), step[1] == '+');
                if (step[1] == '+') sendText(step[0]);
            }
        }
    }
    std::string data() const { return toUtf8(box->data()); }
    void set(const char* key, const std::string& value) { box->properties().find(key)->setString(value); }

    cGameScene* scene = cGameScene::instance();
    cEditBox* box = nullptr;
    ChangeCounter changes;
};

}  // namespace

TEST_F(EditBoxTest, TypingWithTheBoxsOwnKeyRepeat) {
    struct Case {
        const char* what;
        const char* settings;  // "key=value" pairs set before typing
        const char* script;
        const char* data;
        int changes;
    };
    const Case cases[] = {
        // The repeat timer runs out after 17 frames of 1/64 s: 1 + 3 repeats in one second.
        {"held for one second", "", "a+ .64 a-", "aaaa", 4},
        {"different keys follow at once", "", "a+ . a- b+ . b- a+ . a-", "aba", 3},
        // A typed character is always taken: the repeat timer is for held keys only.
        {"the same key again within 0.25 s", "", "a+ . a- . a+ . a- .", "aa", 2},
        {"several keys within one frame, in order", "", "b+ b- o+ o- b+ b- .", "bob", 1},
        {"a key held while the next is typed", "", "a+ . b+ . a- .4 b- .", "ab", 2},
        {"the same key after a pause", "", "a+ . a- .17 a+ . a-", "aa", 2},
        {"caps upper-cases letters", "caps=true", "q+ . q- w+ . w-", "QW", 2},
        {"numeric takes digits only", "numeric=true", "a+ . a- 5+ . 5- x+ . x- 0+ . 0-", "50", 2},
        {"max_length 1 leaves no place", "max_length=1", "a+ . a-", "", 0},
        {"max_length 3 holds two", "max_length=3", "a+ . a- b+ . b- c+ . c-", "ab", 2},
        {"no key, no change", "", ".10", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        changes.count = 0;
        std::istringstream settings(c.settings);
        std::string pair;
        while (settings >> pair) {
            const size_t eq = pair.find('=');
            set(pair.substr(0, eq).c_str(), pair.substr(eq + 1));
        }
        play(c.script);
        EXPECT_EQ(data(), c.data);
        EXPECT_EQ(changes.count, c.changes);
    }
}

TEST_F(EditBoxTest, BackspaceRemovesOnceThenRepeatsEveryFifthOfASecond) {
    struct Case {
        const char* what;
        const char* start;
        const char* script;
        const char* data;
        int changes;
    };
    const Case cases[] = {
        // The timer of 0.2 s runs out after 13 frames: removals on frames 1, 14, 27, 40 and 53.
        {"held for one second", "abcdefgh", "bs+ .64 bs-", "abc", 5},
        {"two presses 0.1 s apart", "abc", "bs+ . bs- .5 bs+ . bs-", "a", 2},
        {"two presses 0.25 s apart", "abc", "bs+ . bs- .16 bs+ . bs-", "a", 2},
        {"on an empty box it still reports a change", "", "bs+ . bs-", "", 1},
        // A letter and Backspace in one frame take effect in the order they were typed.
        {"a letter, then backspace", "ab", "a+ bs+ . a- bs-", "ab", 1},
        {"backspace, then a letter", "ab", "bs+ a+ . a- bs-", "aa", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        set("data", c.start);
        changes.count = 0;
        play(c.script);
        EXPECT_EQ(data(), c.data);
        EXPECT_EQ(changes.count, c.changes);
    }
}

// A name typed at speeds from all keys in one frame to a slow hunt for each key, as the events
// arrive from the window: every letter stays, doubled ones too, and upper case as typed.
TEST_F(EditBoxTest, EveryLetterStaysAtAnyTypingSpeed) {
    struct Case {
        int intervalMs;  // from one key press to the next
        int holdMs;      // how long each key stays down (cut short before its next press)
    };
    const Case cases[] = {{0, 0}, {5, 30}, {16, 10}, {60, 40}, {60, 100}, {100, 150}, {150, 80},
                          {200, 100}, {300, 120}, {400, 120}, {600, 200}};
    const std::string name = "Anna Bobby";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.intervalMs) + " ms a key, held " + std::to_string(c.holdMs) + " ms");
        TearDown();
        SetUp();
        struct Event {
            int ms;
            int order;  // presses before releases at the same time keep a key's text with it
            char key;
            bool down;
        };
        std::vector<Event> events;
        for (size_t i = 0; i < name.size(); ++i) {
            const int press = int(i) * c.intervalMs;
            int release = press + c.holdMs;
            for (size_t j = i + 1; j < name.size(); ++j) {
                if (std::tolower(name[j]) == std::tolower(name[i])) {
                    release = std::min(release, int(j) * c.intervalMs - 1);
                    break;
                }
            }
            events.push_back({press, int(2 * i), name[i], true});
            events.push_back({std::max(press, release), int(2 * i + 1), name[i], false});
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.ms != b.ms ? a.ms < b.ms : a.order < b.order; });
        size_t next = 0;
        for (int f = 0; next < events.size() || f < 100; ++f) {
            const double now = f * double(kFrame) * 1000.0;
            for (; next < events.size() && events[next].ms <= now; ++next) {
                const Event& e = events[next];
                const bool upper = std::isupper(static_cast<unsigned char>(e.key)) != 0;
                if (upper && e.down) sendKey(SDL_SCANCODE_LSHIFT, true);
                sendKey(scancodeOf(e.key), e.down);
                if (e.down) sendText(e.key);
                if (upper && e.down) sendKey(SDL_SCANCODE_LSHIFT, false);
            }
            frame();
        }
        EXPECT_EQ(data(), name);
    }
}

TEST_F(EditBoxTest, TheSystemsRepeatsOfAHeldKeyAreNotTyped) {
    // The system repeats a held key quickly with events of its own; the box repeats by its timer.
    sendKey(SDL_SCANCODE_A, true);
    sendText('a');
    frame();
    for (int i = 0; i < 8; ++i) {
        sendKey(SDL_SCANCODE_A, true, true);
        sendText('a');
        frame();
    }
    sendKey(SDL_SCANCODE_A, false);
    frame();
    EXPECT_EQ(data(), "a");
}

TEST_F(EditBoxTest, PropertiesSetTheTextWithOrWithoutTheEvent) {
    set("text", "H\xC3\xA9llo");  // UTF-8 in, UTF-16 kept
    EXPECT_EQ(box->data(), u"H\u00e9llo");
    EXPECT_EQ(box->textComponent()->text(), u"H\u00e9llo");
    EXPECT_EQ(changes.count, 1);
    std::string read;
    box->properties().find("text")->getString(read);
    EXPECT_EQ(read, "H\xC3\xA9llo");

    set("data", "quiet");
    EXPECT_EQ(data(), "quiet");
    EXPECT_EQ(box->textComponent()->text(), u"quiet");
    EXPECT_EQ(changes.count, 1);

    set("cursor", "|x");
    EXPECT_EQ(box->caret(), u'|');
    set("cursor", "");  // an empty text keeps the caret
    EXPECT_EQ(box->caret(), u'|');
}

TEST_F(EditBoxTest, TheCaretBlinksEveryHalfSecondAfterTheText) {
    set("data", "ab");
    play(".");  // the blink timer starts at 0: the first frame shows nothing yet
    EXPECT_EQ(box->textComponent()->text(), u"ab");
    play(".");
    EXPECT_TRUE(box->caretShown());
    EXPECT_EQ(box->textComponent()->text(), u"ab_");
    // 0.5 s later (the timer must fall below 0) it goes again.
    play(".32");
    EXPECT_TRUE(box->caretShown());
    play(".");
    EXPECT_FALSE(box->caretShown());
    EXPECT_EQ(box->textComponent()->text(), u"ab");
    // Typing shows the caret state of the moment; the blink makes no change event.
    EXPECT_EQ(changes.count, 0);
    play(".33 c+ . c-");
    EXPECT_EQ(box->textComponent()->text(), u"abc_");
}
