/*
 * Plays the oscillator stretch by stretch. OnPlugStateChange refreshes the static values and lets
 * SelectRoutine install the Run routine and the RenderWave variant that fit the inputs. The Run
 * routines for periodic waves choose a table by phase increment, render with it and blend over
 * table changes and sync resets. They share phase_ and previousPhaseMod_, which rendering moves
 * on, so a stretch that is rendered twice must restore both in between.
 */
#include "modules/oscillator/ug_oscillator2.h"

#include <algorithm>
#include <cstring>

#include "engine/core/connector.h"
#include "modules/oscillator/SharedNoise.h"

namespace {

/// The phase distance between the two saws whose difference is the pulse: (1 - w) * 2^31 for
/// the width sample w limited to [-0.99, 0.99] (a NaN counts as the limit). Scaling by a power
/// of two is exact, and clamping the scaled value rather than w keeps the loop free of
/// branches, so it vectorises.
inline std::uint32_t PulseOffset(float width) noexcept {
    constexpr float kLimit = 0.99f * 2147483648.0f;
    // Width 0.5 gives -2^30, and adding half a cycle leaves 0x40000000, a quarter cycle; width 0
    // gives exactly half. The limits also keep the value in range for the int32 cast.
    float scaled = width * -2147483648.0f;
    scaled = scaled < kLimit ? scaled : kLimit;
    scaled = scaled > -kLimit ? scaled : -kLimit;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) + 0x80000000u;
}

/// The phase move of one phase modulation step: (previous - current) * depth * 2^31.
inline std::uint32_t PhaseModStep(float previous, float current, float depth) noexcept {
    constexpr double kLimit = 4.0e18;
    double step = (static_cast<double>(previous) - current) * depth * 2147483648.0;
    // The limits keep the int64 cast defined for huge or NaN input; narrowing to 32 bits then
    // drops whole cycles. A rise of 0.1 at depth 0.5 gives -0.05 * 2^31, a fortieth of a cycle
    // back.
    step = step > -kLimit ? step : -kLimit;
    step = step < kLimit ? step : kLimit;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(step));
}

/// Blends the old signal into the new one over the first `count` samples: the old one's
/// weight starts at `weight` and falls by `step` before each sample.
inline void CrossFade(float* dest, const float* old, int count, float weight, float step) noexcept {
    for (int i = 0; i < count; ++i) {
        weight -= step;
        dest[i] = (1.0f - weight) * dest[i] + weight * old[i];
    }
}

enum class PhaseSource { kLinear, kArray };

/// Reads the tables for `count` phases in groups of four that the compiler keeps in one
/// vector register; the buffers have room for the last group's extra samples. The group is
/// gathered in a local array first, so no store can alias the table reads. A linear source
/// plays a constant increment; an array source plays precomputed phases.
template <PhaseSource Source, int Form>
inline void ReadTable(float* dest, const float* table, int count, const std::uint32_t* phases,
                      std::uint32_t start, std::uint32_t increment, float sign,
                      std::uint32_t offset, const float* width) noexcept {
    // The last group can write up to three samples past count; stretches are rendered in rising
    // order, so the next one overwrites them.
    for (int group = 0; group < count; group += 4) {
        float lanes[4];
        for (int lane = 0; lane < 4; ++lane) {
            const int i = group + lane;
            std::uint32_t phase;
            if constexpr (Source == PhaseSource::kLinear) {
                phase = start + static_cast<std::uint32_t>(i) * increment;
            } else {
                phase = phases[i];
            }
            if constexpr (Form == 0) {
                lanes[lane] = sign * InterpolateCycle(table, phase);
            } else {
                const std::uint32_t distance = Form == 1 ? offset : PulseOffset(width[i]);
                // The slopes of the two saws cancel, leaving two levels one unit apart that
                // average zero: for a distance of a quarter cycle, about -0.75 for that quarter
                // and 0.25 for the rest.
                lanes[lane] = InterpolateCycle(table, phase) - InterpolateCycle(table, phase - distance);
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            dest[group + lane] = lanes[lane];
        }
    }
}

} // namespace

