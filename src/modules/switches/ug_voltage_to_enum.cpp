#include "modules/switches/ug_voltage_to_enum.h"

#include <cmath>

#include "document/model/CUG.h"
#include "document/parameters/it_enum_list.h"

namespace {

/// A range of choices from a patch may span billions of values; no list of choices can be
/// longer than all 16-bit values.
constexpr std::size_t kMostChoices = 65536;

/// How far past a rounding threshold, in steps, a running input must go to change the choice.
constexpr double kHysteresis = 1.0 / 3.0;

} // namespace

void ug_voltage_to_enum::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Input signal");
    list.Add(out_, "List Out", DR_OUT, "0");
}

void ug_voltage_to_enum::Open() {
    ug_base::Open();
    values_.clear();
    if (documentModule) {
        for (const auto& p : documentModule->plugs) {
            if (p->plugId != 1) continue;
            for (it_enum_list it(p->ConnectedChoiceListText()); !it.IsDone() && values_.size() < kMostChoices;
                 it.Next()) {
                values_.push_back(static_cast<short>(it.Current().value));
            }
            break;
        }
    }
    KeepWindow(0);
    SetProcess(&ug_voltage_to_enum::SleepIfIdle);
}

void ug_voltage_to_enum::OnPlugStateChange(std::uint32_t time, connector*, state_type newState) noexcept {
    if (values_.empty()) {
        return;
    }
    Convert(time, plug(0)->GetValue());
    if (newState == ST_RUN) {
        SetProcess(&ug_voltage_to_enum::Follow);
    } else {
        SetProcess(&ug_voltage_to_enum::SleepIfIdle);
    }
}

void ug_voltage_to_enum::Convert(std::uint32_t time, float sample) noexcept {
    const int last = static_cast<int>(values_.size()) - 1;
    const double position = std::floor(static_cast<double>(sample) * last + 0.5);
    // Written so that a NaN takes the first choice.
    const int index = position > 0.0 ? (position < last ? static_cast<int>(position) : last) : 0;
    KeepWindow(index);
    if (values_[static_cast<std::size_t>(index)] != out_) {
        out_ = values_[static_cast<std::size_t>(index)];
        plug(1)->TransmitState(time, ST_ONE_OFF);
    }
}

void ug_voltage_to_enum::KeepWindow(int index) noexcept {
    const int last = static_cast<int>(values_.size()) - 1;
    const double reach = 0.5 + kHysteresis;
    lower_ = index <= 0 ? -1e8f : static_cast<float>((index - reach) / last);
    upper_ = index >= last ? 1e8f : static_cast<float>((index + reach) / last);
}

void ug_voltage_to_enum::Follow(int offset, int count) noexcept {
    const float* in = in_ + offset;
    for (int i = 0; i < count; ++i) {
        if (in[i] < lower_ || in[i] > upper_) {
            Convert(clock + static_cast<std::uint32_t>(i), in[i]);
        }
    }
}
