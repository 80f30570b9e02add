#pragma once
// The base of envelopes whose segments take their rates and levels from input plugs.

#include <array>

#include "modules/envelopes/ug_envelope_base.h"

/// An envelope whose segments each take their slope from a rate input and their level from a
/// level input (or a fixed level). Each input may be static, when a segment's slope is worked
/// out once, or running, when it is read sample by sample.
class ug_envelope : public ug_envelope_base {
public:
    static constexpr int kMaxSegments = 8;

protected:
    /// Segment k takes its rate from the named input and its level from the other named input,
    /// or is fixed at `fixedLevel` (sample units) when `levelName` is null. Called before the
    /// envelope opens, once the plugs are connected.
    void BindSegment(int k, const char* rateName, const char* levelName, float fixedLevel);

    void SetUpSegment(int position) noexcept override;
    bool Reshapes(const UPlug* input) const noexcept override;

private:
    struct Segment {
        UPlug* rate = nullptr;
        UPlug* level = nullptr; // null: fixed level
        const float* rateIn = nullptr;
        const float* levelIn = nullptr;
        float fixedLevel = 0.0f;
    };

    const Segment& CurrentSegmentPlugs() const noexcept;

    // Segment routines with a running input.
    int RampRunningRate(int offset, int count) noexcept;
    int RampToRunningLevel(int offset, int count) noexcept;
    int FollowLevel(int offset, int count) noexcept;

    std::array<Segment, kMaxSegments> segments_{};
    const float* activeRate_ = nullptr;
    const float* activeLevel_ = nullptr;
};
