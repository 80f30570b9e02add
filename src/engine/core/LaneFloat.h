#pragma once
// Four floats in one SSE register, for routines that run the same recursion for several voice
// clones side by side.

#include <xmmintrin.h>

/// Four independent floats computed together: each operator is one packed SSE instruction,
/// which rounds each lane exactly as the scalar operation rounds that value. Code written once
/// for a `Real` type therefore gives, with LaneFloat, four times the bits it gives with float
/// (the baseline x86-64 target has no fused multiply-add that could merge a product into a
/// sum, and the flush-to-zero mode applies to both alike).
class LaneFloat {
public:
    static constexpr int kLanes = 4;

    LaneFloat() noexcept : v_(_mm_setzero_ps()) {}
    /// The same value in every lane.
    LaneFloat(float x) noexcept : v_(_mm_set1_ps(x)) {}
    explicit LaneFloat(__m128 v) noexcept : v_(v) {}
    /// Lane l takes values[l].
    static LaneFloat Load(const float* values) noexcept { return LaneFloat(_mm_loadu_ps(values)); }
    void Store(float* values) const noexcept { _mm_storeu_ps(values, v_); }

    friend LaneFloat operator+(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_add_ps(a.v_, b.v_)); }
    friend LaneFloat operator-(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_sub_ps(a.v_, b.v_)); }
    friend LaneFloat operator*(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_mul_ps(a.v_, b.v_)); }

private:
    __m128 v_;
};
