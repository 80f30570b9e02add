/*
 * Plays one SoundFont sample at a time under the control of a gate. OnPlugStateChange finds the
 * edges of a settled gate and Play those of a running one; both compare with gateHigh_, so an edge
 * counts once, and lead to StartNote or Release. Play steps the sample until Advance fails and
 * EndNote clears the zone. ChooseRoutine has to follow changes of plug state or zone, because it
 * selects the routine by them.
 */
#include "modules/samples/ug_osc_sf.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SampleSpan.h"
#include "engine/core/connector.h"

namespace {

enum Plug : int { kFileName, kBank, kPatch, kGate, kPitch, kVelocity, kLeft, kRight };

constexpr const char* kBankHint =
    "Provides external choice of bank. NOTE: Changing bank via external control only works while audio engine is running";
constexpr const char* kPatchHint =
    "Provides external choice of patch. NOTE: Changing patch via external control only works while audio engine is running";

/// The whole part of a value, limited to 0 to 127 (0 for a value that is not a number, which
/// has no integer to convert to).
int MidiNumber(float value) noexcept {
    return value >= 0.0f ? (value < 127.0f ? static_cast<int>(value) : 127) : 0;
}

} // namespace

ug_base* ug_osc_sf::Clone(CUGLookupList& lookup) {
    auto* clone = static_cast<ug_osc_sf*>(ug_base::Clone(lookup));
    // The clone's Open takes the bank from this unit instead of attaching the file, so this unit
    // must still exist then.
    clone->prototype_ = this;
    return clone;
}

void ug_osc_sf::ListInterface(InterfaceObjectArray& list) {
    list.Add(fileName_, "File Name", DR_PARAMETER, "", "sf2", IO_MIDI_SETUP | IO_LIST_AS_CHOICES,
             "A Soundfont-2 (*.sf2) file. (Use a 'Wave In' module for wave files, *.wav)");
    list.Add(bank_, "Bank", DR_IN, "0", "1,2,3", 0, kBankHint);
    list.Add(patch_, "Patch", DR_IN, "0", "1,2,3", 0, kPatchHint);
    list.Add(gate_, "Gate", DR_IN, "0", "", IO_POLYPHONIC_INPUT, "Triggers the sample when greater then 0 V ");
    list.Add(pitch_, "Pitch", DR_IN, "5", "100, 0, 10, 0", IO_POLYPHONIC_INPUT, "1 Volt per Octave, 5V = Middle A");
    list.Add(velocity_, "Velocity", DR_IN, "8", "100, 0, 10, 0", IO_POLYPHONIC_INPUT,
             "Chooses between velocity-split samples in soundfont file (if any)");
    list.Add(left_, "Left (mono)", DR_OUT);
    list.Add(right_, "Right", DR_OUT);
}

void ug_osc_sf::Open() {
    ug_base::Open();
    OpenSoundfontUser(*this);
    if (prototype_) {
        ShareBank(*prototype_);
    } else {
        AttachBank(*this, fileName_, bank_, patch_);
    }
    // Starting low makes a gate that is already high count as a rising edge.
    gateHigh_ = false;
    ChooseRoutine();
}

void ug_osc_sf::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    const int position = BufferPosition();
    switch (c->to->Index()) {
    case kBank:
    case kPatch:
        SelectBank(0, bank_);
        SelectProgram(0, patch_);
        // The playing note restarts with the new choice.
        if (Playing()) StartNote(time, position);
        break;
    case kGate:
        if (newState != ST_RUN) {
            const bool high = gate_[position] > 0.0f;
            if (high && !gateHigh_) {
                StartNote(time, position);
            } else if (!high && gateHigh_) {
                // EndNote is not called here: the note goes on until Advance returns false.
                Release();
            }
            gateHigh_ = high;
        }
        break;
    case kPitch:
        if (Playing() && newState != ST_RUN) FollowPitch(pitch_[position]);
        break;
    default:
        break;
    }
    ChooseRoutine();
}

