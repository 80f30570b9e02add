#pragma once
#include <memory>

#include "editor/binding/generic_control.h"
#include "editor/binding/generic_feature.h"

/// An object that sits between one feature and one control and converts what passes.
class control_mapper_base {
public:
    virtual ~control_mapper_base() = default;
    virtual bool CanLink(generic_feature* feature, generic_control* control) = 0;
    virtual void Link(generic_feature* feature, generic_control* control) = 0;
};

/// A link that is a variable to the control and a control to the feature.
template <class Variable, class Control>
class control_mapper2 : public control_mapper_base, public Variable, public Control {
public:
    bool CanLink(generic_feature* feature, generic_control* control) override {
        return feature->CanConnect(static_cast<Control*>(this)) && control->CanConnect(static_cast<Variable*>(this));
    }
    void Link(generic_feature* feature, generic_control* control) override {
        Control::AttachTo(feature);
        feature->Connect(static_cast<Control*>(this));
        control->AttachTo(static_cast<Variable*>(this));
        Variable::Connect(control);
    }
};

/// Lets a float control fire an event: the event fires each time the value falls from above
/// one half to one half or below, so a button fires once per release.
class control_mapper_event_trig : public control_mapper2<variable_float_normalised, event_trigger_control> {
public:
    void SetValue(float value) override;
    float GetValue() override { return on_ ? 1.0f : 0.0f; }

private:
    bool on_ = false;
};

/// How a stored connection of a panel object links a module's feature to a control.
constexpr int kDirectLink = 0;
constexpr int kFloatToEvent = 1;

/// Links `feature` and `control` as `kind` says, when their kinds fit. A float-to-event link
/// answers the object between them, which the caller keeps as long as the link; every other
/// outcome answers null.
std::unique_ptr<control_mapper_base> LinkFeature(generic_feature& feature, generic_control& control, int kind);
