// cGame: the one game object. It derives from the application (which mounts the content and reads
// the data configuration), keeps the game-level windows, the fader, the movie player, the open
// locations and the minigame creators, runs the game's per-frame logic, draws the frame and at start
// opens the logo sequence or a test entry named on the command line.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/cApplication.h"
#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "core/cNameRegistry.h"
#include "game/GameUtilities.h"
#include "game/cWindowHolder.h"

class cDialogManager;
class cFader;
class cGameLocation;
class cGamePanel;
class cLocationState;
class cMinigame;
class cGameObject;
class cSceneWindow;
struct cScriptCall;

class cGame : public cApplication {
public:
    // Creates a minigame (or arcade game) with its name under its parent.
    using GameCreator = std::function<cGameObject*(const NameId& name, cGameObject* parent)>;
    using CreatorMap = std::map<NameId, GameCreator>;

    // The application's start-up first, then the game's own: object types, minigames, the fader,
    // the profiles, the window holders, the script bindings, the movie player window, the "main"
    // script and the optional guide pack.
    cGame();
    ~cGame() override;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    // One active frame: the movie watch, input, the scene, dialogs, cursor and sound, the cheat
    // keys, the game logic and the ambient sounds. Always true.
    bool update(float dt) override;
    // While inactive: input, sound and scene with a zero step.
    void updateInactive(float dt) override;
    // Clears to opaque black, draws the scene and the cursor, presents.
    void render() override;
    // The packer first (false when it ran); then the first command-line option present, or the logo
    // sequence.
    bool start(const std::vector<std::string>& words) override;
    // Before destruction: lets running loaders finish (logging every second it waits) and settles
    // the scene with the current location gone.
    void shutdown();

    // The running game, or null outside the game object's lifetime.
    static cGame* instance() { return s_game; }

    // ---- Movies ----
    // Starts the movie unless the movie player window is shown.
    void playMovie(const std::string& name);
    cSceneWindow* moviePlayer() const { return m_moviePlayer; }

    // ---- Flow ----
    // A new game from the main menu: a restart request resets the state (keeping the completion
    // variables), the difficulty window asks for a difficulty when none was chosen, and a fresh
    // start runs the "main" script's on_start_game.
    void startNewGame();
    // Play begins: the main menu closes and the fader comes up; the next frames load the pending
    // location behind it.
    void beginGame(cGameObject* sender = nullptr);
    // The end of the logo sequence, and the way back from a game: the open location stores its
    // objects and closes, the panel closes and the main menu opens.
    void returnToMainMenu(cGameObject* sender = nullptr);
    // The location loader's completion (and the fader's hand-over): the loaded location becomes
    // current here, on the main thread (or, when the game went back to the main menu while it was
    // built, is let go unshown); a location loaded while the fader is up stays hidden until the
    // fader has gone down.
    void onLocationLoaded(cGameObject* location);
    // Fires a one-shot game event: its stored "target.function" is cleared and called in the open
    // location of that name, else in the script resource of that name.
    void fireGameEvent(const std::string& event);
    // The pending message box of the game state; it shows once message boxes exist, and its answer
    // fires "on_mb_yes" or "on_mb_no" and clears it.
    void showPendingMessageBox();
    void onMessageBoxYes(cGameObject* sender = nullptr);
    void onMessageBoxNo(cGameObject* sender = nullptr);
    // The saved state of a location, filled by building the location once for its set-up when it
    // has never been stored (and no location of that name is open). The current location, the open
    // locations and the game-in-progress flag are left as they were.
    std::shared_ptr<cLocationState> ensureLocationState(const std::string& name);
    // game_restart_loc: the game state forgets the location's saved state, so that its next visit
    // is a first visit; a location of that name still holding the record plays on with it.
    void restartLocation(const std::string& name);

    // ---- Windows ----
    // Whether nothing else occupies the player: no movie (while there is no comics window), no
    // comics page, and no dialog that holds the game.
    bool isIdle() const;
    // Closes the diary and then the note, each when it exists and is visible.
    void closeDiaryAndNote();
    bool isDiaryOrNoteShown() const;
    // The diary opens only when the game state holds a diary page; the note always.
    void openDiary();
    void openNote();

