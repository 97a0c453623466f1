// cEditBox: the edit box's properties, its key handling with caret blink and key repeat, and the
// change event.
#include "scene/cEditBox.h"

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

bool cEditBox::handleInput() {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;

    if (m_repeatTimer < 0.0f) {
        m_repeatTimer = kRepeatTime;
        m_backspaceRepeating = false;
        m_lastTyped.clear();
    }
    bool refresh = false;
    if (m_blinkTimer < 0.0f) {
        m_blinkTimer = kBlinkTime;
        m_caretShown = !m_caretShown;
        refresh = true;
    }

    bool changed = false;
    if (input->isDown(kKeyBackspace)) {
        if (!m_backspaceRepeating) {
            m_repeatTimer = kBackspaceRepeat;
            if (!m_data.empty()) m_data.pop_back();
            m_backspaceRepeating = true;
            changed = true;
        }
    } else {
        std::u16string typed;
        input->getTypedText(typed);
        std::u16string clean;
        for (char16_t c : typed)
            if (c != u'\n' && c != u'\r') clean += c;
        const char16_t last = m_lastTyped.empty() ? u'\0' : m_lastTyped[0];
        // One place stays free for the caret.
        const bool full = i64(m_maxLength) <= i64(m_data.size()) + i64(clean.size());
        // A numeric box takes digits only.
        const bool rejected = !clean.empty() && m_numeric && !(clean[0] >= u'0' && clean[0] <= u'9');
        if (!clean.empty() && lower(clean[0]) != last && !full && !rejected) {
            m_repeatTimer = kRepeatTime;
            m_data += m_caps ? upper(clean[0]) : clean[0];
            filterData();
            m_lastTyped.assign(1, lower(clean[0]));
            changed = true;
        }
    }

    if (refresh || changed) refreshDisplay();
    if (changed) fireEvent(onChangeName());
    return false;
}
