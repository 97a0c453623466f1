// The diary_ script functions: they fill the diary and travel-map lists of the current game state
// and steer the panel's map button; the diary and map windows read those lists.
#include "game/DiaryBindings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/cLog.h"
#include "game/BindingArgs.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cGamePanel.h"
#include "screens/cMapWindow.h"

using namespace bindings;

namespace {

// The most spreads a diary has; a larger index is a script's mistake, not a page.
constexpr int kMaxDiarySpreads = 1000;

cGameState* state() { return cGameState::current(); }
cGamePanel* panel() { return cGamePanel::instance(); }

// Keeps the order in which names were first added. The linear search is what holds each list to
// one entry per name, and removeFirst relies on that to remove a name completely.
void addUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void removeFirst(std::vector<std::string>& list, const std::string& name) {
    const auto found = std::find(list.begin(), list.end(), name);
    if (found != list.end()) list.erase(found);
}

void diaryAddPage(cScriptCall* call) {
    if (cGameState* s = state()) addUnique(s->diaryPages, text(call, 1));
}

void diarySetBack(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const int index = integer(call, 1);
    if (index < 0) {
        VLOG(kLogError, "diary_set_back: negative page index %i; ignored\n", index);
        return;
    }
    // The index decides how far the list is resized below, so the limit also bounds the memory one
    // call can take. With 1000 spreads the last index accepted is 999.
    if (index >= kMaxDiarySpreads) {
        VLOG(kLogError, "diary_set_back: page index %i is beyond the diary's %i spreads; ignored\n", index,
             kMaxDiarySpreads);
        return;
    }
    // Pages may be set in any order. Index 4 on a list of two entries grows it to five, and
    // entries 2 and 3 stay default pairs until a script sets them.
    if (static_cast<size_t>(index) >= s->diaryBackgrounds.size()) s->diaryBackgrounds.resize(size_t(index) + 1);
    s->diaryBackgrounds[size_t(index)] = StringPair(text(call, 2), text(call, 3));
}

// A place goes into the list of all places and, while its location has no saved state, into the
// new ones as well. The count() lookup matters: it tests for the state without creating one, which
// would make the place look visited.
void diaryAddMap(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string place = text(call, 1);
    addUnique(s->mapPlaces, place);
    // A place is new until its location's first visit leaves a saved state.
    if (!s->locationStates.count(NameId(place.c_str()))) addUnique(s->newMapPlaces, place);
}

void diarySetMapBack(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string region = text(call, 1);
    // An empty name is refused, so the background set earlier stays in use.
    if (region.empty()) {
        VLOG(kLogError, "diary_set_map_back() - invalid background.\n");
        return;
    }
    s->mapBackground = region;
}

// The new and disabled lists refer to names in mapPlaces, so a place has to leave all three
// together. Otherwise a place added again later would still be disabled. A call without arguments
// empties the whole map.
void diaryRemoveMap(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    if (count(call) == 0) {
        s->mapPlaces.clear();
        s->newMapPlaces.clear();
        s->disabledMapPlaces.clear();
        return;
    }
    for (const std::string& place : texts(call, 1)) {
        removeFirst(s->mapPlaces, place);
        removeFirst(s->newMapPlaces, place);
        removeFirst(s->disabledMapPlaces, place);
    }
}

// Only disabled places are recorded, so a place in no list entry counts as enabled. With names
// given, just those change; the flag alone applies to the whole map.
void diaryEnableMap(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const bool enable = flag(call, 1);
    if (count(call) >= 2) {
        for (const std::string& place : texts(call, 2)) {
            if (enable)
                removeFirst(s->disabledMapPlaces, place);
            else
                addUnique(s->disabledMapPlaces, place);
        }
        return;
    }
    s->disabledMapPlaces.clear();
    // This copies the places known now. A place added to the map afterwards is not in the copy and
    // so starts enabled.
    if (!enable) s->disabledMapPlaces = s->mapPlaces;
}

// The flag is stored in the game state before the panel is asked for, so the choice is kept even
// when no panel exists yet. diaryMapEnabled follows the same order.
void diaryMapVisible(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    s->mapButtonVisible = flag(call, 1);
    if (cGamePanel* p = panel()) p->setMapVisible(s->mapButtonVisible);
}

void diaryMapEnabled(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    s->mapButtonEnabled = flag(call, 1);
    if (cGamePanel* p = panel()) p->setMapEnabled(s->mapButtonEnabled);
}

void diaryMapOpen(cScriptCall*) {
    // The map opens only over a current location, whose enabled flag it asks.
    const cGame* game = cGame::instance();
    cGamePanel* p = panel();
    if (p && game && game->currentLocation()) p->openMap();
}

void diaryMapClose(cScriptCall*) {
    if (cMapWindow* map = cMapWindow::openWindow()) map->close();
}

// A diary without pages does not open, so a script has to call diary_add_page at least once before
// this has an effect.
void diaryShow(cScriptCall*) {
    cGame* game = cGame::instance();
    const cGameState* s = state();
    if (game && s && !s->diaryPages.empty()) game->holder(cGame::kDiary).open();
}

const BindingEntry kDiaryBindings[] = {
    {"diary_add_page", "s", diaryAddPage},
    {"diary_set_back", "iss", diarySetBack},
    {"diary_add_map", "s", diaryAddMap},
    {"diary_set_map_back", "s", diarySetMapBack},
    {"diary_remove_map", "*", diaryRemoveMap},
    {"diary_enable_map", "b*", diaryEnableMap},
    {"diary_map_visible", "b", diaryMapVisible},
    {"diary_map_enabled", "b", diaryMapEnabled},
    {"diary_map_open", "", diaryMapOpen},
    {"diary_map_close", "", diaryMapClose},
    {"diary_show", "", diaryShow},
};

}  // namespace

void registerDiaryBindings(cScriptServer& server) {
    registerTable(server, kDiaryBindings, std::size(kDiaryBindings));
}
