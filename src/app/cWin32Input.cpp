// The input object and its keyboard, modifier-keys and mouse devices, read from the platform's
// collected input once per update.
#include "app/cWin32Input.h"

#include <cstring>

#include "platform/PlatformInput.h"

namespace {
// PC key codes of the keys the modifier device combines.
constexpr int kCodeReturn = 0x1C;
constexpr int kCodeNumpadEnter = 0x9C;
constexpr int kCodeLeftAlt = 0x38;
constexpr int kCodeRightAlt = 0xB8;
constexpr int kCodeLeftCtrl = 0x1D;
constexpr int kCodeRightCtrl = 0x9D;
constexpr int kCodeLeftShift = 0x2A;
constexpr int kCodeRightShift = 0x36;

// Typed text arrives as UTF-8 and is kept as UTF-16 units, as the system's keyboard translation
// gives them: a character beyond U+FFFF becomes a surrogate pair; a malformed sequence gives U+FFFD.
void appendUtf16(const std::string& text, std::u16string& out) {
    // Bytes are read as unsigned, since a plain char may be signed and a byte from 0x80 up would
    // then fail the range tests on the lead byte.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        const unsigned lead = *p;
        // The sequence length comes from the lead byte's top bits. A continuation byte (0x80 to
        // 0xBF) or a byte from 0xF8 up gives 0, which also picks a zero mask below and ends as
        // U+FFFD.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x06 ? 2
                           : (lead >> 4) == 0x0E ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        static const unsigned kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t c = lead & kLeadBits[length];
        // The bytes left are compared before the loop, so a sequence cut off at the end of the
        // text is not read past it. Example: E2 82 AC starts with 2, then gives 0x82, then 0x20AC.
        bool valid = length > 0 && end - p >= length;
        for (int i = 1; valid && i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (p[i] & 0x3F);
        }
        // The smallest value for each length rejects overlong forms: C0 80 decodes to 0, below the
        // 0x80 a two-byte sequence must reach.
        static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out += u'\uFFFD';
            // Only one byte is skipped, so decoding can resume at a good character right after the
            // bad byte. A lone E2 82 at the end thus gives two U+FFFD.
            ++p;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        p += length;
    }
}
}  // namespace

// ---- Devices ---------------------------------------------------------------------------------------

void cKeyboardDevice::update(float) {
    // After the exchange, current holds the state of two updates ago, so it must be overwritten
    // even when the read fails; otherwise old keys would show up as presses or releases.
    m_state.exchange();
    // A keyboard that cannot be read changes no key.
    if (!platform::readKeyboard(m_state.current)) std::memcpy(m_state.current, m_state.previous, 256);
    m_unboundText.clear();
    const std::string text = platform::takeUnboundText();
    appendUtf16(text, m_unboundText);
    m_newText.clear();
    appendUtf16(platform::takeTypedText(), m_newText);
}

void cModifierKeysDevice::update(float) {
    m_state.exchange();
    // The pointer is fetched anew in each update because the keyboard's exchange swaps its
    // buffers. The keyboard must already have been updated, or these keys would lag one update
    // behind it.
    const u8* keys = m_keyboard->current;
    u8* out = m_state.current;
    out[0] = (keys[kCodeReturn] || keys[kCodeNumpadEnter]) ? 1 : 0;
    out[1] = (keys[kCodeLeftAlt] || keys[kCodeRightAlt]) ? 1 : 0;
    out[2] = (keys[kCodeLeftCtrl] || keys[kCodeRightCtrl]) ? 1 : 0;
    out[3] = (keys[kCodeLeftShift] || keys[kCodeRightShift]) ? 1 : 0;
}

bool cMouseDevice::init() {
    // Index 0 is always the primary button, whichever physical button that is.
    if (platform::mouseButtonsSwapped()) {
        m_firstButton = 1;
        m_secondButton = 0;
    } else {
        m_firstButton = 0;
        m_secondButton = 1;
    }
    return true;
}

