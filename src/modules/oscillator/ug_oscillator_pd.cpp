/*
 * Makes its sound by reading one sine table through a bent phase. BuildBreakpoints lays the chosen
 * shapes' points end to end, Sample walks them to turn phase_ into a table phase, and Advance
 * moves phase_ on and changes waves at a wrap. UpdateSilence and SelectRoutine choose between
 * sounding and silent routines, in versions for a running and a settled pitch. Open must have the
 * table and increment_ ready before it selects the first routine.
 */
#include "modules/oscillator/ug_oscillator_pd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/connector.h"
#include "modules/oscillator/OscillatorWavetables.h"

namespace {

struct ShapeRecords {
    int count;
    bool resonant;
    // Six points hold the longest shape, Square, so two waves need at most 12 of the
    // kMaxBreakpoints entries in points_. A resonant shape's y is not read; its d is the window
    // level.
    float points[6][3]; // x, y, d
};

// The transfer functions by shape, in the order of the "Wave1" list.
constexpr ShapeRecords kShapes[] = {
    {3, false, {{0, 0, 0}, {0.5f, 0.5f, -0.5f}, {1, 1, 0}}},                                   // Saw
    {6, false, {{0, 0, 0}, {0, 0, 0.25f}, {0.5f, 0.5f, -0.25f}, {0.5f, 0.5f, 0.25f},
                {1, 1, -0.25f}, {1, 1, 0}}},                                                      // Square
    {4, false, {{0, 0, 0}, {0, 0, 0.5f}, {1, 1, -0.5f}, {1, 1, 0}}},                            // Pulse
    {3, false, {{0, 0, 0}, {0.5f, 1, -0.5f}, {1, 2, 0}}},                                       // Dbl Sine
    {4, false, {{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, -0.5f}, {1, 1, 0}}},                         // Saw-Pulse
    {2, true, {{0, 0, 1}, {1, 1, 0}}},                                                          // Reso1
    {3, true, {{0, 0, 0}, {0.5f, 0.5f, 1}, {1, 1, 0}}},                                         // Reso2
    {3, true, {{0, 0, 1}, {0.5f, 0.5f, 1}, {1, 1, 0}}},                                         // Reso3
};
constexpr int kShapeCount = static_cast<int>(sizeof kShapes / sizeof kShapes[0]);

/// A phase in cycles as a table phase (2^32 = one cycle), truncated and taken modulo one
/// cycle. Products beyond the 32-bit range go through 64-bit arithmetic; a phase that is not a
/// number (or absurdly large) reads the start of the cycle.
inline std::uint32_t TablePhase(double cycles) noexcept {
    const double scaled = cycles * 4294967296.0;
    // The bounds lie just inside the signed 64-bit range, and the negated test also catches a NaN;
    // converting either would be undefined.
    if (!(scaled > -9.0e18 && scaled < 9.0e18)) {
        return 0;
    }
    // Narrowing to 32 bits drops whole cycles: 1.25 cycles scales to 5368709120 and leaves
    // 1073741824, a quarter cycle.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled));
}

} // namespace

