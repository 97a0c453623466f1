// cGame: construction and destruction of the game object, its frame, its start from the command
// line, and the optional special address.
#include "game/cGame.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/cResourceManager.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "core/NameConstants.h"
#include "core/Random.h"
#include "core/ShellServices.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "core/cStream.h"
#include "game/AchievementBindings.h"
#include "game/DiaryBindings.h"
#include "game/GameBindings.h"
#include "game/GameMain.h"
#include "game/LocationBindings.h"
#include "game/cAimController.h"
#include "game/cEffFly.h"
#include "game/cEffIspy.h"
#include "game/cFader.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cIspyController.h"
#include "game/cLocationLoader.h"
#include "game/cLocationState.h"
#include "game/cMainMenuLoader.h"
#include "game/cProfileManager.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cTextureResource.h"
#include "minigames/cMinigame.h"
#include "scene/cButtonBase.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cSceneWindow.h"
#include "scene/cSlider.h"
#include "screens/MessageBoxBindings.h"
#include "screens/cAchievementsWindow.h"
#include "screens/cAchivementsManager.h"
#include "screens/cComicsLoader.h"
#include "screens/cComicsWindow.h"
#include "screens/cDialogManager.h"
#include "screens/cDiaryButton.h"
#include "screens/cDiaryWindow.h"
#include "screens/cDifficultyWindow.h"
#include "screens/cGameMenuWindow.h"
#include "screens/cLogoManager.h"
#include "screens/cMainMenu.h"
#include "screens/ExtrasBindings.h"
#include "screens/cMessageBox.h"
#include "screens/cSkullsRoom.h"
#include "screens/cToastWindow.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

cGame* cGame::s_game = nullptr;

namespace {

// The address of an internet shortcut: the value of its "URL=" line, or "".
std::string shortcutAddress(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        if (line.size() > 4 && strncasecmp(line.c_str(), "URL=", 4) == 0) return line.substr(4);
        pos = end + 1;
    }
    return {};
}

}  // namespace

const std::string* findOptionValue(const std::vector<std::string>& words, const char* option) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == option) return i + 1 < words.size() ? &words[i + 1] : nullptr;
    }
    return nullptr;
}

bool hasOption(const std::vector<std::string>& words, const char* option) {
    for (const std::string& word : words) {
        if (word == option) return true;
    }
    return false;
}

