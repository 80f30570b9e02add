#pragma once
// Reads a signal as a logic level with a gap between the two thresholds, so that a noisy or slow
// signal does not give a burst of edges.

/// A signal read as a logic level: it turns high above 1/3 (3.33 V) and low below 1/6
/// (1.67 V), and keeps its level in between. Without the gap a signal resting near one
/// threshold, or a slow ramp with a little noise on it, would give a burst of edges.
class LogicInput {
public:
    static constexpr float kHigh = 1.0f / 3.0f;
    static constexpr float kLow = 1.0f / 6.0f;

    bool Rising(float sample) noexcept {
        if (high_) {
            high_ = !(sample < kLow);
            return false;
        }
        high_ = sample > kHigh;
        return high_;
    }

private:
    bool high_ = false;
};
