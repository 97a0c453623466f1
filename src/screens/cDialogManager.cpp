// cDialogManager: reading the "dialogues" data, and the dialog's steps from the queue's front to
// its event: speaker windows in, one line per click with its voice, windows out.
#include "screens/cDialogManager.h"

#include <cctype>

#include "app/cDataResource.h"
#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "core/cXmlDocument.h"
#include "core/cXmlNode.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"
#include "screens/cAchivementsManager.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Plays the dialog at the front of the game state's queue, one line per click. update takes one
// step per call: startFront opens the speaker windows, showNextLine shows a line, leave plays the
// windows out and finish fires the end event. Open windows in m_windows mean a dialog is running,
// and m_ready is the gate between steps, closed by showNextLine and opened by checkSkipClick. stop
// cuts this short without touching the queue.
const NameId& moveIn() {
    static const NameId id("move_in");
    return id;
}
const NameId& moveOut() {
    static const NameId id("move_out");
    return id;
}
const NameId& dialogStart() {
    static const NameId id("dialog_start");
    return id;
}
const NameId& dialogStop() {
    static const NameId id("dialog_stop");
    return id;
}

std::string lowered(std::string text) {
    // tolower is defined only for unsigned char values and EOF, and the bytes of non-ASCII UTF-8
    // text can be negative as char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

cGameObject* windowParent() {
    cGameScene* scene = cGameScene::instance();
    return scene->camera() ? static_cast<cGameObject*>(scene->camera()) : &scene->root();
}

}  // namespace

cDialogManager::cDialogManager() {
    cResourceHandle<cXmlResource> data;
    data.acquireByName("dialogues");
    if (const cXmlDocument* document = data ? data->document() : nullptr) readTable(document->root, m_table);
    data.release();
}

cDialogManager::~cDialogManager() {
    stopVoice();
    setPopupsHeld(false);
}

void cDialogManager::readTable(const cXmlNode& root, DialogTable& table) {
    static const NameId name("name");
    static const NameId text("text");
    static const NameId sound("sound");
    static const NameId animation("animation");
    for (const cXmlNode* group = root.firstChild; group; group = group->next) {
        // Groups or dialogs that repeat a name are merged: later lines are appended to the earlier
        // ones.
        auto& dialogs = table[getXmlAttribute(group, name, "")];
        for (const cXmlNode* dialog = group->firstChild; dialog; dialog = dialog->next) {
            auto& lines = dialogs[getXmlAttribute(dialog, name, "")];
            for (const cXmlNode* line = dialog->firstChild; line; line = line->next) {
                DialogEntry entry;
                // A speaker "Guard" gives "dialog_window_guard".
                entry.window = NameId(("dialog_window_" + lowered(getXmlAttribute(line, name, ""))).c_str());
                entry.animation = NameId(getXmlAttribute(line, animation, "default").c_str());
                entry.text = getXmlAttribute(line, text, "");
                entry.sound = getXmlAttribute(line, sound, "");
                lines.push_back(std::move(entry));
            }
        }
    }
}

// A dialog without lines is still in the table and counts here, though startFront treats it as
// unknown.
bool cDialogManager::hasDialog(const std::string& group, const std::string& dialog) const {
    const auto found = m_table.find(group);
    return found != m_table.end() && found->second.count(dialog) != 0;
}

int cDialogManager::countNumbered(const std::string& group, const std::string& prefix) const {
    // The count is also the next number to try: with intro0, intro1 and intro3 the prefix "intro"
    // gives 2.
    int count = 0;
    while (hasDialog(group, prefix + std::to_string(count))) ++count;
    return count;
}

cSceneWindow* cDialogManager::openWindow(const NameId& name) const {
    const auto found = m_windows.find(name);
    return found == m_windows.end() ? nullptr : found->second;
}

void cDialogManager::checkSkipClick() {
    if (running() && cWin32Input::instance()->isReleased(kMousePrimary)) m_ready = true;
}

