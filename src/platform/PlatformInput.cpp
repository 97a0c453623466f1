// Keyboard, mouse and typed text collected from SDL events between two reads of the input object,
// and the SDL scan code to PC key code table.
#include "platform/PlatformInput.h"
#include "platform/PlatformGraphics.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>

namespace platform {

using gfx::windowToBackBuffer;

namespace {

// PC key codes (scan code set 1; extended keys with the top bit set, as DirectInput numbers them).
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t code;
};

constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ABNT C1 / ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // convert
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // no convert
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0}, {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9}, {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB}, {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
};

std::array<uint8_t, SDL_NUM_SCANCODES> buildKeyTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyPair& pair : kKeyPairs) table[pair.scancode] = pair.code;
    return table;
}

const std::array<uint8_t, SDL_NUM_SCANCODES> kKeyTable = buildKeyTable();

constexpr uint8_t kBackspaceCode = 0x0E;

// A press or release of a mouse button, where the pointer was then, waiting to be read.
struct ButtonEvent {
    int slot = 0;
    bool down = false;
    int x = 0;
    int y = 0;
    uint64_t gap = 0;  // the count of reads made before it came
};

// What arrived since the last reads. Events come from the main thread's pump; the lock keeps a
// test or another thread from seeing half an update.
struct Collected {
    std::mutex lock;
    uint8_t keys[256] = {};
    std::string keyTexts[256];
    int lastKeyDown = 0;  // PC code of the newest key press, the owner of the text that follows it
    // Per key, as for the mouse buttons below: a key tapped between two reads (fast typing, a low
    // frame rate) is read once as down, with its text, then as up.
    bool keyPressUnread[256] = {};
    bool keyReleaseDeferred[256] = {};
    bool keyTextStale[256] = {};  // released at the last read: its text goes at the next one
    std::string unboundText;
    // Everything typed since the last read, in order: each press's text and "\b" for each press of
    // Backspace. The system's repeats of a held key are left out (the game repeats held keys itself).
    std::string typed;
    bool repeatTextNext = false;  // the next text event is a held key's repeat
    MouseState mouse;  // the buttons as last read, the pointer as last reported, the wheel
    // Every press and release not read yet, in the order they came. A read takes them in turn, at
    // most one change of each button: two clicks between two reads (a touchpad tap, a fast double
    // click at a low frame rate) are read as two presses and two releases, one after the other, each
    // where it was made, and the moves after the last one come with the read after.
    std::deque<ButtonEvent> buttonEvents;
    uint64_t reads = 0;
    uint64_t lastPressGap[4] = {0, 0, 0, 0};  // when each button's last press read came
    bool pressRead[4] = {false, false, false, false};
    bool swapped = false;
};

Collected& collected() {
    static Collected state;
    return state;
}

int buttonSlot(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

}  // namespace

uint8_t pcKeyCode(int sdlScancode) {
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return kKeyTable[static_cast<size_t>(sdlScancode)];
}

void onInputEvent(const SDL_Event& event) {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    switch (event.type) {
        case SDL_KEYDOWN: {
            const uint8_t code = pcKeyCode(event.key.keysym.scancode);
            state.lastKeyDown = code;  // a key without a code owns no text: its text is unbound
            state.repeatTextNext = event.key.repeat != 0;
            if (code == kBackspaceCode && !event.key.repeat) state.typed += '\b';
            if (code == 0) break;
            state.keys[code] = 0x80;
            // A repeat keeps the text of the press; a new press types anew.
            if (!event.key.repeat) state.keyTexts[code].clear();
            state.keyPressUnread[code] = true;
            state.keyReleaseDeferred[code] = false;
            state.keyTextStale[code] = false;
            break;
        }
        case SDL_KEYUP: {
            const uint8_t code = pcKeyCode(event.key.keysym.scancode);
            if (code == 0) break;
            if (state.keyPressUnread[code]) {
                // Released before any read saw the press: it stays down, with its text, for one read.
                state.keyReleaseDeferred[code] = true;
                break;
            }
            state.keys[code] = 0;
            state.keyTexts[code].clear();
            if (state.lastKeyDown == code) state.lastKeyDown = 0;
            break;
        }
        case SDL_TEXTINPUT: {
            const char* text = event.text.text;
            const size_t length = strnlen(text, sizeof(event.text.text));
            if (!state.repeatTextNext) state.typed.append(text, length);
            state.repeatTextNext = false;
            // The text belongs to the key whose press came just before it, while that key is down.
            if (state.lastKeyDown != 0 && state.keys[state.lastKeyDown])
                state.keyTexts[state.lastKeyDown].assign(text, length);
            else
                state.unboundText.append(text, length);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int slot = buttonSlot(event.button.button);
            state.mouse.x = event.button.x;
            state.mouse.y = event.button.y;
            windowToBackBuffer(&state.mouse.x, &state.mouse.y);
            if (slot >= 0)
                state.buttonEvents.push_back(
                    {slot, event.type == SDL_MOUSEBUTTONDOWN, state.mouse.x, state.mouse.y, state.reads});
            break;
        }
        case SDL_MOUSEMOTION:
            state.mouse.x = event.motion.x;
            state.mouse.y = event.motion.y;
            windowToBackBuffer(&state.mouse.x, &state.mouse.y);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            state.mouse.wheel += notches;
            break;
        }
        default:
            break;
    }
}

