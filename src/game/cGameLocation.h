// cGameLocation: one playable place, a window built from the scene description and driven by the
// Lua script of its name; it enters the game's open locations under an integer handle while it lives.
#pragma once

#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "core/Types.h"
#include "scene/cSceneWindow.h"

class cLocationState;

class cGameLocation : public cSceneWindow {
public:
    // Builds the location: a main location (no parent) on a loader thread, a close-up on the main
    // thread. Holds the game-state lock throughout; a main location becomes the game's current one.
    // Without a scene description of that name the location stays empty and the error is logged.
    cGameLocation(const NameId& name, cGameLocation* parent);
    // Leaves the game's open locations and, when current, the game's current location.
    ~cGameLocation() override;

    // The show slot: starts the location (unless the fader is up: it then only asks it to close).
    void show() override { run(); }
    // The close slot: stops the location and starts hiding.
    void close() override { stop(); }
    void run();
    void stop();

    // The handle scripts receive for this location.
    i32 handle() const { return m_handle; }
    // The location's record in the game state (null when there was no game state).
    cLocationState* savedState() const { return m_savedState; }
    cGameLocation* subLocation() const { return m_subLocation; }
    cGameLocation* parentLocation() const { return m_parentLocation; }
    void forgetSubLocation() { m_subLocation = nullptr; }
    // Whether the scene description was found and built.
    bool isBuilt() const { return m_built; }

    // Plays the saved music track on the music channel; false while a movie shows, while an open
    // close-up is not up or plays its own music, or without a track.
    bool playMusic();
    // Calls function (handle) in the location's script; nothing without a script or function.
    void callScript(const char* function);

    // Starting at location, follows the open close-up while it exists, is visible and is showing or
    // shown; the last location reached.
    static cGameLocation* innermostOpenLocation(cGameLocation* location);

private:
    i32 m_handle = 0;
    cLocationState* m_savedState = nullptr;
    const void* m_stateOwner = nullptr;
    cGameLocation* m_parentLocation = nullptr;
    cGameLocation* m_subLocation = nullptr;
    cResourceHandle<cScriptResource> m_script;
    bool m_built = false;
};
