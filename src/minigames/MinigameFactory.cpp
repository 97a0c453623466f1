// The minigame factory: the table of minigame creators by factory key, filled once while the game
// object is built.
#include "game/cGame.h"
#include "minigames/cMinigameL12Steps.h"
#include "minigames/cMinigameL29Hands.h"
#include "minigames/cMinigamePairs.h"
#include "minigames/cMinigameTrack.h"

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

// The pairs and track minigames are entered first under keys that the shuffle and the island
// minigames take over further down, so nothing in the game opens them.
const NameId& keyPairs() {
    static const NameId kKey("mgame_l01");
    return kKey;
}
const NameId& keyTrack() {
    static const NameId kKey("mgame_l04");
    return kKey;
}
const NameId& keyHands() {
    static const NameId kKey("mgame_l29");
    return kKey;
}

}  // namespace

void cGame::registerMinigames() {
    CreatorMap& creators = minigameCreators();
    creators[keyPairs()] = &createMinigameOf<cMinigamePairs>;
    creators[keyTrack()] = &createMinigameOf<cMinigameTrack>;
    creators[keySteps()] = &createMinigameOf<cMinigameL12Steps>;
    creators[keyHands()] = &createMinigameOf<cMinigameL29Hands>;
}
