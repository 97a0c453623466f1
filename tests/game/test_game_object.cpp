// The game object's construction and shutdown, its test entries on the throw-away profile, a plain
// start with nothing to show, the exit save, the open-location handles, the movie window and the wait
// for loaders at shutdown.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "app/cScriptState.h"
#include "game/GameMain.h"
#include "game/cFader.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cProfileManager.h"
#include "minigames/cMinigame.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cMoviePlayer.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cSceneLoaderBase.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/SoundTestKit.h"
#include "support/WindowTestKit.h"

namespace fs = std::filesystem;

namespace {

// A silent output that still plays, whichever test of this program creates the sound manager first.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Gives the raw bytes of a file, so that two readings can be compared to tell whether a save took
// place. A file that cannot be opened gives an empty string, not an error, so a comparison means
// something only once the first reading is known to hold data.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A content folder with the "main" and "debug" scripts, and the player's data folder beside it.
class GameTest : public GameFolderFixture {
protected:
    // Only the content is laid out here. Each test builds its own cGame afterwards, because the
    // constructor already takes the "main" script, and because several tests need to see the game
    // built and destroyed more than once over the same folder.
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "started = 0\nfunction on_start_game() started = started + 1 end\n");
        write("game_pack/scripts/debug.lua", "function say_hello() log(\"debug: said hello\\n\") end\n");
        windowtest::registerAnimatedType();
    }
    // The path ends with a slash, so callers append a bare file name to it.
    std::string profileFolder() const { return m_temp / "data/zorvi-games/Velmor_survey/"; }
};

TEST_F(GameTest, ConstructionBuildsItsPartsAndDestructionLetsGo) {
    cGameObject& root = cGameScene::instance()->root();
    {
        // The inner scope makes the game's destructor run before the last check, which expects
        // instance() to be null again.
        cGame game;
        EXPECT_EQ(cGame::instance(), &game);
        // The fader under the root, drawn above everything.
        ASSERT_NE(game.fader(), nullptr);
        EXPECT_EQ(game.fader()->parent(), &root);
        EXPECT_EQ(game.fader()->name(), NameId("loading_screen"));
        EXPECT_EQ(game.fader()->sortKey(), 2000);
        EXPECT_FALSE(game.fader()->isVisible());
        // The movie window exists even without its description.
        ASSERT_NE(game.moviePlayer(), nullptr);
        EXPECT_EQ(game.moviePlayer()->parent(), &root);
        // The profiles live in the player's data folder.
        EXPECT_TRUE(fs::exists(profileFolder() + "profile_desc.info"));
        EXPECT_FALSE(cProfileManager::instance()->cheat());
        // The holders, their parents (the main menu hangs under the camera) and their loader flags.
        struct Holder {
            cGame::HolderIndex index;
            const char* name;
            bool loader;
            cGameObject* parent;
        };
        cGameObject* camera = cGameScene::instance()->camera();
        // The table is walked with the camera taken from the scene after the game was built. Of
        // the six holders, the main menu alone is expected under the camera, and it and the
        // difficulty window are the two with the loader flag set.
        for (const Holder& h :
             {Holder{cGame::kMainMenu, "main_menu", true, camera}, Holder{cGame::kComics, "comics", false, &root},
              Holder{cGame::kGamePanel, "games_panel", false, &root}, Holder{cGame::kDiary, "diary", false, &root},
              Holder{cGame::kNote, "note", false, &root},
              Holder{cGame::kDifficulty, "window_difficulty", true, &root}}) {
            EXPECT_EQ(game.holder(h.index).sceneName(), NameId(h.name));
            EXPECT_EQ(game.holder(h.index).parent(), h.parent) << h.name;
            EXPECT_EQ(game.holder(h.index).loaderFlag(), h.loader) << h.name;
        }
        // The bindings are registered before the "main" script is taken, so its state has them.
        ASSERT_NE(game.mainScript(), nullptr);
        EXPECT_TRUE(game.mainScript()->getState()->hasFunction("open_special_url"));
        EXPECT_EQ(game.minigameCreators().count(NameId("mgame_l12")), 1u);
        EXPECT_TRUE(game.arcadeCreators().empty());
        EXPECT_FALSE(game.gameInProgress());
    }
    EXPECT_EQ(cGame::instance(), nullptr);
}