void openSpecialUrl() {
    // An internet shortcut: the desktop's "open" cannot start a browser from one here, so its
    // address is read and opened instead.
    if (fileExists("url.url")) {
        cFileStream shortcut("url.url", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
        if (shortcut.isOpen() && shortcut.size() > 0) {
            cMemoryStream text;
            if (loadFile("url.url", nullptr, text)) {
                openUrl(shortcutAddress(std::string(reinterpret_cast<const char*>(text.data()), text.size())));
            }
            return;
        }
    }
    if (!fileExists("url.txt")) return;
    cMemoryStream text;
    if (!loadFile("url.txt", nullptr, text)) return;
    // The text ends at its first zero byte; an empty file has no bytes to look at.
    const char* chars = reinterpret_cast<const char*>(text.data());
    openUrl(chars ? std::string(chars, strnlen(chars, text.size())) : std::string());
}

namespace {

// The game's own scene-object types (flying items, effect holders, hint actors, the aim controller)
// are not part of the game yet; a description naming them builds nothing (logged by the factory).

// The loader-built windows: the location loader builds locations, the comics loader the comics
// window and the main menu loader the main menu.

// The panel's holder builds the panel at once, under no parent; the holder attaches it to the root.
cSceneWindow* createGamePanel(const NameId& name) { return new cGamePanel(name, nullptr); }
cSceneWindow* createDifficultyWindow(const NameId& name) { return new cDifficultyWindow(name, nullptr); }
cSceneWindow* createDiaryWindow(const NameId& name) { return new cDiaryWindow(name, nullptr); }

const NameId& movieMarker() {
    static const NameId id("movie");
    return id;
}

const NameId& movieAnimation() {
    static const NameId id("movie");
    return id;
}

// The layout version of the profile index.
constexpr u32 kProfileVersion = 7;

bool isShowingOrShown(const cSceneWindow* window) {
    return window->state() == cSceneWindow::kShowing || window->state() == cSceneWindow::kShown;
}

// Builds the game registered under key under the scene root and shows it; an unknown key is logged
// as "no <kind>".
void showCreatedGame(const cGame::CreatorMap& creators, const std::string& key, const char* kind) {
    const auto creator = creators.find(NameId(key.c_str()));
    if (creator == creators.end()) {
        VLOG(kLogError, "Game: no %s '%s'\n", kind, key.c_str());
        return;
    }
    if (auto* game = dynamic_cast<cSceneWindow*>(creator->second(NameId(key.c_str()), &cGameScene::instance()->root())))
        game->show();
}

// DirectInput key codes of the cheat keys.
constexpr int kKeyF5 = 0x3F;
constexpr int kKeyF4 = 0x3E;
constexpr int kKeyH = 0x23;
constexpr int kKeyS = 0x1F;

}  // namespace

StartOption chooseStartOption(const std::vector<std::string>& words) {
    static const char* const kOptions[] = {"-minigame", "-arcade", "-form", "-location", "-script"};
    for (const char* option : kOptions) {
        if (const std::string* value = findOptionValue(words, option)) return {option, *value};
    }
    if (hasOption(words, "-load")) return {"-load", std::string()};
    if (const std::string* value = findOptionValue(words, "-movie")) return {"-movie", *value};
    return {};
}

cGame::cGame() {
    cGameScene* scene = cGameScene::instance();
    cGameObject* root = &scene->root();
    registerEffFlyType(*scene);
    registerEffHolderType(*scene);
    registerHintActorType(*scene);
    cGamePanel::installSearchServices();
    scene->registerCreator(cAimController::factoryKey(), &createObject<cAimController>);
    cDiaryButton::registerType(*scene);
    registerMinigames();
    m_fader = new cFader(NameId("loading_screen"), root);
    cProfileManager::instance()->init(texts::kCompanyId, texts::kApplicationId, &cGameState::create, nullptr,
                                      kProfileVersion);
    if (const cProfileData* profile = cProfileManager::instance()->current())
        VLOG(kLogPlain, "Game: profile '%s' is current\n", toUtf8(profile->name()).c_str());
    else
        VLOG(kLogPlain, "Game: no profile yet\n");
    m_holders[kComics].setup(NameId("comics"), root, false);
    m_holders[kComics].setLoader(&cComicsLoader::startForHolder);
    m_holders[kGamePanel].setup(NameId("games_panel"), root, false);
    m_holders[kGamePanel].setCreator(&createGamePanel);
    m_holders[kDiary].setup(NameId("diary"), root, false);
    m_holders[kDiary].setCreator(&createDiaryWindow);
    m_holders[kDifficulty].setup(NameId("window_difficulty"), root, true);
    m_holders[kDifficulty].setCreator(&createDifficultyWindow);
    m_holders[kNote].setup(NameId("note"), root, false);
    // The main menu hangs under the camera, like the screens it opens.
    m_holders[kMainMenu].setup(NameId("main_menu"), scene->camera() ? scene->camera() : root, true);
    // The main menu: built on a loader thread; the cheat settings come from the data configuration.
    m_holders[kMainMenu].setLoader(&cMainMenuLoader::startFor);
    cMainMenu::readCheatSettings();
    registerScriptBindings();
    m_moviePlayer = new cSceneWindow(NameId("movie_player"), root);
    if (sceneDescriptionExists(NameId("movie_player"))) {
        // The movie object's type comes with the movie support; without it the window stays empty
        // and no movie shows.
        if (scene->findCreator(NameId("movie_player"))) {
            initFromSceneDescription(*m_moviePlayer, NameId("movie_player"));
            m_moviePlayer->setSort(100, true);
        } else {
            VLOG(kLogPlain, "Game: the object type movie_player is not registered; the movie window stays empty\n");
        }
    }
    m_currentLocation = nullptr;
    m_gameInProgress = false;
    delete m_dialogManager;
    m_dialogManager = new cDialogManager();
    s_game = this;
    m_mainScript.acquireByName("main");
    cProfileManager::instance()->setCheatMode(false);
    // The optional guide pack, in the language's variant when there is one.
    const std::string guide = localizedPackName("game_pack_guide");
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    findFiles(&folders, &files, guide, false);
    if (!folders.empty() || !files.empty()) {
        m_guideAvailable = true;
        cResourceManager::instance()->addContainer(guide);
    }
}

cGame::~cGame() {
    // The difficulty window goes with the holders; play must not begin from its destructor.
    if (auto* difficulty = dynamic_cast<cDifficultyWindow*>(m_holders[kDifficulty].window()))
        difficulty->setApplyCallback(cSharedPtr<cDelegateBase>());
    if (cGameLocation* location = m_currentLocation.exchange(nullptr))
        location->setFlags(cGameObject::kDeleteMe, true, false);
    m_gameInProgress = false;
    s_game = nullptr;
    // The holders go last first: difficulty window, note, diary, game panel, comics, main menu.
    for (int index = kHolderCount - 1; index >= 0; --index) m_holders[index].deleteWindow();
    {
        std::lock_guard<std::mutex> guard(m_locationsLock);
        m_openLocations.clear();
    }
    m_mainScript.release();
    m_ambientSounds.clear();
    delete m_dialogManager;
    m_dialogManager = nullptr;
}

void cGame::registerScriptBindings() {
    // In the game's binding order: the special address, the game_ functions (game_location_run
    // among them), the diary_, loc_ and achivement_ functions.
    cScriptServer& server = *cScriptServer::instance();
    server.registerFunctionByText("open_special_url",
                                  cSharedPtr<cDelegate>(makeDelegate(this, &cGame::bindOpenSpecialUrl)));
    registerGameBindings(server, kGameBindingsBeforeLocationRun);
    server.registerFunctionByText("game_location_run",
                                  cSharedPtr<cDelegate>(makeDelegate(this, &cGame::bindLocationRun)));
    registerGameBindings(server, kGameBindingsAfterLocationRun);
    registerDiaryBindings(server);
    registerLocationBindings(server);
    registerAchievementBindings(server);
    // The sample's name question (no binding of the game's own asks for text).
    registerMessageBoxBindings(server);
    // The extras hub, for the sample's tour of the bonus rooms.
    registerExtrasBindings(server);
}

void cGame::bindOpenSpecialUrl(cScriptCall* /*call*/) { openSpecialUrl(); }

void cGame::bindLocationRun(cScriptCall* call) {
    cGameState* state = cGameState::current();
    if (!state) return;
    std::string name;
    call->state->getString(1, name);
    if (cSceneWindow* loading = cSceneLoaderBase::loadingWindow()) {
        if (loading->isVisible() && isShowingOrShown(loading)) loading->close();
    }
    cSceneLoaderBase::setLoadingWindow(nullptr);
    state->previousLocationName = state->currentLocationName;
    if (name == state->currentLocationName) return;
    state->currentLocationName = name;
    cGameLocation* location = m_currentLocation;
    if (location && location->name() != NameId(name.c_str())) {
        location->deleteAfterHide = true;
        location->leave();
        m_currentLocation = nullptr;
    }
    // The click that asked for the change may also end the dialog line on screen.
    if (m_dialogManager) m_dialogManager->checkSkipClick();
}

// ---- Windows ----

bool cGame::isIdle() const {
    if (const cSceneWindow* window = m_holders[kComics].window()) {
        const auto* comics = dynamic_cast<const cComicsWindow*>(window);
        if (comics && comics->hasPageOpen()) return false;
    } else if (m_moviePlayer && m_moviePlayer->isVisible()) {
        return false;
    }
    return !m_dialogManager || !m_dialogManager->blocksPlayer();
}

void cGame::closeDiaryAndNote() {
    for (HolderIndex index : {kDiary, kNote}) {
        cSceneWindow* window = m_holders[index].window();
        if (window && window->isVisible()) window->close();
    }
}

bool cGame::isDiaryOrNoteShown() const {
    for (HolderIndex index : {kDiary, kNote}) {
        const cSceneWindow* window = m_holders[index].window();
        if (window && window->state() == cSceneWindow::kShown) return true;
    }
    return false;
}

void cGame::openDiary() {
    const cGameState* state = cGameState::current();
    if (state && !state->diaryPages.empty()) m_holders[kDiary].open();
}

void cGame::openNote() { m_holders[kNote].open(); }

// ---- Locations ----

void cGame::setCurrentLocation(cGameLocation* location) {
    m_currentLocation = location;
    // The freeze indicator goes off on every change of location; the panel belongs to the main thread.
    m_untickFreeze = true;
}

void cGame::untickFreezeIfAsked() {
    if (!m_untickFreeze.exchange(false)) return;
    if (cGamePanel* gamePanel = panel()) {
        if (cGameObject* freeze = gamePanel->findByMarker(std::string("freeze")))
            if (const auto& check = freeze->properties().find("check")) check->setBool(false);
    }
}

cGamePanel* cGame::panel() const { return cGamePanel::instance(); }

i32 cGame::enterLocation(cGameLocation* location) {
    std::lock_guard<std::mutex> guard(m_locationsLock);
    const i32 handle = m_nextHandle++;
    m_openLocations[handle] = location;
    return handle;
}

void cGame::leaveLocation(i32 handle) {
    std::lock_guard<std::mutex> guard(m_locationsLock);
    m_openLocations.erase(handle);
}

cGameLocation* cGame::locationByHandle(i32 handle) const {
    std::lock_guard<std::mutex> guard(m_locationsLock);
    const auto found = m_openLocations.find(handle);
    return found == m_openLocations.end() ? nullptr : found->second;
}

cGameLocation* cGame::locationByHandle(cScriptCall* call) const {
    if (!call || !call->state) return nullptr;
    int handle = 0;
    return locationByHandle(call->state->getInt(1, handle));
}

i32 cGame::handleOfLocation(const NameId& name) const {
    std::lock_guard<std::mutex> guard(m_locationsLock);
    for (const auto& [handle, location] : m_openLocations)
        if (location->name() == name) return handle;
    return 0;
}

size_t cGame::openLocationCount() const {
    std::lock_guard<std::mutex> guard(m_locationsLock);
    return m_openLocations.size();
}

void cGame::stopAmbientSounds() {
    cSndChannel& channel = cSnd::instance()->soundChannel();
    for (const std::string& name : m_ambientSounds) {
        cResourceHandle<cSoundResource> sound;
        sound.acquire(NameId(name.c_str()));
        if (sound) channel.stop(sound.get());
    }
    m_ambientSounds.clear();
}

// ---- The frame ----

bool cGame::update(float dt) {
    watchMovie();
    untickFreezeIfAsked();
    cWin32Input::instance()->update(dt);
    cGameScene* scene = cGameScene::instance();
    scene->dispatchInput();
    scene->update(dt);
    updateDialogs(dt);
    cCursor::instance()->update(dt);
    cSnd::instance()->update(dt);
    updateCheatKeys();
    updateGameLogic(dt);
    refreshAmbientSounds();
    return true;
}

void cGame::updateDialogs(float dt) {
    if (!m_dialogManager) return;
    if (m_fader && m_fader->isVisible() && isShowingOrShown(m_fader)) return;
    const cGameLocation* location = m_currentLocation;
    if (!location || !location->parent()) return;
    if (const cGamePanel* gamePanel = panel(); gamePanel && gamePanel->isBlockedByWindow()) return;
    // Over a full screen the dialog waits, unseen: its clicks are the screen's, and it brings no
    // panel back over it.
    if (cAchievementsWindow::openScreen() || cSkullsRoom::openRoom()) return;
    m_dialogManager->checkSkipClick();
    m_dialogManager->update(dt);
}

void cGame::updateCheatKeys() {
    cGameState* state = cGameState::current();
    if (!cProfileManager::instance()->cheat() || !state) return;
    const cWin32Input* input = cWin32Input::instance();
    if (input->isPressed(kKeyF5)) {
        // A loader thread may be filling the tables the save would write: no save then.
        if (cSceneLoaderBase::isLoading())
            VLOG(kLogNotice, "Game: F5 - the game is not saved while a loader thread builds\n");
        else
            state->save();
    } else if (input->isPressed(kKeyF4) || input->isPressed(kKeyH) || input->isPressed(kKeyS)) {
        state->hintClock = 1.0f;
    }
}

void cGame::updateGameLogic(float dt) {
    if (cSceneLoaderBase::isLoading() || !m_gameInProgress) return;
    const cSceneWindow* menu = m_holders[kMainMenu].window();
    if (menu && menu->isVisible()) return;
    cGameState* state = cGameState::current();
    if (!state) return;
    if (!state->comicsPages.empty() && !m_holders[kComics].window()) m_holders[kComics].open();
    cToastWindow::updateQueue(dt);
    // A location built but not handed over yet (its loader has ended, the scene attaches it at
    // the next update) is not current yet either: no second loader starts for it.
    if (!state->currentLocationName.empty() && !m_currentLocation && !m_locationArriving) {
        // Items still flying to the strip land in it before the next location builds.
        if (cGamePanel* gamePanel = panel()) gamePanel->flushFlyingItems();
        const std::string name = state->currentLocationName;
        m_locationArriving = true;
        m_arrivalGame = m_newGames;
        new cLocationLoader(NameId(name.c_str()), &cGameScene::instance()->root(),
                            cSharedPtr<cDelegateBase>(makeDelegate(this, &cGame::onLocationLoaded)), true);
    }
    cGameLocation* location = m_currentLocation;
    if (!state->pendingMessageBox.message.empty() && !isMessageBoxOpen() && isIdle() && location &&
        location->state() == cSceneWindow::kShown)
        showPendingMessageBox();
}

void cGame::refreshAmbientSounds() {
    if (!m_ambientDirty || !m_currentLocation || cSceneLoaderBase::isLoading()) return;
    m_ambientDirty = false;
    // The looped sounds of loc_play_snd, down the open close-up chain, each once. The sounds of
    // loc_ambient are the locations' own: each plays one of them now and then.
    std::vector<std::string> sounds;
    for (cGameLocation* location = m_currentLocation; location; location = location->subLocation()) {
        if (!location->isVisible() || !isShowingOrShown(location)) break;
        if (const cLocationState* saved = location->savedState())
            for (const std::string& name : saved->playingSounds)
                if (std::find(sounds.begin(), sounds.end(), name) == sounds.end()) sounds.push_back(name);
    }
    std::vector<std::string> old;
    old.swap(m_ambientSounds);
    m_ambientSounds = sounds;
    cSndChannel& channel = cSnd::instance()->soundChannel();
    for (const std::string& name : m_ambientSounds) {
        cResourceHandle<cSoundResource> sound;
        sound.acquire(NameId(name.c_str()));
        if (sound && !channel.isPlaying(sound.get())) channel.play(sound.get(), true);
        const auto same = std::find(old.begin(), old.end(), name);
        if (same != old.end()) old.erase(same);
    }
    for (const std::string& name : old) {
        cResourceHandle<cSoundResource> sound;
        sound.acquire(NameId(name.c_str()));
        if (sound) channel.stop(sound.get());
    }
}

void cGame::updateInactive(float /*dt*/) {
    cWin32Input::instance()->update(0.0f);
    cSnd::instance()->update(0.0f);
    cGameScene::instance()->update(0.0f);
}

void cGame::render() {
    cDirectGraphics* graphics = cDirectGraphics::device();
    if (!graphics) return;
    graphics->beginFrame();
    cGameScene::instance()->render();
    cCursor::instance()->render();
    graphics->endFrame();
}

// ---- Movies ----

void cGame::playMovie(const std::string& name) {
    if (!m_moviePlayer || m_moviePlayer->state() == cSceneWindow::kShown) return;
    cSnd::instance()->musicChannel().stopAll();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    cCursor::instance()->setVisible(false);
    cAchivementsManager::instance()->setPopupsEnabled(false);
    if (cGameObject* movie = m_moviePlayer->findByMarker(movieMarker())) {
        movie->properties().find("video")->setString(name);
    }
    m_moviePlayer->animations().play(movieAnimation());
    m_moviePlayer->show();
    if (cGamePanel* gamePanel = panel()) gamePanel->setEnabled(false);
}

void cGame::watchMovie() {
    if (!m_moviePlayer || m_moviePlayer->state() != cSceneWindow::kShown) return;
    cGameLocation* location = m_currentLocation;
    if (location && location->isVisible()) {
        location->setFlags(cGameObject::kVisible, false, false);
        location->setFlags(cGameObject::kVisibilityChanged, true, false);
    }
    // The movie lock nests inside the game-state lock, and scripts take that one: what the end
    // reports is taken under the movie lock, and every script (the achievements' and the event's)
    // runs after it is let go.
    const char* ending = nullptr;
    std::string played;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_moviePlayer->animations().isPlaying(movieAnimation())) return;
        // Whether the player cut the movie short.
        const cMoviePlayer* movie = dynamic_cast<const cMoviePlayer*>(m_moviePlayer->findByMarker(movieMarker()));
        ending = movie && movie->stoppedEarly() ? "skip" : "finished";
        cGameState* state = cGameState::current();
        if (state) played.swap(state->pendingMovie);
        VLOG(kLogPlain, "Movie: %s %s\n", ending, played.c_str());
        cAchivementsManager::instance()->setPopupsEnabled(true);
        m_moviePlayer->animations().stopAll();
        m_moviePlayer->close();
        cCursor::instance()->setVisible(true);
        if (location) {
            location->playMusic();
            location->setFlags(cGameObject::kVisible, true, false);
            location->setFlags(cGameObject::kVisibilityChanged, false, false);
        }
        if (cGamePanel* gamePanel = panel()) gamePanel->setEnabled(true);
    }
    cAchivementsManager::instance()->applyValue("all_movies", ending, played);
    fireGameEvent("on_movie_played");
}

