#pragma once
// Turns a 1 V/octave pitch into an oscillator's phase increment with one table step instead of a
// call to pow per sample.

#include <cstdint>

#include "engine/core/LookupTable.h"

class ug_base;

/// Turns a 1 V/octave pitch into a 32-bit phase increment with one table step, one multiply and
/// a shift instead of a call to pow per sample. The table holds the increments of one octave
/// (3520 Hz to 7040 Hz) for the sample rate it was filled for; whole volts become shifts.
class OscPitchLookup {
public:
    static constexpr int kEntries = 514;

    /// The shared table for the current sample rate, filled when it is new or the rate changed.
    static const ULookup_Integer& Obtain(const ug_base& unit);
    static void Fill(ULookup_Integer& table, int sampleRate);
    /// The increment for 440 * 2^(10 * pitch - 5) Hz: 5 V is 440 Hz, one octave per volt. Too
    /// high a pitch saturates at 0xFFFFFFFF, too low a one gives 0.
    static std::uint32_t Increment(const std::uint32_t* table, float pitch) noexcept {
        // Adding 1.5 * 2^20 puts the whole volts into the high word of the double and the
        // fraction of a volt, in units of 2^-32, into the low word.
        const double y = static_cast<double>(pitch) * 10.0 + 1572864.0;
        std::uint64_t bits;
        __builtin_memcpy(&bits, &y, sizeof bits);
        // A negative y (a pitch far below any audible one) reads as a very low exponent.
        const std::int64_t volts = static_cast<std::int64_t>(static_cast<std::int32_t>(bits >> 32)) - 0x41380000;
        const auto fraction = static_cast<std::uint32_t>(bits);
        const std::uint32_t index = fraction >> 23;
        const std::uint64_t rest = fraction & 0x7FFFFFu;
        const std::uint32_t low = table[index];
        const std::uint32_t step = table[index + 1] - low;
        const std::uint64_t increment = low + ((rest * step) >> 23);
        const std::int64_t shift = 8 - volts;
        if (shift >= 0) {
            return shift < 32 ? static_cast<std::uint32_t>(increment >> shift) : 0u;
        }
        const std::int64_t up = -shift;
        if (up > 8) {
            return 0xFFFFFFFFu;
        }
        const std::uint64_t shifted = increment << up;
        return shifted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(shifted);
    }
};
