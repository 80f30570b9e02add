#pragma once
// The "Switch (Many->1)" module: passes on the input a list choice selects.

#include <vector>

#include "engine/core/ug_base.h"

/// Passes on the one of its inputs that a list choice selects; a choice beyond the inputs
/// selects the last one. Only the selected input's state reaches the output, so a running
/// input that is not selected does not keep the output's receivers computing.
class ug_switch2 : public ug_base {
public:
    ug_base* Create() override { return new ug_switch2; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    struct Input {
        UPlug* plug;
        const float* buffer;
    };

    /// Follows the Choice: the input it selects now feeds the output.
    void Select(std::uint32_t time) noexcept;
    /// The output takes on the selected input's state.
    void Follow(std::uint32_t time, state_type state) noexcept;
    void Copy(int offset, int count) noexcept;

    short choice_ = 0;
    float* out_ = nullptr;
    std::vector<Input> inputs_;
    int selected_ = -1;
};