// ---- Flow ----

void cGame::startNewGame() {
    cGameState* state = cGameState::current();
    if (!state) return;
    // The completion marks survive a restart; reading them creates them empty when absent.
    std::map<std::string, std::string>& global = state->variables[NameId("global")];
    const std::string complete = global["game_complete"];
    const std::string extraComplete = global["extra_game_complete"];
    const bool restart = state->restartRequested;
    if (restart) {
        // A room's own script may ask for the new game: play in progress ends first, as on the way
        // to the main menu. The locations still open (one on its way out too) keep their shares of
        // the records the reset drops. A location still being built for the old game (it holds the
        // state lock while it is) is let go when it arrives.
        if (m_currentLocation || m_runningMinigame) leavePlay(false);
        std::lock_guard<std::recursive_mutex> guard(state->lock());
        ++m_newGames;
        state->reset();
        std::map<std::string, std::string>& fresh = state->variables[NameId("global")];
        fresh["game_complete"] = complete;
        fresh["extra_game_complete"] = extraComplete;
    }
    if (state->difficulty < 0 && sceneDescriptionExists(m_holders[kDifficulty].sceneName())) {
        // Play begins once the player has confirmed a difficulty and the window has gone.
        m_holders[kDifficulty].open();
        if (auto* window = dynamic_cast<cDifficultyWindow*>(m_holders[kDifficulty].window()))
            window->setApplyCallback(cSharedPtr<cDelegateBase>(makeDelegate(this, &cGame::beginGame)));
    } else {
        // Without its scene the window would be an empty modal window that nothing closes.
        if (state->difficulty < 0) VLOG(kLogError, "Game: no scene 'window_difficulty'; the game begins at once\n");
        beginGame();
    }
    if (state->currentLocationName.empty() || restart) {
        if (cGamePanel* gamePanel = panel()) gamePanel->strip().rebuild();
        if (cScriptState* script = m_mainScript ? m_mainScript->getState() : nullptr) {
            script->call("on_start_game");
            script->clearStack();
        }
    }
}

