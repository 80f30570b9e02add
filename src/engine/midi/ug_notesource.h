#pragma once
// The base of modules that turn MIDI notes into voices: the master reads the MIDI and keeps the
// channel state, and the note source of each voice drives that voice's outputs.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/midi/midi_input.h"
#include "engine/core/ug_base.h"

/// A module that turns MIDI notes into voices. The unit built from the patch (the master) reads
/// the MIDI, keeps the per-channel state (bend, bend range, sustain, registered parameters) and
/// asks its container for a voice for every note; the container then sends the note to the note
/// source of that voice (the master itself or one of its clones), which drives its own voice's
/// outputs. Derived modules ("Midi to CV", "Drum Trigger", ...) add the outputs.
class ug_notesource : public ug_base {
public:
    /// What the master keeps per MIDI channel; its clones read the master's.
    struct ChannelState {
        float bend = 0.0f;      // -1 .. 1
        float bendRange = 2.0f; // semitones
    };

    ug_notesource();

    ug_base* Create() override { return new ug_notesource; }
    ug_base* Clone(CUGLookupList& lookup) override;
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// False for note sources that play one fixed voice per drum instead of a voice per note.
    virtual bool IsPolyphonic() const noexcept { return true; }
    virtual void Generate(int offset, int count) noexcept {}
    virtual void OnChannelChange() noexcept {}
    virtual void OnBankSelect(int channel, int value) noexcept {}
    virtual void VoiceNoteOff(int channel, int note, int velocity) noexcept {}
    virtual void VoiceRetriggerOff(int channel, int note, int velocity) noexcept {}
    /// Starts a note on this unit's voice; the base records its channel and note.
    virtual void VoiceNoteOn(int channel, int note, int velocity) noexcept;
    /// One MIDI message read by the master, at its sample time.
    virtual void HandleMidi(std::uint32_t time, std::uint32_t message) noexcept;
    virtual void OnAftertouch(float value) noexcept {}
    virtual void OnPitchBend(float value) noexcept {}
    /// For a note source with a voice per drum: numbers its drums that have connected outputs
    /// 1, 2, 3 ... and returns, per number, the outputs of that drum. Empty for the others.
    virtual std::vector<std::vector<UPlug*>> NumberDrumVoices() { return {}; }

    /// The process function of note sources.
    void CallGenerate(int offset, int count) noexcept { Generate(offset, count); }
    /// A unit of the same voice that wants the voice's retrigger note-offs.
    void AddFollower(ug_base* unit) { followers.push_back(unit); }

    /// Calls f(ug_notesource&) on the master and on each of its clones.
    template <class F>
    void ForMasterAndClones(F&& f) {
        for (ug_base* unit = this; unit; unit = unit->clones.load(std::memory_order_acquire)) {
            f(static_cast<ug_notesource&>(*unit));
        }
    }

    short channel = 0;
    midi_input midiIn;
    ChannelState* channelState = nullptr;
    short voiceChannel = 0;
    short voiceNote = 0;
    short monoMode = 0;
    short retrigger = 0;
    short dataEntry = 0;
    short parameterNumber = 0;
    bool sustain = false;
    std::vector<ug_base*> followers;
    short lastChannel = -1;

protected:
    /// Posts an event of the voice machinery to this unit and every clone playing `channel`.
    void PostToChannelVoices(int type, int channel, std::int32_t parm1) noexcept;

private:
    /// The master's channel records, shared by its clones.
    std::unique_ptr<ChannelState[]> ownChannelState_;
    /// The master this clone was made from; null on the master.
    ug_notesource* prototype_ = nullptr;
};
