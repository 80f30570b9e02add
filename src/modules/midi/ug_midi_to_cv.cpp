/*
 * Turns MIDI notes into pitch, gate, velocity and aftertouch signals. HandleMidi follows the last
 * held key and its slide, asks the container for a voice and posts the slide's start and end to
 * that voice's own note source, where StartGlide takes them up. The Voice and On methods set
 * targets for the glides and smart outputs and select CallGenerate. Generate writes the signals
 * and lets the unit sleep once everything has settled.
 */
#include "modules/midi/ug_midi_to_cv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/voices/VoiceList.h"
#include "engine/voices/ug_container.h"

namespace {

// These are positions in the plug list. ug_notesource must list two plugs first, "Bend Range" is
// then 2 and "Gate" 3, so a plug added or moved in ListInterface changes them.
enum Plug : int {
    kGate = 3,
    kPitch = 4,
    kVelocity = 5,
    kAftertouch = 6,
    kPortamentoTime = 9,
};

/// Samples a new note shows a low gate before it rises, so envelopes see a fresh attack.
constexpr std::uint32_t kGateGap = 3;
/// Volts per octave of the pitch output, in engine units per semitone (single precision).
constexpr float kSemitone = 0.008333334f;
/// Longest glide counted in samples; an absurd portamento input must not overflow the count.
constexpr float kLongestGlide = 1.0e9f;

} // namespace

void ug_midi_to_cv::Glide::JumpTo(float target) noexcept {
    value_ = target;
    target_ = target;
    step_ = 0.0f;
    remaining_ = 0;
}

void ug_midi_to_cv::Glide::MoveTo(float target, float samples) noexcept {
    target_ = target;
    step_ = (target - value_) / std::min(samples, kLongestGlide);
    // Recovers the step count, rounded to nearest: 0.5 to 0.6 in 100 samples gives steps of 0.001
    // and a count of 100. Less than half a sample becomes a jump.
    const float steps = (target - value_) / step_ + 0.5f;
    // Also catches a zero distance and a time that is zero, negative or not a number.
    if (!(steps >= 1.0f)) {
        JumpTo(target);
        return;
    }
    remaining_ = static_cast<int>(steps);
}

void ug_midi_to_cv::Glide::Advance() noexcept {
    if (remaining_ > 0) {
        value_ += step_;
        if (--remaining_ == 0) {
            // Landing on the stored target removes the rounding error that the repeated additions
            // have gathered.
            JumpTo(target_);
        }
    }
}

// Moves on by a whole stretch at once, as count calls of Advance would: with 100 steps left,
// Skip(64) leaves 36.
void ug_midi_to_cv::Glide::Skip(int count) noexcept {
    if (remaining_ == 0) {
        return;
    }
    if (count >= remaining_) {
        JumpTo(target_);
    } else {
        value_ += step_ * static_cast<float>(count);
        remaining_ -= count;
    }
}

ug_midi_to_cv::ug_midi_to_cv() { retrigger = 1; }

void ug_midi_to_cv::ListInterface(InterfaceObjectArray& list) {
    ug_notesource::ListInterface(list);
    list.Add(bendRange, "Bend Range", DR_IN, "12", "range 0,12", 0,
             "Maximum MIDI bender range in semitones");
    list.AddUnbound(DT_AUDIO, "Gate", DR_OUT, "0", "", 0, "Use this to control an envelope (ADSR)");
    list.Add(pitchOut_, "Pitch", DR_OUT, "0", "", 0,
             "Use this to control an Oscillator or Filter Pitch");
    list.AddUnbound(DT_AUDIO, "Velocity", DR_OUT, "0", "", 0,
                    "Provides MIDI velocity level (How fast you hit the key)");
    list.AddUnbound(DT_AUDIO, "Aftertouch", DR_OUT, "0", "", 0, "Provides MIDI Aftertouch level");
    list.Add(monoMode, "Mono Mode", DR_IN, "0", "On=1,Off=0", IO_MIDI_SETUP,
             "Limit sound to one voice. Enables the Retrigger option");
    list.Add(retrigger, "Retrigger", DR_IN, "1", "On=1,Off=0", IO_MIDI_SETUP,
             "Retrigger Envelopes when playing legato (you hit a note before releasing previous). "
             "Used with Mono Mode.");
    list.AddUnbound(DT_AUDIO, "Portamento Time", DR_IN, "0", "", IO_NOT_POLYPHONIC | IO_MIDI_SETUP,
                    "Time for pitch to slide to a new note (When you play legato)");
}

