// game_open_extras ([room]): opens the extras hub; with the room "extras" the extras room opens at
// once. Leaving the hub returns to the main menu.
#include "screens/ExtrasBindings.h"

#include <iterator>

#include "game/BindingArgs.h"
#include "game/cGame.h"
#include "screens/cExtrasMenu.h"

using namespace bindings;

namespace {

void gameOpenExtras(cScriptCall* call) {
    cGame* game = cGame::instance();
    cSharedPtr<cDelegateBase> onExit;
    if (game) onExit = cSharedPtr<cDelegateBase>(makeDelegate(game, &cGame::returnToMainMenu));
    cExtrasMenu::open(onExit, text(call, 1) == "extras");
}

const BindingEntry kExtrasBindings[] = {
    {"game_open_extras", "|s", &gameOpenExtras},
};

}  // namespace

void registerExtrasBindings(cScriptServer& server) {
    registerTable(server, kExtrasBindings, std::size(kExtrasBindings));
}
