// cGameLocation: one playable place, a window built from the scene description and driven by the
// Lua script of its name; it enters the game's open locations under an integer handle while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "core/Math.h"
#include "core/Types.h"
#include "scene/cSceneWindow.h"
#include "scene/cZoomer.h"

class cGameState;
class cLocationState;
class cSoundResource;
class cTextureResource;

class cGameLocation : public cSceneWindow, public cZoomListener {
public:
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kAmbientInterval = 10.0f;
    static constexpr float kFirstSparkle = 1.0f;

    // When a location built without a parent enters the game's open locations and becomes the
    // game's current one: at once, or at its hand-over to the main thread (publish) when a loader
    // thread builds it, so that the main thread never meets a location whose tree is still growing.
    enum class Publish { kNow, kAtHandOver };
    // What the location is built for: a visit by the player, or only its first-visit set-up (a
    // location never visited whose objects a script edits): then it runs "onLoadLocation" at once
    // on the calling thread, stores its objects, and is never the game's current location.
    enum Purpose { kVisit, kSetUpOnly };

    // Builds the location: a main location (no parent) on a loader thread, a close-up on the main
    // thread. A main location becomes the game's current one (see Publish; a close-up always enters
    // the open locations at once). Built for the hand-over, it reads and writes nothing of the game
    // state: it builds its objects, and joins the game state at publish, on the main thread. Built
    // to publish at once, it joins here, holding the game-state lock throughout.
    // A main location's "onLoadLocation" is left for the hand-over on the main thread (finishLoading),
    // so every binding it calls runs where the scene, the panel and the sounds live; a close-up runs
    // it here. Without a scene description of that name the location stays empty and the error is
    // logged; its run then sends the player back to the main menu.
    cGameLocation(const NameId& name, cGameLocation* parent, Purpose purpose = kVisit,
                  Publish publish = Publish::kNow);
    // Leaves the game's open locations and, when current, the game's current location.
    ~cGameLocation() override;

    // The first visit's set-up that construction left to the main thread: "onLoadLocation", then
    // the object states are stored. Nothing when it ran already or is not needed. run() calls it.
    void finishLoading();
    bool loadPending() const { return m_loadPending; }
    // Takes the location's script, on the main thread under the game-state lock: its own lines run
    // as it is taken, and may call bindings that send the game elsewhere (another place, the main
    // menu, a new game). Once; joining the game state takes it when this was not called first.
    void takeScript();
    // The hand-over of a location built with Publish::kAtHandOver, on the main thread: it joins the
    // game state, enters the game's open locations under its handle, becomes the current location
    // and the game is in progress. Nothing when it is published already.
    void publish();
    bool isPublished() const { return m_published; }

    // The show slot: starts the location (unless the fader is up: it then only asks it to close).
    void show() override { run(); }
    // The close slot: stops the location and starts hiding.
    void close() override { stop(); }
    void run();
    void stop();
    // The outgoing main location: the step sound, leaving, and a save of the profile.
    void leave();
    bool isLeaving() const { return m_leaving; }

    // The zoomer's question before each input pass: yes while no close-up is open and the game is
    // idle; otherwise the zoomer is sent back to the whole view.
    bool onZoomRequest() override;

    // ---- Window slots ----
    bool handleInput() override;
    void update(float dt) override;
    void collectRenderables(renderList& list, RenderContext*& context) override;
    void render() override;
    void setState(u32 state) override;
    bool showingStep(float dt) override;
    bool hidingStep(float dt) override;

    // The handle scripts receive for this location.
    i32 handle() const { return m_handle; }
    // The location's record (null when there was no game state, and before the hand-over of a
    // location built on a loader thread): the game state's record of the place, shared, which the
    // location keeps for as long as it lives. When the game state drops it (game_restart_loc, a new
    // game, a slot read) the location plays on with it as its own, and the next visit finds the game
    // state's record of the place, or a new one.
    cLocationState* savedState() const { return m_savedState.get(); }
    cGameLocation* subLocation() const { return m_subLocation; }
    cGameLocation* parentLocation() const { return m_parentLocation; }
    // Follows the parent link while the parent is visible and showing or shown; the last one reached.
    cGameLocation* outermostOpenLocation();
    void forgetSubLocation() { m_subLocation = nullptr; }
    // Whether the scene description was found and built.
    bool isBuilt() const { return m_built; }

