#pragma once
#include <string>

#include "editor/binding/ParamWatcher.h"

class CDocOb;

/// What a mapper needs of the control it serves: showing a value (0 ... 1) without writing it
/// back, so that an outside change never echoes.
class MappedControl {
public:
    virtual ~MappedControl() = default;
    virtual void ShowValue(float value) = 0;
};

/// Converts between a control's value (0 ... 1) and what the control changes.
class control_mapper {
public:
    virtual ~control_mapper() = default;
    /// The control moved to `value` (0 ... 1).
    virtual void SetValue(float value) = 0;
    virtual float GetValue() { return 0.0f; }
    virtual void OnCommand(int id) {}
    /// The user starts and ends a change by hand (a drag, a held button), so that a host can
    /// take the values between as one gesture.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    /// The control's tooltip.
    virtual std::string GetText() { return {}; }
};

/// A mapper owned by one control, which it shows values on.
class control_mapper_bmc : public control_mapper {
public:
    explicit control_mapper_bmc(MappedControl& control) : control_(control) {}

protected:
    MappedControl& control_;
};

/// Maps the control straight onto a parameter's normalised value.
class control_mapper_bmc_param : public control_mapper_bmc, public ParamWatcher {
public:
    control_mapper_bmc_param(MappedControl& control, generic_parameter* parameter);
    void SetValue(float value) override;
    float GetValue() override;
    void BeginEdit() override;
    void EndEdit() override;
    std::string GetText() override;
    void OnParamChanged() override;
};

/// Maps a control onto a parameter with a list of choices, in one of three ways: the
/// position of the value in a range; "on" exactly while the parameter shows the control's
/// own text (a button or LED among several, one per choice); or a press that steps to the
/// next or previous choice.
class control_mapper_bmc_enum : public control_mapper_bmc, public ParamWatcher {
public:
    static constexpr int kNext = 1;
    static constexpr int kRange = 3;
    /// Any other mode steps to the previous choice.
    control_mapper_bmc_enum(MappedControl& control, generic_parameter* parameter, int mode, std::string onText);
    void SetValue(float value) override;
    float GetValue() override;
    std::string GetText() override;
    void OnParamChanged() override;

private:
    /// Sets the parameter to the choice after (or before) its current value, wrapping around.
    void Step();

    int mode_;
    std::string onText_;
};

/// A button that acts on a document object when it is released. The kinds that step the
/// object's program are handled here; the kinds that open menus or run an object's own
/// commands have nothing to act through in the plug-in's panel yet and do nothing.
class control_mapper_bmc_menu : public control_mapper_bmc {
public:
    static constexpr int kPreviousProgram = 3;
    static constexpr int kNextProgram = 4;
    control_mapper_bmc_menu(MappedControl& control, int kind, CDocOb* object)
        : control_mapper_bmc(control), kind_(kind), object_(object) {}
    /// Acts on a release (0) only.
    void SetValue(float value) override;

private:
    int kind_;
    CDocOb* object_;
};
