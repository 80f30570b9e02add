/*
 * Copies the host's input samples to the unit's audio outputs and writes host MIDI to its MIDI
 * output. SetHostBuffers stores where each host buffer starts, and CopyFromHost moves those
 * pointers on with every stretch, so they must be set afresh for each host block.
 */
#include "engine/host/ug_vst_in.h"

#include <algorithm>

#include "engine/core/QvAudioMaster.h"

void ug_vst_in::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiOut_, "MIDI Out", DR_OUT);
    list.AddUnbound(DT_AUDIO, "Audio", DR_OUT, "", "", IO_AUTODUPLICATE);
}

void ug_vst_in::Open() {
    SetProcess(&ug_vst_in::CopyFromHost);
    master->vstIn = this;
    ug_base::Open();
    hostPointers_.assign(outputBufferPtrs.size(), nullptr);
    for (int i = 0; i < PlugCount(); ++i) {
        if (plug(i)->dataType == DT_AUDIO) {
            plug(i)->TransmitState(clock, ST_RUN);
        }
    }
}

void ug_vst_in::Close() {
    // Another instance may have registered itself since, and its entry must survive.
    if (master->vstIn == this) {
        master->vstIn = nullptr;
    }
    ug_base::Close();
}

void ug_vst_in::SetHostBuffers(float* const* inputs) noexcept {
    for (std::size_t i = 0; i < hostPointers_.size(); ++i) {
        hostPointers_[i] = inputs ? inputs[i] : nullptr;
    }
}

void ug_vst_in::WriteHostMidi(int offset, std::uint32_t message) noexcept {
    // Negative offsets count as 0: at clock 1000, -5 gives 1000 and 32 gives 1032.
    midiOut_.Write(clock + static_cast<std::uint32_t>(std::max(offset, 0)), message);
}

void ug_vst_in::CopyFromHost(int offset, int count) noexcept {
    for (std::size_t i = 0; i < hostPointers_.size(); ++i) {
        // The offset applies only to the unit's own buffer; the host pointer already stands at the
        // next unread sample.
        float* out = outputBufferPtrs[i] + offset;
        if (hostPointers_[i]) {
            std::copy_n(hostPointers_[i], count, out);
            hostPointers_[i] += count;
        } else {
            std::fill_n(out, count, 0.0f); // a host that passes no buffer gets silence through
        }
    }
}
