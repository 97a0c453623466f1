// The achivement_ script functions against the current game state: the earned list, the popup
// queue and the progress notices. The achievements manager that runs the achievements script and
// shows the popups takes these queues over when it exists.
#include "game/AchievementBindings.h"

#include <algorithm>
#include <string>

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/BindingArgs.h"
#include "game/cGameState.h"

using namespace bindings;

namespace {

cGameState* state() { return cGameState::current(); }

std::vector<AchievementProgress>::iterator findProgress(cGameState& s, const std::string& id) {
    return std::find_if(s.achievementProgress.begin(), s.achievementProgress.end(),
                        [&id](const AchievementProgress& entry) { return entry.id == id; });
}

void achievementAdd(cScriptCall* call) {
    cGameState* s = state();
    if (!s) return;
    const std::string id = text(call, 1);
    const auto waiting = findProgress(*s, id);
    if (waiting != s->achievementProgress.end()) s->achievementProgress.erase(waiting);
    if (s->addAchievement(id)) VLOG(kLogPlain, "Achievement earned: %s\n", id.c_str());
}

void achievementExists(cScriptCall* call) {
    // Earned is earned, whether or not its popup has been shown yet.
    const cGameState* s = state();
    const std::string id = text(call, 1);
    pushFlag(call, s && std::find(s->earnedAchievements.begin(), s->earnedAchievements.end(), id) !=
                            s->earnedAchievements.end());
}

std::u16string localized(const std::string& id) {
    cTextManager* texts = cTextManager::instance();
    return texts ? texts->getText(NamePath(id)) : std::u16string();
}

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
    const std::u16string notice = localized(text(call, 2)) + utf8ToWide(text(call, 3)) + localized(text(call, 4));
    s->achievementProgress.push_back(AchievementProgress{id, notice, value});
    // Showing the next popup waits for the achievements manager.
}

void achievementApplyValue(cScriptCall* call) {
    // The achievements script runs in the achievements manager, which is not part of the game yet.
    VLOG(kLogPlain, "Achievement value: %s %s %s\n", text(call, 1).c_str(), text(call, 2).c_str(),
         text(call, 3).c_str());
}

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
