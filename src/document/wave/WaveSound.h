#pragma once
// A WAVE file's sound decoded whole into floats, ready for a player to read without touching
// the file.

#include <cstdint>
#include <span>
#include <vector>

#include "document/wave/WaveFileHeader.h"

/// The sample frames of a WAVE file as floats at full scale ±1 (8-bit bytes count from 128,
/// 16-bit values are taken / 32768, float samples as they are, those that are no number as 0), interleaved left first, with
/// `kPad` silent frames before and after so that an interpolating reader near either end never
/// needs a test. Decoded off the audio thread; the audio thread only reads it.
class WaveSound {
public:
    static constexpr std::int64_t kPad = 8;

    /// Decodes the frames the header places in `bytes` (the bytes it was read from).
    WaveSound(const WaveFileHeader& header, std::span<const unsigned char> bytes);

    int Channels() const noexcept { return header_.channels; }
    double SampleRate() const noexcept { return header_.sampleRate; }
    std::int64_t Frames() const noexcept { return static_cast<std::int64_t>(header_.frames); }
    bool Looped() const noexcept { return header_.looped; }
    std::int64_t LoopStart() const noexcept { return static_cast<std::int64_t>(header_.loopStart); }
    std::int64_t LoopEnd() const noexcept { return static_cast<std::int64_t>(header_.loopEnd); }
    /// The samples of frame `frame` (from -kPad to Frames() + kPad - 1).
    const float* Frame(std::int64_t frame) const noexcept {
        return samples_.data() + (frame + kPad) * header_.channels;
    }

private:
    WaveFileHeader header_;
    std::vector<float> samples_;
};
