// Fuzz target of the island minigame's settings reader (its timings, sound names and ship schedule):
// the input is the "minigames" tuning text, read by the minigame "mgame_l04" over a scene like the
// sample's, with the four ship scenes there. Whatever the text, the timings are finite, the schedule
// holds no more ships than it has consecutive "spawn_" keys, each with a finite delay and one of the
// four ship scenes, a playable island has a ship to come, and reading the same text again gives the
// same schedule.
#include <cmath>
#include <string>

#include "MinigameBoardKit.h"
#include "core/cIniTokenizer.h"
#include "minigames/cMinigameL04Island.h"
#include "minigames/cSettingsTree.h"

using fuzzkit::check;

namespace {

constexpr const char* kKey = "mgame_l04";
const char* const kShips[] = {"mg04island_ship_ne", "mg04island_ship_se", "mg04island_ship_nw", "mg04island_ship_sw"};

// Two towers with their target spots, three hearts and the counter; each ship scene has the parts a
// ship is built from.
std::string islandScene() {
    using fuzzkit::placedObject;
    const std::string hitbox = "<object name=\"hitbox\"/>";
    return "<s><object name=\"text\" text=\"0\"/>" + placedObject("tower_1", 424, 328, hitbox) +
           placedObject("tower_2", 600, 328, hitbox) + placedObject("heart_1", 462, 400) +
           placedObject("heart_2", 512, 400) + placedObject("heart_3", 562, 400) +
           "<object name=\"info\" marker=\"b_info\"/></s>";
}
const char* const kShipScene =
    "<s><object name=\"hull\" marker=\"zorvi\"/><object name=\"ship_smoke\"/><object name=\"ship_cont\"/></s>";

void warmUp() {
    fuzzkit::addSceneDescription(kKey, islandScene());
    for (const char* ship : kShips) fuzzkit::addSceneDescription(ship, kShipScene);
    const std::string text =
        "[mgame_l04]\nattack_time = 1.5\nattack_arc = 55\ndefeat_time = 2.5\nsnd_win = win\n"
        "spawn_1 = 1, ne\nspawn_2 = 2, sw\nspawn_3 = x\n";
    fuzzkit::TuningInput tuning(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzzkit::buildMinigame<cMinigameL04Island>(kKey);
}

// The consecutive "spawn_" keys of the section, counted in a tree of the same text.
size_t spawnKeys(const uint8_t* data, size_t size) {
    cIniTokenizer tokens;
    tokens.tokenize(size ? data : nullptr, u32(size));
    cSettingsTree tree;
    if (!tree.load(tokens)) return 0;
    const cSettingsNode* section = tree.find(NameId(kKey));
    if (!section) return 0;
    size_t count = 0;
    while (section->values.contains(NameId("spawn_" + std::to_string(count + 1)))) ++count;
    return count;
}

std::string describe(const cMinigameL04Island& island) {
    std::string out = island.isBroken() ? "broken|" : "whole|";
    out += std::to_string(island.attackTime()) + " " + std::to_string(island.attackArc()) + " " +
           std::to_string(island.defeatTime()) + "|";
    for (const cMinigameL04Island::Spawn& spawn : island.wave())
        out += std::to_string(spawn.delay) + " " + spawn.scene.toString() + "|";
    return out;
}

void checkIsland(const cMinigameL04Island& island, size_t keys) {
    check(std::isfinite(island.attackTime()) && std::isfinite(island.attackArc()) &&
          std::isfinite(island.defeatTime()));
    check(island.gameState() == cMinigameL04Island::kBuilt);
    check(island.wave().size() <= keys);
    for (const cMinigameL04Island::Spawn& spawn : island.wave()) {
        check(std::isfinite(spawn.delay));
        bool known = false;
        for (const char* ship : kShips) known = known || spawn.scene == NameId(ship);
        check(known);
    }
    check(island.queue().empty());
    if (!island.isBroken()) check(!island.wave().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzkit::buildTwiceFromTuning<cMinigameL04Island>(
        data, size, &warmUp, kKey, [&](cMinigameL04Island& island) { checkIsland(island, spawnKeys(data, size)); },
        [](cMinigameL04Island& built) { return describe(built); });
}
