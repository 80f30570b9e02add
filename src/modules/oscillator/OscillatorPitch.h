#pragma once
// Pitch voltages as phase increments, for the oscillators: one volt per octave or one volt per
// kilohertz.

#include <cstdint>
#include <cstring>

#include "modules/tables/OscPitchLookup.h"

/// Turns a pitch voltage (a sample value, 1.0 = 10 V) into a 32-bit phase increment at the
/// unit's sample rate: 1 V per octave through the shared pitch table, or 1 V per kHz limited to
/// [0, half the sample rate].
class OscillatorPitch {
public:
    /// Takes the pitch table and the rate of the unit's engine (when the unit opens).
    void Open(const ug_base& unit);

    std::uint32_t Octave(float pitch) const noexcept { return OscPitchLookup::Increment(table_, pitch); }
    std::uint32_t KiloHertz(float pitch) const noexcept {
        float hertz = pitch * 10000.0f;
        hertz = hertz > 0.0f ? hertz : 0.0f;
        hertz = hertz < nyquist_ ? hertz : nyquist_;
        return static_cast<std::uint32_t>(hertz * incrementPerHertz_ + 0.5f);
    }
    /// By the "Freq Scale" choice: 1 is 1 V per kHz, anything else 1 V per octave.
    std::uint32_t Increment(float pitch, short freqScale) const noexcept {
        return freqScale == 1 ? KiloHertz(pitch) : Octave(pitch);
    }

private:
    const std::uint32_t* table_ = nullptr;
    float incrementPerHertz_ = 0.0f;
    float nyquist_ = 0.0f;
};

/// Linear interpolation in a 512-point cycle. The fraction comes from the low 23 phase bits
/// made into the mantissa of a number in [1, 2), which needs no int-to-float conversion.
inline float InterpolateCycle(const float* table, std::uint32_t phase) noexcept {
    const std::uint32_t index = phase >> 23;
    const std::uint32_t bits = (phase & 0x7FFFFFu) | 0x3F800000u;
    float fraction;
    std::memcpy(&fraction, &bits, sizeof fraction);
    fraction -= 1.0f;
    return table[index] + (table[index + 1] - table[index]) * fraction;
}
