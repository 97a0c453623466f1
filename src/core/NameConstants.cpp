// Start-up initialization: interns every module's name constants in their fixed order, builds the
// text constants and identity matrices, registers the crash handler's exit step and installs it.
#include "core/NameConstants.h"

#include <cstdlib>

#include "core/cCrashHandler.h"

// Everything in this file is built by the first initializers of the program (priority 101, before
// every initializer without a priority), in the order of definition below. Because ids are handed
// out in order of first interning and nothing interns earlier, the texts below receive the ids
// 1, 2, 3, ... in the order of their first appearance. The text constants are destroyed after every
// later global (and after the singleton registry's managers), in the reverse order of their
// construction.
#define VELMOR_STARTUP [[gnu::init_priority(101)]]

namespace {

// Runs one start-up step at its place in the order of definition.
struct StartupStep {
    // Calls the step at once and stores nothing, so the object exists only for the side effect of
    // its construction. A class is needed because init_priority can be attached only to
    // namespace-scope objects of class type, not to a bare function call. The step therefore runs
    // exactly where its StartupStep object is defined among the constants.
    explicit StartupStep(void (*step)()) { step(); }
};

// Registered before anything else, so the crash handler is restored last at exit.
void registerCrashHandlerExit() { std::atexit(&crashHandlerExit); }

// Gives the call the shape StartupStep takes, a function without arguments that returns nothing.
void installCrashHandlerStep() { installCrashHandler(); }

// A plain integer with a constant initializer is set before any constructor runs, so no later
// initializer puts it back to 0 after recordFixedNameCount has written it. Until that step runs it
// reads 0.
u32 g_fixedNameCount = 0;

// Takes a snapshot of the registry's size. It is right only when run after the last fixed name and
// before any other code interns a name, which is why its StartupStep object closes the table.
void recordFixedNameCount() { g_fixedNameCount = cNameRegistry::instance()->count(); }

}  // namespace

// Exit handlers and destructors of static objects run in reverse order of registration and
// construction. Being first here, crashHandlerExit runs after the std::string constants below have
// been destroyed, so it must not read anything from the texts namespaces.
VELMOR_STARTUP static const StartupStep g_crashHandlerExit(&registerCrashHandlerExit);

namespace names::achievements_screen {
// First interned text, so it gets id 1, and the rest of this block gets 2 to 7. A namespace-scope
// const is local to its source file by default; the extern declarations in the header are what
// make these definitions visible to other files, so a new constant needs both.
VELMOR_STARTUP const NameId kUnknown("?");
VELMOR_STARTUP const NameId kAchivements("achivements");
VELMOR_STARTUP const NameId kImage("image");
VELMOR_STARTUP const NameId kShadow("shadow");
VELMOR_STARTUP const NameId kGlow("glow");
VELMOR_STARTUP const NameId kStatistics("statistics");
VELMOR_STARTUP const NameId kIcons("icons");
}  // namespace names::achievements_screen

namespace names::achievement_popup {
// A text that is already interned gives back its existing id and uses up no new one. Here "?" is 1
// again, "achivements" 2, "image" 3 and "shadow" 4; only "caption" is new and becomes 8.
VELMOR_STARTUP const NameId kUnknown("?");
VELMOR_STARTUP const NameId kAchivements("achivements");
VELMOR_STARTUP const NameId kCaption("caption");
VELMOR_STARTUP const NameId kImage("image");
VELMOR_STARTUP const NameId kShadow("shadow");
}  // namespace names::achievement_popup

namespace names::diary_button {
// The numbering goes on from the last new text, not from the number of constants: twelve constants
// stand above, but they hold eight distinct texts, so "shake" is 9.
VELMOR_STARTUP const NameId kShake("shake");
VELMOR_STARTUP const NameId kUnshake("unshake");
VELMOR_STARTUP const NameId kMouseOver("mouse_over");
VELMOR_STARTUP const NameId kNormal("normal");
}  // namespace names::diary_button

namespace names::fader {
VELMOR_STARTUP const NameId kBlack("black");
VELMOR_STARTUP const NameId kStandby("standby");
VELMOR_STARTUP const NameId kFadeout("fadeout");
}  // namespace names::fader