// The plugs are added in the order of the Plug enum, whose values are used as plug indices, so an
// entry must move in both places.
void ug_oscillator2::ListInterface(InterfaceObjectArray& list) {
    list.Add(pitch_, "Pitch", DR_IN, "5", "100, 0, 10, 0", IO_POLYPHONIC_INPUT,
             "1 Volt per Octave, 5V = Middle A");
    list.Add(pulseWidth_, "Pulse Width", DR_IN, "5", "", IO_POLYPHONIC_INPUT,
             "Width of rectangular pulse. -10 to 10 Volts = 0 to 100%");
    list.Add(waveform_, "Waveform", DR_IN, "1",
             "Sine, Saw, Ramp, Triangle, Pulse,White Noise,Pink Noise", IO_POLYPHONIC_INPUT,
             "Selects different wave shapes");
    list.Add(out_, "Audio Out", DR_OUT, "0", "", 0, "");
    list.Add(sync_, "Sync", DR_IN, "0", "100, 0, 5, -5", IO_POLYPHONIC_INPUT,
             "Syncs this Oscillator to an external signal, usually another oscillator to produce a "
             "gnarly sound.");
    list.Add(phaseMod_, "Phase Mod", DR_IN, "0", "100, 0, 10, 0", IO_POLYPHONIC_INPUT,
             "Varies the phase (-5 to +5 Volts), used for yamaha style frequency modulation.  "
             "Don't work on Pulse waveform.");
    list.Add(freqScale_, "Freq Scale", DR_PARAMETER, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
             "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
    list.Add(pmDepth_, "PM Depth", DR_IN, "5", "100, 0, 20, 0", IO_POLYPHONIC_INPUT,
             "Varies the phase modulation depth (0 to 20 Volts)");
    list.Add(smoothPeaks_, "Smooth Peaks (Gibbs Effect)", DR_PARAMETER, "1", "", 0,
             "Improves the Wave Appearance by rolling off upper harmonics, reduces wave "
             "'brightness' though.");
}

void ug_oscillator2::Open() {
    // SelectSet converts the pitch and takes the set's first table, so the pitch scale and the
    // wavetables must be ready before it runs.
    toIncrement_.Open(*this);
    SharedNoise::SeedFromClockOnce();
    OscillatorWavetables::Prepare();
    ug_base::Open();
    SelectSet();
    SelectRoutine();
    plug(kAudioOut)->TransmitState(clock, ST_RUN);
    PostRunFunction(clock, &ug_oscillator2::ReadInitialInputs);
}

// Posted by Open. Recording the first Phase Mod value keeps it from counting as a step, and a Sync
// input that starts above zero must fall before it can trigger.
void ug_oscillator2::ReadInitialInputs() noexcept {
    previousPhaseMod_ = plug(kPhaseMod)->GetValue();
    syncArmed_ = plug(kSync)->GetValue() <= 0.0f;
}

void ug_oscillator2::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    const int index = c->to->Index();
    const int position = BufferPosition();
    if ((index == kPitch || index == kFreqScale) && newState < ST_RUN && Periodic()) {
        increment_ = PitchIncrement(pitch_[position]);
        SelectTable(increment_);
    }
    if (index == kWaveform || index == kSmoothPeaks) {
        SelectSet();
    }
    if (index == kPhaseMod && newState < ST_RUN) {
        // A step of a static Phase Mod moves the phase once, as the same step would while
        // running, so the phase offset follows the value either way.
        const float value = phaseMod_[position];
        if (previousPhaseMod_ != kPhaseModUnread) {
            // The depth scales the step alone, so a change of PM Depth by itself leaves the phase
            // where it is.
            phase_ += PhaseModStep(previousPhaseMod_, value, pmDepth_[position]);
        }
        previousPhaseMod_ = value;
    }
    SelectRoutine();
}

ug_oscillator2::Waveform ug_oscillator2::CurrentWaveform() const noexcept {
    // A value from outside the list (a damaged patch) plays a sine.
    return waveform_ >= kSine && waveform_ <= kPinkNoise ? static_cast<Waveform>(waveform_) : kSine;
}

bool ug_oscillator2::Periodic() const noexcept {
    return CurrentWaveform() < kWhiteNoise;
}

std::uint32_t ug_oscillator2::PitchIncrement(float pitch) const noexcept {
    return toIncrement_.Increment(pitch, freqScale_);
}

