// The minigame factory: the table of minigame creators by factory key, filled once while the game
// object is built.
#include "game/cGame.h"
#include "minigames/cMinigameL04Island.h"
#include "minigames/cMinigameL12Steps.h"

namespace {

template <class T>
cGameObject* createMinigameOf(const NameId& name, cGameObject* parent) {
    return new T(name, parent);
}

// Each key interned once.
const NameId& keySteps() {
    static const NameId kKey("mgame_l12");
    return kKey;
}

const NameId& keyIsland() {
    static const NameId kKey("mgame_l04");
    return kKey;
}

}  // namespace

void cGame::registerMinigames() {
    CreatorMap& creators = minigameCreators();
    creators[keySteps()] = &createMinigameOf<cMinigameL12Steps>;
    creators[keyIsland()] = &createMinigameOf<cMinigameL04Island>;
}
