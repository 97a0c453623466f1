// The engine's random generator: a linear congruential generator with the 15-bit range
// (0 to 32767) that the game's arithmetic assumes, seeded at start with the start time.
#pragma once

#include "core/Types.h"

// The largest value randomNext returns.
constexpr int kRandomMax = 32767;

// Restarts the sequence from seed (the state before the first call is as if seeded with 1).
void randomSeed(u32 seed);
// The next value of the sequence, 0 to kRandomMax. Safe to call from any thread; the threads share
// one sequence.
int randomNext();