void cGame::beginGame(cGameObject* /*sender*/) {
    if (cSceneWindow* menu = m_holders[kMainMenu].window()) {
        if (menu->isVisible() && isShowingOrShown(menu)) menu->close();
    }
    m_runningMinigame = nullptr;
    m_gameInProgress = true;
    if (m_fader) m_fader->show();
}

void cGame::returnToMainMenu(cGameObject* /*sender*/) {
    leavePlay(true);
    // A test entry played on the throw-away profile; the menu is the player's again, with the
    // profile that was current before.
    if (m_throwAwayProfile) {
        m_throwAwayProfile = false;
        cProfileManager::instance()->leaveThrowAwayProfile(m_playerProfile);
    }
    if (m_gameInProgress) {
        // A script run on the way out (the room's stop, as it lets go of a held object) began a new
        // game: that game goes on, and no menu comes over it.
        VLOG(kLogPlain, "Game: a new game began on the way to the main menu; no menu\n");
        return;
    }
    VLOG(kLogPlain, "Game: back to the main menu\n");
    // A new game begun by a script while play was left (the "on_main_menu" handler) gives way to
    // the menu, and so does the black screen it put up: nothing is on its way in behind it.
    if (m_fader) m_fader->hideNow();
    m_holders[kMainMenu].open();
}

