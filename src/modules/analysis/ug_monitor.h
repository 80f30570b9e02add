#pragma once
// The "Monitor" module: passes a signal through and prints its values, state changes and MIDI
// messages as lines of text, for finding faults in a patch.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "modules/common/TextLines.h"

/// Copies "Signal in" to "Signal Out" and counts the denormal samples that pass. It prints, as
/// lines for the panel's text window: the input's voltage or the denormal count every "Print
/// Time" seconds when it changed, each state change of the input when asked to, and every MIDI
/// message of its channel.
class ug_monitor : public ug_base {
public:
    enum Plug { kMidiIn, kChannel, kSignalIn, kSignalOut, kPrintTime, kPrintStates, kPrintTicks, kDisplayMode,
                kTraceWindow };
    enum DisplayMode : short { kFunctionList, kFunctionChanges, kInVoltage, kDenormalCount };

    ug_base* Create() override { return new ug_monitor; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// The oldest line not yet taken (user-interface thread); false when there is none.
    bool TakeLine(std::string& line) { return lines_.Take(line); }
    /// The text of one MIDI message, as this monitor prints it (ending in a line feed).
    static std::array<char, TextLines::kLineLength> Describe(std::uint32_t message) noexcept;

private:
    void PassThrough(int offset, int count) noexcept;
    void PrintPeriodically() noexcept;
    void CheckState() noexcept;

    midi_input midiIn_;
    short channel_ = 0;
    float* in_ = nullptr;
    float* out_ = nullptr;
    double printTime_ = 0.0;
    bool printStates_ = false;
    bool printTicks_ = false;
    short displayMode_ = kFunctionList;
    bool traceWindow_ = false;

    TextLines lines_;
    std::uint32_t denormals_ = 0;
    std::uint32_t printedDenormals_ = 0;
    float printedVolts_ = 0.0f;
    state_type rememberedState_ = ST_STOP;
    state_type checkedState_ = ST_STOP;
};
