// game_open_extras: the script function that opens the extras hub over whatever shows.
#pragma once

class cScriptServer;

// Registers game_open_extras with the server.
void registerExtrasBindings(cScriptServer& server);
