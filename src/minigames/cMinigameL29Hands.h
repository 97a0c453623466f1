// cMinigameL29Hands ("mgame_l29"): a row of hands, each holding a place that names its own piece. The
// pieces start shuffled; two clicked pieces glide to each other's places and turn to them, and a
// hand closes for good on its own piece. Every hand closed solves it.
#pragma once

#include <map>
#include <vector>

#include "minigames/cMinigame.h"

class cMinigameL29Hands : public cMinigame {
public:
    // The game's steps, in the order they come.
    enum GameState : i32 {
        kConstructed = 0,
        kStarted = 1,
        kWaitFirst = 2,
        kWaitSecond = 3,
        kBothChosen = 4,
        kGliding = 5,
        kTurning = 6,
        kClosingHands = 7,
        kChecking = 8,
        kComplete = 9,
        kStateCount = 10,
    };
    static constexpr float kGlideTime = 0.7f;
    static constexpr float kTurnTime = 0.3f;

    // A piece and its head, the part that is clicked and turned.
    struct PiecePair {
        cGameObject* piece = nullptr;
        cGameObject* head = nullptr;
    };
    struct Place {
        bool solved = false;
        cGameObject* hand = nullptr;
        cGameObject* place = nullptr;
        PiecePair* current = nullptr;
        cGameObject* target = nullptr;
        cVec3 position{0.0f, 0.0f, 0.0f};
    };
    // One piece on its way to a place: first the glide, then the head's turn.
    struct Move {
        PiecePair* pair = nullptr;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float angleLeft = 0.0f;
        float turnSpeed = 0.0f;
        cMatrix frame = cMatrix::identity;
        cVec3 start{0.0f, 0.0f, 0.0f};
        cVec3 end{0.0f, 0.0f, 0.0f};
        cVec3 velocity{0.0f, 0.0f, 0.0f};
        cVec3 axis{0.0f, 0.0f, 1.0f};
    };

    cMinigameL29Hands(const NameId& name, cGameObject* parent);
    ~cMinigameL29Hands() override;

    void start() override;
    bool handleInput() override;
    bool shownStep(float dt) override;

    // Whether the scene has no hands or a hand's place, objective or piece head is missing; such a
    // scene can only be skipped.
    bool isBroken() const override { return m_broken; }
    i32 gameState() const { return m_gameState; }
    const std::vector<Place>& places() const { return m_places; }
    const Place* first() const { return m_first; }
    const Place* second() const { return m_second; }

private:
    using Handler = void (cMinigameL29Hands::*)(float dt);

    void beginPlay(float dt);
    void waitSelection(float dt);
    void movePieces(float dt);
    void turnHeads(float dt);
    void waitHands(float dt);
    void checkSolved(float dt);

    void makeMove(Move& move, PiecePair* pair, const Place& destination);
    // Every place's piece exactly on its place.
    void putPiecesOnPlaces();
    // The place whose current piece's head is under the pointer, or null.
    Place* placeUnderPointer();

    i32 m_gameState = kConstructed;
    Place* m_first = nullptr;
    Place* m_second = nullptr;
    Move m_moveA;
    Move m_moveB;
    Handler m_handlers[kStateCount] = {};
    std::vector<PiecePair> m_pairs;
    std::vector<Place> m_places;
    std::map<cGameObject*, PiecePair*> m_pairOf;
    std::vector<Place*> m_justSolved;
    bool m_broken = false;
};
