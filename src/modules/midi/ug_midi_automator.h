#pragma once
// The "MIDI Automator" module and its output: incoming controllers move the panel controls of
// its container, and the controls' changes leave as controller messages.

#include <array>
#include <cstdint>

#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "engine/voices/AutomationOutput.h"
#include "modules/midi/ug_midi_device.h"

class ug_container;

/// Moves the panel controls of its container that listen to a controller: 14-bit values for
/// controllers 0 to 31 (with their partners 32 to 63), seven bits for the rest, and NRPN and
/// RPN values selected by controllers 98 to 101 and carried on controller 9. It runs early in
/// the processing order, so the controls move before they are read in the same block.
class ug_midi_automator : public ug_midi_device {
public:
    enum Plug { kChannel, kMidiIn, kMidiOut, kHiddenOutput };

    ug_midi_automator();
    ug_base* Create() override { return new ug_midi_automator; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;

    short Channel() const noexcept { return channel; }

protected:
    void OnMidi(std::uint32_t time, std::uint32_t message) noexcept override;

private:
    midi_output out_;
    midi_output hiddenOut_;
    std::array<Controller14, 32> values_{};
    /// The selected registered and non-registered parameter numbers; -1 for none.
    int rpn_ = -1;
    int nrpn_ = -1;
    ug_container* owner_ = nullptr;
};

/// Sends the value of a panel control that changed as the messages of its controller, on the
/// automator's channel: controllers below 32 as a 14-bit pair, NRPN and RPN controls with their
/// parameter number first. Messages never go out earlier than ones already sent.
class ug_midi_automator_out : public ug_base, public AutomationOutput {
public:
    ug_base* Create() override { return new ug_midi_automator_out; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void SetAutomator(ug_base& automator) noexcept override;
    void SendControl(std::uint32_t time, int controller, int nrpn, float value) noexcept override;

private:
    /// Writes a value as controller `controller` (and its low partner where it has one).
    void SendPair(std::uint32_t time, int controller, int value) noexcept;

    midi_output out_;
    midi_input hiddenIn_;
    std::uint32_t lastTime_ = 0;
    const ug_midi_automator* automator_ = nullptr;
};
