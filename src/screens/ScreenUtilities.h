// Small helpers the screens share: bare-key texts, property access by name, delegates bound to a
// screen's own handlers, and the location and panel that a full screen hides.
#pragma once

#include <string>

#include "core/cSharedPtr.h"
#include "scene/cGameObject.h"

// The events the screens bind most: a button's click and an object's deletion.
const NameId& onClickEvent();
const NameId& onDeleteEvent();

// The text of a bare key (section and group "default"); empty when missing.
std::u16string screenText(const std::string& key);

// A property of object by name, read or written through its text, integer or boolean form; a
// missing object or property reads as empty, 0 or false and ignores the write.
std::string propertyText(const cGameObject* object, const char* name);
void setPropertyText(cGameObject* object, const char* name, const std::string& value);
i32 propertyInt(cGameObject* object, const char* name);
void setPropertyInt(cGameObject* object, const char* name, i32 value);
bool propertyBool(cGameObject* object, const char* name);
void setPropertyBool(cGameObject* object, const char* name, bool value);

// A full screen covers the game: the current location is hidden, and the game panel closed when it
// shows (closePanel is true then). The dialog manager's pending panel change is dropped with it, so a
// running dialog does not bring the panel back over the screen; alsoWhenDialogWantsIt closes the
// panel too while that change is pending though the panel is not (yet) visible. On leaving, the
// location shows again, and the panel when the screen closed it and the game state still has it shown.
void hideLocation();
bool closePanel(bool alsoWhenDialogWantsIt = false);
void showLocationAndPanel(bool panelWasClosed);

template <typename Owner>
cSharedPtr<cDelegateBase> screenHandler(Owner* owner, void (Owner::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}
