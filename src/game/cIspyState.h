// cIspyState: the saved record of one location's hidden-object scene (its items, markers, found
// items and clock), kept in the game state by location name.
#pragma once

#include <string>
#include <vector>

struct cIspyState {
    std::string type;  // set by scripts; not saved
    std::vector<std::string> itemPaths;
    std::vector<std::string> itemMarkers;
    std::vector<std::string> interactives;
    std::vector<std::string> foundItems;
    std::string field;
    float elapsed = 0.0f;
    std::string collectEffect = "ispy_collect_default";
};
