// The hands-and-heads minigame: the shuffle at start, the two-click choice, the glide and the turn
// of a swap, and the hands that close on their own pieces.
#include "minigames/cMinigameL29Hands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/cWin32Input.h"
#include "core/Random.h"
#include "core/cLog.h"
#include "minigames/MinigameUtils.h"

namespace {

// These names are built once, on the first call of names(), so the handlers that run every frame
// can use them without making NameId objects again.
struct HandsNames {
    NameId lightOn{"light_on"}, lightOff{"light_off"}, handMove{"hand_move"};
};
const HandsNames& names() {
    static const HandsNames kNames;
    return kNames;
}

// The place's local rotation with no translation: how a head on that place stands.
cMatrix rotationOf(const cGameObject& place) {
    // Row 3 of a matrix holds its translation. Setting the result as a head's local matrix
    // therefore also puts the head at its piece's origin, with the place's rotation.
    cMatrix rotation = place.transform().local();
    rotation[3][0] = rotation[3][1] = rotation[3][2] = 0.0f;
    return rotation;
}

// The first row is the direction of the object's local x axis in its parent's space; makeMove
// compares two of these to find the turn.
cVec3 firstRow(const cMatrix& m) { return {m[0][0], m[0][1], m[0][2]}; }

// The objective property names the piece that belongs on this place; start resolves it with
// findChild.
std::string objectiveOf(const cGameObject& place) {
    std::string objective;
    place.properties().find(std::string("objective"))->getString(objective);
    return objective;
}

}  // namespace

