// The fixed names, texts and identity matrices that exist before the program's entry runs: every
// module's name constants (interned in one fixed order, so each text gets the same id every run),
// the application's text constants and the twelve identity matrices the graphics modules start from.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"

// All of these are set by one initializer that runs before any other of the program's static
// initializers (see NameConstants.cpp), so they hold their values wherever they are read; the name
// constants stay valid through exit processing.

// Achievements screen.
namespace names::achievements_screen {
extern const NameId kUnknown;  // "?"
extern const NameId kAchivements;  // "achivements"
extern const NameId kImage;  // "image"
extern const NameId kShadow;  // "shadow"
extern const NameId kGlow;  // "glow"
extern const NameId kStatistics;  // "statistics"
extern const NameId kIcons;  // "icons"
}  // namespace names::achievements_screen

// Achievement information popup.
namespace names::achievement_popup {
extern const NameId kUnknown;  // "?"
extern const NameId kAchivements;  // "achivements"
extern const NameId kCaption;  // "caption"
extern const NameId kImage;  // "image"
extern const NameId kShadow;  // "shadow"
}  // namespace names::achievement_popup

// Diary button.
namespace names::diary_button {
extern const NameId kShake;  // "shake"
extern const NameId kUnshake;  // "unshake"
extern const NameId kMouseOver;  // "mouse_over"
extern const NameId kNormal;  // "normal"
}  // namespace names::diary_button

// Fader of the game object.
namespace names::fader {
extern const NameId kBlack;  // "black"
extern const NameId kStandby;  // "standby"
extern const NameId kFadeout;  // "fadeout"
}  // namespace names::fader

// Game object: its application and company ids.
namespace texts {
extern const std::string kApplicationId;  // "Velmor_survey"
extern const std::string kCompanyId;      // "zorvi-games"
}  // namespace texts

// Location cursor set.
namespace names::location_cursor {
extern const NameId kCursor;  // "cursor"
extern const NameId kCursors;  // "cursors"
extern const NameId kExit;  // "exit"
}  // namespace names::location_cursor

// Location cursor set: the eight cursor-direction names.
namespace texts {
extern const std::string kCurLeft;  // "cur_left"
extern const std::string kCurUp;  // "cur_up"
extern const std::string kCurDown;  // "cur_down"
extern const std::string kCurRight;  // "cur_right"
extern const std::string kCurLeftUp;  // "cur_left_up"
extern const std::string kCurLeftDown;  // "cur_left_down"
extern const std::string kCurRightUp;  // "cur_right_up"
extern const std::string kCurRightDown;  // "cur_right_down"
}  // namespace texts

// Travel map window.
namespace names::travel_map {
extern const NameId kCurrent;  // "current"
extern const NameId kNew;  // "new"
extern const NameId kShow;  // "show"
extern const NameId kEnabled;  // "enabled"
extern const NameId kDisabled;  // "disabled"
extern const NameId kActivate;  // "activate"
extern const NameId kTask;  // "task"
extern const NameId kClose;  // "close"
extern const NameId kHintShow;  // "hint_show"
extern const NameId kZoom;  // "zoom"
extern const NameId kHintGlobalMap;  // "hint_global_map"
}  // namespace names::travel_map

// Game panel.
namespace names::game_panel {
extern const NameId kShowMgamePanel;  // "show_mgame_panel"
extern const NameId kShowMgamePanelPart;  // "show_mgame_panel_part"
extern const NameId kShowMgamePanelTitle;  // "show_mgame_panel_title"
extern const NameId kHideMgamePanel;  // "hide_mgame_panel"
extern const NameId kHideMgamePanelPart;  // "hide_mgame_panel_part"
extern const NameId kHideMgamePanelTitle;  // "hide_mgame_panel_title"
extern const NameId kShowIspyPanel;  // "show_ispy_panel"
extern const NameId kHideIspyPanel;  // "hide_ispy_panel"
extern const NameId kShowInvPanel;  // "show_inv_panel"
extern const NameId kHideInvPanel;  // "hide_inv_panel"
extern const NameId kActivate;  // "activate"
extern const NameId kDeactivate;  // "deactivate"
extern const NameId kGear;  // "gear"
extern const NameId kHintFill;  // "hint_fill"
extern const NameId kSpecial;  // "special"
extern const NameId kInventory;  // "inventory"
extern const NameId kBack;  // "back"
}  // namespace names::game_panel

