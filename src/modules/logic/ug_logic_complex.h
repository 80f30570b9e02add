#pragma once
// The clocked logic modules ("Step Counter", "Decade Counter", "Binary Counter", "Shift
// Register"): a state that moves on at the edges of their inputs, shown on logic outputs.

#include <cstdint>
#include <memory>

#include "engine/core/ug_base.h"
#include "modules/common/smart_output.h"
#include "modules/logic/LogicLevels.h"

/// The base of the clocked logic modules. Every audio input is read as a logic level (the
/// thresholds and gap of LogicInput), in plug order; the member's evaluation runs only where
/// some input rises, never per sample. Running inputs are scanned for their next crossing;
/// static ones are read once at their state change. Every audio output, in plug order, goes
/// through a smart output with a short linear ramp, so a change does not click, and once
/// every output is idle with static inputs the module sleeps.
class ug_logic_complex : public ug_base {
public:
    void SetupBuffers() override;
    void Open() override;
    void Resume() noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

protected:
    /// Bit k set: input k went high at `time`. Every input's level is already the one it has
    /// at `time`.
    virtual void Evaluate(std::uint32_t time, std::uint32_t rising) noexcept = 0;

    /// Lists the outputs "B0", "B1" ... of the modules that show one bit per output.
    static void ListBitOutputs(InterfaceObjectArray& list, int count);

    bool High(int input) const noexcept { return levels_.High(input); }
    int OutputCount() const noexcept { return outputCount_; }
    /// Moves output `output` to 5 V or 0 V from `time` on.
    void SetOutput(std::uint32_t time, int output, bool high) noexcept;
    /// Moves every output whose bit differs between the two patterns to its bit in `after`.
    void ShowBits(std::uint32_t time, std::uint32_t before, std::uint32_t after) noexcept;

private:
    /// Takes sample `position` of every input and evaluates when some input went high there.
    void Apply(std::uint32_t time, int position) noexcept;
    /// True when every output is idle.
    bool FillOutputs(int offset, int count) noexcept;
    void ProcessRunning(int offset, int count) noexcept;
    void ProcessStatic(int offset, int count) noexcept;

    LogicLevels levels_;
    int outputCount_ = 0;
    std::unique_ptr<smart_output[]> outputs_;
};

/// Counts rising edges of "Clock" round its outputs, one of which is high at a time: after the
/// last output comes the first. A rising "Reset" goes back to the first output, and clocks
/// while Reset is high are not counted. With no output connected there is nothing to count
/// round, and the count stays at the first.
class ug_logic_counter : public ug_logic_complex {
public:
    ug_base* Create() override { return new ug_logic_counter; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

protected:
    void Evaluate(std::uint32_t time, std::uint32_t rising) noexcept override;

private:
    std::uint32_t count_ = 0;
};

/// The step counter with ten fixed outputs, "B0" to "B9".
class ug_logic_decade final : public ug_logic_counter {
public:
    ug_base* Create() override { return new ug_logic_decade; }
    void ListInterface(InterfaceObjectArray& list) override;
};

/// Counts rising edges of "Clock" in binary on "B0" (the lowest bit) to "B7"; a rising "Reset"
/// clears the count, and clocks while Reset is high are not counted. The count itself grows
/// past the eight bits shown, so the outputs wrap to all low after 256 clocks.
class ug_logic_Bin_Count final : public ug_logic_complex {
public:
    ug_base* Create() override { return new ug_logic_Bin_Count; }
    void ListInterface(InterfaceObjectArray& list) override;

protected:
    void Evaluate(std::uint32_t time, std::uint32_t rising) noexcept override;

private:
    std::uint32_t count_ = 0;
};

/// A 32-bit shift register of which "B0" to "B9" show the ten newest bits: each rising "Clock"
/// shifts in the level of "Input" at B0. A rising "Reset" clears the register first; a clock
/// at the same sample still shifts.
class ug_logic_shift final : public ug_logic_complex {
public:
    ug_base* Create() override { return new ug_logic_shift; }
    void ListInterface(InterfaceObjectArray& list) override;

protected:
    void Evaluate(std::uint32_t time, std::uint32_t rising) noexcept override;

private:
    std::uint32_t register_ = 0;
};
