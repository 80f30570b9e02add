#pragma once
// The "Thrasher" module: a patch-testing tool whose plugs a patch may hold.

#include "engine/core/ug_base.h"

/// A patch-testing tool with a signal input, two measurement outputs and a count of test
/// points. It measures nothing in this version: patches that hold it load, keep its settings
/// and play, and its outputs rest at 0 V.
class UThrasher : public ug_base {
public:
    ug_base* Create() override { return new UThrasher; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    void WriteRest(int offset, int count) noexcept;

    float* signal_ = nullptr;
    float* frequency_ = nullptr;
    float* resonance_ = nullptr;
    double testPoints_ = 20.0;
};
