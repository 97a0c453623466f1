// Fuzz target of the traverse minigame's board reader: the input is the "minigames" tuning text,
// read by the minigame "mgame_l28" over a scene like the sample's. Whatever the text, the tuning
// numbers are finite, every link runs between the world positions of its two places with a corridor
// that holds both ends, units and places point at each other, a board that takes drags has units
// that start on places heading links and links that lead to such places, and reading the same text
// again builds the same board.
#include <cmath>
#include <map>
#include <string>

#include "MinigameBoardKit.h"
#include "minigames/cMinigameL28Traverse.h"

using fuzzkit::check;
using fuzzkit::nameOf;

namespace {

constexpr const char* kKey = "mgame_l28";

// The sample's T of places a - b - c with d above b, its two units, a place on top of a (a link
// between them has no length), and a child that is no place.
std::string traverseScene() {
    using fuzzkit::placedObject;
    return "<s>" + placedObject("place_a", 312, 330) + placedObject("place_b", 512, 330) +
           placedObject("place_c", 712, 330) + placedObject("place_d", 512, 530, "<object name=\"mark\"/>") +
           placedObject("place_e", 312, 330) + placedObject("red", 0, 0) + placedObject("blue", 0, 0) +
           placedObject("shelf", 900, 100) + "<object name=\"info\" marker=\"b_info\"/></s>";
}

void warmUp() {
    fuzzkit::addSceneDescription(kKey, traverseScene());
    const std::string text =
        "[mgame_l28]\ntraverse_time = 0.4\ntraverse_dist = 0.5\ngesture_dist = 12\n"
        "link_1 = place_a, place_b\nlink_2 = place_b, place_a\nunit_1 = red, place_a, place_b\n";
    fuzzkit::TuningInput tuning(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzzkit::buildMinigame<cMinigameL28Traverse>(kKey);
}

std::string vec(const cVec3& v) { return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z); }

// The board in names, places in name order: what two readings of one text must share.
std::string describe(const cMinigameL28Traverse& board) {
    std::map<std::string, std::string> places;
    for (const auto& [place, entry] : board.places()) {
        std::string text = nameOf(entry.place) + " " + nameOf(entry.unit) + " home " + nameOf(entry.homeUnit);
        std::map<std::string, std::string> links;
        for (const auto& [to, link] : entry.links)
            links[nameOf(to)] = (link.vertical ? "v " : "h ") + vec(link.from) + " > " + vec(link.to);
        for (const auto& [to, link] : links) text += "; " + to + " " + link;
        places[nameOf(place)] = text;
    }
    std::map<std::string, std::string> units;
    for (const auto& [unit, place] : board.unitPlaces()) units[nameOf(unit)] = nameOf(place);
    std::string out = board.isBroken() ? "broken|" : "whole|";
    out += std::to_string(board.traverseTime()) + " " + std::to_string(board.traverseDist()) + " " +
           std::to_string(board.gestureDist()) + "|";
    for (const auto& [name, text] : places) out += name + ": " + text + "|";
    for (const auto& [unit, place] : units) out += unit + " on " + place + "|";
    return out;
}

bool holds(const cBox& box, const cVec3& point) {
    return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y;
}

void checkBoard(const cMinigameL28Traverse& board) {
    check(std::isfinite(board.traverseTime()) && std::isfinite(board.traverseDist()) &&
          std::isfinite(board.gestureDist()));
    const auto& places = board.places();
    const auto& unitPlaces = board.unitPlaces();
    for (const auto& [place, entry] : places) {
        check(place->parent() == &board);
        if (entry.place) check(entry.place == place);
        if (!entry.links.empty()) check(entry.place);
        for (const auto& [to, link] : entry.links) {
            check(to->parent() == &board);
            check(fuzzkit::isFinite(link.from) && fuzzkit::isFinite(link.to));
            const cVec3 delta = link.to - link.from;
            check(link.delta.x == delta.x && link.delta.y == delta.y && link.delta.z == delta.z);
            check(link.vertical == (std::fabs(delta.x) * 0.5f < std::fabs(delta.y)));
            // The pointer on either end of the link is inside its corridor.
            check(holds(link.corridor, link.from) && holds(link.corridor, link.to));
            if (!board.isBroken()) {
                const auto linked = places.find(to);
                check(linked != places.end() && linked->second.place == to);
            }
        }
        if (entry.unit) {
            const auto stands = unitPlaces.find(entry.unit);
            check(stands != unitPlaces.end() && stands->second == place);
        }
    }
    for (const auto& [unit, place] : unitPlaces) {
        check(unit->parent() == &board);
        const auto entry = places.find(place);
        check(entry != places.end() && entry->second.unit == unit);
        if (!board.isBroken()) check(entry->second.place == place);
    }
    if (!board.isBroken()) check(!unitPlaces.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzkit::buildTwiceFromTuning<cMinigameL28Traverse>(
        data, size, &warmUp, kKey,
        [&](cMinigameL28Traverse& board) {
            check(board.heldUnit() == nullptr && board.link() == nullptr);
            checkBoard(board);
        },
        [](cMinigameL28Traverse& built) { return describe(built); });
}
