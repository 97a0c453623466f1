// The skulls room, its hover popup and the skull pages.
#include "screens/cSkullsRoom.h"

#include <algorithm>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/CountText.h"
#include "screens/InfoPopupLayout.h"
#include "screens/ScreenUtilities.h"

namespace {

// Shows which skulls have been found and lets the pointer explore them. The room's constructor
// marks the slots from the game state; handleInput then looks for the slot under the pointer,
// changes the popup when that slot changes and passes a click on a found skull to onSkullClicked,
// which opens a page or a game. Popups and pages are made without a parent and reach the room
// through the scene's attach queue. m_popup is dropped when the room closes the popup or its
// delete event arrives. g_openRoom holds the room built last until that room is destroyed.
cSkullsRoom* g_openRoom = nullptr;


bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The skulls whose click opens a page of their own name.
bool isPageSlot(const std::string& name) {
    // Together with the table in arcadeGameOf this covers skull_1 to skull_26, each once. A slot
    // in neither list opens nothing; its click only closes the popup.
    static const char* const kPages[] = {"skull_1",  "skull_3",  "skull_4",  "skull_5",  "skull_6",  "skull_7",
                                         "skull_8",  "skull_9",  "skull_10", "skull_11", "skull_12", "skull_13",
                                         "skull_14", "skull_15", "skull_16", "skull_17", "skull_21", "skull_22",
                                         "skull_23", "skull_24", "skull_26"};
    return std::any_of(std::begin(kPages), std::end(kPages), [&name](const char* page) { return name == page; });
}

// The arcade game of a skull, or null.
const char* arcadeGameOf(const std::string& name) {
    static const char* const kGames[][2] = {{"skull_2", "mgame_l01"},
                                            {"skull_18", "mgame_l06"},
                                            {"skull_19", "mgame_l07"},
                                            {"skull_20", "mgame_l05_2_extra"},
                                            {"skull_25", "mgame_l15_extra"}};
    // Compares whole names, so "skull_2" does not catch "skull_25".
    for (const auto& game : kGames)
        if (name == game[0]) return game[1];
    return nullptr;
}

}  // namespace

// ---- The hover popup ----

cSkullInfoPopup::cSkullInfoPopup(const NameId& scene, const std::string& skull, cGameObject* parent)
    : cSceneWindow(scene, parent) {
    initFromSceneDescription(*this, scene);
    m_icon = showOnlyIcon(findByMarker(std::string("icons")), skull);
    m_frame = findByMarker(std::string("frame"));
    m_text = findByMarker(std::string("text"));
    m_caption = findByMarker(std::string("caption"));
    cGameObject* find = findByMarker(std::string("find"));
    // The scene holds the parts for both cases, and the ones that do not apply are hidden: a
    // missing skull loses the "press" hint and the description, a found one the "find" hint.
    if (skull == "?") {
        if (cGameObject* press = findByMarker(std::string("press"))) press->setVisible(false);
        if (m_text) m_text->setVisible(false);
    } else if (find) {
        find->setVisible(false);
    }
    m_maxTextWidth = 300;
    // Needs the part pointers and the text width set above, since the layout is computed from them
    // at once.
    setSkull(skull);
    setSort(100, true);
    m_lifetime = 5.0f;
    // Closing the popup is therefore enough to get rid of it; the room learns of the deletion
    // through the delete event.
    deleteAfterHide = true;
    setShowSound("fly_items");
}

void cSkullInfoPopup::setSkull(const std::string& skull) {
    layoutInfoPopup({m_frame, m_text, m_caption, {m_icon, findChild(std::string("press"))}}, "skulls", "content", skull,
                    m_maxTextWidth);
}

// Takes the origin of the pick ray as the pointer's place in the scene and flattens it to z = 0;
// update() turns it into the popup's placement.
void cSkullInfoPopup::preInput() {
    const cVec3 at = cGameScene::instance()->pickRay().origin;
    m_position[0] = at.x;
    m_position[1] = at.y;
    m_position[2] = 0.0f;
}

void cSkullInfoPopup::update(float dt) {
    cSceneWindow::update(dt);
    m_lifetime -= dt;
    // With steps of 0.5 s the tenth update brings the life to 0 and still places the popup, the
    // eleventh closes it. The kShown test keeps close() from being called again while the popup is
    // already hiding.
    if (m_lifetime >= 0.0f) {
        transform().setWorldMatrix(infoPopupPlacement(m_frame, m_position));
    } else if (state() == kShown) {
        close();
    }
}

// ---- The page ----

cBackWindow::cBackWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    initFromSceneDescription(*this, scene);
    setChildEventHandler(NameId("back"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cBackWindow::onBack)));
}

void cBackWindow::onBack(cGameObject*) { close(); }

// ---- The room ----

cSkullsRoom* cSkullsRoom::openRoom() { return g_openRoom; }