// The first game leaves a saved player with 7 bonuses on disk. Each entry then gets a new game
// over the same folder, and the slot and index files are compared byte for byte once that game has
// been shut down and destroyed, so a save made on the way out would show as well.
TEST_F(GameTest, TestEntriesRunOnAThrowAwayStateAndNeverTouchTheSavedProfile) {
    // A player with progress on disk.
    {
        cGame game;
        cProfileManager* profiles = cProfileManager::instance();
        ASSERT_TRUE(profiles->createProfile(u"Ann"));
        cGameState::current()->bonusFound = 7;
        cGameState::current()->currentLocationName = "attic";
        ASSERT_TRUE(saveCurrentProfile());
    }
    const std::string slot = profileFolder() + "slot0.slot";
    const std::string slotBefore = readBytes(slot);
    const std::string indexBefore = readBytes(profileFolder() + "profile_desc.info");
    // readBytes gives an empty string for a missing file, so without this check the later
    // comparisons could pass with no save on disk at all.
    ASSERT_FALSE(slotBefore.empty());

    struct Entry {
        std::vector<std::string> words;
        bool inProgress;
    };
    // Neither "mgame_l99" nor "pool" has a creator here, so the last two entries ask for a game
    // that cannot be built. They end differently: the minigame entry returns to the player's
    // profile, the arcade entry stays on the throw-away one.
    for (const Entry& e : {Entry{{"-location", "room"}, true}, Entry{{"-script", "say_hello"}, true},
                           Entry{{"-minigame", "mgame_l99"}, false}, Entry{{"-arcade", "pool"}, false}}) {
        SCOPED_TRACE(e.words[0]);
        // The capture is declared outside the game's scope, so it still holds what was logged
        // during the shutdown when the "-minigame" line is looked for below.
        scenetest::LogCapture log;
        {
            cGame game;
            // Shows that construction alone loads the saved profile. The 0 expected after the
            // start then means that the state was replaced, not that nothing had been loaded.
            ASSERT_EQ(cGameState::current()->bonusFound, 7) << "the player's profile was loaded";
            EXPECT_TRUE(game.start(e.words));
            cGameState* state = cGameState::current();
            ASSERT_NE(state, nullptr);
            if (e.words[0] == "-minigame") {
                // Nothing to play: the game goes back to the menu (the log says why, read below once
                // the menu's loader has finished), where the player's own profile is current again,
                // untouched by the test entry.
                EXPECT_EQ(state->name(), u"Ann");
                EXPECT_EQ(state->bonusFound, 7);
            } else {
                EXPECT_EQ(state->name(), cProfileManager::kNoSaveName);
                EXPECT_EQ(state->bonusFound, 0) << "a fresh game";
                EXPECT_EQ(game.gameInProgress(), e.inProgress);
                if (e.words[0] == "-location") {
                    EXPECT_EQ(state->currentLocationName, "room");
                }
                if (e.words[0] == "-script") {
                    EXPECT_TRUE(log.contains("debug: said hello"));
                }
                if (e.words[0] == "-arcade") {
                    EXPECT_TRUE(log.contains("Game: no arcade game 'pool'"));
                }
                // Whatever the entry does, nothing reaches the disk: not at exit, not by a save.
                state->bonusFound = 99;
                // Both ways to save are tried, through the game's function and directly on the
                // state, and both must report failure. The 99 set just before makes the state
                // differ from the saved 7, so a write that slipped through would change the slot's
                // bytes.
                EXPECT_FALSE(saveCurrentProfile());
                EXPECT_FALSE(state->save());
            }
            game.shutdown();
        }
        if (e.words[0] == "-minigame") {
            EXPECT_TRUE(log.contains("Game: no minigame 'mgame_l99'"));
        }
        EXPECT_EQ(readBytes(slot), slotBefore);
        EXPECT_EQ(readBytes(profileFolder() + "profile_desc.info"), indexBefore);
    }
}

