/*
 * Keeps the list of controls connected to a feature, passes changes on to them and cuts them loose
 * at the end.
 */
#include "editor/binding/generic_feature.h"

#include <algorithm>

#include "editor/binding/generic_control.h"

generic_feature::~generic_feature() {
    // Detach must not call back into Disconnect, since erasing from controls_ would invalidate
    // this loop.
    for (generic_control* control : controls_) control->Detach();
}

void generic_feature::Disconnect(generic_control* control) { std::erase(controls_, control); }

void generic_feature::Connect(generic_control* control) {
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
}

void generic_feature::NotifyControls() {
    // A control may let go of the feature while it hears of the change.
    const std::vector<generic_control*> controls = controls_;
    for (generic_control* control : controls) {
        // A control in the copy may be gone by now, so only its address is compared before the
        // call.
        if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) control->OnChanged();
    }
}

bool variable_float_normalised::CanConnect(generic_control* control) {
    return dynamic_cast<control_float_normalised*>(control) != nullptr;
}

bool generic_event::CanConnect(generic_control* control) {
    return dynamic_cast<event_trigger_control*>(control) != nullptr;
}
