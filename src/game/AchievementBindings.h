// The achivement_ script functions: earning an achievement, asking about one, progress notices and
// values handed to the achievements script.
#pragma once

class cScriptServer;

// Registers every achivement_ function with the server, in the game's binding order.
void registerAchievementBindings(cScriptServer& server);
