#pragma once
// The segment state machine shared by every envelope: gate edges, ramps, holding at the sustain
// segment, forced release and sleeping.

#include <cstdint>
#include <string>

#include "modules/controls/ug_control.h"

/// Turns a gate into a piecewise-linear control voltage: segments ramp one after another toward
/// their levels at constant slopes, one segment holds while the gate is high, and a falling
/// gate moves on toward the end. The level is carried over unchanged from one segment to the
/// next (a retrigger starts the attack from where the envelope is), so the output never jumps.
/// Subclasses say where a segment's level and rate come from (`SetUpSegment`); this class runs
/// the machine: gate edges, advancing, the span routines, forced release and sleeping.
class ug_envelope_base : public ug_control {
public:
    void Open() override;
    void Resume() noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    /// The gate chooses the span routine and is tested for an edge; a plug that shapes the
    /// current segment sets it up again from the present level.
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    // An envelope has no value of its own on the panel.
    bool SetFromPanel(float position) noexcept override { return false; }
    float NormalisedPosition() const noexcept override { return 0.0f; }
    std::string ReadoutText() const override { return {}; }
    void SetFromStoredValue(bool smooth) noexcept override {}

    /// A rate input (sample units, 10 V = 1.0) as a level change per sample: full scale takes
    /// 2^(volts - 20/3) seconds, about 9.8 ms at 0 V and 10.1 s at 10 V. Never 0, so a very slow
    /// rate is a very long segment rather than a stuck one.
    static float RateLaw(float rate, float sampleRate) noexcept;

protected:
    /// Runs up to `count` samples of the current segment from buffer position `offset`;
    /// answers how many it ran (fewer when the segment ended, see `segmentDone_`).
    using SegmentRoutine = int (ug_envelope_base::*)(int offset, int count) noexcept;

    template <class Unit>
    void SetSegmentRoutine(int (Unit::*routine)(int offset, int count) noexcept) noexcept {
        segmentRoutine_ = static_cast<SegmentRoutine>(routine);
    }

    /// Chooses the routine for the current segment from the inputs at buffer position
    /// `position`: a hold (increment 0) or a ramp toward the segment's level.
    virtual void SetUpSegment(int position) noexcept = 0;
    /// The segment at which the envelope rests once everything has run (past it nothing runs).
    virtual int FinalSegment() const noexcept { return end_; }
    /// Whether a new state of this input changes the current segment.
    virtual bool Reshapes(const UPlug* input) const noexcept = 0;

    /// Sets the current segment up afresh (see `SetUpSegment`).
    void SetUp(int position) noexcept;

    /// Moves to the next segment, or holds at the sustain segment while the gate is high.
    void Advance(int position) noexcept;
    /// A change of the gate's high state at `position`.
    void GateEdge(bool high, int position) noexcept;
    /// Compares the gate's sample at `position` with the last state seen.
    void TestGate(int position) noexcept;
    /// The gate's stream state decides between scanning every sample and reading it on change.
    void ChooseSpanRoutine() noexcept;
    /// Starts a ramp toward `target_` at `increment_` (its sign is set here), pre-multiplied by
    /// `overall_` for the all-static routine.
    void StartRamp(int position) noexcept;
    /// Holds the level at `target_` and lets the unit sleep once the block holds it.
    void Settle(int position) noexcept;
    void SendOutputState(int position, state_type state) noexcept;
    bool Running(const UPlug* p) const noexcept { return p && p->state == ST_RUN; }

    // Segment routines shared by every envelope.
    int RampStatic(int offset, int count) noexcept;
    int RampOverallRunning(int offset, int count) noexcept;
    int FollowOverall(int offset, int count) noexcept;
    int Settled(int offset, int count) noexcept;

    // Plug buffers bound by the subclasses' plug lists.
    float* gateIn_ = nullptr;
    float* overallIn_ = nullptr;
    float* signalOut_ = nullptr;

    UPlug* gatePlug_ = nullptr;
    UPlug* overallPlug_ = nullptr;
    UPlug* outPlug_ = nullptr;

    short sustain_ = 0;       // holds here while the gate is high
    short end_ = 0;           // the last segment that runs
    short current_ = 0;       // -1 before the first segment
    short segmentCount_ = 0;
    std::int32_t samplesLeft_ = 0;
    float increment_ = 0.0f;  // level change per sample; 0 while holding
    float level_ = 0.0f;
    float scaledIncrement_ = 0.0f;
    double scaledLevel_ = 0.0; // summed in double: a long ramp of tiny steps does not drift
    float target_ = 0.0f;
    float overall_ = 1.0f;
    float sampleRate_ = 44100.0f;
    bool gateHigh_ = false;
    bool released_ = true;
    bool forcedRelease_ = false;
    /// The segment's last sample has been written; the next sample starts the next segment
    /// (set up then, when that sample's inputs have been computed).
    bool segmentDone_ = false;

private:
    /// Span routine while the gate is static: segment after segment.
    void RunSegments(int offset, int count) noexcept;
    /// Span routine while the gate runs: segments up to each change of the gate's high state.
    void ScanGate(int offset, int count) noexcept;
    /// Registers with the note source of the unit's voice for its retrigger note-offs.
    void FollowNoteSource();
    /// A fast release asked for by the voice machinery (the voice's note restarts elsewhere).
    void ForceRelease(int position) noexcept;

    SegmentRoutine segmentRoutine_ = &ug_envelope_base::Settled;
};
