// The loc_ and loc_timer_ script functions: a location's script acting on its open location, found
// by the integer handle that is each function's first argument.
#pragma once

class cScriptServer;

// Registers every loc_ function with the script server, in the game's binding order.
void registerLocationBindings(cScriptServer& server);
