#pragma once
// The "Phase Dist Osc" module: one sine cycle read through a bent phase, giving saw, square,
// pulse and double-sine shapes, and resonant shapes of a faster sine under a window.

#include <array>
#include <cstdint>

#include "engine/core/ug_base.h"
#include "modules/oscillator/OscillatorPitch.h"

/// A phase-distortion oscillator: the phase of each cycle goes through a piecewise-linear
/// transfer function before it reads the sine, and "Modulation Depth" moves the function's
/// breakpoints, so the sine bends into a saw, square, pulse or double sine. The resonant shapes
/// instead run a sine 1 to 10.7 times faster than the pitch under a window that falls over the
/// cycle. With "Wave2" set, the two shapes take turns cycle by cycle. A DC blocker of about 7 Hz
/// removes the offset the windows leave.
class ug_oscillator_pd : public ug_base {
public:
    enum Plug { kPitch, kDepth, kAudioOut, kWave1, kWave2, kFreqScale };
    enum Shape : short { kNone = -1, kSaw, kSquare, kPulse, kDoubleSine, kSawPulse, kReso1, kReso2, kReso3 };

    ug_base* Create() override { return new ug_oscillator_pd; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// One breakpoint of the transfer function: its position in the cycle, the phase there (in
    /// cycles) and how far the position moves per unit of depth (for a resonant shape: the
    /// window's level there).
    struct Breakpoint {
        float x;
        float y;
        float d;
    };
    static constexpr int kMaxBreakpoints = 14;
    static constexpr int kMaxWaves = 2;

    /// Writes the breakpoints of Wave1 and, unless it is None, Wave2 after them.
    void BuildBreakpoints() noexcept;
    /// Makes wave `index` the one playing, from its first segment.
    void EnterWave(int index) noexcept;
    /// Sets the silent flag for an increment; true when it changed.
    bool UpdateSilence(std::uint32_t increment) noexcept;
    void SelectRoutine() noexcept;
    /// One output sample at the current phase for a depth sample.
    float Sample(float depth) noexcept;
    /// Moves the phase on, handing over to the next wave at the end of a cycle.
    void Advance(std::uint32_t increment) noexcept;

    template <bool PitchRuns>
    void RunSounding(int offset, int count) noexcept;
    template <bool PitchRuns>
    void RunSilent(int offset, int count) noexcept;

    float* pitch_ = nullptr;
    float* depth_ = nullptr;
    float* out_ = nullptr;
    short wave1_ = kSaw;
    short wave2_ = kSaw;
    short freqScale_ = 0;

    OscillatorPitch toIncrement_;
    const float* sine_ = nullptr;
    std::uint32_t highestIncrement_ = 0;

    std::array<Breakpoint, kMaxBreakpoints> points_{};
    /// The first breakpoint of each wave, and the end of the last one.
    std::array<int, kMaxWaves + 1> waveStart_{};
    std::array<bool, kMaxWaves> resonant_{};
    int waveCount_ = 1;
    int wave_ = 0;
    int segment_ = 0;
    int waveEnd_ = 0;

    std::uint32_t phase_ = 0;
    std::uint32_t increment_ = 0;
    bool silent_ = false;
    float dc_ = 0.0f;
    float dcCoefficient_ = 0.0f;
};
