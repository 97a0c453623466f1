// The achivement_ script functions: they hand awards and values to the achievements manager and
// keep the popup queue and the progress notices of the current game state.
#include "game/AchievementBindings.h"

#include <algorithm>
#include <string>

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "game/BindingArgs.h"
#include "game/cGameState.h"
#include "screens/cAchivementsManager.h"

using namespace bindings;

namespace {

cGameState* state() { return cGameState::current(); }

// Gives end() when no notice has this id. The first match is enough, because achievementProgress
// erases a waiting entry before it adds another with the same id.
std::vector<AchievementProgress>::iterator findProgress(cGameState& s, const std::string& id) {
    return std::find_if(s.achievementProgress.begin(), s.achievementProgress.end(),
                        [&id](const AchievementProgress& entry) { return entry.id == id; });
}

// Earning the achievement drops its waiting progress notice first, so that no outdated progress is
// left in the list once the award itself is handed over.
void achievementAdd(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string id = text(call, 1);
    const auto waiting = findProgress(*s, id);
    if (waiting != s->achievementProgress.end()) s->achievementProgress.erase(waiting);
    cAchivementsManager::instance()->addAchievement(id);
}

void achievementExists(cScriptCall* call) {
    // Only while its popup waits: once shown, the answer is 0.
    const cGameState* s = state();
    const std::string id = text(call, 1);
    // A result is pushed on both paths, so a script gets 0 rather than no answer when there is no
    // game state.
    pushFlag(call, s && std::find(s->achievementPopups.begin(), s->achievementPopups.end(), id) !=
                            s->achievementPopups.end());
}

std::u16string localized(const std::string& id) {
    cTextManager* texts = cTextManager::instance();
    return texts ? texts->getText(NamePath(id)) : std::u16string();
}

// Keeps one notice per id, and only a higher value replaces it. With 3 waiting, another 3 or a 2
// changes nothing, while a 4 erases the old entry and goes to the end of the list.
void achievementProgress(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string id = text(call, 1);
    const float value = number(call, 5);
    const auto waiting = findProgress(*s, id);
    if (waiting != s->achievementProgress.end()) {
        if (value <= waiting->value) return;
        s->achievementProgress.erase(waiting);
    }
    // Arguments 2 and 4 are text ids looked up in the text manager, while argument 3 is shown as
    // written, for instance a count between two translated parts.
    const std::u16string notice = localized(text(call, 2)) + utf8ToWide(text(call, 3)) + localized(text(call, 4));
    s->achievementProgress.push_back(AchievementProgress{id, notice, value});
    cAchivementsManager::instance()->showNextPopup(nullptr);
}

void achievementApplyValue(cScriptCall* call) {
    cAchivementsManager::instance()->applyValue(text(call, 1), text(call, 2), text(call, 3));
}

// Each registered target keeps a pointer to its entry, so this table has to stay in static
// storage.
const BindingEntry kAchievementBindings[] = {
    {"achivement_apply_value", "sss", achievementApplyValue},
    {"achivement_progress", "ssssn", achievementProgress},
    {"achivement_add", "s", achievementAdd},
    {"achivement_exists", "s", achievementExists},
};

}  // namespace

void registerAchievementBindings(cScriptServer& server) {
    registerTable(server, kAchievementBindings, std::size(kAchievementBindings));
}
