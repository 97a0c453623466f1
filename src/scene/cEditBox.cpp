// cEditBox: the edit box's properties, its typing (every typed character in order, held keys
// repeated by its own timers) with caret blink, and the change event.
#include "scene/cEditBox.h"

#include <algorithm>
#include <cwctype>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "graphics/cFontResource.h"
#include "scene/cTextComponent.h"

namespace {
char16_t lower(char16_t c) { return char16_t(std::towlower(wint_t(c))); }
char16_t upper(char16_t c) { return char16_t(std::towupper(wint_t(c))); }
}  // namespace

const NameId& cEditBox::onChangeName() {
    static const NameId n("on_change");
    return n;
}

cEditBox::cEditBox(const NameId& name, cGameObject* parent)
    : cGameObject(name, parent), m_text(new cTextComponent(this)) {
    setRenderComponent(m_text);
    setEventHandler(onChangeName(), cSharedPtr<cDelegateBase>());
    cPropertySet& set = properties();
    set.bindBool("numeric", &m_numeric);
    set.bindBool("caps", &m_caps);
    set.addInt("max_length", this, &cEditBox::getMaxLength, &cEditBox::setMaxLength);
    // Replaces the text component's own "text".
    set.addString("text", this, &cEditBox::getText, &cEditBox::setTextUtf8);
    set.addWString("data", this, &cEditBox::getData, &cEditBox::setData);
    set.addWString("cursor", this, nullptr, &cEditBox::setCursor);
}

const NameId& cEditBox::typeId() const {
    static const NameId type("editbox");
    return type;
}

void cEditBox::getText(std::string& out) const { out = toUtf8(m_data); }
void cEditBox::setTextUtf8(const std::string& text) { setText(utf8ToWide(text)); }

void cEditBox::setText(const std::u16string& text) {
    setData(text);
    fireEvent(onChangeName());
}

void cEditBox::setData(const std::u16string& text) {
    m_data = text;
    m_text->setText(m_data);
}

void cEditBox::setCursor(const std::u16string& text) {
    if (!text.empty()) m_caret = text[0];
}

void cEditBox::update(float dt) {
    cGameObject::update(dt);
    m_blinkTimer -= dt;
    m_repeatTimer -= dt;
}

void cEditBox::render() {
    const cFontResource* font = m_text->layout().font();
    const cFontGlyph* glyph = !m_caretShown && font ? font->findGlyph(u16(m_caret)) : nullptr;
    const float room = glyph ? float(glyph->advance()) : 0.0f;
    m_text->layout().widenRight(room);
    cGameObject::render();
    m_text->layout().widenRight(-room);
}

void cEditBox::refreshDisplay() {
    if (m_caretShown)
        m_text->setText(m_data + m_caret);
    else
        m_text->setText(m_data);
}

void cEditBox::filterData() {
    const cFontResource* font = m_text->layout().font();
    std::u16string kept;
    for (char16_t c : m_data) {
        if (c == m_caret) continue;
        if (font && c != u' ' && !font->findGlyph(c)) continue;
        kept += c;
    }
    m_data.swap(kept);
}

bool cEditBox::accepts(char16_t c) const {
    // One place stays free for the caret.
    if (i64(m_maxLength) <= i64(m_data.size()) + 1) return false;
    // A numeric box takes digits only.
    return !m_numeric || (c >= u'0' && c <= u'9');
}

void cEditBox::append(char16_t c) {
    m_data += m_caps ? upper(c) : c;
    filterData();
    m_repeatChar = lower(c);
    m_repeatTimer = kRepeatTime;
}

void cEditBox::removeLast() {
    m_repeatTimer = kBackspaceRepeat;
    if (!m_data.empty()) m_data.pop_back();
    m_backspaceRepeating = true;
}

bool cEditBox::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;

    bool repeatDue = false;
    if (m_repeatTimer < 0.0f) {
        m_repeatTimer = kRepeatTime;
        m_backspaceRepeating = false;
        repeatDue = true;
    }
    bool refresh = false;
    if (m_blinkTimer < 0.0f) {
        m_blinkTimer = kBlinkTime;
        m_caretShown = !m_caretShown;
        refresh = true;
    }

    bool changed = false;
    // What was typed since the last frame, every press in order: each character is taken (a
    // name with doubled letters keeps them) and each Backspace press removes one.
    std::u16string typed;
    input->getNewText(typed);
    for (char16_t c : typed) {
        if (c == u'\b') {
            removeLast();
            changed = true;
        } else if (c != u'\n' && c != u'\r' && accepts(c)) {
            append(c);
            changed = true;
        }
    }
    // Nothing new: a held key repeats by the box's own timers. Backspace removes again once its
    // timer has run out; the key of the last character typed enters it again every 0.25 s.
    if (typed.empty()) {
        if (input->isDown(kKeyBackspace)) {
            if (!m_backspaceRepeating) {
                removeLast();
                changed = true;
            }
        } else if (repeatDue && m_repeatChar != 0) {
            std::u16string held;
            input->getTypedText(held);
            const auto key = std::find_if(held.begin(), held.end(), [&](char16_t c) { return lower(c) == m_repeatChar; });
            if (key == held.end()) {
                m_repeatChar = 0;  // released: nothing to repeat until the next key
            } else if (accepts(*key)) {
                append(*key);
                changed = true;
            }
        }
    }

    if (refresh || changed) refreshDisplay();
    if (changed) fireEvent(onChangeName());
    return false;
}
