// cMainMenuWindow: the general menu's buttons, greeting, cheat field and start-up checks.
#include "screens/cMainMenuWindow.h"

#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/cProfileData.h"
#include "game/cProfileManager.h"
#include "scene/cButtonBase.h"
#include "scene/cEditBox.h"
#include "screens/ScreenUtilities.h"
#include "screens/cEventReporter.h"
#include "screens/cMessageBox.h"
#include "screens/cOptionsWindow.h"
#include "screens/cProfileWindow.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"

namespace {

// Kept outside the window because menus are deleted and built again during a run, while the notice
// may come up only once.
bool s_soundDeviceNotice = true;

// Keyboard codes of the cheat field's key.
constexpr int kKeyF10 = 0x44;

}  // namespace

bool cMainMenuWindow::soundDeviceNoticePending() { return s_soundDeviceNotice; }
void cMainMenuWindow::setSoundDeviceNoticePending(bool pending) { s_soundDeviceNotice = pending; }

cMainMenuWindow::cMainMenuWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    // Has to run first: the marker lookup and the button bindings below work on the children it
    // creates.
    initFromSceneDescription(*this, name);
    m_options = new cOptionsWindow(NameId("window_options"), this);
    m_profile = new cProfileWindow(NameId("window_profile"), this);
    // The handlers are bound to small private functions that call the virtual operations, so a
    // derived menu changes the reaction by overriding and need not bind again.
    m_profile->setEventHandler(cProfileWindow::createNewEvent(), screenHandler(this, &cMainMenuWindow::profileCreated));
    m_profile->setEventHandler(cProfileWindow::selectEvent(), screenHandler(this, &cMainMenuWindow::profileSelected));
    // May be null when the description has no greeting; update then leaves the greeting out.
    m_welcome = findByMarker(std::string("welcome"));
    const NameId& click = cButtonBase::onClickName();
    setChildEventHandler(NameId("start"), click, screenHandler(this, &cMainMenuWindow::clickStart));
    setChildEventHandler(NameId("option"), click, screenHandler(this, &cMainMenuWindow::clickOptions));
    setChildEventHandler(NameId("exit"), click, screenHandler(this, &cMainMenuWindow::clickExit));
    setChildEventHandler(NameId("profile"), click, screenHandler(this, &cMainMenuWindow::clickProfile));
    // A click on the greeting does the same as the profile button.
    setChildEventHandler(NameId("welcome"), click, screenHandler(this, &cMainMenuWindow::clickProfile));
}

void cMainMenuWindow::setWindowSound(const std::string& sound) {
    m_windowSound = sound;
    setShowSound(sound);
    m_options->setShowSound(sound);
    m_profile->setShowSound(sound);
}

// These three do nothing by default. A derived menu overrides them or, as cMainMenu does for
// "start", binds its own handler to the button.
void cMainMenuWindow::onStartClicked(cGameObject* /*sender*/) {}
void cMainMenuWindow::onProfileCreated(cGameObject* /*sender*/) {}
void cMainMenuWindow::onProfileSelected(cGameObject* /*sender*/) {}

void cMainMenuWindow::onOptionsClicked(cGameObject* /*sender*/) { m_options->show(); }

void cMainMenuWindow::onProfileClicked(cGameObject* /*sender*/) { m_profile->show(); }

void cMainMenuWindow::onExitClicked(cGameObject* /*sender*/) {
    // Only the yes answer has a handler. The empty delegate for no leaves the menu as it was.
    cMessageBox().showYesNo(screenText("exit_title"), screenText("exit_message"),
                            cSharedPtr<cDelegateBase>(makeDelegate(this, &cMainMenuWindow::quit)), cSharedPtr<cDelegateBase>());
}

void cMainMenuWindow::quit(cGameObject* /*sender*/) {
    VLOG(kLogPlain, "Main menu: the player quits\n");
    cWin32Data::instance()->requestQuit();
}