void cMouseDevice::update(float dt) {
    platform::MouseState mouse;
    const bool read = platform::readMouse(mouse);
    m_state.exchange();
    u8* now = m_state.current;
    const u8* before = m_state.previous;
    if (read) {
        // Only the top bit is kept, so the byte is 0 or 0x80 and differs between updates only when
        // the button went down or up.
        now[m_firstButton] = mouse.buttons[0] & 0x80;
        now[m_secondButton] = mouse.buttons[1] & 0x80;
        now[2] = mouse.buttons[2];
        now[3] = mouse.buttons[3];
        m_wheel = mouse.wheel;
    } else {
        std::memcpy(now, before, 4);
        m_wheel = 0;
    }
    // The double click lasts for one update. Without this reset, the exchange would bring an old 1
    // back two updates later.
    now[5] = 0;
    // A dropped press stays unseen until the button is let go; that release is no release either.
    for (int i = 0; i < 4; ++i) {
        // This runs before the click count below, so a press that is being hidden cannot count
        // towards a double click.
        if (!m_dropped[i]) continue;
        if (now[i]) now[i] = 0;
        else m_dropped[i] = false;
    }

    // Motion runs from the new position to the old one: moving right gives a negative x.
    if (read) {
        const cVec3 position(static_cast<float>(mouse.x), static_cast<float>(mouse.y), 0.0f);
        m_motion = m_position - position;
        m_position = position;
    } else {
        // The position stays as it was, so the next successful read reports the whole distance
        // moved in the meantime.
        m_motion = cVec3(0, 0, 0);
    }

    m_timer += dt;
    const bool pressed = now[0] != before[0] && now[0] != 0;
    // Of two clicks within one frame the second is read later: it is as quick as it was made,
    // however slow the frames that read them.
    const bool quick = pressed && read && mouse.quickPress[m_firstButton == 0 ? 0 : 1];
    // A press 0.2 s after the first brings the count to 2 and sets the double click; one after 0.3
    // s clears the count first and starts a new pair, unless the platform marked it quick. A third
    // fast press also starts a new pair, as the count returns to 0.
    if (m_timer > kDoubleClickTime && m_clicks >= 1 && !quick) m_clicks = 0;
    if (pressed) {
        ++m_clicks;
        m_timer = 0.0f;
    }
    if (m_clicks >= 2) {
        now[5] = 1;
        m_clicks = 0;
    }
}

void cMouseDevice::dropPress(int index) {
    if (index < 0 || index > 3) return;
    // A button that is down needs the flag to hide the coming updates. One released in this update
    // needs only its previous byte cleared, which removes the release. With both bytes 0, the
    // button reads as neither down, pressed nor released.
    if (m_state.current[index]) m_dropped[index] = true;
    else if (!m_state.previous[index]) return;
    m_state.current[index] = 0;
    m_state.previous[index] = 0;
}

// ---- The input object ------------------------------------------------------------------------------

cWin32Input::cWin32Input() {
    m_devices.reserve(10);
    m_states.reserve(10);
    m_motions.reserve(10);
    m_positions.reserve(10);
}

cWin32Input::~cWin32Input() {
    // The input object owns its devices. The other arrays point into those devices or at the
    // default members, so nothing in them is deleted.
    for (u32 i = 0; i < m_devices.size; ++i) delete m_devices[i];
    m_devices.size = 0;
    m_devices.reserve(0);
    m_states.reserve(0);
    m_motions.reserve(0);
    m_positions.reserve(0);
}

void cWin32Input::init() {
    if (countDevices(kInputKeyboard) == 0) addDevice(new cKeyboardDevice());
    // The modifier device keeps a pointer to the state block in slot 0, so the keyboard has to be
    // registered first. The key numbers rely on the same order.
    if (countDevices(kInputModifiers) == 0 && m_states.size > 0)
        addDevice(new cModifierKeysDevice(m_states[0]));
    if (countDevices(kInputMouse) == 0) addDevice(new cMouseDevice());
}

