#pragma once
// The engine side of every module shown or set on the control panel: the value from the panel,
// the patch or MIDI automation, and the six plugs that pick its MIDI controller.

#include <atomic>
#include <memory>
#include <string>

#include "document/model/ControlLink.h"
#include "engine/voices/FiledControl.h"
#include "engine/core/PendingText.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "engine/core/ug_base.h"

/// The engine side of a module whose value is shown or set on the control panel, or that
/// follows program changes as a panel control does. The six plugs every such module starts with
/// select the MIDI controller that moves it; the value itself is set from the panel's position,
/// from a stored value of the patch (through the document control, which offers the value and
/// then notifies the unit on the audio thread), or from MIDI automation.
class ug_control : public ug_base, public ControlLink {
public:
    /// The choices of every plug that selects a MIDI controller.
    static const char* const kControllerNames;

    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void HandleUINotify(int code, int value) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// Moves the value to a panel position (0 .. 1); answers whether the value changed.
    virtual bool SetFromPanel(float position) noexcept = 0;
    /// Where the current value sits on the panel (0 .. 1).
    virtual float NormalisedPosition() const noexcept = 0;
    /// The current value as the panel's readout shows it.
    virtual std::string ReadoutText() const = 0;
    /// Takes the value the document control offered last; `smooth` asks for a transition
    /// instead of a jump.
    virtual void SetFromStoredValue(bool smooth) noexcept = 0;

    /// Moves the value to a panel position (the host's value) at the start of the current
    /// block, behind the notifications already queued there, so the newest value is the one
    /// that stays; the document control then catches up on the user-interface thread.
    void QueuePanelPosition(float position) noexcept;
    /// The position the value was last moved to on the audio thread, for the document control
    /// to read on its own thread.
    float MovedPosition() const noexcept override { return movedPosition_.load(std::memory_order_acquire); }
    /// Offers the value to this unit and every voice clone, then notifies each.
    void SendStoredValue(double number, const std::string& text, int code) override;

    /// The document control's current value, handed over from its thread before it notifies
    /// the unit: the number for number and list controls, the text for text controls.
    void OfferStoredValue(double number, const std::string& text);
    double OfferedNumber() const noexcept { return offeredNumber_.load(std::memory_order_acquire); }
    /// Swaps the offered text into `held`, once; false when none is waiting.
    bool TakeOfferedText(std::string& held) noexcept { return offeredText_.TakeInto(held); }

    short channel = 0;
    midi_input midiIn;
    midi_output midiOut;
    short controller = -1;
    bool ignoreProgramChange = false;
    short nrpn = 0;

private:
    /// Its entry in the controller lists of the container it is filed in.
    FiledControl filing_;

    /// Moves the value to a panel position on the audio thread (the host's value or MIDI
    /// automation) and queues the document control's refresh.
    void MoveFromPanel(float position) noexcept;
    /// Lets the container send the new value out as MIDI, when it automates its controls.
    void AnnounceChange() noexcept;

    std::atomic<double> offeredNumber_{0.0};
    std::atomic<float> movedPosition_{0.0f};
    PendingText offeredText_;
};
