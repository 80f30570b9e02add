#pragma once
// The "Freq Response Test" module: a filter-measuring tool whose plugs a patch may hold.

#include "engine/core/ug_base.h"

/// A filter-measuring tool with a signal input, two test outputs and a count of test points. It
/// measures nothing in this version: patches that hold it load, keep its settings and play,
/// and both outputs stay at 0 V.
class UFreqResp : public ug_base {
public:
    ug_base* Create() override { return new UFreqResp; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    float* signal_ = nullptr;
    float* oscFrequency_ = nullptr;
    float* filterFrequency_ = nullptr;
    double testPoints_ = 20.0;
};