    // ---- Locations ----
    cGameLocation* currentLocation() const { return m_currentLocation; }
    // Any thread (the loader's too): the panel's "freeze" box is unticked on the main thread, at the
    // start of the next frame, before any input reaches the panel.
    void setCurrentLocation(cGameLocation* location);
    // Unticks the panel's "freeze" box when a change of location asked for it (main thread).
    void untickFreezeIfAsked();
    // Set by game_mouse_lock and loc_sub_loc; the location's inventory use reads and clears it.
    bool clickLock() const { return m_clickLock; }
    void setClickLock(bool locked) { m_clickLock = locked; }
    // Enters a location under a new handle (any thread); leaveLocation takes it out.
    i32 enterLocation(cGameLocation* location);
    void leaveLocation(i32 handle);
    // The open location of that handle, or null.
    cGameLocation* locationByHandle(i32 handle) const;
    cGameLocation* locationByHandle(cScriptCall* call) const;
    // The handle of the first open location (in handle order) of that name; 0 when none is open.
    i32 handleOfLocation(const NameId& name) const;
    size_t openLocationCount() const;
    void markAmbientDirty() { m_ambientDirty = true; }
    const std::vector<std::string>& ambientSounds() const { return m_ambientSounds; }
    void stopAmbientSounds();

    // ---- Minigames ----
    // Opens the minigame of that key: with an owner location, its saved open-minigame name is set and
    // the minigame is built under it; without one, the game panel opens and the minigame is built
    // under the scene root. The minigame starts, and the frame clock restarts so that building it
    // does not count into the next frame. A key without a creator is logged and opens nothing.
    void openMinigame(cGameLocation* owner, const std::string& key);
    // The started minigame, from its start to its stop; the panel's hint button skips it.
    cMinigame* runningMinigame() const { return m_runningMinigame; }
    void setRunningMinigame(cMinigame* minigame) { m_runningMinigame = minigame; }
    // Whether a dialog holds the game (a won minigame waits for it to end).
    bool isDialogRunning() const;

    // ---- Parts ----
    std::recursive_mutex& lock() { return m_lock; }
    cFader* fader() const { return m_fader; }
    // The scripted dialogs; made by the constructor, deleted with the game.
    cDialogManager* dialogManager() const { return m_dialogManager; }
    CreatorMap& minigameCreators() { return m_minigameCreators; }
    CreatorMap& arcadeCreators() { return m_arcadeCreators; }
    enum HolderIndex { kMainMenu, kComics, kGamePanel, kDiary, kNote, kDifficulty, kHolderCount };
    cWindowHolder& holder(HolderIndex index) { return m_holders[index]; }
    const cWindowHolder& holder(HolderIndex index) const { return m_holders[index]; }
    bool guideAvailable() const { return m_guideAvailable; }
    // The game panel: it enters itself as it is built and leaves as it is deleted; null before the
    // first location and after shutdown.
    cGamePanel* panel() const;
    bool gameInProgress() const { return m_gameInProgress; }
    void setGameInProgress(bool on) { m_gameInProgress = on; }
    cScriptResource* mainScript() const { return m_mainScript.get(); }
    // Whether the command line started a test entry on the throw-away profile.
    bool onThrowAwayProfile() const { return m_throwAwayProfile; }

private:
    // The logo sequence that starts every ordinary run; with neither a splash nor the main menu to
    // show, nothing (failStart).
    void startLogoSequence();
    // Test entries: the throw-away game state (never saved), or the first profile "Player" when
    // there is none yet.
    void prepareProfile();
    void startMinigame(const std::string& key);
    // The minigame factory: every minigame's creator under its key (in the minigames' own files).
    void registerMinigames();
    // Creates the minigame of that key under the parent and starts it; null (logged) without a creator.
    cMinigame* createMinigame(const std::string& key, cGameObject* parent);
    void startArcade(const std::string& key);
    void startLocation(const std::string& name);
    void startScript(const std::string& function);
    // "-form": a window built from the scene description of that name, shown at once. The "main"
    // script's on_form_open (form) runs as it opens, and on_form_click (form, button) when one of
    // its buttons is clicked; a text id either returns becomes the text of the window's "status".
    void openForm(const std::string& scene, const std::string& animation);
    void onFormClick(cGameObject* button);
    void onFormChange(cGameObject* slider);
    void callFormScript(cGameObject& form, const char* function, const std::string& control,
                        const i32* value = nullptr);
    // Play stops where it stands: the in-game screens close, the running minigame stops (its name
    // kept for the next visit), the panel's fades end and its flying items land, the sounds and the
    // music stop, the game is no longer in progress, the current room (its close-ups with it) lets
    // a pending search finish, stores its objects and closes, the panel closes and a running dialog
    // stops. On the way to the main menu "on_main_menu" fires and the profile is saved; before a
    // new game neither.
    void leavePlay(bool toMainMenu);
    // The movie watch at the top of the frame.
    void watchMovie();
    void updateCheatKeys();
    void updateGameLogic(float dt);
    // The dialog step: only while a location is in the scene and nothing covers the game.
    void updateDialogs(float dt);
    void refreshAmbientSounds();
    // Binds the script functions of the game.
    void registerScriptBindings();
    // open_special_url: no arguments, no results.
    void bindOpenSpecialUrl(cScriptCall* call);
    // game_location_run (name): the named location becomes the current one; the current location
    // leaves and the next frames build the new one.
    void bindLocationRun(cScriptCall* call);
    // Whether a location built on a loader thread is still the one the game waits for at its
    // hand-over: the game it was built for goes on and names its place.
    bool wantsArrival(const cGameLocation& location) const;

