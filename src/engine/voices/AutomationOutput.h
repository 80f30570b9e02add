#pragma once
// The unit through which a container's panel controls send their changes out as MIDI.

#include <cstdint>

class ug_base;

/// The "MIDI Automator Output" of a container, as the engine sees it: the engine gives it its
/// automator when it builds the pair, and the container hands it each control change.
class AutomationOutput {
public:
    /// The automator whose channel the controller messages go out on.
    virtual void SetAutomator(ug_base& automator) noexcept = 0;
    /// Sends a control's normalised value (0 .. 1) as the messages of its controller (and NRPN).
    virtual void SendControl(std::uint32_t time, int controller, int nrpn, float value) noexcept = 0;

protected:
    ~AutomationOutput() = default;
};
