#pragma once
// The MIDI events handed to the plug-in before each block where this program acts as its host,
// laid out as the plug-in interface expects and filled without allocating.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "platform/vst2/Vst2.h"

/// The MIDI events a host hands the plug-in before one block, laid out as `VstEvents` is: a
/// count followed by as many event pointers as there are events. The records and the list are
/// made once, so filling a block's events allocates nothing.
class BlockEvents {
public:
    explicit BlockEvents(std::size_t capacity)
        : records_(capacity), storage_(kHeaderWords + std::max<std::size_t>(capacity, 2)) {
        list_ = new (storage_.data()) VstEvents{};
    }
    BlockEvents(const BlockEvents&) = delete;
    BlockEvents& operator=(const BlockEvents&) = delete;

    void Clear() noexcept { list_->numEvents = 0; }
    /// Beyond the capacity given at construction the event is dropped.
    void Add(VstInt32 deltaFrames, const std::uint8_t (&bytes)[3]) noexcept {
        if (static_cast<std::size_t>(list_->numEvents) >= records_.size()) return;
        VstMidiEvent& record = records_[static_cast<std::size_t>(list_->numEvents)];
        record = VstMidiEvent{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        record.deltaFrames = deltaFrames;
        std::copy(std::begin(bytes), std::end(bytes), record.midiData);
        // The list holds more pointers than the two its type declares: index through a pointer.
        VstEvent** slots = list_->events;
        slots[list_->numEvents++] = reinterpret_cast<VstEvent*>(&record);
    }
    bool Empty() const noexcept { return list_->numEvents == 0; }
    VstEvents* List() noexcept { return list_; }

private:
    static constexpr std::size_t kHeaderWords = offsetof(VstEvents, events) / sizeof(VstIntPtr);
    std::vector<VstMidiEvent> records_;
    std::vector<VstIntPtr> storage_;
    VstEvents* list_;
};
