#pragma once
// The segments of a multistage envelope read from its stored text into a fixed-size table, so
// that the audio thread can refill it without allocating.

#include <array>
#include <cstdint>
#include <string_view>

#include "document/model/EnvelopeText.h"

/// One segment of a multistage envelope: ramp toward `level` (sample units) at `rate` (level
/// units per second).
struct EnvelopeSegment {
    float level;
    float rate;
    std::int32_t kind;
};

/// The segments of a multistage envelope, one table per module, shared by the module's unit and
/// all its voice clones. The records are what the panel's envelope editor hands the engine: one
/// per point of the drawn envelope, then a closing record {0, 10, last} that brings the level
/// back to 0. The table has a fixed capacity, so it is refilled on the audio thread without
/// allocating, and a hostile text cannot make it grow.
class EnvelopeSegmentTable {
public:
    enum Kind : std::int32_t { kOrdinary = 0, kSustainPoint = 1, kLastPoint = 2 };
    static constexpr int kMaxPoints = EnvelopeText::kMaxPoints;

    EnvelopeSegmentTable() { SetFromText(EnvelopeText::kDefault); }

    /// Reads the envelope's stored text (see `EnvelopeText`): one record per point, ramping
    /// toward the point's level at the rate that reaches it at the point's time.
    void SetFromText(std::string_view text) noexcept;

    int Count() const noexcept { return count_; }
    const EnvelopeSegment& operator[](int index) const noexcept;
    int End() const noexcept;
    int Sustain() const noexcept;

private:
    std::array<EnvelopeSegment, kMaxPoints + 1> records_{};
    int count_ = 0;
};