namespace texts {
// The std::string constants are not interned and take no id, so adding or moving one leaves the
// name ids alone: "fadeout" above is 15 and "cursor" below is 16.
VELMOR_STARTUP const std::string kApplicationId("Velmor_survey");
VELMOR_STARTUP const std::string kCompanyId("zorvi-games");
}  // namespace texts

namespace names::location_cursor {
VELMOR_STARTUP const NameId kCursor("cursor");
VELMOR_STARTUP const NameId kCursors("cursors");
VELMOR_STARTUP const NameId kExit("exit");
}  // namespace names::location_cursor

namespace texts {
// Plain strings again, so the count stands still across these eight: "exit" is 18 and "current" is
// 19.
VELMOR_STARTUP const std::string kCurLeft("cur_left");
VELMOR_STARTUP const std::string kCurUp("cur_up");
VELMOR_STARTUP const std::string kCurDown("cur_down");
VELMOR_STARTUP const std::string kCurRight("cur_right");
VELMOR_STARTUP const std::string kCurLeftUp("cur_left_up");
VELMOR_STARTUP const std::string kCurLeftDown("cur_left_down");
VELMOR_STARTUP const std::string kCurRightUp("cur_right_up");
VELMOR_STARTUP const std::string kCurRightDown("cur_right_down");
}  // namespace texts

namespace names::travel_map {
// Inserting a new text here would raise the id of each text first seen further down by one. A new
// name that must not disturb the present ids belongs after the last entry of the table, but still
// before g_fixedNamesDone.
VELMOR_STARTUP const NameId kCurrent("current");
VELMOR_STARTUP const NameId kNew("new");
VELMOR_STARTUP const NameId kShow("show");
VELMOR_STARTUP const NameId kEnabled("enabled");
VELMOR_STARTUP const NameId kDisabled("disabled");
VELMOR_STARTUP const NameId kActivate("activate");
VELMOR_STARTUP const NameId kTask("task");
VELMOR_STARTUP const NameId kClose("close");
VELMOR_STARTUP const NameId kHintShow("hint_show");
VELMOR_STARTUP const NameId kZoom("zoom");
VELMOR_STARTUP const NameId kHintGlobalMap("hint_global_map");
}  // namespace names::travel_map

namespace names::game_panel {
VELMOR_STARTUP const NameId kShowMgamePanel("show_mgame_panel");
VELMOR_STARTUP const NameId kShowMgamePanelPart("show_mgame_panel_part");
VELMOR_STARTUP const NameId kShowMgamePanelTitle("show_mgame_panel_title");
VELMOR_STARTUP const NameId kHideMgamePanel("hide_mgame_panel");
VELMOR_STARTUP const NameId kHideMgamePanelPart("hide_mgame_panel_part");
VELMOR_STARTUP const NameId kHideMgamePanelTitle("hide_mgame_panel_title");
VELMOR_STARTUP const NameId kShowIspyPanel("show_ispy_panel");
VELMOR_STARTUP const NameId kHideIspyPanel("hide_ispy_panel");
VELMOR_STARTUP const NameId kShowInvPanel("show_inv_panel");
VELMOR_STARTUP const NameId kHideInvPanel("hide_inv_panel");
// Already interned by the travel map as 24, so both constants compare as the same name. The next
// new text, "deactivate", follows "hide_inv_panel" (39) as 40.
VELMOR_STARTUP const NameId kActivate("activate");
VELMOR_STARTUP const NameId kDeactivate("deactivate");
VELMOR_STARTUP const NameId kGear("gear");
VELMOR_STARTUP const NameId kHintFill("hint_fill");
VELMOR_STARTUP const NameId kSpecial("special");
VELMOR_STARTUP const NameId kInventory("inventory");
VELMOR_STARTUP const NameId kBack("back");
}  // namespace names::game_panel

namespace names::history_window {
VELMOR_STARTUP const NameId kHistory("history");
VELMOR_STARTUP const NameId kHistoryRead("history_read");
VELMOR_STARTUP const NameId kBud("bud");
VELMOR_STARTUP const NameId kHide("hide");
VELMOR_STARTUP const NameId kBlossom("blossom");
}  // namespace names::history_window

namespace names::ispy_search {
VELMOR_STARTUP const NameId kIspy("ispy");
VELMOR_STARTUP const NameId kFound("found");
}  // namespace names::ispy_search

