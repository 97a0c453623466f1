// The arcade frame: ready prompt, clock, results and the profile save.
#include "screens/cArcadePanel.h"

#include <cstdio>
#include <string>

#include "core/cPropertySet.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"

namespace {

// Runs a minigame's scene inside the arcade frame. The constructor loads both scene descriptions
// into the one panel, looks up its text fields and points m_record at the best result that
// setResult later raises in place. showingStep keeps the panel from being shown until the ready
// prompt is on its way out, and update moves the clock only in kShown. Closing saves the game
// state, and a new best result with it.
template <class Owner>
cSharedPtr<cDelegateBase> handler(Owner* owner, void (Owner::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

void setProperty(cGameObject* object, const char* property, const std::string& value) {
    // A missing object or property is passed over, so a scene may leave out any of the marked
    // texts.
    if (!object) return;
    if (const cSharedPtr<cPropertyAccessor>& accessor = object->properties().find(property)) accessor->setString(value);
}

}  // namespace

cArcadePanel::cArcadePanel(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    initFromSceneDescription(*this, name);
    initFromSceneDescription(*this, NameId("games_panel_arcade"));
    m_clock = 0.0f;
    m_countingDown = false;
    m_timeText = findByMarker(std::string("time"));
    m_bestText = findByMarker(std::string("max_result"));
    m_currentText = findByMarker(std::string("cur_result"));
    cGameState* state = cGameState::current();
    // The panel reads and writes through this pointer for its whole life, so the entry must stay
    // in the state's arcadeResults until the panel is gone.
    m_record = state ? &state->arcadeResults[name.toString()] : &m_ownRecord;
    // Needs m_record, which setResult reads through bestResult. A 0 does not beat a stored 0 or
    // more, so the best text is written separately below.
    setResult(0);
    writeNumber(m_bestText, bestResult());
    setProperty(findByMarker(std::string("mgame_text")), "text_id", "arcade\\arcade\\" + name.toString());
    setChildEventHandler(NameId("exit"), NameId("on_click"), handler(this, &cArcadePanel::onExit));
}

// The on_delete handler points at this panel, and the prompt can be deleted after it. The empty
// handler keeps that deletion from calling onReadyDeleted on a destroyed panel.
cArcadePanel::~cArcadePanel() {
    // The prompt is a child (or waits to become one) and goes with the panel.
    if (m_ready) m_ready->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>());
}

int cArcadePanel::bestResult() const { return static_cast<int>(m_record->second); }

void cArcadePanel::writeNumber(cGameObject* text, int value) { setProperty(text, "text", std::to_string(value)); }

void cArcadePanel::setResult(int value) {
    // With 120 stored, 150 changes the record and both texts, while 120 or 90 changes only the
    // current text.
    if (value > bestResult()) {
        m_record->second = static_cast<u32>(value);
        writeNumber(m_bestText, value);
    }
    writeNumber(m_currentText, value);
}

void cArcadePanel::onExit(cGameObject*) { close(); }

void cArcadePanel::close() {
    cModalWindow::close();
    if (cGameState* state = cGameState::current()) state->save();
}

void cArcadePanel::onReadyOk(cGameObject*) {
    if (m_ready) m_ready->close();
}

void cArcadePanel::onReadyDeleted(cGameObject* sender) {
    if (sender == m_ready) m_ready = nullptr;
}

bool cArcadePanel::showingStep(float dt) {
    if (!cModalWindow::showingStep(dt)) return false;
    if (!m_ready) {
        m_ready = new cSceneWindow(NameId("window_ready"), nullptr);
        initFromSceneDescription(*m_ready, NameId("window_ready"));
        m_ready->setChildEventHandler(NameId("ok"), NameId("on_click"), handler(this, &cArcadePanel::onReadyOk));
        m_ready->setEventHandler(NameId("on_delete"), handler(this, &cArcadePanel::onReadyDeleted));
        m_ready->show();
        m_ready->setSort(2, true);
        cGameScene::instance()->queueAttach(m_ready, this, cSharedPtr<cDelegateBase>());
        return false;
    }
    switch (m_ready->state()) {
    case kShowing:
    case kShown:
        return false;
    // The panel may be shown while the prompt is still hiding; the prompt then deletes itself.
    case kHiding:
        m_ready->deleteAfterHide = true;
        return true;
    default:
        // The prompt is already past hiding, so it is marked for deletion directly.
        m_ready->setFlags(kDeleteMe, true, false);
        return true;
    }
}

bool cArcadePanel::handleInput() {
    if (m_ready && m_ready->state() == kShown) return false;
    return cModalWindow::handleInput();
}

void cArcadePanel::update(float dt) {
    cModalWindow::update(dt);
    if (state() == kShown) m_clock = m_countingDown ? m_clock - dt : m_clock + dt;
    // Below zero the text keeps its last value, though m_clock goes on falling.
    if (m_clock < 0.0f) return;
    // For 3725.5 seconds this gives 1 hour, 125.5 / 60 = 2 minutes and 3725 % 60 = 5 seconds:
    // "01:02:05".
    const int hours = static_cast<int>(m_clock / 3600.0f);
    const int minutes = static_cast<int>((m_clock - float(hours) * 3600.0f) / 60.0f);
    const int seconds = static_cast<int>(m_clock) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", hours, minutes, seconds);
    setProperty(m_timeText, "text", text);
}
