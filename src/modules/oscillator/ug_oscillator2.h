#pragma once
// The "Oscillator" module (also loaded for two older types): band-limited sine, saw, ramp,
// triangle and pulse waves, and white and pink noise.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "modules/oscillator/OscillatorPitch.h"
#include "modules/oscillator/OscillatorWavetables.h"

/// The main audio oscillator: sine, saw, ramp, triangle and pulse played from band-limited
/// wavetables, plus white and pink noise. It follows the pitch by moving to a table with fewer
/// harmonics before the richer one would alias (and back only a semitone lower, so a wobbling
/// pitch does not flip tables), cross-fading every table change and every hard-sync reset so
/// neither clicks. Static inputs are folded into the routine chosen at each state change; only
/// running inputs are read sample by sample.
class ug_oscillator2 : public ug_base {
public:
    enum Waveform : short { kSine, kSaw, kRamp, kTriangle, kPulse, kWhiteNoise, kPinkNoise };
    enum Plug { kPitch, kPulseWidth, kWaveform, kAudioOut, kSync, kPhaseMod, kFreqScale, kPmDepth,
                kSmoothPeaks };
    static constexpr int kTableFadeLength = 20;
    static constexpr int kSyncFadeLength = 4;

    ug_base* Create() override { return new ug_oscillator2; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    enum PitchMode { kStaticPitch, kOctavePitch, kKiloHertzPitch, kPitchModes };
    enum Shape { kWaveShape, kStaticPulse, kRunningPulse, kShapes };
    /// Renders `count` samples of the current inputs from `offset` into `dest`, advancing the
    /// phase (and the previous Phase Mod sample).
    using Render = void (ug_oscillator2::*)(float* dest, const float* table, int offset,
                                            int count) noexcept;
    /// Phases rendered per pass of the running-input routines.
    static constexpr int kChunk = 64;
    static constexpr float kPhaseModUnread = -999.0f;

    template <PitchMode Pitch, bool PhaseModRuns, Shape Form>
    void RenderWave(float* dest, const float* table, int offset, int count) noexcept;
    static const Render kRenders[kPitchModes][2][kShapes];

    void RunPlain(int offset, int count) noexcept;
    void RunTableFade(int offset, int count) noexcept;
    void RunSync(int offset, int count) noexcept;
    void RunWhiteNoise(int offset, int count) noexcept;
    void RunPinkNoise(int offset, int count) noexcept;

    /// Renders with the current table, or, while a table change is being faded, blends the old
    /// table into the new one; the fade's progress is left for AdvanceTableFade.
    void RenderFaded(float* dest, int offset, int count) noexcept;
    void AdvanceTableFade(int offset, int count) noexcept;
    /// Renders a stretch without a sync reset in it, blending in the wave from before the last
    /// reset while the sync fade lasts.
    void RenderSyncPiece(int offset, int count) noexcept;
    void ReadInitialInputs() noexcept;

    Waveform CurrentWaveform() const noexcept;
    bool Periodic() const noexcept;
    std::uint32_t PitchIncrement(float pitch) const noexcept;
    void SelectSet() noexcept;
    /// Moves toward the table for the increment unless it is served by the current one or a
    /// table change is being faded; true when a fade was started.
    bool SelectTable(std::uint32_t increment) noexcept;
    void SelectRoutine() noexcept;

    float* pitch_ = nullptr;
    float* pulseWidth_ = nullptr;
    short waveform_ = kSaw;
    float* out_ = nullptr;
    float* sync_ = nullptr;
    float* phaseMod_ = nullptr;
    short freqScale_ = 0;
    float* pmDepth_ = nullptr;
    bool smoothPeaks_ = true;

    OscillatorPitch toIncrement_;

    std::uint32_t phase_ = 0;
    std::uint32_t increment_ = 0;
    const OscillatorWavetables::Set* set_ = nullptr;
    const Uwavetable* current_ = nullptr;
    const Uwavetable* target_ = nullptr;
    int tableFadeLeft_ = 0;
    std::uint32_t rangeLow_ = 1;
    std::uint32_t rangeHigh_ = 0;
    Render render_ = nullptr;
    bool pitchRuns_ = false;
    float sign_ = 1.0f;
    std::uint32_t pulseOffset_ = 0;
    float previousPhaseMod_ = kPhaseModUnread;
    bool syncArmed_ = false;
    std::uint32_t syncPhase_ = 0x7FFFFFFFu;
    std::uint32_t syncJump_ = 0;
    int syncFadeLeft_ = 0;
    float pink_[6] = {};

    alignas(16) std::uint32_t phases_[kChunk + 4] = {};
    alignas(16) float tableScratch_[kTableFadeLength + 4] = {};
    alignas(16) float syncScratch_[kSyncFadeLength + 4] = {};
};
