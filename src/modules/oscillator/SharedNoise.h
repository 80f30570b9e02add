#pragma once
// The single white-noise generator of the process, so that no two noise oscillators play the same
// sequence.

#include <atomic>
#include <cstdint>

/// The one white-noise generator of the process. Every noise oscillator draws its samples from
/// it in turn, so two noise oscillators never play the same sequence. It is seeded from the
/// clock when the first oscillator opens, since everything else in a render is deterministic
/// and identical noise in every run would be audible as such; tests fix the seed instead.
class SharedNoise {
public:
    static void Seed(std::uint32_t seed) noexcept {
        state_.store(seed, std::memory_order_relaxed);
        seeded_.store(true, std::memory_order_relaxed);
    }
    static void SeedFromClockOnce() noexcept;
    /// The next `count` values of the sequence.
    static void Fill(float* dest, int count) noexcept;

private:
    static inline std::atomic<std::uint32_t> state_{0};
    static inline std::atomic<bool> seeded_{false};
};
