// cMinigameL23Bridge ("mgame_l23"): eight coloured pieces start on a row of places; dragged onto the
// target places (swapping with a piece already there) until every colour stands on its own target.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "minigames/cMinigame.h"

class cMinigameL23Bridge : public cMinigame {
public:
    // Game states.
    enum : i32 {
        kUnplayable = -1,
        kIdle = 0,
        kHint = 1,
        kWaiting = 2,
        kDragging = 3,
        kGliding = 4,
        kChecking = 5,
        kSolved = 6,
    };
    static constexpr size_t kColours = 8;
    static constexpr float kGlideTime = 0.4f;
    // A drop counts for a target place closer than this (in x and y).
    static constexpr float kDropRadius = 96.0f;
    // Depth of a held or gliding piece, in front of the whole board.
    static constexpr float kRaisedDepth = -1700.0f;

    // A piece gliding to a place.
    struct Move {
        cGameObject* piece;
        cGameObject* place;
        float timeLeft;
        cVec3 velocity;
    };

    cMinigameL23Bridge(const NameId& name, cGameObject* parent);
    ~cMinigameL23Bridge() override;

    bool handleInput() override;
    void update(float dt) override;
    void start() override;
    void stop() override;
    void complete() override;
    // The hint button: plays the light's hint while waiting for a pick.
    void showHint(cGameObject* sender = nullptr);

    bool isBroken() const override { return m_gameState == kUnplayable; }
    i32 gameState() const { return m_gameState; }
    // Colour order: red, yellow, white, blue, green, brown, orange, gray.
    const std::vector<cGameObject*>& pieces() const { return m_pieces; }
    const std::vector<cGameObject*>& targets() const { return m_targets; }
    const std::vector<cGameObject*>& startingPlaces() const { return m_startingPlaces; }
    // The settled piece on a target place or the target place of a settled piece; null when none.
    cGameObject* occupant(cGameObject* pieceOrPlace) const;
    // The starting place index of each colour.
    static size_t startingIndex(size_t colour);

private:
    void drop();
    // The held piece moved by the pointer's motion in x and y, raised in front of the board.
    void follow(const cVec3& motion);
    void addMove(cGameObject* piece, cGameObject* place);
    void setOccupied(cGameObject* piece, cGameObject* place);

    i32 m_gameState = kUnplayable;
    cGameObject* m_light = nullptr;
    cGameObject* m_held = nullptr;
    cGameObject* m_cameFrom = nullptr;
    u8 m_heldColour = 0;
    cVec3 m_pointer{0.0f, 0.0f, 0.0f};
    cVec3 m_motion{0.0f, 0.0f, 0.0f};
    std::vector<cGameObject*> m_pieces;
    std::vector<cGameObject*> m_targets;
    std::vector<cGameObject*> m_startingPlaces;
    std::map<cGameObject*, cGameObject*> m_occupancy;
    std::map<cGameObject*, cGameObject*> m_goal;
    std::list<Move> m_moves;
};
