// The engine's random generator: one shared 32-bit state, stepped as state * 214013 + 2531011,
// giving bits 16 to 30 of the new state.
#include "core/Random.h"

#include <atomic>

namespace {
std::atomic<u32> g_state{1};

constexpr u32 step(u32 state) { return state * 214013u + 2531011u; }
}  // namespace

void randomSeed(u32 seed) { g_state.store(seed, std::memory_order_relaxed); }

int randomNext() {
    u32 state = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(state, step(state), std::memory_order_relaxed)) {
    }
    return static_cast<int>((step(state) >> 16) & 0x7FFFu);
}
