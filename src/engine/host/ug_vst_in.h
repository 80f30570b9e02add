#pragma once
// The unit through which the host's audio and MIDI enter the patch.

#include <cstdint>
#include <vector>

#include "engine/midi/midi_output.h"
#include "engine/core/ug_base.h"

/// Where the host's audio and MIDI enter the patch. Its outputs run all the time: they carry
/// the host's input samples, copied stretch by stretch from the host's buffers.
class ug_vst_in : public ug_base {
public:
    ug_base* Create() override { return new ug_vst_in; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;

    void SetHostBuffers(float* const* inputs) noexcept;
    /// A host MIDI message at `offset` samples into the coming host block.
    void WriteHostMidi(int offset, std::uint32_t message) noexcept;
    void HostMidiWritten() noexcept { plug(0)->WakeReceivers(); }

private:
    void CopyFromHost(int offset, int count) noexcept;

    midi_output midiOut_;
    std::vector<const float*> hostPointers_;
};
