// The game_ script functions: variables and one-shot events, the flow between locations, movies,
// music, dialogs and message boxes, the inventory, hidden-object set-up, hints and the panel.
#pragma once

class cScriptServer;

// The game_ functions come in two runs around game_location_run, which the game registers itself.
enum GameBindingRun { kGameBindingsBeforeLocationRun, kGameBindingsAfterLocationRun };

// Registers one run of the game_ functions with the server, in the game's binding order.
void registerGameBindings(cScriptServer& server, GameBindingRun run);
