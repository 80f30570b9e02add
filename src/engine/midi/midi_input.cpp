#include "engine/midi/midi_input.h"

namespace {

// Never written: the writer of a MIDI output always owns its own buffer, and Read leaves an
// empty buffer alone, so audio threads of several engines may share it.
constinit UMidiBuffer unconnectedBuffer;

} // namespace

midi_input::midi_input() noexcept : buffer_(&unconnectedBuffer) {}

void midi_input::Attach(UMidiBuffer* buffer) noexcept {
    buffer_ = buffer ? buffer : &unconnectedBuffer;
    index_ = buffer_->writeIndex_;
}

UMidiMessage midi_input::Read() noexcept {
    if (Empty()) {
        return {};
    }
    const UMidiMessage message = buffer_->events_[index_];
    index_ = UMidiBuffer::Advance(index_);
    buffer_->readIndex_ = index_;
    return message;
}

const UMidiMessage* midi_input::PeekAhead(int ahead) const noexcept {
    int index = index_;
    for (int i = 0; i < ahead; ++i) {
        if (index == buffer_->writeIndex_) return nullptr;
        index = UMidiBuffer::Advance(index);
    }
    return index == buffer_->writeIndex_ ? nullptr : &buffer_->events_[index];
}
