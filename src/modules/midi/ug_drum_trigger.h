#pragma once
// The "Drum Trigger" module: turns a General MIDI drum part into a trigger and velocity per drum,
// each drum playing in a voice of its own.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/midi/ug_notesource.h"
#include "modules/common/smart_output.h"

/// Turns the notes of a General MIDI drum part into a trigger and a velocity per drum, plus a
/// decay voltage that tells closed, pedal and open hi-hat apart. Every drum with connected
/// outputs gets a voice of its own, so the units behind one drum rest while another plays, and
/// every trigger stays high for at least 20 ms, so drum machines that send their note-off right
/// after the note-on still fire the envelopes behind them.
class ug_drum_trigger : public ug_notesource {
public:
    static constexpr int kSlotCount = 15;
    static constexpr int kNoteIndexCount = 58;

    ug_base* Create() override { return new ug_drum_trigger; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Resume() noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    bool IsPolyphonic() const noexcept override { return false; }
    std::vector<std::vector<UPlug*>> NumberDrumVoices() override;
    void HandleMidi(std::uint32_t time, std::uint32_t message) noexcept override;
    void VoiceNoteOn(int channel, int note, int velocity) noexcept override;
    void VoiceNoteOff(int channel, int note, int velocity) noexcept override;
    void Generate(int offset, int count) noexcept override;

    /// Where a MIDI note lands among the drums: the user notes first (indices 0 to 3), then
    /// the General MIDI variants folded onto the drum that plays them; -1 for none.
    int NoteIndex(int note) const noexcept;

private:
    /// One drum: its trigger and velocity outputs and what keeps them filled.
    struct Slot {
        int drumVoice = -1;
        float* trigger = nullptr;
        float triggerValue = 0.0f;
        smart_output velocity;
        int fillCountdown = 0;
        std::uint32_t lastTrigger = 0;
    };

    /// The slot a note index plays, or -1.
    int SlotOf(int noteIndex) const noexcept;
    /// Sets a slot's trigger output now.
    void SetTrigger(int slot, float value) noexcept;
    void StepTrigger(int slot, bool high) noexcept;

    std::array<Slot, kSlotCount> slots_;
    std::array<short, 4> userNotes_ = {62, 64, 70, 37};
    std::array<int, kNoteIndexCount> noteSlots_{};
    std::uint32_t minimumTrigger_ = 0;
    float* hiHatDecayOut_ = nullptr;
    float hiHatDecay_ = 0.0f;
    int hiHatDecayCountdown_ = 0;
};
