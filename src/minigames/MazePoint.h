// MazePoint and MazeLink: the maze's board, points joined by straight corridors in up to four
// directions, with the marks a point carries (pass-through, exit, spawn).
#pragma once

#include <array>

#include "core/Math.h"
#include "core/Types.h"

struct MazePoint;

// A corridor leaving a point in one direction.
struct MazeLink {
    MazePoint* neighbour = nullptr;  // the point at the other end; null: no corridor this way
    u32 direction = 0;               // the link's own index
    float distance = 0.0f;           // length in the x-y plane
    cVec3 unit{0.0f, 0.0f, 0.0f};    // unit vector towards the neighbour
};

struct MazePoint {
    // Link indices.
    enum : u32 { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kDirectionCount = 4 };
    // Flag bits.
    enum : u8 { kPassThrough = 0x1, kExit = 0x2, kSpawn = 0x4 };

    MazePoint() {
        for (u32 direction = 0; direction < kDirectionCount; ++direction) links[direction].direction = direction;
    }

    // The number of links that have a neighbour.
    u32 corridorCount() const {
        u32 count = 0;
        for (const MazeLink& link : links) count += link.neighbour ? 1u : 0u;
        return count;
    }
    bool has(u8 flag) const { return (flags & flag) != 0; }

    cVec3 position{0.0f, 0.0f, 0.0f};  // world position of the point's marker object
    u8 flags = 0;
    std::array<MazeLink, kDirectionCount> links;
};
