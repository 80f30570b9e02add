#pragma once
// The "Delay" and "Delay2" modules: a delay line whose time a modulation input shortens, with
// feedback of the delayed signal into the line.

#include <cstdint>
#include <memory>

#include "engine/core/ug_base.h"

/// A delay line of "Delay Time (secs)" (at most ten seconds) read at a position the
/// "Modulation" input moves between the full time and one sample, optionally interpolating
/// between neighbouring samples, and fed back into itself by "Feedback". The line is reserved
/// once, at its longest, when the unit opens: a change of the time on the audio thread only
/// shortens or lengthens the part in use and clears it, so it never allocates there.
class ug_delay : public ug_base {
public:
    enum Plug { kSignalIn, kModulation, kSignalOut, kDelayTime, kInterpolate, kFeedback };
    /// The longest line, in seconds of the sample rate.
    static constexpr float kLongestTime = 10.0f;
    /// The longest line in samples at any rate, so that an absurd sample rate cannot reserve
    /// gigabytes: ten seconds at 384 kHz.
    static constexpr std::int32_t kLongestLine = 3840000;

    ug_delay() = default;
    ug_base* Create() override { return new ug_delay; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// The line length for a time at a rate: at least one sample, at most the longest line.
    static std::int32_t LineLength(float seconds, float sampleRate) noexcept;

protected:
    /// `base` is the modulation value (volts x 0.1) that reads the full delay; one unit lower
    /// reads one sample.
    ug_delay(float base, float defaultTime) : base_(base), delayTime_(defaultTime) {}
    /// Lists the plugs with the modulation and time settings that tell the two modules apart.
    void ListPlugs(InterfaceObjectArray& list, const char* modulationDefault,
                   const char* modulationRange, const char* modulationHint, const char* timeDefault);

private:
    template <bool Interpolate, bool ModulationRuns, bool FeedbackRuns>
    void Run(int offset, int count) noexcept;
    static const ProcessFunction kRoutines[2][2][2];

    /// Uses the first LineLength samples of the reserved line, cleared, writing from its start.
    void ResizeLine() noexcept;
    /// The read offset and fraction of a modulation value.
    void Modulate(float modulation) noexcept;
    void SelectRoutine() noexcept;

    float base_ = 0.5f;
    float* signal_ = nullptr;
    float* modulation_ = nullptr;
    float* out_ = nullptr;
    float delayTime_ = 0.25f;
    bool interpolate_ = false;
    float* feedbackIn_ = nullptr;

    std::unique_ptr<float[]> line_;
    std::int32_t capacity_ = 0;
    std::int32_t size_ = 1;
    std::int32_t write_ = 0;
    std::int32_t readOffset_ = 0;
    float fraction_ = 0.0f;
    float feedback_ = 0.0f;
};

/// "Delay2": the same line with a modulation range of 0 to 10 V (10 V reads the full time) and a
/// default time of one second.
class ug_delay2 : public ug_delay {
public:
    ug_delay2() : ug_delay(1.0f, 1.0f) {}
    ug_base* Create() override { return new ug_delay2; }
    void ListInterface(InterfaceObjectArray& list) override;
};
