#pragma once
// Four floats in one SSE register, for routines that run the same recursion for several voice
// clones side by side.

#include <emmintrin.h>

/// Four independent floats computed together: each operator is one packed SSE instruction,
/// which rounds each lane exactly as the scalar operation rounds that value. Code written once
/// for a `Real` type therefore gives, with LaneFloat, four times the bits it gives with float
/// (the baseline x86-64 target has no fused multiply-add that could merge a product into a
/// sum, and the flush-to-zero mode applies to both alike).
class LaneFloat {
public:
    static constexpr int kLanes = 4;

    /// The same value in every lane.
    LaneFloat(float x) noexcept : v_(_mm_set1_ps(x)) {}
    explicit LaneFloat(__m128 v) noexcept : v_(v) {}
    /// Lane l takes value(l), put together in registers: values just stored one by one and
    /// loaded as one would stall the load until the stores have left.
    template <class Value>
    static LaneFloat Gather(Value value) noexcept {
        return LaneFloat(_mm_setr_ps(value(0), value(1), value(2), value(3)));
    }
    void Store(float* values) const noexcept { _mm_storeu_ps(values, v_); }

    friend LaneFloat operator+(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_add_ps(a.v_, b.v_)); }
    friend LaneFloat operator-(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_sub_ps(a.v_, b.v_)); }
    friend LaneFloat operator*(LaneFloat a, LaneFloat b) noexcept { return LaneFloat(_mm_mul_ps(a.v_, b.v_)); }

    /// Whether any lane is below `limit` (a NaN is not).
    bool AnyBelow(float limit) const noexcept { return _mm_movemask_ps(_mm_cmplt_ps(v_, _mm_set1_ps(limit))) != 0; }
    /// Each lane as `x > 0 ? (x < 1 ? x : 1) : 0` gives it (a NaN gives 0).
    LaneFloat ClampedToUnit() const noexcept {
        return LaneFloat(_mm_and_ps(_mm_cmpgt_ps(v_, _mm_setzero_ps()), _mm_min_ps(v_, _mm_set1_ps(1.0f))));
    }
    /// Each lane truncated toward zero, as static_cast<int> does, into `whole`; returns the
    /// lanes' fractions x - whole.
    LaneFloat Truncated(int* whole) const noexcept {
        const __m128i truncated = _mm_cvttps_epi32(v_);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(whole), truncated);
        return LaneFloat(_mm_sub_ps(v_, _mm_cvtepi32_ps(truncated)));
    }

private:
    __m128 v_;
};
