// cMainMenu: the game's buttons, the menu's sounds, the completion toggle and the link request.
#include "screens/cMainMenu.h"
#include "screens/cExtrasMenu.h"

#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "app/cDataResource.h"
#include "core/StringUtils.h"
#include "core/Values.h"
#include "core/cXmlDocument.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "scene/cButtonBase.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "screens/ScreenUtilities.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cAchivementsManager.h"
#include "screens/cLogoManager.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Keyboard codes of the completion toggle.
constexpr int kKeyF8 = 0x42;
constexpr int kKeyU = 0x16;

const NameId& premiumShow() {
    static const NameId id("premium_show");
    return id;
}

std::string& cheatCodeSetting() {
    static std::string code = "quilmest";
    return code;
}

// Gives the "global" scope for writing, or null when no game state is current. The index operator
// creates the scope when it is missing, so a caller can set a variable through the pointer at
// once. For a plain read use globalVariable below.
std::map<std::string, std::string>* globalVariables() {
    cGameState* state = cGameState::current();
    return state ? &state->variables[NameId("global")] : nullptr;
}

// A game-wide variable's text, empty when it was never set; reading it writes nothing into the save.
std::string globalVariable(const char* key) {
    const cGameState* state = cGameState::current();
    if (!state) return std::string();
    // Either level can be absent: the scope before any global variable was set, the key before
    // this one was. Both cases give the same empty text as having no game state.
    const auto scope = state->variables.find(NameId("global"));
    if (scope == state->variables.end()) return std::string();
    const auto found = scope->second.find(key);
    return found == scope->second.end() ? std::string() : found->second;
}

// The credits outlive the menu that started them; their handlers are bound to this object.
struct CreditsEnd {
    void watched(cGameObject* sender) { cMainMenu::onCreditsWatched(sender); }
    void skipped(cGameObject* sender) { cMainMenu::onCreditsSkipped(sender); }
};
// It has static lifetime and no data, so the delegates bound to it in onCredits stay valid after
// the menu has been deleted.
CreditsEnd s_creditsEnd;

}  // namespace

const std::string& cMainMenu::configuredCheatCode() { return cheatCodeSetting(); }
void cMainMenu::setConfiguredCheatCode(const std::string& code) { cheatCodeSetting() = code; }

void cMainMenu::readCheatSettings() {
    cResourceHandle<cXmlResource> config;
    config.acquireByName("config");
    const cXmlDocument* document = config ? config->document() : nullptr;
    const cXmlNode* cheats = document ? document->root.findChild(NameId("cheats")) : nullptr;
    if (cheats) {
        // An attribute that is present but empty still counts: code="" stores an empty text, and
        // onCheatTextChanged then accepts nothing as the code.
        if (const cXmlNode* code = cheats->findAttribute(NameId("code"))) setConfiguredCheatCode(code->value);
        if (const cXmlNode* profile = cheats->findAttribute(NameId("profile")))
            cGameState::setCheatProfileName(utf8ToWide(profile->value));
        // The log says on or off and leaves out the code and the profile name themselves.
        VLOG(kLogPlain, "Main menu: cheat code %s, cheat profile %s\n",
             configuredCheatCode().empty() ? "off" : "on", cGameState::cheatProfileName().empty() ? "off" : "on");
    }
    // document and cheats point into this resource, so everything read from them has to be taken
    // before the handle lets go of it.
    config.release();
}

// The base constructor has already built the children from the scene description, so the buttons
// and markers looked up here exist by now.
cMainMenu::cMainMenu(const NameId& name, cGameObject* parent) : cMainMenuWindow(name, parent) {
    const NameId& click = cButtonBase::onClickName();
    // The base class binds "start" to its virtual onStartClicked, which does nothing in this menu.
    // Binding the same button and event again leads the click to onStartGame.
    setChildEventHandler(NameId("start"), click, screenHandler(this, &cMainMenu::onStartGame));
    setChildEventHandler(NameId("credits"), click, screenHandler(this, &cMainMenu::onCredits));
    setChildEventHandler(NameId("extra"), click, screenHandler(this, &cMainMenu::onExtras));
    setChildEventHandler(NameId("achivs"), click, screenHandler(this, &cMainMenu::onAchievements));
    // The transition object is optional. Without it the menu has no way into onExtrasTransition,
    // and m_transitionHub stays null.
    if (cGameObject* transition = findByMarker(std::string("ce"))) {
        transition->setVisible(true);
        transition->setEventHandler(click, screenHandler(this, &cMainMenu::onExtrasTransition));
    }
    setWindowSound("window");
    // The menu takes its own copy of the code here. A later setConfiguredCheatCode or
    // readCheatSettings reaches only menus built after it.
    setCheatCode(configuredCheatCode());
    deleteAfterHide = true;
    // Without the object or its "ambient_cycle" property the handle stays empty, which is why each
    // later use of m_ambient tests it first.
    if (cGameObject* defaults = findByMarker(std::string("defaults"))) {
        if (defaults->properties().find("ambient_cycle")) {
            const std::string ambient = propertyText(defaults, "ambient_cycle");
            m_ambient.acquire(NameId(ambient.c_str()));
        }
    }
}

