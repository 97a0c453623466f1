// Game frames that run while a loader thread builds a window: a location (held midway through its
// tree, and let run freely; holding each kind of object), the main menu (also beside new games and
// profile changes) and a comics page. Until its hand-over a window being built belongs to its loader
// alone: the game has no current location, the holders have no window, and the panel's hidden-object
// search does not look into the half-built tree. At its hand-over a room arrives only when the game
// still wants it after its script's own lines ran.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/cScriptResource.h"
#include "app/cScriptState.h"
#include "core/cStream.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "game/cLocationState.h"
#include "game/cProfileManager.h"
#include "game/cWindowHolder.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cGameScene.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cRotation.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/cComicsWindow.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/GameTestKit.h"
#include "support/LogCapture.h"
#include "support/SoundTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// The object type "held": the thread that builds one stops there until the test lets it pass, so
// that frames run while a loader is midway through its tree. Each arrival waits for its own release.
class LoaderGate {
public:
    static LoaderGate& instance() {
        static LoaderGate gate;
        return gate;
    }
    void reset() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_arrivals = 0;
        m_releases = 0;
        m_seen.store(0, std::memory_order_relaxed);
    }
    // On the building thread. A test that never releases does not hang its loader for ever.
    void pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int arrival = ++m_arrivals;
        m_seen.fetch_add(1, std::memory_order_relaxed);
        m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_releases >= arrival; });
    }
    int arrivals() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_arrivals;
    }
    // The arrivals as a look that does not synchronise with the building thread: what the main
    // thread does after it stays unordered with what the build did before the gate, as in a game,
    // so that the thread checker sees the two meet when they touch the same thing.
    int arrivalsSeenUnordered() const { return m_seen.load(std::memory_order_relaxed); }
    void release(int count = 1) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_releases += count;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_arrivals = 0;
    int m_releases = 0;
    std::atomic<int> m_seen{0};
};

cGameObject* createHeld(const SceneNodeDesc& desc, cGameObject* parent) {
    LoaderGate::instance().pass();
    return createObject<cGameObject>(desc, parent);
}

// The hall's click handler as a room script writes it: items (by marker) for the next room, then the
// way there.
const char* const kHallScript = R"(
function go_x(h) game_add_items("loc_x", "a", "b") game_location_run("loc_x") end
function go_big(h) game_add_items("loc_big", "a", "b") game_location_run("loc_big") end
function go_y(h, arrival) game_set_event("on_location_loaded", "loc_y." .. arrival) game_location_run("loc_y") end
function go_y_shown(h) go_y(h, "on_arrival") end
function go_y_and_back(h) go_y(h, "leave_now") end
)";

// A room whose set-up hides "b" and whose arrival handlers show it again or leave for the menu.
const char* const kArrivalScript = R"(
function onLoadLocation(h)
  loc_set_var(h, "events", loc_get_var(h, "events") .. "load,")
  loc_show(h, false, "b")
  loc_set_callback(h, "on_click", "clicked")
end
function clicked(h, name) end
function on_arrival(h) loc_show(h, true, "b") end
function leave_now(h) game_to_main_menu() end
)";

const char* const kRoomScript = R"(
function onLoadLocation(h) loc_enable(h, true, "a", "b") end
)";

// Many objects between the first item and the last: the build takes a while.
std::string bigRoom() {
    std::string scene = R"(<s><object name="background"/><object name="a" marker="a"/>)";
    for (int i = 0; i < 600; ++i) scene += "<object name=\"filler_" + std::to_string(i) + "\"><object name=\"leaf\"/></object>";
    return scene + R"(<object name="b" marker="b"/></s>)";
}

// A room of some size, so that its build takes a while, with a set-up of its own.
std::string roomOfSize(int objects) {
    std::string scene = R"(<s><object name="background"/><object name="a"/><object name="key"/>)";
    for (int i = 0; i < objects; ++i) scene += "<object name=\"o_" + std::to_string(i) + "\"><object name=\"leaf\"/></object>";
    return scene + R"(<object name="b"/></s>)";
}
// As the sample's search rooms do, the script's own lines name the search's kind whenever the script
// is taken for the room.
const char* const kCountedSetUp = R"(
if game_get_var("global", "stage") == "" then game_ispy_type("global", "ispy_count") end
function onLoadLocation(h) loc_set_var(h, "setups", loc_get_var(h, "setups") .. "x") end
)";

