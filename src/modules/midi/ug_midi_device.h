#pragma once
// The base of the MIDI modules that listen to one channel of a MIDI input.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"

/// A unit that takes the messages of its "MIDI In" on its "Channel" (every channel for "All",
/// system messages always) as timed events, each handed to OnMidi at its own sample.
class ug_midi_device : public ug_base {
public:
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;

protected:
    /// One message at its sample time.
    virtual void OnMidi(std::uint32_t time, std::uint32_t message) noexcept {}
    /// Lists "Channel" then "MIDI In", as most devices have them.
    void ListChannelAndInput(InterfaceObjectArray& list, const char* channelHint, const char* inputHint = "");

    short channel = 0;
    midi_input midiIn;
};

/// The 14-bit value of a controller pair: the controller 0 to 31 sets the high seven bits and
/// keeps the low ones, its partner 32 higher sets the low seven and keeps the high ones.
struct Controller14 {
    static constexpr float kFullScale = 16256.0f; // 127 << 7: the high part alone reaches 1.0

    void SetHigh(int data) noexcept { value = static_cast<std::uint16_t>((data & 0x7F) << 7 | (value & 0x7F)); }
    void SetLow(int data) noexcept { value = static_cast<std::uint16_t>((value & 0x3F80) + (data & 0x7F)); }
    float Normalised() const noexcept { return static_cast<float>(value) / kFullScale; }
    /// The 14-bit value of a normalised one.
    static int FromNormalised(float x) noexcept { return static_cast<int>(x * kFullScale + 0.5f); }

    std::uint16_t value = 0;
};
