#pragma once
// Writes the MIDI a plug-in sent as a Standard MIDI File whose ticks are samples.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TimedBytes {
    std::uint64_t sample;
    std::uint8_t bytes[3];
};

/// A format 0 file of the messages at their sample times, with a division and tempo chosen so
/// that one tick is exactly one sample at `rate` (the division is rate / g and the tempo
/// 1000000 / g microseconds a quarter, for g the greatest common divisor of the rate and a
/// million). Answers nothing when no division of at most 32767 ticks does that at this rate.
std::optional<std::vector<std::uint8_t>> SampleExactMidiFile(const std::vector<TimedBytes>& messages, int rate);
