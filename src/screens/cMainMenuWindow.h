// cMainMenuWindow: the general main menu: start, options, profiles and exit, the greeting of the
// current player, the hidden cheat-code field, and the checks for a missing or damaged profile and
// for a missing sound device.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cEditBox;
class cOptionsWindow;
class cProfileWindow;

class cMainMenuWindow : public cModalWindow {
public:
    // Builds the children from the scene description of that name, the options window
    // "window_options" and the profile window "window_profile" as children, and binds the buttons.
    cMainMenuWindow(const NameId& name, cGameObject* parent);

    bool handleInput() override;
    void update(float dt) override;
    void setState(u32 state) override;
    void show() override;

    virtual void onStartClicked(cGameObject* sender);
    virtual void onOptionsClicked(cGameObject* sender);
    virtual void onExitClicked(cGameObject* sender);
    virtual void onProfileClicked(cGameObject* sender);
    virtual void onProfileCreated(cGameObject* sender);
    virtual void onProfileSelected(cGameObject* sender);
    virtual void onCheatTextChanged(cGameObject* sender);

    // The sound played when the menu, its options window or its profile window shows.
    void setWindowSound(const std::string& sound);
    // Opens the create-profile dialog when no profile is current.
    void checkProfile(cGameObject* sender = nullptr);

    cOptionsWindow* optionsWindow() const { return m_options; }
    cProfileWindow* profileWindow() const { return m_profile; }
    cEditBox* cheatField() const { return m_cheatField; }
    const std::string& cheatCode() const { return m_cheatCode; }
    void setCheatCode(const std::string& code) { m_cheatCode = code; }

    // Whether the missing-sound-device notice may still show (once per run).
    static bool soundDeviceNoticePending();
    static void setSoundDeviceNoticePending(bool pending);

private:
    // The bound handlers; each calls the virtual operation of its name.
    void clickStart(cGameObject* sender) { onStartClicked(sender); }
    void clickOptions(cGameObject* sender) { onOptionsClicked(sender); }
    void clickExit(cGameObject* sender) { onExitClicked(sender); }
    void clickProfile(cGameObject* sender) { onProfileClicked(sender); }
    void profileCreated(cGameObject* sender) { onProfileCreated(sender); }
    void profileSelected(cGameObject* sender) { onProfileSelected(sender); }
    void cheatChanged(cGameObject* sender) { onCheatTextChanged(sender); }
    void quit(cGameObject* sender);

    cGameObject* m_welcome = nullptr;
    cOptionsWindow* m_options = nullptr;
    cProfileWindow* m_profile = nullptr;
    cEditBox* m_cheatField = nullptr;
    std::u16string m_shownProfileName;
    std::string m_windowSound;
    std::string m_cheatCode;
};
