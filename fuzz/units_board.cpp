// Fuzz target of the units-and-links minigame's board reader: the input is the "minigames" tuning
// text, read by the minigame "mgame_l08" over a scene like the sample's. Whatever the text, the board
// holds the scene's places only, links lead from a place to another place once each, every unit is a
// child that is no place and stands on exactly one place, a home belongs to a unit of the board, a
// board that takes clicks has a unit, and reading the same text again builds the same board.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MinigameBoardKit.h"
#include "minigames/cMinigameL08Units.h"

using fuzzkit::check;
using fuzzkit::nameOf;

namespace {

constexpr const char* kKey = "mgame_l08";

// The sample's three places and two units (each with its lamp), a child that is no place, and a
// place name past the gap in the numbers, which is not collected.
std::string unitsScene() {
    using fuzzkit::placedObject;
    const std::string lamp = "<object name=\"lamp\"/>";
    return "<s>" + placedObject("place_1", 300, 480) + placedObject("place_2", 724, 480) +
           placedObject("place_3", 512, 280) + placedObject("place_5", 512, 600) + placedObject("red", 0, 0, lamp) +
           placedObject("blue", 0, 0, lamp) + placedObject("shelf", 900, 100) +
           "<object name=\"info\" marker=\"b_info\"/></s>";
}

void warmUp() {
    fuzzkit::addSceneDescription(kKey, unitsScene());
    const std::string text = "[mgame_l08]\nlink_1 = place_1, place_3, move_1_3\nunit_1 = place_1, red, place_2\n";
    fuzzkit::TuningInput tuning(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzzkit::buildMinigame<cMinigameL08Units>(kKey);
}

// The board in names, places in name order: what two readings of one text must share.
std::string describe(const cMinigameL08Units& board) {
    std::map<std::string, std::string> places;
    for (const auto& [place, entry] : board.places()) {
        std::string text = nameOf(entry.unit) + " home " + nameOf(entry.homeUnit) + " links";
        for (const auto& [to, animation] : entry.links) text += " " + nameOf(to) + ":" + animation.toString();
        places[nameOf(place)] = text;
    }
    std::string out = board.isBroken() ? "broken;" : "whole;";
    for (const auto& [name, text] : places) out += name + " " + text + ";";
    for (const cGameObject* unit : board.units()) out += nameOf(unit) + ",";
    return out;
}

void checkBoard(const cMinigameL08Units& board) {
    const auto& places = board.places();
    const std::vector<cGameObject*>& units = board.units();
    // The places are the numbered children of the scene, whatever the text says.
    check(places.size() == 3);
    for (const auto& [place, entry] : places) {
        check(entry.place == place && place->parent() == &board);
        std::vector<const cGameObject*> targets;
        for (const auto& [to, animation] : entry.links) {
            check(places.count(to) == 1);
            check(std::find(targets.begin(), targets.end(), to) == targets.end());
            targets.push_back(to);
        }
        if (entry.unit) check(std::count(units.begin(), units.end(), entry.unit) == 1);
        if (entry.homeUnit) check(std::count(units.begin(), units.end(), entry.homeUnit) == 1);
    }
    for (cGameObject* unit : units) {
        check(unit->parent() == &board);
        check(places.count(unit) == 0);
        check(std::count(units.begin(), units.end(), unit) == 1);
        size_t standsOn = 0;
        for (const auto& [place, entry] : places) standsOn += entry.unit == unit;
        check(standsOn == 1);
    }
    if (!board.isBroken()) check(!units.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzkit::buildTwiceFromTuning<cMinigameL08Units>(
        data, size, &warmUp, kKey,
        [&](cMinigameL08Units& board) {
            check(board.moveState() == cMinigameL08Units::kIdle);
            checkBoard(board);
        },
        [](cMinigameL08Units& built) { return describe(built); });
}
