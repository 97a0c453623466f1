// Keyboard, mouse and typed text collected from the window's events, read once a frame by the input
// object; and the table from SDL scan codes to the classic PC (set 1) key codes.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

namespace platform {

// Every keyboard, mouse-button, mouse-motion, mouse-wheel and text-input event that the window's
// event pump takes goes here; other events are ignored. Tests feed hand-made events the same way.
void onInputEvent(const SDL_Event& event);

// Forgets every collected key, button, position, wheel and text (tests start from this).
void resetInput();

// The PC key code (0 to 255; extended keys as 0x9C, 0xC8, ...) of an SDL scan code; 0 when the
// key has none.
uint8_t pcKeyCode(int sdlScancode);

// The keyboard as a 256-byte array indexed by PC key code; a byte is 0x80 while its key is down.
// False when the keyboard cannot be read (the buffer is then left alone).
bool readKeyboard(uint8_t keys[256]);

// The UTF-8 text that the key of PC code 'code' typed when it last went down or repeated; empty
// when it is up or typed nothing.
std::string keyText(int code);

// Text that arrived without a key of its own (an input method's composition), collected since the
// previous call; taking it empties it.
std::string takeUnboundText();

// Everything typed since the previous call, in the order it was typed: the text of each key press
// (or of an input method) and "\b" for each press of Backspace. A held key's repeats from the
// system are left out. Taking it empties it.
std::string takeTypedText();

struct MouseState {
    // Physical buttons: left (first), right (second), middle, the fourth button; 0x80 while down.
    uint8_t buttons[4] = {0, 0, 0, 0};
    // The pointer in back-buffer pixels (the window's pixels mapped through the scaled picture), as
    // last reported.
    int x = 0;
    int y = 0;
    // Wheel notches (positive away from the user) since the previous read.
    int wheel = 0;
    // Per button: this read hands out a press (1) or not (0).
    uint8_t presses[4] = {0, 0, 0, 0};
    // Per button: that press came before the same read as the button's press handed out before it
    // (two clicks within one frame, read one after the other).
    bool quickPress[4] = {false, false, false, false};
};
// Fills out and clears the wheel count; false when the mouse cannot be read. Presses and releases
// are handed out in the order they came, at most one change of each button per read, each with
// the pointer where it happened.
bool readMouse(MouseState& out);

// Whether the system swaps the primary and secondary buttons. SDL already reports buttons in their
// logical roles, so this is false unless a test sets it.
bool mouseButtonsSwapped();
void setMouseButtonsSwapped(bool swapped);

}  // namespace platform
