// The location: first visit against revisit, the order of its script events, clicks on release on
// the nearest object, carried objects, forced clicks, timers and delays on a fixed step, callback
// kinds, the wrong-click key and line, close-ups, a missing location, exit markers and the aim
// controller; with the game panel: inventory uses, the held name, the pointer over the panel,
// blocking windows, fades, the sparkle and the freeze box.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/cScriptResource.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/Random.h"
#include "game/cAimController.h"
#include "game/cExitMarkers.h"
#include "game/cFoundWindow.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cTextFrame.h"
#include "game/cGamePanel.h"
#include "game/cInventory.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cCollisionShape.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/GameTestKit.h"
#include "support/GlTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"
#include "support/SoundTestKit.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A room whose clickable objects sit side by side; "far" and "near" overlap at x = 0, the nearer
// (smaller z) listed second.
const char* const kRoomScene = R"(<s>
    <object name="background"/>
    <object name="far" local="1 0 0 0 1 0 0 0 1 0 0 10" cursor="cur_left"/>
    <object name="near" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
    <object name="key" local="1 0 0 0 1 0 0 0 1 100 0 5"/>
    <object name="door" local="1 0 0 0 1 0 0 0 1 200 0 5" cursor="cur_up"/>
    <object name="lamp" local="1 0 0 0 1 0 0 0 1 300 0 5"/>
</s>)";

const char* const kRoomScript = R"(
function note(h, key, text) loc_set_var(h, key, loc_get_var(h, key) .. text .. ",") end
function onLoadLocation(h)
  note(h, "events", "load")
  loc_enable(h, true, "far", "near", "key", "door", "lamp")
  loc_show(h, false, "door")
  loc_set_callback(h, "on_click", "on_click")
  loc_set_callback(h, "on_inventory", "on_inventory")
end
function onRunLocation(h) note(h, "events", "run") end
function onStopLocation(h) note(h, "events", "stop") end
function on_click(h, name)
  note(h, "clicked", name)
  if name == "key" then loc_attach_cursor(h, "key") end
end
function on_inventory(h, name, item) note(h, "used", item .. ">" .. name) return false end
function onReleaseCursor(h, name) note(h, "released", name) end
function on_tick(h, name) note(h, "ticks", name) end
function on_timeout(h)
  note(h, "timeouts", "t")
  if loc_get_var(h, "again") == "" then loc_set_var(h, "again", "1") loc_set_delay(h, 0.5) loc_set_callback(h, "on_timeout", "on_timeout") end
end
function start_timers(h)
  loc_timer_add(h, "beat", "on_tick", 1500, true)
  loc_set_delay(h, 1.0)
  loc_set_callback(h, "on_timeout", "on_timeout")
end
function set_kinds(h)
  for _, kind in ipairs({"on_click", "on_inventory", "on_exit", "on_timeout", "on_ispy_end", "on_mouse_up", "on_freeze", "on_bogus"}) do
    loc_set_callback(h, kind, "f_" .. kind)
  end
end
function start_wind(h) loc_play_snd(h, "loc_test_wind", true) end
function stop_wind(h) loc_stop_snd(h, "loc_test_wind") end
function open_close_up(h) loc_set_var(h, "close_up", tostring(loc_sub_loc(h, "loc_closeup"))) end
function restart_self(h) game_restart_loc("loc_room") end
function loop_open_self(h) loc_timer_add(h, "again", "open_self", 0, true) end
function open_self(h) loc_sub_loc(h, "loc_room") end
)";

// A shelf of hidden objects in two groups ("cup" twice, "pen" once), a box whose children become
// clickable through loc_add_parent, and an object with a property to read.
const char* const kShelfScene = R"(<s>
    <object name="background"/>
    <object name="shelf">
        <object name="cup_a" ispy="1"/>
        <object name="cup_b" ispy="2"/>
        <object name="pen" ispy="5"/>
    </object>
    <object name="box"><object name="coin"/></object>
    <object name="sign" words="hello"/>
    <object name="back" marker="back"/>
</s>)";

const char* const kShelfScript = R"(
function onLoadLocation(h) end
function report(h, text) loc_set_var(h, "log", loc_get_var(h, "log") .. text .. ";") end
function called(h) report(h, "called") end
function on_seq(h, anim) report(h, "seq[" .. anim .. "]") end
function exercise(h)
  loc_call(h, "called")
  report(h, "sign=" .. loc_get_obj_var(h, "sign", "words") .. "," .. loc_get_obj_var(h, "sign", "nothing"))
  local missing = loc_get_obj_var(h, "nowhere", "words")
  report(h, "missing=" .. tostring(missing))
  loc_add_parent(h, "box", "box", "nowhere")
  loc_exit_lock(h, true)
  loc_show_special(h, true, "shelf")
  loc_ispy_generate(h, 1)
  loc_show(h, false, "shelf\\cup_a")
  loc_restart_ispy(h)
  loc_timer_add(h, "t", "called", 100)
  report(h, "second add " .. loc_timer_add(h, "t", "called", 100))
  loc_timer_stop(h, "t")
  loc_timer_stop(h, "t")
  report(h, "exists " .. loc_timer_exists(h, "t") .. " enabled " .. loc_timer_enabled(h, "t"))
  report(h, "progress " .. loc_progress_anim(h, "none"))
  loc_anim_sequence(h, "on_seq", "a", "b")
  loc_anim_sequence_abort(h)
  loc_force_check(h)
  loc_game(h, "no_such_game")
  loc_close_all(h)
  loc_close(h)
  report(h, "visible " .. loc_is_visible(h) .. " " .. loc_is_visible(h, "sign", "nowhere"))
  loc_show(999, true, "sign")
end
)";

// Each inventory use does what the hall's "mode" variable says: "refuse" returns false, "open"
// opens a close-up (which keeps the held item), anything else returns nothing.
const char* const kHallScript = R"(
function onLoadLocation(h)
  loc_enable(h, true, "far", "near", "key", "door", "lamp")
  loc_set_callback(h, "on_click", "on_click")
  loc_set_callback(h, "on_inventory", "on_inventory")
end
function on_click(h, name)
  loc_set_var(h, "clicked", loc_get_var(h, "clicked") .. name .. ",")
  if name == "key" then loc_attach_cursor(h, "key") end
end
function on_inventory(h, name, item)
  loc_set_var(h, "used", loc_get_var(h, "used") .. item .. ">" .. name .. ",")
  local mode = loc_get_var(h, "mode")
  if mode == "refuse" then return false end
  if mode == "open" then loc_sub_loc(h, "loc_closeup") end
end
function item_changed(h) loc_set_var(h, "changes", loc_get_var(h, "changes") .. "x") end
)";

class LocationTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "\n");
        write("game_pack/scripts/loc_room.lua", kRoomScript);
        write("game_pack/scripts/loc_closeup.lua", "function onLoadLocation(h) loc_set_var(h, 'built', 'yes') end\n");
        write("game_pack/scripts/loc_shelf.lua", kShelfScript);
        write("game_pack/scripts/loc_hall.lua", kHallScript);
        // The wrong-click lines the dialogs hold: one for a pair, and two of their own.
        write("game_pack/dialogues.xml", R"(<d><g name="wrong_click">
            <d name="coin_lamp"><l name="hero" text="Not on the lamp."/></d>
            <d name="wrong_0"><l name="hero" text="No."/></d><d name="wrong_1"><l name="hero" text="Never."/></d>
            </g></d>)");
        write("game_pack/scripts/loc_frost.lua", "function onLoadLocation(h) loc_set_callback(h, 'on_freeze', 'frozen') end\n"
                                                 "function frozen(h, on) loc_set_var(h, 'frozen', loc_get_var(h, 'frozen') .. on) end\n");
        write("game_pack/scripts/loc_range.lua", R"(
function onLoadLocation(h) loc_enable(h, true, "low", "high", "gun") loc_set_callback(h, "on_inventory", "hit") end
function hit(h, target, aim) loc_set_var(h, "hit", target .. "/" .. aim) end
)");
        windowtest::registerAnimatedType();
        m_scenes.add("loc_room", kRoomScene);
        m_scenes.add("loc_closeup", R"(<s><object name="background"/><object name="latch"/></s>)");
        m_scenes.add("loc_shelf", kShelfScene);
        m_scenes.add("loc_frost", R"(<s>
            <object name="background"/>
            <window_test_anim name="clock"><animation name="tick" speed="1"/></window_test_anim>
            <window_test_anim name="hero" marker="unfreezed"><animation name="walk" speed="1"/></window_test_anim>
            <window_test_anim name="ice" marker="freeze_scene">
                <animation name="freeze_appear" speed="0.5"/><animation name="freeze_disappear" speed="0.5"/>
            </window_test_anim>
        </s>)");
        m_scenes.add("kp_dark", R"(<s><object name="dark"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
        cGameLocation::resetWrongClickCounts();
    }

    // A main location built as the loader builds it, run, and settled in its shown state.
    cGameLocation* enter(const char* name) {
        auto* location = new cGameLocation(NameId(name), nullptr);
        cGameScene::instance()->queueAttach(location, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        location->run();
        for (cGameObject* child : location->children())
            child->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        location->refresh(true, true);
        location->update(0.0f);
        return location;
    }
    std::string var(const char* location, const char* key) { return state->variables[NameId(location)][key]; }

    // The pointer straight down onto (x, y), and the left button pressed or released there.
    static void pointAt(float x, float y) {
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{x, y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
    }
    static void button(Uint8 which, bool down) {
        inputtest::sendButton(which, down);
        cWin32Input::instance()->update(0.0f);
    }
    static void idleInput() { cWin32Input::instance()->update(0.0f); }
    // A full click at (x, y): press (one input pass), release (another).
    static void click(cGameLocation* location, float x, float y) {
        pointAt(x, y);
        button(SDL_BUTTON_LEFT, true);
        location->handleInput();
        button(SDL_BUTTON_LEFT, false);
        location->handleInput();
        idleInput();
    }
    // The close-up's background given a small box round its origin (it has none: nothing would be
    // inside it), and a press at (x, y) outside it, through the close-up's input pass.
    static void pressBesideBackground(cGameLocation* closeUp, float x, float y) {
        closeUp->findChild(std::string("background"))->transform().collision().setLocalBox(
            cBox({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
        closeUp->refresh(true, true);
        pointAt(x, y);
        button(SDL_BUTTON_LEFT, true);
        closeUp->handleInput();
        button(SDL_BUTTON_LEFT, false);
    }
};

TEST_F(LocationTest, LoadRunsOnTheMainThreadBeforeRunAndARevisitRestoresInsteadOfLoading) {
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    EXPECT_TRUE(room->loadPending()) << "a main location leaves its set-up for the hand-over";
    EXPECT_EQ(var("loc_room", "events"), "");
    room->run();
    EXPECT_EQ(var("loc_room", "events"), "load,run,");
    EXPECT_FALSE(room->isObjectVisible("door"));
    EXPECT_TRUE(room->isObjectEnabled("lamp"));
    room->findObject("lamp")->setEnabled(false);  // a change made during the visit
    delete room;

    cGameLocation* again = enter("loc_room");
    EXPECT_FALSE(again->loadPending());
    EXPECT_EQ(var("loc_room", "events"), "load,run,run,") << "no second onLoadLocation";
    EXPECT_FALSE(again->isObjectVisible("door"));
    EXPECT_FALSE(again->isObjectEnabled("lamp")) << "the revisit takes the stored state back";
    EXPECT_TRUE(again->isObjectEnabled("key"));
}

// A first visit cut short before the room ran (the player left for the menu while it loaded, or a
// handler of its arrival did): nothing of the half-made visit is kept, whether or not the states
// were stored or the profile saved meanwhile, so the next visit is a first visit with its set-up.
TEST_F(LocationTest, AVisitDroppedBeforeItRunsLeavesTheNextVisitAFirstOne) {
    enum class Before { kNothing, kStoreStates, kSave };
    for (Before before : {Before::kNothing, Before::kStoreStates, Before::kSave}) {
        SCOPED_TRACE(static_cast<int>(before));
        state->locationStates.erase(NameId("loc_room"));
        state->variables.erase(NameId("loc_room"));
        auto* dropped = new cGameLocation(NameId("loc_room"), nullptr);
        ASSERT_TRUE(dropped->loadPending());
        if (before == Before::kStoreStates) dropped->storeStates();
        if (before == Before::kSave) {
            ASSERT_TRUE(state->save());
        }
        delete dropped;
        EXPECT_TRUE(state->locationState(NameId("loc_room"))->objectStates.empty()) << "no snapshot without the set-up";

        cGameLocation* again = enter("loc_room");
        EXPECT_EQ(var("loc_room", "events"), "load,run,") << "the next visit sets the room up";
        EXPECT_FALSE(again->isObjectVisible("door"));
        click(again, 300.0f, 0.0f);
        EXPECT_EQ(var("loc_room", "clicked"), "lamp,") << "and the room answers clicks";
        cGameScene::instance()->update(0.0f);
        delete again;
    }
}

// A room first built only for its set-up (a script edited one of its objects before any visit) is
// still new on the travel map until the player really goes there.
TEST_F(LocationTest, TheFirstRealVisitTakesTheMapsNewMarkOffEvenAfterASetUpAlone) {
    state->newMapPlaces = {"loc_room", "loc_shelf"};
    m_game->ensureLocationState("loc_room")->setObjectVisible(ObjectPath("lamp"), false);
    EXPECT_EQ(state->newMapPlaces, (std::vector<std::string>{"loc_room", "loc_shelf"})) << "a set-up is no visit";
    cGameLocation* room = enter("loc_room");
    EXPECT_FALSE(room->isObjectVisible("lamp")) << "the edit holds";
    EXPECT_EQ(var("loc_room", "events"), "load,run,");
    EXPECT_EQ(state->newMapPlaces, std::vector<std::string>{"loc_shelf"});
}

// A room script that resets its own puzzle: the room plays on with what it had, nothing is freed
// under it, and the next visit is a first visit again.
TEST_F(LocationTest, RestartingTheOpenLocationKeepsItsVisitAndMakesTheNextVisitAFirstOne) {
    cGameLocation* room = enter("loc_room");
    room->callScript("start_timers");
    room->callScript("restart_self");
    EXPECT_EQ(state->locationStates.count(NameId("loc_room")), 0u) << "its record is gone from the game state";
    ASSERT_NE(room->savedState(), nullptr);
    room->update(0.5f);
    room->update(0.5f);
    EXPECT_EQ(var("loc_room", "timeouts"), "t,") << "its delay still counts";
    click(room, 300.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "clicked"), "lamp,") << "its callbacks still answer";
    room->showObject(true, "door");
    room->storeStates();
    EXPECT_EQ(state->locationStates.count(NameId("loc_room")), 0u) << "its stores stay its own";
    cGameScene::instance()->update(0.0f);  // attached, so that it leaves the tree as it goes
    delete room;
    EXPECT_EQ(state->locationStates.count(NameId("loc_room")), 0u);

    cGameLocation* again = enter("loc_room");
    EXPECT_EQ(var("loc_room", "events"), "load,run,load,run,") << "the next visit loads afresh";
    EXPECT_FALSE(again->isObjectVisible("door")) << "from the scene and its set-up, not the old visit";
}

// The slot written while a location is open (a location left, F5) holds the location's objects as
// they are now, with the variables and the inventory of the same moment.
TEST_F(LocationTest, ASaveStoresTheOpenLocationsObjectsFirst) {
    cGameLocation* room = enter("loc_room");
    room->showObject(false, "key");  // the player took the key
    ASSERT_TRUE(state->save());
    GameStateMembers saved;
    ASSERT_TRUE(readBackSlot(saved));
    room->showObject(true, "key");
    room->refresh(true, true);
    ASSERT_NE(saved.locationStates.find(NameId("loc_room")), nullptr);
    ASSERT_TRUE(saved.locationStates.find(NameId("loc_room"))->restoreObjects(room));
    EXPECT_FALSE(room->isObjectVisible("key")) << "the slot holds the key as taken";
}

TEST_F(LocationTest, AClickFiresOnReleaseOnTheNearestObjectAndShowsItsCursor) {
    cGameLocation* room = enter("loc_room");
    pointAt(0.0f, 0.0f);
    button(SDL_BUTTON_LEFT, true);
    room->handleInput();
    EXPECT_EQ(var("loc_room", "clicked"), "") << "nothing on the press";
    EXPECT_EQ(room->hoveredObject(), room->findObject("near")) << "the smaller z wins";
    button(SDL_BUTTON_LEFT, false);
    room->handleInput();
    EXPECT_EQ(var("loc_room", "clicked"), "near,");
    idleInput();

    // With "near" hidden the one behind it is hovered, and its own cursor is the hover cursor.
    room->showObject(false, "near");
    room->refresh(true, true);
    pointAt(0.0f, 0.0f);
    room->handleInput();
    EXPECT_EQ(room->hoveredObject(), room->findObject("far"));
    click(room, 500.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "clicked"), "near,") << "empty space clicks nothing";
}

TEST_F(LocationTest, NoClickBeforeTheFirstUpdate) {
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    room->run();
    room->update(0.0f);  // showing -> shown; the input hold ends at the end of this update
    auto* held = new cGameLocation(NameId("loc_room"), nullptr);
    delete room;
    held->run();
    for (cGameObject* child : held->children())
        child->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
    held->refresh(true, true);
    held->setState(cSceneWindow::kShown);
    click(held, 0.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "clicked"), "") << "input is held until the first update";
    held->update(0.0f);
    click(held, 0.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "clicked"), "near,");
    delete held;  // never attached to the scene, so no one else deletes it
}

