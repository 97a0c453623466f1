// The diary_ script functions: diary pages and backgrounds, the travel map's places and background,
// and the panel's map button.
#pragma once

class cScriptServer;

// Registers every diary_ function with the server, in the game's binding order.
void registerDiaryBindings(cScriptServer& server);