void cDialogManager::update(float /*dt*/) {
    if (!running()) {
        startFront();
    } else if (m_ready) {
        if (!m_lines.empty())
            showNextLine();
        else
            leave();
    }
    // Runs on every update, because a panel change can stay pending until the panel and the state
    // allow it.
    syncPanel();
}

void cDialogManager::startFront() {
    cGameState* state = cGameState::current();
    if (!state || state->dialogQueue.empty()) return;
    // A copy, so the names do not depend on what happens to the queue below.
    const StringPair front = state->dialogQueue.front();
    m_lines.clear();
    if (const auto group = m_table.find(front.first); group != m_table.end()) {
        if (const auto dialog = group->second.find(front.second); dialog != group->second.end())
            m_lines.assign(dialog->second.begin(), dialog->second.end());
    }
    // Covers a missing group, a missing dialog and one without lines. The entry is removed so that
    // it does not block the queue, and the event still fires for whoever waits for the dialog's
    // end.
    if (m_lines.empty()) {
        VLOG(kLogError, "[DLGMGR] : Unknown dialog : %s.%s\n", front.first.c_str(), front.second.c_str());
        popFront();
        stopVoice();
        if (cGame* game = cGame::instance()) game->fireGameEvent("on_dialog_end");
        showPanelIfWanted();
        m_ready = true;
        m_lastLineShown = false;
        return;
    }
    for (const DialogEntry& line : m_lines) {
        // Lines of the same speaker share a window: speakers A, B, A open two. All of them open
        // before the first line is shown.
        if (m_windows.count(line.window)) continue;
        auto* window = new cSceneWindow(line.window, windowParent());
        if (!initFromSceneDescription(*window, line.window))
            VLOG(kLogError, "[DLGMGR] : no scene for the speaker window %s\n", line.window.toString().c_str());
        window->show();
        window->deleteAfterHide = true;
        window->animations().play(moveIn());
        m_windows[line.window] = window;
    }
    for (const DialogEntry& line : m_lines) {
        const cSceneWindow* window = m_windows[line.window];
        // Markers in the speaker window's scene set these flags: "lock" holds the player,
        // "hide_game_panel" asks for the panel to go. They are set anew for each line, so the last
        // line's window settles them.
        m_lock = window->findByMarker(std::string("lock")) != nullptr;
        m_panelWanted = window->findByMarker(std::string("hide_game_panel")) == nullptr;
        m_panelChangePending = true;
    }
    setPopupsHeld(true);
    m_speaker = m_windows[m_lines.front().window];
    // The first line needs no click, only the end of its window's "move_in".
    m_ready = true;
    m_lastLineShown = false;
    VLOG(kLogPlain, "[DLGMGR] : dialog %s.%s begins\n", front.first.c_str(), front.second.c_str());
}

void cDialogManager::showNextLine() {
    // A copy, because pop_front destroys the element while the log below still needs it.
    const DialogEntry line = m_lines.front();
    cSceneWindow* window = openWindow(line.window);
    if (!window) {
        // Only a stop empties the windows; the lines go with them.
        m_lines.clear();
        return;
    }
    cAnimationSet& animations = window->animations();
    // Nothing has changed yet, so the next update simply tries the same line again.
    if (animations.isPlaying(moveIn())) return;
    if (m_speaker && m_speaker != window) m_speaker->animations().play(dialogStop());
    m_speaker = window;
    if (!animations.hasCurrent(line.animation)) animations.play(line.animation);
    if (cGameObject* text = window->findChildByPath(ObjectPath("cloud\\text"))) {
        if (const auto& property = text->properties().find("text")) property->setString(line.text);
    }
    // Before m_voice is reused, since stopping needs the old sound. A silent line also cuts off
    // the voice before it.
    stopVoice();
    if (!line.sound.empty()) {
        m_voice.acquire(NameId(line.sound.c_str()));
        if (m_voice) cSnd::instance()->soundChannel().play(m_voice.get(), false);
    }
    if (!animations.hasCurrent(dialogStart())) animations.play(dialogStart());
    m_lines.pop_front();
    m_ready = false;
    // Tells leave that the next click ends the last line, not the windows' exit.
    m_lastLineShown = m_lines.empty();
    VLOG(kLogPlain, "[DLGMGR] : %s says \"%s\"\n", line.window.toString().c_str(), line.text.c_str());
}

