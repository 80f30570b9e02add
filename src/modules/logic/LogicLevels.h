#pragma once
// The audio inputs of a logic module read as logic levels, and scanned for the next sample at
// which one of them changes.

#include <cstdint>
#include <memory>

#include "modules/common/LogicInput.h"

class UPlug;
class ug_base;

/// Every audio input of a unit, in plug order, read as a logic level (LogicInput). The levels
/// start low and only the input samples change them. Running inputs are scanned for the next
/// crossing in tight loops, so the module does its work only where a level changes.
class LogicLevels {
public:
    /// Makes room for the unit's audio inputs, all low (when the unit sets up its buffers).
    void Setup(const ug_base& unit);
    /// Takes the unit's input plugs and their buffers (when the unit opens).
    void Bind(ug_base& unit);

    int Count() const noexcept { return count_; }
    int HighCount() const noexcept { return high_; }
    bool High(int input) const noexcept { return inputs_[static_cast<std::size_t>(input)].level.High(); }
    /// The levels of the first 32 inputs, input k in bit k.
    std::uint32_t Bits() const noexcept;
    /// Whether some input is running (its state is ST_RUN).
    bool Running() const noexcept;

    /// The first buffer position in [position, end) at which some input's level changes, or
    /// `end`.
    int NextChange(int position, int end) const noexcept;
    /// Takes the samples at buffer position `position`; true when some level changed.
    bool Update(int position) noexcept;

private:
    struct Input {
        UPlug* plug = nullptr;
        const float* samples = nullptr;
        LogicInput level;
    };

    std::unique_ptr<Input[]> inputs_;
    int count_ = 0;
    int high_ = 0;
};