void ug_oscillator2::SelectSet() noexcept {
    switch (CurrentWaveform()) {
    case kSaw:
    case kRamp:
    case kPulse:
        // The pulse is the difference of two saws and the ramp an inverted one, so the three share
        // a set.
        set_ = smoothPeaks_ ? &OscillatorWavetables::SmoothSawSet() : &OscillatorWavetables::PlainSawSet();
        break;
    case kTriangle:
        set_ = &OscillatorWavetables::TriangleSet();
        break;
    default:
        set_ = &OscillatorWavetables::SineSet();
        break;
    }
    // An empty range with no fade pending forces SelectTable to search the new set; if the pitch
    // needs a poorer table, the sound fades over from the richest.
    rangeLow_ = 1;
    rangeHigh_ = 0;
    current_ = &set_->front();
    target_ = current_;
    tableFadeLeft_ = 0;
    // The increment may be stale: a noise waveform does not follow the pitch.
    increment_ = PitchIncrement(pitch_[BufferPosition()]);
    SelectTable(increment_);
}

bool ug_oscillator2::SelectTable(std::uint32_t increment) noexcept {
    // The range reaches a semitone below the switch point: at 48 kHz a saw drops from three
    // harmonics to two above about 7127 Hz and regains the third only below about 6727 Hz. During
    // a fade the choice waits for AdvanceTableFade.
    if (tableFadeLeft_ > 0 || (increment >= rangeLow_ && increment <= rangeHigh_)) {
        return false;
    }
    const Uwavetable* table = &OscillatorWavetables::Silent();
    if (increment <= set_->back().highIncrement) {
        // Goes from the poorest table to the richest and takes the first whose threshold is
        // reached. The front table's threshold is 0, so the search cannot fail.
        for (auto t = set_->rbegin(); t != set_->rend(); ++t) {
            if (t->switchThreshold <= increment) {
                table = &*t;
                break;
            }
        }
    }
    rangeLow_ = table->lowIncrement;
    rangeHigh_ = table->highIncrement;
    if (table == current_) {
        return false;
    }
    target_ = table;
    tableFadeLeft_ = kTableFadeLength;
    SelectRoutine();
    return true;
}

void ug_oscillator2::SelectRoutine() noexcept {
    const Waveform waveform = CurrentWaveform();
    if (waveform == kWhiteNoise) {
        SetProcess(&ug_oscillator2::RunWhiteNoise);
        return;
    }
    if (waveform == kPinkNoise) {
        SetProcess(&ug_oscillator2::RunPinkNoise);
        return;
    }
    sign_ = waveform == kRamp ? -1.0f : 1.0f;
    // A reset restarts the table's wave at or next to a zero: the sine at 0, the cosine-based
    // triangle at three quarters of a cycle, the saws at half.
    syncPhase_ = waveform == kSine ? 0u : (waveform == kTriangle ? 0xC0000001u : 0x7FFFFFFFu);
    Shape form = kWaveShape;
    if (waveform == kPulse) {
        form = plug(kPulseWidth)->state == ST_RUN ? kRunningPulse : kStaticPulse;
        if (form == kStaticPulse) {
            pulseOffset_ = PulseOffset(pulseWidth_[BufferPosition()]);
        }
    }
    pitchRuns_ = plug(kPitch)->state == ST_RUN;
    const PitchMode pitch = !pitchRuns_ ? kStaticPitch : (freqScale_ == 1 ? kKiloHertzPitch : kOctavePitch);
    const bool phaseModRuns = plug(kPhaseMod)->state == ST_RUN;
    render_ = kRenders[pitch][phaseModRuns ? 1 : 0][form];
    // RunSync also carries a table fade, so it comes first, and it stays after Sync has stopped
    // until its own fade has run out.
    if (plug(kSync)->state != ST_STOP || syncFadeLeft_ > 0) {
        SetProcess(&ug_oscillator2::RunSync);
    } else if (tableFadeLeft_ > 0) {
        SetProcess(&ug_oscillator2::RunTableFade);
    } else {
        SetProcess(&ug_oscillator2::RunPlain);
    }
}

