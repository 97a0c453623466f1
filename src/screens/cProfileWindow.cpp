// cProfileWindow: the profile list and its create, rename, delete and damaged-profile flows.
#include "screens/cProfileWindow.h"

#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/cProfileData.h"
#include "game/cProfileManager.h"
#include "scene/cButtonBase.h"
#include "screens/ScreenUtilities.h"
#include "screens/cMessageBox.h"

namespace {

// Keeps the numbered rows of a scene in step with the profile manager and runs the create, rename,
// delete and damage flows through message boxes. Each flow is split in two: one method opens a box
// and hands it a delegate, and the answer method asks the manager afresh before it acts, because
// little but m_corruptedName is carried from one to the other. Create, rename and the delete
// button's flow end by rewriting the rows with refreshList.
cSharedPtr<cDelegateBase> answer(cProfileWindow* window, void (cProfileWindow::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(window, method));
}

// Stands for an answer that needs no follow-up, such as "no" to a deletion or a cancelled rename.
cSharedPtr<cDelegateBase> noAnswer() { return cSharedPtr<cDelegateBase>(); }

// Covers the space (32) and the control codes below it, such as tab (9) and line feed (10); a
// no-break space (160) counts as text.
bool isBlankUnit(char16_t unit) { return unit <= 32; }

// The name without leading and trailing code units of 32 or less.
std::u16string trimmedBlank(const std::u16string& name) {
    // The kept range is half open, from first up to but without last. For two blanks, "Ann" and
    // one blank, first stops at 2 and last at 5, so three units from index 2 remain. In a name of
    // blanks alone first runs up to last and the result is empty.
    size_t first = 0;
    size_t last = name.size();
    while (first < last && isBlankUnit(name[first])) ++first;
    while (last > first && isBlankUnit(name[last - 1])) --last;
    return name.substr(first, last - first);
}

}  // namespace

const NameId& cProfileWindow::createNewEvent() {
    static const NameId id("on_create_new");
    return id;
}

const NameId& cProfileWindow::selectEvent() {
    static const NameId id("on_select");
    return id;
}

std::u16string cProfileWindow::defaultProfileName() {
    const std::u16string name = screenText("default_player");
    return name.empty() ? u"Player" : name;
}

cProfileWindow::cProfileWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    setEventHandler(createNewEvent(), cSharedPtr<cDelegateBase>());
    setEventHandler(selectEvent(), cSharedPtr<cDelegateBase>());
    // The children come from the scene description, so this has to run before the search for the
    // rows and the binding of the buttons.
    initFromSceneDescription(*this, name);
    if (cGameObject* list = findByMarker(std::string("profile"))) {
        list->collectNumbered(m_entries, "user_text_", 0);
    } else {
        VLOG(kLogError, "Profile window: the scene '%s' has no object marked 'profile'; no profile is listed\n",
             name.toString().c_str());
    }
    // m_ids runs parallel to m_entries: the same index means the same row. Without a "profile"
    // object both stay empty, and startCreate then takes its "no free entry" branch.
    m_ids.resize(m_entries.size());
    const NameId& click = cButtonBase::onClickName();
    for (cGameObject* entry : m_entries)
        entry->setEventHandler(click, screenHandler(this, &cProfileWindow::onSelectEntry));
    setChildEventHandler(NameId("ok"), click, screenHandler(this, &cProfileWindow::onOk));
    setChildEventHandler(NameId("create"), click, screenHandler(this, &cProfileWindow::startCreate));
    setChildEventHandler(NameId("delete"), click, screenHandler(this, &cProfileWindow::onDelete));
    setChildEventHandler(NameId("edit"), click, screenHandler(this, &cProfileWindow::onRename));
}

void cProfileWindow::update(float dt) { cSceneWindow::update(dt); }

void cProfileWindow::show() {
    cSceneWindow::show();
    refreshList();
}

void cProfileWindow::close() { cSceneWindow::close(); }