void ug_midi_to_cv::Open() {
    ug_notesource::Open();
    gate_.Bind(plug(kGate), smart_output::MODE_STEP, 4);
    velocity_.Bind(plug(kVelocity), smart_output::MODE_SMOOTHSTEP, 8);
    aftertouch_.Bind(plug(kAftertouch), smart_output::MODE_LINEAR, 4);
}

float ug_midi_to_cv::GlideSamples(float portamento) const noexcept {
    // Each 0.1 of portamento doubles the time: 0.2 gives about 0.01 seconds and 1.0 gives 2^(1600
    // / 1200), about 2.5 seconds.
    const float cents = (10.0f * portamento - 2.0f) * 12000.0f * 0.1f - 8000.0f;
    return std::exp2(cents / 1200.0f) * SampleRate();
}

void ug_midi_to_cv::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_VOICE_GLIDE) {
        // The two pitches travel as the raw bits of floats in the integer parameters, matching the
        // casts in HandleMidi.
        StartGlide(std::bit_cast<float>(event->parm1), std::bit_cast<float>(event->parm2));
    } else {
        ug_notesource::HandleEvent(event);
    }
}

void ug_midi_to_cv::HandleMidi(std::uint32_t time, std::uint32_t message) noexcept {
    const int status = static_cast<int>(message & 0xFF);
    if (status >= 0xF0) {
        return;
    }
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    const int kind = status & 0xF0;
    if (kind != 0x90 || data2 == 0) {
        // Only the release of the latest key clears heldNote. With 60 held, 64 pressed and 60
        // released, 64 stays held and the next note still slides.
        if ((kind == 0x80 || kind == 0x90) && data1 == heldNote) {
            heldNote = -1;
        }
        ug_notesource::HandleMidi(time, message);
        return;
    }

    // A key pressed while another is held slides on from wherever the last slide has got to;
    // a "Portamento Time" of exactly 0 turns sliding off.
    const float target = 0.5f + static_cast<float>(data1 - 69) * kSemitone;
    // Pitch is 0.5 at note 69 and changes by 0.1 per octave, so note 81 aims at 0.6. With no key
    // held the time counts as 0 and the pitch jumps.
    const float portamento = heldNote < 0 ? 0.0f : plug(kPortamentoTime)->GetValue();
    if (portamento == 0.0f) {
        legato_.JumpTo(target);
    } else {
        legato_.MoveTo(target, GlideSamples(portamento));
        // Generate is what moves legato_ forward, so it must run here even if another unit plays
        // the note.
        SetProcess(&ug_midi_to_cv::CallGenerate);
    }
    heldNote = data1;
    const int voice = container->NoteOn(time, status & 0x0F, data1, data2, monoMode ? 0 : -1);
    // No voice may have been found. The held key and the slide are already updated by then, so the
    // next note still starts from them.
    if (voice < 0 || voice >= static_cast<int>(container->voices.size())) {
        return;
    }
    if (ug_notesource* source = container->voices[static_cast<std::size_t>(voice)]->noteSource) {
        const auto from = std::bit_cast<std::int32_t>(legato_.Value());
        const auto to = std::bit_cast<std::uint32_t>(target);
        source->PostEvent(NewEvent(time, UET_VOICE_GLIDE, from, to), true);
    }
}

void ug_midi_to_cv::StartGlide(float from, float to) noexcept {
    pitch_.JumpTo(from);
    // When from equals to, MoveTo finds no distance and jumps, so a note without a slide takes
    // this path too.
    pitch_.MoveTo(to, GlideSamples(plug(kPortamentoTime)->GetValue()));
    SendPitchState();
}

// Call this after the glides have changed, since the state sent depends on whether they are
// moving. Resetting the countdown makes Generate write a resting pitch into the buffer again.
void ug_midi_to_cv::SendPitchState() noexcept {
    SetProcess(&ug_midi_to_cv::CallGenerate);
    ResetStaticCountdown();
    plug(kPitch)->TransmitState(clock, pitch_.Active() || bend_.Active() ? ST_RUN : ST_ONE_OFF);
}