// Spread over several updates. The first call ends the talk and returns; m_ready stays true, so
// the following calls move the windows out without another click.
void cDialogManager::leave() {
    if (m_lastLineShown) {
        m_lastLineShown = false;
        setPopupsHeld(false);
        // Removed before the windows leave, so a stop during their exit does not bring this dialog
        // back.
        popFront();
        for (const auto& entry : m_windows) entry.second->animations().play(dialogStop());
        return;
    }
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        cSceneWindow* window = it->second;
        cAnimationSet& animations = window->animations();
        // Each window passes through three stages: "move_out" not started, playing, and ended. All
        // start in the same pass, and each is closed when its own animation is over.
        if (!animations.hasCurrent(moveOut())) {
            animations.play(moveOut());
            // A window without "move_out" (a speaker with no scene) has nothing to wait for.
            if (animations.hasCurrent(moveOut())) {
                ++it;
                continue;
            }
        } else if (animations.isPlaying(moveOut())) {
            ++it;
            continue;
        }
        // The window deletes itself after hiding, as startFront arranged, so only the map entry is
        // dropped here.
        window->close();
        it = m_windows.erase(it);
    }
    if (m_windows.empty()) finish();
}

// The last line's voice plays on through the windows' exit and is cut here. By the time the event
// fires, the dialog is off the queue and no longer running, so the next update can start another.
void cDialogManager::finish() {
    m_speaker = nullptr;
    stopVoice();
    VLOG(kLogPlain, "[DLGMGR] : dialog ends\n");
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_dialog_end");
    showPanelIfWanted();
}

void cDialogManager::stop() {
    m_speaker = nullptr;
    stopVoice();
    cGameScene* scene = cGameScene::instance();
    // No "move_out" is played. The map is cleared right after, so no later step reaches a window
    // queued for deletion.
    for (const auto& entry : m_windows) scene->queueDelete(entry.second);
    m_windows.clear();
    m_lines.clear();
    // The dialog starts again from its first line and holds the popups again then.
    setPopupsHeld(false);
}

void cDialogManager::stopVoice() {
    if (m_voice) cSnd::instance()->soundChannel().stop(m_voice.get());
    m_voice.release();
}

void cDialogManager::showPanelIfWanted() {
    cGamePanel* panel = cGamePanel::instance();
    const cGameState* state = cGameState::current();
    if (!panel || panel->isVisible() || !state || !state->panelShown) return;
    // Without this, syncPanel in the same update could hide the panel again for a dialog that
    // wanted it hidden.
    m_panelChangePending = false;
    panel->setState(cSceneWindow::kShowing);
}

void cDialogManager::syncPanel() {
    cGamePanel* panel = cGamePanel::instance();
    const cGameState* state = cGameState::current();
    if (!panel || !m_panelChangePending || !state || !state->panelShown) return;
    // A panel that already matches leaves the change pending, so it still applies if the panel's
    // visibility changes later.
    if (panel->isVisible() == m_panelWanted) return;
    m_panelChangePending = false;
    panel->setState(m_panelWanted ? cSceneWindow::kShowing : cSceneWindow::kHiding);
}

void cDialogManager::setPopupsHeld(bool held) {
    // Only a real change is passed on, so a release from stop or the destructor does not enable
    // popups that this manager never switched off.
    if (held == m_popupsHeld) return;
    m_popupsHeld = held;
    cAchivementsManager::instance()->setPopupsEnabled(!held);
}

void cDialogManager::popFront() {
    cGameState* state = cGameState::current();
    // Removes whatever is at the front, so dialogs added while one runs must go behind it.
    if (state && !state->dialogQueue.empty()) state->dialogQueue.pop_front();
}