TEST_F(LocationTest, ACarriedObjectIsTheHeldItemAndIsDroppedAfterTheUse) {
    cGameLocation* room = enter("loc_room");
    click(room, 100.0f, 0.0f);
    ASSERT_EQ(room->carriedObject(), room->findObject("key"));
    EXPECT_EQ(room->heldName(), "key");

    click(room, 300.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "used"), "key>lamp,") << "the carried object is used on the lamp";
    EXPECT_EQ(var("loc_room", "released"), "key,");
    EXPECT_EQ(room->carriedObject(), nullptr);
    EXPECT_TRUE(state->dialogQueue.empty()) << "a carried location object never gives the wrong-click line";

    // The right button drops it at once.
    click(room, 100.0f, 0.0f);
    ASSERT_NE(room->carriedObject(), nullptr);
    button(SDL_BUTTON_RIGHT, true);
    room->handleInput();
    EXPECT_EQ(room->carriedObject(), nullptr);
    EXPECT_EQ(var("loc_room", "released"), "key,key,");
}

TEST_F(LocationTest, AForcedClickRepeatsTheLastObjectButNeverADeletedOne) {
    cGameLocation* room = enter("loc_room");
    click(room, 300.0f, 0.0f);
    ASSERT_EQ(room->lastClickedObject(), room->findObject("lamp"));
    button(SDL_BUTTON_LEFT, true);
    room->setForcedClick(true);
    pointAt(500.0f, 0.0f);  // the pointer is elsewhere: the forced click does not look
    room->handleInput();
    EXPECT_EQ(var("loc_room", "clicked"), "lamp,lamp,");
    button(SDL_BUTTON_LEFT, false);
    idleInput();

    room->setForcedClick(true);
    delete room->findObject("lamp");
    room->handleInput();
    EXPECT_FALSE(room->forcedClick());
    EXPECT_EQ(var("loc_room", "clicked"), "lamp,lamp,") << "the deleted lamp is not clicked";
}

TEST_F(LocationTest, TheEndOfALocationClosesTheTooltipThatDescribesOneOfItsObjects) {
    m_scenes.add("text_frame", R"(<s><object name="left" marker="*"><frame name="frame" marker="*"/></object></s>)");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    room->run();
    auto* tooltip = new cTextFrame(NameId("text_frame"), &cGameScene::instance()->root());
    tooltip->show();
    tooltip->showText(u"A lamp", room->findObject("lamp"), 10.0f);
    ASSERT_EQ(tooltip->hoverTarget(), room->findObject("lamp"));
    delete room;
    EXPECT_EQ(tooltip->hoverTarget(), nullptr) << "no pointer to the deleted lamp is kept";
    EXPECT_TRUE(tooltip->state() == cSceneWindow::kHiding || tooltip->state() == cSceneWindow::kHidden);
}

