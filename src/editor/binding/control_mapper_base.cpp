/*
 * Joins a feature to a control, either directly or through an object that turns a float into an
 * event.
 */
#include "editor/binding/control_mapper_base.h"

void control_mapper_event_trig::SetValue(float value) {
    const bool on = value > 0.5f;
    // Values on the same side of one half change nothing: 0, 0.8, 0.9, 0.3 fires once, at 0.3.
    if (on == on_) return;
    on_ = on;
    if (!on) Trigger();
}

std::unique_ptr<control_mapper_base> LinkFeature(generic_feature& feature, generic_control& control, int kind) {
    if (kind == kDirectLink) {
        if (control.CanConnect(&feature)) {
            control.AttachTo(&feature);
            feature.Connect(&control);
        }
        return nullptr;
    }
    if (kind != kFloatToEvent) return nullptr;
    auto mapper = std::make_unique<control_mapper_event_trig>();
    if (!mapper->CanLink(&feature, &control)) return nullptr;
    mapper->Link(&feature, &control);
    return mapper;
}