// Walks rows and profiles side by side, then blanks the rows left over. With 5 rows and 3 profiles
// the first three are filled and enabled and the last two emptied and disabled; profiles beyond
// the last row are not shown.
void cProfileWindow::refreshList() {
    const cProfileManager* profiles = cProfileManager::instance();
    const cProfileData* current = profiles->current();
    auto entry = m_entries.begin();
    for (const auto& [name, slot] : profiles->profiles()) {
        if (entry == m_entries.end()) break;
        const std::string text = toUtf8(name);
        setPropertyText(*entry, "text", text);
        setPropertyText(*entry, "id", text);
        // entryId answers from this copy and not from the "id" property, so it has to be written
        // together with the row's text.
        m_ids[entry - m_entries.begin()] = text;
        if (current && current->name() == name) setPropertyBool(*entry, "menu_select", true);
        (*entry)->setEnabled(true);
        ++entry;
    }
    for (; entry != m_entries.end(); ++entry) {
        setPropertyText(*entry, "text", std::string());
        // An empty row keeps no mark of the profile it showed before.
        setPropertyBool(*entry, "menu_select", false);
        (*entry)->setEnabled(false);
    }
}

// Goes from the row to its stored UTF-8 name and back to UTF-16 for the manager. The event follows
// the selection, so a listener asking for the current profile gets the result of the click; the
// damage check comes last and reads current() anew.
void cProfileWindow::onSelectEntry(cGameObject* sender) {
    cProfileManager* profiles = cProfileManager::instance();
    profiles->selectProfile(utf8ToWide(entryId(sender)));
    fireEvent(selectEvent());
    if (const cProfileData* current = profiles->current(); current && current->loadFailed()) showCorruptedMessage();
}

// Compares pointers, not names; an object that is not one of the rows gives an empty string.
std::string cProfileWindow::entryId(const cGameObject* entry) const {
    for (size_t index = 0; index < m_entries.size(); ++index)
        if (m_entries[index] == entry) return m_ids[index];
    return std::string();
}

void cProfileWindow::startCreate(cGameObject* /*sender*/) {
    cMessageBox box;
    // Each profile needs a row of its own: with 5 rows and 4 profiles the name is asked for, with
    // 5 profiles the notice appears. Closing that notice also leads to onCreateClosed, so the
    // default profile is still tried when none is current.
    if (m_entries.size() <= cProfileManager::instance()->profiles().size()) {
        box.showOk(screenText("profile_eos_title"), screenText("profile_eos_message"),
                   answer(this, &cProfileWindow::onCreateClosed));
        return;
    }
    box.showTextEntry(screenText("create_profile_title"), screenText("create_profile_message"), std::u16string(),
                      answer(this, &cProfileWindow::onCreateAccepted), answer(this, &cProfileWindow::onCreateClosed));
    fireEvent(selectEvent());
}

void cProfileWindow::onCreateAccepted(cGameObject* /*sender*/) {
    const std::u16string name = messageBoxEnteredText();
    cProfileManager* profiles = cProfileManager::instance();
    if (profiles->createProfile(name)) {
        VLOG(kLogPlain, "Profiles: '%s' created\n", toUtf8(cProfileManager::trimName(name)).c_str());
        fireEvent(createNewEvent());
        // Selects by the manager's trimmed form, because blanks typed around the name would
        // otherwise be part of the lookup. on_create_new has already been sent by now.
        profiles->selectProfile(cProfileManager::trimName(name));
        refreshList();
        return;
    }
    // createProfile gives only a yes or no, so the reason is worked out here: a name of blanks
    // alone is reported as empty, other refused names as taken. The stem is completed below, for
    // example to "empty_name_title".
    const char* texts = trimmedBlank(name).empty() ? "empty_name" : "already_exists";
    // Without any profile the player is asked again.
    cMessageBox().showOk(screenText(std::string(texts) + "_title"), screenText(std::string(texts) + "_message"),
                         profiles->current() ? noAnswer() : answer(this, &cProfileWindow::startCreate));
}