cMainMenu::~cMainMenu() { m_ambient.release(); }

void cMainMenu::show() {
    cSnd* snd = cSnd::instance();
    // This has to come before the ambient loop at the end of the method: the loop plays on the
    // same channel and would be silenced at once.
    snd->soundChannel().stopAll();
    cCursor* cursor = cCursor::instance();
    cursor->setLocked(false);
    cursor->select(NameId("cursor"));
    {
        cResourceHandle<cSoundResource> music;
        music.acquire(NameId("track00menu"));
        if (music) snd->musicChannel().play(music.get(), true);
    }
    cMainMenuWindow::show();
    // The link the game asks for is taken once, here on the main thread: the menu was built on a
    // loader thread while a new game or another profile may have replaced the variables.
    if (globalVariable("survey_link_open") == "true") {
        (*globalVariables())["survey_link_open"] = "false";
        // The variable is back to "false" before the link opens, so the next show does not open it
        // again. The pointer used for that write cannot be null: the text "true" can only have
        // come from a current game state.
        openSpecialUrl();
    }
    if (cGameState* state = cGameState::current()) {
        if (parseBool(globalVariable("game_complete")) && !state->extrasNoticeShown) {
            // Once after the game is completed the player lands in the extras room.
            state->extrasNoticeShown = true;
            // The menu that was shown a moment ago is closed within the same call, and the return
            // below skips the game panel and the ambient loop. The notice flag is set before this,
            // so coming back from the extras shows the menu normally.
            close();
            openExtras(true);
            cWin32Data::instance()->resetFrameClock();
            return;
        }
    }
    if (cGame* game = cGame::instance()) {
        if (cGamePanel* panel = game->panel(); panel && panel->isVisible()) panel->close();
    }
    // Started last, so that it plays only for a menu that stays open. Both close and the extras
    // transition in update fade it out again.
    if (m_ambient) snd->soundChannel().play(m_ambient.get(), true);
}

void cMainMenu::close() {
    cSndChannel& effects = cSnd::instance()->soundChannel();
    // The loop may not be running: show can close the menu before it has started the loop.
    if (m_ambient && effects.isPlaying(m_ambient.get())) effects.fadeOut(m_ambient.get());
    cSceneWindow::close();
}

void cMainMenu::update(float dt) {
    cMainMenuWindow::update(dt);
    const cWin32Input* input = cWin32Input::instance();
    std::map<std::string, std::string>* global = nullptr;
    // globalVariables stands last in the condition on purpose: it may create the "global" scope,
    // which should happen only when cheat mode is on and a key was really pressed.
    if (cProfileManager::instance()->cheat() && (input->isPressed(kKeyF8) || input->isPressed(kKeyU)) &&
        (global = globalVariables())) {
        // Any text but "true" counts as off, including the empty entry the index operator makes
        // for an unset variable. The first press on a new game therefore finds "", writes "true"
        // to both variables and titles the window as on; the second press writes "false" to both.
        const bool on = (*global)["game_complete"] != "true";
        (*global)["game_complete"] = on ? "true" : "false";
        (*global)["extra_game_complete"] = on ? "true" : "false";
        cWin32Data::instance()->setWindowTitle(on ? "Collector: on" : "Collector: off");
    }
    // The extras transition: the hub shows once the menu's "premium_show" has played (at once
    // without one), and the menu goes when the hub is up.
    if (m_transitionHub) {
        if (!m_transitionHub->isVisible()) {
            if (!animations().isPlaying(premiumShow())) {
                cSndChannel& effects = cSnd::instance()->soundChannel();
                if (m_ambient && effects.isPlaying(m_ambient.get())) effects.fadeOut(m_ambient.get());
                m_transitionHub->show();
            }
        } else if (m_transitionHub->state() == kShown) {
            // The menu is marked for deletion directly instead of being closed. The ambient loop
            // was already faded when the hub was shown, so nothing in close is still needed.
            setFlags(kDeleteMe, true, false);
        }
    }
}

