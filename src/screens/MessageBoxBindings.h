// The script function of the name box: game_ask_text asks the player for a line of text in the
// shared text-entry box and hands the answer to a script function.
#pragma once

class cScriptServer;

// Registers game_ask_text with the server.
void registerMessageBoxBindings(cScriptServer& server);