// A room whose own lines (the top of its script, run as the script is taken for a visit) do what the
// global "own_lines" asks, once. The lines and the room's events note themselves in its "events".
const char* const kOwnLinesScript = R"(
local function note(what) game_set_var("loc_own", "events", game_get_var("loc_own", "events") .. what .. ",") end
note("own")
local asked = game_get_var("global", "own_lines")
game_set_var("global", "own_lines", "")
if asked == "Travel" then game_location_run("loc_y")
elseif asked == "MainMenu" then game_to_main_menu()
elseif asked == "NewGame" then game_restart() game_new_game()
elseif asked == "Restart" then game_restart_loc("loc_own")
end
function onLoadLocation(h) note("load") end
function onRunLocation(h) note("run") end
)";

class LoadingFramesTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        LoaderGate::instance().reset();
        cGameScene::instance()->registerCreator(NameId("held"), &createHeld);
        // Sound files are known from the mount on when the sound manager is up before it.
        cSnd::instance();
        write("game_pack/creak.wav", soundtest::toneWav(8000, 2.0));
        write("game_pack/scripts/main.lua", mainScript);
        write("game_pack/scripts/loc_hall.lua", kHallScript);
        write("game_pack/scripts/loc_x.lua", kRoomScript);
        write("game_pack/scripts/loc_big.lua", kRoomScript);
        write("game_pack/scripts/loc_y.lua", kArrivalScript);
        write("game_pack/scripts/loc_a.lua", kCountedSetUp);
        write("game_pack/scripts/loc_b.lua", kCountedSetUp);
        write("game_pack/scripts/loc_own.lua", kOwnLinesScript);
        m_scenes.add("loc_hall", R"(<s><object name="background"/></s>)");
        m_scenes.add("loc_x", R"(<s><object name="background"/><object name="a" marker="a"/><held name="gate"/><object name="b" marker="b"/></s>)");
        m_scenes.add("loc_big", bigRoom());
        m_scenes.add("loc_y", R"(<s><object name="background"/><object name="a"/><object name="b"/></s>)");
        m_scenes.add("loc_a", roomOfSize(150));
        m_scenes.add("loc_b", roomOfSize(150));
        m_scenes.add("loc_own", roomOfSize(50));
        m_scenes.add("games_panel", R"(<s><object name="inv_panel"/><object name="ispy_panel"/></s>)");
        m_scenes.add("ispy_field_text", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    void TearDown() override {
        // A test that stopped early lets its loader finish before the game goes.
        LoaderGate::instance().release(1000);
        cSceneLoaderBase::waitForAll(60000);
        // Sounds still playing go before the content they come from.
        cSnd::instance()->soundChannel().destroyAll();
        GameFolderFixture::TearDown();
    }

    void frame() { m_game->update(0.05f); }
    // Lua run on the main thread as a script of the game runs it (a room's handler, a timer).
    static void runLua(const std::string& code) {
        cMemoryStream source;
        source.write(code.data(), u32(code.size()));
        source.seek(0, cStream::kBegin);
        cScriptState script(NameId("test_lines"), source);
    }
    static void travel(const std::string& place) { runLua("game_location_run('" + place + "')"); }
    // Frames until `done` holds, each with `before` ahead of it and `after` behind it, `pause` apart;
    // false when it does not hold within a generous deadline (a loader thread on a busy machine).
    template <class Done, class Before, class After>
    bool framesUntil(Done done, Before before, After after, std::chrono::milliseconds pause) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            before();
            frame();
            after();
            std::this_thread::sleep_for(pause);
        }
        return true;
    }
    // Frames, each checked by `check`, until `done` holds.
    template <class Done, class Check>
    bool framesUntil(Done done, Check check) {
        return framesUntil(done, [] {}, check, std::chrono::milliseconds(1));
    }
    template <class Done>
    bool framesUntil(Done done) {
        return framesUntil(done, [] {});
    }
    // Until `done` holds: `calls`, then a frame, as fast as the main thread can.
    template <class Done, class Calls>
    bool callsAndFramesUntil(Done done, Calls calls) {
        return framesUntil(done, calls, [] {}, std::chrono::milliseconds(0));
    }
    bool currentIsShown(const char* name) {
        const cGameLocation* location = m_game->currentLocation();
        return location && location->name() == NameId(name) && location->state() == cSceneWindow::kShown;
    }
    // The game in the hall, loaded and handed over as every location is; the panel is up.
    void enterHall() {
        m_game->setGameInProgress(true);
        state->currentLocationName = "loc_hall";
        ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_hall"); }));
        ASSERT_TRUE(framesUntil([this] { return m_game->panel() != nullptr; }));
    }
    cIspyController* search() { return m_game->panel() ? m_game->panel()->ispySearch() : nullptr; }
    // The game's script "main".
    std::string mainScript = "\n";
    // The captured entries that contain text, one per line.
    static std::string entriesWith(const LogCapture& log, const char* text) {
        std::string lines;
        for (const std::string& entry : log.entries)
            if (entry.find(text) != std::string::npos) lines += entry + "\n";
        return lines;
    }
};

