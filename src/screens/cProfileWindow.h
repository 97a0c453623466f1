// cProfileWindow: the list of player profiles and the flows around it: pick, create (also the forced
// first one and the default one), rename, delete, and the report of a damaged profile.
#pragma once

#include <string>
#include <vector>

#include "scene/cSceneWindow.h"

class cProfileWindow : public cModalWindow {
public:
    // Builds the children from the scene description of that name; the entries are the descendants
    // "user_text_0", "user_text_1", ... of the object marked "profile".
    cProfileWindow(const NameId& name, cGameObject* parent);

    void update(float dt) override;
    // Shows the window and refreshes the list.
    void show() override;
    void close() override;

    // Rewrites every entry from the profile list: the profiles in name order, the current one marked,
    // the entries left over empty and disabled.
    void refreshList();
    // Asks for a new name (or tells that no entry is free).
    void startCreate(cGameObject* sender = nullptr);
    // Tells the player that the current profile (or the index) was damaged; once the notice has been
    // seen the damaged profile leaves the list (its damaged file stays aside as "<slot>.bad").
    void showCorruptedMessage();

    // Buttons and list entries.
    void onOk(cGameObject* sender);
    void onDelete(cGameObject* sender);
    void onRename(cGameObject* sender);
    void onSelectEntry(cGameObject* sender);
    // Answers of the message boxes.
    void onCreateAccepted(cGameObject* sender);
    void onCreateClosed(cGameObject* sender);
    void applyDelete(cGameObject* sender);
    void applyRename(cGameObject* sender);
    void onCorruptedSeen(cGameObject* sender);

    const std::vector<cGameObject*>& entries() const { return m_entries; }
    // The profile name (UTF-8) the entry stands for; empty for an entry never filled.
    std::string entryId(const cGameObject* entry) const;

    static const NameId& createNewEvent();  // "on_create_new"
    static const NameId& selectEvent();     // "on_select"

    // The name given to the profile made when the player names none: "default_player", or "Player".
    static std::u16string defaultProfileName();

private:
    std::vector<cGameObject*> m_entries;
    // The profile name each entry stands for (also written to the entry's "id" when it has one).
    std::vector<std::string> m_ids;
    // The profile whose damage notice is on screen; it is removed once the notice is answered.
    std::u16string m_corruptedName;
};
