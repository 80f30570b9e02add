/*
 * Delivers the unit's audio inputs to the host's buffers, either overwriting or accumulating. Open
 * installs ChooseMode, which on the first stretch picks the copying or adding routine and runs it
 * for that same stretch. Both routines advance the host pointers, so SetHostBuffers must supply
 * new ones for each host block.
 */
#include "engine/host/ug_vst_out.h"

#include <algorithm>

#include "engine/core/QvAudioMaster.h"

void ug_vst_out::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiIn_, "MIDI In", DR_IN);
    list.AddUnbound(DT_AUDIO, "Audio", DR_IN, "", "",
                    IO_NOT_POLYPHONIC | IO_FROM_DOCUMENT_PLUG | IO_AUTODUPLICATE);
}

void ug_vst_out::Open() {
    master->vstOut = this;
    ug_base::Open();
    hostPointers_.assign(inputBufferPtrs.size(), nullptr);
    SetProcess(&ug_vst_out::ChooseMode);
}

void ug_vst_out::Close() {
    if (master->vstOut == this) {
        master->vstOut = nullptr;
    }
    ug_base::Close();
}

void ug_vst_out::SetHostBuffers(float* const* outputs) noexcept {
    for (std::size_t i = 0; i < hostPointers_.size(); ++i) {
        hostPointers_[i] = outputs ? outputs[i] : nullptr;
    }
}

void ug_vst_out::ChooseMode(int offset, int count) noexcept {
    // Read only while ChooseMode is installed, so a later change of this flag has no effect until
    // Open runs again.
    if (master->replacing) {
        SetProcess(&ug_vst_out::CopyToHost);
    } else {
        SetProcess(&ug_vst_out::AddToHost);
    }
    (this->*processFunction)(offset, count);
}

void ug_vst_out::CopyToHost(int offset, int count) noexcept {
    for (std::size_t i = 0; i < hostPointers_.size(); ++i) {
        // A channel for which the host gave no buffer is skipped, and its input is discarded.
        if (!hostPointers_[i]) continue;
        std::copy_n(inputBufferPtrs[i] + offset, count, hostPointers_[i]);
        hostPointers_[i] += count;
    }
}

void ug_vst_out::AddToHost(int offset, int count) noexcept {
    for (std::size_t i = 0; i < hostPointers_.size(); ++i) {
        if (!hostPointers_[i]) continue;
        const float* in = inputBufferPtrs[i] + offset;
        float* out = hostPointers_[i];
        for (int s = 0; s < count; ++s) out[s] += in[s];
        hostPointers_[i] += count;
    }
}
