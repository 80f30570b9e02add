#pragma once
#include <string>

/// The engine's side of a panel control, as the document uses it: the engine unit built from a
/// control implements it, so the document hands values to the engine and reads them back
/// without knowing the engine.
class ControlLink {
public:
    /// Hands the control's current value (a number, or a text for text controls) to the unit
    /// and each of its voice clones, which take it on the audio thread with notification `code`
    /// (1: a change, to be followed smoothly; 2: the first value after the unit was built).
    virtual void SendStoredValue(double number, const std::string& text, int code) = 0;
    /// The panel position (0 .. 1) the engine last moved the value to.
    virtual float MovedPosition() const noexcept = 0;

protected:
    ~ControlLink() = default;
};
