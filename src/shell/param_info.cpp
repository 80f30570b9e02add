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
    if (parameter == nullptr) return;
    // A hand gesture is announced to the host around the automation it brings.
    if ((code == NC_GESTURE_BEGIN || code == NC_GESTURE_END) && parameter->IsAutomatable()) {
        if (code == NC_GESTURE_BEGIN) plugin->beginEdit(index);
        if (code == NC_GESTURE_END) plugin->endEdit(index);
        return;
    }
    if (code != NC_VALUE_CHANGED) return;
    const float x = parameter->NormalisedValue();
    if (x == value.load()) return;
    value = x;
    // The engine's own changes (MIDI, automation, programs) and the host's are not reported.
    if (argument == 1 || settingFromHost_) return;
    if (parameter->IsAutomatable()) plugin->setParameterAutomated(index, x);
}

bool param_info::SetFromHost(float x) noexcept {
    if (parameter == nullptr || x == value.load()) return false;
    hostValue_.store(x, std::memory_order_relaxed);
    value.store(x, std::memory_order_relaxed);
    documentWaiting_.store(true, std::memory_order_release);
    engineWaiting_.store(true, std::memory_order_release);
    return true;
}

void param_info::Deliver() noexcept {
    if (!engineWaiting_.exchange(false, std::memory_order_acq_rel)) return;
    const auto* control = dynamic_cast<const CControl*>(parameter);
    if (auto* unit = control ? dynamic_cast<ug_control*>(control->unit) : nullptr) {
        unit->QueuePanelPosition(hostValue_.load(std::memory_order_relaxed));
    }
}

void param_info::CatchUp() {
    if (parameter == nullptr || !documentWaiting_.exchange(false, std::memory_order_acq_rel)) return;
    settingFromHost_ = true;
    parameter->SetNormalisedValue(hostValue_.load(std::memory_order_relaxed));
    settingFromHost_ = false;
    // From here on the value travels to the engine with the document's own changes, in the
    // order the document made them: a program change after this call must not be overtaken
    // by the host's older value at the next block.
    if (engineWaiting_.exchange(false, std::memory_order_acq_rel)) {
        if (const auto* control = dynamic_cast<const CControl*>(parameter)) control->SendValueToUnit(1);
    }
}