// The trigger of a use-after-free: the search's rebuild walked the new room's children on the main
// thread while the loader was still appending them, because the room was the game's current
// location from the start of its construction.
TEST_F(LoadingFramesTest, AHeldLoaderLeavesTheGameWithoutACurrentLocationUntilItsHandOver) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    LogCapture log;
    m_game->currentLocation()->callScript("go_x");
    ASSERT_TRUE(framesUntil([] { return LoaderGate::instance().arrivals() == 1; }));
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(m_game->currentLocation(), nullptr) << "frame " << i << " while the room is half built";
        EXPECT_EQ(m_game->handleOfLocation(NameId("loc_x")), 0) << "nor is it an open location yet";
    }
    ASSERT_NE(search(), nullptr);
    EXPECT_TRUE(search()->items().empty()) << "the search waits for the room";
    LoaderGate::instance().release();
    ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_x"); }));
    frame();
    EXPECT_EQ(m_game->currentLocation()->parent(), &cGameScene::instance()->root());
    EXPECT_NE(m_game->handleOfLocation(NameId("loc_x")), 0);
    EXPECT_EQ(search()->items().size(), 2u) << "both items, found in the whole room";
    EXPECT_EQ(entriesWith(log, "Hidden objects"), "");
}

// The same road with nothing held: every frame while the room builds sees no current location or
// one that is in the scene tree, and the search ends up with both items.
TEST_F(LoadingFramesTest, FramesWhileALargeRoomBuildsNeverMeetItBeforeItsHandOver) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    LogCapture log;
    m_game->currentLocation()->callScript("go_big");
    int loadingFrames = 0;
    int framesWithADetachedCurrent = 0;
    ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_big"); },
                            [this, &loadingFrames, &framesWithADetachedCurrent] {
                                if (cSceneLoaderBase::isLoading()) ++loadingFrames;
                                const cGameLocation* current = m_game->currentLocation();
                                if (current && !current->parent()) ++framesWithADetachedCurrent;
                            }));
    frame();
    EXPECT_GT(loadingFrames, 0) << "frames ran while the loader built";
    EXPECT_EQ(framesWithADetachedCurrent, 0) << "a current location is always in the scene";
    EXPECT_EQ(search()->items().size(), 2u);
    EXPECT_EQ(entriesWith(log, "Hidden objects"), "");
}

