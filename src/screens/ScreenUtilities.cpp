// Small helpers the screens share: bare-key texts, property access by name, and the location and
// panel that a full screen hides.
#include "screens/ScreenUtilities.h"

#include "app/cTextManager.h"
#include "core/cNameRegistry.h"
#include "core/cPropertyAccessor.h"
#include "core/cPropertySet.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "screens/cDialogManager.h"

// Gives the screens shared event ids, texts, properties by name, and control over the location and
// panel behind a full screen. The typed property readers and writers all go through one lookup, so
// a missing object or property ends there, as a default value or a dropped write. hideLocation and
// closePanel belong to a screen's opening and showLocationAndPanel to its leaving. The screen has
// to keep closePanel's result and hand it back, since nothing here remembers it.
const NameId& onClickEvent() {
    static const NameId id("on_click");
    return id;
}

const NameId& onDeleteEvent() {
    static const NameId id("on_delete");
    return id;
}

std::u16string screenText(const std::string& key) { return cTextManager::instance()->getText(NamePath(key)); }

namespace {
cPropertyAccessor* property(const cGameObject* object, const char* name) {
    if (!object) return nullptr;
    // The raw pointer carries no share of ownership; callers use it at once and do not store it.
    const cSharedPtr<cPropertyAccessor>& found = object->properties().find(name);
    return found ? found.get() : nullptr;
}
}  // namespace

std::string propertyText(const cGameObject* object, const char* name) {
    std::string out;
    if (cPropertyAccessor* p = property(object, name)) p->getString(out);
    return out;
}

void setPropertyText(cGameObject* object, const char* name, const std::string& value) {
    if (cPropertyAccessor* p = property(object, name)) p->setString(value);
}

i32 propertyInt(cGameObject* object, const char* name) {
    // A property holding 0 and a missing one look alike to the caller.
    i32 out = 0;
    if (cPropertyAccessor* p = property(object, name)) p->getInt32(out);
    return out;
}

void setPropertyInt(cGameObject* object, const char* name, i32 value) {
    if (cPropertyAccessor* p = property(object, name)) p->setInt32(value);
}

bool propertyBool(cGameObject* object, const char* name) {
    bool out = false;
    if (cPropertyAccessor* p = property(object, name)) p->getBool(out);
    return out;
}

void setPropertyBool(cGameObject* object, const char* name, bool value) {
    if (cPropertyAccessor* p = property(object, name)) p->setBool(value);
}

void hideLocation() {
    cGame* game = cGame::instance();
    if (cGameLocation* location = game ? game->currentLocation() : nullptr) location->setVisible(false);
}

bool closePanel(bool alsoWhenDialogWantsIt) {
    cGame* game = cGame::instance();
    cGamePanel* panel = game ? game->panel() : nullptr;
    if (!panel) return false;
    cDialogManager* dialogs = game->dialogManager();
    const bool pending = dialogs && dialogs->panelChangePending();
    // With the panel invisible and a change pending, the default argument returns false here and
    // leaves that change pending; passing true goes on to drop it and close the panel.
    if (!panel->isReallyVisible() && !(alsoWhenDialogWantsIt && pending)) return false;
    if (dialogs) dialogs->clearPanelChangePending();
    panel->close();
    return true;
}

void showLocationAndPanel(bool panelWasClosed) {
    cGame* game = cGame::instance();
    if (!game) return;
    if (cGameLocation* location = game->currentLocation()) location->setVisible(true);
    // The state is read on leaving, so a change of panelShown made while the screen was up decides
    // whether the panel returns.
    const cGameState* state = cGameState::current();
    if (panelWasClosed && state && state->panelShown) {
        if (cGamePanel* panel = game->panel()) panel->show();
    }
}