namespace names::ispy_strategy1 {
// Same id as names::ispy_search::kIspy, 51, as in the two strategies after it. Each module has its
// own constant, but the registry holds one entry for the text.
VELMOR_STARTUP const NameId kIspy("ispy");
}  // namespace names::ispy_strategy1

namespace names::ispy_strategy2 {
VELMOR_STARTUP const NameId kIspy("ispy");
}  // namespace names::ispy_strategy2

namespace names::ispy_strategy3 {
VELMOR_STARTUP const NameId kIspy("ispy");
}  // namespace names::ispy_strategy3

namespace names::achievement_popup_copy {
// All five texts are known by now, so this block adds no entry and the ids after it would be the
// same without it.
VELMOR_STARTUP const NameId kUnknown("?");
VELMOR_STARTUP const NameId kAchivements("achivements");
VELMOR_STARTUP const NameId kCaption("caption");
VELMOR_STARTUP const NameId kImage("image");
VELMOR_STARTUP const NameId kShadow("shadow");
}  // namespace names::achievement_popup_copy

namespace names::shuffle {
// Elements of a braced list are initialized from first to last, so the order here fixes the ids as
// well as the indexes. The 24 texts are all new, which makes the id 53 plus the index: "keys" at 0
// is 53 and "candle" at 23 is 76.
VELMOR_STARTUP const NameId kItems[kItemCount] = {
    NameId("keys"),
    NameId("flag"),
    NameId("paper"),
    NameId("choco"),
    NameId("ruler"),
    NameId("fan"),
    NameId("photo"),
    NameId("calc"),
    NameId("clock"),
    NameId("glass"),
    NameId("shell"),
    NameId("scissors"),
    NameId("feather"),
    NameId("leaf_1"),
    NameId("leaf_2"),
    NameId("comb"),
    NameId("candy"),
    NameId("chalk_y"),
    NameId("leaf_3"),
    NameId("chalk_r"),
    NameId("stone"),
    NameId("chalk_g"),
    NameId("frog"),
    NameId("candle"),
};
// Repeats the text of kItems[0], so it has the same id, 53.
VELMOR_STARTUP const NameId kKeys("keys");
}  // namespace names::shuffle

namespace names::boat {
VELMOR_STARTUP const NameId kMg03bLevel("mg03b_level");
VELMOR_STARTUP const NameId kMg03bBoat("mg03b_boat");
VELMOR_STARTUP const NameId kMg03bCheckpoint("mg03b_checkpoint");
VELMOR_STARTUP const NameId kMg03bHazard("mg03b_hazard");
VELMOR_STARTUP const NameId kMg03bShelf("mg03b_shelf");
VELMOR_STARTUP const NameId kMg03bWhirlpool("mg03b_whirlpool");
VELMOR_STARTUP const NameId kMg03bShark("mg03b_shark");
VELMOR_STARTUP const NameId kMg03bOctopus("mg03b_octopus");
VELMOR_STARTUP const NameId kInit("init");
VELMOR_STARTUP const NameId kDisappear("disappear");
VELMOR_STARTUP const NameId kMain("main");
VELMOR_STARTUP const NameId kMove("move");
VELMOR_STARTUP const NameId kDrift("drift");
VELMOR_STARTUP const NameId kVortex("vortex");
VELMOR_STARTUP const NameId kFire("fire");
// Equal to kVortex, both 90: the two cannot be told apart by id, so they must not be used as
// separate cases of one switch or comparison chain. The same holds for kOctopus2 and kOctopus
// (92), and for kInit2 and kInit (85).
VELMOR_STARTUP const NameId kVortex2("vortex");
VELMOR_STARTUP const NameId kOctopus("octopus");
VELMOR_STARTUP const NameId kBuoy("buoy");
VELMOR_STARTUP const NameId kOctopus2("octopus");
VELMOR_STARTUP const NameId kInit2("init");
VELMOR_STARTUP const NameId kIdle("idle");
VELMOR_STARTUP const NameId kRestart("restart");
VELMOR_STARTUP const NameId kStage("stage");
VELMOR_STARTUP const NameId kSpawn("spawn");
VELMOR_STARTUP const NameId kTopDist("top_dist");
VELMOR_STARTUP const NameId kTopVel("top_vel");
VELMOR_STARTUP const NameId kAccel("accel");
VELMOR_STARTUP const NameId kBreaking("breaking");
VELMOR_STARTUP const NameId kAngTopVel("ang_top_vel");
VELMOR_STARTUP const NameId kAngAccel("ang_accel");
}  // namespace names::boat

