// The extras hub: its four buttons and the way back from each room.
#include "screens/cExtrasMenu.h"

#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cExtraRoomWindow.h"
#include "screens/cSkullsRoom.h"

namespace {

const NameId& exitEvent() {
    static const NameId id("on_exit");
    return id;
}

template <class Owner>
cSharedPtr<cDelegateBase> handler(Owner* owner, void (Owner::*method)(cGameObject*)) {
    // The delegate is built from the bare owner pointer, so the hub has to stay alive for as long
    // as a room may call it.
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

}  // namespace

cExtrasMenu::cExtrasMenu(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    // The opener's handler lands in this entry later, through setEventHandler.
    setEventHandler(exitEvent(), cSharedPtr<cDelegateBase>());
    // The buttons are bound after this call because it creates the children that the handlers are
    // attached to.
    initFromSceneDescription(*this, scene);
    static const NameId click("on_click");
    setChildEventHandler(NameId("skulls"), click, handler(this, &cExtrasMenu::openSkullsRoom));
    setChildEventHandler(NameId("achivs"), click, handler(this, &cExtrasMenu::openAchievements));
    setChildEventHandler(NameId("extras"), click, handler(this, &cExtrasMenu::openExtraRoom));
    setChildEventHandler(NameId("exit"), click, handler(this, &cExtrasMenu::onExit));
}

cExtrasMenu* cExtrasMenu::open(const cSharedPtr<cDelegateBase>& onExit, bool intoExtraRoom) {
    cGameScene* scene = cGameScene::instance();
    auto* hub = new cExtrasMenu(NameId("menu_extra"), scene->camera());
    // Set before the hub is shown or passes on to the extras room, so the way out is in place
    // whichever screen comes first.
    hub->setEventHandler(exitEvent(), onExit);
    hub->show();
    // The hub is shown and then closed at once by openExtraRoom(); it stays behind the room, and
    // leaving the room shows it again.
    if (intoExtraRoom) hub->openExtraRoom(hub);
    return hub;
}

void cExtrasMenu::openRoom(cSceneWindow* room, bool playExtra) {
    // Must follow the room's construction: cExtraRoomWindow empties both of these entries in its
    // constructor. Setting them before show() means the room is never on screen without a way
    // back.
    room->setEventHandler(exitEvent(), handler(this, &cExtrasMenu::reopen));
    if (playExtra) room->setEventHandler(NameId("on_play_extra"), handler(this, &cExtrasMenu::onPlayExtra));
    room->show();
    cGameScene* scene = cGameScene::instance();
    scene->queueAttach(room, scene->camera(), cSharedPtr<cDelegateBase>());
}

void cExtrasMenu::openExtraRoom(cGameObject*) {
    // Closes without asking for deletion, unlike onExit(), because reopen() needs this same hub
    // when the room is left.
    close();
    openRoom(new cExtraRoomWindow(NameId("extra_room"), nullptr), true);
}

void cExtrasMenu::openSkullsRoom(cGameObject*) {
    close();
    openRoom(new cSkullsRoom(NameId("skulls_room"), nullptr), false);
}

void cExtrasMenu::openAchievements(cGameObject*) {
    close();
    // The hub's name of the screen differs from the main menu's ("achivements").
    openRoom(new cAchievementsWindow(NameId("achivments"), nullptr), false);
}

void cExtrasMenu::reopen(cGameObject*) { show(); }

// The extras room has emptied its "on_exit" by now, so reopen() will not run and the hub can be
// given up. The opener's own exit handler is not called on this path, as the game takes over.
void cExtrasMenu::onPlayExtra(cGameObject*) {
    close();
    deleteAfterHide = true;
}

void cExtrasMenu::onExit(cGameObject*) {
    close();
    deleteAfterHide = true;
    // The opener hears of the exit last, when the hub is already closing and marked for deletion.
    // An opener that passed an empty handler is simply not told.
    const auto found = events().find(exitEvent());
    if (found != events().end() && found->second) found->second->invoke<HandlerSignature>(this);
}