// History window.
namespace names::history_window {
extern const NameId kHistory;  // "history"
extern const NameId kHistoryRead;  // "history_read"
extern const NameId kBud;  // "bud"
extern const NameId kHide;  // "hide"
extern const NameId kBlossom;  // "blossom"
}  // namespace names::history_window

// Hidden-object search.
namespace names::ispy_search {
extern const NameId kIspy;  // "ispy"
extern const NameId kFound;  // "found"
}  // namespace names::ispy_search

// First search strategy.
namespace names::ispy_strategy1 {
extern const NameId kIspy;  // "ispy"
}  // namespace names::ispy_strategy1

// Second search strategy.
namespace names::ispy_strategy2 {
extern const NameId kIspy;  // "ispy"
}  // namespace names::ispy_strategy2

// Third search strategy.
namespace names::ispy_strategy3 {
extern const NameId kIspy;  // "ispy"
}  // namespace names::ispy_strategy3

// A second copy of the achievement popup's names, linked between the search and the minigames; nothing reads it.
namespace names::achievement_popup_copy {
extern const NameId kUnknown;  // "?"
extern const NameId kAchivements;  // "achivements"
extern const NameId kCaption;  // "caption"
extern const NameId kImage;  // "image"
extern const NameId kShadow;  // "shadow"
}  // namespace names::achievement_popup_copy

// Shuffle minigame: its 24 item names, in this order, then "keys" once more.
namespace names::shuffle {
constexpr u32 kItemCount = 24;
extern const NameId kItems[kItemCount];
extern const NameId kKeys;
}  // namespace names::shuffle

// Boat minigame and its level objects.
namespace names::boat {
extern const NameId kMg03bLevel;  // "mg03b_level"
extern const NameId kMg03bBoat;  // "mg03b_boat"
extern const NameId kMg03bCheckpoint;  // "mg03b_checkpoint"
extern const NameId kMg03bHazard;  // "mg03b_hazard"
extern const NameId kMg03bShelf;  // "mg03b_shelf"
extern const NameId kMg03bWhirlpool;  // "mg03b_whirlpool"
extern const NameId kMg03bShark;  // "mg03b_shark"
extern const NameId kMg03bOctopus;  // "mg03b_octopus"
extern const NameId kInit;  // "init"
extern const NameId kDisappear;  // "disappear"
extern const NameId kMain;  // "main"
extern const NameId kMove;  // "move"
extern const NameId kDrift;  // "drift"
extern const NameId kVortex;  // "vortex"
extern const NameId kFire;  // "fire"
extern const NameId kVortex2;  // "vortex"
extern const NameId kOctopus;  // "octopus"
extern const NameId kBuoy;  // "buoy"
extern const NameId kOctopus2;  // "octopus"
extern const NameId kInit2;  // "init"
extern const NameId kIdle;  // "idle"
extern const NameId kRestart;  // "restart"
extern const NameId kStage;  // "stage"
extern const NameId kSpawn;  // "spawn"
extern const NameId kTopDist;  // "top_dist"
extern const NameId kTopVel;  // "top_vel"
extern const NameId kAccel;  // "accel"
extern const NameId kBreaking;  // "breaking"
extern const NameId kAngTopVel;  // "ang_top_vel"
extern const NameId kAngAccel;  // "ang_accel"
}  // namespace names::boat

// Island minigame.
namespace names::island {
extern const NameId kStrokeOn;  // "stroke_on"
extern const NameId kStrokeOff;  // "stroke_off"
extern const NameId kShip;  // "ship"
extern const NameId kDie;  // "die"
extern const NameId kSmoke;  // "smoke"
extern const NameId kHeartBroken;  // "heart_broken"
extern const NameId kDefeat;  // "defeat"
}  // namespace names::island

// Hook minigame.
namespace names::hook {
extern const NameId kDown;  // "down"
extern const NameId kRodEffect;  // "rod_effect"
extern const NameId kRodEffectSnd;  // "rod_effect_snd"
extern const NameId kDmgEffect;  // "dmg_effect"
}  // namespace names::hook

// Units-and-links minigame.
namespace names::units_links {
extern const NameId kLightOn;  // "light_on"
extern const NameId kLightOff;  // "light_off"
}  // namespace names::units_links

