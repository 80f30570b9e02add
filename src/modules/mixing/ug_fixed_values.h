#pragma once
// The "Fixed Values" module: preset voltages, one per output the user adds.

#include "engine/core/ug_base.h"

/// A set of preset voltages. Each output's block is written with its value when the value is
/// set (from the patch or the panel), so the unit itself never computes anything and sleeps
/// from the start; setting a value sends the change on by itself.
class ug_fixed_values : public ug_base {
public:
    ug_base* Create() override { return new ug_fixed_values; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};
