// cEditBox: the "editbox" scene object, a one-line text entry fed by the typed characters of the
// keyboard, with a blinking caret, its own key repeat and the "on_change" event.
#pragma once

#include <string>

#include "core/Types.h"
#include "scene/cGameObject.h"

class cTextComponent;

class cEditBox : public cGameObject {
public:
    static constexpr float kBlinkTime = 0.5f;        // the caret toggles this often
    static constexpr float kRepeatTime = 0.25f;      // a held key enters its character again
    static constexpr float kBackspaceRepeat = 0.2f;  // a held Backspace removes again

    // Creates its text component as render component and binds "numeric", "caps", "max_length",
    // "text", "data" and "cursor".
    cEditBox(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // The object update, then both timers run down.
    void update(float dt) override;
    // Reads this frame's keys; never consumes the input.
    bool handleInput() override;
    // While the caret is hidden the text block is drawn as wide as with it, so that aligned text
    // stays put when the caret blinks.
    void render() override;

    // The "text" setter: the data and the display change and on_change fires.
    void setText(const std::u16string& text);
    // The "data" setter: as setText without the event.
    void setData(const std::u16string& text);

    const std::u16string& data() const { return m_data; }
    cTextComponent* textComponent() const { return m_text; }
    bool caretShown() const { return m_caretShown; }
    char16_t caret() const { return m_caret; }

    static const NameId& onChangeName();

private:
    void getText(std::string& out) const;
    void setTextUtf8(const std::string& text);
    void getData(std::u16string& out) const { out = m_data; }
    void setCursor(const std::u16string& text);
    void getMaxLength(i32& out) const { out = m_maxLength; }
    void setMaxLength(const i32& v) { m_maxLength = v; }
    // Shows the data, followed by the caret while it is shown.
    void refreshDisplay();
    // Drops characters the font cannot draw (spaces stay) and every caret character.
    void filterData();
    // Whether the character finds room (one place stays for the caret) and suits a numeric box.
    bool accepts(char16_t c) const;
    // Enters the character (upper-cased with "caps"), makes it the one a held key repeats, and
    // starts the repeat timer.
    void append(char16_t c);
    // Removes the last character and starts Backspace's repeat timer.
    void removeLast();

    cTextComponent* m_text;  // owned as the render component
    std::u16string m_data;
    char16_t m_caret = u'_';
    bool m_numeric = false;
    bool m_caps = false;
    i32 m_maxLength = 20;
    float m_blinkTimer = 0.0f;
    float m_repeatTimer = 0.0f;
    bool m_caretShown = false;
    bool m_backspaceRepeating = false;
    char16_t m_repeatChar = 0;  // lower-case form of the last character typed; 0 when none
};