TEST_F(LocationTest, TimersAndTheDelayFireOnAFixedStep) {
    cGameLocation* room = enter("loc_room");
    room->callScript("start_timers");
    ASSERT_FLOAT_EQ(room->savedState()->delay, 1.0f);
    ASSERT_TRUE(room->savedState()->timers.contains("beat"));
    for (int frame = 1; frame <= 8; ++frame) {
        room->update(0.5f);
        SCOPED_TRACE(frame);
        switch (frame) {
        case 1:
            EXPECT_EQ(var("loc_room", "timeouts"), "");
            break;
        case 2:  // 1.0 s: the delay has run out exactly; it sets itself again for 0.5 s
            EXPECT_EQ(var("loc_room", "timeouts"), "t,");
            break;
        case 3:  // 1.5 s: the looping timer fires; the second delay too
            EXPECT_EQ(var("loc_room", "ticks"), "beat,");
            EXPECT_EQ(var("loc_room", "timeouts"), "t,t,");
            break;
        case 6:  // 3.0 s: the timer's second beat
            EXPECT_EQ(var("loc_room", "ticks"), "beat,beat,");
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(var("loc_room", "timeouts"), "t,t,") << "on_timeout fires once per setting";
    EXPECT_TRUE(room->savedState()->onTimeout.empty());
}

// A room whose script arms a timer or a callback with a function that runs out of its time ("spin"),
// one that fails at once ("fail") or one that runs out of its time once while the room's "slow"
// variable says so ("slow"), beside a timer of its own that counts its beats. The delay's callback
// and the one-shot timer's ("timer_once") are one-shots that arm themselves again. Arming an
// existing timer switches it on.
const char* const kRunawayScript = R"(
function count(h, key) loc_set_var(h, key, (tonumber(loc_get_var(h, key)) or 0) + 1) end
function onLoadLocation(h)
  loc_enable(h, true, "far", "near", "key", "door", "lamp")
  loc_timer_add(h, "beat", "on_beat", 100, true)
end
function arm(h, kind, how)
  if kind ~= "timer" and kind ~= "timer_once" then loc_set_callback(h, kind, how)
  elseif loc_timer_exists(h, "runaway") == 1 then loc_timer_enable(h, "runaway", true)
  else loc_timer_add(h, "runaway", how, 100, kind == "timer") end
  if kind == "on_timeout" then loc_set_delay(h, 0.1) end
end
function on_beat(h) count(h, "beats") end
function spin(h) count(h, "calls") while true do end end
function fail(h) count(h, "calls") error("refused") end
function spin_again(h) loc_set_delay(h, 0.1) loc_set_callback(h, "on_timeout", "spin_again") spin(h) end
function fail_again(h) loc_set_delay(h, 0.1) loc_set_callback(h, "on_timeout", "fail_again") fail(h) end
function spin_once(h) loc_timer_add(h, "runaway", "spin_once", 100, false) spin(h) end
function fail_once(h) loc_timer_add(h, "runaway", "fail_once", 100, false) fail(h) end
function slow(h)
  count(h, "calls")
  if loc_get_var(h, "slow") ~= "" then loc_set_var(h, "slow", "") while true do end end
end
function slow_again(h) loc_set_delay(h, 0.1) loc_set_callback(h, "on_timeout", "slow_again") slow(h) end
function slow_once(h) loc_timer_add(h, "runaway", "slow_once", 100, false) slow(h) end
)";

struct RunawayCase {
    const char* room;
    const char* kind;      // "timer", "timer_once", or the callback's kind
    const char* function;  // starts with "spin" when it runs out of its time
    bool stops;
    // The function that runs out of its time only while the room's "slow" variable is set.
    const char* slowOnce() const {
        const std::string k = kind;
        return k == "on_timeout" ? "slow_again" : k == "timer_once" ? "slow_once" : "slow";
    }
    bool isTimer() const { return std::string(kind).rfind("timer", 0) == 0; }
};
const RunawayCase kRunawayCases[] = {
    {"loc_run_timer", "timer", "spin", true},
    {"loc_run_once", "timer_once", "spin_once", true},
    {"loc_run_click", "on_click", "spin", true},
    {"loc_run_freeze", "on_freeze", "spin", true},
    {"loc_run_delay", "on_timeout", "spin_again", true},
    {"loc_fail_timer", "timer", "fail", false},
    {"loc_fail_once", "timer_once", "fail_once", false},
    {"loc_fail_click", "on_click", "fail", false},
    {"loc_fail_freeze", "on_freeze", "fail", false},
    {"loc_fail_delay", "on_timeout", "fail_again", false},
};

class RunawayLocationTest : public LocationTest {
protected:
    void SetUp() override {
        // The game finds the scripts its folder holds when it starts.
        std::filesystem::create_directories(m_temp.path / "game_pack/scripts");
        for (const RunawayCase& c : kRunawayCases)
            std::ofstream(m_temp.path / "game_pack/scripts" / (std::string(c.room) + ".lua")) << kRunawayScript;
        LocationTest::SetUp();
        for (const RunawayCase& c : kRunawayCases) m_scenes.add(c.room, kRoomScene);
        cScriptState::setLimits({cScriptState::kDefaultLimits.memoryBytes, 0.25});
    }
    void TearDown() override {
        cScriptState::setLimits(cScriptState::kDefaultLimits);
        LocationTest::TearDown();
    }

    // The room's script registers function as kind ("timer", "timer_once": the timer "runaway").
    static void arm(cGameLocation* room, const std::string& kind, const std::string& function) {
        ASSERT_NE(room->script(), nullptr);
        cScriptState* script = room->script()->getState();
        ASSERT_NE(script, nullptr);
        script->queueIntArg(room->handle());
        script->queueStringArg(kind);
        script->queueStringArg(function);
        script->call("arm");
        script->clearStack();
    }
    // The function the room's record holds for kind; for the timer, only while it is enabled.
    static std::string registered(const cGameLocation* room, const std::string& kind) {
        cLocationState& saved = *room->savedState();
        if (kind.rfind("timer", 0) == 0) {
            const TimerRecord* record = saved.timers.find("runaway");
            return record && record->enabled ? record->function : std::string("(none or disabled)");
        }
        return kind == "on_click" ? saved.onClick : kind == "on_freeze" ? saved.onFreeze : saved.onTimeout;
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// A registered function that ran out of its time would run out again at every tick or click and
// hold each frame for the whole limit: after its first stop it is switched off, with one line, and
// the rest of the room goes on. One that fails at once is only logged, and called again next time.
TEST_F(RunawayLocationTest, ATimerOrCallbackThatRunsOutOfItsTimeIsSwitchedOffAndTheRoomGoesOn) {
    constexpr int kFrames = 6;
    for (const RunawayCase& c : kRunawayCases) {
        SCOPED_TRACE(c.room);
        LogCapture log;
        cGameLocation* room = enter(c.room);
        const std::string kind = c.kind;
        arm(room, kind, c.function);

        for (int frame = 1; frame <= kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            if (kind == "on_click") click(room, 0.0f, 0.0f);
            if (kind == "on_freeze") room->setFrozen(frame % 2 == 1);
            room->update(0.15f);  // each 100 ms timer, and the 0.1 s delay, fire once a frame
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (frame > 1 || !c.stops) {
                EXPECT_LT(took.count(), 0.1) << "frame " << frame;
            }
        }
        EXPECT_EQ(var(c.room, "calls"), std::to_string(c.stops ? 1 : kFrames));
        EXPECT_EQ(var(c.room, "beats"), std::to_string(kFrames)) << "the room's other timer goes on";
        EXPECT_EQ(log.count("switched off"), c.stops ? 1u : 0u);
        const std::string registration = c.isTimer() ? "timer 'runaway'" : "callback '" + kind + "'";
        for (const std::string& entry : log.entries) {
            if (entry.find("switched off") == std::string::npos) continue;
            for (const std::string& named :
                 {std::string("'") + c.room + "'", registration, std::string("'") + c.function + "'"})
                EXPECT_NE(entry.find(named), std::string::npos) << entry << " names " << named;
        }
        EXPECT_EQ(registered(room, kind), c.function) << "the room's record keeps the registration";
    }
}

// The stop may come of a stall (the game suspended, the machine swapping) rather than of the
// function: the switch-off holds for the visit only. The room's record, and so the save, keep the
// registration as the script made it, and the sample's rooms register in "onLoadLocation", which a
// revisit or a continued game does not run again. A registration the script makes again after the
// stop is called again at once.
TEST_F(RunawayLocationTest, ASwitchOffLastsTheVisitOnlyAndNeitherTheNextVisitNorAContinuedGameKeepsIt) {
    constexpr int kFrames = 4;
    auto frames = [](cGameLocation* room, const std::string& kind) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (kind == "on_click") click(room, 0.0f, 0.0f);
            if (kind == "on_freeze") room->setFrozen(frame % 2 == 1);
            room->update(0.15f);  // the 100 ms timer, and the 0.1 s delay, come due once a frame
        }
    };
    // As the game leaves a room for another: the room saves the profile, stops and is deleted.
    auto leave = [](cGameLocation* room) {
        room->leave();
        room->stop();
        ASSERT_TRUE(room->flags() & cGameObject::kDeleteMe);
        cGameScene::instance()->update(0.0f);
    };
    for (const RunawayCase& c : kRunawayCases) {
        if (!c.stops) continue;
        const std::string kind = c.kind;
        const std::string function = c.slowOnce();
        SCOPED_TRACE(c.room);
        auto calls = [&] { return std::atoi(var(c.room, "calls").c_str()); };

        // The first visit: the first call is slow, and is the only one.
        LogCapture log;
        state->variables[NameId(c.room)]["slow"] = "yes";
        cGameLocation* room = enter(c.room);
        arm(room, kind, function);
        frames(room, kind);
        EXPECT_EQ(calls(), 1);
        EXPECT_EQ(log.count("switched off"), 1u);
        EXPECT_EQ(registered(room, kind), function) << "the record keeps the registration";
        ASSERT_TRUE(state->save());
        const std::string slot = state->slotPath();
        const std::string saved = readBytes(slot);
        leave(room);

        // The next visit calls it again at every turn.
        room = enter(c.room);
        frames(room, kind);
        EXPECT_EQ(calls(), 1 + kFrames) << "called again on the next visit";
        // Slow once more, and switched off; the script registers it again: it gets what it asked for.
        state->variables[NameId(c.room)]["slow"] = "yes";
        frames(room, kind);
        EXPECT_EQ(calls(), 2 + kFrames) << "switched off again, for this visit";
        arm(room, kind, function);
        frames(room, kind);
        EXPECT_EQ(calls(), 2 + 2 * kFrames) << "registered again during the visit";
        leave(room);

        // A continued game from the slot written during the first visit: the room calls it again.
        cProfileManager* profiles = cProfileManager::instance();
        if (profiles->profiles().count(u"Bob")) {
            profiles->selectProfile(u"Bob");
        } else {
            ASSERT_TRUE(profiles->createProfile(u"Bob"));  // Ann's state is saved and let go
        }
        std::ofstream(slot, std::ios::binary) << saved;
        profiles->selectProfile(u"Ann");
        state = cGameState::current();
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->name(), u"Ann");
        ASSERT_EQ(calls(), 1) << "the slot of the first visit";
        room = enter(c.room);
        const int arrived = calls();  // a timer read from a slot comes due at once
        frames(room, kind);
        EXPECT_EQ(calls(), arrived + kFrames) << "called again in the continued game";
        leave(room);
    }
}

TEST_F(LocationTest, EachCallbackKindSetsItsOwnFieldAndOtherKindsNothing) {
    cGameLocation* room = enter("loc_room");
    const cLocationState before = *room->savedState();
    room->callScript("set_kinds");
    const cLocationState& s = *room->savedState();
    const std::pair<const std::string*, const char*> fields[] = {
        {&s.onClick, "f_on_click"},     {&s.onInventory, "f_on_inventory"}, {&s.onExit, "f_on_exit"},
        {&s.onTimeout, "f_on_timeout"}, {&s.onIspyEnd, "f_on_ispy_end"},    {&s.onMouseUp, "f_on_mouse_up"},
        {&s.onFreeze, "f_on_freeze"}};
    for (const auto& [field, expected] : fields) EXPECT_EQ(*field, expected);
    EXPECT_EQ(s.hiddenObjectClick, before.hiddenObjectClick);
    EXPECT_EQ(s.sequenceCallback, before.sequenceCallback);
}

TEST_F(LocationTest, TheWrongClickKeyPrefersThePairTextElseARandomWrongLine) {
    auto text = [](const char* key) {
        return cTextRecord{NameId("default"), NameId("tooltips"), NameId(key), u"x"};
    };
    cGameLocation::resetWrongClickCounts();
    EXPECT_EQ(cGameLocation::wrongClickKey("rope", "door"), "wrong_0") << "no wrong_ texts at all";
    cTextManager::instance()->addTable({text("rope_well"), text("wrong_0"), text("wrong_1"), text("wrong_2")});
    EXPECT_EQ(cGameLocation::wrongClickKey("rope", "well"), "rope_well");
    // The count was 0 before: it is counted again now, and then kept for the run.
    randomSeed(7);
    bool seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        const std::string key = cGameLocation::wrongClickKey("rope", "door");
        ASSERT_EQ(key.rfind("wrong_", 0), 0u);
        const int n = std::stoi(key.substr(6));
        ASSERT_TRUE(n >= 0 && n < 3) << key;
        seen[n] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    cTextManager::instance()->addTable({text("wrong_3")});
    for (int i = 0; i < 60; ++i) EXPECT_NE(cGameLocation::wrongClickKey("rope", "door"), "wrong_3");
}

