#pragma once
// The logic gates ("AND Gate", "OR Gate", "XOR Gate", "NAND Gate", "NOR Gate"): a function of the
// logic levels of any number of inputs, with a 5 V or 0 V output.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "modules/logic/LogicLevels.h"

/// A gate over the logic levels of its inputs (each read with the thresholds and gap of
/// LogicInput). The output holds 5 V while the gate's function is true and 0 V otherwise, and
/// changes only where an input's level changes: each change reaches the receivers as a
/// ST_ONE_OFF at its own sample, so they never treat the output as running. Running inputs are
/// scanned for their next crossing; static ones are read once at their state change, and the
/// gate then sleeps after one block.
///
/// The gates list one auto-duplicating input; every audio input the unit has takes part, in
/// plug order, so a subclass with plugs of its own (the inverter) shares the whole routine.
class ug_logic_gate : public ug_base {
public:
    void ListInterface(InterfaceObjectArray& list) override;
    void SetupBuffers() override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

protected:
    /// Whether the output is high when `high` of the `inputs` inputs are high.
    virtual bool Function(int high, int inputs) const noexcept = 0;

private:
    /// Sets the output from the levels; a new value is sent on at `time`.
    void Evaluate(std::uint32_t time) noexcept;
    void ProcessRunning(int offset, int count) noexcept;
    void ProcessStatic(int offset, int count) noexcept;

    LogicLevels levels_;
    UPlug* outPlug_ = nullptr;
    float* out_ = nullptr;
    float value_ = 0.0f;
};

/// High while every input is high (and with no input at all).
class ug_logic_AND final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_AND; }

protected:
    bool Function(int high, int inputs) const noexcept override { return high == inputs; }
};

/// High while at least one input is high.
class ug_logic_OR final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_OR; }

protected:
    bool Function(int high, int) const noexcept override { return high > 0; }
};

/// High while exactly one input is high (not the parity of the inputs).
class ug_logic_XOR final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_XOR; }

protected:
    bool Function(int high, int) const noexcept override { return high == 1; }
};

/// High while at least one input is low (low with no input at all).
class ug_logic_NAND final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_NAND; }

protected:
    bool Function(int high, int inputs) const noexcept override { return high < inputs; }
};

/// High while no input is high (and with no input at all).
class ug_logic_NOR final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_NOR; }

protected:
    bool Function(int high, int) const noexcept override { return high == 0; }
};
