// The pairs minigame: turning tiles, judging a pair once both have turned, and moving on to the
// second set when the first is cleared.
#include "minigames/cMinigamePairs.h"

#include <string>

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

struct PairsNames {
    NameId turn{"turn"}, back{"back"}, hide{"hide"};
};
const PairsNames& names() {
    static const PairsNames kNames;
    return kNames;
}

std::string valueOf(const cGameObject& tile) {
    std::string value;
    tile.properties().find(std::string("value"))->getString(value);
    return value;
}

}  // namespace

cMinigamePairs::cMinigamePairs(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    node().collectNumbered(m_sets[0], "click_1_", 1);
    node().collectNumbered(m_sets[1], "click_2_", 1);
    m_currentSet = 0;
    m_knock.acquire(NameId("knock_2"));
    // One empty set is cleared at once, but a scene without any tile has nothing to play and must
    // not count as solved.
    if (isBroken()) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigamePairs::~cMinigamePairs() = default;

void cMinigamePairs::start() {
    cMinigame::start();
    // Turning every tile up and stopping at once leaves each face down at its start.
    animations().play(names().turn);
    animations().stop(names().turn);
    m_first = m_second = nullptr;
    if (m_currentSet < kSetCount)
        for (cGameObject* tile : m_sets.at(m_currentSet)) tile->setEnabled(true);
}

cGameObject* cMinigamePairs::hitTile() {
    if (m_currentSet >= kSetCount) return nullptr;
    for (cGameObject* tile : m_sets.at(m_currentSet))
        if (tile->isEnabled() && tile->hitTestPointer()) return tile;
    return nullptr;
}

bool cMinigamePairs::currentSetCleared() const {
    for (const cGameObject* tile : m_sets.at(m_currentSet))
        if (tile->isEnabled()) return false;
    return true;
}

bool cMinigamePairs::handleInput() {
    // Once both sets are cleared (during the win delay) there is no current set to click in.
    if (state() == kShown && m_currentSet < kSetCount && !animations().isPlaying(names().back) &&
        cWin32Input::instance()->isPressed(kMousePrimary) && !(m_first && m_second)) {
        if (cGameObject* tile = hitTile()) {
            if (tile == m_first) {
                tile->animations().play(names().back);
                m_first = nullptr;
            } else if (tile == m_second) {
                tile->animations().play(names().back);
                m_second = nullptr;
            } else {
                (m_first ? m_second : m_first) = tile;
                tile->animations().play(names().turn);
                if (m_knock)
                    if (cSnd* snd = cSnd::existing()) snd->soundChannel().play(m_knock.get(), false);
            }
        }
    }
    return cMinigame::handleInput();
}

void cMinigamePairs::update(float dt) {
    cMinigame::update(dt);
    if (!animations().isPlaying(names().turn) && m_first && m_second) {
        const std::string value = valueOf(*m_first);
        if (value == valueOf(*m_second)) {
            for (cGameObject* tile : {m_first, m_second}) {
                tile->setEnabled(false);
                tile->animations().play(names().hide);
            }
            animations().play(NameId(value));
        } else {
            m_first->animations().play(names().back);
            m_second->animations().play(names().back);
        }
        m_first = m_second = nullptr;
    }
    if (!isCompleted() && !isBroken() && m_currentSet < kSetCount && !animations().isPlaying(names().hide) && currentSetCleared()) {
        ++m_currentSet;
        if (m_currentSet >= kSetCount) complete();
    }
}