// "-movie" plays on the profile that is current, without preparing one.
TEST_F(GameTest, TheMovieEntryKeepsThePlayersProfile) {
    {
        cGame game;
        ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
        cGameState::current()->bonusFound = 7;
        ASSERT_TRUE(saveCurrentProfile());
    }
    {
        // A second game is needed to have the profile come from disk: the name and the 7 bonuses
        // checked below were loaded by this constructor, and start() must leave them current.
        cGame game;
        EXPECT_TRUE(game.start({"-movie", "intro"}));
        ASSERT_NE(cGameState::current(), nullptr);
        EXPECT_EQ(cGameState::current()->name(), u"Ann");
        EXPECT_EQ(cGameState::current()->bonusFound, 7);
        EXPECT_FALSE(game.onThrowAwayProfile());
        EXPECT_FALSE(game.gameInProgress());
        game.shutdown();
    }
}


TEST_F(GameTest, TheMinigameAndArcadeEntriesShowTheGameTheirCreatorBuildsUnderTheRoot) {
    for (const bool minigame : {true, false}) {
        SCOPED_TRACE(minigame ? "-minigame" : "-arcade");
        cGame game;
        cSceneWindow* built = nullptr;
        cGame::CreatorMap& creators = minigame ? game.minigameCreators() : game.arcadeCreators();
        // The creator stores its window in the test's variable, which gives the test a pointer to
        // check and later to delete. It is registered after construction and before start(), which
        // looks the name up.
        creators[NameId("pool")] = [&built, minigame](const NameId& name, cGameObject* parent) {
            built = minigame ? new cMinigame(name, parent) : new cSceneWindow(name, parent);
            return built;
        };
        EXPECT_TRUE(game.start({minigame ? "-minigame" : "-arcade", "pool"}));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name(), NameId("pool"));
        EXPECT_EQ(built->parent(), &cGameScene::instance()->root());
        // No scene update runs between start() and this check, so the window must have left the
        // hidden state within start() itself.
        EXPECT_NE(built->state(), cSceneWindow::kHidden) << "shown at once";
        EXPECT_EQ(game.holder(cGame::kGamePanel).window() != nullptr, minigame) << "a minigame has the panel open";
        game.shutdown();
        // The shutdown leaves the created window alive, so the test deletes it. This comes after
        // the shutdown, while the game object still exists.
        delete built;
    }
}

