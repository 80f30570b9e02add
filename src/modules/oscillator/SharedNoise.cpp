/*
 * Steps a 32-bit linear congruential generator whose state is shared, so each Fill goes on from
 * the last stored state.
 */
#include "modules/oscillator/SharedNoise.h"

#include <chrono>
#include <cstring>

void SharedNoise::SeedFromClockOnce() noexcept {
    // The exchange lets one caller through, and a seed already set by Seed is kept.
    if (seeded_.exchange(true, std::memory_order_relaxed)) {
        return;
    }
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    state_.store(static_cast<std::uint32_t>(ticks), std::memory_order_relaxed);
}

void SharedNoise::Fill(float* dest, int count) noexcept {
    std::uint32_t state = state_.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low 23 bits as the mantissa of a number in [1, 2).
        const std::uint32_t bits = (state & 0x7FFFFFu) | 0x3F800000u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Moves [1, 2) to [-0.5, 0.5).
        dest[i] = value - 1.5f;
    }
    state_.store(state, std::memory_order_relaxed);
}
