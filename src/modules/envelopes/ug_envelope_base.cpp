/*
 * Drives an envelope as a state machine over `current_`, with `increment_` as the signal between
 * its parts: 0 means hold, anything else means ramp. Gate edges, forced releases and finished
 * ramps lead to `Advance`, which picks the segment; `SetUp` then has the subclass choose the
 * routine that writes its samples. The span routines cut a block at segment ends and, while the
 * gate runs, at gate changes. Plugs, segment bounds and sample rate must be in place before the
 * first `SetUp`.
 */
#include "modules/envelopes/ug_envelope_base.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/QvAudioMaster.h"
#include "engine/voices/VoiceList.h"
#include "engine/core/connector.h"
#include "engine/voices/ug_container.h"
#include "engine/midi/ug_notesource.h"

// `std::max` answers its first argument when the comparison fails, so the limit has to stand first
// for a NaN step to be replaced by it.
float ug_envelope_base::RateLaw(float rate, float sampleRate) noexcept {
    // 1200 units double the time. A rate of 0.5 gives (6000 - 8000) / 1200 = -1.67, so 0.315 s; at
    // 44100 Hz that is about 13,890 samples and a step of 0.000072.
    const float step = 1.0f / (std::exp2((rate * 12000.0f - 8000.0f) / 1200.0f) * sampleRate);
    // A rate input so high that the slope rounds to 0 (or is not a number) gives the slowest
    // slope there is instead.
    return std::max(std::numeric_limits<float>::min(), step);
}

void ug_envelope_base::Open() {
    ug_control::Open();
    gatePlug_ = FindPlug("Gate");
    overallPlug_ = FindPlug("Overall Level");
    outPlug_ = FindPlug("Signal Out");
    sampleRate_ = SampleRate();
    FollowNoteSource();
    ResetStaticCountdown();
    increment_ = 0.0f;
    // Starting at the resting segment with increment 0 makes the `SetUp` below choose a hold; only
    // a gate edge starts a ramp.
    current_ = static_cast<short>(FinalSegment());
    ChooseSpanRoutine();
    SetUp(BufferPosition());
}

void ug_envelope_base::FollowNoteSource() {
    // Only an envelope of a voice has a note that can restart elsewhere; one shared by all
    // voices must not fade with any one of them.
    if ((flags & UGF_POLYPHONIC) == 0 || container == nullptr || voiceIndex < 0 ||
        voiceIndex >= static_cast<int>(container->voices.size())) {
        return;
    }
    if (ug_notesource* source = container->voices[static_cast<std::size_t>(voiceIndex)]->noteSource) {
        source->AddFollower(this);
    }
}

void ug_envelope_base::Resume() noexcept {
    // Read before the base class resumes, because the flag may not survive that call.
    const bool wasSuspended = (flags & UGF_SUSPENDED) != 0;
    ug_control::Resume();
    if (wasSuspended) {
        // A voice wakes for a new note: the envelope starts from silence, idle until its gate.
        level_ = 0.0f;
        increment_ = 0.0f;
        current_ = static_cast<short>(FinalSegment());
        released_ = true;
    }
}

void ug_envelope_base::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_VOICE_NOTE_RETRIGGER) {
        ForceRelease(BufferPosition());
    } else {
        ug_control::HandleEvent(event);
    }
}

void ug_envelope_base::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    const int position = BufferPosition();
    if (c->to == gatePlug_) {
        ChooseSpanRoutine();
        // A running gate is left to `ScanGate`, which looks at each sample and so finds the edge
        // at its exact position.
        if (newState != ST_RUN) TestGate(position);
    } else if (Reshapes(c->to) && (increment_ != 0.0f || current_ <= end_)) {
        SetUp(position);
    }
}

// Works while the gate is still high: `forcedRelease_` lets `Advance` pass the sustain segment,
// and with `released_` set the later fall of the gate changes nothing. The next rise starts the
// envelope again.
void ug_envelope_base::ForceRelease(int position) noexcept {
    released_ = true;
    if (current_ < end_ || level_ != 0.0f) {
        // One before the end, because `Advance` steps first: with `end_` 4 this sets 3 and the
        // fade runs as segment 4.
        current_ = static_cast<short>(end_ - 1);
        forcedRelease_ = true;
        Advance(position);
    }
}

void ug_envelope_base::ChooseSpanRoutine() noexcept {
    if (Running(gatePlug_)) {
        SetProcess(&ug_envelope_base::ScanGate);
    } else {
        SetProcess(&ug_envelope_base::RunSegments);
    }
}

void ug_envelope_base::TestGate(int position) noexcept {
    // Exactly 0 counts as low.
    const bool high = gateIn_[position] > 0.0f;
    if (high != gateHigh_) GateEdge(high, position);
}

void ug_envelope_base::GateEdge(bool high, int position) noexcept {
    gateHigh_ = high;
    if (high) {
        if (released_) {
            forcedRelease_ = false;
            released_ = false;
            // `Advance` steps from -1 to segment 0. `level_` stays as it is, so the attack climbs
            // from the present level.
            current_ = -1;
            Advance(position);
        }
    } else if (!released_) {
        released_ = true;
        // From the sustain segment the envelope goes on with the next one; from anywhere else
        // it jumps to the end segment.
        if (current_ != sustain_ || sustain_ >= end_) current_ = static_cast<short>(end_ - 1);
        Advance(position);
    }
}