void ug_oscillator_pd::ListInterface(InterfaceObjectArray& list) {
    list.Add(pitch_, "Pitch", DR_IN, "5", "100, 0, 10, 0", IO_POLYPHONIC_INPUT,
             "1 Volt per Octave, 5V = Middle A");
    list.Add(depth_, "Modulation Depth", DR_IN, "5", "", IO_POLYPHONIC_INPUT,
             "Controls Waveshape distortion. 0 to 10 Volts = 0 to 100%");
    list.Add(out_, "Audio Out", DR_OUT, "0");
    list.Add(wave1_, "Wave1", DR_IN, "0", "Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3",
             IO_POLYPHONIC_INPUT, "Selects different wave shapes");
    // None takes -1 so that Saw is 0 here too and both lists index kShapes alike.
    list.Add(wave2_, "Wave2", DR_IN, "0", "None=-1,Saw,Square,Pulse,Dbl Sine,Saw-Pulse,Reso1,Reso2,Reso3",
             IO_POLYPHONIC_INPUT, "Selects different wave shapes");
    list.Add(freqScale_, "Freq Scale", DR_PARAMETER, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
             "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

void ug_oscillator_pd::Open() {
    toIncrement_.Open(*this);
    OscillatorWavetables::Prepare();
    const Uwavetable& sine = OscillatorWavetables::SineSet().front();
    sine_ = sine.Data();
    highestIncrement_ = sine.highIncrement;
    ug_base::Open();
    phase_ = 0;
    BuildBreakpoints();
    dcCoefficient_ = static_cast<float>(2.0 * std::sin(7.0 * 3.141592653589793 / SampleRate()));
    increment_ = toIncrement_.Increment(pitch_[BufferPosition()], freqScale_);
    UpdateSilence(increment_);
    SelectRoutine();
    plug(kAudioOut)->TransmitState(clock, ST_RUN);
}

void ug_oscillator_pd::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    const int index = c->to->Index();
    // A running pitch is converted sample by sample in the routines, so increment_ is refreshed
    // only from a settled input.
    if ((index == kPitch || index == kFreqScale) && newState < ST_RUN) {
        increment_ = toIncrement_.Increment(pitch_[BufferPosition()], freqScale_);
        UpdateSilence(increment_);
    }
    // Rebuilding goes back to the first wave but leaves phase_ alone; Sample then walks to the
    // segment that matches it.
    if (index == kWave1 || index == kWave2) {
        BuildBreakpoints();
    }
    SelectRoutine();
}

void ug_oscillator_pd::BuildBreakpoints() noexcept {
    // A shape from outside the lists (a damaged patch) plays as a saw, or as no second wave.
    const short shapes[kMaxWaves] = {wave1_ >= 0 && wave1_ < kShapeCount ? wave1_ : short{kSaw},
                                     wave2_ >= 0 && wave2_ < kShapeCount ? wave2_ : short{kNone}};
    int next = 0;
    waveCount_ = 0;
    for (short shape : shapes) {
        if (shape == kNone) {
            break;
        }
        const ShapeRecords& records = kShapes[shape];
        waveStart_[static_cast<std::size_t>(waveCount_)] = next;
        resonant_[static_cast<std::size_t>(waveCount_)] = records.resonant;
        for (int i = 0; i < records.count; ++i) {
            points_[static_cast<std::size_t>(next++)] = {records.points[i][0], records.points[i][1], records.points[i][2]};
        }
        ++waveCount_;
    }
    // The closing entry gives the last wave its end: Saw then Square stores 0, 3 and 9.
    waveStart_[static_cast<std::size_t>(waveCount_)] = next;
    EnterWave(0);
}

void ug_oscillator_pd::EnterWave(int index) noexcept {
    wave_ = index;
    segment_ = waveStart_[static_cast<std::size_t>(index)];
    waveEnd_ = waveStart_[static_cast<std::size_t>(index) + 1];
}

bool ug_oscillator_pd::UpdateSilence(std::uint32_t increment) noexcept {
    const bool silent = increment > highestIncrement_;
    const bool changed = silent != silent_;
    silent_ = silent;
    return changed;
}

void ug_oscillator_pd::SelectRoutine() noexcept {
    const bool pitchRuns = plug(kPitch)->state == ST_RUN;
    if (silent_) {
        pitchRuns ? SetProcess(&ug_oscillator_pd::RunSilent<true>) : SetProcess(&ug_oscillator_pd::RunSilent<false>);
    } else {
        pitchRuns ? SetProcess(&ug_oscillator_pd::RunSounding<true>) : SetProcess(&ug_oscillator_pd::RunSounding<false>);
    }
}

float ug_oscillator_pd::Sample(float depth) noexcept {
    // Keeping 23 bits makes the conversion to float exact, so x stays below 1; the full 32 bits
    // could round up to 1.
    const float x = static_cast<float>(phase_ >> 9) * (1.0f / 8388608.0f);
    // Also turns a depth that is not a number into none.
    const float m = depth > 0.0f ? (depth < 0.97f ? depth : 0.97f) : 0.0f;
    const int first = waveStart_[static_cast<std::size_t>(wave_)];
    const Breakpoint* p = points_.data();
    float s;
    // Both branches resume from the previous sample's segment, and the + 2 bound keeps segment_ +
    // 1 inside this wave.
    if (resonant_[static_cast<std::size_t>(wave_)]) {
        while (segment_ + 2 < waveEnd_ && p[segment_ + 1].x <= x) ++segment_;
        while (segment_ > first && x < p[segment_].x) --segment_;
        const Breakpoint& a = p[segment_];
        const Breakpoint& b = p[segment_ + 1];
        const float span = b.x - a.x;
        const float window = span > 0.0f ? a.d + (x - a.x) * (b.d - a.d) / span : a.d;
        // Depth 0.5 runs 6 sine cycles in one pitch cycle; TablePhase drops the whole ones.
        s = InterpolateCycle(sine_, TablePhase(static_cast<double>(x) * (1.0 + 10.0 * m)));
        // As the window closes the sample settles at 0.5 whatever the depth, so the fast sine can
        // be cut off mid-cycle where the window reaches 0.
        s = s * window + 0.5f * (1.0f - window);
    } else {
        // Breakpoints shift with depth, so a new depth can carry one past x in either direction;
        // hence the backward walk as well.
        const auto position = [p, m](int j) { return p[j].x + m * p[j].d; };
        while (segment_ + 2 < waveEnd_ && position(segment_ + 1) <= x) ++segment_;
        while (segment_ > first && x < position(segment_)) --segment_;
        const Breakpoint& a = p[segment_];
        const Breakpoint& b = p[segment_ + 1];
        const float start = position(segment_);
        const float span = position(segment_ + 1) - start;
        // Saw at depth 0.5 has its middle point at 0.25, so x = 0.625 gives 0.5 + 0.375 * 0.5 /
        // 0.75 = 0.75. The test on span avoids a division by zero where two points coincide, as in
        // Square at depth 0.
        const float phase = span > 0.0f ? a.y + (x - start) * (b.y - a.y) / span : a.y;
        s = InterpolateCycle(sine_, TablePhase(phase));
    }
    // dc_ trails the signal as a slow average, and the output is what remains after subtracting
    // it.
    const float out = s - dc_;
    dc_ += (s - dc_) * dcCoefficient_;
    return out;
}

void ug_oscillator_pd::Advance(std::uint32_t increment) noexcept {
    const std::uint32_t before = phase_;
    phase_ += increment;
    // An unsigned sum smaller than before means the phase wrapped. The overshoot stays in phase_,
    // so 0.75 plus 0.375 cycles goes on at 0.125 and the pitch does not drift.
    if (phase_ < before) {
        EnterWave(wave_ + 1 < waveCount_ ? wave_ + 1 : 0);
    }
}

template <bool PitchRuns>
void ug_oscillator_pd::RunSounding(int offset, int count) noexcept {
    for (int i = offset; i < offset + count; ++i) {
        std::uint32_t increment = increment_;
        if constexpr (PitchRuns) {
            increment = toIncrement_.Increment(pitch_[i], freqScale_);
            // This routine is selected while silent_ is false, so a change here means the pitch
            // rose past the limit. The rest of the stretch is cleared and phase_ stays where it
            // was.
            if (UpdateSilence(increment)) {
                std::fill(out_ + i, out_ + offset + count, 0.0f);
                SelectRoutine();
                return;
            }
        }
        out_[i] = Sample(depth_[i]);
        Advance(increment);
    }
}

template <bool PitchRuns>
void ug_oscillator_pd::RunSilent(int offset, int count) noexcept {
    if constexpr (PitchRuns) {
        // Only the first pitch of the stretch is tested, so sound resumes at the start of a
        // stretch, and the sounding routine then renders this same one.
        if (UpdateSilence(toIncrement_.Increment(pitch_[offset], freqScale_))) {
            SelectRoutine();
            (this->*processFunction)(offset, count);
            return;
        }
    }
    std::fill(out_ + offset, out_ + offset + count, 0.0f);
}
