#pragma once
// Drives an audio output whose value changes only now and then, by step or short ramp, so that
// it neither clicks nor keeps its module awake.

#include <cstdint>

class UPlug;

/// Drives one audio output whose value changes only now and then (a gate, a velocity, a
/// controller or a logic level). A bare jump in such a signal clicks, and writing a constant
/// every sample would keep its module awake for nothing: this helper moves the output by a
/// step or a short ramp, tells the receivers which stretches run and which are static, keeps
/// the block filled until the new value stands everywhere in it, and then reports idle so the
/// module can sleep.
///
/// The ramp lives inside the object, so changing the value never allocates on the audio
/// thread. A ramp is produced by forward differences (additions only, in double precision so
/// that long ramps do not drift) and its last sample is the exact target.
class smart_output {
public:
    enum Mode : int { MODE_STEP = 0, MODE_LINEAR = 1, MODE_SMOOTHSTEP = 2 };

    smart_output() = default;
    smart_output(const smart_output&) = delete; // two helpers must never write one plug
    smart_output& operator=(const smart_output&) = delete;

    /// Binds the helper to an audio output of an open unit; the output's block must exist. The
    /// helper takes the value the block holds now as its current value, with nothing to fill.
    void Bind(UPlug* output, int mode, int length) noexcept;

    /// Moves the output towards `newValue` from sample time `time` on (the position of the next
    /// Fill): at once in step mode or when `length` is 0 or less, else over `length` samples.
    /// A value equal to the current target changes nothing. A change during a ramp starts from
    /// the value the ramp has reached.
    void SetValue(std::uint32_t time, float newValue, int length) noexcept;

    /// Writes the output's samples for the stretch [offset, offset + count) of the current
    /// engine block. True when the helper is idle: no ramp runs and the block holds the value
    /// everywhere.
    bool Fill(int offset, int count) noexcept;

    /// After its module was suspended the block may hold stale samples: a fill that was still
    /// pending covers one whole block again.
    void Resume() noexcept;

    /// The target value (the value the output holds once a running ramp has ended).
    float Value() const noexcept { return value_; }
    /// The ramp length the owner chose at Bind, for users that always ramp over it.
    int Length() const noexcept { return length_; }

private:
    void StartRamp(double from, int length) noexcept;

    UPlug* plug_ = nullptr;
    float* buffer_ = nullptr;
    float value_ = 0.0f;
    int mode_ = MODE_STEP;
    int length_ = 0;
    int countdown_ = 0;

    // The running ramp: the value last written and its first three forward differences.
    bool ramping_ = false;
    int rampRemaining_ = 0;
    double reached_ = 0.0;
    double delta1_ = 0.0;
    double delta2_ = 0.0;
    double delta3_ = 0.0;
};
