#pragma once
// The "Control Plugs" module: fixed voltages the user adds one output at a time.

#include "engine/core/ug_base.h"

/// Fixed voltages the user adds one output at a time. Each output's stored value fills its
/// block when the engine is built or the value changes, so the unit computes nothing and
/// leaves the run list once open.
class ug_control_plugs : public ug_base {
public:
    ug_base* Create() override { return new ug_control_plugs; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};
