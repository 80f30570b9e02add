#pragma once
// The adder the engine inserts in front of an input with more than one audio source, and through
// which voices are summed.

#include <vector>

#include "engine/core/BaseInputArray.h"
#include "engine/core/ug_base.h"

/// Sums any number of audio connections. The engine puts one in front of an input that gets a
/// second source, and voices are summed through one. Static connections are added up once per
/// state change; only the running ones are read sample by sample.
class ug_adder : public ug_base {
public:
    ug_base* Create() override { return new ug_adder; }
    void ListInterface(InterfaceObjectArray& list) override;
    void SetupBuffers() override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// The connections, and the indices of the running ones. Room for every connection in that
    /// list is made when a connection is added (voices can be added while the engine runs), so
    /// collecting it on a state change never allocates.
    class Inputs final : public InputArray_Float {
    public:
        void Add(UPlug* from) override {
            InputArray_Float::Add(from);
            running.reserve(static_cast<std::size_t>(Count()));
        }
        std::vector<int> running;
    };

    void ProcessStatic(int offset, int count) noexcept;
    void ProcessRunning(int offset, int count) noexcept;

    float* out_ = nullptr;
    Inputs* inputs_ = nullptr;
    float staticSum_ = 0.0f;
};