// A change of room as the player sees it, frame by frame: the room left stays whole until it stops
// and is gone in the frame it stops, and neither room is ever drawn apart to be blended in.
TEST_F(LoadingFramesTest, TheRoomLeftIsGoneInTheFrameItStopsAndNeitherRoomIsDrawnApart) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    const i32 hall = m_game->handleOfLocation(NameId("loc_hall"));
    ASSERT_NE(hall, 0);
    m_game->currentLocation()->callScript("go_y_shown");
    int framesAfterItStopped = 0;
    auto everyFrame = [this, hall, &framesAfterItStopped] {
        if (const cGameLocation* left = m_game->locationByHandle(hall)) {
            EXPECT_NE(left->state(), u32(cSceneWindow::kHiding)) << "the room left fades out";
            if (left->state() == cSceneWindow::kHidden) {
                ++framesAfterItStopped;
                EXPECT_FALSE(left->isVisible());
            }
        }
        renderList list;
        RenderContext* context = nullptr;
        cGameScene::instance()->root().collectRenderables(list, context);
        for (const auto& entry : list)
            EXPECT_EQ(dynamic_cast<const cGameLocation*>(entry.second), nullptr)
                << entry.second->name().toString() << " drawn apart";
    };
    auto arrived = [this, hall] { return currentIsShown("loc_y") && m_game->locationByHandle(hall) == nullptr; };
    ASSERT_TRUE(framesUntil(arrived, everyFrame));
    EXPECT_GT(framesAfterItStopped, 0) << "the frame it stopped in was seen";
}

// The arrival's handlers run on the room as its set-up left it, on the way without the fader (every
// change of location) as behind it: what a handler shows stays shown.
TEST_F(LoadingFramesTest, TheArrivalEventComesAfterTheRoomsOwnSetUp) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    m_game->currentLocation()->callScript("go_y_shown");
    ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_y"); }));
    EXPECT_EQ(state->variables[NameId("loc_y")]["events"], "load,");
    EXPECT_TRUE(m_game->currentLocation()->isObjectVisible("b")) << "the set-up ran first, then the handler";
}

// A handler of the arrival that goes back to the main menu: the room had its set-up, so the next
// visit finds it whole, callbacks and all.
TEST_F(LoadingFramesTest, ARoomLeftFromItsArrivalHandlerKeepsItsSetUpForTheNextVisit) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    m_game->currentLocation()->callScript("go_y_and_back");
    ASSERT_TRUE(framesUntil([this] {
        return !m_game->gameInProgress() && !cSceneLoaderBase::isLoading() &&
               m_game->handleOfLocation(NameId("loc_y")) == 0;
    }));
    // Play again from the menu, once it is up.
    cWindowHolder& menu = m_game->holder(cGame::kMainMenu);
    ASSERT_TRUE(framesUntil([&menu] { return menu.window() && menu.window()->isVisible(); }));
    menu.window()->close();
    ASSERT_TRUE(framesUntil([&menu] { return !menu.window() || !menu.window()->isVisible(); }));
    m_game->setGameInProgress(true);
    state->currentLocationName = "loc_y";
    ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_y"); }));
    const cGameLocation* room = m_game->currentLocation();
    ASSERT_NE(room->savedState(), nullptr);
    EXPECT_EQ(room->savedState()->onClick, "clicked") << "the room answers clicks";
    EXPECT_FALSE(room->isObjectVisible("b")) << "as its set-up left it";
}

// The bindings a script may call on the main thread while a room is built (from the room still
// shown, a timer, an event handler), by what they touch of the game state, each a Lua function of the
// frame's number.
const char* const kMeanwhileScript = R"(
function go(i, place) game_location_run(place) end
function the_map(i, place)
  diary_add_map("p" .. i) diary_add_map(place) diary_enable_map(true, "p" .. i) diary_remove_map("p" .. (i - 1))
end
function objects(i, place)
  game_show_object("p" .. i, true, "key") game_enable_object("p" .. i, false, "key")
  game_show_object("loc_a", true, "a") game_enable_object("loc_b", true, "b")
end
function variables(i, place)
  game_set_var(place, "v" .. i, "x") game_set_var("global", "g", i) game_get_var("loc_b", "w" .. i)
end
function inventory(i, place)
  game_update_inventory("coin", 1) game_in_inventory("coin", 1) game_set_item_count("coin", i)
end
function achievements(i, place)
  achivement_add("a" .. i) achivement_progress("a", "t", "x", "t", 0.5) game_add_skull("s" .. i)
end
function events(i, place)
  game_set_event("on_location_loaded", place .. ".arrived" .. i) game_set_event("on_main_menu", "")
end
function the_way(i, place) game_location_run("p" .. i) end
)";