void cGame::leavePlay(bool toMainMenu) {
    if (cGameMenuWindow* menu = cGameMenuWindow::openMenu()) menu->close();
    if (cAchievementsWindow* screen = cAchievementsWindow::openScreen()) screen->close();
    if (cSkullsRoom* room = cSkullsRoom::openRoom()) room->close();
    if (cMinigame* minigame = m_runningMinigame) {
        // Closing the minigame forgets its name in its location's state; it is written back so that
        // the minigame opens again when the player comes back. The stop runs "on_minigame_stop": the
        // record is held across it, and one that a handler dropped meanwhile (a restart of the place,
        // a new game) takes the name alone, so the place stays as the handler left it.
        std::shared_ptr<cLocationState> owner;
        if (cGameState* state = cGameState::current(); state && minigame->parent())
            owner = state->locationStates.find(minigame->parent()->name());
        const std::string name = owner ? owner->pendingMinigame : std::string();
        minigame->stop();
        if (owner) owner->pendingMinigame = name;
    }
    cGamePanel* gamePanel = panel();
    if (gamePanel) {
        gamePanel->restoreAllFades();
        gamePanel->flushFlyingItems();
    }
    if (toMainMenu) fireGameEvent("on_main_menu");
    stopAmbientSounds();
    cSnd::instance()->musicChannel().stopAll();
    m_gameInProgress = false;
    if (cGameLocation* location = m_currentLocation.exchange(nullptr)) {
        if (gamePanel && gamePanel->ispySearch()) gamePanel->ispySearch()->finishIfPending();
        location->storeStates();
        location->close();
        // A location that has not come in yet (left from a handler of its own arrival) has nothing
        // to fade out: it goes at once, and whoever was about to show it leaves it alone.
        if (!isShowingOrShown(location)) location->setFlags(cGameObject::kDeleteMe, true, false);
        // What the player did since the last change of location (the story's end among it) is saved
        // now, not only at the quit.
        if (toMainMenu && !m_throwAwayProfile) saveCurrentProfile();
    }
    gamePanel = panel();
    if (gamePanel && gamePanel->state() == cSceneWindow::kShown) gamePanel->close();
    // A dialog left running would keep its windows over the menu.
    if (m_dialogManager && m_dialogManager->running()) m_dialogManager->stop();
}

