#pragma once
// Compares sample times so that the order stays right when the 32-bit sample counter wraps.

#include <cstdint>

/// Whether sample time `a` comes before `b`. Times are a 32-bit counter from engine start that
/// wraps after about a day of audio at common rates; comparing the signed difference keeps the
/// order right across the wrap for any two times less than 2^31 samples apart, which queued
/// events and clocks always are.
inline bool TimeBefore(std::uint32_t a, std::uint32_t b) noexcept {
    return static_cast<std::int32_t>(a - b) < 0;
}