void ug_midi_to_cv::VoiceNoteOn(int channel, int note, int velocity) noexcept {
    ug_notesource::VoiceNoteOn(channel, note, velocity);
    SetProcess(&ug_midi_to_cv::CallGenerate);
    // A new note starts at its channel's present bend without sliding there. Bend Range 12 at full
    // bend gives 0.1, one octave.
    bend_.JumpTo(channelState[channel & 0x0F].bend * static_cast<float>(bendRange) / 120.0f);
    // In mono mode with Retrigger off the gate is not lowered, so a legato note brings no new
    // attack.
    if (retrigger || !monoMode) {
        gate_.SetValue(clock, 0.0f, 0);
    }
    // In mono mode a velocity change is smoothed, as the note may sound on without a new attack.
    const float level = static_cast<float>(velocity) / 127.0f;
    const int ramp =
        monoMode ? static_cast<int>((std::fabs(level - velocity_.Value()) + 1.0f) * 60.0f) : 0;
    // The mono ramp lasts 60 samples for an unchanged level and 120 for a change from 0 to 1.
    velocity_.SetValue(clock, level, ramp);
    PostRunFunction(clock + kGateGap, &ug_midi_to_cv::OpenGate);
}

void ug_midi_to_cv::VoiceNoteOff(int, int, int) noexcept {
    // For a note on at sample 1000 and off at 1001, the gate opens at 1003 and the second closing
    // follows at 1004.
    CloseGate();
    // Closes the gate again should this note's own delayed opening come after this.
    PostRunFunction(clock + kGateGap, &ug_midi_to_cv::CloseGate);
}

void ug_midi_to_cv::VoiceRetriggerOff(int channel, int note, int velocity) noexcept {
    for (ug_base* follower : followers) {
        // Each follower gets an event of its own. The velocity is carried as a number inside the
        // pointer argument, which must be converted back and never dereferenced.
        follower->PostEvent(NewEvent(clock, UET_VOICE_NOTE_RETRIGGER, channel,
                                     static_cast<std::uint32_t>(note),
                                     reinterpret_cast<void*>(static_cast<std::intptr_t>(velocity))),
                            true);
    }
}

void ug_midi_to_cv::OnPitchBend(float value) noexcept {
    const bool wasGliding = bend_.Active();
    // The bend slides over 1/60 s, so a coarse bender does not step audibly.
    bend_.MoveTo(static_cast<float>(bendRange) * value / 120.0f,
                 SampleRate() / 60.0f);
    // Only a change between resting and moving is announced. During a slide the pitch plug already
    // stands at ST_RUN, and Generate reports the stop.
    if (bend_.Active() != wasGliding) {
        SendPitchState();
    }
}

void ug_midi_to_cv::OnAftertouch(float value) noexcept {
    SetProcess(&ug_midi_to_cv::CallGenerate);
    aftertouch_.SetValue(clock, value, aftertouch_.Length());
}

void ug_midi_to_cv::SetGate(float value) noexcept {
    SetProcess(&ug_midi_to_cv::CallGenerate);
    gate_.SetValue(clock, value, 0);
}

bool ug_midi_to_cv::Gliding() const noexcept {
    return pitch_.Active() || bend_.Active() || legato_.Active();
}

void ug_midi_to_cv::Generate(int offset, int count) noexcept {
    // legato_ is not written to any output, but it must keep time so that the next legato note
    // starts from the right pitch.
    legato_.Skip(count);
    float* out = pitchOut_ + offset;
    if (pitch_.Active() || bend_.Active()) {
        int stopped = -1;
        for (int i = 0; i < count; ++i) {
            // Each sample is written before the glides advance, so the final value first appears
            // one sample after the step that reached it. After that the loop fills the rest of the
            // block with it.
            out[i] = pitch_.Value() + bend_.Value();
            if (stopped < 0) {
                pitch_.Advance();
                bend_.Advance();
                if (!pitch_.Active() && !bend_.Active()) {
                    stopped = i;
                }
            }
        }
        if (stopped >= 0) {
            // The value reached stands from the next sample on.
            plug(kPitch)->TransmitState(clock + static_cast<std::uint32_t>(stopped) + 1, ST_STOP);
        }
    } else if (staticCountdown > 0) {
        // A resting pitch is written only until the countdown runs out; from then on the buffer
        // already holds it.
        std::fill_n(out, count, pitch_.Value() + bend_.Value());
        staticCountdown -= count;
    }
    // Every helper fills its stretch, so none may be skipped by a short-circuit.
    const bool gateIdle = gate_.Fill(offset, count);
    const bool velocityIdle = velocity_.Fill(offset, count);
    const bool aftertouchIdle = aftertouch_.Fill(offset, count);
    // A running legato_ also keeps the unit awake, because it moves nowhere else but in this
    // method.
    if (gateIdle && velocityIdle && aftertouchIdle && staticCountdown <= 0 && !Gliding()) {
        SetProcess(&ug_midi_to_cv::SleepIfIdle);
    }
}