void cGame::onLocationLoaded(cGameObject* location) {
    if (auto* arrived = dynamic_cast<cGameLocation*>(location); arrived && !arrived->isPublished()) {
        m_locationArriving = false;
        // The room's own script lines run as its script is taken, and may send the game elsewhere as
        // a script on the main thread may while the room was built: it is asked for before and after.
        bool wanted = wantsArrival(*arrived);
        if (wanted) {
            arrived->takeScript();
            wanted = wantsArrival(*arrived);
        }
        if (!wanted) {
            VLOG(kLogPlain, "Game: location %s arrived after the game had moved on; dropped\n",
                 arrived->name().toString().c_str());
            arrived->setFlags(cGameObject::kDeleteMe, true, false);
            return;
        }
        arrived->publish();
    }
    if (m_fader && m_fader->isVisible() && isShowingOrShown(m_fader)) {
        // The fader's hiding step brings the location in once the screen is black no more.
        if (location) {
            location->setFlags(cGameObject::kVisible, false, false);
            location->setFlags(cGameObject::kVisibilityChanged, true, false);
        }
        return;
    }
    m_holders[kGamePanel].open();
    if (cSceneWindow* gamePanel = m_holders[kGamePanel].window()) gamePanel->animations().play(NameId("show_panel"));
    // The room's own set-up comes first, then the handlers of its arrival (behind the fader the
    // set-up ran when the room was handed over).
    if (auto* arrived = dynamic_cast<cGameLocation*>(location)) arrived->finishLoading();
    fireGameEvent("on_location_loaded");
}

bool cGame::wantsArrival(const cGameLocation& location) const {
    // Neither the way back to the main menu nor a new game was taken, and the game state still names
    // the place.
    if (!m_gameInProgress || m_arrivalGame != m_newGames) return false;
    const cGameState* state = cGameState::current();
    return !state || NameId(state->currentLocationName.c_str()) == location.name();
}

void cGame::fireGameEvent(const std::string& event) {
    cGameState* state = cGameState::current();
    if (!state) return;
    std::string callback;
    {
        std::lock_guard<std::recursive_mutex> guard(state->lock());
        const auto found = state->gameEvents.find(event);
        if (found == state->gameEvents.end()) return;
        // The entry stays, emptied: an empty callback never fires.
        callback.swap(found->second);
    }
    if (callback.empty()) return;
    const size_t dot = callback.find('.');
    const std::string target = dot == std::string::npos ? callback : callback.substr(0, dot);
    const std::string function = dot == std::string::npos ? callback : callback.substr(dot + 1);
    VLOG(kLogPlain, "Game: event %s calls %s\n", event.c_str(), callback.c_str());
    if (const i32 handle = handleOfLocation(NameId(target.c_str()))) {
        if (cGameLocation* location = locationByHandle(handle)) {
            location->callScript(function);
            return;
        }
    }
    cResourceHandle<cScriptResource> script;
    script.acquireByName(target.c_str());
    if (cScriptState* scriptState = script ? script->getState() : nullptr) {
        scriptState->call(function);
        scriptState->clearStack();
    }
}

void cGame::showPendingMessageBox() {
    cGameState* state = cGameState::current();
    if (!state) return;
    const PendingMessageBox request = state->pendingMessageBox;
    const cTextManager* texts = cTextManager::instance();
    const std::u16string& title = texts->getText(NamePath(request.title));
    const std::u16string& message = texts->getText(NamePath(request.message));
    const cSharedPtr<cDelegateBase> onYes(makeDelegate(this, &cGame::onMessageBoxYes));
    if (request.yesNo) {
        cMessageBox::showYesNo(title, message, onYes, cSharedPtr<cDelegateBase>(makeDelegate(this, &cGame::onMessageBoxNo)));
        return;
    }
    if (!cMessageBox::okBox()) {
        // The request stays pending (and saved); it is logged once, not every frame it waits.
        const std::string key = request.title + "|" + request.message;
        if (key == m_loggedMessageBox) return;
        m_loggedMessageBox = key;
        VLOG(kLogError, "Game: message box '%s' / '%s' waits: the game has no OK box\n", request.title.c_str(),
             request.message.c_str());
        return;
    }
    cMessageBox::showOk(title, message, onYes);
}

// The answered box is cleared before its event runs: a script that answers with the next box keeps it.
void cGame::onMessageBoxYes(cGameObject* /*sender*/) {
    if (cGameState* state = cGameState::current()) state->pendingMessageBox = PendingMessageBox();
    fireGameEvent("on_mb_yes");
}

void cGame::onMessageBoxNo(cGameObject* /*sender*/) {
    if (cGameState* state = cGameState::current()) state->pendingMessageBox = PendingMessageBox();
    fireGameEvent("on_mb_no");
}

std::shared_ptr<cLocationState> cGame::ensureLocationState(const std::string& name) {
    cGameState* state = cGameState::current();
    const NameId id(name.c_str());
    std::shared_ptr<cLocationState> saved = state->locationState(id);
    // A location of that name that is open (its own set-up among them) fills the record itself.
    if (!saved->objectStates.empty() || handleOfLocation(id)) return saved;
    // Built once for its set-up and dropped at once: its script's onLoadLocation fills the saved
    // state and the objects are stored; it never becomes the current location.
    delete new cGameLocation(id, nullptr, cGameLocation::kSetUpOnly);
    return state->locationState(id);
}

