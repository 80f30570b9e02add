/*
 * Feeds the envelope machine from a table of drawn segments shared between a unit and its clones.
 * Opening, a stored text and an edit on the panel all lead to `ReadSegments`, which caches the end
 * and sustain positions the base class steps by. `SetUpSegment` then turns the table's current row
 * into a hold or a ramp.
 */
#include "modules/envelopes/ug_envelope_ms.h"

ug_base* ug_envelope_ms::Clone(CUGLookupList& lookup) {
    auto* clone = static_cast<ug_envelope_ms*>(ug_envelope_base::Clone(lookup));
    // Takes the place of the table the clone's constructor made, so an edit reaches both units.
    clone->segments_ = segments_;
    return clone;
}

void ug_envelope_ms::ListInterface(InterfaceObjectArray& list) {
    list.Add(gateIn_, "Gate", DR_IN, "1", "", IO_POLYPHONIC_INPUT,
             "Triggers the Attack phase when greater then 0 V ");
    list.Add(overallIn_, "Overall Level", DR_IN, "10", "", IO_POLYPHONIC_INPUT,
             "Controls the overall output level.  Handy for adding Velocity sensitivity");
    list.Add(signalOut_, "Signal Out", DR_OUT, "0", "", 0);
    list.Add(ignoreProgramChange, "Ignore Program Change", DR_PARAMETER, "0", "", 0,
             "Prevents this control responding to patch changes from 'Patch Select' module");
}

void ug_envelope_ms::Open() {
    // Comes first because the base class starts at `FinalSegment()`, which depends on `end_`.
    ReadSegments();
    ug_envelope_base::Open();
}

void ug_envelope_ms::HandleUINotify(int code, int value) noexcept {
    if (code == 7) {
        // A settled envelope may be asleep, and an edit can start a ramp that needs processing.
        Wake();
        ReadSegments();
    } else {
        ug_envelope_base::HandleUINotify(code, value);
    }
}

void ug_envelope_ms::SetFromStoredValue(bool) noexcept {
    if (TakeOfferedText(segmentText_)) segments_->SetFromText(segmentText_);
    ReadSegments();
}

void ug_envelope_ms::ReadSegments() noexcept {
    const EnvelopeSegmentTable& table = *segments_;
    // Kept before it is overwritten, to tell below whether the sustain point moved.
    const float previousSustainLevel = sustainLevel_;
    end_ = static_cast<short>(table.End());
    sustain_ = static_cast<short>(table.Sustain());
    segmentCount_ = static_cast<short>(end_ + 1);
    sustainLevel_ = table[sustain_].level;
    if ((flags & UGF_OPEN) == 0) return;
    // A shorter table may have left the current segment behind: cut from end 5 to end 2, segment 5
    // becomes 3, the closing one.
    if (current_ > FinalSegment()) current_ = static_cast<short>(FinalSegment());
    if (increment_ == 0.0f && current_ == sustain_ && sustainLevel_ != previousSustainLevel) {
        increment_ = 1.0f; // holding at a sustain point that moved: ramp to its new level
    }
    // An envelope at rest in silence is left alone; its next gate uses the new table.
    if (current_ < end_ || level_ != 0.0f) SetUp(BufferPosition());
}

void ug_envelope_ms::SetUpSegment(int position) noexcept {
    const EnvelopeSegment& segment = (*segments_)[current_];
    target_ = segment.level;
    if (increment_ == 0.0f) {
        if (Running(overallPlug_)) {
            SetSegmentRoutine(&ug_envelope_ms::FollowOverall);
            SendOutputState(position, ST_RUN);
        } else {
            Settle(position);
        }
        return;
    }
    if (forcedRelease_) {
        target_ = 0.0f;
        // A level of 0.75 gives steps of 0.05; `StartRamp` sets the sign. At level 0 the step is 0
        // and the ramp lasts one sample.
        increment_ = level_ / 15.0f; // a 15-sample fade
    } else {
        // The table's rate is a level change per second: 44.1 at 44100 Hz is 0.001 a sample.
        increment_ = segment.rate / sampleRate_;
    }
    if (Running(overallPlug_)) {
        SetSegmentRoutine(&ug_envelope_ms::RampOverallRunning);
    } else {
        // Must be read before `StartRamp`, which multiplies level and increment by it.
        overall_ = overallIn_[position];
        SetSegmentRoutine(&ug_envelope_ms::RampStatic);
    }
    StartRamp(position);
}
