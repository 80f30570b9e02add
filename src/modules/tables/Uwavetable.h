#pragma once
// One band-limited waveform cycle and the range of phase increments it may be played at without
// aliasing.

#include <cstdint>

#include "engine/core/LookupTable.h"

/// One band-limited cycle of a waveform (512 points and a guard) together with the phase
/// increments it may be played at without aliasing. An oscillator keeps playing it while the
/// increment stays in [lowIncrement, highIncrement] and looks for another table otherwise.
/// switchThreshold is the increment above which this table replaces the next richer one; the
/// low end lies a semitone below it, so a pitch wobbling at a boundary does not flip tables.
class Uwavetable : public ULookup {
public:
    std::uint32_t lowIncrement = 0;
    std::uint32_t highIncrement = 0;
    std::uint32_t switchThreshold = 0;
};