// The main thread runs, frame by frame, every binding that touches the game state while a loader
// builds the next room, from the moment it starts to the room's hand-over, over first visits and
// revisits. The loader builds the room's objects alone; the room takes its record, its objects'
// states and its mark off the travel map on the main thread at its hand-over. Under the thread
// checker none of these calls meets the loader; in any build the room arrives as the game's own: its
// record is the game state's, its set-up ran once, and a mark the map got while it was built is off.
TEST_F(LoadingFramesTest, BindingsTouchingTheGameStateRunFrameByFrameWhileARoomIsBuilt) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    cMemoryStream source;
    source.write(kMeanwhileScript, u32(std::strlen(kMeanwhileScript)));
    source.seek(0, cStream::kBegin);
    cScriptState script(NameId("meanwhile"), source);
    auto run = [&script](const char* function, int i, const std::string& place) {
        script.queueIntArg(i);
        script.queueStringArg(place);
        script.call(function);
        script.clearStack();
    };
    struct Row {
        const char* touches;
        const char* function;
    };
    const Row rows[] = {{"the map", "the_map"},           {"other places' objects", "objects"},
                        {"variables", "variables"},       {"the inventory", "inventory"},
                        {"achievements", "achievements"}, {"events", "events"}};
    int builds = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.touches);
        for (int round = 0; round < 4; ++round) {
            const std::string place = ++builds % 2 ? "loc_a" : "loc_b";
            SCOPED_TRACE(place);
            run("go", 0, place);
            int i = 0;
            // The calls run until the room's hand-over, when it becomes the game's current one.
            ASSERT_TRUE(callsAndFramesUntil(
                [&] { return m_game->currentLocation() && m_game->currentLocation()->name() == NameId(place.c_str()); },
                [&] { run(row.function, i++, place); }));
            EXPECT_GT(i, 1);
            ASSERT_TRUE(framesUntil([&] { return currentIsShown(place.c_str()); }));
            const cGameLocation* arrived = m_game->currentLocation();
            ASSERT_NE(arrived->savedState(), nullptr);
            EXPECT_EQ(arrived->savedState(), state->locationStates.find(NameId(place.c_str())).get())
                << "the room plays on the game's record";
            EXPECT_EQ(state->variables[NameId(place.c_str())]["setups"], "x") << "set up once, on the first visit";
            const auto& marks = state->newMapPlaces;
            EXPECT_EQ(std::count(marks.begin(), marks.end(), place), 0) << "the visit takes the new mark off";
        }
    }
    // A place that does not exist, while the script sends the player on: the room not found drops
    // only its own name, and the game goes back to the main menu.
    LogCapture log;
    run("go", 0, "nowhere");
    frame();  // its loader starts (and may be done already: there is nothing to build)
    int i = 0;
    ASSERT_TRUE(callsAndFramesUntil([&] { return !cSceneLoaderBase::isLoading() && !m_game->gameInProgress(); },
                                    [&] {
                                        if (i < 40) run("the_way", i, "nowhere");
                                        ++i;
                                    }));
    EXPECT_NE(entriesWith(log, "Location: nowhere not found"), "");
    EXPECT_NE(state->currentLocationName, "nowhere");
}

// What a room's own lines may ask for as its script is taken at the hand-over, on a revisit (the
// room's script is taken anew): the room arrives only when the game still wants it after them, and
// the game is wherever the lines sent it. Its own lines come before its set-up, and that before its
// run.
struct OwnLinesCase {
    const char* asks;     // what the own lines do (the test's name)
    const char* current;  // the room current and shown once the game has settled; "" for none
    bool mainMenu;        // the main menu is up
    bool inProgress;      // a game is in progress
    const char* place;    // the place the game state names: where a save sends the player
    const char* events;   // the room's events over both visits
};

const OwnLinesCase kOwnLinesCases[] = {
    {"Travel", "loc_y", false, true, "loc_y", "own,load,run,own,"},
    {"MainMenu", "", true, false, "loc_own", "own,load,run,own,"},
    // The new game's start takes the player to the hall; the old game's variables are gone.
    {"NewGame", "loc_hall", false, true, "loc_hall", ""},
    // The room is wanted still: a first visit again, its set-up on a new record.
    {"Restart", "loc_own", false, true, "loc_own", "own,load,run,own,load,run,"},
};