void cMainMenuWindow::onCheatTextChanged(cGameObject* sender) {
    const std::string text = propertyText(sender, "text");
    // The code may stand anywhere in the field: with the code "abc" the text "xxabcx" matches too.
    // The test for an empty code must come first, because find locates an empty text at position 0
    // and any typing would switch cheat mode on.
    if (m_cheatCode.empty() || text.find(m_cheatCode) == std::string::npos) return;
    cProfileManager::instance()->setCheatMode(true);
    cWin32Data::instance()->setWindowTitle("cheat mode enabled");
}

void cMainMenuWindow::checkProfile(cGameObject* /*sender*/) {
    if (!cProfileManager::instance()->current()) m_profile->startCreate();
}

void cMainMenuWindow::show() {
    cSceneWindow::show();
    closeMessageBox();
    cProfileManager* profiles = cProfileManager::instance();
    // This may be null. Damage to the profile index is reported even then, while a failed load
    // concerns the current profile only.
    const cProfileData* current = profiles->current();
    // The profile window clears the index's damage flag once the player has seen the notice.
    if ((current && current->loadFailed()) || profiles->damaged()) m_profile->showCorruptedMessage();
    reportEvent("main_menu_show", "main_menu");
}

void cMainMenuWindow::setState(u32 newState) {
    cModalWindow::setState(newState);
    if (newState != kShown) return;
    // The sound manager always holds a device; one that could not be opened says so by isValid.
    const cSoundDevice* device = cSnd::instance()->device();
    // The two dialogs come one after the other. Without a working device the notice shows first
    // and its OK leads to checkProfile; otherwise the profile is checked at once.
    if (s_soundDeviceNotice && (!device || !device->isValid())) {
        cMessageBox().showOk(std::u16string(), screenText("card_disabled"),
                             cSharedPtr<cDelegateBase>(makeDelegate(this, &cMainMenuWindow::checkProfile)));
    } else {
        checkProfile();
    }
    // Cleared in both cases: once a menu has been fully shown with a working device, a device lost
    // later brings no notice either.
    s_soundDeviceNotice = false;
}

void cMainMenuWindow::update(float dt) {
    cSceneWindow::update(dt);
    const cProfileData* current = cProfileManager::instance()->current();
    // Covers a profile that goes missing while the menu is open. It holds back while a message box
    // is up, so the create dialog does not open on top of the sound notice.
    if (!current && state() == kShown && !cMessageBox::isShowing()) checkProfile();
    // Fetched again and not reused, because checkProfile may have run in between.
    current = cProfileManager::instance()->current();
    // The greeting is rebuilt only when the name differs from the one last shown. That name starts
    // empty, so a profile with an empty name leaves the text of the description in place.
    if (m_welcome && current && current->name() != m_shownProfileName) {
        m_shownProfileName = current->name();
        // The name goes between two texts: with "Hi, " and "!" a player called P1 is greeted as
        // "Hi, P1!". The screen texts and the name are UTF-16, while the property takes UTF-8.
        const std::string greeting = toUtf8(screenText("profile1") + m_shownProfileName + screenText("profile2"));
        setPropertyText(m_welcome, "text", greeting);
        VLOG(kLogPlain, "Main menu: greeting '%s'\n", greeting.c_str());
    }
}

bool cMainMenuWindow::handleInput() {
    const cWin32Input* input = cWin32Input::instance();
    if (!m_cheatField && input->isPressed(kKeyF10)) {
        m_cheatField = new cEditBox(NameId("cheat"), this);
        m_cheatField->setEventHandler(cEditBox::onChangeName(), screenHandler(this, &cMainMenuWindow::cheatChanged));
    } else if (m_cheatField && input->isPressed(kKeyEnter)) {
        // The field is only marked for deletion, so the pointer is cleared right away. That keeps
        // later calls off the dying object and lets the next key press create a new field.
        m_cheatField->setFlags(kDeleteMe, true, false);
        m_cheatField = nullptr;
    }
    // While the menu is appearing or hiding this is true, which stops the input here.
    return state() != kShown;
}
