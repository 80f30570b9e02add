#pragma once
// The hidden in/out unit of a container, which stands for its outside connections while the
// engine is built and owns the value sources of its unconnected inputs.

#include "engine/core/ug_base.h"

/// The hidden in/out unit of a container. Its spares stand for the container's connections to
/// the outside until the boundaries are removed, and it owns the value sources (UParameter) of
/// the container's unconnected inputs; it computes nothing.
class ug_io_mod : public ug_base {
public:
    ug_io_mod() { flags = UGF_IO_MOD | UGF_NEVER_POLYPHONIC; }

    ug_base* Create() override { return new ug_io_mod; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};