void PrintTo(const OwnLinesCase& c, std::ostream* out) { *out << c.asks; }

class OwnLinesTest : public LoadingFramesTest, public ::testing::WithParamInterface<OwnLinesCase> {
protected:
    OwnLinesTest() { mainScript = "function on_start_game() game_location_run('loc_hall') end\n"; }
};

TEST_P(OwnLinesTest, TheRoomArrivesOnlyWhenTheGameStillWantsItAfterItsOwnLines) {
    const OwnLinesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    travel("loc_own");
    ASSERT_TRUE(framesUntil([this] { return currentIsShown("loc_own"); }));
    travel("loc_hall");
    ASSERT_TRUE(
        framesUntil([this] { return currentIsShown("loc_hall") && m_game->handleOfLocation(NameId("loc_own")) == 0; }));
    state->variables[NameId("global")]["own_lines"] = c.asks;
    travel("loc_own");
    cWindowHolder& menu = m_game->holder(cGame::kMainMenu);
    auto menuUp = [&menu] { return menu.window() && menu.window()->isVisible(); };
    // Settled: nothing is built or waits to be handed over, and a room is shown or the menu is up.
    ASSERT_TRUE(framesUntil([this, &menuUp] {
        if (cSceneLoaderBase::isLoading() || cGameScene::instance()->pendingAttachCount() != 0) return false;
        const cGameLocation* current = m_game->currentLocation();
        return (current && current->state() == cSceneWindow::kShown) || menuUp();
    }));
    const cGameLocation* current = m_game->currentLocation();
    EXPECT_EQ(current ? current->name().toString() : std::string(), c.current);
    EXPECT_EQ(menuUp(), c.mainMenu);
    EXPECT_EQ(m_game->gameInProgress(), c.inProgress);
    EXPECT_EQ(state->currentLocationName, c.place) << "where a save sends the player";
    EXPECT_EQ(state->variables[NameId("loc_own")]["events"], c.events);
    if (current) {
        EXPECT_EQ(current->savedState(), state->locationStates.find(current->name()).get())
            << "the room plays on the game's record";
    }
}

INSTANTIATE_TEST_SUITE_P(Asks, OwnLinesTest, ::testing::ValuesIn(kOwnLinesCases),
                         [](const ::testing::TestParamInfo<OwnLinesCase>& info) {
                             return std::string(info.param.asks);
                         });