namespace names::island {
VELMOR_STARTUP const NameId kStrokeOn("stroke_on");
VELMOR_STARTUP const NameId kStrokeOff("stroke_off");
VELMOR_STARTUP const NameId kShip("ship");
VELMOR_STARTUP const NameId kDie("die");
VELMOR_STARTUP const NameId kSmoke("smoke");
VELMOR_STARTUP const NameId kHeartBroken("heart_broken");
VELMOR_STARTUP const NameId kDefeat("defeat");
}  // namespace names::island

namespace names::hook {
VELMOR_STARTUP const NameId kDown("down");
VELMOR_STARTUP const NameId kRodEffect("rod_effect");
VELMOR_STARTUP const NameId kRodEffectSnd("rod_effect_snd");
VELMOR_STARTUP const NameId kDmgEffect("dmg_effect");
}  // namespace names::hook

namespace names::units_links {
VELMOR_STARTUP const NameId kLightOn("light_on");
VELMOR_STARTUP const NameId kLightOff("light_off");
}  // namespace names::units_links

namespace names::maze {
VELMOR_STARTUP const NameId kStart("start");
// Shared with the boat block, id 94, so this block's new ids run from 117 for "start" straight on
// to 118 for "go".
VELMOR_STARTUP const NameId kIdle("idle");
VELMOR_STARTUP const NameId kGo("go");
VELMOR_STARTUP const NameId kGo2("go2");
VELMOR_STARTUP const NameId kDeath("death");
VELMOR_STARTUP const NameId kEnd("end");
VELMOR_STARTUP const NameId kCooldown("cooldown");
VELMOR_STARTUP const NameId kDamageStart("damage_start");
VELMOR_STARTUP const NameId kDamage("damage");
VELMOR_STARTUP const NameId kDamageEnd("damage_end");
VELMOR_STARTUP const NameId kHideUi("hide_ui");
VELMOR_STARTUP const NameId kShowUi("show_ui");
}  // namespace names::maze

namespace names::objective {
VELMOR_STARTUP const NameId kMoveUp("move_up");
VELMOR_STARTUP const NameId kMoveDown("move_down");
VELMOR_STARTUP const NameId kYellowOn("yellow_on");
VELMOR_STARTUP const NameId kYellowOff("yellow_off");
VELMOR_STARTUP const NameId kGreenOn("green_on");
VELMOR_STARTUP const NameId kGreenOff("green_off");
}  // namespace names::objective

namespace names::bridge {
VELMOR_STARTUP const NameId kHintAnim("hint_anim");
}  // namespace names::bridge

namespace texts {
// Callers address these by position, from 0 for "red" to 7 for "gray", so new entries should not
// be put in the middle. kBridgeColourCount in the header must grow with the list: more
// initializers than the array's size do not compile.
VELMOR_STARTUP const std::string kBridgeColours[kBridgeColourCount] = {
    "red",
    "yellow",
    "white",
    "blue",
    "green",
    "brown",
    "orange",
    "gray",
    "",
};
}  // namespace texts

namespace names::hands_head {
// The light names come from the units-and-links block, 115 and 116; only "hand_move" is new, as
// 135.
VELMOR_STARTUP const NameId kLightOn("light_on");
VELMOR_STARTUP const NameId kLightOff("light_off");
VELMOR_STARTUP const NameId kHandMove("hand_move");
}  // namespace names::hands_head

namespace names::aim_controller {
VELMOR_STARTUP const NameId kAimController("aim_controller");
}  // namespace names::aim_controller

