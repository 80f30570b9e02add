/*
 * Holds a control's link to its feature and passes values and triggers through it, casting to the
 * feature kind needed.
 */
#include "editor/binding/generic_control.h"

#include "editor/binding/generic_feature.h"

generic_control::~generic_control() {
    if (feature_ != nullptr) feature_->Disconnect(this);
}

void generic_control::AttachTo(generic_feature* feature) {
    // Only the old feature's list is updated here; the new feature must add the control through
    // its own Connect.
    if (feature_ != nullptr && feature_ != feature) feature_->Disconnect(this);
    feature_ = feature;
}

bool control_float_normalised::CanConnect(generic_feature* feature) {
    return dynamic_cast<variable_float_normalised*>(feature) != nullptr;
}

void control_float_normalised::SetValue(float value) {
    // With no feature the cast gives null too, so the write is dropped.
    if (auto* variable = dynamic_cast<variable_float_normalised*>(Feature())) variable->SetValue(value);
}

float control_float_normalised::GetValue() {
    auto* variable = dynamic_cast<variable_float_normalised*>(Feature());
    return variable != nullptr ? variable->GetValue() : 0.0f;
}

bool event_trigger_control::CanConnect(generic_feature* feature) {
    return dynamic_cast<generic_event*>(feature) != nullptr;
}

void event_trigger_control::Trigger() {
    if (auto* event = dynamic_cast<generic_event*>(Feature())) event->Fire();
}
