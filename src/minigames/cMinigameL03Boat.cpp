// The boat minigame: the scan of its levels and boat, the work area, the game state machine that
// the levels, the boat and the checkpoints drive, the restart button and the level changes.
#include "minigames/cMinigameL03Boat.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "graphics/cDirectGraphics.h"
#include "minigames/MinigameProperties.h"
#include "minigames/boat/cBoat.h"
#include "minigames/boat/cBoatCheckpoint.h"
#include "minigames/boat/cBoatHazard.h"
#include "minigames/boat/cBoatLevel.h"
#include "minigames/boat/cBoatOctopus.h"
#include "minigames/boat/cBoatShark.h"
#include "minigames/boat/cBoatShelf.h"
#include "minigames/boat/cBoatWhirlpool.h"
#include "scene/cGameScene.h"

// Runs the boat puzzle as a state machine that changes through setGameState. The constructor
// collects the levels and the boat from the scene, orders the levels by stage and fixes the area
// to play in. start picks the first level; from then on setGameState does the one-time work of
// entering a state, while update does the waiting and moves on when a timer, a spawn or a level's
// disappearance is over. kNextLevel leads through kLevelChange back to kLevelStart, or to complete
// when no level is left.
cMinigameL03Boat::cMinigameL03Boat(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    for (cGameObject* child : children()) {
        if (child->typeId() == cBoatLevel::key()) {
            auto* level = static_cast<cBoatLevel*>(child);
            m_levels.push_back(level);
            // Hidden until its turn: start shows the first level, and kLevelChange brings in the
            // later ones with beginShow.
            level->setVisible(false);
            level->setGameControl(this);
        } else if (child->typeId() == cBoat::key() && !m_boat) {
            m_boat = static_cast<cBoat*>(child);
        }
    }
    static const NameId kWorkArea("work_area");
    if (cGameObject* area = findByMarker(kWorkArea)) {
        // The world box may be out of date, so it is rebuilt when marked dirty. m_workArea takes a
        // copy: moving the marker object later does not change it.
        cCollisionShape& shape = area->transform().collision();
        if (area->transform().isDirty(cTransform::kDirtyWorldBox)) shape.updateWorldBounds();
        m_workArea = shape.worldBox();
    } else {
        // The screen; the design size when there is no device.
        float right = 1024.0f, bottom = 768.0f;
        if (const cDirectGraphics* device = cDirectGraphics::device()) {
            const sRect& screen = const_cast<cDirectGraphics*>(device)->screenQuad().screenRect();
            right = static_cast<float>(screen.right);
            bottom = static_cast<float>(screen.bottom);
        }
        m_workArea = cBox(cVec3(0.0f, 0.0f, 0.0f), cVec3(right, bottom, 0.0f));
    }
    // Each stage is read once, so that one that gives no number is logged once.
    std::vector<std::pair<u32, cBoatLevel*>> staged;
    for (cBoatLevel* level : m_levels) {
        u32 stage = 0;
        scenePropertyNumber(*level, NameId("stage"), stage, 0u);
        staged.emplace_back(stage, level);
    }
    // Stages 3, 1, 2 in scene order become 1, 2, 3. std::sort is not stable, so levels that share
    // a stage number have no guaranteed order among themselves.
    std::sort(staged.begin(), staged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < staged.size(); ++i) m_levels[i] = staged[i].second;
    m_gameState = !m_levels.empty() && m_boat ? kReady : kBroken;
}

cMinigameL03Boat::~cMinigameL03Boat() = default;

// Depends on the order of the state constants: whatever lies from kPlaying to kLevelWon counts as
// playing, so a new state must be placed with this range in mind.
bool cMinigameL03Boat::isPlaying() const { return m_gameState >= kPlaying && m_gameState <= kLevelWon; }

void cMinigameL03Boat::start() {
    cMinigame::start();
    // Cleared before the readiness check, so that a refused start leaves no level of an earlier
    // game behind.
    m_currentLevel = m_previousLevel = nullptr;
    m_levelIndex = 0;
    if (m_gameState != kReady) {
        VLOG(kLogError, "Game scene is broken! Levels count : %d. Boat exists : %s. \n", static_cast<int>(m_levels.size()),
             m_boat ? "true" : "false");
        return;
    }
    // Entering kLevelStart has no work of its own in setGameState, so the level can be chosen
    // after it; attaching the boat waits for update.
    setGameState(kLevelStart);
    m_currentLevel = m_levels.front();
    if (!m_currentLevel->isVisible()) m_currentLevel->setVisible(true);
}

void cMinigameL03Boat::stop() {
    cMinigame::stop();
    setGameState(kReady);
}

void cMinigameL03Boat::complete() {
    cMinigame::complete();
    setGameState(kFinished);
}

