#pragma once
// The unit of a container: owns its units in voices, hands notes to voices (stealing when all are
// busy) and files panel controls under their MIDI controllers.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/voices/AutomationOutput.h"
#include "engine/voices/FiledControl.h"
#include "engine/voices/VoiceList.h"
#include "engine/core/ug_base.h"

/// The unit of a container: it holds the container's units in its voices, opens and closes
/// them with itself, and computes nothing of its own. When the container holds a note source,
/// the units that play a note are cloned once per voice, each note is given a voice (stealing
/// one when all are busy), and a voice that has fallen silent after its note ended is suspended
/// until its next note.
class ug_container : public VoiceList, public ug_base {
public:
    ~ug_container() override;

    ug_base* Create() override { return new ug_container; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;

    /// Appends the unit to the voice. A voice takes one note source; a second one is refused
    /// with a message and stops the engine.
    void AddUnit(Voice* voice, ug_base* unit);
    /// The hidden unit that holds the value sources of the container's unconnected inputs.
    ug_base* IoMod();

    /// Marks the units that play a note as polyphonic (or gives each drum its voice), puts a
    /// combiner where a voice's signal leaves the voice and a monitor on each voice.
    void DecideVoices();
    /// Sorts each voice by processing order and clones voice 0 into the further voices.
    void BuildVoices();

    /// Gives the note a voice (the hinted one when the hint is 0 or more) and starts it there.
    /// Returns the voice's index.
    int NoteOn(std::uint32_t time, int channel, int note, int velocity, int voiceHint) noexcept;
    /// Ends the held note on this channel; note -1 ends every voice.
    void NoteOff(std::uint32_t time, int channel, int note, int velocity) noexcept;
    /// The sustain pedal holds the note instead of ending it.
    void SustainHold(std::uint32_t time, int channel, int note) noexcept;
    /// Pedal up: ends every note of the channel that the pedal held.
    void SustainRelease(std::uint32_t time, int channel) noexcept;
    /// Takes a silent, released voice off the run list until its next note.
    void SuspendVoice(Voice* voice) noexcept;
    /// Lets the voice driven by this note source count as never played.
    void ClearVoiceNote(const ug_base* noteSource) noexcept;
    /// Sends the program change to the units of every open voice that belong to `patchOwner`.
    void ProgramChangeToVoices(const ug_base* patchOwner, int program) noexcept;

    /// Files a panel control under its MIDI controller (99 and 101, the NRPN and RPN
    /// controllers, under 9; none for a number outside 0 to 127), taking it out of the list it
    /// was in first. Entries keep the order they were filed in.
    void RegisterControl(FiledControl& filing, int controller, int nrpn) noexcept;
    void UnregisterControl(FiledControl& filing) noexcept;
    /// Sends a controller's value (0 .. 1) to the controls filed under it, when MIDI
    /// automation is on: event 15 at `time`. Controls set to 99 answer only when their NRPN
    /// number is nrpnB, those set to 101 only when it is nrpnA.
    void AutomateControls(std::uint32_t time, int controller, int nrpnA, int nrpnB, float value) noexcept;
    /// A panel control of this container changed at `time`: with MIDI automation on, its value
    /// leaves through the automator output as controller messages.
    void ControlChanged(std::uint32_t time, int controller, int nrpn, float value) noexcept;

    bool midiAutomation = false;
    /// The container's "MIDI Automator" and the output built beside it, when it holds one.
    ug_base* automator = nullptr;
    AutomationOutput* automatorOutput = nullptr;

    /// The most voices a container plays, whatever a damaged patch says.
    static constexpr int kMaxPolyphony = 200;

private:
    void OpenVoice(Voice& voice);
    /// Appends a voice with a clone of each polyphonic unit of voice 0, connected as those are.
    Voice& AddVoice();
    /// The held voice playing this note, the last one first; null when none does.
    Voice* HeldVoice(int channel, int note) noexcept;
    static std::vector<ug_base*> UnitsOf(const Voice& voice, std::uint32_t flag);

    /// The first entry of each controller's list.
    std::array<FiledControl*, 128> controlLists_{};
    void StartNote(Voice& voice, std::uint32_t time, int channel, int note, int velocity) noexcept;
    void EndNote(Voice& voice, std::uint32_t time, int type, int velocity) noexcept;
    void MarkAfterNoteSource(ug_base* noteSource);
    void MarkPolyphonicUnits();
    void GiveDrumsTheirVoices(ug_notesource* noteSource);
    void InsertVoiceCombiners();
    void InsertVoiceMonitor(Voice& voice);
};
