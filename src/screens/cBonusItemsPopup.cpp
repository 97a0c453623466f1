// The skulls and bonus items popup, its hand-over of skulls found meanwhile, and the one report
// that every bonus item has been found.
#include "screens/cBonusItemsPopup.h"

#include "app/cScriptState.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/cSkullsRoom.h"

namespace {

// Announces found skulls and bonus items in popups that show at most one skull each. g_newest,
// which owns nothing, is set by each constructor and tells the announce functions whether a popup
// is up to take a skull. Further skulls wait in that popup's m_pending until setState sees it
// start hiding and passes them to a successor. The destructor makes the single "onCollectAll"
// report, remembered in the state's global variables.
cBonusItemsPopup* g_newest = nullptr;

const char* const kCollectAllKey = "bonus_items_collected";

std::string& collectAllFlag(cGameState& state) { return state.variables[NameId("global")][kCollectAllKey]; }

// The current location, or the scene's camera when no location is open.
cGameObject* popupParent() {
    cGame* game = cGame::instance();
    if (game && game->currentLocation()) return game->currentLocation();
    return cGameScene::instance()->camera();
}

bool newestIsUp() {
    const cBonusItemsPopup* popup = g_newest;
    // The pointer alone is not enough: a popup that has hidden stays under its parent and is still
    // the newest.
    return popup && popup->isVisible() &&
           (popup->state() == cSceneWindow::kShowing || popup->state() == cSceneWindow::kShown);
}

}  // namespace

const NameId& cBonusItemsPopup::sceneName() {
    static const NameId id("bonus_items");
    return id;
}

cBonusItemsPopup* cBonusItemsPopup::newest() { return g_newest; }

bool cBonusItemsPopup::collectAllReported() {
    cGameState* state = cGameState::current();
    if (!state) return false;
    // Read with find, so that asking does not create the scope or the key as collectAllFlag would.
    const auto scope = state->variables.find(NameId("global"));
    if (scope == state->variables.end()) return false;
    const auto found = scope->second.find(kCollectAllKey);
    return found != scope->second.end() && found->second == "true";
}

cBonusItemsPopup::cBonusItemsPopup(const NameId& scene, cGameObject* parent) : cSceneWindow(scene, parent) {
    g_newest = this;
    initFromSceneDescription(*this, scene);
    static const NameId click("on_click");
    setChildEventHandler(NameId("skulls"), click,
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cBonusItemsPopup::onSkulls)));
}

cBonusItemsPopup::~cBonusItemsPopup() {
    // A successor is built while this popup is only starting to hide and has taken g_newest by
    // now; clearing it regardless would lose the successor.
    if (g_newest == this) g_newest = nullptr;
    // Once, when a maximum was set and reached; a game without bonus items never reports.
    cGame* game = cGame::instance();
    cGameState* state = cGameState::current();
    if (!game || !state || state->bonusMax <= 0 || state->bonusFound < state->bonusMax) return;
    if (collectAllReported()) return;
    // Set before the call, and also when there is no script to call, so the report is not tried a
    // second time, even if the script itself leads back here.
    collectAllFlag(*state) = "true";
    cScriptResource* main = game->mainScript();
    if (cScriptState* script = main ? main->getState() : nullptr) script->call("onCollectAll");
}

void cBonusItemsPopup::addItem(const std::string& skull) {
    // The shown name doubles as the "occupied" mark. A popup opened for a bonus item has none, so
    // the first skull added to it is displayed at once.
    if (!m_shownName.empty()) {
        m_pending.push_back(skull);
        return;
    }
    m_shownName = skull;
    if (cGameObject* icons = findByMarker(std::string("icons"))) {
        // The icons are told apart by object name; a skull without an icon of its name leaves them
        // all hidden.
        for (cGameObject* icon : icons->children()) icon->setVisible(icon->name().toString() == skull);
    }
    if (cGameObject* text = findByMarker(std::string("text"))) {
        text->properties().find("text_id")->setString("skulls\\found\\" + skull);
    }
}

void cBonusItemsPopup::setState(u32 state) {
    cSceneWindow::setState(state);
    if (state != kHiding || m_pending.empty()) return;
    auto* next = new cBonusItemsPopup(sceneName(), nullptr);
    // With B and C pending, the new popup shows B and keeps C, which gets a popup of its own when
    // B's starts hiding.
    for (const std::string& skull : m_pending) next->addItem(skull);
    next->show();
    cGameScene::instance()->queueAttach(next, parent(), cSharedPtr<cDelegateBase>());
}

void cBonusItemsPopup::onSkulls(cGameObject*) {
    setEnabled(false);
    auto* room = new cSkullsRoom(NameId("skulls_room"), nullptr);
    room->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(room, scene->camera(), cSharedPtr<cDelegateBase>());
}

void announceSkull(const std::string& skull) {
    // Once the newest popup is hiding it has already handed over its list, so a skull found then
    // needs a new popup.
    if (newestIsUp()) {
        g_newest->addItem(skull);
        return;
    }
    auto* popup = new cBonusItemsPopup(cBonusItemsPopup::sceneName(), nullptr);
    popup->addItem(skull);
    popup->show();
    cGameScene::instance()->queueAttach(popup, popupParent(), cSharedPtr<cDelegateBase>());
}

void announceBonusItem() {
    if (newestIsUp()) return;
    auto* popup = new cBonusItemsPopup(cBonusItemsPopup::sceneName(), nullptr);
    popup->show();
    cGameScene::instance()->queueAttach(popup, popupParent(), cSharedPtr<cDelegateBase>());
}