bool cMinigameL03Boat::setGameState(i32 s) {
    // Asking for the current state does nothing, so the entry work below runs once per change: a
    // second kCrashed in a row does not restart the respawn delay.
    if (s == m_gameState) return false;
    // The entry work runs while m_gameState still holds the old state, because the new one is
    // stored last. Code called from here sees the old value through gameState(), and a state it
    // set itself would be overwritten.
    switch (s) {
        case kCrashed:
            m_respawnTimer = kRespawnDelay;
            VLOG(kLogPlain, "Boat: wrecked in stage %u\n", m_levelIndex + 1);
            break;
        case kRespawn:
            if (m_currentLevel) m_currentLevel->restartPlay();
            break;
        case kLevelWon:
            VLOG(kLogPlain, "Boat: stage %u reached its checkpoint\n", m_levelIndex + 1);
            [[fallthrough]];
        case kFinished:
            if (m_boat) m_boat->setMode(cBoatControl::kStopping);
            break;
        case kLevelChange:
            if (m_previousLevel) m_previousLevel->beginHide();
            if (m_currentLevel) m_currentLevel->beginShow();
            break;
        case kNextLevel:
            if (m_boat) m_boat->detach();
            // With three levels, leaving the third raises the index from 2 to 3: both pointers
            // become null, and update takes the null current level as the end and completes.
            ++m_levelIndex;
            if (m_levelIndex < m_levels.size()) {
                m_previousLevel = m_currentLevel;
                m_currentLevel = m_levels[m_levelIndex];
            } else {
                m_previousLevel = m_currentLevel = nullptr;
            }
            break;
        default:
            break;
    }
    m_gameState = s;
    return true;
}

void cMinigameL03Boat::onRestart(cGameObject* /*sender*/) {
    // A restart during a level's start, a respawn or a level change would cut into that sequence,
    // so the click is ignored there.
    if (m_gameState != kPlaying && m_gameState != kCrashed) return;
    m_restartSound.play();
    setGameState(kRespawn);
}

void cMinigameL03Boat::update(float dt) {
    cMinigame::update(dt);
    if (isCompleted() || state() != kShown || m_gameState < kLevelStart || m_gameState > kNextLevel) return;
    switch (m_gameState) {
        case kLevelStart:
            // This case does not leave the state itself: it is repeated on each update until a
            // setGameState call made elsewhere moves on.
            if (m_currentLevel) {
                m_boat->attachLevel(m_currentLevel);
                m_currentLevel->beginPlay();
                static const NameId kOnClick("on_click");
                if (cGameObject* restart = m_currentLevel->restartButton())
                    restart->setEventHandler(kOnClick,
                                             cSharedPtr<cDelegateBase>(makeDelegate(this, &cMinigameL03Boat::onRestart)));
            }
            break;
        case kCrashed:
            // With steps of 0.5 s the timer goes from 1.5 to 1.0, 0.5 and 0.0, and the fourth step
            // triggers the respawn, as zero is not yet below zero.
            m_respawnTimer -= dt;
            if (m_respawnTimer < 0.0f) {
                m_respawnTimer = 0.0f;
                setGameState(kRespawn);
            }
            break;
        case kRespawn:
            // restartPlay ran on entering kRespawn; play begins again once the boat has left its
            // spawning mode.
            if (m_boat->getMode() != cBoatControl::kSpawning && m_currentLevel) m_currentLevel->beginPlay();
            break;
        case kLevelChange:
            if (!m_previousLevel) {
                setGameState(kLevelStart);
            } else if (m_previousLevel->levelState() != cBoatLevelControl::kAppearing &&
                       m_previousLevel->levelState() != cBoatLevelControl::kDisappearing) {
                // Reset waits until the old level has finished its animation, and the new level
                // starts only after that.
                m_previousLevel->reset();
                m_previousLevel = nullptr;
                setGameState(kLevelStart);
            }
            break;
        case kNextLevel:
            if (m_currentLevel) {
                setGameState(kLevelChange);
            } else {
                complete();
            }
            break;
        default:
            break;
    }
}

void registerBoatObjectTypes(cGameScene& scene) {
    // The constructor recognises levels and boat by these type keys, so the types have to be
    // registered before the minigame's scene is built.
    scene.registerCreator(cBoatLevel::key(), &createObject<cBoatLevel>);
    scene.registerCreator(cBoat::key(), &createObject<cBoat>);
    scene.registerCreator(cBoatCheckpoint::key(), &createObject<cBoatCheckpoint>);
    scene.registerCreator(cBoatHazard::key(), &createObject<cBoatHazard>);
    scene.registerCreator(cBoatShelf::key(), &createObject<cBoatShelf>);
    scene.registerCreator(cBoatWhirlpool::key(), &createObject<cBoatWhirlpool>);
    scene.registerCreator(cBoatShark::key(), &createObject<cBoatShark>);
    scene.registerCreator(cBoatOctopus::key(), &createObject<cBoatOctopus>);
}