cMinigameL29Hands::cMinigameL29Hands(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_pairs.clear();
    m_places.clear();
    m_pairOf.clear();
    m_justSolved.clear();
    m_gameState = kConstructed;
    // The table is indexed by game state and read by shownStep. kWaitFirst and kWaitSecond get no
    // handler here because clicks in handleInput move them on, not time.
    m_handlers[kStarted] = &cMinigameL29Hands::beginPlay;
    m_handlers[kBothChosen] = &cMinigameL29Hands::waitSelection;
    m_handlers[kGliding] = &cMinigameL29Hands::movePieces;
    m_handlers[kTurning] = &cMinigameL29Hands::turnHeads;
    m_handlers[kClosingHands] = &cMinigameL29Hands::waitHands;
    m_handlers[kChecking] = &cMinigameL29Hands::checkSolved;

    // At least one hand, and every hand needs a place naming a piece that has a head; the play reads
    // them all unchecked.
    std::vector<cGameObject*> hands;
    node().collectNumbered(hands, "hand_", 1);
    for (const cGameObject* hand : hands) {
        const cGameObject* place = hand->findChild(std::string("place"));
        // A missing place gives an empty objective, so the one test on the next line covers both
        // cases before findChild is asked for a name.
        const std::string objective = place ? objectiveOf(*place) : std::string();
        const cGameObject* piece = objective.empty() ? nullptr : findChild(objective);
        if (!place || !piece || !piece->findChild(std::string("head"))) {
            VLOG(kLogError, "Minigame %s: %s has no place, piece or head\n", name.toString().c_str(),
                 hand->name().toString().c_str());
            m_broken = true;
        }
    }
    if (hands.empty()) VLOG(kLogError, "Minigame %s: no hand_1\n", name.toString().c_str());
    // With no hands the loop above finds nothing to reject, so the empty board has to be marked
    // here.
    m_broken = m_broken || hands.empty();
    if (m_broken) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameL29Hands::~cMinigameL29Hands() = default;

void cMinigameL29Hands::start() {
    cMinigame::start();
    std::vector<cGameObject*> hands;
    // A broken board keeps the list empty: the loops below then do nothing, and no click can find
    // a place.
    if (!m_broken) node().collectNumbered(hands, "hand_", 1);
    const size_t count = hands.size();
    // Both vectors get their full size before pointers into them are taken: m_pairOf and current
    // point into m_pairs, m_first, m_second and m_justSolved into m_places. Resizing either one
    // during play would leave those pointers dangling.
    m_places.assign(count, Place());
    m_pairs.assign(count, PiecePair());
    m_pairOf.clear();
    m_first = m_second = nullptr;
    // World matrices must be up to date before the resting positions are read from them below.
    refresh(false, false);
    std::vector<cGameObject*> targets(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        Place& record = m_places[i];
        record.hand = hands[i];
        record.place = hands[i]->findChild(std::string("place"));
        record.position = record.place->transform().world().row3();
        record.target = findChild(objectiveOf(*record.place));
        targets[i] = record.target;
        m_pairs[i] = {record.target, record.target->findChild(std::string("head"))};
        m_pairOf[record.target] = &m_pairs[i];
    }
    // A Fisher-Yates shuffle: each entry swaps with a random one at or before it, itself included.
    for (size_t i = 1; i < count; ++i) std::swap(targets[i], targets[static_cast<size_t>(randomNext()) % (i + 1)]);
    for (size_t i = 0; i < count; ++i) {
        // A piece dealt to its own place trades with the next one. From A, B, C the first step
        // gives B, A, C, and place 2 then already holds a foreign piece. The last place has no
        // next one to trade with.
        if (targets[i] == m_places[i].target && i + 1 < count) std::swap(targets[i], targets[i + 1]);
        m_places[i].current = m_pairOf[targets[i]];
    }
    putPiecesOnPlaces();
    for (const Place& record : m_places) record.current->head->transform().setLocalMatrix(rotationOf(*record.place));
    m_gameState = kStarted;
}

void cMinigameL29Hands::putPiecesOnPlaces() {
    // The positions are those read in start, not the places' present ones, which can move with the
    // hands' animations.
    for (const Place& record : m_places) setWorldTranslation(*record.current->piece, record.position);
}

// The hit test is on the heads, but the result is the place the head's piece stands on now. Where
// heads overlap, the lower-numbered hand wins.
cMinigameL29Hands::Place* cMinigameL29Hands::placeUnderPointer() {
    for (Place& record : m_places)
        if (record.current->head->hitTestPointer()) return &record;
    return nullptr;
}

bool cMinigameL29Hands::handleInput() {
    if (!isCompleted() && state() == kShown && cWin32Input::instance()->isPressed(kMousePrimary)) {
        if (m_gameState == kWaitFirst) {
            Place* record = placeUnderPointer();
            if (record && !record->solved) {
                m_first = record;
                m_gameState = kWaitSecond;
                record->current->piece->animations().play(names().lightOn);
            }
        } else if (m_gameState == kWaitSecond) {
            // A click that hits no head keeps the first choice.
            if (Place* record = placeUnderPointer()) {
                m_second = record;
                // Choosing the same place again, or a closed hand, cancels the first choice
                // instead of swapping.
                if (record == m_first || record->solved) {
                    m_gameState = kWaitFirst;
                    m_first->current->piece->animations().play(names().lightOff);
                } else {
                    // Each pair is sent to the other's place. The current fields stay as they are
                    // until the glide ends, since both moves are built from them.
                    makeMove(m_moveA, m_first->current, *m_second);
                    makeMove(m_moveB, m_second->current, *m_first);
                    m_gameState = kBothChosen;
                    m_second->current->piece->animations().play(names().lightOn);
                }
            }
        }
    }
    return cMinigame::handleInput();
}

void cMinigameL29Hands::makeMove(Move& move, PiecePair* pair, const Place& destination) {
    move.pair = pair;
    move.elapsed = 0.0f;
    move.duration = kGlideTime;
    move.frame = pair->piece->transform().world();
    move.start = move.frame.row3();
    move.end = destination.position;
    move.velocity = (move.end - move.start) * (1.0f / kGlideTime);
    const cVec3 xp = firstRow(destination.place->transform().local());
    const cVec3 xh = firstRow(pair->head->transform().local());
    // The axis turns the head's x direction towards the place's. With xh = (1,0,0) and xp =
    // (0,1,0) it is (0,0,1) and the angle is acos(0), about 1.571 radians. Parallel directions
    // give no usable cross product, so z is taken: the angle is then about 0, or about pi when
    // they are opposite.
    move.axis = vec3Cross(xh, xp);
    if (vec3Length(move.axis) < 0.0001f)
        move.axis = {0.0f, 0.0f, 1.0f};
    else
        vec3Normalize(move.axis);
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN; the clamp
    // prevents that.
    move.angleLeft = std::acos(std::clamp(vec3Dot(xp, xh), -1.0f, 1.0f));
}

// The range test guards the table index, and states without a handler are skipped. One handler
// runs per call, so a state set by it acts from the next step.
bool cMinigameL29Hands::shownStep(float dt) {
    if (!isCompleted() && state() == kShown && m_gameState >= 0 && m_gameState < kStateCount)
        if (Handler handler = m_handlers[m_gameState]) (this->*handler)(dt);
    return cMinigame::shownStep(dt);
}

void cMinigameL29Hands::beginPlay(float /*dt*/) { m_gameState = kWaitFirst; }

// The glide waits until neither chosen piece is still playing its light-on animation.
void cMinigameL29Hands::waitSelection(float /*dt*/) {
    if (!m_moveA.pair->piece->animations().isPlaying(names().lightOn) &&
        !m_moveB.pair->piece->animations().isPlaying(names().lightOn))
        m_gameState = kGliding;
}

void cMinigameL29Hands::movePieces(float dt) {
    // Both moves have the same duration and get the same dt, so they end together. The time is
    // tested before the step, so the last one can overshoot: with 0.01 s left and a dt of 0.03 the
    // pieces go 0.02 s too far. putPiecesOnPlaces below corrects this.
    if (m_moveA.elapsed < m_moveA.duration && m_moveB.elapsed < m_moveB.duration) {
        for (Move* move : {&m_moveA, &m_moveB}) {
            move->elapsed += dt;
            move->frame[3][0] += move->velocity.x * dt;
            move->frame[3][1] += move->velocity.y * dt;
            move->frame[3][2] += move->velocity.z * dt;
            move->pair->piece->transform().setWorldMatrix(move->frame);
        }
        return;
    }
    m_gameState = kTurning;
    // The swap is recorded before putPiecesOnPlaces, which reads current; in the other order the
    // pieces would jump back to where they started.
    m_first->current = m_moveB.pair;
    m_second->current = m_moveA.pair;
    for (Move* move : {&m_moveA, &m_moveB}) {
        // The same two Move records now time the turn, so their clocks restart.
        move->elapsed = 0.0f;
        move->duration = kTurnTime;
        move->turnSpeed = move->angleLeft / kTurnTime;
    }
    putPiecesOnPlaces();
}

void cMinigameL29Hands::turnHeads(float dt) {
    if (m_moveA.elapsed < m_moveA.duration && m_moveB.elapsed < m_moveB.duration) {
        for (Move* move : {&m_moveA, &m_moveB}) {
            // The step never exceeds the angle left: with 0.02 radians to go, a step of 0.05 is
            // cut to 0.02.
            const float step = std::clamp(move->turnSpeed * dt, 0.0f, move->angleLeft);
            move->angleLeft = std::max(move->angleLeft - step, 0.0f);
            cTransform& head = move->pair->head->transform();
            head.setLocalMatrix(matrixRotationAxis(move->axis, step) * head.local());
            move->elapsed += dt;
        }
        return;
    }
    // Setting the exact rotations removes the error gathered over the small steps, and covers a
    // turn that ended before its whole angle was used.
    for (const Place& record : m_places) record.current->head->transform().setLocalMatrix(rotationOf(*record.place));
    m_gameState = kClosingHands;
    m_justSolved.clear();
    for (Place& record : m_places) {
        // Every place is looked at, not just the two swapped; hands already closed are passed over
        // so that they don't play again.
        if (record.solved || record.current->piece != record.target) continue;
        record.solved = true;
        VLOG(kLogPlain, "Minigame: %s: %s closes\n", name().toString().c_str(), record.hand->name().toString().c_str());
        record.hand->animations().play(names().handMove);
        m_justSolved.push_back(&record);
    }
    // After the swap, current names the exchanged pieces, but they are still the same two whose
    // lights were turned on.
    m_first->current->piece->animations().play(names().lightOff);
    m_second->current->piece->animations().play(names().lightOff);
}

void cMinigameL29Hands::waitHands(float /*dt*/) {
    // The pieces ride along with the closing hands.
    refresh(false, false);
    // If no hand closed in this swap, the list is empty and the state moves on to kChecking at
    // once.
    bool moving = false;
    for (const Place* record : m_justSolved) {
        setWorldTranslation(*record->current->piece, record->place->transform().world().row3());
        if (record->hand->animations().isPlaying(names().handMove)) moving = true;
    }
    if (!moving) m_gameState = kChecking;
}

void cMinigameL29Hands::checkSolved(float /*dt*/) {
    // The solved flags are set in turnHeads and cleared only when start rebuilds the records, so a
    // closed hand stays closed for the rest of the play.
    const bool allSolved = std::all_of(m_places.begin(), m_places.end(), [](const Place& p) { return p.solved; });
    if (!allSolved) {
        m_gameState = kWaitFirst;
        return;
    }
    m_gameState = kComplete;
    complete();
}
