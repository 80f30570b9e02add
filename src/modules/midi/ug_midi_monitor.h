#pragma once
// The "MIDI Monitor" module: shows the messages that reach it as lines of text.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/SpscRing.h"
#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"

/// Turns each message of its channel (and every system message) into a line of text such as
/// "C 1 Note On  ( 60,100)", for the panel's text display. Lines are formatted on the audio
/// thread into fixed records and wait in a bounded ring for the user-interface thread: when
/// nobody reads them fast enough, new lines are dropped and counted, and the audio thread never
/// waits.
class ug_midi_monitor : public ug_base {
public:
    static constexpr std::size_t kLineLength = 64;
    static constexpr std::size_t kLines = 256;
    struct Line {
        std::array<char, kLineLength> text{};
    };

    ug_midi_monitor();
    ug_base* Create() override { return new ug_midi_monitor; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;

    /// The text of one message, as the monitor shows it (ending in a line feed).
    static Line Describe(std::uint32_t message) noexcept;
    /// The oldest line not yet taken (user-interface thread); false when there is none.
    bool TakeLine(std::string& line);
    std::uint64_t DroppedLines() const noexcept { return lines_.Dropped(); }

private:
    void Show(const Line& line) noexcept;

    short channel_ = -1;
    midi_input in_;
    SpscRing<Line, kLines> lines_;
};