// Every kind of object the scene's factory builds, each in a room of its own that a loader thread
// builds while the main thread touches what such an object could reach beyond its own tree: the
// panel's inventory strip (as an item coming in does), the sound channel (as the sound bindings do),
// the grabbed knob (as a knob's input does), the viewport and the scene camera (as a change of video
// mode does). Under the thread checker no build meets those; in any build the room arrives whole, and
// what an object joins beyond its room it joins at the hand-over.
TEST_F(LoadingFramesTest, ARoomHoldingAnyKindOfObjectIsBuiltBesideTheFrames) {
    // The game's main function adds these kinds.
    registerInventoryType(*cGameScene::instance());
    registerMovieSupport();
    cResourceHandle<cSoundResource> creak;
    creak.acquire(NameId("creak"));
    ASSERT_TRUE(creak);
    const bool audible = cSnd::instance()->device() && cSnd::instance()->device()->isValid();
    struct Kind {
        const char* xml;  // the room's one object, named "k", with what makes it reach out
        // What it joined at the hand-over, seen once the room is shown; null when nothing.
        void (*joined)(cGameLocation& room, cGame& game, cSoundResource* creak, bool audible);
    };
    const Kind kinds[] = {
        {R"(<object name="k"/>)", nullptr},
        {R"(<camera name="k"/>)", nullptr},
        {R"(<geometry name="k"/>)", nullptr},
        {R"(<clip_rect name="k"/>)", nullptr},
        {R"(<light_manager name="k"><light name="l"/></light_manager>)", nullptr},
        {R"(<text name="k" text="a text"/>)", nullptr},
        {R"(<button name="k"/>)", nullptr},
        {R"(<button_text name="k"/>)", nullptr},
        {R"(<button_check name="k" check="true"/>)", nullptr},
        {R"(<button_anim name="k"/>)", nullptr},
        {R"(<button_menu name="k"><object name="selection"/></button_menu>)", nullptr},
        {R"(<button_radio name="k" radio="true"/>)", nullptr},
        {R"(<frame name="k"><text name="text"/></frame>)", nullptr},
        {R"(<zoomer name="k"/>)", nullptr},
        {R"(<econtrol name="k"/>)", nullptr},
        {R"(<interactive_geometry name="k" states="open;shut:creak"/>)",
         [](cGameLocation&, cGame&, cSoundResource* sound, bool audible) {
             if (audible) {
                 EXPECT_TRUE(cSnd::instance()->soundChannel().isPlaying(sound)) << "the last state's sound";
             }
         }},
        {R"(<anim_object name="k"/>)", nullptr},
        {R"(<particles name="k"/>)", nullptr},
        {R"(<editbox name="k" text="abc"/>)", nullptr},
        {R"(<slider name="k"/>)", nullptr},
        {R"(<rotation name="k"/>)", nullptr},
        {R"(<scroller name="k"/>)", nullptr},
        {R"(<scroll_controller name="k"><object name="item"/></scroll_controller>)", nullptr},
        {R"(<scroll_bar name="k"><scroll_button name="b"/></scroll_bar>)", nullptr},
        {R"(<scroll_button name="k"/>)", nullptr},
        {R"(<movie_player name="k"/>)", nullptr},
        {R"(<eff_fly name="k"/>)", nullptr},
        {R"(<eff_holder name="k"/>)", nullptr},
        {R"(<hint_actor name="k"/>)", nullptr},
        {R"(<aim_controller name="k"/>)", nullptr},
        {R"(<diary_button name="k"/>)", nullptr},
        {R"(<inventory name="k"><object name="text"/></inventory>)",
         [](cGameLocation& room, cGame& game, cSoundResource*, bool) {
             const cInventoryStrip& strip = game.panel()->strip();
             const auto* place = dynamic_cast<const cInventory*>(room.findChild(std::string("k")));
             ASSERT_NE(place, nullptr);
             EXPECT_EQ(std::count(strip.pool().begin(), strip.pool().end(), place), 1) << "a place of the strip";
         }},
        {R"(<mg03b_level name="k"/>)", nullptr},
        {R"(<mg03b_boat name="k"/>)", nullptr},
        {R"(<mg03b_checkpoint name="k"/>)", nullptr},
        {R"(<mg03b_hazard name="k"/>)", nullptr},
        {R"(<mg03b_shelf name="k"/>)", nullptr},
        {R"(<mg03b_whirlpool name="k"/>)", nullptr},
        {R"(<mg03b_shark name="k"/>)", nullptr},
        {R"(<mg03b_octopus name="k"/>)", nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(enterHall());
    int rooms = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.xml);
        const std::string place = "loc_kind_" + std::to_string(rooms++);
        m_scenes.add(place, std::string(R"(<s><object name="background"/>)") + kind.xml + R"(<held name="gate"/></s>)");
        travel(place);
        frame();  // its loader starts
        // Once the build has gone past the object (the loader waits at the gate), the main thread
        // touches each of those things, before anything of its own orders it after the build.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (LoaderGate::instance().arrivalsSeenUnordered() < rooms) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // What they hold does not matter here, only that the main thread reads and writes them now.
        [[maybe_unused]] const size_t places = m_game->panel()->strip().pool().size();
        [[maybe_unused]] const bool sounding = cSnd::instance()->soundChannel().isPlaying(creak.get());
        [[maybe_unused]] const cRotation* knob = cRotation::grabbed();
        cDirectGraphics::setViewport(cDirectGraphics::currentViewport());
        cGameScene::instance()->resetCamera();
        LoaderGate::instance().release();
        ASSERT_TRUE(framesUntil([&] { return currentIsShown(place.c_str()); }));
        cGameLocation* room = m_game->currentLocation();
        ASSERT_NE(room->findChild(std::string("k")), nullptr) << "the factory builds the kind";
        if (kind.joined) kind.joined(*room, *m_game, creak.get(), audible);
        // The sound waits for the next room's own start.
        cSnd::instance()->soundChannel().destroyAll();
    }
}