namespace names::hint_actor {
VELMOR_STARTUP const NameId kHintIcont("hint_icont");
VELMOR_STARTUP const NameId kHintActor("hint_actor");
VELMOR_STARTUP const NameId kHintAvatar("hint_avatar");
VELMOR_STARTUP const NameId kHintReady("hint_ready");
VELMOR_STARTUP const NameId kHintProgress("hint_progress");
VELMOR_STARTUP const NameId kHintCharge("hint_charge");
VELMOR_STARTUP const NameId kHintUse("hint_use");
VELMOR_STARTUP const NameId kHintDisabled("hint_disabled");
VELMOR_STARTUP const NameId kHintCharging("hint_charging");
VELMOR_STARTUP const NameId kHintEnable("hint_enable");
VELMOR_STARTUP const NameId kSkipEnable("skip_enable");
VELMOR_STARTUP const NameId kMouseLeave("mouse_leave");
// First interned for the diary button, so it is 11 while its neighbours "mouse_leave" and
// "mouse_down" are 148 and 149. Ids within one block are therefore not always consecutive, and a
// range test over a block would miss such names.
VELMOR_STARTUP const NameId kMouseOver("mouse_over");
VELMOR_STARTUP const NameId kMouseDown("mouse_down");
VELMOR_STARTUP const NameId kMouseUp("mouse_up");
VELMOR_STARTUP const NameId kSndActivate("snd_activate");
VELMOR_STARTUP const NameId kSndReady("snd_ready");
VELMOR_STARTUP const NameId kSndDenied("snd_denied");
}  // namespace names::hint_actor

namespace names::game_effects {
VELMOR_STARTUP const NameId kEffIspy("eff_ispy");
VELMOR_STARTUP const NameId kEffFly("eff_fly");
VELMOR_STARTUP const NameId kEffHolder("eff_holder");
VELMOR_STARTUP const NameId kAppear("appear");
VELMOR_STARTUP const NameId kWorking("working");
// Same entry as the boat's "disappear", 86, although "appear" and "working" are new here as 157
// and 158.
VELMOR_STARTUP const NameId kDisappear("disappear");
}  // namespace names::game_effects

// Crash handler: installed here, after the game modules and before the engine names.
VELMOR_STARTUP static const StartupStep g_crashHandlerInstall(&installCrashHandlerStep);

namespace names::engine {
// Becomes 159 as long as installing the crash handler interns no name of its own; anything it
// interned would come before this block and shift the ids from here on.
VELMOR_STARTUP const NameId kDefault("default");
VELMOR_STARTUP const NameId kModel("model");
VELMOR_STARTUP const NameId kLocal("local");
VELMOR_STARTUP const NameId kResource("resource");
VELMOR_STARTUP const NameId kId("id");
VELMOR_STARTUP const NameId kType("type");
VELMOR_STARTUP const NameId kOnDelete("on_delete");
VELMOR_STARTUP const NameId kAppear("appear");
VELMOR_STARTUP const NameId kDisappear("disappear");
VELMOR_STARTUP const NameId kWorking("working");
VELMOR_STARTUP const NameId kMain("main");
VELMOR_STARTUP const NameId kOnClick("on_click");
}  // namespace names::engine

namespace texts {
VELMOR_STARTUP const std::string kButton("button");
}  // namespace texts

namespace startup {
// Each element is initialized from cMatrix::identity at this early point, so that value must be
// ready before priority 101 initializers reach this line. If it were built by an initializer
// without a priority, it would be set too late.
VELMOR_STARTUP const cMatrix kIdentityMatrices[kIdentityMatrixCount] = {
    cMatrix::identity, cMatrix::identity, cMatrix::identity, cMatrix::identity,
    cMatrix::identity, cMatrix::identity, cMatrix::identity, cMatrix::identity,
    cMatrix::identity, cMatrix::identity, cMatrix::identity, cMatrix::identity,
};
}  // namespace startup

namespace names::text_tables {
// The last five new texts, 167 to 171.
VELMOR_STARTUP const NameId kPhrase("phrase");
VELMOR_STARTUP const NameId kText("text");
VELMOR_STARTUP const NameId kName("name");
VELMOR_STARTUP const NameId kSection("section");
VELMOR_STARTUP const NameId kChapter("chapter");
}  // namespace names::text_tables

// Must stay below the last NameId of the table, since names interned after it would be left out of
// the count. With the present table it records 171, the id of "chapter".
VELMOR_STARTUP static const StartupStep g_fixedNamesDone(&recordFixedNameCount);

// Returns the stored snapshot, not the registry's present size, so names interned while the
// program runs do not change it. An id from 1 up to this value belongs to a fixed name, and a
// higher one was handed out later.
u32 startup::fixedNameCount() { return g_fixedNameCount; }
