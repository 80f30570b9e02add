#pragma once
// The "Switch (1->Many)" module: routes one signal to the output a list choice selects.

#include <vector>

#include "engine/core/ug_base.h"

/// Routes one signal to the output a list choice selects; a choice beyond the outputs selects
/// the last one. The output that loses the signal is written with zeros for one more block and
/// told it is static, so its receivers are left with silence rather than the signal's last
/// block.
class ug_switch : public ug_base {
public:
    ug_base* Create() override { return new ug_switch; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    struct Output {
        UPlug* plug;
        float* buffer;
        /// Samples still to be written with zeros since the output lost the signal.
        int clearing;
    };

    /// Follows the Choice: the output it selects now takes the signal.
    void Select(std::uint32_t time) noexcept;
    void Route(int offset, int count) noexcept;

    short choice_ = 0;
    float* in_ = nullptr;
    std::vector<Output> outputs_;
    int selected_ = -1;
    int clearingCount_ = 0;
};