void cGame::restartLocation(const std::string& name) {
    cGameState* state = cGameState::current();
    if (!state) return;
    // A location built on a loader thread holds the lock until it is done.
    std::lock_guard<std::recursive_mutex> guard(state->lock());
    // A location that holds the record (open, being built, on its way out) keeps its share.
    state->locationStates.erase(NameId(name.c_str()));
}

// ---- Start ----

bool cGame::start(const std::vector<std::string>& words) {
    if (isPackerRun(words)) {
        // The packer unmounts each container it writes, destroying every resource read from it
        // whatever its count: the windows built from the content at construction go first.
        delete m_moviePlayer;
        m_moviePlayer = nullptr;
        delete m_fader;
        m_fader = nullptr;
    }
    if (!cApplication::start(words)) {
        // The packer has unmounted the content, and with it the "main" script.
        m_mainScript.forget();
        return false;
    }
    const StartOption choice = chooseStartOption(words);
    if (choice.option == "-minigame") {
        startMinigame(choice.value);
    } else if (choice.option == "-arcade") {
        startArcade(choice.value);
    } else if (choice.option == "-form") {
        const std::string* animation = findOptionValue(words, "-play");
        openForm(choice.value, animation ? *animation : std::string());
    } else if (choice.option == "-location") {
        startLocation(choice.value);
    } else if (choice.option == "-script") {
        startScript(choice.value);
    } else if (choice.option == "-load") {
        m_gameInProgress = true;
    } else if (choice.option == "-movie") {
        // The movie plays over the profile that is current; no game begins.
        playMovie(choice.value);
    } else {
        startLogoSequence();
    }
    return startFailure().empty();
}

void cGame::prepareProfile() {
    cProfileManager* profiles = cProfileManager::instance();
    if (profiles->current()) {
        // A test entry never touches the progress of the profile on disk.
        m_playerProfile = profiles->current()->name();
        profiles->useThrowAwayProfile();
        m_throwAwayProfile = true;
        return;
    }
    profiles->createProfile(u"Player");
    profiles->selectProfile(u"Player");
}

void cGame::startMinigame(const std::string& key) {
    prepareProfile();
    m_holders[kGamePanel].open();
    // A minigame that does not exist leaves nothing to play: the menu, after the log's entry.
    if (!createMinigame(key, &cGameScene::instance()->root())) returnToMainMenu(nullptr);
}

cMinigame* cGame::createMinigame(const std::string& key, cGameObject* parent) {
    const auto creator = m_minigameCreators.find(NameId(key.c_str()));
    if (creator == m_minigameCreators.end()) {
        VLOG(kLogError, "Game: no minigame '%s'\n", key.c_str());
        return nullptr;
    }
    cGameObject* object = creator->second(NameId(key.c_str()), parent);
    auto* minigame = dynamic_cast<cMinigame*>(object);
    if (!minigame) {
        delete object;
        return nullptr;
    }
    minigame->start();
    return minigame;
}

void cGame::openMinigame(cGameLocation* owner, const std::string& key) {
    if (!m_minigameCreators.count(NameId(key.c_str()))) {
        VLOG(kLogError, "Game: no minigame '%s'\n", key.c_str());
        return;
    }
    if (owner) {
        if (cLocationState* saved = owner->savedState()) saved->pendingMinigame = key;
    } else {
        m_holders[kGamePanel].open();
    }
    if (createMinigame(key, owner ? static_cast<cGameObject*>(owner) : &cGameScene::instance()->root()))
        cWin32Data::instance()->resetFrameClock();
}

bool cGame::isDialogRunning() const { return m_dialogManager && m_dialogManager->running(); }

void cGame::startArcade(const std::string& key) {
    prepareProfile();
    showCreatedGame(m_arcadeCreators, key, "arcade game");
}

void cGame::startLocation(const std::string& name) {
    prepareProfile();
    m_gameInProgress = true;
    cGameState* state = cGameState::current();
    if (!state) return;
    state->reset();
    state->currentLocationName = name;
}

void cGame::startScript(const std::string& function) {
    m_gameInProgress = true;
    prepareProfile();
    if (cScriptState* script = m_mainScript ? m_mainScript->getState() : nullptr) {
        if (script->hasFunction("on_start_game")) {
            script->call("on_start_game");
            script->clearStack();
        }
    }
    cResourceHandle<cScriptResource> debug;
    debug.acquireByName("debug");
    cScriptState* script = debug ? debug->getState() : nullptr;
    if (!script || !script->hasFunction(function)) {
        VLOG(kLogError, "Game: no function '%s' in the script 'debug'\n", function.c_str());
        return;
    }
    script->call(function);
    script->clearStack();
}

void cGame::startLogoSequence() {
    cGameScene* scene = cGameScene::instance();
    cLogoManager* logo = new cLogoManager(NameId("logo_manager"), &scene->root());
    if (cTextureResource::find(NameId("splash_1024x768"))) logo->addSplash("intro_kwy");
    if (cTextureResource::find(NameId("splash_1024x768_additional"))) logo->addSplash("intro_additional");
    logo->addSplash("intro_1");
    logo->addSplash("intro_2");
    logo->addSplash("intro_3");
    // Without a splash the sequence opens the main menu at once: without that either, nothing can
    // be shown.
    const NameId& menu = m_holders[kMainMenu].sceneName();
    if (logo->splashes().empty() && !sceneDescriptionExists(menu)) {
        delete logo;
        failStart("no splash scene and no main menu scene \"" + menu.toString() + "\"");
        return;
    }
    logo->setEventHandler(cLogoManager::mainMenuEvent(),
                          cSharedPtr<cDelegateBase>(makeDelegate(this, &cGame::returnToMainMenu)));
    logo->show();
}

