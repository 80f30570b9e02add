#pragma once
// Suspends a voice once its note has ended and its outputs have gone static, so that a silent
// voice costs nothing until its next note.

#include <cstdint>

#include "engine/core/ug_adder.h"

class Voice;

/// Watches the outputs through which a voice's signal leaves the voice. Once all of them have
/// been static for a block and the voice's note ended more than 30 samples ago, it asks the
/// voice's note source to suspend the voice, so a silent voice costs nothing until its next
/// note. It computes no sum of its own.
class ug_voice_monitor : public ug_adder {
public:
    ug_base* Create() override { return new ug_voice_monitor; }
    void Open() override;
    void Process(int count) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    Voice* voice = nullptr;

private:
    void Watch(int, int) noexcept {}
    void Recount() noexcept;

    int countdown_ = 0;
    int active_ = 0;
};