// A plain start opens with its first splash, or with the main menu when there is no splash; with
// neither it has nothing to show: it fails, saying what the content lacked. Packs the first screen
// does without (the language's, the sounds') do not stop it.
TEST_F(GameTest, APlainStartWithNothingToShowFailsNamingWhatIsMissingOrDamaged) {
    // A pack whose name table promises five names and holds none.
    const std::string damaged("rpfe\x05\0\0\0", 8);
    // What a content folder with only game_pack lacks. The lists are compared as whole vectors, so
    // the order of the entries counts as much as their text.
    const std::vector<std::string> otherPacksMissing = {"content lang_pack is missing", "content audio_pack is missing",
                                                        "content splash is missing"};
    struct Case {
        const char* what;
        const char* scene;                      // the one scene description there is ("": none)
        std::vector<const char*> damagedPacks;  // pack files written in place of these folders
        bool starts;
        std::vector<std::string> faults;
    };
    // The damaged lang_pack and audio_pack in the first case are files put where nothing stood
    // before, which turns their faults from "missing" into "damaged". The game_pack of the last
    // case replaces a real folder, and the configuration inside it is lost too, which adds a fifth
    // fault.
    const std::vector<Case> cases = {
        {"a splash beside damaged language and sound packs",
         "intro_1",
         {"lang_pack", "audio_pack"},
         true,
         {"pack lang_pack is damaged", "pack audio_pack is damaged", "content splash is missing"}},
        {"the main menu without a splash", "main_menu", {}, true, otherPacksMissing},
        {"neither", "", {}, false, otherPacksMissing},
        {"neither, the main pack damaged",
         "",
         {"game_pack"},
         false,
         {"pack game_pack is damaged", "content lang_pack is missing", "content audio_pack is missing",
          "content splash is missing", "data configuration \"config\" is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Content mounted for an earlier case has to go before the folders are swapped, so that
        // the new game mounts what this case puts on disk.
        unmountContent();
        for (const char* pack : c.damagedPacks) {
            // The damaged pack is a plain file under the folder's own name, so an existing folder
            // is moved aside first. For game_pack that leaves "game_pack.whole"; lang_pack has no
            // folder and nothing is moved.
            if (fs::is_directory(pack)) fs::rename(pack, std::string(pack) + ".whole");
            // The content is eight bytes long, zeros included: its string was built with an
            // explicit length, since a plain C string would end at the first zero, after five
            // bytes.
            write(pack, damaged);
        }
        {
            windowtest::SceneDescriptions scenes;
            // An empty scene name means that no description is added, which leaves the game
            // neither a splash nor a menu to show.
            if (*c.scene) scenes.add(c.scene, R"(<s><window_test_anim name="look"/></s>)");
            {
                cGame game;
                EXPECT_EQ(game.contentFaults(), c.faults);
                EXPECT_EQ(game.start({}), c.starts);
                std::string failure;
                if (!c.starts) {
                    failure =
                        "The game cannot build its first screen (no splash scene and no main menu scene "
                        "\"main_menu\")";
                    // Faults are joined by a colon before the first and commas between the rest.
                    // With the three missing packs the text ends in ": content lang_pack is
                    // missing, content audio_pack is missing, content splash is missing". When the
                    // start succeeds, the expected text stays empty.
                    for (size_t i = 0; i < c.faults.size(); ++i) failure += (i == 0 ? ": " : ", ") + c.faults[i];
                }
                EXPECT_EQ(game.startFailure(), failure);
                game.shutdown();
            }
            // The scene is cleared after the game is gone and while this case's descriptions still
            // exist, so no object is carried over into the next case.
            windowtest::clearScene();
        }
        for (const char* pack : c.damagedPacks) {
            // The damaged file has to be removed before the rename, because a folder cannot be
            // moved onto an existing file. A pack that had no folder is simply removed.
            fs::remove(pack);
            if (fs::exists(std::string(pack) + ".whole")) fs::rename(std::string(pack) + ".whole", pack);
        }
    }
}

// With no profile at all there is nothing to protect, so the same kind of entry that elsewhere
// runs on a throw-away state makes a real one here. It is named "Player", it can be saved, and it
// takes slot0.
TEST_F(GameTest, OnAFirstRunATestEntryMakesThePlayerProfileWhichIsSaved) {
    cGame game;
    ASSERT_EQ(cProfileManager::instance()->current(), nullptr);
    EXPECT_TRUE(game.start({"-location", "room"}));
    ASSERT_NE(cGameState::current(), nullptr);
    EXPECT_EQ(cGameState::current()->name(), u"Player");
    EXPECT_FALSE(game.onThrowAwayProfile());
    EXPECT_TRUE(saveCurrentProfile());
    EXPECT_TRUE(fs::exists(profileFolder() + "slot0.slot"));
}

TEST_F(GameTest, LocationsAreReachedByIntegerHandlesAndShutdownRemovesTheCurrentOne) {
    cGame game;
    windowtest::SceneDescriptions scenes;
    scenes.add("game_test_room", R"(<s><object name="background"/></s>)");
    // The parent decides the role: a location built with a null parent is a main one and becomes
    // current from its constructor, while the one built below with the room as its parent counts
    // as a close-up.
    auto* room = new cGameLocation(NameId("game_test_room"), nullptr);
    // The empty delegate means that nobody is told of the attachment. The room belongs to the
    // scene from here on, and the test never deletes it.
    cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    auto* closeUp = new cGameLocation(NameId("game_test_room"), room);
    EXPECT_EQ(game.currentLocation(), room) << "a main location becomes current, a close-up does not";
    EXPECT_TRUE(game.gameInProgress());
    EXPECT_NE(room->handle(), closeUp->handle());
    EXPECT_EQ(game.locationByHandle(room->handle()), room);
    EXPECT_EQ(game.locationByHandle(closeUp->handle()), closeUp);
    // A number that neither location holds: for handles 1 and 2 it would be 103. An unknown handle
    // gives null, so a stale one can be detected.
    EXPECT_EQ(game.locationByHandle(room->handle() + closeUp->handle() + 100), nullptr);
    EXPECT_EQ(game.openLocationCount(), 2u);

    game.shutdown();
    EXPECT_EQ(game.currentLocation(), nullptr);
    EXPECT_EQ(game.openLocationCount(), 0u) << "the current location and its close-up are gone";
}

TEST_F(GameTest, AMovieShowsUntilItsAnimationEndsAndASecondRequestIsIgnored) {
    windowtest::SceneDescriptions scenes;
    // A stand-in movie object whose "movie" animation runs half a second.
    cGameScene::instance()->registerCreator(NameId("movie_player"), &createObject<windowtest::cAnimatedObject>);
    // The description and the creator above must be in place before the game is built, because the
    // constructor builds the movie window. Added later, they would leave that window without its
    // movie object.
    scenes.add("movie_player", R"(<s>
        <movie_player name="movie" marker="movie"><animation name="movie" speed="0.5"/></movie_player></s>)");
    cGame game;
    cSceneWindow* window = game.moviePlayer();
    auto* movie = dynamic_cast<windowtest::cAnimatedObject*>(window->findByMarker(NameId("movie")));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(window->sortKey(), 100);
    // Set explicitly so that the two cursor checks below show a change: hidden by the movie, then
    // visible again after it.
    cCursor::instance()->setVisible(true);

    game.playMovie("intro");
    // A zero-length update lets the scene handle the request without using up any of the movie's
    // half second.
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(window->state(), cSceneWindow::kShown);
    EXPECT_FALSE(cCursor::instance()->isVisible());
    game.playMovie("other");
    EXPECT_EQ(movie->controller.plays["movie"], 1) << "no second movie while one shows";
    EXPECT_FALSE(game.isIdle()) << "a movie occupies the player";

    // A quarter of a second is inside the half-second animation, so the window must still be
    // shown. The next step of 0.3 brings the total to 0.55 and passes the end.
    cGameScene::instance()->update(0.25f);
    EXPECT_EQ(window->state(), cSceneWindow::kShown);
    cGameScene::instance()->update(0.3f);  // the movie's animation ends here
    game.update(0.0f);                      // and the watch notices it at the top of the frame
    EXPECT_NE(window->state(), cSceneWindow::kShown);
    EXPECT_TRUE(cCursor::instance()->isVisible());
}

TEST_F(GameTest, AFormLeavesAMoviePlayersSkipControlToThePlayer) {
    // "-form" gives the form's buttons its own click handler; the skip control of a movie player in
    // it still skips, while the form's other buttons are the form's.
    windowtest::SceneDescriptions scenes;
    // The movie player's type has to be registered before start() builds the form, or the cast to
    // cMoviePlayer below would find nothing.
    registerMovieSupport();
    scenes.add("movie_form", R"(<s>
        <movie_player name="movie"><button name="skip" marker="skip"/><button name="other"/></movie_player></s>)");
    write("game_pack/scripts/main.lua", "function on_form_click(form, control) log(\"form click: \" .. control .. \"\\n\") end\n");
    scenetest::LogCapture log;
    {
        cGame game;
        ASSERT_TRUE(game.start({"-form", "movie_form"}));
        cGameObject* form = cGameScene::instance()->root().findChild(NameId("movie_form"));
        ASSERT_NE(form, nullptr);
        auto* player = dynamic_cast<cMoviePlayer*>(form->findChild(NameId("movie")));
        ASSERT_NE(player, nullptr);
        // The skip control does not count as shown from the start, so the player is run for 3.2
        // seconds (16 steps of 0.2). It is updated directly, so the rest of the scene stays still.
        for (int i = 0; i < 16; ++i) player->update(0.2f);
        ASSERT_TRUE(player->skipShown());
        // The ordinary button goes first: its log line proves that the form's click handler is
        // wired up, which gives the missing line for "skip" below its meaning.
        player->findChild(NameId("other"))->fireEvent(NameId("on_click"));
        EXPECT_TRUE(log.contains("form click: other"));
        player->findByMarker(NameId("skip"))->fireEvent(NameId("on_click"));
        EXPECT_TRUE(player->stoppedEarly()) << "the skip control skipped";
        EXPECT_FALSE(log.contains("form click: skip"));
        game.shutdown();
        // The form outlives the shutdown, so the test deletes it, while the game it was opened by
        // still exists.
        delete form;
    }
}

TEST_F(GameTest, CheatKeysWorkOnlyInCheatModeAndSaveOncePerPress) {
    cGame game;
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cGameState* state = cGameState::current();
    ASSERT_NE(state, nullptr);
    const std::string slot = state->slotPath();
    ASSERT_TRUE(state->save());
    const std::string saved = readBytes(slot);
    // Sends the key down, runs the given number of frames, then sends it up and runs one more.
    // That last frame lets the game see the release; without it the next press could pass for the
    // same key still held.
    auto press = [&game](SDL_Scancode key, int frames) {
        inputtest::sendKey(key, true);
        for (int i = 0; i < frames; ++i) game.update(0.0f);
        inputtest::sendKey(key, false);
        game.update(0.0f);
    };

    // Cheat mode off (the game switches it off at construction): nothing happens.
    state->bonusFound = 3;
    // The bonus count was changed to 3 just before, so a save here would alter the slot's bytes
    // and the comparison below would catch it.
    press(SDL_SCANCODE_F5, 1);
    press(SDL_SCANCODE_H, 1);
    EXPECT_EQ(readBytes(slot), saved);
    EXPECT_FLOAT_EQ(state->hintClock, 0.0f);

    cProfileManager::instance()->setCheatMode(true);
    // The key is sent by hand here, not through press(), because it has to stay down over the
    // following frames.
    inputtest::sendKey(SDL_SCANCODE_F5, true);
    game.update(0.0f);
    const std::string afterPress = readBytes(slot);
    EXPECT_NE(afterPress, saved) << "F5 saves";
    // A new value gives a repeated save something different to write. With the count left at 3, a
    // second save could go unnoticed in the comparison.
    state->bonusFound = 4;
    game.update(0.0f);
    game.update(0.0f);
    EXPECT_EQ(readBytes(slot), afterPress) << "held down it does not save again";
    inputtest::sendKey(SDL_SCANCODE_F5, false);
    game.update(0.0f);
    press(SDL_SCANCODE_F5, 1);
    EXPECT_NE(readBytes(slot), afterPress) << "the next press saves again";
    for (SDL_Scancode key : {SDL_SCANCODE_F4, SDL_SCANCODE_H, SDL_SCANCODE_S}) {
        // Reset for each key, so that the charge of 1 is the work of the key under test and not
        // left over from the one before.
        state->hintClock = 0.0f;
        press(key, 1);
        EXPECT_FLOAT_EQ(state->hintClock, 1.0f) << "a hint key charges the hint button";
    }
    cProfileManager::instance()->setCheatMode(false);
}

// The instance playing sound on the sound channel, or null.
const cSndInstance* playingInstance(cSoundResource* sound) {
    // A stopped instance can stay in the channel's list until its next update, so being listed is
    // not enough and the channel is also asked whether the sound plays. That question is asked by
    // sound, not by instance: with two instances of one sound, the first in the list is returned.
    for (const cSndInstance* instance : cSnd::instance()->soundChannel().instances())
        if (instance->sound() == sound && cSnd::instance()->soundChannel().isPlaying(sound)) return instance;
    return nullptr;
}

// The game loops the sounds the locations play looped (loc_play_snd); the locations' random
// ambient sounds (loc_ambient) are theirs to play once now and then, never looped by the game.
TEST_F(GameTest, AmbientSoundsSharedByTheNextLocationPlayOnAndTheOthersStop) {
    // The variable tells only that setenv succeeded. It was called without overwriting, so a
    // driver already chosen in the environment is kept.
    ASSERT_TRUE(g_dummyAudio);
    ASSERT_TRUE(cSnd::instance()->device() && cSnd::instance()->device()->isValid()) << "no audio output";
    const std::string wav = soundtest::toneWav(22050, 0.5);
    // Declared before the game, so the sounds are freed after it.
    std::vector<std::unique_ptr<cSoundResource>> sounds;
    for (const char* name : {"game_test_shared", "game_test_first", "game_test_second"})
        sounds.emplace_back(new cSoundResource(NameId(name), new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end()))));
    cSoundResource* shared = sounds[0].get();
    cSoundResource* first = sounds[1].get();
    cSoundResource* second = sounds[2].get();
    windowtest::SceneDescriptions scenes;
    scenes.add("game_test_hall", R"(<s><object name="background"/></s>)");
    scenes.add("game_test_yard", R"(<s><object name="background"/></s>)");

    cGame game;
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cGameState* state = cGameState::current();
    // The sets are chosen to cover three outcomes on the move from hall to yard: "shared" is in
    // both and must play on, "first" is only in the hall's and must stop, "second" is only in the
    // yard's looped set and must start. Since "second" is also a random ambient sound of the hall,
    // it must stay silent there.
    state->locationState(NameId("game_test_hall"))->playingSounds = {"game_test_shared", "game_test_first"};
    state->locationState(NameId("game_test_hall"))->ambientSounds = {"game_test_second"};
    state->locationState(NameId("game_test_yard"))->playingSounds = {"game_test_second", "game_test_shared"};

    // Brings a location in as the current one and runs it. The sounds are matched to its set in
    // the game's update, so the frame at the end is needed before the channel is looked at.
    auto enter = [&game](const char* name) {
        auto* location = new cGameLocation(NameId(name), nullptr);
        cGameScene::instance()->queueAttach(location, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        location->run();
        game.update(0.0f);
        return location;
    };
    cGameLocation* hall = enter("game_test_hall");
    const cSndInstance* sharedInstance = playingInstance(shared);
    ASSERT_NE(sharedInstance, nullptr);
    EXPECT_EQ(sharedInstance->cursor().loop, 1) << "ambient sounds loop";
    EXPECT_NE(playingInstance(first), nullptr);
    EXPECT_EQ(game.ambientSounds(), (std::vector<std::string>{"game_test_shared", "game_test_first"}));
    EXPECT_EQ(playingInstance(second), nullptr) << "a random ambient sound is not looped by the game";

    // The hall goes before the yard exists and no game frame runs in between, so the set that was
    // playing is compared directly with the yard's.
    delete hall;
    enter("game_test_yard");
    // The pointers are compared, not just whether the sound plays: a sound stopped and started
    // again would play too, but through another instance.
    EXPECT_EQ(playingInstance(shared), sharedInstance) << "the shared sound plays on, not restarted";
    game.update(0.0f);  // a stopped instance leaves the channel at its next update
    EXPECT_EQ(playingInstance(first), nullptr) << "a sound of the old set only stops";
    const cSndInstance* secondInstance = playingInstance(second);
    ASSERT_NE(secondInstance, nullptr);

    // A looped sound stopped by the script (loc_stop_snd) stops; the others play on.
    state->locationState(NameId("game_test_yard"))->playingSounds = {"game_test_shared"};
    // The list was changed behind the game's back, so the game has to be told to compare it again.
    // The first update then stops "second", and the next one lets the stopped instance leave the
    // channel.
    game.markAmbientDirty();
    game.update(0.0f);
    game.update(0.0f);
    EXPECT_EQ(playingInstance(second), nullptr);
    EXPECT_EQ(playingInstance(shared), sharedInstance);

    game.shutdown();
    // The instances still refer to the three sound resources, which are freed when the test
    // returns, so the channel is emptied first.
    cSnd::instance()->soundChannel().destroyAll();
}

// Stands in for the holders' usual way of building a window, so that the diary and the note need
// no scene description.
cSceneWindow* makePlainWindow(const NameId& name) { return new cSceneWindow(name, nullptr); }

TEST_F(GameTest, TheDiaryOpensOnlyWithAPageAndClosesWithTheNote) {
    cGame game;
    // The start gives the game a current state, whose diaryPages the test fills below.
    ASSERT_TRUE(game.start({"-location", "room"}));
    for (cGame::HolderIndex index : {cGame::kDiary, cGame::kNote}) game.holder(index).setCreator(&makePlainWindow);
    game.openDiary();
    EXPECT_EQ(game.holder(cGame::kDiary).window(), nullptr) << "no page, no diary";
    // A single page is enough to lift the refusal: the same openDiary() call that did nothing
    // above now leads to a window.
    cGameState::current()->diaryPages.push_back("page_1");
    game.openDiary();
    game.openNote();
    cGameScene::instance()->update(0.0f);
    cGameScene::instance()->update(0.0f);
    ASSERT_NE(game.holder(cGame::kDiary).window(), nullptr);
    EXPECT_TRUE(game.isDiaryOrNoteShown());
    game.closeDiaryAndNote();
    // Closing takes effect in the scene's update. The game counts as idle again only once neither
    // window is shown.
    cGameScene::instance()->update(0.0f);
    EXPECT_FALSE(game.isDiaryOrNoteShown());
    EXPECT_TRUE(game.isIdle());
}

// Holds its thread until released.
class cHeldLoader : public cSceneLoaderBase {
public:
    // start() is called in this constructor's body, when m_release is already set and step()
    // already resolves to this class. The new thread may enter step() at once, so an earlier start
    // could read an unset pointer.
    explicit cHeldLoader(std::atomic<bool>* release) : cSceneLoaderBase(false), m_release(release) { start(); }
    // Looks at the flag every 5 milliseconds, so the loader ends shortly after the release. The
    // false returned says that there is no further step.
    bool step() override {
        while (!m_release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }

private:
    // Not owned, and read from the loader's thread. The flag is a local variable of the test, so
    // the test has to set it and wait for the loader to end before it returns.
    std::atomic<bool>* m_release;
};

// The cheat save never writes the tables a loader thread is filling: while a loader builds, F5 is
// refused with a logged line; once it is done, F5 saves.
TEST_F(GameTest, TheCheatSaveIsRefusedWhileALoaderBuilds) {
    cGame game;
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Ann"));
    cGameState* state = cGameState::current();
    ASSERT_NE(state, nullptr);
    const std::string slot = state->slotPath();
    ASSERT_TRUE(state->save());
    const std::string saved = readBytes(slot);
    cProfileManager::instance()->setCheatMode(true);
    auto pressF5 = [&game] {
        inputtest::sendKey(SDL_SCANCODE_F5, true);
        game.update(0.0f);
        inputtest::sendKey(SDL_SCANCODE_F5, false);
        game.update(0.0f);
    };
    // Makes the state differ from the file. The value stays unsaved through the refused press, so
    // the press after the release has something new to write.
    state->bonusFound = 3;
    std::atomic<bool> release{false};
    new cHeldLoader(&release);
    {
        scenetest::LogCapture log;
        pressF5();
        EXPECT_EQ(readBytes(slot), saved) << "no save while a loader builds";
        // The press runs two frames, one with the key down and one with it up, yet exactly one
        // line is expected: the refusal is logged per press, not per frame.
        EXPECT_EQ(log.count("not saved while"), 1u);
    }
    release = true;
    // Waits until the loader has really ended, since setting the flag only lets its thread go on.
    // It also keeps the flag alive for as long as that thread reads it; after ten seconds the test
    // gives up.
    ASSERT_TRUE(cSceneLoaderBase::waitForAll(10000));
    pressF5();
    EXPECT_NE(readBytes(slot), saved) << "F5 saves again once the loader is done";
    cProfileManager::instance()->setCheatMode(false);
}

TEST_F(GameTest, ShutdownWaitsForALoaderAndSaysSoEverySecond) {
    cGame game;
    scenetest::LogCapture log;
    std::atomic<bool> release{false};
    new cHeldLoader(&release);
    // The shutdown blocks this thread until the loader ends, so the release has to come from
    // another one. The delay of 1300 milliseconds falls between the first and the second report,
    // due after one and two seconds, which is why exactly one line is expected.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        release = true;
    });
    game.shutdown();
    // A std::thread destroyed while still joinable ends the whole program, so it is joined before
    // the checks.
    releaser.join();
    EXPECT_FALSE(cSceneLoaderBase::isLoading());
    EXPECT_EQ(log.count("still waiting for 1 loader task"), 1u);
}

}  // namespace
