// cButtonBase: the button's properties, its input state machine, sounds and events.
#include "scene/cButtonBase.h"

#include "app/cWin32Input.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {
// The left mouse button went down (pressed) or up (released) between the last two input updates.
bool leftButtonChanged(bool down) {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    return down ? input->isPressed(kMousePrimary) : input->isReleased(kMousePrimary);
}
}  // namespace

const NameId& cButtonBase::onClickName() {
    static const NameId n("on_click");
    return n;
}
const NameId& cButtonBase::onSelectName() {
    static const NameId n("on_select");
    return n;
}
const NameId& cButtonBase::onLeaveName() {
    static const NameId n("on_leave");
    return n;
}
const NameId& cButtonBase::onMouseDownName() {
    static const NameId n("on_mouse_down");
    return n;
}
const NameId& cButtonBase::onMouseUpName() {
    static const NameId n("on_mouse_up");
    return n;
}

cButtonBase::cButtonBase(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    // Handlers bound later by script or game code land in these entries.
    for (const NameId* event : {&onClickName(), &onSelectName(), &onLeaveName(), &onMouseDownName(), &onMouseUpName()})
        setEventHandler(*event, cSharedPtr<cDelegateBase>());
    m_clickSound.acquire(NameId("button"));
    registerStringProperty(properties(), "click_snd", this, nullptr, &cButtonBase::setClickSound);
    registerStringProperty(properties(), "select_snd", this, nullptr, &cButtonBase::setSelectSound);
}

cButtonBase::~cButtonBase() {
    if (m_deleted) *m_deleted = true;
    // A hover loop must not outlive its button (a window that goes while the pointer is on it).
    stopSelectLoop();
    m_selectSound.release();
    m_clickSound.release();
}

void cButtonBase::setClickSound(const std::string& name) { m_clickSound.acquire(NameId(name)); }

void cButtonBase::setSelectSound(const std::string& text) {
    const size_t comma = text.find(',');
    m_selectSound.acquire(NameId(text.substr(0, comma)));
    m_selectLoop = comma != std::string::npos && text.compare(comma + 1, std::string::npos, "loop") == 0;
}

bool cButtonBase::hasHandler(const NameId& event) const {
    auto it = events().find(event);
    return it != events().end() && it->second.get();
}

void cButtonBase::changeState(u32 s) {
    if (s == m_state) return;
    m_state = s;
    applyState();
}

void cButtonBase::clearSiblings(const NameId& property) {
    cGameObject* p = parent();
    if (!p) return;
    // Setters fire handlers, which may change the parent's list: walk a copy.
    const std::vector<cGameObject*> siblings = p->children();
    for (cGameObject* sibling : siblings)
        if (sibling != this) sibling->properties().find(property)->setString("false");
}

void cButtonBase::stopSelectLoop() {
    if (!m_selectPlaying) return;
    m_selectPlaying = false;
    // Without a sound manager nothing plays.
    if (cSnd* snd = cSnd::existing(); snd && m_selectSound) snd->soundChannel().stop(m_selectSound.get());
}

void cButtonBase::onLoaded() { changeState(isEnabled() ? kStateNormal : kStateDisabled); }

void cButtonBase::setEnabled(bool on) {
    if (isEnabled() == on) return;
    cGameObject::setEnabled(on);
    changeState(on ? kStateNormal : kStateDisabled);
    stopSelectLoop();
}

void cButtonBase::click() { fireEvent(onClickName()); }

template <class F>
bool cButtonBase::survives(F&& f) {
    bool deleted = false;
    bool* outer = m_deleted;
    m_deleted = &deleted;
    f();
    if (deleted) {
        if (outer) *outer = true;
        return false;
    }
    m_deleted = outer;
    return true;
}

bool cButtonBase::handleInput() {
    const bool over = hitTestPointer();
    u32 target = m_state;
    bool skipPress = false;
    if (over != (m_state == kStateSelected || m_state == kStatePushed)) {
        if (!over) {
            stopSelectLoop();
            // A handler may close the button's window, the button with it: the input pass then
            // ends here (true), as the tree it walks has changed.
            if (!survives([this] { fireEvent(onLeaveName()); })) return true;
            target = kStateNormal;
            skipPress = true;
        } else {
            if (m_selectSound && !m_selectPlaying) {
                cSnd::instance()->soundChannel().play(m_selectSound.get(), m_selectLoop);
                m_selectPlaying = m_selectLoop;
            }
            if (!survives([this] { fireEvent(onSelectName()); })) return true;
            target = kStateSelected;
        }
    }

    if (!skipPress && over && leftButtonChanged(true)) {
        stopSelectLoop();
        if (m_clickSound) cSnd::instance()->soundChannel().play(m_clickSound.get(), false);
        if (!survives([this] { fireEvent(onMouseDownName()); })) return true;
        changeState(kStatePushed);
        return false;
    }

    if (leftButtonChanged(false)) {
        bool consumed = false;
        if (m_state == kStatePushed) {
            consumed = hasHandler(onClickName());
            if (!survives([this] { click(); })) return true;
        }
        if (m_state != kStateDisabled && m_state != kStateNormal) changeState(kStateNormal);
        if (!survives([this] { fireEvent(onMouseUpName()); })) return true;
        return consumed;
    }

    changeState(target);
    return false;
}
