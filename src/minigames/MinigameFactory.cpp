// The minigame factory: the table of minigame creators by factory key, filled once while the game
// object is built.
#include "game/cGame.h"
#include "minigames/cMinigameL01Shuffle.h"
#include "minigames/cMinigameL03Boat.h"
#include "minigames/cMinigameL04Island.h"
#include "minigames/cMinigameL05Hook.h"
#include "minigames/cMinigameL08Maze.h"
#include "minigames/cMinigameL08Units.h"
#include "minigames/cMinigameL12Steps.h"
#include "minigames/cMinigameL22Objective.h"
#include "minigames/cMinigameL23Bridge.h"
#include "minigames/cMinigameL28Traverse.h"
#include "minigames/cMinigameL29Hands.h"
#include "minigames/cMinigamePairs.h"
#include "minigames/cMinigameTrack.h"
#include "scene/cGameScene.h"

namespace {

// Fills the game's map from minigame key to creator function, so that a minigame can be made from
// its key without the caller knowing the class. Every entry is an instance of this one template,
// which allocates the class with new and hands back a plain pointer that nothing here deletes. The
// key functions supply the names, and registerMinigames assigns them in a fixed order. That order
// matters, because two keys are assigned twice and the later creator stays.
template <class T>
cGameObject* createMinigameOf(const NameId& name, cGameObject* parent) {
    return new T(name, parent);
}

// Each key interned once.
const NameId& keySteps() {
    // A static inside the function is built on the first call, so the key does not depend on the
    // order in which global objects are initialised, and the returned reference stays valid
    // between calls.
    static const NameId kKey("mgame_l12");
    return kKey;
}
const NameId& keyShuffle() {
    static const NameId kKey("mgame_l01");
    return kKey;
}
const NameId& keyBridge() {
    static const NameId kKey("mgame_l23");
    return kKey;
}
const NameId& keyHook() {
    static const NameId kKey("mgame_l05");
    return kKey;
}
const NameId& keyObjective() {
    static const NameId kKey("mgame_l22");
    return kKey;
}

const NameId& keyUnits() {
    static const NameId kKey("mgame_l08");
    return kKey;
}

const NameId& keyTraverse() {
    static const NameId kKey("mgame_l28");
    return kKey;
}

const NameId& keyMaze() {
    // Must differ from the units minigame's "mgame_l08"; with equal keys the later assignment
    // would replace the earlier.
    static const NameId kKey("mgame_l08_2");
    return kKey;
}

const NameId& keyBoat() {
    static const NameId kKey("mgame_l03");
    return kKey;
}

const NameId& keyIsland() {
    static const NameId kKey("mgame_l04");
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
    // Bound as a reference, so the assignments below go into the map that minigameCreators()
    // returns and not into a copy.
    CreatorMap& creators = minigameCreators();
    // These two lines must stay above the shuffle and island entries. The 13 assignments use 11
    // different keys: "mgame_l01" ends up with the shuffle creator and "mgame_l04" with the island
    // one. Moved below them, pairs and track would take those keys instead.
    creators[keyPairs()] = &createMinigameOf<cMinigamePairs>;
    creators[keyTrack()] = &createMinigameOf<cMinigameTrack>;
    creators[keySteps()] = &createMinigameOf<cMinigameL12Steps>;
    creators[keyShuffle()] = &createMinigameOf<cMinigameL01Shuffle>;
    creators[keyBridge()] = &createMinigameOf<cMinigameL23Bridge>;
    creators[keyBoat()] = &createMinigameOf<cMinigameL03Boat>;
    creators[keyIsland()] = &createMinigameOf<cMinigameL04Island>;
    creators[keyHook()] = &createMinigameOf<cMinigameL05Hook>;
    creators[keyUnits()] = &createMinigameOf<cMinigameL08Units>;
    creators[keyMaze()] = &createMinigameOf<cMinigameL08Maze>;
    creators[keyTraverse()] = &createMinigameOf<cMinigameL28Traverse>;
    creators[keyObjective()] = &createMinigameOf<cMinigameL22Objective>;
    creators[keyHands()] = &createMinigameOf<cMinigameL29Hands>;
    // The scene instance is dereferenced here, so it must exist before the minigames are
    // registered.
    registerBoatObjectTypes(*cGameScene::instance());
}
