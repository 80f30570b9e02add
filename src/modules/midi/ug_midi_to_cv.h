#pragma once
// The "Midi to CV" module: the gate, pitch, velocity and aftertouch voltages of one voice, with
// portamento and legato glides.

#include <cstdint>

#include "engine/midi/ug_notesource.h"
#include "modules/common/smart_output.h"

/// The keyboard's voltages for one voice: gate, pitch (1 V per octave, 5 V at A 440), velocity
/// and aftertouch. The master reads the MIDI and remembers where the last legato glide had got
/// to, so a new key slides on from the pitch actually sounding; each voice then glides its own
/// pitch and bend, and shows a short low gate before every new note so envelopes restart.
class ug_midi_to_cv : public ug_notesource {
public:
    ug_midi_to_cv();

    ug_base* Create() override { return new ug_midi_to_cv; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void HandleEvent(ug_event* event) noexcept override;
    void HandleMidi(std::uint32_t time, std::uint32_t message) noexcept override;
    void VoiceNoteOn(int channel, int note, int velocity) noexcept override;
    void VoiceNoteOff(int channel, int note, int velocity) noexcept override;
    void VoiceRetriggerOff(int channel, int note, int velocity) noexcept override;
    void OnPitchBend(float value) noexcept override;
    void OnAftertouch(float value) noexcept override;
    void Generate(int offset, int count) noexcept override;

    /// The glide time set by a "Portamento Time" value (1.0 = 10 V), in samples:
    /// 2^(volts - 8.667) seconds, so 0 V is about 2.5 ms and 10 V about 2.5 s.
    float GlideSamples(float portamento) const noexcept;

    short bendRange = 12;
    int heldNote = -1;

private:
    /// A value sliding to a target by a fixed step per sample. It lands exactly on the target
    /// after the number of steps the distance needs, so repeated float additions never leave
    /// the pitch a hair off the note.
    class Glide {
    public:
        /// Stands at `target` at once.
        void JumpTo(float target) noexcept;
        /// Slides from the current value to `target` over `samples` samples.
        void MoveTo(float target, float samples) noexcept;
        /// One sample further.
        void Advance() noexcept;
        /// `count` samples further.
        void Skip(int count) noexcept;
        bool Active() const noexcept { return remaining_ > 0; }
        float Value() const noexcept { return value_; }

    private:
        float value_ = 0.0f;
        float target_ = 0.0f;
        float step_ = 0.0f;
        int remaining_ = 0;
    };

    void StartGlide(float from, float to) noexcept;
    /// Tells the receivers of "Pitch" whether it runs (a glide) or holds a new value.
    void SendPitchState() noexcept;
    bool Gliding() const noexcept;
    void SetGate(float value) noexcept;
    void OpenGate() noexcept { SetGate(1.0f); }
    void CloseGate() noexcept { SetGate(0.0f); }

    float* pitchOut_ = nullptr;
    smart_output gate_;
    smart_output velocity_;
    smart_output aftertouch_;
    Glide pitch_;
    Glide bend_;
    /// The master's record of the last legato glide, which starts the next one.
    Glide legato_;
};
