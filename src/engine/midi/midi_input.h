#pragma once
// The reading end of a MIDI connection; an unconnected input reads a buffer that is always empty,
// so modules need not check for a connection.

#include "engine/midi/UMidiBuffer.h"

/// The reading end of one connection to a MIDI output. Each input keeps its own position, so
/// several inputs can follow one output. An input without a connection reads a process-wide
/// buffer that is never written, so modules read their inputs without checking for one.
class midi_input {
public:
    midi_input() noexcept;

    /// Follows `buffer` from its current write position on: messages written before the
    /// connection was made are not replayed.
    void Attach(UMidiBuffer* buffer) noexcept;

    bool Empty() const noexcept { return index_ == buffer_->writeIndex_; }

    /// Takes the next unread message and records the new position in the buffer, which frees
    /// the slot for the writer.
    UMidiMessage Read() noexcept;

    /// The message Read would return, left unread; null when there is none.
    const UMidiMessage* Peek() const noexcept { return Empty() ? nullptr : &buffer_->events_[index_]; }

    /// The unread message `ahead` places after the next one (0 is Peek's), left unread; null
    /// when there are not that many.
    const UMidiMessage* PeekAhead(int ahead) const noexcept;

private:
    UMidiBuffer* buffer_;
    int index_ = 0;
};
