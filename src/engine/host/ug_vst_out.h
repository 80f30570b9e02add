#pragma once
// The unit through which the patch's audio and MIDI leave for the host.

#include <vector>

#include "engine/midi/midi_input.h"
#include "engine/core/ug_base.h"

/// Where the patch's audio and MIDI leave for the host: it writes (or, for a host that calls
/// the accumulating process, adds) its inputs into the host's output buffers.
class ug_vst_out : public ug_base {
public:
    ug_vst_out() { flags = UGF_NEVER_POLYPHONIC; }

    ug_base* Create() override { return new ug_vst_out; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;

    void SetHostBuffers(float* const* outputs) noexcept;
    midi_input& MidiIn() noexcept { return midiIn_; }

private:
    /// The first stretch decides between replacing and adding, once per engine.
    void ChooseMode(int offset, int count) noexcept;
    void CopyToHost(int offset, int count) noexcept;
    void AddToHost(int offset, int count) noexcept;

    midi_input midiIn_;
    std::vector<float*> hostPointers_;
};
