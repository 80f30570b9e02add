#pragma once
// The "MIDI Monitor" module: shows the messages that reach it as lines of text.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "modules/common/TextLines.h"

/// Turns each message of its channel (and every system message) into a line of text such as
/// "C 1 Note On  ( 60,100)", for the panel's text display.
class ug_midi_monitor : public ug_base {
public:
    using Line = std::array<char, TextLines::kLineLength>;

    ug_midi_monitor();
    ug_base* Create() override { return new ug_midi_monitor; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;

    /// The name of a controller (0 .. 127): its label in the controller choices, else its
    /// number as "%3d".
    static const std::string& ControllerName(int controller) noexcept;
    /// The text of one message, as the monitor shows it (ending in a line feed).
    static Line Describe(std::uint32_t message) noexcept;
    /// The oldest line not yet taken (user-interface thread); false when there is none.
    bool TakeLine(std::string& line) { return lines_.Take(line); }
    std::uint64_t DroppedLines() const noexcept { return lines_.Dropped(); }

private:
    short channel_ = -1;
    midi_input in_;
    TextLines lines_;
};
