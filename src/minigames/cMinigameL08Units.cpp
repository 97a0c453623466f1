// The units-and-links minigame: the board read from the tuning section, clicks that move a unit
// along a link to a free place, the lights of units at home and the solved test after each move.
#include "minigames/cMinigameL08Units.h"

#include <algorithm>
#include <string>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "minigames/MinigameSettings.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"

namespace {

const NameId& lightOn() {
    static const NameId kName("light_on");
    return kName;
}

const NameId& lightOff() {
    static const NameId kName("light_off");
    return kName;
}

void playOnce(const cResourceHandle<cSoundResource>& sound) {
    if (sound && cSnd::isAlive()) cSnd::instance()->soundChannel().play(sound.get(), false);
}

}  // namespace

cMinigameL08Units::cMinigameL08Units(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    std::vector<cGameObject*> collected;
    collectNumbered(collected, "place_", 1);
    for (cGameObject* place : collected) m_places[place].place = place;
    m_moveSound.acquireByName("l08_mg_move");
    m_winSound.acquireByName("l08_mg_win");
    readBoard();
    // Without units nothing can ever move; the puzzle can then only be skipped.
    if (m_units.empty()) m_broken = true;
    if (m_broken) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameL08Units::~cMinigameL08Units() {
    m_moveSound.release();
    m_winSound.release();
    m_units.clear();
    m_places.clear();
}

void cMinigameL08Units::readBoard() {
    cMinigameSettings settings(this->name());
    cSettingsNode* section = settings.section();
    if (!section) return;
    cSettingsValues& values = section->values;
    auto childNamed = [this](const std::string& text) { return text.empty() ? nullptr : findChild(text); };

    for (const auto& [key, items] : numberedSettingItems(values, "link_")) {
        if (items.size() != 3) continue;
        cGameObject* from = childNamed(items[0]);
        cGameObject* to = childNamed(items[1]);
        if (!from || !to) continue;
        auto entry = m_places.find(from);
        if (entry == m_places.end()) continue;
        // A unit sent to an object that is no place would stand nowhere on the board.
        if (!m_places.count(to)) {
            if (settings.noteError())
                VLOG(kLogError, "%s: %s leads to '%s', which is no place\n", name().toString().c_str(), key.c_str(),
                     items[1].c_str());
            m_broken = true;
            continue;
        }
        // A later entry for the same pair replaces the animation and keeps the link's place in the order.
        auto& links = entry->second.links;
        auto same = std::find_if(links.begin(), links.end(), [to](const auto& link) { return link.first == to; });
        if (same != links.end()) same->second = NameId(items[2]);
        else links.emplace_back(to, NameId(items[2]));
    }

    for (const auto& [key, items] : numberedSettingItems(values, "unit_")) {
        if (items.size() != 3) continue;
        cGameObject* home = childNamed(items[0]);
        cGameObject* unit = childNamed(items[1]);
        cGameObject* startPlace = childNamed(items[2]);
        if (!home || !unit || !startPlace) continue;
        // A place named as the unit would be moved under a place (maybe itself) and carried along the
        // links, and a click on it would look for its own place among its children.
        if (m_places.count(unit)) {
            if (settings.noteError())
                VLOG(kLogError, "%s: %s names the place '%s' as its unit\n", name().toString().c_str(), key.c_str(),
                     items[1].c_str());
            m_broken = true;
            continue;
        }
        // A unit off the places could never be clicked away (its place has no links) and would
        // stand outside the solved test.
        auto start = m_places.find(startPlace);
        if (start == m_places.end()) {
            if (settings.noteError())
                VLOG(kLogError, "%s: %s starts on '%s', which is no place\n", name().toString().c_str(), key.c_str(),
                     items[2].c_str());
            m_broken = true;
            continue;
        }
        // One unit to a place and one place to a unit: a second unit on the place would be left under
        // no place at all, and a unit named twice would stand on two places at once.
        if (start->second.unit || std::find(m_units.begin(), m_units.end(), unit) != m_units.end()) {
            if (settings.noteError())
                VLOG(kLogError, "%s: %s puts '%s' on '%s', which is taken or not its only place\n",
                     name().toString().c_str(), key.c_str(), items[1].c_str(), items[2].c_str());
            m_broken = true;
            continue;
        }
        m_units.push_back(unit);
        start->second.unit = unit;
        auto homeEntry = m_places.find(home);
        if (homeEntry != m_places.end()) homeEntry->second.homeUnit = unit;
    }
}

void cMinigameL08Units::start() {
    cMinigame::start();
    for (auto& [place, entry] : m_places) {
        if (!entry.unit) continue;
        cGameScene::instance()->queueAttach(entry.unit, place, cSharedPtr<cDelegateBase>());
        cMatrix& local = entry.unit->transform().localMatrix();
        local[3][0] = local[3][1] = local[3][2] = 0.0f;
        entry.unit->transform().setDirty(cTransform::kDirtyWorld);
        entry.unit->animations().play(lightOff());
    }
    m_state = kWaiting;
}

bool cMinigameL08Units::handleInput() {
    if (!completed && !m_broken && state() == kShown && m_state == kWaiting &&
        cWin32Input::instance()->isPressed(kMousePrimary)) {
        for (cGameObject* unit : m_units) {
            if (!unit->hitTestPointer()) continue;
            onUnitClicked(unit);
            return true;
        }
    }
    return cMinigame::handleInput();
}

void cMinigameL08Units::onUnitClicked(cGameObject* unit) {
    m_movingUnit = unit;
    m_sourcePlace = unit ? unit->parent() : nullptr;
    auto found = m_places.find(m_sourcePlace);
    if (found == m_places.end()) return;
    UnitPlace& entry = found->second;
    for (auto& [linked, animation] : entry.links) {
        UnitPlace& target = m_places[linked];
        if (target.unit) continue;
        if (entry.unit && entry.unit == entry.homeUnit) entry.unit->animations().play(lightOff());
        m_state = kMoving;
        m_moveAnimation = animation;
        target.unit = entry.unit;
        entry.unit = nullptr;
        m_targetPlace = linked;
        m_sourcePlace->animations().play(m_moveAnimation);
        playOnce(m_moveSound);
        return;
    }
}

bool cMinigameL08Units::shownStep(float dt) {
    if (!completed && state() == kShown) {
        if (m_state == kMoving) {
            if (!m_sourcePlace->animations().isPlaying(m_moveAnimation)) {
                cGameScene::instance()->queueAttach(m_movingUnit, m_targetPlace, cSharedPtr<cDelegateBase>());
                m_state = kMoved;
            }
        } else if (m_state == kMoved) {
            m_sourcePlace->animations().play(m_moveAnimation);
            m_sourcePlace->animations().stop(m_moveAnimation);
            // The unit has joined its new place by now: the rewind must reach it there too, or it
            // would keep the end pose of the link on top of its new place.
            if (m_movingUnit && m_movingUnit->parent() != m_sourcePlace) {
                m_movingUnit->animations().play(m_moveAnimation);
                m_movingUnit->animations().stop(m_moveAnimation);
            }
            if (isSolved()) complete();
            else m_state = kWaiting;
        }
    }
    return cMinigame::shownStep(dt);
}

bool cMinigameL08Units::isSolved() {
    bool solved = true;
    for (auto& [place, entry] : m_places) {
        if (entry.unit != entry.homeUnit) {
            solved = false;
            continue;
        }
        if (entry.unit && !entry.unit->animations().hasCurrent(lightOn())) entry.unit->animations().play(lightOn());
    }
    return solved;
}

void cMinigameL08Units::complete() {
    playOnce(m_winSound);
    cMinigame::complete();
}