void resetInput() {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    for (int i = 0; i < 256; ++i) {
        state.keys[i] = 0;
        state.keyTexts[i].clear();
        state.keyPressUnread[i] = state.keyReleaseDeferred[i] = state.keyTextStale[i] = false;
    }
    state.lastKeyDown = 0;
    state.unboundText.clear();
    state.typed.clear();
    state.repeatTextNext = false;
    state.mouse = MouseState();
    state.buttonEvents.clear();
    state.reads = 0;
    for (int slot = 0; slot < 4; ++slot) {
        state.lastPressGap[slot] = 0;
        state.pressRead[slot] = false;
    }
    state.swapped = false;
}

bool readKeyboard(uint8_t keys[256]) {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    for (int i = 0; i < 256; ++i) {
        // A tap's text was read with the last update's keys; it ends now.
        if (state.keyTextStale[i] && !state.keys[i]) state.keyTexts[i].clear();
        state.keyTextStale[i] = false;
        keys[i] = state.keys[i];
        if (state.keyReleaseDeferred[i]) {
            state.keys[i] = 0;
            state.keyTextStale[i] = true;
            if (state.lastKeyDown == i) state.lastKeyDown = 0;
        }
        state.keyPressUnread[i] = false;
        state.keyReleaseDeferred[i] = false;
    }
    return true;
}

std::string keyText(int code) {
    if (code < 0 || code > 255) return std::string();
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.keyTexts[code];
}

std::string takeUnboundText() {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    std::string text;
    text.swap(state.unboundText);
    return text;
}

std::string takeTypedText() {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    std::string text;
    text.swap(state.typed);
    return text;
}

bool readMouse(MouseState& out) {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    bool changed[4] = {false, false, false, false};
    bool taken = false;
    int takenX = 0;
    int takenY = 0;
    uint8_t pressesNow[4] = {0, 0, 0, 0};
    bool quick[4] = {false, false, false, false};
    while (!state.buttonEvents.empty()) {
        const ButtonEvent& event = state.buttonEvents.front();
        const uint8_t byte = event.down ? 0x80 : 0;
        if (state.mouse.buttons[event.slot] != byte) {
            // A second change of one button waits for the next read, and so does all that came after.
            if (changed[event.slot]) break;
            changed[event.slot] = true;
            state.mouse.buttons[event.slot] = byte;
            if (event.down) {
                pressesNow[event.slot] = 1;
                quick[event.slot] = state.pressRead[event.slot] && state.lastPressGap[event.slot] == event.gap;
                state.lastPressGap[event.slot] = event.gap;
                state.pressRead[event.slot] = true;
            }
        }
        taken = true;
        takenX = event.x;
        takenY = event.y;
        state.buttonEvents.pop_front();
    }
    out = state.mouse;
    // The pointer where the last press or release handed out happened; the moves after it come
    // with the next read.
    if (taken) {
        out.x = takenX;
        out.y = takenY;
    }
    for (int slot = 0; slot < 4; ++slot) {
        out.presses[slot] = pressesNow[slot];
        out.quickPress[slot] = quick[slot];
    }
    state.mouse.wheel = 0;
    ++state.reads;
    return true;
}

bool mouseButtonsSwapped() {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.swapped;
}

void setMouseButtonsSwapped(bool swapped) {
    Collected& state = collected();
    std::lock_guard<std::mutex> guard(state.lock);
    state.swapped = swapped;
}

}  // namespace platform
