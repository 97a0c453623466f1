// The bridge minigame: picking a piece, the drop onto the nearest target place (free ones only for a
// piece from its starting place, with a swap for one from a target place), the glides and the check.
#include "minigames/cMinigameL23Bridge.h"

#include <cmath>
#include <string>

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "minigames/MinigameUtils.h"
#include "scene/cGameScene.h"

namespace {

const char* const kColourNames[cMinigameL23Bridge::kColours] = {"red",   "yellow", "white",  "blue",
                                                               "green", "brown",  "orange", "gray"};
// The starting place of each colour (0 is place_1).
const size_t kStartingPlace[cMinigameL23Bridge::kColours] = {4, 7, 5, 3, 6, 0, 1, 2};

const NameId& hintAnimation() {
    static const NameId kName("hint_anim");
    return kName;
}

}  // namespace

size_t cMinigameL23Bridge::startingIndex(size_t colour) { return colour < kColours ? kStartingPlace[colour] : 0; }

cMinigameL23Bridge::cMinigameL23Bridge(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_light = findByMarker(std::string("light"));
    setChildEventHandler(NameId("hint"), NameId("on_click"),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cMinigameL23Bridge::showHint)));
    collectNumbered(m_startingPlaces, "place_", 1);
    bool whole = m_light != nullptr && m_startingPlaces.size() >= kColours;
    for (const char* colour : kColourNames) {
        cGameObject* piece = findChild(std::string(colour));
        cGameObject* target = findChild(std::string(colour) + "_place");
        m_pieces.push_back(piece);
        m_targets.push_back(target);
        if (piece && target) {
            m_goal[piece] = target;
        } else {
            whole = false;
        }
    }
    // Every colour needs its piece and target, and the starting places are indexed up to place_8:
    // anything less cannot be played (start reports it).
    if (whole) m_gameState = kIdle;
}

cMinigameL23Bridge::~cMinigameL23Bridge() = default;

cGameObject* cMinigameL23Bridge::occupant(cGameObject* pieceOrPlace) const {
    const auto found = m_occupancy.find(pieceOrPlace);
    return found == m_occupancy.end() ? nullptr : found->second;
}

void cMinigameL23Bridge::start() {
    cMinigame::start();
    if (m_gameState != kIdle) {
        VLOG(kLogError, "Failed to init minigame!\n");
        return;
    }
    m_gameState = kWaiting;
    m_occupancy.clear();
    m_moves.clear();
    m_light->animations().play(hintAnimation());
    m_light->animations().stopAll();
    refresh(true, true);  // the starting places' world positions
    for (size_t colour = 0; colour < kColours; ++colour)
        setWorldTranslation(*m_pieces[colour], worldTranslation(*m_startingPlaces[kStartingPlace[colour]]));
}

void cMinigameL23Bridge::stop() {
    cMinigame::stop();
    if (m_gameState != kUnplayable) m_gameState = kIdle;
}

void cMinigameL23Bridge::complete() {
    cMinigame::complete();
    if (m_gameState != kUnplayable) m_gameState = kSolved;
}

void cMinigameL23Bridge::showHint(cGameObject* /*sender*/) {
    if (m_gameState != kWaiting) return;
    m_gameState = kHint;
    if (m_light) m_light->animations().play(hintAnimation());
}

void cMinigameL23Bridge::setOccupied(cGameObject* piece, cGameObject* place) {
    m_occupancy[piece] = place;
    m_occupancy[place] = piece;
}

void cMinigameL23Bridge::addMove(cGameObject* piece, cGameObject* place) {
    const cVec3 distance = worldTranslation(*place) - worldTranslation(*piece);
    m_moves.push_back({piece, place, kGlideTime, distance * (1.0f / kGlideTime)});
}