// The main menu's loader: the holder has no window while frames run, and one shown afterwards.
TEST_F(LoadingFramesTest, TheMainMenuArrivesWhileFramesRun) {
    m_scenes.add("main_menu", R"(<s><object name="title"/><held name="gate"/><object name="buttons"/></s>)");
    cWindowHolder& menu = m_game->holder(cGame::kMainMenu);
    menu.open();
    ASSERT_TRUE(framesUntil([] { return LoaderGate::instance().arrivals() == 1; }));
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(menu.window(), nullptr) << "frame " << i;
    }
    LoaderGate::instance().release();
    ASSERT_TRUE(framesUntil([&menu] { return menu.window() && menu.window()->isVisible(); }));
    EXPECT_NE(menu.window()->findChild(std::string("buttons")), nullptr) << "built whole";
}

// What the main thread may do while the main menu is built: begin new games, as a room's script
// may on the way to the menu, or change the profile. The builder works on its new window alone, so
// neither meets it; under the thread checker a builder that read the game state races with both.
TEST_F(LoadingFramesTest, TheMainMenuBuildsBesideNewGamesAndProfileChanges) {
    m_scenes.add("main_menu", R"(<s><object name="title"/><object name="buttons"/></s>)");
    // Held once the profile window is built: the menu's own set-up follows at once.
    m_scenes.add("window_profile", R"(<s><object name="list" marker="profile"/><held name="gate"/></s>)");
    ASSERT_TRUE(cProfileManager::instance()->createProfile(u"Bea"));
    struct Case {
        const char* meanwhile;
        void (*act)(cGame& game, int step);
    } cases[] = {
        {"new games",
         [](cGame& game, int) {
             cGameState::current()->restartRequested = true;
             game.startNewGame();
         }},
        {"profile changes",
         [](cGame&, int step) { cProfileManager::instance()->selectProfile(step % 2 ? u"Ann" : u"Bea"); }},
    };
    cWindowHolder& menu = m_game->holder(cGame::kMainMenu);
    int arrivals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        for (int round = 0; round < 8; ++round) {
            menu.open();
            ++arrivals;
            ASSERT_TRUE(framesUntil([arrivals] { return LoaderGate::instance().arrivals() == arrivals; }));
            LoaderGate::instance().release();
            // As fast as the main thread can, until the menu is handed over.
            int steps = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!menu.window()) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round;
                c.act(*m_game, steps++);
                frame();
            }
            EXPECT_GT(steps, 0);
            EXPECT_NE(menu.window()->findChild(std::string("buttons")), nullptr) << "built whole";
            menu.window()->close();
            ASSERT_TRUE(framesUntil([&menu] { return menu.window() == nullptr; }));
        }
    }
}

// The comics: the window (built by a loader of its own) and then its page, held midway, while
// frames run; no click is needed for the page to come in.
TEST_F(LoadingFramesTest, TheComicsPageArrivesWhileFramesRun) {
    m_scenes.add("page_a", R"(<s><object name="look"/><held name="gate"/><object name="text"/></s>)");
    m_game->setGameInProgress(true);
    state->comicsPages = {"page_a"};
    cWindowHolder& holder = m_game->holder(cGame::kComics);
    ASSERT_TRUE(framesUntil([] { return LoaderGate::instance().arrivals() == 1; }));
    auto* comics = dynamic_cast<cComicsWindow*>(holder.window());
    ASSERT_NE(comics, nullptr) << "the window came first";
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(comics->page(), nullptr) << "frame " << i;
    }
    LoaderGate::instance().release();
    ASSERT_TRUE(framesUntil([comics] { return comics->page() && comics->page()->isVisible(); }));
    EXPECT_EQ(comics->page()->name(), NameId("page_a"));
    EXPECT_NE(comics->page()->findChild(std::string("text")), nullptr) << "built whole";
}

}  // namespace