// Reached when the name box is cancelled or the "no free entry" notice is closed. With a current
// profile there is nothing to do; otherwise the default one is created and selected.
void cProfileWindow::onCreateClosed(cGameObject* /*sender*/) {
    cProfileManager* profiles = cProfileManager::instance();
    if (profiles->current()) return;
    const std::u16string name = defaultProfileName();
    profiles->createProfile(name);
    fireEvent(createNewEvent());
    profiles->selectProfile(name);
    refreshList();
}

// Only asks, with the profile's name set between two text pieces; applyDelete does the removal
// after a "yes".
void cProfileWindow::onDelete(cGameObject* /*sender*/) {
    const cProfileData* current = cProfileManager::instance()->current();
    if (!current) return;
    const std::u16string message = screenText("delete_message1") + current->name() + screenText("delete_message2");
    cMessageBox().showYesNo(screenText("delete_title"), message, answer(this, &cProfileWindow::applyDelete),
                            noAnswer());
}

void cProfileWindow::applyDelete(cGameObject* /*sender*/) {
    cProfileManager* profiles = cProfileManager::instance();
    const cProfileData* current = profiles->current();
    if (!current) return;
    // A copy: the profile object, and its name with it, goes during the removal.
    const std::u16string name = current->name();
    profiles->deleteProfile(name);
    profiles->writeIndex();
    refreshList();
    // The removal may leave no current profile. The player is then asked for a new name at once,
    // and closing that box leads to the default profile.
    if (!profiles->current()) startCreate();
}

void cProfileWindow::onRename(cGameObject* /*sender*/) {
    const cProfileData* current = cProfileManager::instance()->current();
    if (!current) return;
    cMessageBox().showTextEntry(screenText("rename_title"), screenText("rename_message"), current->name(),
                                answer(this, &cProfileWindow::applyRename), noAnswer());
}

void cProfileWindow::applyRename(cGameObject* /*sender*/) {
    cProfileManager* profiles = cProfileManager::instance();
    const cProfileData* current = profiles->current();
    if (!current) return;
    const std::u16string name = messageBoxEnteredText();
    // A copy, since current points into the manager and the rename below concerns that same
    // profile.
    const std::u16string oldName = current->name();
    // An unchanged name ends the flow here; otherwise it would go to the manager as a rename to
    // itself.
    if (name == oldName) return;
    if (!profiles->renameProfile(oldName, name)) {
        cMessageBox().showOk(screenText("already_exists_title"), screenText("already_exists_message"), noAnswer());
        return;
    }
    refreshList();
    profiles->writeIndex();
}

void cProfileWindow::showCorruptedMessage() {
    const cProfileData* current = cProfileManager::instance()->current();
    // Stays empty when the current profile loaded properly, as when only the index was damaged;
    // onCorruptedSeen then removes no profile.
    m_corruptedName = current && current->loadFailed() ? current->name() : std::u16string();
    // Nothing is removed here: a notice dropped because another box shows leaves the profile (its
    // damaged file already kept aside) to be reported again.
    cMessageBox().showOk(screenText("profile_corrupted_title"), screenText("profile_corrupted_message"),
                         answer(this, &cProfileWindow::onCorruptedSeen));
}

void cProfileWindow::onCorruptedSeen(cGameObject* /*sender*/) {
    cProfileManager* profiles = cProfileManager::instance();
    profiles->clearDamaged();
    const cProfileData* current = profiles->current();
    // Removes the profile only if it is still the one the notice was about. If the notice named
    // "Ann" and "Bob" is current by the time it is answered, both stay in the list.
    if (m_corruptedName.empty() || !current || current->name() != m_corruptedName) return;
    const std::u16string name = current->name();
    m_corruptedName.clear();
    profiles->deleteProfile(name);
    profiles->writeIndex();
    // A hidden window can skip this, because show() rewrites the rows anyway.
    if (isVisible()) refreshList();
}

void cProfileWindow::onOk(cGameObject* /*sender*/) { close(); }