TEST_F(LocationTest, ACloseUpFadesInOverItsParentWithTheDarkBackdropAndClosesOnAPressOutside) {
    cGameLocation* room = enter("loc_room");
    room->callScript("open_close_up");
    cGameLocation* closeUp = room->subLocation();
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(var("loc_room", "close_up"), std::to_string(closeUp->handle())) << "loc_sub_loc returns the handle";
    EXPECT_EQ(var("loc_closeup", "built"), "yes") << "a close-up loads on the main thread at once";
    EXPECT_EQ(closeUp->sortKey(), room->sortKey() + 1);
    ASSERT_NE(closeUp->findChild(std::string("dark")), nullptr);
    EXPECT_FALSE(closeUp->findChild(std::string("dark"))->isEnabled());
    EXPECT_FLOAT_EQ(closeUp->fadeAlpha(), 0.0f);
    // Each step shows the colour of the time passed before it.
    closeUp->update(0.25f);
    EXPECT_FLOAT_EQ(closeUp->fadeAlpha(), 0.0f);
    EXPECT_EQ(closeUp->state(), cSceneWindow::kShowing);
    closeUp->update(0.25f);
    EXPECT_FLOAT_EQ(closeUp->fadeAlpha(), 0.5f);
    EXPECT_EQ(closeUp->state(), cSceneWindow::kShown) << "0.5 s after it opened";

    // The parent answers no input while the close-up is open.
    click(room, 0.0f, 0.0f);
    EXPECT_EQ(var("loc_room", "clicked"), "");

    // A press outside the close-up's background closes it.
    pressBesideBackground(closeUp, 50.0f, 50.0f);
    EXPECT_EQ(closeUp->state(), cSceneWindow::kHiding);
    EXPECT_TRUE(room->savedState()->pendingSubLocation.empty());
}

// The room's snapshot, written by the save while a close-up is open, leaves the close-up out: the
// close-up keeps its own.
TEST_F(LocationTest, ASaveWithACloseUpOpenKeepsTheCloseUpOutOfItsParentsSnapshot) {
    cGameLocation* room = enter("loc_room");
    room->callScript("open_close_up");
    ASSERT_NE(room->subLocation(), nullptr);
    room->storeStates();  // as on the way to the main menu
    ASSERT_TRUE(state->save());
    ObjectStateTables tables;
    cByteReader in(state->locationState(NameId("loc_room"))->objectStates);
    ASSERT_TRUE(tables.decode(in));
    for (const ObjectRecord& record : tables.records) {
        const std::string& name = tables.names[size_t(record.name)];
        EXPECT_NE(name, "loc_closeup");
        EXPECT_NE(name, "latch");
    }
    EXPECT_FALSE(state->locationState(NameId("loc_closeup"))->objectStates.empty()) << "the close-up's own record";
}

// A close-up of a place already open in the chain (the room itself, a room the close-up lies in, or
// the close-up still being opened) is refused with a line naming the place and the script that
// asked, and the game plays on. Opened, the copy would share the open place's record, its timers
// among them: a room whose looped timer opens the room as its own close-up would open copies of
// itself within one frame until the stack ran out, and a close-up whose set-up opens it over the
// room would nest copies until the script's nesting limit.
TEST_F(LocationTest, ACloseUpOfAPlaceOpenInTheChainIsRefusedAndTheGamePlaysOn) {
    write("game_pack/scripts/loc_closeup.lua", R"(
function onLoadLocation(h)
  loc_set_var(h, 'built', loc_get_var(h, 'built') .. 'x')
  if game_get_var('test', 'reopen') == 'yes' then loc_sub_loc(game_get_location(), 'loc_closeup') end
end
function open_self(h) loc_set_var(h, 'opened', tostring(loc_sub_loc(h, 'loc_closeup'))) end
function open_room(h) loc_set_var(h, 'opened', tostring(loc_sub_loc(h, 'loc_room'))) end
)");
    struct Case {
        const char* how;
        const char* refused;  // the place refused
        const char* asker;    // the script that asked
        bool fromSetUp = false;
    };
    const Case cases[] = {
        {"the room's looped timer opens the room", "loc_room", "loc_room"},
        {"the close-up opens itself", "loc_closeup", "loc_closeup"},
        {"the close-up opens the room it lies in", "loc_room", "loc_closeup"},
        {"the close-up's set-up opens it over the room", "loc_closeup", "loc_closeup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LogCapture log;
        cGameLocation* room = enter("loc_room");
        cGameLocation* closeUp = nullptr;
        if (std::string(c.asker) == "loc_room") {
            room->callScript("loop_open_self");
        } else if (c.fromSetUp) {
            state->variables[NameId("test")]["reopen"] = "yes";
            room->callScript("open_close_up");
            closeUp = room->subLocation();
            ASSERT_NE(closeUp, nullptr);
            EXPECT_EQ(room->savedState()->pendingSubLocation, "loc_closeup") << "the open close-up stays recorded";
        } else {
            room->callScript("open_close_up");
            closeUp = room->subLocation();
            ASSERT_NE(closeUp, nullptr);
            closeUp->callScript(std::string(c.refused) == "loc_room" ? "open_room" : "open_self");
            EXPECT_EQ(var("loc_closeup", "opened"), "0") << "loc_sub_loc gives no handle";
        }
        for (int i = 0; i < 5; ++i) room->update(0.05f);
        EXPECT_EQ(room->subLocation(), closeUp) << "nothing opened over what was open";
        if (closeUp) {
            EXPECT_EQ(closeUp->subLocation(), nullptr);
            EXPECT_EQ(var("loc_closeup", "built"), "x") << "the close-up was built once";
        }
        const std::string line =
            "close-up '" + std::string(c.refused) + "' refused, asked by script '" + std::string(c.asker) + "'";
        EXPECT_TRUE(log.contains(line)) << "no line: " << line;
        // The game plays on: the close-up closes as ever, and the room answers a click.
        if (closeUp) {
            closeUp->stop();
            for (int i = 0; i < 3; ++i) room->update(0.25f);
            ASSERT_EQ(room->subLocation(), nullptr) << "the close-up never closed";
        }
        click(room, 0.0f, 0.0f);
        EXPECT_NE(var("loc_room", "clicked"), "") << "the room no longer answers";
        room->stop();
        cGameScene::instance()->update(0.0f);  // attached, and gone with its close-ups as it stopped
        state->variables.clear();
        state->locationStates.clear();
    }
}

TEST_F(LocationTest, AMissingLocationIsLoggedAndTheGameGoesBackToTheMainMenuWithItsProgress) {
    LogCapture log;
    state->bonusFound = 5;
    state->currentLocationName = "loc_nowhere";
    auto* nowhere = new cGameLocation(NameId("loc_nowhere"), nullptr);
    EXPECT_TRUE(log.contains("Location: loc_nowhere not found"));
    EXPECT_TRUE(state->currentLocationName.empty()) << "the name is not tried again";
    cGameScene::instance()->queueAttach(nowhere, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    nowhere->run();
    EXPECT_TRUE(log.contains("back to the main menu"));
    EXPECT_EQ(m_game->currentLocation(), nullptr);
    EXPECT_TRUE(nowhere->flags() & cGameObject::kDeleteMe);
    EXPECT_EQ(state->bonusFound, 5);
}

TEST_F(LocationTest, TheOtherBindingsActOnTheLocationOfTheirHandle) {
    LogCapture log;
    state->difficulty = 1;  // showing specially hides the children
    cGameLocation* shelf = enter("loc_shelf");
    shelf->callScript("exercise");
    EXPECT_EQ(var("loc_shelf", "log"),
              "called;sign=hello,;missing=nil;second add 0;exists 0 enabled 0;progress 10;seq[];visible 1 0;");
    // The timer refusals are errors (level 2).
    auto error = [&log](const char* text) {
        for (const std::string& entry : log.entries)
            if (entry.find(text) != std::string::npos) return entry.find("Error!") != std::string::npos;
        return false;
    };
    EXPECT_TRUE(error("Failed to create 't'. Current timers : 1 [max : 16]."));
    EXPECT_TRUE(error("Can not find timer 't'."));
    EXPECT_TRUE(log.contains("Location not found.")) << "loc_show with an unknown handle says so";
    // loc_add_parent: the box's children are candidates, disabled until a script enables them; the
    // path is kept once.
    EXPECT_EQ(state->interactionRoots[NameId("loc_shelf")], std::vector<std::string>{"box"});
    EXPECT_EQ(shelf->interactionRoots().back(), shelf->findObject("box"));
    EXPECT_FALSE(shelf->isObjectEnabled("box\\coin"));
    EXPECT_TRUE(shelf->savedState()->exitLock);
    EXPECT_FALSE(shelf->findByMarker(std::string("back"))->isEnabled()) << "the exit lock disables the back button";
    // The hidden-object draw never takes the largest-numbered group while another is left.
    const std::vector<std::string>& drawn = state->hiddenObjectScenes["loc_shelf"].itemPaths;
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn.size() == 1 && (drawn[0] == "shelf\\cup_a" || drawn[0] == "shelf\\cup_b"));
    EXPECT_TRUE(shelf->isObjectVisible("shelf\\cup_a")) << "loc_restart_ispy shows the hidden objects again";
    // The main location is current: loc_close leaves it open.
    EXPECT_EQ(shelf->state(), cSceneWindow::kShown);
}

TEST_F(LocationTest, RandomAmbientSoundsStartEveryTenSecondsAndLoopedOnesKeepAList) {
    ASSERT_TRUE(g_dummyAudio);
    const std::string wav = soundtest::toneWav(22050, 0.2);
    std::vector<std::unique_ptr<cSoundResource>> sounds;
    for (const char* name : {"loc_test_drip", "loc_test_wind"})
        sounds.emplace_back(new cSoundResource(NameId(name), new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end()))));
    cGameLocation* room = enter("loc_room");
    cLocationState& saved = *room->savedState();
    saved.ambientSounds = {"loc_test_drip"};
    cSndChannel& channel = cSnd::instance()->soundChannel();
    room->update(0.01f);  // the countdown starts at 0: the first one plays at once
    EXPECT_TRUE(channel.isPlaying(sounds[0].get()));
    EXPECT_FLOAT_EQ(saved.ambientCountdown, 10.0f);
    room->update(5.0f);
    EXPECT_FLOAT_EQ(saved.ambientCountdown, 10.0f) << "no countdown while one plays";

    // Looped sounds: start adds, a second start keeps one entry, stop removes.
    room->callScript("start_wind");
    room->callScript("start_wind");
    EXPECT_EQ(saved.playingSounds, std::vector<std::string>{"loc_test_wind"});
    room->callScript("stop_wind");
    EXPECT_TRUE(saved.playingSounds.empty());
    cGameScene::instance()->update(0.0f);  // attaches the room: it may be deleted from here on
    delete room;                           // it holds the ambient sound, which goes with this test
    channel.destroyAll();
}

