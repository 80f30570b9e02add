#include "shell/param_info.h"

#include "document/model/CControl.h"
#include "document/parameters/generic_parameter.h"
#include "modules/controls/ug_control.h"
#include "shell/QvVst.h"

param_info::param_info(int index, generic_parameter* parameter, QvVst* plugin)
    : index(index), parameter(parameter), plugin(plugin) {
    value = parameter->NormalisedValue();
    parameter->Subscribe(this);
}

param_info::~param_info() {
    if (parameter) parameter->Unsubscribe(this);
}

void param_info::OnNotify(Notifier*, int code, std::intptr_t argument) {
    if (code == NC_DESTROYED) {
        parameter = nullptr;
        return;
    }
    if (code != NC_VALUE_CHANGED || parameter == nullptr) return;
    const float x = parameter->NormalisedValue();
    if (x == value.load()) return;
    value = x;
    // The engine's own changes (MIDI, automation, programs) and the host's are not reported.
    if (argument == 1 || settingFromHost) return;
    if (parameter->IsAutomatable()) plugin->setParameterAutomated(index, x);
}

bool param_info::SetFromHost(float x, bool engineRuns) {
    if (parameter == nullptr || x == value.load()) return false;
    value = x;
    if (engineRuns) {
        changed.store(true, std::memory_order_release);
        return true;
    }
    settingFromHost = true;
    parameter->SetNormalisedValue(x);
    settingFromHost = false;
    return false;
}

void param_info::Deliver() noexcept {
    if (!changed.exchange(false, std::memory_order_acq_rel)) return;
    const auto* control = dynamic_cast<const CControl*>(parameter);
    if (auto* unit = control ? dynamic_cast<ug_control*>(control->unit) : nullptr) {
        unit->QueuePanelPosition(value.load(std::memory_order_relaxed));
    }
}