cSkullsRoom::cSkullsRoom(const NameId& scene, cGameObject* parent) : cHelpPhaseWindow(scene, parent) {
    m_panelHidden = false;
    initFromSceneDescription(*this, scene);
    collectNumbered(m_skullSlots, "skull_", 1);
    deleteAfterHide = true;
    cGameState* state = cGameState::current();
    static const NameId newAnim("new");
    for (cGameObject* slot : m_skullSlots) {
        const std::string name = slot->name().toString();
        // Without a game state every slot counts as missing.
        const bool found = state && contains(state->foundSkulls, name);
        // The enabled flag also carries "found" for later: handleInput reads it to choose between
        // the skull's own popup and "?" and to let clicks through.
        slot->setEnabled(found);
        if (cGameObject* skull = slot->findChild(std::string("skull"))) skull->setVisible(found);
        if (cGameObject* shadow = slot->findChild(std::string("shadow"))) shadow->setVisible(!found);
        if (state && contains(state->newSkulls, name)) slot->animations().play(newAnim);
    }
    // Has to come after the loop, which still reads the list to start the "new" animations.
    if (state) state->newSkulls.clear();
    setChildEventHandler(NameId("exit"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cSkullsRoom::onExit)));
    m_hovered = nullptr;
    m_popup = nullptr;
    m_popupDeletedHandler = cSharedPtr<cDelegateBase>(makeDelegate(this, &cSkullsRoom::onPopupDeleted));
    if (cTextManager* texts = cTextManager::instance()) {
        m_statusFormat = toUtf8(texts->getText(NamePath("skulls\\misc\\status")));
    }
    m_statistics = findChild(std::string("statistics"));
    g_openRoom = this;
}

// The delegate given to the popup points to this room, so it is taken off before the room goes;
// otherwise the popup's deletion would call onPopupDeleted on a room being destroyed. The
// comparison with g_openRoom spares the entry of a newer room built before this one was deleted.
cSkullsRoom::~cSkullsRoom() {
    if (g_openRoom == this) g_openRoom = nullptr;
    // A popup still here is a child (or waits to become one) and goes with the room.
    if (m_popup) m_popup->setEventHandler(onDeleteEvent(), cSharedPtr<cDelegateBase>());
    m_popupDeletedHandler = cSharedPtr<cDelegateBase>();
}

void cSkullsRoom::show() {
    cHelpPhaseWindow::show();
    hideLocation();
    // Remembers whether this call really closed the panel, because close() passes the flag on and
    // a panel that was not open before should not appear on leaving.
    if (closePanel(true)) m_panelHidden = true;
    if (m_statistics) {
        const cGameState* state = cGameState::current();
        const int found = state ? static_cast<int>(state->foundSkulls.size()) : 0;
        // The total is the number of slots in the scene, not a fixed figure: 7 found skulls among
        // 26 slots fill the format with 7 and 26.
        m_statistics->properties().find("text")->setString(
            formatCountText(m_statusFormat, found, static_cast<int>(m_skullSlots.size())));
    }
}

void cSkullsRoom::close() {
    cHelpPhaseWindow::close();
    showLocationAndPanel(m_panelHidden);
}

void cSkullsRoom::onExit(cGameObject*) {
    close();
    static const NameId exitEvent("on_exit");
    fireEvent(exitEvent);
}

// A closed popup is deleted only after it has hidden, and by then m_popup may point to the popup
// of the next skull. The comparison keeps that late event from clearing the newer pointer.
void cSkullsRoom::onPopupDeleted(cGameObject* sender) {
    if (sender == m_popup) m_popup = nullptr;
}

// The base window comes first; if it takes the input, the hover state stays as it was. After that
// the result is false even when a skull was clicked, so the click is not reported as used up.
bool cSkullsRoom::handleInput() {
    if (cHelpPhaseWindow::handleInput()) return true;
    cGameObject* hovered = nullptr;
    for (cGameObject* slot : m_skullSlots) {
        if (!slot->isReallyVisible()) continue;
        cGameObject* skull = slot->findChild(std::string("skull"));
        // The first hit in slot order wins where skulls overlap.
        if (skull && skull->hitTestPointer()) {
            hovered = slot;
            break;
        }
    }
    // Only a change of slot opens or closes a popup. If the popup's life runs out, or a click
    // closes it, while the pointer rests on the skull, no new one appears until the pointer has
    // left the skull and returned.
    if (hovered != m_hovered) {
        if (m_hovered && m_popup) {
            m_popup->close();
            m_popup = nullptr;
        }
        m_hovered = hovered;
        if (hovered) {
            static const NameId newAnim("new");
            hovered->animations().play(newAnim);
            hovered->animations().stop(newAnim);
            const std::string icon = hovered->isReallyEnabled() ? hovered->name().toString() : std::string("?");
            m_popup = new cSkullInfoPopup(NameId("sculls_icons"), icon, nullptr);
            // Set before the popup is shown and queued, so that its deletion finds the handler in
            // place whenever it comes.
            m_popup->setEventHandler(onDeleteEvent(), m_popupDeletedHandler);
            m_popup->show();
            cGameScene::instance()->queueAttach(m_popup, this, cSharedPtr<cDelegateBase>());
        }
    }
    if (!hovered || !hovered->isReallyEnabled()) return false;
    if (cWin32Input::instance()->isReleased(kMousePrimary)) onSkullClicked(hovered);
    return false;
}

void cSkullsRoom::onSkullClicked(cGameObject* slot) {
    const std::string name = slot->name().toString();
    if (isPageSlot(name)) {
        // The slot's name is also the name of the page's scene.
        auto* page = new cBackWindow(NameId(name), nullptr);
        page->show();
        cGameScene::instance()->queueAttach(page, this, cSharedPtr<cDelegateBase>());
    } else if (const char* game = arcadeGameOf(name)) {
        // Nothing registers arcade games: the click then only closes the popup.
        cGame* owner = cGame::instance();
        if (owner) {
            const auto creator = owner->arcadeCreators().find(NameId(game));
            // Three things may be absent, and each ends quietly: the entry for the game, the
            // function stored in it and the object that function returns.
            if (creator != owner->arcadeCreators().end() && creator->second) {
                if (cGameObject* arcade = creator->second(NameId(game), nullptr))
                    cGameScene::instance()->queueAttach(arcade, this, cSharedPtr<cDelegateBase>());
            }
        }
    }
    if (m_popup) {
        m_popup->close();
        m_popup = nullptr;
    }
}