TEST_F(LocationTest, FreezingStopsAllButTheUnfrozenObjectAndTellsTheScript) {
    cGameLocation* frost = enter("loc_frost");
    auto* clock = dynamic_cast<windowtest::cAnimatedObject*>(frost->findChild(std::string("clock")));
    auto* hero = dynamic_cast<windowtest::cAnimatedObject*>(frost->findChild(std::string("hero")));
    ASSERT_TRUE(clock && hero);
    ASSERT_EQ(frost->freezeScene(), frost->findChild(std::string("ice")));
    EXPECT_FALSE(frost->freezeScene()->isVisible()) << "a location starts unfrozen";
    clock->animations().play(NameId("tick"));
    hero->animations().play(NameId("walk"));

    frost->setFrozen(true);
    frost->setFrozen(true);  // no change: no second call
    EXPECT_TRUE(frost->freezeScene()->isVisible());
    frost->update(0.5f);
    EXPECT_TRUE(clock->animations().isPlaying(NameId("tick"))) << "the clock stands still";
    EXPECT_FLOAT_EQ(clock->controller.time(), 0.0f);
    EXPECT_FLOAT_EQ(hero->controller.time(), 0.5f) << "the unfrozen object moves on";

    frost->setFrozen(false);
    EXPECT_EQ(var("loc_frost", "frozen"), "10") << "on_freeze gets the flag as 1 and 0";
    frost->update(0.25f);
    EXPECT_TRUE(frost->freezeScene()->isVisible()) << "while freeze_disappear plays";
    frost->update(0.5f);
    frost->update(0.0f);
    EXPECT_FALSE(frost->freezeScene()->isVisible());
}

// The found-items window opened over the frozen current location still comes up: the location
// steps it with the frame's time, not the frozen zero.
TEST_F(LocationTest, AFoundItemsWindowOverTheFrozenLocationStillComesUp) {
    m_scenes.add("window_found", R"(<s>
        <window_test_anim name="glow"><animation name="appear" speed="0.5"/></window_test_anim></s>)");
    cGameLocation* frost = enter("loc_frost");
    frost->setFrozen(true);
    auto* found = new cFoundWindow(NameId("item_found"), frost);
    found->show();
    ASSERT_EQ(found->state(), cSceneWindow::kShowing);
    for (int frame = 0; frame < 4; ++frame) frost->update(0.25f);
    EXPECT_EQ(found->state(), cSceneWindow::kShown);
}

TEST_F(LocationTest, ExitMarkersShowEveryTenSecondsForTwoAndOnlyOverUsableExits) {
    bool (*previous)() = cGameLocation::hasMouseCursor;
    cGameLocation::hasMouseCursor = [] { return false; };
    m_scenes.add("cursors", R"(<s><object name="cur_left"/><object name="cur_up"/></s>)");
    auto* room = new cGameLocation(NameId("loc_room"), nullptr);
    cGameLocation::hasMouseCursor = previous;
    room->run();
    auto* exits = dynamic_cast<cExitsShow*>(room->findChild(std::string("exits_show")));
    ASSERT_NE(exits, nullptr);
    // "far" (cur_left) and "door" (cur_up) are exits; "cursor" or no property is none.
    ASSERT_EQ(exits->markers().size(), 2u);
    EXPECT_EQ(exits->markers()[0].first, room->findObject("far"));
    EXPECT_EQ(exits->markers()[1].first, room->findObject("door"));
    room->refresh(true, true);

    exits->update(9.0f);
    EXPECT_FALSE(exits->showing());
    button(SDL_BUTTON_LEFT, true);
    exits->watchPress();  // a press while hidden restarts the wait
    button(SDL_BUTTON_LEFT, false);
    EXPECT_FLOAT_EQ(exits->timer(), 10.0f);
    exits->update(10.5f);
    room->refresh(true, true);
    EXPECT_TRUE(exits->showing());
    EXPECT_TRUE(exits->markers()[0].second->isVisible());
    EXPECT_FALSE(exits->markers()[1].second->isVisible()) << "the hidden door gets no marker";
    button(SDL_BUTTON_LEFT, true);
    exits->watchPress();  // a press during the display cuts it to the fade-out
    button(SDL_BUTTON_LEFT, false);
    EXPECT_FLOAT_EQ(exits->timer(), 0.5f);
    delete room;
}

TEST_F(LocationTest, TheAimControllerShootsTheHighestTargetUnderTheCrosshairInsideTheArea) {
    m_scenes.add("loc_range", R"(<s>
        <object name="background"/>
        <object name="area" marker="shooting_area"/>
        <object name="low" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
        <object name="high" local="1 0 0 0 1 0 0 0 1 0 0 9"/>
        <aim_controller name="gun" aim="cross" shooting_area="shooting_area" anim_shoot="shoot"
                        anim_reload="reload" aim_loops=" sway , drift">
            <object name="crosshair" marker="cross" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
        </aim_controller>
    </s>)");
    cGameLocation* range = enter("loc_range");
    auto* gun = dynamic_cast<cAimController*>(range->findChild(std::string("gun")));
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->aimLoops(), (std::vector<NameId>{NameId("sway"), NameId("drift")}));
    range->refresh(true, true);
    gun->onLoaded();
    gun->update(0.0f);
    ASSERT_EQ(gun->phase(), cAimController::kAiming);
    range->findChild(std::string("area"))->transform().collision().setLocalBox(
        cBox({-50.0f, -50.0f, -1.0f}, {50.0f, 50.0f, 1.0f}));
    range->refresh(true, true);

    pointAt(500.0f, 500.0f);  // outside the area: nothing
    button(SDL_BUTTON_LEFT, true);
    EXPECT_FALSE(gun->handleInput());
    button(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(var("loc_range", "hit"), "");

    pointAt(20.0f, 20.0f);  // inside; the shot goes from the crosshair at (0, 0)
    button(SDL_BUTTON_LEFT, true);
    EXPECT_FALSE(gun->handleInput()) << "the shot never consumes the input";
    button(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(var("loc_range", "hit"), "high/crosshair") << "the greater z wins";
    EXPECT_EQ(gun->phase(), cAimController::kShooting);
}


// ---- The location with the game panel ----

class LocationPanelTest : public LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        m_scenes.add("loc_hall", kRoomScene);
        registerInventoryType(*cGameScene::instance());
        // The strip's one place sits at x 600, the menu and note buttons at 700 and 800; all far
        // from the hall's objects.
        m_scenes.add("games_panel", R"(<s>
            <object name="inv_panel">
              <clip_rect name="clip_rect" local="1 0 0  0 1 0  0 0 1  650 0 0"/>
              <inventory name="place_1" local="1 0 0  0 1 0  0 0 1  600 0 0">
                <text name="text"/><object name="selection"/></inventory>
            </object>
            <object name="menu" marker="menu" local="1 0 0  0 1 0  0 0 1  700 0 0"/>
            <object name="note" marker="note" local="1 0 0  0 1 0  0 0 1  800 0 0"/>
            <hint_actor name="hint" marker="hint_region" local="1 0 0  0 1 0  0 0 1  900 0 0"/>
            <button_check name="freeze" marker="freeze"/>
            </s>)");
        state->panelShown = true;
        state->difficulty = 0;
        state->inventory = {{"coin", 2}};
        m_panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
        ASSERT_TRUE(m_panel->invPanel() && m_panel->clipRect() && m_panel->menuButton() && m_panel->noteButton() &&
                    m_panel->findByMarker(std::string("hint_region")));
        for (cGameObject* object : {m_panel->invPanel()->findChild(std::string("place_1")), m_panel->menuButton(),
                                    m_panel->noteButton(), m_panel->clipRect(),
                                    m_panel->findByMarker(std::string("hint_region"))})
            object->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        m_panel->show();
        m_panel->update(0.0f);
        m_panel->refresh(true, true);
        ASSERT_EQ(m_panel->strip().items().size(), 1u);
    }
    void holdCoin() {
        m_panel->strip().select(m_panel->strip().find("coin"));
        ASSERT_EQ(m_panel->strip().heldName(), "coin");
    }
    cGamePanel* m_panel = nullptr;
};

