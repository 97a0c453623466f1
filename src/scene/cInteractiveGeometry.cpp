// cInteractiveGeometry: the state list, its playback with sounds, and the click that restarts it.
#include "scene/cInteractiveGeometry.h"

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {
const NameId& mainAnimation() {
    static const NameId n("main");
    return n;
}

// True asks for a press made now, false for a button being held. Without a live input object the
// button reads as up.
bool leftButton(bool pressedNow) {
    if (!cWin32Input::isAlive()) return false;
    const cWin32Input* input = cWin32Input::existing();
    if (!input) return false;
    return pressedNow ? input->isPressed(kMousePrimary) : input->isDown(kMousePrimary);
}
}  // namespace

cInteractiveGeometry::cInteractiveGeometry(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {
    m_current = 0;
    registerStringProperty(properties(), "states", this, nullptr, &cInteractiveGeometry::setStatesText);
    registerStringProperty(properties(), "click", this, nullptr, &cInteractiveGeometry::setClickText);
}

cInteractiveGeometry::~cInteractiveGeometry() { m_sound.release(); }

const NameId& cInteractiveGeometry::key() {
    static const NameId k("interactive_geometry");
    return k;
}

const NameId& cInteractiveGeometry::typeId() const { return key(); }

void cInteractiveGeometry::addStates(const std::string& text) {
    // Read before the list grows: with two states and m_current 2 (none playing), adding three
    // moves it to 5, while an m_current of 1 stays on its state.
    const bool atEnd = m_current >= m_states.size();
    size_t start = 0;
    // The bound is inclusive, so a trailing ';' yields one empty piece, which is skipped. After
    // the last piece start is size + 1 and the loop ends. "a:x; b" gives a with sound x, then b
    // without sound.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        start = end + 1;
        trim(piece);
        if (piece.empty()) continue;
        State state;
        const size_t colon = piece.find(':');
        // Without a colon the count is npos, so the whole piece is the animation name. Only the
        // first colon splits; later ones stay in the sound name.
        std::string animation = piece.substr(0, colon);
        trim(animation);
        state.animation = NameId(animation);
        if (colon != std::string::npos) {
            std::string sound = piece.substr(colon + 1);
            trim(sound);
            state.sound = NameId(sound);
        }
        m_states.push_back(state);
    }
    // "None current" stays the end of the list as it grows.
    if (atEnd) m_current = m_states.size();
}

// Needs m_current below the number of states; callers check or set it first.
void cInteractiveGeometry::startState(bool soundNow) {
    const State& state = m_states[m_current];
    animations().play(state.animation);  // recursive over the subtree
    m_soundPending = false;
    if (!state.sound.isValid()) return;
    m_sound.acquire(state.sound);
    // The sound is already acquired here, so a delayed start leaves only the playing to update.
    m_soundPending = !soundNow;
    if (soundNow) playSound();
}

void cInteractiveGeometry::playSound() {
    if (m_sound && cSnd::isAlive()) cSnd::instance()->soundChannel().play(m_sound.get(), false);
}

void cInteractiveGeometry::onLoaded() {
    cGeometry::onLoaded();
    m_input = kStateIdle;
    if (m_states.empty()) return;
    m_done = false;
    // Starting at the last state means that its end takes update straight to "main" and sets
    // m_done, which opens the object to clicks.
    m_current = m_states.size() - 1;
    startState(false);
}

void cInteractiveGeometry::update(float dt) {
    cGeometry::update(dt);
    // Handled before the visibility test, so a sound left by onLoaded plays even when the object
    // is hidden or disabled.
    if (m_soundPending) {
        m_soundPending = false;
        playSound();
    }
    if (!live() || m_current >= m_states.size()) return;
    if (animations().isPlaying(m_states[m_current].animation)) return;
    // With three states m_current runs 0, 1, 2; at 3 it equals the count, which means none
    // playing, and "main" takes over.
    ++m_current;
    if (m_current >= m_states.size()) {
        m_done = true;
        m_input = kStateIdle;
        animations().play(mainAnimation());
    } else {
        startState();
    }
}

// A click needs the pointer over the object, a press seen while it is over, and a release still
// over it; leaving cancels the press. The pass in which the pointer arrives does not look at the
// button. Until m_done is set, input is ignored.
bool cInteractiveGeometry::handleInput() {
    if (!live() || !m_done) return false;
    switch (m_input) {
    case kStateIdle:
        if (hitTestPointer()) m_input = kStateOver;
        break;
    case kStateOver:
        if (!hitTestPointer()) m_input = kStateIdle;
        else if (leftButton(true)) m_input = kStatePressed;
        break;
    case kStatePressed:
        if (!hitTestPointer()) {
            m_input = kStateIdle;
        } else if (!leftButton(false)) {
            m_input = kStateOver;
            if (!m_states.empty()) {
                m_current = 0;
                // Clearing m_done shuts out further clicks until update has gone through the whole
                // sequence.
                m_done = false;
                m_input = kStateIdle;
                startState();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