int cWin32Input::addDevice(cInputDevice* device) {
    if (!device) return -1;
    // The device belongs to this call even when it is refused: with a maximum of 1 and one
    // registered, 1 + 1 exceeds 1 and the new one is deleted.
    if (countDevices(device->typeId()) + 1 > device->maxCount()) {
        delete device;
        return -1;
    }
    device->init();
    const u32 index = m_devices.size;
    const u32 count = index + 1;
    if (count > m_devices.capacity) {
        m_devices.reserve(count);
        m_states.reserve(count);
        m_motions.reserve(count);
        m_positions.reserve(count);
    }
    m_devices[index] = device;
    // The defaults go in before the bind calls, which replace only what the device has. A
    // keyboard's position and motion thus still point at a valid vector.
    m_states[index] = &m_defaultState;
    m_motions[index] = &m_defaultVector;
    m_positions[index] = &m_defaultVector;
    m_devices.size = m_states.size = m_motions.size = m_positions.size = count;
    device->bindState(&m_states[index]);
    device->bindPosition(&m_positions[index]);
    device->bindMotion(&m_motions[index]);
    return static_cast<int>(index);
}

int cWin32Input::countDevices(int typeId) const {
    int count = 0;
    for (u32 i = 0; i < m_devices.size; ++i)
        if (m_devices[i]->typeId() == typeId) ++count;
    return count;
}

void cWin32Input::update(float dt) {
    // Index order matters: the modifier device reads the keyboard state refreshed just before it.
    for (u32 i = 0; i < m_devices.size; ++i) m_devices[i]->update(dt);
}

const u8* cWin32Input::byteOf(int key, bool previous) const {
    // Key 517 splits into device 2 and code 5. The masks keep the code within the 256-byte buffer,
    // and an unregistered device gives null.
    const u32 device = static_cast<u32>((key >> 8) & 15);
    if (device >= m_states.size) return nullptr;
    const cInputStateBlock* state = m_states[device];
    return (previous ? state->previous : state->current) + (key & 255);
}

bool cWin32Input::isDown(int key) const {
    const u8* now = byteOf(key, false);
    return now && *now != 0;
}

bool cWin32Input::isPressed(int key) const {
    const u8* now = byteOf(key, false);
    const u8* before = byteOf(key, true);
    // Both lookups use the same device, so testing one pointer for null covers both.
    return now && *now != *before && *now != 0;
}

bool cWin32Input::isReleased(int key) const {
    const u8* now = byteOf(key, false);
    const u8* before = byteOf(key, true);
    return now && *now != *before && *now == 0;
}

bool cWin32Input::getTypedText(std::u16string& out) const {
    if (m_devices.size > 0 && m_devices[0]->typeId() == kInputKeyboard) {
        const u8* keys = m_states[0]->current;
        for (int code = 0; code < 256; ++code) {
            // There is no comparison with the previous update, so a held key is asked for its text
            // again on every call.
            if (!keys[code]) continue;
            const std::string text = platform::keyText(code);
            appendUtf16(text, out);
        }
        if (const auto* keyboard = dynamic_cast<const cKeyboardDevice*>(m_devices[0]))
            out += keyboard->unboundText();
    }
    return !out.empty();
}

bool cWin32Input::getNewText(std::u16string& out) const {
    if (m_devices.size > 0 && m_devices[0]->typeId() == kInputKeyboard) {
        // The text is not consumed: a second call before the next update appends it again.
        if (const auto* keyboard = dynamic_cast<const cKeyboardDevice*>(m_devices[0])) out += keyboard->newText();
    }
    return !out.empty();
}

void cWin32Input::dropPress(int key) {
    const u32 device = static_cast<u32>((key >> 8) & 15);
    if (device >= m_devices.size) return;
    // Keys of other devices are ignored by the cast, and mouse codes above 3, such as the double
    // click, by the mouse's own range check.
    if (auto* mouse = dynamic_cast<cMouseDevice*>(m_devices[device])) mouse->dropPress(key & 255);
}

int cWin32Input::mouseWheel() const {
    for (u32 i = 0; i < m_devices.size; ++i)
        if (const auto* mouse = dynamic_cast<const cMouseDevice*>(m_devices[i])) return mouse->wheel();
    return 0;
}