    std::recursive_mutex m_lock;
    bool m_guideAvailable = false;
    CreatorMap m_minigameCreators;
    CreatorMap m_arcadeCreators;
    cSceneWindow* m_moviePlayer = nullptr;
    // Written on the main thread; a location built by the loader is published at its hand-over.
    std::atomic<cGameLocation*> m_currentLocation{nullptr};
    std::atomic<bool> m_gameInProgress{false};
    // A location loader was started and its location has not been handed over yet (main thread).
    bool m_locationArriving = false;
    // The new games begun with a reset; a location whose loader started before the latest one
    // arrives for a game that is over (main thread).
    u32 m_newGames = 0;
    u32 m_arrivalGame = 0;
    cFader* m_fader = nullptr;
    cDialogManager* m_dialogManager = nullptr;
    std::vector<std::string> m_ambientSounds;
    cResourceHandle<cScriptResource> m_mainScript;
    mutable std::mutex m_locationsLock;
    std::map<i32, cGameLocation*> m_openLocations;
    i32 m_nextHandle = 1;
    cWindowHolder m_holders[kHolderCount];
    bool m_ambientDirty = false;
    bool m_clickLock = false;
    std::atomic<bool> m_untickFreeze{false};
    bool m_throwAwayProfile = false;
    std::u16string m_playerProfile;  // the player's profile a test entry set aside
    cMinigame* m_runningMinigame = nullptr;
    // The pending message box last reported as waiting, so that it is logged once.
    std::string m_loggedMessageBox;

    static cGame* s_game;
};

// Opens the optional shortcut "url.url" or, failing that, the address in "url.txt" of the current
// folder (also the script function "open_special_url"). Only web addresses are opened; every
// failure opens nothing.
void openSpecialUrl();

// The word after the first word equal to option, or null when the option is absent or is the last word.
const std::string* findOptionValue(const std::vector<std::string>& words, const char* option);
// Whether a word equals option.
bool hasOption(const std::vector<std::string>& words, const char* option);

// The test entry the command line names: the first of "-minigame", "-arcade", "-form",
// "-location", "-script", "-load", "-movie" present (with its value), or an empty option for the
// logo sequence.
struct StartOption {
    std::string option;
    std::string value;
};
StartOption chooseStartOption(const std::vector<std::string>& words);

