// The input object: keyboard, modifier keys and mouse polled once per update into two state buffers
// per device, so that presses and releases are differences between them; double clicks; typed text.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Types.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"

// Key numbers: device index x 256 + code.
enum : int {
    kInputKeyboard = 0,   // codes are PC key codes: 1 Escape, 14 Backspace, 63 F5, 0xC8 Up, ...
    kInputModifiers = 1,  // codes 0 Enter, 1 Alt, 2 Ctrl, 3 Shift
    kInputMouse = 2,      // codes 0 primary, 1 secondary, 2 middle, 3 fourth button, 5 double click
};
enum : int {
    kKeyEscape = 1,
    kKeyBackspace = 14,
    kKeyEnter = 256,
    kKeyAlt = 257,
    kKeyCtrl = 258,
    kKeyShift = 259,
    kMousePrimary = 512,
    kMouseSecondary = 513,
    kMouseMiddle = 514,
    kMouseFourth = 515,
    kMouseDoubleClick = 517,
};

// The state of one device: two 256-byte buffers; current points at this update's, previous at the
// one before. A byte is non-zero while its key or button is down.
struct cInputStateBlock {
    u8 buffers[2][256] = {};
    u8* current = buffers[0];
    u8* previous = buffers[1];

    cInputStateBlock() = default;
    cInputStateBlock(const cInputStateBlock&) = delete;
    cInputStateBlock& operator=(const cInputStateBlock&) = delete;

    void exchange() {
        u8* t = current;
        current = previous;
        previous = t;
    }
};

// One input device; bindings store the address of the device's own state, position or motion in
// the input object's slot, and a device that does not bind leaves the slot at the default.
class cInputDevice {
public:
    virtual bool init() = 0;
    // 0 keyboard, 1 modifier keys, 2 mouse.
    virtual int typeId() const = 0;
    // How many devices of this type may be registered.
    virtual int maxCount() const { return 1; }
    virtual bool hasPendingClicks() const { return false; }
    virtual ~cInputDevice() = default;
    virtual void update(float dt) = 0;
    virtual void bindState(cInputStateBlock** slot) { (void)slot; }
    virtual void bindPosition(cVec3** slot) { (void)slot; }
    virtual void bindReserved(void** slot) { (void)slot; }
    virtual void bindMotion(cVec3** slot) { (void)slot; }
};

// The keyboard by PC key code. Each update also takes the text that arrived without a key of its own.
class cKeyboardDevice : public cInputDevice, public cObject {
public:
    bool init() override { return true; }
    int typeId() const override { return kInputKeyboard; }
    void update(float dt) override;
    void bindState(cInputStateBlock** slot) override { *slot = &m_state; }

    cInputStateBlock& state() { return m_state; }
    // Typed text of this update that belongs to no key (an input method's composition).
    const std::u16string& unboundText() const { return m_unboundText; }
    // Everything typed since the previous update, in order ("\b" for a Backspace press), without
    // the system's repeats of held keys.
    const std::u16string& newText() const { return m_newText; }

private:
    cInputStateBlock m_state;
    std::u16string m_unboundText;
    std::u16string m_newText;
};

// Enter, Alt, Ctrl and Shift, either of each pair, from the keyboard's state of the same update.
class cModifierKeysDevice : public cInputDevice {
public:
    explicit cModifierKeysDevice(cInputStateBlock* keyboard) : m_keyboard(keyboard) {}
    bool init() override { return true; }
    int typeId() const override { return kInputModifiers; }
    void update(float dt) override;
    void bindState(cInputStateBlock** slot) override { *slot = &m_state; }

private:
    cInputStateBlock m_state;
    cInputStateBlock* m_keyboard;
};

// The mouse: buttons, position in client pixels, motion and the double click of the primary button.
class cMouseDevice : public cInputDevice, public cObject {
public:
    // A second primary press within this much accumulated frame time makes a double click.
    static constexpr float kDoubleClickTime = 0.25f;

    bool init() override;
    int typeId() const override { return kInputMouse; }
    bool hasPendingClicks() const override { return m_clicks > 1; }
    void update(float dt) override;
    void bindState(cInputStateBlock** slot) override { *slot = &m_state; }
    void bindPosition(cVec3** slot) override { *slot = &m_position; }
    void bindMotion(cVec3** slot) override { *slot = &m_motion; }

    // Wheel notches of this update (positive away from the user).
    int wheel() const { return m_wheel; }
    // The button of that state index reads as up from now until it is really let go: neither its
    // release nor its being held is seen. Nothing when it is up and was not just released.
    void dropPress(int index);

private:
    cInputStateBlock m_state;
    cVec3 m_position{0, 0, 0};
    cVec3 m_motion{0, 0, 0};
    float m_timer = 0.0f;
    i32 m_clicks = 0;
    int m_firstButton = 0;
    int m_secondButton = 1;
    int m_wheel = 0;
    bool m_dropped[4] = {false, false, false, false};  // per button: reads as up until let go
};

class cWin32Input : public cSingleton<cWin32Input>, public cObject {
public:
    cWin32Input();
    ~cWin32Input() override;
    const char* className() const override { return "cWin32Input"; }

    // Registers the keyboard (0), the modifier keys (1) and the mouse (2). Run by the accessor on
    // first use; calling it again registers nothing more.
    void init() override;
    // Registers a device and returns its index, or -1 (the device deleted) when its type is full.
    int addDevice(cInputDevice* device);
    int countDevices(int typeId) const;

    // Every device's update, in index order.
    void update(float dt);

    bool isDown(int key) const;
    // Down now and not in the previous update.
    bool isPressed(int key) const;
    // Up now and down in the previous update.
    bool isReleased(int key) const;

    // Appends the characters of the keys that are down, in key-code order, then this update's text
    // that belongs to no key; true when out is not empty afterwards.
    bool getTypedText(std::u16string& out) const;
    // Appends what was typed since the previous update, every character in the order typed and
    // "\b" for each press of Backspace; a held key's system repeats are not in it. True when out
    // is not empty afterwards.
    bool getNewText(std::u16string& out) const;

    // Per device index: its state block, position and motion (the defaults for devices that keep
    // none). The scene reads the pointer at positions()[2].
    const cArray<cInputDevice*>& devices() const { return m_devices; }
    const cArray<cInputStateBlock*>& states() const { return m_states; }
    const cArray<cVec3*>& motions() const { return m_motions; }
    const cArray<cVec3*>& positions() const { return m_positions; }
    // The mouse's wheel notches of this update (0 without a mouse).
    int mouseWheel() const;
    // For a press whose owner no longer holds the pointer: the mouse button (512 to 515) reads as up
    // from now until it is let go, so that no one takes its release as a click.
    void dropPress(int key);

private:
    const u8* byteOf(int key, bool previous) const;

    cInputStateBlock m_defaultState;
    cVec3 m_defaultVector{0, 0, 0};
    cArray<cInputDevice*> m_devices;
    cArray<cInputStateBlock*> m_states;
    cArray<cVec3*> m_motions;
    cArray<cVec3*> m_positions;
};