template <ug_oscillator2::PitchMode Pitch, bool PhaseModRuns, ug_oscillator2::Shape Form>
void ug_oscillator2::RenderWave(float* dest, const float* table, int offset, int count) noexcept {
    if constexpr (Pitch == kStaticPitch && !PhaseModRuns) {
        ReadTable<PhaseSource::kLinear, Form>(dest, table, count, nullptr, phase_, increment_, sign_,
                                              pulseOffset_, pulseWidth_ + offset);
        phase_ += static_cast<std::uint32_t>(count) * increment_;
    } else {
        for (int done = 0; done < count; done += kChunk) {
            const int n = std::min(kChunk, count - done);
            const int at = offset + done;
            std::uint32_t phase = phase_;
            float previous = previousPhaseMod_;
            for (int i = 0; i < n; ++i) {
                // The phase is stored before it moves, so a sample's own pitch and modulation take
                // effect from the next sample.
                phases_[i] = phase;
                if constexpr (Pitch == kStaticPitch) {
                    phase += increment_;
                } else if constexpr (Pitch == kOctavePitch) {
                    phase += toIncrement_.Octave(pitch_[at + i]);
                } else {
                    phase += toIncrement_.KiloHertz(pitch_[at + i]);
                }
                if constexpr (PhaseModRuns) {
                    const float current = phaseMod_[at + i];
                    phase += PhaseModStep(previous, current, pmDepth_[at + i]);
                    previous = current;
                }
            }
            phase_ = phase;
            previousPhaseMod_ = previous;
            ReadTable<PhaseSource::kArray, Form>(dest + done, table, n, phases_, 0, 0, sign_,
                                                 pulseOffset_, pulseWidth_ + at);
        }
    }
}

#define QV_OSC_RENDERS(pitch, pm)                                                                  \
    {                                                                                              \
        &ug_oscillator2::RenderWave<pitch, pm, ug_oscillator2::kWaveShape>,                       \
            &ug_oscillator2::RenderWave<pitch, pm, ug_oscillator2::kStaticPulse>,                 \
            &ug_oscillator2::RenderWave<pitch, pm, ug_oscillator2::kRunningPulse>                 \
    }

// Indexed by PitchMode, by whether Phase Mod runs, and by Shape; SelectRoutine looks entries up by
// enum value, so the order here must match the enums.
const ug_oscillator2::Render ug_oscillator2::kRenders[kPitchModes][2][kShapes] = {
    {QV_OSC_RENDERS(kStaticPitch, false), QV_OSC_RENDERS(kStaticPitch, true)},
    {QV_OSC_RENDERS(kOctavePitch, false), QV_OSC_RENDERS(kOctavePitch, true)},
    {QV_OSC_RENDERS(kKiloHertzPitch, false), QV_OSC_RENDERS(kKiloHertzPitch, true)},
};

#undef QV_OSC_RENDERS

void ug_oscillator2::RunPlain(int offset, int count) noexcept {
    // A running pitch is checked once per call, at the first sample. SelectTable has then
    // installed RunTableFade for later calls, but this stretch must still be passed on to it here.
    if (pitchRuns_ && SelectTable(PitchIncrement(pitch_[offset]))) {
        RunTableFade(offset, count);
        return;
    }
    (this->*render_)(out_ + offset, current_->Data(), offset, count);
}

void ug_oscillator2::RunTableFade(int offset, int count) noexcept {
    RenderFaded(out_ + offset, offset, count);
    AdvanceTableFade(offset, count);
}

// Leaves tableFadeLeft_ alone because RenderSyncPiece may call it twice for one stretch.
void ug_oscillator2::RenderFaded(float* dest, int offset, int count) noexcept {
    if (tableFadeLeft_ == 0) {
        (this->*render_)(dest, current_->Data(), offset, count);
        return;
    }
    const int n = std::min(count, tableFadeLeft_);
    // Both tables must play the same phases, so the state is saved, the old table rendered, and
    // the state set back before the new one.
    const std::uint32_t phase = phase_;
    const float previous = previousPhaseMod_;
    (this->*render_)(tableScratch_, current_->Data(), offset, n);
    phase_ = phase;
    previousPhaseMod_ = previous;
    (this->*render_)(dest, target_->Data(), offset, count);
    // With 20 samples left the weights run from 20/21 down to 1/21; deriving the start from the
    // samples left lets a fade go on across calls.
    CrossFade(dest, tableScratch_, n, 0.05f * static_cast<float>(tableFadeLeft_), 0.04761905f);
}

