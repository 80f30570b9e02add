#pragma once

class generic_feature;

/// The panel side of a feature: a control bound to at most one feature. Going away, it leaves
/// its feature's list.
class generic_control {
public:
    generic_control() = default;
    generic_control(const generic_control&) = delete;
    generic_control& operator=(const generic_control&) = delete;
    virtual ~generic_control();

    /// Whether `feature` is of a kind this control can work.
    virtual bool CanConnect(generic_feature* feature) = 0;
    /// Forgets the feature (it is going away or letting go).
    virtual void Detach() { feature_ = nullptr; }
    /// The feature changed.
    virtual void OnChanged() {}

    /// Binds the control to `feature` (after CanConnect accepted it), leaving the one it had.
    void AttachTo(generic_feature* feature);
    generic_feature* Feature() const { return feature_; }

private:
    generic_feature* feature_ = nullptr;
};

/// Reads and writes a value from 0 to 1.
class control_float_normalised : public generic_control {
public:
    bool CanConnect(generic_feature* feature) override;
    void SetValue(float value);
    /// 0 without a feature.
    float GetValue();
};

/// Fires an event.
class event_trigger_control : public generic_control {
public:
    bool CanConnect(generic_feature* feature) override;
    void Trigger();
};

/// A control living inside a panel object, which hears of changes through its own member.
template <class Owner, class Control>
class control_addin : public Control {
public:
    using Callback = void (Owner::*)();
    control_addin(Owner& owner, Callback changed) : owner_(owner), changed_(changed) {}
    void OnChanged() override { (owner_.*changed_)(); }

private:
    Owner& owner_;
    Callback changed_;
};
