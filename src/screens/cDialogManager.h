// cDialogManager: the scripted conversations of the "dialogues" data, played from the game state's
// dialog queue one line at a time in the speakers' windows, with voices and the "on_dialog_end" event.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/cNameRegistry.h"

class cSceneWindow;
class cSoundResource;
class cXmlNode;

// One line of a dialog.
struct DialogEntry {
    NameId window;          // "dialog_window_" + the speaker lower-cased: the window and its scene
    NameId animation;       // the speaker's animation while the line is spoken ("default" when unset)
    std::string text;       // the line as written in the data (UTF-8)
    std::string sound;      // the voice's sound name; empty for a silent line
};

class cDialogManager {
public:
    // group -> dialog -> lines in order.
    using DialogTable = std::map<std::string, std::map<std::string, std::vector<DialogEntry>>>;

    // Reads the "dialogues" data; without it the table stays empty.
    cDialogManager();
    // Leaves open speaker windows to the scene; turns the achievement popups back on when a running
    // dialog holds them.
    ~cDialogManager();
    cDialogManager(const cDialogManager&) = delete;
    cDialogManager& operator=(const cDialogManager&) = delete;

    // Appends the groups, dialogs and lines below root (three levels; tags are not looked at).
    static void readTable(const cXmlNode& root, DialogTable& table);

    // While a dialog runs, a release of the click button in this frame lets the next step go.
    void checkSkipClick();
    // One step: start the front dialog of the queue, show the next line, or send the windows away
    // and fire "on_dialog_end". dt is not used: every wait is on an animation or a click.
    void update(float dt);
    // Ends the running dialog at once, without its event: the voice stops and the windows go from
    // the scene. The dialog stays at the front of the queue and starts again from its first line;
    // the achievement popups it held are let go until then.
    void stop();

    bool hasDialog(const std::string& group, const std::string& dialog) const;
    // The number of dialogs of the group named prefix + 0, 1, 2, ... up to the first missing one.
    int countNumbered(const std::string& group, const std::string& prefix) const;

    // A dialog is running exactly while it has open windows.
    bool running() const { return !m_windows.empty(); }
    bool locked() const { return m_lock; }
    size_t remainingLines() const { return m_lines.size(); }
    // Whether the running dialog holds the player: locked, or more than one line still to show.
    bool blocksPlayer() const { return running() && (m_lock || m_lines.size() > 1); }
    // Screens that hide the game panel themselves drop the dialog's pending panel change first.
    bool panelChangePending() const { return m_panelChangePending; }
    void clearPanelChangePending() { m_panelChangePending = false; }
    bool panelWanted() const { return m_panelWanted; }
    const DialogTable& table() const { return m_table; }
    cSceneWindow* speaker() const { return m_speaker; }
    // The speaker window open under that name, or null.
    cSceneWindow* openWindow(const NameId& name) const;

private:
    // The queue's front dialog begins (or, unknown, ends at once).
    void startFront();
    void showNextLine();
    // Sends the windows out one by one; when the last has gone, the dialog's event.
    void leave();
    void finish();
    void stopVoice();
    void showPanelIfWanted();
    void syncPanel();
    void setPopupsHeld(bool held);
    void popFront();

    DialogTable m_table;
    cResourceHandle<cSoundResource> m_voice;
    cSceneWindow* m_speaker = nullptr;
    std::list<DialogEntry> m_lines;
    std::map<NameId, cSceneWindow*> m_windows;
    bool m_ready = false;
    bool m_lastLineShown = false;
    bool m_lock = false;
    bool m_panelWanted = true;
    bool m_panelChangePending = false;
    // Whether this manager has switched the achievement popups off.
    bool m_popupsHeld = false;
};