void ug_oscillator2::AdvanceTableFade(int offset, int count) noexcept {
    if (tableFadeLeft_ == 0) {
        return;
    }
    tableFadeLeft_ -= std::min(count, tableFadeLeft_);
    if (tableFadeLeft_ > 0) {
        return;
    }
    current_ = target_;
    // The pitch may have moved while the fade held off new choices, so it is read again at the
    // last rendered sample, and another fade may follow. This needs count to be at least 1.
    increment_ = PitchIncrement(pitch_[offset + count - 1]);
    SelectTable(increment_);
    SelectRoutine();
}

void ug_oscillator2::RunSync(int offset, int count) noexcept {
    if (pitchRuns_) {
        SelectTable(PitchIncrement(pitch_[offset]));
    }
    const int end = offset + count;
    int position = offset;
    while (position < end) {
        int crossing = position;
        // A reset needs a sample at or below zero, then one above. For -0.1, -0.1, 0.2, 0.3 the
        // first two are rendered as one piece, then the 0.2 sample plays syncPhase_. The next scan
        // starts on that sample disarmed, so it cannot trigger twice.
        for (; crossing < end; ++crossing) {
            if (syncArmed_) {
                if (sync_[crossing] > 0.0f) {
                    break;
                }
            } else if (sync_[crossing] <= 0.0f) {
                syncArmed_ = true;
            }
        }
        if (crossing > position) {
            RenderSyncPiece(position, crossing - position);
        }
        if (crossing < end) {
            syncArmed_ = false;
            // The old and new waves advance by equal steps, so one fixed distance finds the old
            // wave again throughout the fade.
            syncJump_ = phase_ - syncPhase_;
            phase_ = syncPhase_;
            syncFadeLeft_ = kSyncFadeLength;
        }
        position = crossing;
    }
    if (syncFadeLeft_ == 0 && plug(kSync)->state == ST_STOP) {
        SelectRoutine();
    }
}

void ug_oscillator2::RenderSyncPiece(int offset, int count) noexcept {
    float* dest = out_ + offset;
    if (syncFadeLeft_ > 0) {
        // The wave as it would have gone on without the reset, faded out over a few samples.
        const int n = std::min(count, syncFadeLeft_);
        const std::uint32_t phase = phase_;
        const float previous = previousPhaseMod_;
        phase_ += syncJump_;
        RenderFaded(syncScratch_, offset, n);
        phase_ = phase;
        previousPhaseMod_ = previous;
        RenderFaded(dest, offset, count);
        // With four samples left the old wave's weights are 0.8, 0.6, 0.4 and 0.2. A piece shorter
        // than the fade leaves the rest to the next piece.
        CrossFade(dest, syncScratch_, n, 0.25f * static_cast<float>(syncFadeLeft_), 0.2f);
        syncFadeLeft_ -= n;
    } else {
        RenderFaded(dest, offset, count);
    }
    AdvanceTableFade(offset, count);
}

void ug_oscillator2::RunWhiteNoise(int offset, int count) noexcept {
    SharedNoise::Fill(out_ + offset, count);
}

void ug_oscillator2::RunPinkNoise(int offset, int count) noexcept {
    float* out = out_ + offset;
    SharedNoise::Fill(out, count);
    // Six one-pole low-passes, from slow (0.997) to fast (0.25), filter the same white noise side
    // by side, and their sum falls gently with frequency. Their states live in pink_ between
    // calls, so the filters go on unbroken.
    float b0 = pink_[0], b1 = pink_[1], b2 = pink_[2], b3 = pink_[3], b4 = pink_[4], b5 = pink_[5];
    for (int i = 0; i < count; ++i) {
        const float white = out[i];
        b0 = 0.997f * b0 + 0.029591f * white;
        b1 = 0.985f * b1 + 0.032534f * white;
        b2 = 0.95f * b2 + 0.048056f * white;
        b3 = 0.85f * b3 + 0.090579f * white;
        b4 = 0.62f * b4 + 0.10899f * white;
        b5 = 0.25f * b5 + 0.255784f * white;
        out[i] = b0 + b1 + b2 + b3 + b4 + b5;
    }
    pink_[0] = b0, pink_[1] = b1, pink_[2] = b2, pink_[3] = b3, pink_[4] = b4, pink_[5] = b5;
}