void cMainMenu::onStartGame(cGameObject* /*sender*/) {
    // Without a current game state the click is ignored and the menu stays open. onExtras and
    // onAchievements keep the same rule.
    if (!cGameState::current()) return;
    close();
    if (cGame* game = cGame::instance()) game->startNewGame();
}

void cMainMenu::onExtras(cGameObject* /*sender*/) {
    if (!cGameState::current()) return;
    close();
    openExtras(false);
}

void cMainMenu::openExtras(bool intoExtraRoom) {
    cGame* game = cGame::instance();
    // The way back is bound to the game and not to this menu, because the menu is closing and
    // deletes itself once hidden. Without a game an empty delegate is passed.
    cExtrasMenu::open(game ? cSharedPtr<cDelegateBase>(makeDelegate(game, &cGame::returnToMainMenu))
                           : cSharedPtr<cDelegateBase>(),
                      intoExtraRoom);
}

void cMainMenu::onAchievements(cGameObject* /*sender*/) {
    if (!cGameState::current()) return;
    close();
    cGameScene* scene = cGameScene::instance();
    // The window is created without a parent and handed to the scene by queueAttach below, which
    // puts it under the camera at the next scene update.
    auto* screen = new cAchievementsWindow(NameId("achivements"), nullptr);
    if (cGame* game = cGame::instance())
        screen->setEventHandler(NameId("on_exit"), cSharedPtr<cDelegateBase>(makeDelegate(game, &cGame::returnToMainMenu)));
    screen->show();
    scene->queueAttach(screen, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cMainMenu::onExtrasTransition(cGameObject* /*sender*/) {
    // The hub pointer doubles as the sign that the transition is running. A second click during
    // the animation would otherwise build another hub and lose the pointer to the first.
    if (!cGameState::current() || m_transitionHub) return;
    animations().play(premiumShow());
    // The hub waits, hidden, for the menu's animation; update shows it then.
    cGameScene* scene = cGameScene::instance();
    // The menu is not closed here: its update must keep running to show the hub after the
    // animation and then to remove the menu.
    m_transitionHub = new cExtrasMenu(NameId("menu_extra"), scene->camera());
    if (cGame* game = cGame::instance())
        m_transitionHub->setEventHandler(NameId("on_exit"),
                                         cSharedPtr<cDelegateBase>(makeDelegate(game, &cGame::returnToMainMenu)));
    cWin32Data::instance()->resetFrameClock();
}

void cMainMenu::onCredits(cGameObject* /*sender*/) {
    close();
    cGameScene* scene = cGameScene::instance();
    auto* credits = new cLogoManager(NameId("logo_manager"), scene->camera());
    credits->addSplash("credits");
    // Both handlers must be in place before show. If the scene description "credits" does not
    // exist, addSplash adds nothing, show finds an empty list and closes at once, and closing
    // fires "on_main_menu". Bound any later, that event would be missed and the player would not
    // get back to the menu.
    credits->setEventHandler(cLogoManager::skipEvent(), screenHandler(&s_creditsEnd, &CreditsEnd::skipped));
    credits->setEventHandler(cLogoManager::mainMenuEvent(), screenHandler(&s_creditsEnd, &CreditsEnd::watched));
    credits->show();
}

void cMainMenu::onCreditsWatched(cGameObject* sender) {
    VLOG(kLogPlain, "Main menu: the credits were watched to their end\n");
    // Reached only when no click came first, since onCreditsSkipped takes this handler off the
    // manager.
    cAchivementsManager::instance()->addAchievement("about_watched");
    if (cGame* game = cGame::instance()) game->returnToMainMenu(sender);
}

void cMainMenu::onCreditsSkipped(cGameObject* sender) {
    if (!sender) return;
    // The manager fires "on_skip_logo" on the click itself and "on_main_menu" later, when it
    // closes. Replacing the second handler in between keeps the way back to the menu but drops the
    // achievement: click, skipped, splash hides, manager closes, returnToMainMenu.
    if (cGame* game = cGame::instance())
        sender->setEventHandler(cLogoManager::mainMenuEvent(),
                                cSharedPtr<cDelegateBase>(makeDelegate(game, &cGame::returnToMainMenu)));
}
