#pragma once
#include <vector>

class generic_control;

/// Something a module offers to panel controls: a value to show and change, or an event to
/// fire. It keeps the controls connected to it; going away, it detaches them all, so that no
/// control keeps a dangling pointer.
class generic_feature {
public:
    generic_feature() = default;
    generic_feature(const generic_feature&) = delete;
    generic_feature& operator=(const generic_feature&) = delete;
    virtual ~generic_feature();

    /// Whether `control` is of a kind this feature can serve.
    virtual bool CanConnect(generic_control* control) = 0;
    /// Forgets `control`.
    virtual void Disconnect(generic_control* control);

    /// Adds `control` to the connected ones (after CanConnect accepted it).
    void Connect(generic_control* control);
    /// Tells every connected control that the feature changed.
    void NotifyControls();
    const std::vector<generic_control*>& Controls() const { return controls_; }

private:
    std::vector<generic_control*> controls_;
};

/// A feature holding a value.
class generic_variable : public generic_feature {};

/// A value from 0 to 1; only float controls connect to it.
class variable_float_normalised : public generic_variable {
public:
    bool CanConnect(generic_control* control) override;
    virtual void SetValue(float value) = 0;
    virtual float GetValue() = 0;
};

/// A value from 0 to 1 kept by its module: reading and writing call the module's members.
template <class Module>
class variable_float_normalised_addin : public variable_float_normalised {
public:
    using Getter = float (Module::*)();
    using Setter = void (Module::*)(float);
    variable_float_normalised_addin(Module& module, Getter get, Setter set) : module_(module), get_(get), set_(set) {}
    void SetValue(float value) override { (module_.*set_)(value); }
    float GetValue() override { return (module_.*get_)(); }

private:
    Module& module_;
    Getter get_;
    Setter set_;
};

/// Something that can be fired; only trigger controls connect to it.
class generic_event : public generic_feature {
public:
    bool CanConnect(generic_control* control) override;
    virtual void Fire() = 0;
};

/// A place for a control not bound to anything yet: it takes every control.
class spare_feature : public generic_feature {
public:
    bool CanConnect(generic_control*) override { return true; }
};
