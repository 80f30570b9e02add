#pragma once
// The member a MIDI output plug is bound to, owning the ring its connected inputs read.

#include <cstdint>

#include "engine/midi/UMidiBuffer.h"

/// The member a MIDI output plug is bound to. It owns the ring its connected inputs read, so
/// the ring lives exactly as long as the unit that writes it.
class midi_output {
public:
    bool Write(std::uint32_t time, std::uint32_t message) noexcept {
        return buffer_.Write(time, message);
    }
    UMidiBuffer& Buffer() noexcept { return buffer_; }

private:
    UMidiBuffer buffer_;
};
