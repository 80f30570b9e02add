#pragma once
// The "1 KHz Tone" module: a fixed 5 V, 1 kHz sine for checking levels and the signal path.

#include "engine/core/ug_base.h"

/// A fixed 1 kHz sine of 5 V peak, for checking levels and the signal path without a patch
/// of oscillators.
class ug_test_tone : public ug_base {
public:
    ug_base* Create() override { return new ug_test_tone; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    void ProcessRunning(int offset, int count) noexcept;

    float* out_ = nullptr;
    float phase_ = 0.0f;
    float increment_ = 0.0f;
};