namespace {
// The object of that name in the subtree of root (root included), depth first; null when none.
cGameObject* findInSubtree(cGameObject* root, const NameId& name) {
    if (root->name() == name) return root;
    for (cGameObject* child : root->children())
        if (cGameObject* found = findInSubtree(child, name)) return found;
    return nullptr;
}
}  // namespace

void cGame::openForm(const std::string& sceneName, const std::string& animation) {
    cGameScene* scene = cGameScene::instance();
    cSceneWindow* window = new cSceneWindow(NameId(sceneName.c_str()), &scene->root());
    initFromSceneDescription(*window, NameId(sceneName.c_str()));
    const cSharedPtr<cDelegateBase> onClick(makeDelegate(this, &cGame::onFormClick));
    const cSharedPtr<cDelegateBase> onChange(makeDelegate(this, &cGame::onFormChange));
    std::vector<cGameObject*> pending{window};
    std::vector<cMoviePlayer*> players;
    while (!pending.empty()) {
        cGameObject* object = pending.back();
        pending.pop_back();
        if (dynamic_cast<cButtonBase*>(object)) object->setEventHandler(cButtonBase::onClickName(), onClick);
        if (dynamic_cast<cSlider*>(object)) object->setEventHandler(cSlider::onChangeName(), onChange);
        if (auto* player = dynamic_cast<cMoviePlayer*>(object)) players.push_back(player);
        pending.insert(pending.end(), object->children().begin(), object->children().end());
    }
    // A movie player's skip control stays the player's: it stops the movie, as in the movie window.
    for (cMoviePlayer* player : players) player->bindSkip();
    callFormScript(*window, "on_form_open", std::string());
    window->show();
    if (!animation.empty()) window->animations().play(NameId(animation.c_str()));
}

namespace {
// The form of a control: its ancestor just below the scene's root.
cGameObject* formOf(cGameObject* control) {
    cGameObject* form = control;
    const cGameObject* root = &cGameScene::instance()->root();
    while (form->parent() && form->parent() != root) form = form->parent();
    return form;
}
}  // namespace

void cGame::onFormClick(cGameObject* button) {
    callFormScript(*formOf(button), "on_form_click", button->name().toString());
}

void cGame::onFormChange(cGameObject* slider) {
    const i32 value = static_cast<cSlider*>(slider)->cur();
    callFormScript(*formOf(slider), "on_form_change", slider->name().toString(), &value);
}

void cGame::callFormScript(cGameObject& form, const char* function, const std::string& control,
                           const i32* value) {
    cScriptState* script = m_mainScript ? m_mainScript->getState() : nullptr;
    if (!script || !script->hasFunction(function)) return;
    script->queueStringArg(form.name().toString());
    if (!control.empty()) script->queueStringArg(control);
    if (value) script->queueIntArg(*value);
    script->call(function);
    std::string textId;
    if (script->getArgCount() >= 1) script->getString(1, textId);
    script->clearStack();
    if (textId.empty()) return;
    // A text object takes the id as "text_id", a frame as "text".
    cGameObject* status = findInSubtree(&form, NameId("status"));
    if (!status) return;
    cPropertySet& properties = status->properties();
    const bool textObject = properties.entries().count(NameId("text_id")) != 0;
    properties.find(textObject ? "text_id" : "text")->setString(textId);
}

void cGame::shutdown() {
    // A loader still building something finishes first, and what it built is handed over; a hand-over
    // (or a room let go) may start another loader (a room that cannot be built sends the player to
    // the main menu), which is waited for in turn, so that none outlives the game. A hung one is
    // reported every second. A loader may also have ended between the scene's update and the look
    // after it: what it queued is handed over too. A loader that wrote a fatal entry never finishes:
    // the way out goes on without it.
    auto nextReport = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int waited = 0;
    cGameScene* scene = cGameScene::instance();
    const auto settle = [&] {
        do {
            while (cSceneLoaderBase::isLoading() && !cLog::fatalPending()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (std::chrono::steady_clock::now() >= nextReport) {
                    nextReport += std::chrono::seconds(1);
                    VLOG(kLogError, "Game: still waiting for %i loader task(s) after %i s\n",
                         cSceneLoaderBase::liveTasks(), ++waited);
                }
            }
            scene->update(0.0f);
        } while ((cSceneLoaderBase::isLoading() || scene->pendingAttachCount() > 0) && !cLog::fatalPending());
    };
    settle();
    if (cGameLocation* location = m_currentLocation.exchange(nullptr))
        location->setFlags(cGameObject::kDeleteMe, true, false);
    settle();
    if (cGamePanel* gamePanel = panel()) {
        if (gamePanel->ispySearch()) gamePanel->ispySearch()->finishIfPending();
        gamePanel->close();
        gamePanel->restoreAllFades();
    }
    if (cMinigame::current) cMinigame::current->setFlags(cGameObject::kDeleteMe, true, false);
    if (cGamePanel* gamePanel = panel()) {
        gamePanel->setFlags(cGameObject::kDeleteMe, true, false);
        // The panel clears the game's pointer itself when its parent deletes it.
    }
}
