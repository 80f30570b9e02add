#pragma once
// The "Patch Select" module: MIDI program changes select the program of its container.

#include <atomic>
#include <cstdint>

#include "document/model/PatchSelectLink.h"
#include "engine/midi/midi_output.h"
#include "modules/midi/ug_midi_device.h"

/// Takes program changes from MIDI: a new program is passed on as a program change on its
/// "MIDI Out" and to the units of its container's voices, and its container's document
/// switches to it on the user-interface thread (the panel and the host then show it).
class ug_patch_sel : public ug_midi_device, public PatchSelectLink {
public:
    enum Notification { kSendProgramChange = 5 };

    ug_base* Create() override { return new ug_patch_sel; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;
    void HandleUINotify(int code, int value) noexcept override;
    int SelectedProgram() const noexcept override { return selected_.load(std::memory_order_acquire); }

protected:
    void OnMidi(std::uint32_t time, std::uint32_t message) noexcept override;

private:
    /// Sends the selected program (none yet: nothing).
    void SendProgramChange() noexcept;

    midi_output out_;
    /// None at first: the patch may start on any program, so the first program change always
    /// selects.
    std::uint16_t program_ = 0xFFFF;
    std::atomic<int> selected_{0};
};