void ug_osc_sf::StartNote(std::uint32_t time, int position) noexcept {
    const float pitch = pitch_[position];
    // A step of 0.1 in pitch is an octave, so 120 converts to semitones, and 69.5 is key 69 plus a
    // half for rounding: pitch 0.5 gives key 69 and 0.6 gives 81.
    const int key = MidiNumber((pitch - 0.5f) * 120.0f + 69.5f);
    const int velocity = MidiNumber(127.0f * velocity_[position]);
    if (!SetUpZone(0, key, velocity)) {
        EndNote(time);
        return;
    }
    // Root key 60 with no tuning gives 0.425, so a pitch of 0.5 plays at a ratio of 2^0.75, about
    // 1.68. FollowPitch reads this value, so it has to be set first.
    basePitch_ = 0.5 + (RootKey() - 69 - Tuning()) / 120.0;
    FollowPitch(pitch);
    plug(kLeft)->TransmitState(time, ST_RUN);
    plug(kRight)->TransmitState(time, ST_RUN);
}

void ug_osc_sf::EndNote(std::uint32_t time) noexcept {
    ClearZone();
    plug(kLeft)->TransmitState(time, ST_STOP);
    plug(kRight)->TransmitState(time, ST_STOP);
    // The fresh countdown makes Silent write zeros for a while before it hands over to
    // SleepIfIdle.
    ResetStaticCountdown();
}

void ug_osc_sf::FollowPitch(float pitch) noexcept {
    SetRatio(std::exp2((pitch - basePitch_) * 10.0), SampleRate());
}

void ug_osc_sf::ChooseRoutine() noexcept {
    const bool gateRuns = plug(kGate)->state == ST_RUN;
    const bool pitchRuns = plug(kPitch)->state == ST_RUN;
    // While the gate runs, Play has to stay in place even without a note, or a rising edge would
    // be missed.
    if (!Playing() && !gateRuns) {
        SetProcess(&ug_osc_sf::Silent);
        return;
    }
    static constexpr ProcessFunction kRoutines[2][2] = {
        {static_cast<ProcessFunction>(&ug_osc_sf::Play<false, false>),
         static_cast<ProcessFunction>(&ug_osc_sf::Play<false, true>)},
        {static_cast<ProcessFunction>(&ug_osc_sf::Play<true, false>),
         static_cast<ProcessFunction>(&ug_osc_sf::Play<true, true>)},
    };
    processFunction = kRoutines[gateRuns][pitchRuns];
}

void ug_osc_sf::Silent(int offset, int count) noexcept {
    FillSpan(left_ + offset, count, 0.0f);
    FillSpan(right_ + offset, count, 0.0f);
    staticCountdown -= count;
    if (staticCountdown <= 0) SetProcess(&ug_osc_sf::SleepIfIdle);
}

template <bool GateRuns, bool PitchRuns>
void ug_osc_sf::Play(int offset, int count) noexcept {
    for (int i = offset; i < offset + count; ++i) {
        if constexpr (GateRuns) {
            const bool high = gate_[i] > 0.0f;
            if (high != gateHigh_) {
                gateHigh_ = high;
                // clock is the time of the stretch's first sample, so the edge is stamped with its
                // own sample.
                const std::uint32_t time = clock + static_cast<std::uint32_t>(i - offset);
                if (high) {
                    StartNote(time, i);
                } else {
                    Release();
                }
            }
        }
        // There is no early return, because the gate may rise again later in this stretch.
        if (!Playing()) {
            left_[i] = 0.0f;
            right_[i] = 0.0f;
            continue;
        }
        if constexpr (PitchRuns) FollowPitch(pitch_[i]);
        if (!Advance()) {
            EndNote(clock + static_cast<std::uint32_t>(i - offset));
            left_[i] = 0.0f;
            right_[i] = 0.0f;
            continue;
        }
        const float primary = ReadPrimary();
        // A stereo zone has its primary channel on the right; a mono one feeds it to both sides.
        left_[i] = Stereo() ? ReadSecondary() : primary;
        right_[i] = primary;
    }
    // With a settled gate nothing in Play can start another note, so the choice falls on Silent.
    if (!GateRuns && !Playing()) ChooseRoutine();
}
