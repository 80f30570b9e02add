#pragma once
// Reads a signal as a logic level with a gap between the two thresholds, so that a noisy or slow
// signal does not give a burst of edges.

/// A signal read as a logic level: it turns high above 1/3 (3.33 V) and low below 1/6
/// (1.67 V), and keeps its level in between. Without the gap a signal resting near one
/// threshold, or a slow ramp with a little noise on it, would give a burst of edges. A NaN
/// sample changes nothing.
class LogicInput {
public:
    static constexpr float kHigh = 1.0f / 3.0f;
    static constexpr float kLow = 1.0f / 6.0f;
    /// What a logic output gives for high (5 V); low is 0.
    static constexpr float kOutputHigh = 0.5f;

    bool High() const noexcept { return high_; }

    /// Takes one sample; true when the level changed.
    bool Update(float sample) noexcept {
        const bool high = high_ ? !(sample < kLow) : sample > kHigh;
        const bool changed = high != high_;
        high_ = high;
        return changed;
    }

    /// Takes one sample; true when the level went from low to high.
    bool Rising(float sample) noexcept { return Update(sample) && high_; }

    /// The position of the first of `count` samples that would change the level, or `count`
    /// when none does. Only the one threshold that matters now is tested, in a loop that
    /// leaves only at the crossing.
    int NextChange(const float* samples, int count) const noexcept {
        int i = 0;
        if (high_) {
            while (i < count && !(samples[i] < kLow)) ++i;
        } else {
            while (i < count && !(samples[i] > kHigh)) ++i;
        }
        return i;
    }

private:
    bool high_ = false;
};