// Maze minigame.
namespace names::maze {
extern const NameId kStart;  // "start"
extern const NameId kIdle;  // "idle"
extern const NameId kGo;  // "go"
extern const NameId kGo2;  // "go2"
extern const NameId kDeath;  // "death"
extern const NameId kEnd;  // "end"
extern const NameId kCooldown;  // "cooldown"
extern const NameId kDamageStart;  // "damage_start"
extern const NameId kDamage;  // "damage"
extern const NameId kDamageEnd;  // "damage_end"
extern const NameId kHideUi;  // "hide_ui"
extern const NameId kShowUi;  // "show_ui"
}  // namespace names::maze

// Objective minigame.
namespace names::objective {
extern const NameId kMoveUp;  // "move_up"
extern const NameId kMoveDown;  // "move_down"
extern const NameId kYellowOn;  // "yellow_on"
extern const NameId kYellowOff;  // "yellow_off"
extern const NameId kGreenOn;  // "green_on"
extern const NameId kGreenOff;  // "green_off"
}  // namespace names::objective

// Bridge minigame (its colour texts are in texts::kBridgeColours).
namespace names::bridge {
extern const NameId kHintAnim;  // "hint_anim"
}  // namespace names::bridge

// Bridge minigame: its nine colour texts, the last one empty.
namespace texts {
constexpr u32 kBridgeColourCount = 9;
extern const std::string kBridgeColours[kBridgeColourCount];
}  // namespace texts

// Hands-and-head minigame.
namespace names::hands_head {
extern const NameId kLightOn;  // "light_on"
extern const NameId kLightOff;  // "light_off"
extern const NameId kHandMove;  // "hand_move"
}  // namespace names::hands_head

// Aim controller object.
namespace names::aim_controller {
extern const NameId kAimController;  // "aim_controller"
}  // namespace names::aim_controller

// Hint actor object.
namespace names::hint_actor {
extern const NameId kHintIcont;  // "hint_icont"
extern const NameId kHintActor;  // "hint_actor"
extern const NameId kHintAvatar;  // "hint_avatar"
extern const NameId kHintReady;  // "hint_ready"
extern const NameId kHintProgress;  // "hint_progress"
extern const NameId kHintCharge;  // "hint_charge"
extern const NameId kHintUse;  // "hint_use"
extern const NameId kHintDisabled;  // "hint_disabled"
extern const NameId kHintCharging;  // "hint_charging"
extern const NameId kHintEnable;  // "hint_enable"
extern const NameId kSkipEnable;  // "skip_enable"
extern const NameId kMouseLeave;  // "mouse_leave"
extern const NameId kMouseOver;  // "mouse_over"
extern const NameId kMouseDown;  // "mouse_down"
extern const NameId kMouseUp;  // "mouse_up"
extern const NameId kSndActivate;  // "snd_activate"
extern const NameId kSndReady;  // "snd_ready"
extern const NameId kSndDenied;  // "snd_denied"
}  // namespace names::hint_actor

// Game effects.
namespace names::game_effects {
extern const NameId kEffIspy;  // "eff_ispy"
extern const NameId kEffFly;  // "eff_fly"
extern const NameId kEffHolder;  // "eff_holder"
extern const NameId kAppear;  // "appear"
extern const NameId kWorking;  // "working"
extern const NameId kDisappear;  // "disappear"
}  // namespace names::game_effects

// Names shared by the whole engine.
namespace names::engine {
extern const NameId kDefault;  // "default"
extern const NameId kModel;  // "model"
extern const NameId kLocal;  // "local"
extern const NameId kResource;  // "resource"
extern const NameId kId;  // "id"
extern const NameId kType;  // "type"
extern const NameId kOnDelete;  // "on_delete"
extern const NameId kAppear;  // "appear"
extern const NameId kDisappear;  // "disappear"
extern const NameId kWorking;  // "working"
extern const NameId kMain;  // "main"
extern const NameId kOnClick;  // "on_click"
}  // namespace names::engine

// Options window: the text constant "button".
namespace texts {
extern const std::string kButton;
}  // namespace texts

// Text tables.
namespace names::text_tables {
extern const NameId kPhrase;  // "phrase"
extern const NameId kText;  // "text"
extern const NameId kName;  // "name"
extern const NameId kSection;  // "section"
extern const NameId kChapter;  // "chapter"
}  // namespace names::text_tables

namespace startup {

// The graphics modules' twelve identity matrices, one per module (device, shaders, camera, meshes).
constexpr u32 kIdentityMatrixCount = 12;
extern const cMatrix kIdentityMatrices[kIdentityMatrixCount];

// Number of entries in the name registry right after the fixed names were interned (the distinct
// texts of the table, which therefore hold the ids 1 to this number).
u32 fixedNameCount();

}  // namespace startup
