#pragma once
#include <string>

class generic_control;

/// A control whose parts a panel object can link to module features: each property has a
/// name and the control that works it, numbered from 0.
class has_control_properties {
public:
    virtual ~has_control_properties() = default;
    /// Property `index`'s name and control; false past the last property.
    virtual bool GetProperty(int index, std::string& name, generic_control*& control) = 0;
};
