// cGameMenuWindow: the in-game menu's buttons, Escape, and the way back to the main menu.
#include "screens/cGameMenuWindow.h"

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "scene/cButtonBase.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "screens/ScreenUtilities.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cSkullsRoom.h"
#include "screens/cOptionsWindow.h"

// Builds the pause menu, hands its buttons their handlers and carries out the choice made. open()
// creates the menu without a parent, shows it and queues it under the scene's camera. Each button
// but "options" closes the menu, which then deletes itself once hidden. Leaving for the main menu
// is only recorded by the click and is done in the destructor, so it happens after the menu has
// gone.
cGameMenuWindow* cGameMenuWindow::s_open = nullptr;

namespace {
constexpr i32 kMenuSort = 110;
constexpr i32 kOptionsSort = 111;
}  // namespace

cGameMenuWindow* cGameMenuWindow::open() {
    VLOG(kLogPlain, "In-game menu: the game pauses\n");
    auto* menu = new cGameMenuWindow(NameId("window_game_menu"), nullptr);
    menu->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(menu, scene->camera(), cSharedPtr<cDelegateBase>());
    return menu;
}

cGameMenuWindow::cGameMenuWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    s_open = this;
    initFromSceneDescription(*this, name);
    deleteAfterHide = true;
    const NameId& click = cButtonBase::onClickName();
    setChildEventHandler(NameId("exit"), click, screenHandler(this, &cGameMenuWindow::onLeave));
    setChildEventHandler(NameId("game"), click, screenHandler(this, &cGameMenuWindow::onGame));
    setChildEventHandler(NameId("options"), click, screenHandler(this, &cGameMenuWindow::onOptions));
    setChildEventHandler(NameId("skulls"), click, screenHandler(this, &cGameMenuWindow::onSkulls));
    setChildEventHandler(NameId("achievements"), click, screenHandler(this, &cGameMenuWindow::onAchievements));
    setShowSound("window");
    setSort(kMenuSort, true);
}

// The comparison leaves the record alone when a newer menu has already replaced this one in it.
cGameMenuWindow::~cGameMenuWindow() {
    // The menu is no longer open while the way back runs (which closes an open in-game menu).
    if (s_open == this) s_open = nullptr;
    if (m_leave) {
        cGame* game = cGame::instance();
        cGamePanel* panel = game ? game->panel() : nullptr;
        // The panel's flags are written directly, and before returnToMainMenu runs, so it is
        // already marked hidden when the way back starts.
        if (panel && panel->isVisible()) {
            panel->setFlags(kVisible, false, false);
            panel->setFlags(kVisibilityChanged, true, false);
        }
        if (game) game->returnToMainMenu();
    }
    VLOG(kLogPlain, "In-game menu: closed\n");
}

void cGameMenuWindow::show() {
    // This calls cSceneWindow's show by name, passing over the direct base cModalWindow. The lines
    // after it undo whatever cursor state the game was in, so that the buttons can be clicked.
    cSceneWindow::show();
    closeMessageBox();
    if (const cGameState* state = cGameState::current()) state->selectCursor("cursor");
    cCursor* cursor = cCursor::instance();
    cursor->setLocked(false);
    cursor->setEnabled(true);
}

void cGameMenuWindow::close() { cSceneWindow::close(); }

bool cGameMenuWindow::handleInput() {
    if (state() == kShown && cWin32Input::instance()->isPressed(kKeyEscape)) {
        close();
        return true;
    }
    // While the menu is still appearing or already hiding, true holds the input back from the
    // buttons, so a second click cannot choose again.
    return state() != kShown;
}

void cGameMenuWindow::onLeave(cGameObject* sender) {
    // The pointer serves only as a flag and is not dereferenced; falling back to this makes a call
    // with a null sender count as a leave too.
    m_leave = sender ? sender : this;
    close();
}

void cGameMenuWindow::onGame(cGameObject* /*sender*/) { close(); }

void cGameMenuWindow::onOptions(cGameObject* /*sender*/) {
    // The options window is built on the first click and reused by later ones. The menu stays open
    // beneath it as its parent.
    if (!m_options) {
        m_options = new cOptionsWindow(NameId("window_options"), nullptr);
        m_options->setSort(kOptionsSort, true);
        cGameScene::instance()->queueAttach(m_options, this, cSharedPtr<cDelegateBase>());
    }
    m_options->show();
}

void cGameMenuWindow::onSkulls(cGameObject* /*sender*/) {
    // m_leave stays null here, so the menu's destructor does not return to the main menu. The room
    // hangs under the camera because the menu is about to delete itself.
    close();
    auto* room = new cSkullsRoom(NameId("skulls_room"), nullptr);
    room->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(room, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cGameMenuWindow::onAchievements(cGameObject* /*sender*/) {
    close();
    auto* screen = new cAchievementsWindow(NameId("achivments"), nullptr);
    screen->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(screen, scene->camera(), cSharedPtr<cDelegateBase>());
}