    // ---- Objects ----
    // By backslash path: from the content root, then from each interaction root; null when none.
    cGameObject* findObject(const std::string& path) const;
    // The operations behind the loc_ bindings; a missing object is logged.
    void enableObject(bool enable, const std::string& path);
    void showObject(bool show, const std::string& path);
    void showObjectSpecial(bool show, const std::string& path);
    void fadeObject(bool fadeOut, const std::string& path);
    bool isObjectVisible(const std::string& path) const;
    bool isObjectEnabled(const std::string& path) const;
    // Appends the object to the interaction roots (no duplicates) and disables its direct children.
    void addInteractionRoot(cGameObject* object);
    const std::vector<cGameObject*>& interactionRoots() const { return m_interactionRoots; }
    cGameObject* contentRoot() const { return m_contentRoot; }
    cGameObject* freezeScene() const { return m_freezeScene; }
    // The object marked "zoomer" (a cZoomer in a zoomable location), or null.
    cGameObject* zoomer() const { return m_zoomer; }

    // ---- Cursor ----
    // Puts the location object at path on the cursor; a path naming none releases the carried one.
    void attachCursor(const std::string& path);
    cGameObject* carriedObject() const { return m_carried; }
    // The held-item name: the panel's, else the carried object's path.
    std::string heldName() const;
    cGameObject* hoveredObject() const { return m_hovered; }
    cGameObject* lastClickedObject() const { return m_lastClicked; }
    bool exitHover() const { return m_exitHover; }
    // Repeat the last click at the next input pass (loc_force_check).
    void setForcedClick(bool forced) { m_forcedClick = forced && m_lastClicked; }
    bool forcedClick() const { return m_forcedClick; }
    // Forgets every pointer the location keeps to object (a script deleted it).
    void forgetObject(const cGameObject* object);

    // ---- Close-ups, freeze, exits, music ----
    // Opens the close-up the saved state's pending name gives. A place open already in this chain
    // (this location, a room it lies in, or a close-up one of them is opening) is refused: the
    // pending name goes back to the close-up being opened here, or is cleared, and the refusal is
    // logged with the script that asked (by default this location's); null then.
    cGameLocation* openSubLocation(const std::string& askingScript = std::string());
    // Whether this location, one it lies in, or a close-up one of them is opening (its set-up
    // running) is the place of that name.
    bool isOpenInChain(const NameId& place) const;
    void closeSubLocations();
    void setFrozen(bool frozen);
    bool isFrozen() const { return m_frozen; }
    void setExitLock(bool locked);
    void fireMouseUp();
    // Plays the saved music track on the music channel; false while a movie shows, while an open
    // close-up is not up or plays its own music, or without a track.
    bool playMusic();
    // Writes the object states of this location and of every open close-up below it.
    void storeStates();

    // ---- Scripts ----
    // Calls function (handle) in the location's script; nothing without a script or function.
    void callScript(const char* function);
    void callScript(const std::string& function) { callScript(function.c_str()); }
    // function(handle, text); the results the function returned are read through firstResult.
    bool callScript(const std::string& function, const std::string& text, const std::string* second = nullptr,
                    bool* firstResult = nullptr);
    // Calls the function the saved state's callback field names, as callScript(function, text, ...)
    // does. A call stopped for running out of its time switches the callback off for the rest of
    // the visit (kind names it in the log line): called again, it would hold every click for the
    // whole limit. A switched-off callback is not called (false).
    bool callCallback(const char* kind, std::string cLocationState::*field, const std::string& text,
                      const std::string* second = nullptr, bool* firstResult = nullptr);
    // The script registered a callback of that kind, or added or switched on the timer of that name:
    // a switch-off of it for this visit ends, so the script gets what it asked for. What the call
    // that was stopped registered before its stop does not count: the switch-off comes after it.
    void callbackRegistered(const std::string& kind) { switchOn("callback", kind); }
    void timerStarted(const std::string& name) { switchOn("timer", name); }
    cScriptResource* script() const { return m_script.get(); }

    // ---- Hidden objects ----
    // Every object under root with a non-empty "ispy" property, with its path from root.
    struct HiddenObject {
        std::string path;
        cGameObject* object = nullptr;
        i32 number = 0;
    };
    void collectHiddenObjects(cGameObject* object, const std::string& prefix, std::vector<HiddenObject>& out) const;
    void restartHiddenObjects();
    // Draws count groups of hidden objects (grouped by their "ispy" text, the largest-numbered group
    // last) and appends their paths to the location's hidden-object record.
    void generateHiddenObjects(int count);