void ug_envelope_base::Advance(int position) noexcept {
    // Cleared first, so each path below that does not step on ends in a hold.
    increment_ = 0.0f;
    if (current_ < FinalSegment()) {
        // With `sustain_` 2, the end of segment 2 under a high gate leaves `current_` at 2 and
        // holds; the falling gate calls again and moves to 3.
        if (current_ != sustain_ || !gateHigh_ || forcedRelease_) {
            ++current_;
            increment_ = 1.0f; // active; the segment's own slope is set up next
        }
    } else {
        forcedRelease_ = false;
    }
    SetUp(position);
}

void ug_envelope_base::SetUp(int position) noexcept {
    // Drops a pending end of segment. If the level already stands at the target, `StartRamp` gives
    // a ramp of one sample, which reports the end again.
    segmentDone_ = false;
    SetUpSegment(position);
}

void ug_envelope_base::StartRamp(int position) noexcept {
    increment_ = std::copysign(std::fabs(increment_), target_ - level_);
    // Distance and increment have the same sign here, so the count is not negative. A distance of
    // 0.9 at 0.25 a sample gives 3: two steps, then a last sample set to the target itself. An
    // increment of 0 gives no finite count and becomes one sample.
    const double samples = std::floor(static_cast<double>(target_ - level_) / increment_);
    samplesLeft_ = std::isfinite(samples)
                       ? static_cast<std::int32_t>(std::clamp(samples, 1.0, double{INT32_MAX}))
                       : 1;
    // These two serve `RampStatic`; `RampOverallRunning` works from `level_` and `increment_`.
    scaledIncrement_ = increment_ * overall_;
    scaledLevel_ = static_cast<double>(level_) * overall_;
    SendOutputState(position, ST_RUN);
}

void ug_envelope_base::Settle(int position) noexcept {
    level_ = target_;
    overall_ = overallIn_[position];
    scaledLevel_ = overall_ * level_;
    ResetStaticCountdown();
    SetSegmentRoutine(&ug_envelope_base::Settled);
    // Receivers of a running output learn that it stopped; those of a static one that its value
    // changed.
    SendOutputState(position, outPlug_->state == ST_RUN ? ST_STOP : ST_ONE_OFF);
}

void ug_envelope_base::SendOutputState(int position, state_type state) noexcept {
    // Receivers expect an absolute sample time, so the block's start is added to the buffer
    // position.
    outPlug_->TransmitState(master->BlockStart() + static_cast<std::uint32_t>(position), state);
}

void ug_envelope_base::RunSegments(int offset, int count) noexcept {
    while (count > 0) {
        // The advance waits for a sample to be due, so a segment ending on the last sample of a
        // span is followed up in the next call.
        if (segmentDone_) Advance(offset);
        // A segment routine must run at least one sample or this loop would not end; the ramps do,
        // as `samplesLeft_` is at least 1 when they start.
        const int done = (this->*segmentRoutine_)(offset, count);
        offset += done;
        count -= done;
    }
}

void ug_envelope_base::ScanGate(int offset, int count) noexcept {
    const int end = offset + count;
    int start = offset;
    for (int i = offset; i < end; ++i) {
        const bool high = gateIn_[i] > 0.0f;
        if (high != gateHigh_) {
            // The samples before the edge are written first, because `GateEdge` replaces the
            // segment routine. An edge at 10 in a span from 0 runs samples 0 to 9 the old way;
            // sample 10 already belongs to the new state.
            if (i > start) RunSegments(start, i - start);
            GateEdge(high, i);
            start = i;
        }
    }
    if (end > start) RunSegments(start, end - start);
}

int ug_envelope_base::RampStatic(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    // The last sample is kept out of the loop and set to the exact target. With 4 samples left and
    // a count of 10, three steps and the target are written and 4 is answered; with a count of 3,
    // the target waits for the next call.
    const int steps = std::min(count, samplesLeft_ - 1);
    double value = scaledLevel_;
    const double step = scaledIncrement_;
    for (int i = 0; i < steps; ++i) {
        value += step;
        out[i] = static_cast<float>(value);
    }
    scaledLevel_ = value;
    // The unscaled level is kept up too, since a new set-up in mid-ramp starts from it.
    level_ += increment_ * static_cast<float>(steps);
    samplesLeft_ -= steps;
    if (steps == count) return count;
    level_ = target_;
    out[steps] = overall_ * target_;
    samplesLeft_ = 0;
    segmentDone_ = true;
    return steps + 1;
}

int ug_envelope_base::RampOverallRunning(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    const float* overall = overallIn_ + offset;
    const int steps = std::min(count, samplesLeft_ - 1);
    // Summed in double within the span; the overall level is applied per sample because it may
    // differ at each one.
    double level = level_;
    for (int i = 0; i < steps; ++i) {
        level += increment_;
        out[i] = static_cast<float>(level) * overall[i];
    }
    level_ = static_cast<float>(level);
    samplesLeft_ -= steps;
    if (steps == count) return count;
    level_ = target_;
    out[steps] = target_ * overall[steps];
    samplesLeft_ = 0;
    segmentDone_ = true;
    return steps + 1;
}

int ug_envelope_base::FollowOverall(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    const float* overall = overallIn_ + offset;
    const float level = level_; // a local: the output buffer might alias the member
    for (int i = 0; i < count; ++i) out[i] = level * overall[i];
    return count;
}

int ug_envelope_base::Settled(int offset, int count) noexcept {
    // The value is written until the countdown runs out. After that the unit may sleep, except
    // under a running gate, which still has to be scanned for edges.
    if (staticCountdown > 0) {
        const auto value = static_cast<float>(scaledLevel_);
        std::fill_n(signalOut_ + offset, count, value);
        staticCountdown -= count;
    } else if (!Running(gatePlug_)) {
        SleepIfIdle(offset, count);
    }
    return count;
}