TEST_F(LocationPanelTest, AnInventoryUseGivesTheWrongLineOnlyWhenUnansweredAndReturnsTheItemUnlessKept) {
    struct Case {
        const char* mode;
        bool wrongLine;
        bool stillHeld;
    };
    const Case cases[] = {
        {"", true, false},         // "on_inventory" returned nothing: refused
        {"refuse", false, false},  // returned false: the script answered itself
        {"open", false, true},     // opened a close-up: the click lock keeps the item on the pointer
    };
    cGameLocation* hall = enter("loc_hall");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (cGameLocation* open = hall->subLocation()) {
            delete open;
            hall->update(0.0f);
        }
        state->dialogQueue.clear();
        state->variables[NameId("loc_hall")]["mode"] = c.mode;
        holdCoin();
        click(hall, 300.0f, 0.0f);
        EXPECT_EQ(var("loc_hall", "used").substr(var("loc_hall", "used").size() - 10), "coin>lamp,");
        EXPECT_EQ(state->dialogQueue.size(), c.wrongLine ? 1u : 0u);
        EXPECT_EQ(m_panel->strip().held() != nullptr, c.stillHeld);
        EXPECT_EQ(m_panel->strip().heldName(), c.stillHeld ? "coin" : "");
        ASSERT_EQ(state->inventory.size(), 1u);
        EXPECT_EQ(state->inventory[0].count, 2) << "the item goes back, not away";
    }
}

TEST_F(LocationPanelTest, TheWrongLineIsTheTooltipPairWhenTheDialogsHoldItElseOneOfTheirOwn) {
    auto text = [](const char* key) {
        return cTextRecord{NameId("default"), NameId("tooltips"), NameId(key), u"x"};
    };
    cGameLocation::resetWrongClickCounts();
    cTextManager::instance()->addTable({text("coin_lamp"), text("coin_near"), text("wrong_0"), text("wrong_1"),
                                        text("wrong_2"), text("wrong_3")});
    cGameLocation* hall = enter("loc_hall");
    holdCoin();
    click(hall, 300.0f, 0.0f);
    ASSERT_EQ(state->dialogQueue.size(), 1u);
    EXPECT_EQ(state->dialogQueue.back(), StringPair("wrong_click", "coin_lamp"));

    // "coin_near" has a tooltip but no dialog, and the tooltips' wrong_2 and wrong_3 neither: the
    // line is one of the dialogs' own two.
    randomSeed(11);
    bool seen[2] = {};
    for (int i = 0; i < 40; ++i) {
        state->dialogQueue.clear();
        holdCoin();
        click(hall, 0.0f, 0.0f);
        ASSERT_EQ(state->dialogQueue.size(), 1u);
        const std::string key = state->dialogQueue.back().second;
        ASSERT_TRUE(key == "wrong_0" || key == "wrong_1") << key;
        seen[key == "wrong_1"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    cGameLocation::resetWrongClickCounts();
}

TEST_F(LocationPanelTest, ACarriedObjectIsThePanelsHeldNameAndAnItemTakenFromTheStripDropsIt) {
    cGameLocation* hall = enter("loc_hall");
    click(hall, 100.0f, 0.0f);
    ASSERT_EQ(hall->carriedObject(), hall->findObject("key"));
    EXPECT_EQ(m_panel->strip().heldName(), "key");
    EXPECT_EQ(hall->heldName(), "key");

    state->gameEvents["on_change_item"] = "loc_hall.item_changed";
    holdCoin();
    EXPECT_EQ(hall->carriedObject(), nullptr) << "the pointer holds one thing at a time";
    EXPECT_EQ(hall->heldName(), "coin");
    EXPECT_EQ(var("loc_hall", "changes"), "x") << "a change of the held item fires its one-shot event";
    m_panel->strip().select(nullptr);
    EXPECT_EQ(hall->heldName(), "");
    EXPECT_EQ(var("loc_hall", "changes"), "x") << "once, until the script sets it again";

    // A carried object used on the lamp gives no wrong line and leaves nothing held.
    click(hall, 100.0f, 0.0f);
    click(hall, 300.0f, 0.0f);
    EXPECT_EQ(var("loc_hall", "used"), "key>lamp,");
    EXPECT_TRUE(state->dialogQueue.empty());
    EXPECT_EQ(hall->carriedObject(), nullptr);
    EXPECT_EQ(m_panel->strip().heldName(), "");
}

TEST_F(LocationPanelTest, ThePointerOverThePanelClicksNothingInTheLocation) {
    cGameLocation* hall = enter("loc_hall");
    hall->findObject("lamp")->transform().setLocalMatrix(cMatrix().makeTranslation({600.0f, 0.0f, 5.0f}));
    hall->refresh(true, true);
    // The clip rectangle, the strip's place (under the lamp), the menu and the note button.
    for (float x : {650.0f, 600.0f, 700.0f, 800.0f}) {
        SCOPED_TRACE(x);
        click(hall, x, 0.0f);
        EXPECT_EQ(hall->hoveredObject(), nullptr);
        EXPECT_EQ(m_panel->cursorName(), "cursor");
    }
    EXPECT_EQ(var("loc_hall", "clicked"), "");
    click(hall, 200.0f, 0.0f);
    EXPECT_EQ(var("loc_hall", "clicked"), "door,") << "elsewhere the location clicks";
    EXPECT_EQ(m_panel->cursorName(), "cur_up") << "the location's cursor goes through the panel";
}

// The clip rectangle, the menu and note buttons and the hint button hold the pointer anywhere
// within their bounds, even where their own shape is not: here each shape covers only the lower
// left half of its box, and the pointer is at the upper right, over the lamp.
TEST_F(LocationPanelTest, ThePanelsButtonsHoldThePointerWithinTheirBoundsAndTheHintButtonToo) {
    static const float kLowerLeft[9] = {-10, -10, 0, 10, -10, 0, -10, 10, 0};
    static cCollisionMesh mesh;
    mesh.bounds = cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f});
    mesh.kind = cCollisionMesh::kTriangleList;
    mesh.positions = kLowerLeft;
    mesh.vertexCount = 3;
    cGameLocation* hall = enter("loc_hall");
    cGameObject* lamp = hall->findObject("lamp");
    for (cGameObject* object : {m_panel->clipRect(), m_panel->menuButton(), m_panel->noteButton(),
                                m_panel->findByMarker(std::string("hint_region"))}) {
        SCOPED_TRACE(object->name().toString());
        object->transform().collision().setCollisionMesh(&mesh);
        const float x = object->transform().world()[3][0] + 8.0f;
        lamp->transform().setLocalMatrix(cMatrix().makeTranslation({x, 8.0f, 5.0f}));
        hall->refresh(true, true);
        click(hall, x, 8.0f);
        EXPECT_EQ(hall->hoveredObject(), nullptr);
    }
    EXPECT_EQ(var("loc_hall", "clicked"), "") << "nothing of the location under the panel is clicked";
}