    // The object the last sparkle went to (null before the first one).
    cGameObject* lastSparkleTarget() const { return m_lastSparkle; }
    float fadeAlpha() const { return m_fadeColour.a; }
    // The close-up's subtree while it fades: drawn off-screen and blended in as one picture.
    const renderList& fadeRenderList() const { return m_fadeList; }
    // The "credits" texture the location holds while it lives (empty when there is none).
    cTextureResource* creditsTexture() const { return m_credits.get(); }

    // The dialog key of a failed use of held on candidate: a "tooltips" text of that pair, else
    // "wrong_" and a random number below the count of "wrong_" tooltips (counted once per run).
    static std::string wrongClickKey(const std::string& held, const std::string& candidate);
    static void resetWrongClickCounts();

    // Starting at location, follows the open close-up while it exists, is visible and is showing or
    // shown; the last location reached.
    static cGameLocation* innermostOpenLocation(cGameLocation* location);

    // Whether the platform shows a mouse pointer; replaceable for tests of the pointer-less branch.
    static bool (*hasMouseCursor)();

private:
    // What the location takes of the game state, on the main thread: its script (whose own lines
    // may call bindings as it is taken) and then its record, the stored objects of a revisit or the
    // interaction roots of a first visit (a close-up's set-up runs here), the place's "new" mark off
    // the travel map, the first snapshot, the back button's exit lock. A place not found stops being
    // the one to return to.
    void joinGameState();
    void onBackClicked(cGameObject* sender);
    // Adds the objects named by the game state's interaction-root paths of this location, as a
    // revisit does (no child is disabled).
    void takeStoredInteractionRoots(cGameState* state);
    void updateAmbient(float dt);
    void updateDelay(float dt);
    void updateTimers(float dt);
    void updateSequence();
    // After the call of function, registered as what ("timer" or "callback") name, was stopped for
    // running out of its time: the location stops calling it for the rest of this visit, and says so
    // in one line. The saved state keeps the registration as the script made it: the stop may have
    // come of a stall of the whole game, and the next visit, or a continued game, calls it again.
    void switchOff(const char* what, const std::string& name, const std::string& function);
    bool isSwitchedOff(const char* what, const std::string& name, const std::string& function) const;
    void switchOn(const char* what, const std::string& name);
    void updateMouseChecks(float dt);
    void sparkle();
    void wrongClickFeedback(const std::string& held, const std::string& candidate);
    bool isShowingOrShown() const { return isVisible() && (state() == kShowing || state() == kShown); }
    void selectCursor(const std::string& name);

    i32 m_handle = 0;
    std::vector<cGameObject*> m_interactionRoots;
    cGameLocation* m_subLocation = nullptr;
    // The place of the close-up being built over this location, while its constructor runs.
    NameId m_openingPlace;
    cGameObject* m_freezeScene = nullptr;
    cGameObject* m_unfrozen = nullptr;
    cResourceHandle<cScriptResource> m_script;
    std::shared_ptr<cLocationState> m_savedState;
    const void* m_stateOwner = nullptr;
    bool m_setUpOnly = false;
    cGameLocation* m_parentLocation = nullptr;
    cGameObject* m_contentRoot = nullptr;
    cGameObject* m_zoomer = nullptr;
    bool m_inputHeld = true;
    bool m_frozen = false;
    cResourceHandle<cSoundResource> m_stepSound;
    cResourceHandle<cTextureResource> m_credits;
    float m_sparkleCountdown = kFirstSparkle;
    cResourceHandle<cSoundResource> m_ambient;
    renderList m_fadeList;
    float m_fadeLeft = 0.0f;
    cColor m_fadeColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_leaving = false;
    bool m_forcedClick = false;
    bool m_noInputSinceUpdate = false;
    cGameObject* m_lastClicked = nullptr;
    cGameObject* m_background = nullptr;
    cGameObject* m_backButton = nullptr;
    cGameObject* m_hovered = nullptr;
    cGameObject* m_pointed = nullptr;
    cGameObject* m_carried = nullptr;
    std::string m_carriedPath;
    cMatrix m_carriedHome = cMatrix::identity;
    bool m_exitHover = false;
    bool m_callStopped = false;  // the last callScript was stopped for running out of its time
    // The registrations switched off for this visit, with the function each had then.
    struct SwitchedOff {
        std::string what;
        std::string name;
        std::string function;
    };
    std::vector<SwitchedOff> m_switchedOff;
    bool m_built = false;
    bool m_loadPending = false;
    bool m_published = false;
    bool m_scriptTaken = false;
    cGameObject* m_lastSparkle = nullptr;
    std::string m_cursorName;
};