bool cMinigameL23Bridge::handleInput() {
    if (!isCompleted() && state() == kShown && m_gameState != kIdle && m_gameState != kUnplayable) {
        const cVec3 origin = cGameScene::instance()->pickRay().origin;
        m_motion = origin - m_pointer;
        m_pointer = origin;
        const cWin32Input* input = cWin32Input::instance();
        if (m_gameState == kWaiting && input->isPressed(kMousePrimary)) {
            m_held = nullptr;
            m_cameFrom = nullptr;
            for (size_t colour = 0; colour < kColours; ++colour) {
                if (!m_pieces[colour]->hitTestPointer()) continue;
                m_held = m_pieces[colour];
                m_heldColour = static_cast<u8>(colour);
                m_gameState = kDragging;
                // The piece follows the pointer from where it was pressed: the way the pointer came
                // to it in this frame (all of it when it arrived and pressed at once) is not the
                // piece's, or the piece would leap away from under the pointer.
                m_motion = cVec3{0.0f, 0.0f, 0.0f};
                if (cGameObject* place = occupant(m_held)) {
                    m_cameFrom = place;
                    m_occupancy.erase(m_held);
                    m_occupancy.erase(place);
                }
                break;
            }
        } else if (m_gameState == kDragging && !input->isDown(kMousePrimary)) {
            // The pointer's last move came before the release: the piece is dropped where the
            // pointer let it go, though both came in this frame.
            follow(m_motion);
            drop();
        }
    }
    return cMinigame::handleInput();
}

void cMinigameL23Bridge::follow(const cVec3& motion) {
    cVec3 at = worldTranslation(*m_held);
    at.x += motion.x;
    at.y += motion.y;
    at.z = kRaisedDepth;
    setWorldTranslation(*m_held, at);
}

void cMinigameL23Bridge::drop() {
    const cVec3 at = worldTranslation(*m_held);
    cGameObject* winner = nullptr;
    float nearest = kDropRadius;
    for (cGameObject* target : m_targets) {
        // A piece from its starting place only goes to a free target; one from a target may swap.
        if (!m_cameFrom && occupant(target)) continue;
        const cVec3 offset = worldTranslation(*target) - at;
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (distance < nearest) {
            nearest = distance;
            winner = target;
        }
    }
    if (winner) {
        cGameObject* other = occupant(winner);
        setOccupied(m_held, winner);
        if (other && other != m_held) {
            m_occupancy.erase(other);
            addMove(other, m_cameFrom);
        }
        addMove(m_held, winner);
    } else {
        addMove(m_held, m_startingPlaces[kStartingPlace[m_heldColour]]);
    }
    m_gameState = kGliding;
}

void cMinigameL23Bridge::update(float dt) {
    cMinigame::update(dt);
    if (isCompleted() || state() != kShown || m_gameState == kIdle || m_gameState == kUnplayable) return;
    switch (m_gameState) {
        case kHint:
            if (!animations().isAnyPlaying()) m_gameState = kWaiting;
            break;
        case kDragging:
            follow(m_motion);
            break;
        case kGliding:
            for (auto move = m_moves.begin(); move != m_moves.end();) {
                if (move->timeLeft > 0.0f) {
                    move->timeLeft -= dt;
                    if (move->timeLeft >= 0.0f) {
                        cVec3 at = worldTranslation(*move->piece);
                        at.x += dt * move->velocity.x;
                        at.y += dt * move->velocity.y;
                        at.z = kRaisedDepth;
                        setWorldTranslation(*move->piece, at);
                    } else {
                        setWorldTranslation(*move->piece, worldTranslation(*move->place));
                        move->timeLeft = -1.0f;
                    }
                }
                if (move->timeLeft < 0.0f) {
                    setOccupied(move->piece, move->place);
                    move = m_moves.erase(move);
                } else {
                    ++move;
                }
            }
            if (m_moves.empty()) m_gameState = kChecking;
            break;
        case kChecking: {
            bool solved = true;
            for (cGameObject* target : m_targets) {
                cGameObject* piece = occupant(target);
                if (!piece || m_goal[piece] != target) solved = false;
            }
            if (solved) {
                complete();
            } else {
                m_gameState = kWaiting;
            }
            break;
        }
        default:
            break;
    }
}