// What the panel draws over the room is the panel's, but the sparkle it lays over a room's object
// belongs to that object: a press on it clicks the object.
TEST_F(LocationPanelTest, APressOnTheSparkleOverAnObjectClicksTheObject) {
    cGameLocation* hall = enter("loc_hall");
    cGameObject* sparkle = m_panel->sparkleEffect();
    sparkle->transform().collision().setLocalBox(cBox({-30.0f, -30.0f, -1.0f}, {30.0f, 30.0f, 1.0f}));
    m_panel->showSparkle(hall->findObject("lamp")->transform().world());
    m_panel->refresh(true, true);
    pointAt(300.0f, 0.0f);
    ASSERT_TRUE(sparkle->hitTestPointer()) << "the sparkle lies over the lamp";
    click(hall, 300.0f, 0.0f);
    EXPECT_EQ(var("loc_hall", "clicked"), "lamp,");
}

// A panel that does not show takes no press: with it closed, the lamp lying where the clip
// rectangle, the strip's place, the menu, the note or the hint button would be is clicked, and a
// press outside a close-up there closes the close-up.
TEST_F(LocationPanelTest, AClosedPanelTakesNoPressInTheRoomNorBesideACloseUp) {
    m_panel->close();
    m_panel->update(0.0f);
    ASSERT_FALSE(m_panel->isVisible());
    cGameLocation* hall = enter("loc_hall");
    cGameObject* lamp = hall->findObject("lamp");
    for (float x : {650.0f, 600.0f, 700.0f, 800.0f, 900.0f}) {
        SCOPED_TRACE(x);
        lamp->transform().setLocalMatrix(cMatrix().makeTranslation({x, 0.0f, 5.0f}));
        hall->refresh(true, true);
        click(hall, x, 0.0f);
        EXPECT_EQ(hall->hoveredObject(), lamp);
    }
    EXPECT_EQ(var("loc_hall", "clicked"), "lamp,lamp,lamp,lamp,lamp,");

    delete hall;
    cGameLocation* room = enter("loc_room");
    room->callScript("open_close_up");
    cGameLocation* closeUp = room->subLocation();
    ASSERT_NE(closeUp, nullptr);
    closeUp->update(0.25f);
    closeUp->update(0.25f);
    ASSERT_EQ(closeUp->state(), cSceneWindow::kShown);
    pressBesideBackground(closeUp, 600.0f, 0.0f);
    EXPECT_EQ(closeUp->state(), cSceneWindow::kHiding) << "the press where the strip's place would be closes it";
}

TEST_F(LocationPanelTest, WhileAFoundItemsWindowIsOpenTheLocationTakesNoClick) {
    m_scenes.add("window_found", R"(<s><object name="back" marker="back"/></s>)");
    cGameLocation* hall = enter("loc_hall");
    auto* found = new cFoundWindow(NameId("item_found"), &cGameScene::instance()->root());
    pointAt(300.0f, 0.0f);
    button(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(hall->handleInput());
    button(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(hall->handleInput()) << "the window's input is swallowed";
    idleInput();
    EXPECT_EQ(var("loc_hall", "clicked"), "");
    delete found;
    click(hall, 300.0f, 0.0f);
    EXPECT_EQ(var("loc_hall", "clicked"), "lamp,");
}

// A carried object follows the pointer inside the device's viewport.
TEST_F(LocationPanelTest, ACarriedObjectStaysInsideTheViewport) {
    VELMOR_NEED_GL();
    const DeviceViewport before = cDirectGraphics::currentViewport();
    cDirectGraphics::setViewport(DeviceViewport{0, 0, 800, 600, 0.0f, 1.0f});
    cGameLocation* hall = enter("loc_hall");
    click(hall, 100.0f, 0.0f);
    ASSERT_EQ(hall->carriedObject(), hall->findObject("key"));
    pointAt(1000.0f, 700.0f);
    hall->handleInput();
    const cMatrix& world = hall->findObject("key")->transform().world();
    EXPECT_FLOAT_EQ(world[3][0], 800.0f);
    EXPECT_FLOAT_EQ(world[3][1], 600.0f);
    pointAt(-200.0f, 20.0f);
    hall->handleInput();
    EXPECT_FLOAT_EQ(hall->findObject("key")->transform().world()[3][0], 0.0f);
    EXPECT_FLOAT_EQ(hall->findObject("key")->transform().world()[3][1], 0.0f);
    cDirectGraphics::setViewport(before);
}

TEST_F(LocationPanelTest, AWindowInFrontOfThePanelStopsTheLocation) {
    cGameLocation* hall = enter("loc_hall");
    hall->callScript("on_click", std::string("none"));
    hall->savedState()->delay = 1.0f;
    cSceneWindow box(NameId("box"), nullptr);
    box.show();
    messageBoxRecords().boxOnScreen = &box;
    hall->update(0.5f);
    pointAt(300.0f, 0.0f);
    button(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(hall->handleInput()) << "the location swallows the input";
    button(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(hall->handleInput());
    messageBoxRecords().boxOnScreen = nullptr;
    EXPECT_FLOAT_EQ(hall->savedState()->delay, 1.0f) << "no time passes for the location";
    EXPECT_EQ(var("loc_hall", "clicked"), "none,");
    idleInput();
}

TEST_F(LocationPanelTest, FadesRunThroughThePanelAndTheLocationFinishesOrDropsItsOwn) {
    cGameLocation* hall = enter("loc_hall");
    cGameObject* lamp = hall->findObject("lamp");
    cGameObject* key = hall->findObject("key");
    hall->fadeObject(true, "lamp");
    EXPECT_TRUE(lamp->isVisible()) << "it fades out";
    EXPECT_FALSE(lamp->isEnabled()) << "but is disabled at once";
    key->setVisible(false);
    hall->fadeObject(false, "key");
    EXPECT_TRUE(key->isVisible());
    EXPECT_FLOAT_EQ(key->transform().localColor().a, 0.0f);
    ASSERT_EQ(m_panel->fades().size(), 2u);
    m_panel->update(0.4f);
    EXPECT_FALSE(lamp->isVisible());
    EXPECT_FLOAT_EQ(key->transform().localColor().a, 1.0f);

    // Stopping finishes the running fades at once; destroying drops them untouched.
    hall->fadeObject(false, "lamp");
    hall->stop();
    EXPECT_TRUE(m_panel->fades().empty());
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_FLOAT_EQ(lamp->transform().localColor().a, 1.0f);
    hall->fadeObject(true, "key");
    // A room stopped is hidden at once and marked to go: the scene's next update destroys it.
    EXPECT_TRUE(hall->flags() & cGameObject::kDeleteMe);
    const i32 handle = hall->handle();
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(m_game->locationByHandle(handle), nullptr);
    EXPECT_TRUE(m_panel->fades().empty());
}

TEST_F(LocationPanelTest, TheSparkleGoesToTheChosenObjectAndRunAndStopSendItAway) {
    cGameLocation* hall = enter("loc_hall");
    m_panel->noteButton()->setEnabled(false);
    hall->update(1.1f);
    const cGameObject* chosen = hall->lastSparkleTarget();
    ASSERT_NE(chosen, nullptr);
    const cMatrix& at = m_panel->sparkleEffect()->transform().world();
    EXPECT_FLOAT_EQ(at[3][0], chosen->transform().world()[3][0]);
    EXPECT_FLOAT_EQ(at[3][1], chosen->transform().world()[3][1]);
    EXPECT_FLOAT_EQ(at[0][0], 1.0f) << "only the object's position is taken";
    hall->stop();
    EXPECT_TRUE(m_panel->noteButton()->isEnabled()) << "stop enables the note";
}

TEST_F(LocationPanelTest, TheFreezeBoxTogglesTheCurrentLocationAndAChangeOfLocationUnticksIt) {
    cGameLocation* hall = enter("loc_hall");
    ASSERT_EQ(m_game->currentLocation(), hall);
    cGameObject* box = m_panel->findChild(std::string("freeze"));
    box->fireEvent(NameId("on_check"));
    EXPECT_TRUE(hall->isFrozen());
    box->fireEvent(NameId("on_check"));
    EXPECT_FALSE(hall->isFrozen());

    // The loader's thread sets the current location; the box is unticked on the main thread.
    bool checked = false;
    box->properties().find("check")->setBool(true);
    std::thread([this, hall] { m_game->setCurrentLocation(hall); }).join();
    box->properties().find("check")->getBool(checked);
    EXPECT_TRUE(checked) << "not touched from the other thread";
    m_game->untickFreezeIfAsked();
    box->properties().find("check")->getBool(checked);
    EXPECT_FALSE(checked);
}

}  // namespace
